/*
 * Reads the skin manager's saved properties into its fields: the internal skin collection, the
 * extra line font, the skin folder and name, and the third-party class lists. Any other property
 * goes to the base component. Text arrives as UTF-16 and is stored in the locale's 8-bit code
 * page.
 */
#include "platform/forms/skin_manager.h"

#include "platform/system.h"

namespace platform::forms {

TsSkinManager::TsSkinManager(TComponent* owner) : TComponent(owner, "TsSkinManager") {}

void TsSkinManager::ReadProperty(const Property& property, ReadContext& context) {
  using Kind = PropertyValue::Kind;
  const auto& value = property.value;
  const std::string& name = property.name;
  if (name == "InternalSkins" && value.kind == Kind::kCollection) {
    // Each read replaces the whole collection. A field with an unknown name or kind is handed to
    // InvalidValue with the whole property.
    internal_skins_.clear();
    for (const auto& item : value.items) {
      TsStoredSkin skin;
      for (const auto& field : item.properties) {
        if (field.name == "Name" && field.value.kind == Kind::kString)
          skin.Name = AnsiFromUtf16(field.value.text);
        else if (field.name == "Data" && field.value.kind == Kind::kBinary)
          skin.Data = field.value.binary;
        else if (field.name == "Shadow1Color" && field.value.kind == Kind::kIdentifier)
          skin.Shadow1Color = field.value.identifier;
        else if (field.name == "Shadow1Offset" && field.value.kind == Kind::kInteger)
          skin.Shadow1Offset = static_cast<int>(field.value.integer);
        else if (field.name == "Shadow1Transparency" && field.value.kind == Kind::kInteger)
          skin.Shadow1Transparency = static_cast<int>(field.value.integer);
        else
          InvalidValue(property);
      }
      internal_skins_.push_back(std::move(skin));
    }
  } else if (ReadFontProperty("MenuSupport.ExtraLineFont.", property, extra_line_font_)) {
  } else if (name == "SkinDirectory" && value.kind == Kind::kString) {
    skin_directory_ = AnsiFromUtf16(value.text);
  } else if (name == "SkinName" && value.kind == Kind::kString) {
    skin_name_ = AnsiFromUtf16(value.text);
  } else if (name == "SkinInfo" && value.kind == Kind::kString) {
    // Only describes the skin the definition was saved with.
  } else if (name.rfind("ThirdParty.", 0) == 0 && name.size() > 19 &&
             name.compare(name.size() - 8, 8, ".Strings") == 0 && value.kind == Kind::kStrings) {
    // Strips the 11-character "ThirdParty." prefix and the 8-character ".Strings" suffix; size >
    // 19 keeps the list name nonempty. "ThirdParty.ThirdButtons.Strings" gives "ThirdButtons".
    std::string list = name.substr(11, name.size() - 19);
    auto& classes = third_party_[list];
    classes.clear();
    for (const auto& line : value.strings)
      if (line != u" ") classes.push_back(AnsiFromUtf16(line));
  } else {
    TComponent::ReadProperty(property, context);
  }
}

}  // namespace platform::forms
