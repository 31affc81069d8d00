/*
 * Builds a form from its stored definition and keeps its controls laid out. Create finds the
 * definition in the resources under the upper-cased class name and parses it. It then reads the
 * form's own properties, makes each child through its class factory, applies the layout scale for
 * the screen resolution, calls Loaded on every component and then on the form, and finally runs
 * OnCreate. Loaded wires the native window's callbacks, which lead back to Realign,
 * ChangeResolution, SelectNext and Scroll. controls_ holds raw pointers to those adopted
 * components that are controls.
 */
#include "forms/form.h"

#include <algorithm>
#include <cctype>

#include "forms/application.h"
#include "forms/component_classes.h"
#include "forms/font_property.h"
#include "forms/layout_scale.h"
#include "forms/scrolling.h"
#include "os/exceptions.h"
#include "os/resources.h"
#include "os/startup_trace.h"
#include "os/system.h"

namespace forms {

TForm::TForm(TComponent* owner, std::string class_name)
    : TComponent(owner, std::move(class_name)) {}

// Components go before the native window they live in. The window goes out of sight first, so
// that taking the skin off it with its skin manager shows nothing of the frame underneath.
TForm::~TForm() {
  preview_link_.reset();
  if (native_) native_->Hide();
  // controls_ is emptied before DestroyComponents, so it never holds pointers to destroyed
  // controls.
  controls_.clear();
  DestroyComponents();
}

void TForm::Create() {
  std::string resource_name = ClassName();
  std::transform(resource_name.begin(), resource_name.end(), resource_name.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  auto resource = os::ResourceBytes(resource_name);
  // An empty resource is treated as missing.
  if (resource.empty()) throw os::EReadError("Resource " + resource_name + " not found");
  Create(ParseDefinition(
      std::string_view(reinterpret_cast<const char*>(resource.data()), resource.size())));
}

void TForm::Create(const ObjectDefinition& definition) {
  // The root object's class must match this form's class, so a definition cannot be loaded into
  // another kind of form.
  if (definition.class_name != ClassName())
    throw os::EReadError("Invalid window definition: " + definition.class_name + " is not " +
                         ClassName());
  os::TraceStartup("definition read");
  SetName(definition.name);
  ui::Backend& backend = Application->backend();
  native_ = backend.CreateForm();
  ReadContext context{*this};
  BeginLoading();
  for (const auto& property : definition.properties) ReadProperty(property, context);
  for (const auto& child : definition.children) ReadComponent(child, context);
  // The scale is chosen only after every property and component has been read, because it depends
  // on the font, PixelsPerInch, TextHeight and the stored bounds. The components' Loaded calls
  // come after it, so they see scaled bounds.
  ApplyLayoutScale(backend.ScreenResolutionAt(stored_bounds_));
  os::TraceStartup("components made");
  for (const auto& component : Components()) component->Loaded();
  Loaded();
  os::TraceStartup("components loaded");
  if (OnCreate) {
    // An exception from OnCreate goes to the application's handler instead of leaving Create, so
    // the form still counts as built.
    try {
      OnCreate(this);
    } catch (const std::exception& error) {
      Application->HandleException(error);
    }
  }
}

void TForm::ReadComponent(const ObjectDefinition& definition, ReadContext& context) {
  // Only the root object may hold children; a nested object with children of its own is rejected,
  // naming its line.
  if (!definition.children.empty())
    throw os::EReadError("Invalid window definition, line " + std::to_string(definition.line) +
                         ": " + definition.name + " cannot hold components");
  ComponentFactory factory = FindComponentClass(definition.class_name);
  if (!factory) throw os::EReadError("Class " + definition.class_name + " not found");
  std::unique_ptr<TComponent> component = factory(*this);
  component->SetName(definition.name);
  component->BeginLoading();
  TComponent& adopted = Adopt(std::move(component));
  // Only TControl components join controls_, so only they take part in layout, tab order and
  // scrolling.
  if (auto* control = dynamic_cast<TControl*>(&adopted)) controls_.push_back(control);
  // Properties are read after adoption, once the component already belongs to the form.
  for (const auto& property : definition.properties) adopted.ReadProperty(property, context);
}

void TForm::ReadProperty(const Property& property, ReadContext& context) {
  const auto& value = property.value;
  const std::string& name = property.name;
  using Kind = PropertyValue::Kind;
  auto need = [&](Kind kind) {
    if (value.kind != kind) InvalidValue(property);
  };
  if (name == "Left" || name == "Top" || name == "Width" || name == "Height") {
    need(Kind::kInteger);
    // The form's bounds stay unscaled here; Loaded scales the size and leaves the place in screen
    // pixels.
    int stored = static_cast<int>(value.integer);
    (name == "Left"    ? stored_bounds_.left
     : name == "Top"   ? stored_bounds_.top
     : name == "Width" ? stored_bounds_.width
                       : stored_bounds_.height) = stored;
  } else if (name == "DesignSize.Width" || name == "DesignSize.Height") {
    need(Kind::kInteger);
    (name == "DesignSize.Width" ? stored_design_width_ : stored_design_height_) =
        static_cast<int>(value.integer);
  } else if (name == "Caption") {
    need(Kind::kString);
    caption_ = os::AnsiFromUtf16(value.text);
  } else if (name.rfind("Font.", 0) == 0) {
    if (!ReadFontProperty("Font.", property, font_)) InvalidValue(property);
  } else if (name == "Icon.Data") {
    need(Kind::kBinary);
    icon_ = value.binary;
  } else if (name == "Color" || name == "OldCreateOrder") {
    need(Kind::kIdentifier);
  } else if (name == "PixelsPerInch" || name == "TextHeight") {
    need(Kind::kInteger);
    (name == "PixelsPerInch" ? pixels_per_inch_ : text_height_) = static_cast<int>(value.integer);
  } else if (name == "OnCreate") {
    OnCreate = BindHandler<TNotifyEvent>(*this, property);
  } else {
    TComponent::ReadProperty(property, context);
  }
}

// The window's place is in screen pixels; its size, the design size the anchors refer to and the
// controls' places and sizes grow by the scale.
void TForm::ApplyLayoutScale(int resolution) {
  ui::Backend& backend = Application->backend();
  layout_scale_ = forms::LayoutScale(backend, font_, pixels_per_inch_, text_height_, resolution);
  backend.SetLayoutScale(layout_scale_);
  // The anchor gaps in AdjustToClient are measured against this design size, so it takes the same
  // scale as the controls.
  design_width_ = Scaled(stored_design_width_, layout_scale_);
  design_height_ = Scaled(stored_design_height_, layout_scale_);
  for (TControl* control : controls_) control->ApplyLayoutScale(layout_scale_);
}

void TForm::ChangeResolution(int resolution, const ui::Rect& suggested) {
  ApplyLayoutScale(resolution);
  // On a resolution change, the font, each component's notification and the suggested bounds all
  // follow the new scale before Realign lays out the new client size.
  native_->SetFont(ScaledFont(font_, layout_scale_));
  for (const auto& component : Components()) component->LayoutScaleChanged();
  native_->SetBounds(suggested);
  Realign();
}

void TForm::Loaded() {
  TComponent::Loaded();
  native_->SetFont(ScaledFont(font_, layout_scale_));
  if (!icon_.empty()) native_->SetIcon(icon_);
  native_->SetCaption(caption_);
  // Left and top are used as stored; only width and height take the layout scale.
  native_->SetBounds({stored_bounds_.left, stored_bounds_.top,
                      Scaled(stored_bounds_.width, layout_scale_),
                      Scaled(stored_bounds_.height, layout_scale_)});

  std::vector<ui::NativeControl*> natives;
  for (TControl* control : ControlsInTabOrder()) natives.push_back(&control->Native());
  native_->SetTabOrder(natives);

  native_->on_resize = [this] { Realign(); };
  native_->on_activate = [this] { FocusFirstControl(); };
  // The program's own requests come back as reports too: only a change it did not ask for is news.
  native_->on_kept_above_changed = [this](bool topmost) {
    // An equal state is a report of the program's own request, so the state is not taken over and
    // no event is raised.
    if (topmost == native_->KeptAbove()) return;
    native_->TakeKeptAboveFromWindowManager(topmost);
    if (OnTopmostChangedElsewhere) OnTopmostChangedElsewhere(topmost);
  };
  native_->on_resolution_changed = [this](int resolution, const ui::Rect& suggested) {
    ChangeResolution(resolution, suggested);
  };
  native_->on_tab = [this](ui::NativeControl* from, bool backwards) {
    SelectNext(from, backwards);
  };
  native_->on_scroll = [this](ui::ScrollRequest request, int thumb) { Scroll(request, thumb); };
  native_->on_close = [this] {
    // Closing a form that is not the main form leaves the application running.
    if (Application->MainForm() == this) Application->Terminate();
  };
  // The first layout runs after the callbacks are in place.
  Realign();
}

void TForm::SetCaption(const std::string& caption) {
  // An unchanged caption skips the native call.
  if (caption == caption_) return;
  caption_ = caption;
  native_->SetCaption(caption_);
}

void TForm::Show() {
  native_->Show();
}

void TForm::OfferSkinPreview(const std::string& editor_title, skin::PreviewQueue& queue) {
  preview_link_ = Application->backend().OfferSkinPreview(*native_, editor_title, queue);
}

void TForm::Realign() {
  ui::Rect client = native_->ClientRect();
  for (TControl* control : controls_)
    control->AdjustToClient(client.width, client.height, design_width_, design_height_);
  // Clamped after the controls move, since a larger client area or a smaller range can leave the
  // old position past the end.
  scroll_position_ = ClampedScrollPosition(scroll_position_, VerticalScrollRange(), client.height);
  PlaceControls();
}

void TForm::PlaceControls() {
  for (TControl* control : controls_) control->Place(scroll_position_);
  native_->SetVerticalScrollBar(VerticalScrollRange(), scroll_position_);
}

void TForm::Scroll(ui::ScrollRequest request, int thumb) {
  const int position = ScrollPosition(request, scroll_position_, thumb, VerticalScrollRange(),
                                      native_->ClientRect().height);
  // The controls move only when the position actually changes.
  if (position == scroll_position_) return;
  scroll_position_ = position;
  PlaceControls();
}

// AutoScroll: the controls that keep their place from the top (aligned to nothing, not anchored
// to the bottom) give the range; an aligned control follows the client area and gives none.
int TForm::VerticalScrollRange() const {
  int range = 0;
  for (TControl* control : controls_)
    if (control->Align() == TAlign::alNone && !control->Anchors().bottom)
      range = std::max(range, control->Top() + control->Height());
  return range;
}

void TForm::SelectNext(const ui::NativeControl* from, bool backwards) {
  const std::vector<TControl*> order = ControlsInTabOrder();
  const auto count = static_cast<std::ptrdiff_t>(order.size());
  auto at = std::find_if(order.begin(), order.end(),
                         [from](TControl* control) { return &control->Native() == from; });
  // From none of them, forwards starts at the first, backwards at the last.
  std::ptrdiff_t index = at == order.end() ? (backwards ? count : -1) : at - order.begin();
  // At most count steps, so nothing happens when no control can take focus; the starting control
  // comes last and can be chosen again.
  for (std::ptrdiff_t step = 0; step < count; ++step) {
    index = (index + (backwards ? count - 1 : 1)) % count;
    if (TControl* next = order[index]; next->CanFocus()) {
      // Unlike SetFocus, this sets the active control directly and lets the native control take
      // the focus with the tab direction.
      active_control_ = next;
      next->Native().FocusFromTab(backwards);
      return;
    }
  }
}

// On the first activation with no active control, the focus goes to the first control in tab
// order that can take it.
void TForm::FocusFirstControl() {
  // Later activations keep whatever focus the window already has.
  if (activated_once_) return;
  activated_once_ = true;
  if (active_control_) return;
  for (TControl* control : ControlsInTabOrder()) {
    // A negative tab order, the default when none is read, keeps a control out of the first focus.
    if (control->TabOrder() >= 0 && control->CanFocus()) {
      control->SetFocus();
      return;
    }
  }
}

}  // namespace forms

namespace forms {

std::vector<TControl*> TForm::ControlsInTabOrder() const {
  std::vector<TControl*> ordered = controls_;
  // stable_sort keeps controls with equal tab orders in the order they were read; those still at
  // -1 sort before all the others.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](TControl* a, TControl* b) { return a->TabOrder() < b->TabOrder(); });
  return ordered;
}

}  // namespace forms
