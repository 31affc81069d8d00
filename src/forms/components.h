// The component layer: the application object, forms and the controls the program's window is
// made of, built on a Backend. Names and behaviour follow the form library the program was
// written against, as far as the program relies on them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "forms/definition.h"
#include "ui/backend.h"

namespace platform::forms {

class TComponent;
class TForm;
using TObject = TComponent;

using TNotifyEvent = std::function<void(TObject* sender)>;
using TWebBrowserDocumentComplete =
    std::function<void(TObject* sender, IDocument* pDisp, std::u16string& url)>;
using PublishedMethod = std::variant<TNotifyEvent, TWebBrowserDocumentComplete>;
using MethodTable = std::map<std::string, PublishedMethod>;

// State while a window definition is read into a form. Sizes are read as stored; the form scales
// them once the whole definition is in.
struct ReadContext {
  TForm& form;
};

// A stored size at the layout scale, rounded to whole pixels.
int Scaled(int pixels, double scale);

// A stored font as the backends draw it at the layout scale: its height grows with the layout,
// rounded to whole pixels, its sign (cell or character height) kept.
FontSpec ScaledFont(const FontSpec& font, double scale);

// The layout's scale on a screen of `resolution` pixels per inch. A definition is laid out for a
// form font whose text is `design_text_height` pixels high at `design_resolution`; the form's
// font is taken to the running resolution, its text measured there by the backend, and every
// stored size grows by the new text height over the old. Without a stored text height, nothing
// is scaled.
double LayoutScale(const Backend& backend, const FontSpec& form_font, int design_resolution,
                   int design_text_height, int resolution);

class TComponent {
 public:
  TComponent(TComponent* owner, std::string class_name);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& ClassName() const { return class_name_; }
  TComponent* Owner() const { return owner_; }
  bool Loading() const { return loading_; }

  // Takes ownership; owned components are destroyed with their owner, last made first.
  TComponent& Adopt(std::unique_ptr<TComponent> component);
  const std::vector<std::unique_ptr<TComponent>>& Components() const { return components_; }
  // Destroys the owned components, last made first.
  void DestroyComponents();

  // Assigns one stored property; throws EReadError for one this class does not have.
  virtual void ReadProperty(const Property& property, ReadContext& context);
  // Called once the whole definition has been read.
  virtual void Loaded() { loading_ = false; }
  // The form's layout scale changed after loading (a screen of another resolution): what the
  // component sized by it takes the new one.
  virtual void LayoutScaleChanged() {}
  void BeginLoading() { loading_ = true; }

 protected:
  [[noreturn]] void UnknownProperty(const Property& property) const;
  [[noreturn]] void InvalidValue(const Property& property) const;
  // The form's published handler that an event property names, of the event's type.
  template <class Event>
  Event BindHandler(TForm& form, const Property& property) const;

 private:
  TComponent* owner_;
  std::string class_name_;
  std::string name_;
  bool loading_ = false;
  std::vector<std::unique_ptr<TComponent>> components_;
};

enum class TAlign { alNone, alClient };
struct TAnchors {
  bool left = true, top = true, right = false, bottom = false;
};

// A control placed in the client area of its form.
class TControl : public TComponent {
 public:
  TControl(TForm& owner, std::string class_name, std::unique_ptr<NativeControl> native);
  void ReadProperty(const Property& property, ReadContext& context) override;

  int Left() const { return bounds_.left; }
  int Top() const { return bounds_.top; }
  int Width() const { return bounds_.width; }
  int Height() const { return bounds_.height; }
  TAlign Align() const { return align_; }
  const TAnchors& Anchors() const { return anchors_; }
  int TabOrder() const { return tab_order_; }
  NativeControl& Native() const { return *native_; }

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
  std::unique_ptr<NativeControl> native_;
  Rect bounds_;
  Rect stored_bounds_;  // as the definition gives them, at its resolution
  Rect anchor_origin_;  // bounds as read and scaled, against the design client size
  TAlign align_ = TAlign::alNone;
  TAnchors anchors_;
  int tab_order_ = -1;
};

class TButtonControl : public TControl {
 public:
  TButtonControl(TForm& owner, std::string class_name, std::unique_ptr<NativeButton> native);
  void ReadProperty(const Property& property, ReadContext& context) override;
  void Loaded() override;
  void LayoutScaleChanged() override;
  const std::string& Caption() const { return caption_; }

  TNotifyEvent OnClick;

 protected:
  NativeButton& button_;
  bool clicks_disabled_ = false;  // the native control's click is not the user's

 private:
  std::string caption_;
  std::unique_ptr<FontSpec> own_font_;
};

// Space and Enter click the focused button, as in the form library (where a focused button is
// the one Enter clicks); the check box answers Space only.
class TButton : public TButtonControl {
 public:
  explicit TButton(TForm& owner);
};

class TCheckBox : public TButtonControl {
 public:
  explicit TCheckBox(TForm& owner);
  bool Checked() const;
  void SetChecked(bool checked);
  // Takes the state without raising OnClick: the box shows a state that changed elsewhere.
  void SetCheckedWithoutClick(bool checked);
};

class TWebBrowser : public TControl {
 public:
  explicit TWebBrowser(TForm& owner);
  void ReadProperty(const Property& property, ReadContext& context) override;

