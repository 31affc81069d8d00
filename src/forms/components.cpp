/*
 * Implements the component layer in one unit: the class registry, the font-reading and
 * layout-scaling helpers, and the component, control, button, check box and web browser classes. A
 * definition is read property by property down the ReadProperty chain. Each class handles its own
 * names and passes the rest to its base, which ends in UnknownProperty. Control sizes are kept as
 * stored and scaled by ApplyLayoutScale into anchor_origin_. AdjustToClient then places them
 * against the client size, and Place shows them shifted by the scroll position.
 */
#include "forms/components.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "forms/error_display.h"
#include "forms/skin_manager_component.h"
#include "os/exceptions.h"
#include "os/resources.h"
#include "os/system.h"

namespace platform::forms {

TApplication* Application = nullptr;

namespace {

std::map<std::string, ComponentFactory>& ComponentClasses() {
  static std::map<std::string, ComponentFactory> classes;
  return classes;
}

// ok is true only for the identifiers True and False; any other value returns false, so callers
// must check ok before using the result.
bool ReadBoolean(const Property& property, bool& ok) {
  ok = property.value.kind == PropertyValue::Kind::kIdentifier &&
       (property.value.identifier == "True" || property.value.identifier == "False");
  return property.value.identifier == "True";
}

std::string AnsiText(const Property& property) {
  return AnsiFromUtf16(property.value.text);
}

}  // namespace

bool ReadFontProperty(const std::string& prefix, const Property& property, FontSpec& font) {
  // rfind from position 0 tests for the prefix at the start only; for example, prefix Font.
  // matches Font.Height and leaves field as Height.
  if (property.name.rfind(prefix, 0) != 0) return false;
  std::string field = property.name.substr(prefix.size());
  const auto& value = property.value;
  if (field == "Name" && value.kind == PropertyValue::Kind::kString) {
    font.name = AnsiFromUtf16(value.text);
  } else if (field == "Height" && value.kind == PropertyValue::Kind::kInteger) {
    // The definition stores the characters' height negative; a positive height (the line's, with
    // its leading) is taken as the characters' height too.
    font.pixels = static_cast<int>(std::min<long long>(std::abs(value.integer), 0x7fff));
  } else if (field == "Style" && value.kind == PropertyValue::Kind::kSet) {
    // Only fsBold counts: other styles are ignored, and an empty set clears bold.
    font.bold = std::find(value.set.begin(), value.set.end(), "fsBold") != value.set.end();
  } else if ((field == "Charset" || field == "Color") &&
             value.kind == PropertyValue::Kind::kIdentifier) {
    // The one character set and colour the program uses are the defaults.
  } else {
    // A known field with the wrong kind of value also lands here, so the caller reports it as an
    // unknown property.
    return false;
  }
  return true;
}

int Scaled(int pixels, double scale) {
  // lround rounds halves away from zero: 13 at scale 1.25 is 16.25, giving 16, and 14 is 17.5,
  // giving 18.
  return static_cast<int>(std::lround(pixels * scale));
}

double LayoutScale(const Backend& backend, const FontSpec& form_font, int design_resolution,
                   int design_text_height, int resolution) {
  // Any missing or non-positive input means no scaling, which also keeps the divisions below from
  // dividing by zero.
  if (design_text_height <= 0 || design_resolution <= 0 || resolution <= 0) return 1.0;
  FontSpec here = form_font;
  // As MulDiv rounds: half a pixel up, away from zero.
  here.pixels = static_cast<int>(
      (static_cast<long long>(form_font.pixels) * resolution * 2 + design_resolution) /
      (2LL * design_resolution));
  // The text is measured at the converted size; for example, 13 pixels designed at 96 and taken to
  // 144 gives (13*144*2+96)/(2*96) = 3840/192 = 20.
  const int text_height = backend.TextHeight(here);
  // A backend that cannot measure the font leaves the layout unscaled.
  if (text_height <= 0) return 1.0;
  // For example, text 16 pixels high here against a stored 13 gives a scale of about 1.23.
  return static_cast<double>(text_height) / design_text_height;
}

FontSpec ScaledFont(const FontSpec& font, double scale) {
  FontSpec scaled = font;
  // The sign goes through the multiplication: -11 at scale 1.5 is -16.5, which lround takes to
  // -17.
  scaled.pixels = static_cast<int>(std::lround(font.pixels * scale));
  return scaled;
}

void RegisterComponentClass(const std::string& class_name, ComponentFactory factory) {
  // A second registration under the same name replaces the first.
  ComponentClasses()[class_name] = std::move(factory);
}

void RegisterStandardComponents() {
  RegisterComponentClass("TWebBrowser",
                         [](TForm& owner) { return std::make_unique<TWebBrowser>(owner); });
  RegisterComponentClass("TCheckBox",
                         [](TForm& owner) { return std::make_unique<TCheckBox>(owner); });
  RegisterComponentClass("TButton", [](TForm& owner) { return std::make_unique<TButton>(owner); });
  RegisterComponentClass("TsSkinManager",
                         [](TForm& owner) { return std::make_unique<TsSkinManager>(&owner); });
}

ComponentFactory FindComponentClass(const std::string& class_name) {
  auto found = ComponentClasses().find(class_name);
  // Returns a copy of the stored factory, so a later registration under the name does not change
  // one already handed out.
  return found == ComponentClasses().end() ? ComponentFactory() : found->second;
}

// --- TComponent ---

TComponent::TComponent(TComponent* owner, std::string class_name)
    : owner_(owner), class_name_(std::move(class_name)) {}

TComponent::~TComponent() {
  DestroyComponents();
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) components_.pop_back();
}

