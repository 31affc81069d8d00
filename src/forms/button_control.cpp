/*
 * Reads the stored properties that the push button and the check box share, and wires the native
 * button to OnClick once loading ends. Caption goes straight to the native button. Font properties
 * fill a private copy of the form's font, which is dropped again when ParentFont is True. Loaded
 * sets the scaled font and installs the click callback, which stays silent while clicks_disabled_
 * is set.
 */
#include "forms/button_control.h"

#include "forms/font_property.h"
#include "forms/form.h"
#include "forms/layout_scale.h"
#include "os/system.h"

namespace forms {

namespace {

// ok is true only for the identifiers True and False; any other value returns false, so callers
// must test ok first.
bool ReadBoolean(const Property& property, bool& ok) {
  ok = property.value.kind == PropertyValue::Kind::kIdentifier &&
       (property.value.identifier == "True" || property.value.identifier == "False");
  return property.value.identifier == "True";
}

std::string AnsiText(const Property& property) {
  return os::AnsiFromUtf16(property.value.text);
}

}  // namespace

TButtonControl::TButtonControl(TForm& owner, std::string class_name,
                               std::unique_ptr<ui::NativeButton> native)
    : TControl(owner, std::move(class_name), std::move(native)),
      button_(static_cast<ui::NativeButton&>(Native())) {}

void TButtonControl::ReadProperty(const Property& property, ReadContext& context) {
  if (property.name == "Caption") {
    if (property.value.kind != PropertyValue::Kind::kString) InvalidValue(property);
    caption_ = AnsiText(property);
    button_.SetCaption(caption_);
  } else if (property.name == "ParentFont") {
    bool ok = false;
    bool parent_font = ReadBoolean(property, ok);
    if (!ok) InvalidValue(property);
    if (parent_font)
      own_font_.reset();
    else if (!own_font_)
      own_font_ = std::make_unique<ui::FontSpec>(form_.Font());
  } else if (property.name.rfind("Font.", 0) == 0) {
    // A Font. property read before any ParentFont starts the private font from the form's current
    // font, so unstored fields keep the form's values.
    if (!own_font_) own_font_ = std::make_unique<ui::FontSpec>(form_.Font());
    if (!ReadFontProperty("Font.", property, *own_font_)) UnknownProperty(property);
  } else if (property.name == "OnClick") {
    OnClick = BindHandler<TNotifyEvent>(form_, property);
  } else {
    TControl::ReadProperty(property, context);
  }
}

void TButtonControl::Loaded() {
  TControl::Loaded();
  LayoutScaleChanged();
  // The callback is installed only after loading, so nothing raises OnClick while the definition
  // is still being read.
  button_.on_click = [this] {
    if (OnClick && !clicks_disabled_) OnClick(this);
  };
}

void TButtonControl::LayoutScaleChanged() {
  button_.SetFont(ScaledFont(own_font_ ? *own_font_ : form_.Font(), form_.LayoutScale()));
}

}  // namespace forms
