/*
 * Keeps the skin settings, the current name and directory, and two skins: the one loaded for the
 * current name and the one applied, which on_apply reports. Between BeginLoading and Loaded, a
 * name change only loads, and Loaded then applies. Turning the manager off, a failed lookup or a
 * missing skin takes the applied skin off. Turning it back on looks the name up again.
 */
#include "skin/skin_manager.h"

#include <exception>

#include "skin/skin_package.h"

namespace skin {

SkinManager::SkinManager(Environment environment)
    : environment_(std::move(environment)),
      lookup_(environment_.executable_dir, environment_.separator) {}

SkinManager::~SkinManager() {
  Unapply();
}

void SkinManager::Loaded() {
  loading_ = false;
  third_party_.Rebuild();
  // After BeginLoading, a loaded skin waits here. Nothing is applied when inactive or when nothing
  // was loaded.
  if (active_ && loaded_) Apply();
}

void SkinManager::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (!active_) {
    loaded_.reset();
    Unapply();
  } else if (!loading_ && !skin_name_.empty()) {
    // While loading, or with no name yet, activating only sets the flag.
    LoadCurrent(skin_name_);
  }
}

void SkinManager::SetSkinName(std::string name) {
  std::string previous = std::move(skin_name_);
  skin_name_ = NormalizeSkinName(std::move(name));
  // While inactive, only the name is stored; SetActive(true) looks it up later.
  if (active_) LoadCurrent(previous);
}

void SkinManager::LoadCurrent(const std::string& previous_name) {
  try {
    std::optional<FoundSkin> found =
        lookup_.Load(skin_name_, skin_directory_, settings_.internal_skins);
    if (!found) {  // nothing anywhere, nothing carried: quietly off
      // Nothing found turns the manager off, so a later SetActive(true) looks up again.
      active_ = false;
      loaded_.reset();
      Unapply();
      return;
    }
    loaded_ = std::move(found->skin);
    // While loading, the skin is only held; Loaded applies it.
    if (!loading_) Apply();
  } catch (const std::exception& error) {
    // The window stays usable in the standard look; the user is told why.
    skin_name_ = previous_name;
    loaded_.reset();
    Unapply();
    if (environment_.on_error) environment_.on_error(error.what());
  }
}

void SkinManager::Apply() {
  applied_ = loaded_;
  if (environment_.on_apply) environment_.on_apply(applied_);
}

void SkinManager::Unapply() {
  // The observer hears nullptr only once, when a skin actually comes off.
  if (!applied_) return;
  applied_.reset();
  if (environment_.on_apply) environment_.on_apply(nullptr);
}

std::string SkinManager::SkinInfo() const {
  return applied_ ? FormatVersion(applied_->Version()) : "N/A";
}

void SkinManager::SetThirdPartyText(ThirdPartyKind kind, std::string text) {
  third_party_.SetText(kind, std::move(text));
  // While loading, the rebuild waits for Loaded, which rebuilds once for all texts set meanwhile.
  if (!loading_) third_party_.Rebuild();
}

std::optional<ThirdPartyKind> SkinManager::ThirdPartyKindOf(std::string_view class_name) const {
  return third_party_.KindOf(class_name);
}

bool SkinManager::WindowTakesSkin(WindowKind kind) const {
  if (!applied_) return false;
  // The rules are bits: skinning_rules 5 (kStdForms | kThirdParty) skins forms and third-party
  // controls, but not dialogs.
  switch (kind) {
    case WindowKind::kForm:
      return settings_.skinning_rules & kStdForms;
    case WindowKind::kUnownedDialog:
      return settings_.skinning_rules & kStdDialogs;
    case WindowKind::kPopupMenu:
      return settings_.skinned_popups;
  }
  // Reached only for a value outside the enum.
  return false;
}

bool SkinManager::ControlTakesSkin(std::string_view class_name) const {
  return applied_ && (settings_.skinning_rules & kThirdParty) && ThirdPartyKindOf(class_name);
}

}  // namespace skin
