/*
 * Holds a control's place on its form through a fixed sequence. ReadProperty records the
 * definition's bounds, Align, Anchors and tab order. ApplyLayoutScale turns the stored bounds into
 * scaled ones, which serve both as the current bounds and as the anchor origin. AdjustToClient
 * recomputes the current bounds from that origin for each client size. Place hands the bounds,
 * shifted by the scroll position, to the native control. Until ApplyLayoutScale runs, the anchor
 * origin is the unscaled stored bounds.
 */
#include "forms/control.h"

#include "forms/form.h"
#include "forms/layout_scale.h"
#include "os/exceptions.h"

namespace forms {

TControl::TControl(TForm& owner, std::string class_name, std::unique_ptr<ui::NativeControl> native)
    : TComponent(&owner, std::move(class_name)), form_(owner), native_(std::move(native)) {}

void TControl::ReadProperty(const Property& property, ReadContext& context) {
  const auto& value = property.value;
  const std::string& name = property.name;
  // Each coordinate property sets one field of the stored bounds.
  if (name == "Left" || name == "Top" || name == "Width" || name == "Height") {
    if (value.kind != PropertyValue::Kind::kInteger) InvalidValue(property);
    (name == "Left"    ? stored_bounds_.left
     : name == "Top"   ? stored_bounds_.top
     : name == "Width" ? stored_bounds_.width
                       : stored_bounds_.height) = static_cast<int>(value.integer);
    // The current bounds and the anchor origin follow the stored ones at once, so they hold usable
    // values before any scale is applied; ApplyLayoutScale later replaces both.
    bounds_ = anchor_origin_ = stored_bounds_;
  } else if (name == "Align") {
    if (value.identifier == "alClient")
      align_ = TAlign::alClient;
    else if (value.identifier == "alNone")
      align_ = TAlign::alNone;
    else
      InvalidValue(property);
  } else if (name == "Anchors") {
    if (value.kind != PropertyValue::Kind::kSet) InvalidValue(property);
    // An Anchors property replaces the whole set, so members missing from the list are cleared
    // rather than kept at the left and top defaults; an empty set leaves all four false.
    anchors_ = {false, false, false, false};
    for (const auto& anchor : value.set) {
      if (anchor == "akLeft")
        anchors_.left = true;
      else if (anchor == "akTop")
        anchors_.top = true;
      else if (anchor == "akRight")
        anchors_.right = true;
      else if (anchor == "akBottom")
        anchors_.bottom = true;
      else
        InvalidValue(property);
    }
  } else if (name == "TabOrder") {
    if (value.kind != PropertyValue::Kind::kInteger) InvalidValue(property);
    tab_order_ = static_cast<int>(value.integer);
  } else {
    TComponent::ReadProperty(property, context);
  }
}

void TControl::ApplyLayoutScale(double scale) {
  bounds_ =
      anchor_origin_ = {Scaled(stored_bounds_.left, scale), Scaled(stored_bounds_.top, scale),
                        Scaled(stored_bounds_.width, scale), Scaled(stored_bounds_.height, scale)};
}

void TControl::SetFocus() {
  if (!native_->CanFocus())
    throw os::EInvalidOperation("Cannot focus a disabled or invisible window");
  // The check comes first, so a control that cannot take focus leaves the form's active control
  // unchanged.
  form_.SetActiveControl(this);
  native_->SetFocus();
}

void TControl::AdjustToClient(int client_width, int client_height, int design_width,
                              int design_height) {
  // An alClient control fills the client area whatever its anchors say.
  if (align_ == TAlign::alClient) {
    bounds_ = {0, 0, client_width, client_height};
    return;
  }
  ui::Rect placed = anchor_origin_;
  // The gaps are the distances from the control's right and bottom edges to the design client
  // edges. With design width 400, left 10 and width 100, right_gap is 290. A client width of 600
  // then gives a control anchored left and right the width 600-290-10=300. Anchored right only, it
  // gets left 600-290-100=210. With neither anchor, the origin's values stay.
  int right_gap = design_width - (anchor_origin_.left + anchor_origin_.width);
  int bottom_gap = design_height - (anchor_origin_.top + anchor_origin_.height);
  if (anchors_.right && anchors_.left)
    placed.width = client_width - right_gap - placed.left;
  else if (anchors_.right)
    placed.left = client_width - right_gap - placed.width;
  if (anchors_.bottom && anchors_.top)
    placed.height = client_height - bottom_gap - placed.top;
  else if (anchors_.bottom)
    placed.top = client_height - bottom_gap - placed.height;
  bounds_ = placed;
}

void TControl::Place(int scroll_position) {
  // Only the vertical position moves with the scroll; there is no horizontal scrolling.
  native_->SetBounds({bounds_.left, bounds_.top - scroll_position, bounds_.width, bounds_.height});
}

}  // namespace forms
