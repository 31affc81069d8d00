#include "forms/font_property.h"

#include <algorithm>
#include <cstdlib>

#include "os/system.h"

namespace forms {

bool ReadFontProperty(const std::string& prefix, const Property& property, ui::FontSpec& font) {
  if (property.name.rfind(prefix, 0) != 0) return false;
  std::string field = property.name.substr(prefix.size());
  const auto& value = property.value;
  if (field == "Name" && value.kind == PropertyValue::Kind::kString) {
    font.name = os::AnsiFromUtf16(value.text);
  } else if (field == "Height" && value.kind == PropertyValue::Kind::kInteger) {
    // The definition stores the characters' height negative; a positive height (the line's, with
    // its leading) is taken as the characters' height too.
    font.pixels = static_cast<int>(std::min<long long>(std::abs(value.integer), 0x7fff));
  } else if (field == "Style" && value.kind == PropertyValue::Kind::kSet) {
    font.bold = std::find(value.set.begin(), value.set.end(), "fsBold") != value.set.end();
  } else if ((field == "Charset" || field == "Color") &&
             value.kind == PropertyValue::Kind::kIdentifier) {
    // The one character set and colour the program uses are the defaults.
  } else {
    return false;
  }
  return true;
}

}  // namespace forms
