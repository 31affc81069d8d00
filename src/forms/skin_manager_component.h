// The skin manager component: reads its stored settings into skin::SkinManager, which locates,
// loads and applies the skin; this side tells the backend which windows and controls draw it.
#pragma once

#include <string>
#include <string_view>

#include "forms/component.h"
#include "skin/skin_manager.h"
#include "skin/startup_switches.h"

namespace forms {

class TsSkinManager : public TComponent {
 public:
  explicit TsSkinManager(TComponent* owner);
  // Takes the skin off every window it is on.
  ~TsSkinManager() override;

  void ReadProperty(const Property& property, ReadContext& context) override;
  // Turns the ThirdParty texts into class lists and applies the loaded skin.
  void Loaded() override;
  // The skin again on every window, drawn at the new scale.
  void LayoutScaleChanged() override;

  const std::string& SkinDirectory() const { return core_.SkinDirectory(); }
  void SetSkinDirectory(std::string directory) { core_.SetSkinDirectory(std::move(directory)); }
  const std::string& SkinName() const { return core_.SkinName(); }
  // Locates and loads the skin (applies it too unless loading). A failure keeps the previous
  // name, shows the "Error" box and leaves the standard look.
  void SetSkinName(std::string name) { core_.SetSkinName(std::move(name)); }
  // A packed skin file by path: its folder becomes SkinDirectory, its name SkinName.
  void LoadSkinFile(const std::string& path);

  // The applied skin's version ("8"), "N/A" while none is applied.
  std::string SkinInfo() const { return core_.SkinInfo(); }
  static std::string_view Version() { return skin::SkinManager::Version(); }
  const skin::SkinManager& Core() const { return core_; }

  // The skin layer's start-up switches; set before the first window is made.
  static void SetStartupSwitches(const skin::StartupSwitches& switches);

 private:
  void ReadCarriedSkins(const Property& property);
  void ShowError(const std::string& message);
  void ApplyToWindows(const ui::SkinPtr& skin);
  void ApplyToAllWindows(const ui::SkinPtr& skin);
  void ApplyToForm(TForm& form, const ui::SkinPtr& skin);

  skin::SkinManager core_;
};

}  // namespace forms