// The returned reference is to the component itself, so it stays valid when the vector grows, for
// as long as the owner keeps it.
TComponent& TComponent::Adopt(std::unique_ptr<TComponent> component) {
  components_.push_back(std::move(component));
  return *components_.back();
}

// The end of every ReadProperty chain: a property that no derived class handled is reported as
// unknown.
void TComponent::ReadProperty(const Property& property, ReadContext&) {
  UnknownProperty(property);
}

void TComponent::UnknownProperty(const Property& property) const {
  throw EReadError("Error reading " + name_ + "." + property.name + ": Property " + property.name +
                   " does not exist");
}

void TComponent::InvalidValue(const Property& property) const {
  throw EReadError("Error reading " + name_ + "." + property.name + ": Invalid property value");
}

// --- TControl ---

TControl::TControl(TForm& owner, std::string class_name, std::unique_ptr<NativeControl> native)
    : TComponent(&owner, std::move(class_name)), form_(owner), native_(std::move(native)) {}

void TControl::ReadProperty(const Property& property, ReadContext& context) {
  const auto& value = property.value;
  const std::string& name = property.name;
  if (name == "Left" || name == "Top" || name == "Width" || name == "Height") {
    if (value.kind != PropertyValue::Kind::kInteger) InvalidValue(property);
    (name == "Left"    ? stored_bounds_.left
     : name == "Top"   ? stored_bounds_.top
     : name == "Width" ? stored_bounds_.width
                       : stored_bounds_.height) = static_cast<int>(value.integer);
    // Each coordinate read overwrites both the shown bounds and the anchor origin with the stored
    // ones, so until ApplyLayoutScale runs the control sits at unscaled sizes.
    bounds_ = anchor_origin_ = stored_bounds_;
  } else if (name == "Align") {
    // Only alClient and alNone are accepted; any other identifier throws.
    if (value.identifier == "alClient")
      align_ = TAlign::alClient;
    else if (value.identifier == "alNone")
      align_ = TAlign::alNone;
    else
      InvalidValue(property);
  } else if (name == "Anchors") {
    if (value.kind != PropertyValue::Kind::kSet) InvalidValue(property);
    // A stored set replaces the default left and top anchors outright, so an empty set anchors the
    // control to no side.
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
  // Scales from stored_bounds_ each time rather than from the current bounds, so repeated scale
  // changes do not compound rounding.
  bounds_ =
      anchor_origin_ = {Scaled(stored_bounds_.left, scale), Scaled(stored_bounds_.top, scale),
                        Scaled(stored_bounds_.width, scale), Scaled(stored_bounds_.height, scale)};
}

void TControl::SetFocus() {
  // Checked before the active control changes, so a control that cannot take focus leaves the
  // form's active control as it was.
  if (!native_->CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  form_.SetActiveControl(this);
  native_->SetFocus();
}

void TControl::AdjustToClient(int client_width, int client_height, int design_width,
                              int design_height) {
  if (align_ == TAlign::alClient) {
    // alClient ignores the anchors and fills the whole client area from its origin.
    bounds_ = {0, 0, client_width, client_height};
    return;
  }
  Rect placed = anchor_origin_;
  // Gaps are measured in the design client size: a control at left 300 and width 100 in a 500-wide
  // design has right_gap 100, so in a 700-wide client a right-only anchor puts it at left 500.
  int right_gap = design_width - (anchor_origin_.left + anchor_origin_.width);
  int bottom_gap = design_height - (anchor_origin_.top + anchor_origin_.height);
  // Anchored both left and right, the control stretches; anchored right alone, it moves and keeps
  // its width; otherwise it stays at its origin.
  if (anchors_.right && anchors_.left)
    placed.width = client_width - right_gap - placed.left;
  else if (anchors_.right)
    placed.left = client_width - right_gap - placed.width;
  // The same rules apply vertically with top and bottom.
  if (anchors_.bottom && anchors_.top)
    placed.height = client_height - bottom_gap - placed.top;
  else if (anchors_.bottom)
    placed.top = client_height - bottom_gap - placed.height;
  bounds_ = placed;
}

void TControl::Place(int scroll_position) {
  // Only the vertical position is scrolled: with a scroll position of 40, a control at top 100
  // shows at 60.
  native_->SetBounds({bounds_.left, bounds_.top - scroll_position, bounds_.width, bounds_.height});
}

// --- buttons ---

TButtonControl::TButtonControl(TForm& owner, std::string class_name,
                               std::unique_ptr<NativeButton> native)
    : TControl(owner, std::move(class_name), std::move(native)),
      button_(static_cast<NativeButton&>(Native())) {}

void TButtonControl::ReadProperty(const Property& property, ReadContext& context) {
  if (property.name == "Caption") {
    if (property.value.kind != PropertyValue::Kind::kString) InvalidValue(property);
    caption_ = AnsiText(property);
    button_.SetCaption(caption_);
  } else if (property.name == "ParentFont") {
    bool ok = false;
    // An invalid value would read as false, so ok is checked before the font choice changes.
    bool parent_font = ReadBoolean(property, ok);
    if (!ok) InvalidValue(property);
    if (parent_font)
      own_font_.reset();
    else if (!own_font_)
      own_font_ = std::make_unique<FontSpec>(form_.Font());
  } else if (property.name.rfind("Font.", 0) == 0) {
    // Starting from the form's font lets a definition store only the fields that differ.
    if (!own_font_) own_font_ = std::make_unique<FontSpec>(form_.Font());
    if (!ReadFontProperty("Font.", property, *own_font_)) UnknownProperty(property);
  } else if (property.name == "OnClick") {
    // BindHandler throws unless the identifier names a published method of the TNotifyEvent type.
    OnClick = BindHandler<TNotifyEvent>(form_, property);
  } else {
    TControl::ReadProperty(property, context);
  }
}

void TButtonControl::Loaded() {
  TControl::Loaded();
  // The font is applied only here, after every Font. and ParentFont property is read, so their
  // order in the definition does not matter.
  LayoutScaleChanged();
  // Installed only after loading, so no click raises OnClick while the definition is still being
  // read; each click is dropped while clicks_disabled_ is set.
  button_.on_click = [this] {
    if (OnClick && !clicks_disabled_) OnClick(this);
  };
}

void TButtonControl::LayoutScaleChanged() {
  // Without a private font, the form's current font is used, so a button with ParentFont follows
  // the form's font at each scale change.
  button_.SetFont(ScaledFont(own_font_ ? *own_font_ : form_.Font(), form_.LayoutScale()));
}

TButton::TButton(TForm& owner) : TButtonControl(owner, "TButton", owner.Native().CreateButton()) {
  button_.click_keys = {.space = true, .enter = true};
}

TCheckBox::TCheckBox(TForm& owner)
    : TButtonControl(owner, "TCheckBox", owner.Native().CreateCheckBox()) {
  button_.click_keys = {.space = true, .enter = false};
}

bool TCheckBox::Checked() const {
  // Relies on the native control being the one that CreateCheckBox returned in the constructor.
  return static_cast<NativeCheckBox&>(button_).Checked();
}
void TCheckBox::SetChecked(bool checked) {
  static_cast<NativeCheckBox&>(button_).SetChecked(checked);
}
// A native box may report its own change of state as a click.
void TCheckBox::SetCheckedWithoutClick(bool checked) {
  clicks_disabled_ = true;
  // The guard's destructor clears the flag even when SetChecked throws, so clicks resume either
  // way, while a click the native box raises during SetChecked finds the flag set and is dropped.
  struct Enable {
    bool& disabled;
    ~Enable() { disabled = false; }
  } enable{clicks_disabled_};
  SetChecked(checked);
}

// --- TWebBrowser ---

TWebBrowser::TWebBrowser(TForm& owner)
    : TControl(owner, "TWebBrowser", owner.Native().CreateWebView()),
      view_(static_cast<NativeWebView&>(Native())) {}

void TWebBrowser::ReadProperty(const Property& property, ReadContext& context) {
  if (property.name == "ControlData") {
    if (property.value.kind != PropertyValue::Kind::kBinary) InvalidValue(property);
    // The bytes are only kept; nothing here passes them on to the native view.
    control_data_ = property.value.binary;
  } else if (property.name == "OnDocumentComplete") {
    OnDocumentComplete = BindHandler<TWebBrowserDocumentComplete>(form_, property);
    // The native callback is installed only when the definition names a handler; each time it
    // runs, the url the handler receives starts empty.
    view_.on_document_complete = [this] {
      std::u16string url;
      // The local shared_ptr keeps the document alive for the length of the call, so the raw
      // pointer the handler gets stays valid until it returns.
      auto document = view_.Document();
      if (OnDocumentComplete) OnDocumentComplete(this, document.get(), url);
    };
  } else {
    TControl::ReadProperty(property, context);
  }
}

void TWebBrowser::Navigate(const std::u16string& url) {
  view_.Navigate(url);
}
void TWebBrowser::SetSilent(bool silent) {
  view_.SetSilent(silent);
}
std::shared_ptr<IDocument> TWebBrowser::Document() {
  return view_.Document();
}

}  // namespace platform::forms
