// The skin manager without a toolkit: the stored settings, the life cycle (load while the window
// definition is read, apply when it is done) and the queries the window layer asks. The window
// layer injects the executable's folder, where errors go, and who applies a skin.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "skin/skin_lookup.h"
#include "skin/skin_model.h"
#include "skin/startup_switches.h"
#include "skin/third_party.h"

namespace skin {

struct ExtraLineFont {
  enum Style : std::uint8_t { kBold = 1, kItalic = 2, kUnderline = 4, kStrikeOut = 8 };
  int height = -11;
  std::string name = "Tahoma";
  std::uint8_t style = 0;  // Style bits
};

struct MenuSupport {
  ExtraLineFont extra_line_font;
};

// Skinning rules: which windows take the skin.
enum SkinningRule : std::uint8_t { kStdForms = 1, kStdDialogs = 2, kThirdParty = 4 };

// The stored settings: the carried skins, the menu font the definition holds, and which windows
// take the skin.
struct SkinSettings {
  std::vector<CarriedSkin> internal_skins;
  MenuSupport menu_support;
  std::uint8_t skinning_rules = kStdForms | kStdDialogs | kThirdParty;
  bool skinned_popups = true;
};

enum class WindowKind { kForm, kUnownedDialog, kPopupMenu };

class SkinManager {
 public:
  // Called with the message of a failed lookup (the window layer shows it, captioned "Error").
  using ErrorHandler = std::function<void(const std::string& message)>;
  // Called when the applied skin changes; nullptr means no skin, the standard look.
  using ApplyObserver = std::function<void(std::shared_ptr<const Skin> skin)>;

  struct Environment {
    std::string executable_dir;
    char separator = kPathSeparator;
    ErrorHandler on_error;
    ApplyObserver on_apply;
  };

  explicit SkinManager(Environment environment);
  ~SkinManager();  // takes the skin off
  SkinManager(const SkinManager&) = delete;
  SkinManager& operator=(const SkinManager&) = delete;

  // While the window definition is read: SkinName locates and loads, Loaded() applies.
  void BeginLoading() { loading_ = true; }
  bool Loading() const { return loading_; }
  void Loaded();

  SkinSettings& Settings() { return settings_; }
  const SkinSettings& Settings() const { return settings_; }

  bool Active() const { return active_; }
  // false takes the skin off; true looks the current name up again (when not loading).
  void SetActive(bool active);

  const std::string& SkinDirectory() const { return skin_directory_; }
  void SetSkinDirectory(std::string directory) { skin_directory_ = std::move(directory); }

  const std::string& SkinName() const { return skin_name_; }
  // Looks the name up (SkinLookup::Load). A failure restores the previous name, goes to the error
  // handler and leaves no skin applied; it never throws.
  void SetSkinName(std::string name);

  // The applied skin's version ("8"), "N/A" while none is applied. Assigning has no effect.
  std::string SkinInfo() const;
  void SetSkinInfo(std::string_view) {}
  static std::string_view Version() { return kVersion; }

  const std::string& ThirdPartyText(ThirdPartyKind kind) const { return third_party_.Text(kind); }
  void SetThirdPartyText(ThirdPartyKind kind, std::string text);
  std::optional<ThirdPartyKind> ThirdPartyKindOf(std::string_view class_name) const;

  // Whether such a window is drawn in the skin: a skin is applied and the rule for the kind is on.
  bool WindowTakesSkin(WindowKind kind) const;
  // Whether a control of this class is drawn in the skin as a ThirdParty kind.
  bool ControlTakesSkin(std::string_view class_name) const;

  std::shared_ptr<const Skin> AppliedSkin() const { return applied_; }
  // The skin loaded for the current name, applied or not yet (while loading).
  std::shared_ptr<const Skin> LoadedSkin() const { return loaded_; }
  void Unapply();

 private:
  void LoadCurrent(const std::string& previous_name);
  void Apply();

  Environment environment_;
  SkinLookup lookup_;
  SkinSettings settings_;
  ThirdPartyLists third_party_;
  bool loading_ = false;
  bool active_ = true;
  std::string skin_directory_;
  std::string skin_name_;
  std::shared_ptr<const Skin> loaded_;
  std::shared_ptr<const Skin> applied_;
};

}  // namespace skin
