// A control placed in the client area of its form: its stored bounds, Align and Anchors.
#pragma once

#include <memory>
#include <string>

#include "forms/component.h"
#include "ui/backend.h"

namespace forms {

enum class TAlign { alNone, alClient };
struct TAnchors {
  bool left = true, top = true, right = false, bottom = false;
};

// A control placed in the client area of its form.
class TControl : public TComponent {
 public:
  TControl(TForm& owner, std::string class_name, std::unique_ptr<ui::NativeControl> native);
  void ReadProperty(const Property& property, ReadContext& context) override;

  int Left() const { return bounds_.left; }
  int Top() const { return bounds_.top; }
  int Width() const { return bounds_.width; }
  int Height() const { return bounds_.height; }
  TAlign Align() const { return align_; }
  const TAnchors& Anchors() const { return anchors_; }
  int TabOrder() const { return tab_order_; }
  ui::NativeControl& Native() const { return *native_; }

  // Makes the control the form's active control and moves the keyboard focus into it.
  void SetFocus();
  bool CanFocus() const { return native_->CanFocus(); }

  // Places the control at its stored bounds grown by `scale`, from where Align and Anchors keep it.
  void ApplyLayoutScale(double scale);
  // Keeps the control in place when the form's client area changes, by its Align and Anchors;
  // the bounds are the unscrolled ones until Place.
  void AdjustToClient(int client_width, int client_height, int design_width, int design_height);
  // Shows the control at its bounds, moved up by the form's scroll position.
  void Place(int scroll_position);

 protected:
  TForm& form_;

 private:
  std::unique_ptr<ui::NativeControl> native_;
  ui::Rect bounds_;
  ui::Rect stored_bounds_;  // as the definition gives them, at its resolution
  ui::Rect anchor_origin_;  // bounds as read and scaled, against the design client size
  TAlign align_ = TAlign::alNone;
  TAnchors anchors_;
  int tab_order_ = -1;
};

}  // namespace forms
