// The stored font properties a form and its controls share.
#pragma once

#include <string>

#include "forms/definition.h"
#include "ui/backend.h"

namespace forms {

// Font.Name, Font.Height, Font.Style, Font.Charset, Font.Color under `prefix`; false for a name
// or value that is not one of them.
bool ReadFontProperty(const std::string& prefix, const Property& property, ui::FontSpec& font);

}  // namespace forms
