// A form: the window a definition describes, its controls' layout, focus order and scrolling.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "forms/component.h"
#include "forms/control.h"
#include "forms/definition.h"
#include "ui/backend.h"

namespace forms {

class TForm : public TComponent {
 public:
  TForm(TComponent* owner, std::string class_name);
  ~TForm() override;

  // Builds the window from the definition stored under the class name ("TFORM1"), then runs
  // OnCreate. Everything the definition names must exist.
  void Create();
  void Create(const ObjectDefinition& definition);

  void ReadProperty(const Property& property, ReadContext& context) override;
  void Loaded() override;

  // The handlers the definition may bind, by name.
  virtual MethodTable PublishedMethods() { return {}; }

  const std::string& Caption() const { return caption_; }
  // Changes the window's caption only when the text differs, byte for byte.
  void SetCaption(const std::string& caption);
  int Left() const { return native_->Bounds().left; }
  int Top() const { return native_->Bounds().top; }
  int Width() const { return native_->Bounds().width; }
  int Height() const { return native_->Bounds().height; }
  ui::NativeForm& Native() const { return *native_; }
  bool HasNative() const { return native_ != nullptr; }
  const ui::FontSpec& Font() const { return font_; }
  // Stored pixel sizes are multiplied by this (forms::LayoutScale for the screen it is on).
  double LayoutScale() const { return layout_scale_; }
  // The window went to a screen of `resolution` pixels per inch: it takes the outer rectangle
  // `suggested` and lays itself out again at that screen's scale.
  void ChangeResolution(int resolution, const ui::Rect& suggested);

  void Show();
  // Offers the window to a running skin editor (Backend::OfferSkinPreview); the exchange ends
  // with the window.
  void OfferSkinPreview(const std::string& editor_title, skin::PreviewQueue& queue);
  TControl* ActiveControl() const { return active_control_; }
  void SetActiveControl(TControl* control) { active_control_ = control; }
  // Lays the controls out by their Align and Anchors for the current client size.
  void Realign();
  // Moves the focus from the control whose native side is `from` (null: from none) to the next
  // one in tab order that can take it, round; backwards to the one before.
  void SelectNext(const ui::NativeControl* from, bool backwards);

  TNotifyEvent OnCreate;
  // The window manager kept the window above the others (true) or stopped at another's request
  // (its window menu, another program): not what the program last asked for.
  std::function<void(bool topmost)> OnTopmostChangedElsewhere;

 private:
  void ReadComponent(const ObjectDefinition& definition, ReadContext& context);
  // Sets the scale for a screen of `resolution` and sizes the form and its controls by it.
  void ApplyLayoutScale(int resolution);
  void FocusFirstControl();
  int VerticalScrollRange() const;
  void Scroll(ui::ScrollRequest request, int thumb);
  // Places the controls for the client area's size and the scroll position.
  void PlaceControls();
  std::vector<TControl*> ControlsInTabOrder() const;

  std::unique_ptr<ui::NativeForm> native_;
  std::unique_ptr<ui::NativePreviewLink> preview_link_;  // before the window it links
  std::vector<TControl*> controls_;
  std::string caption_;
  ui::FontSpec font_;
  double layout_scale_ = 1.0;
  ui::Rect stored_bounds_;  // the outer size as stored, at the definition's resolution
  int stored_design_width_ = 0, stored_design_height_ = 0;
  int design_width_ = 0, design_height_ = 0;  // scaled
  int scroll_position_ = 0;
  int pixels_per_inch_ = 96;  // the definition's resolution
  int text_height_ = 0;       // of the form's font at that resolution; 0: not stored
  std::vector<std::uint8_t> icon_;
  TControl* active_control_ = nullptr;
  bool activated_once_ = false;
};

template <class Event>
Event TComponent::BindHandler(TForm& form, const Property& property) const {
  MethodTable methods = form.PublishedMethods();
  auto found = methods.find(property.value.identifier);
  if (property.value.kind != PropertyValue::Kind::kIdentifier || found == methods.end() ||
      !std::holds_alternative<Event>(found->second))
    InvalidValue(property);
  return std::get<Event>(found->second);
}

}  // namespace forms