  void Navigate(const std::u16string& url);
  void SetSilent(bool silent);
  std::shared_ptr<IDocument> Document();

  TWebBrowserDocumentComplete OnDocumentComplete;

 private:
  NativeWebView& view_;
  std::vector<std::uint8_t> control_data_;
};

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
  NativeForm& Native() const { return *native_; }
  bool HasNative() const { return native_ != nullptr; }
  const FontSpec& Font() const { return font_; }
  // Stored pixel sizes are multiplied by this (forms::LayoutScale for the screen it is on).
  double LayoutScale() const { return layout_scale_; }
  // The window went to a screen of `resolution` pixels per inch: it takes the outer rectangle
  // `suggested` and lays itself out again at that screen's scale.
  void ChangeResolution(int resolution, const Rect& suggested);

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
  void SelectNext(const NativeControl* from, bool backwards);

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
  void Scroll(ScrollRequest request, int thumb);
  // Places the controls for the client area's size and the scroll position.
  void PlaceControls();
  std::vector<TControl*> ControlsInTabOrder() const;

  std::unique_ptr<NativeForm> native_;
  std::unique_ptr<NativePreviewLink> preview_link_;  // before the window it links
  std::vector<TControl*> controls_;
  std::string caption_;
  FontSpec font_;
  double layout_scale_ = 1.0;
  Rect stored_bounds_;  // the outer size as stored, at the definition's resolution
  int stored_design_width_ = 0, stored_design_height_ = 0;
  int design_width_ = 0, design_height_ = 0;  // scaled
  int scroll_position_ = 0;
  int pixels_per_inch_ = 96;  // the definition's resolution
  int text_height_ = 0;       // of the form's font at that resolution; 0: not stored
  std::vector<std::uint8_t> icon_;
  TControl* active_control_ = nullptr;
  bool activated_once_ = false;
};

// Font.Name, Font.Height, Font.Style, Font.Charset, Font.Color under `prefix`; false for a name
// or value that is not one of them.
bool ReadFontProperty(const std::string& prefix, const Property& property, FontSpec& font);

// Makes a component of a class named in a definition, owned by `owner`.
using ComponentFactory = std::function<std::unique_ptr<TComponent>(TForm& owner)>;
void RegisterComponentClass(const std::string& class_name, ComponentFactory factory);
// TWebBrowser, TCheckBox, TButton, TsSkinManager.
void RegisterStandardComponents();
// The factory registered for a class name, or an empty one.
ComponentFactory FindComponentClass(const std::string& class_name);

class TApplication : public TComponent {
 public:
  TApplication(Backend& backend, std::string executable_path);
  ~TApplication() override;

  Backend& backend() const { return backend_; }
  const std::string& ExeName() const { return exe_name_; }
  const std::string& Title() const { return title_; }
  TForm* MainForm() const { return main_form_; }

  // The form's memory is obtained and `reference` set before the form is built, so handlers that
  // run while it is built can use it; on failure `reference` is empty again.
  template <class T>
  void CreateForm(T*& reference) {
    auto form = std::make_unique<T>(this);
    reference = form.get();
    forming_ = form.get();
    try {
      form->Create();
    } catch (...) {
      reference = nullptr;
      forming_ = nullptr;
      throw;
    }
    forming_ = nullptr;
    if (!main_form_) main_form_ = form.get();
    Adopt(std::move(form));
  }

  void Run();
  void Terminate();
  // The error display: one message box per exception, with the title as caption.
  void HandleException(const std::exception& error);
  void ShowException(const std::exception& error);
  // Every message box of the program goes through here: owned by the application unless
  // `owned` is false (task-modal). While it is open, the program's windows kept above the others
  // are back among them, so that the box opens above them; they are kept above again when it
  // closes.
  void ShowMessageBox(const std::string& caption, const std::string& text, MessageIcon icon,
                      bool owned = true);

 private:
  void NormalizeTopmosts();
  void RestoreTopmosts();

  Backend& backend_;
  std::string exe_name_;
  std::string title_;
  TForm* main_form_ = nullptr;
  TForm* forming_ = nullptr;  // the form being built: it owns the error boxes until it is shown
  int open_boxes_ = 0;
  std::vector<NativeForm*> normalized_;  // the windows no longer kept above while a box is open
};

extern TApplication* Application;

template <class Event>
Event TComponent::BindHandler(TForm& form, const Property& property) const {
  MethodTable methods = form.PublishedMethods();
  auto found = methods.find(property.value.identifier);
  if (property.value.kind != PropertyValue::Kind::kIdentifier || found == methods.end() ||
      !std::holds_alternative<Event>(found->second))
    InvalidValue(property);
  return std::get<Event>(found->second);
}

}  // namespace platform::forms
