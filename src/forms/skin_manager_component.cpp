/*
 * Reads a skin manager's stored settings into the skin core and pushes the skin the core applies
 * onto every window. The core is built with two callbacks into this object, one showing errors and
 * one applying a skin, so core calls made here can come back into ShowError and ApplyToWindows.
 * ApplyToAllWindows first sets the backend's skin for dialogs and menus, then each form, with the
 * owning form first, and within each form only the controls the core accepts.
 */
#include "forms/skin_manager_component.h"

#include <cstdlib>
#include <vector>

#include "forms/application.h"
#include "forms/font_property.h"
#include "forms/form.h"
#include "os/startup_trace.h"
#include "os/system.h"

namespace forms {
namespace {

// One copy for the whole program, read by every manager when it applies a skin; SetStartupSwitches
// overwrites it.
skin::StartupSwitches startup_switches;

// The folder without its closing separator, unless that is all there is ("/").
std::string FolderOf(const std::string& path) {
  std::string folder = os::FolderPart(path);
  if (folder.size() > 1) folder.pop_back();
  return folder;
}

std::string ExecutableFolder() {
  // Empty when no application object exists yet.
  return Application ? FolderOf(Application->ExeName()) : std::string();
}

// The colours a carried skin's shadow is stored with, as 0x00BBGGRR.
bool ColorFromIdentifier(const std::string& identifier, std::uint32_t& color) {
  // Any other identifier returns false, so ReadCarriedSkins falls through to InvalidValue.
  if (identifier == "clBlack")
    color = 0x000000;
  else if (identifier == "clWhite")
    color = 0xFFFFFF;
  else
    return false;
  return true;
}

}  // namespace

void TsSkinManager::SetStartupSwitches(const skin::StartupSwitches& switches) {
  startup_switches = switches;
}

TsSkinManager::TsSkinManager(TComponent* owner)
    : TComponent(owner, "TsSkinManager"),
      core_(skin::SkinManager::Environment{
          ExecutableFolder(), os::PathSeparator(),
          [this](const std::string& message) { ShowError(message); },
          [this](std::shared_ptr<const skin::Skin> skin) { ApplyToWindows(skin); }}) {}

// While this object is whole: the core's own destructor would call back into a part-destroyed one.
TsSkinManager::~TsSkinManager() {
  core_.Unapply();
}

void TsSkinManager::ReadProperty(const Property& property, ReadContext& context) {
  using Kind = PropertyValue::Kind;
  // Starts the core's loading once, at the first property read while the component loads, so names
  // and directories set below are only stored until Loaded.
  if (Loading() && !core_.Loading()) core_.BeginLoading();
  const auto& value = property.value;
  const std::string& name = property.name;
  // The font is built from the current settings so that ReadFontProperty changes only the
  // sub-property it names; the height is kept negative in the settings and positive here, so -11
  // reads as 11 and is written back as -11.
  auto& extra_line_font = core_.Settings().menu_support.extra_line_font;
  ui::FontSpec font{extra_line_font.name, std::abs(extra_line_font.height),
                    (extra_line_font.style & skin::ExtraLineFont::kBold) != 0};
  if (name == "InternalSkins" && value.kind == Kind::kCollection) {
    ReadCarriedSkins(property);
  } else if (ReadFontProperty("MenuSupport.ExtraLineFont.", property, font)) {
    extra_line_font.name = font.name;
    extra_line_font.height = -font.pixels;
    extra_line_font.style = font.bold ? skin::ExtraLineFont::kBold : 0;
  } else if (name == "SkinDirectory" && value.kind == Kind::kString) {
    core_.SetSkinDirectory(os::AnsiFromUtf16(value.text));
  } else if (name == "SkinName" && value.kind == Kind::kString) {
    core_.SetSkinName(os::AnsiFromUtf16(value.text));
  } else if (name == "SkinInfo" && value.kind == Kind::kString) {
    core_.SetSkinInfo(os::AnsiFromUtf16(value.text));  // only describes the skin it was saved with
  } else if (name.starts_with("ThirdParty.") && name.ends_with(".Strings") &&
             value.kind == Kind::kStrings) {
    // "ThirdParty." is 11 characters and ".Strings" 8, so "ThirdParty.X.Strings" yields "X".
    auto kind =
        skin::ThirdPartyKindFromName(std::string_view(name).substr(11, name.size() - 11 - 8));
    // A name the skin layer does not know is reported through InvalidValue.
    if (!kind) InvalidValue(property);
    std::string text;
    // Lines are joined with CR LF between them, with none after the last.
    for (const auto& line : value.strings) {
      if (!text.empty()) text += "\r\n";
      text += os::AnsiFromUtf16(line);
    }
    core_.SetThirdPartyText(*kind, std::move(text));
  } else {
    TComponent::ReadProperty(property, context);
  }
}

// Builds the whole list first and replaces the stored one in a single step; a field with an
// unknown name or kind goes to InvalidValue for the whole property.
void TsSkinManager::ReadCarriedSkins(const Property& property) {
  using Kind = PropertyValue::Kind;
  std::vector<skin::CarriedSkin> carried;
  for (const auto& item : property.value.items) {
    skin::CarriedSkin skin;
    for (const auto& field : item.properties) {
      const auto& value = field.value;
      if (field.name == "Name" && value.kind == Kind::kString)
        skin.name = os::AnsiFromUtf16(value.text);
      else if (field.name == "Data" && value.kind == Kind::kBinary)
        skin.data = value.binary;
      else if (field.name == "Shadow1Color" && value.kind == Kind::kIdentifier &&
               ColorFromIdentifier(value.identifier, skin.shadow1_color))
        continue;
      else if (field.name == "Shadow1Offset" && value.kind == Kind::kInteger)
        skin.shadow1_offset = static_cast<int>(value.integer);
      else if (field.name == "Shadow1Transparency" && value.kind == Kind::kInteger)
        skin.shadow1_transparency = static_cast<int>(value.integer);
      else
        InvalidValue(property);
    }
    carried.push_back(std::move(skin));
  }
  core_.Settings().internal_skins = std::move(carried);
}

// The base class finishes loading before the core turns its texts into lists and applies the skin.
void TsSkinManager::Loaded() {
  TComponent::Loaded();
  core_.Loaded();
  os::TraceStartup("skin loaded");
}

void TsSkinManager::LoadSkinFile(const std::string& path) {
  // The directory is set before the name, so SetSkinName looks for the file in the new folder.
  core_.SetSkinDirectory(FolderOf(path));
  core_.SetSkinName(os::FileNamePart(path));
}

// Owned by the application: with or without the main window, no taskbar button of its own.
void TsSkinManager::ShowError(const std::string& message) {
  // Without an application object the message is not shown.
  if (Application) Application->ShowMessageBox("Error", message, ui::MessageIcon::kError);
}

void TsSkinManager::ApplyToWindows(const ui::SkinPtr& skin) {
  if (!Application) return;
  // The notice needs an applied skin, the start-up switch and a version the skin layer flags.
  if (skin && startup_switches.old_skin_notice && skin::NeedsOldSkinNotice(skin->Version()))
    Application->ShowMessageBox(Application->Title(), skin::OldSkinNoticeText(skin->Version()),
                                ui::MessageIcon::kInformation, false);
  ApplyToAllWindows(skin);
}

void TsSkinManager::LayoutScaleChanged() {
  // Applies the same skin again so every window redraws at the new scale.
  if (Application) ApplyToAllWindows(core_.AppliedSkin());
}

void TsSkinManager::ApplyToAllWindows(const ui::SkinPtr& skin) {
  ui::Backend& backend = Application->backend();
  // The backend learns the skin and whether unowned dialogs and popup menus draw it.
  backend.SetSkin({skin, core_.WindowTakesSkin(skin::WindowKind::kUnownedDialog),
                   core_.WindowTakesSkin(skin::WindowKind::kPopupMenu)});
  // The form this manager sits on is not the application's yet while it is being made.
  std::vector<TForm*> forms;
  // The owner is taken first and skipped in the loop below, so it is skinned exactly once even
  // when the application already lists it.
  if (auto* own = dynamic_cast<TForm*>(Owner())) forms.push_back(own);
  for (const auto& component : Application->Components())
    if (auto* form = dynamic_cast<TForm*>(component.get()); form && form != Owner())
      forms.push_back(form);
  for (TForm* form : forms) ApplyToForm(*form, skin);
}

// Inside a skinned form, only the controls whose class a ThirdParty list names take the skin.
void TsSkinManager::ApplyToForm(TForm& form, const ui::SkinPtr& skin) {
  // When the form takes no skin, it and all its controls are given null.
  bool form_takes_skin = core_.WindowTakesSkin(skin::WindowKind::kForm);
  form.Native().SetSkin(form_takes_skin ? skin : nullptr);
  for (const auto& component : form.Components())
    if (auto* control = dynamic_cast<TControl*>(component.get()))
      control->Native().SetSkin(
          form_takes_skin && core_.ControlTakesSkin(control->ClassName()) ? skin : nullptr);
}

}  // namespace forms
