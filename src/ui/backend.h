// The widget library's native side: what a backend (ui/gtk/, ui/win32/, a test fake) provides
// to the component layer in forms/. Strings are 8-bit, in the locale's code page, unless typed u16.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "browser/document.h"
#include "os/exceptions.h"
#include "os/file.h"

namespace skin {
class Skin;
class PreviewQueue;
}  // namespace skin

namespace ui {

// A skin to draw something from; null: the standard look.
using SkinPtr = std::shared_ptr<const skin::Skin>;

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

struct FontSpec {
  std::string name;
  int pixels = 11;  // the characters' height, without the line's leading
  bool bold = false;
  bool operator==(const FontSpec&) const = default;
};

// The documents the web view shows are the browser layer's own.
using browser::IDocument;
using browser::IHtmlDocument;
using browser::kTitleLengthLimit;

class NativeControl {
 public:
  virtual ~NativeControl() = default;
  // In the client coordinates of the form.
  virtual void SetBounds(const Rect& bounds) = 0;
  virtual void SetFocus() = 0;
  virtual bool CanFocus() const = 0;
  // The focus arrives by Tab (by Shift+Tab: `backwards`). A control with parts of its own gives
  // it to its first (last) part.
  virtual void FocusFromTab(bool /*backwards*/) { SetFocus(); }
  // Draws the control from the skin. A control the backend cannot draw in a skin keeps the
  // standard look.
  virtual void SetSkin(SkinPtr) {}
  // Events the backend raises; exceptions from them reach the application's error display.
  std::function<void()> on_click;
};

// The keys that click a focused button or check box, pressed without Ctrl, Alt or Shift.
struct ClickKeys {
  bool space = true;
  bool enter = false;
  bool operator==(const ClickKeys&) const = default;
};

class NativeButton : public NativeControl {
 public:
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetFont(const FontSpec& font) = 0;
  // Chosen by the component layer; the backend clicks the focused control on these keys and on
  // no other.
  ClickKeys click_keys;
};

class NativeCheckBox : public NativeButton {
 public:
  virtual bool Checked() const = 0;
  virtual void SetChecked(bool checked) = 0;
};

class NativeWebView : public NativeControl {
 public:
  // The url as given: a plain path becomes a file URI.
  virtual void Navigate(const std::u16string& url) = 0;
  // No dialog boxes of the view's own.
  virtual void SetSilent(bool silent) = 0;
  // What the view shows now, or null.
  virtual std::shared_ptr<IDocument> Document() = 0;
  std::function<void()> on_document_complete;
};

// What the user asks of a form's scroll bar.
enum class ScrollRequest { kLineUp, kLineDown, kPageUp, kPageDown, kTop, kBottom, kThumb };

class NativeForm {
 public:
  virtual ~NativeForm() = default;
  virtual void SetCaption(const std::string& caption) = 0;
  // Outer rectangle, frame included, in screen pixels.
  virtual Rect Bounds() const = 0;
  virtual void SetBounds(const Rect& outer) = 0;
  virtual Rect ClientRect() const = 0;
  virtual void SetIcon(std::span<const std::uint8_t> icon_file) = 0;
  virtual void SetFont(const FontSpec& font) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Children are stacked in creation order, later ones above.
  virtual std::unique_ptr<NativeWebView> CreateWebView() = 0;
  virtual std::unique_ptr<NativeCheckBox> CreateCheckBox() = 0;
  virtual std::unique_ptr<NativeButton> CreateButton() = 0;
  virtual void SetTabOrder(const std::vector<NativeControl*>& controls) = 0;
  // A vertical scroll bar stands at the client area's right edge while the client area is lower
  // than `range`, its thumb at `position`; the client area is what it leaves. The controls are
  // placed for the position by the component layer.
  virtual void SetVerticalScrollBar(int range, int position) = 0;
  // Frame, caption bar, caption buttons and background drawn from the skin's FORM section. The
  // outer rectangle stays what SetBounds asked for; the client area is what the frame leaves.
  virtual void SetSkin(SkinPtr skin) = 0;
  // Kept above every ordinary window (Backend::Place put it there, or the window manager did at
  // another's request).
  virtual bool KeptAbove() const = 0;
  // The window manager has kept the window above the others (or stopped) at another's request:
  // KeptAbove() tells so from now on. Nothing is asked of the window manager. A backend whose
  // KeptAbove() reads the window's own state has nothing to record.
  virtual void TakeKeptAboveFromWindowManager(bool /*above*/) {}

  std::function<void()> on_close;
  std::function<void()> on_resize;  // client size changed
  std::function<void()> on_activate;
  // The window manager reports the window kept above the others (true) or not, whoever asked.
  std::function<void(bool above)> on_kept_above_changed;
  // The window went to a screen of another resolution (pixels per inch); the system suggests the
  // outer rectangle `suggested` for it there.
  std::function<void(int resolution, const Rect& suggested)> on_resolution_changed;
  // Tab (Shift+Tab: `backwards`) in the form, while `from` holds the focus (null: none of the
  // controls does): the component layer moves the focus on.
  std::function<void(NativeControl* from, bool backwards)> on_tab;
  // The user moves the vertical scroll bar (`thumb`: where its thumb was dragged to, for kThumb):
  // the component layer decides where it goes.
  std::function<void(ScrollRequest request, int thumb)> on_scroll;
};

// The skin editor's preview exchange with one window: it ends when the link is destroyed, before
// that window goes.
class NativePreviewLink {
 public:
  virtual ~NativePreviewLink() = default;
};

enum class MessageIcon { kNone, kError, kInformation };

// What Backend::Place changes of a form; what is left empty stays as it is.
struct Placement {
  std::optional<bool> keep_above;  // above every ordinary window, or back among them
  std::optional<Rect> bounds;      // the outer rectangle, in screen pixels
  bool activate = false;           // brought to the front with the input focus
  bool operator==(const Placement&) const = default;

  // Above the others or not, and nothing else.
  static Placement KeepingAbove(bool above) {
    Placement placement;
    placement.keep_above = above;
    return placement;
  }
};

// Who a message box belongs to. The application's boxes are modal to all its windows and keep the
// standard look; on a system without a window of the application's own, `form` (the main form,
// or the one being made; null before there is one) stands for it. A box of nobody's is
// task-modal: the last-chance report, and the skin's notices.
struct BoxOwner {
  bool application = false;
  NativeForm* form = nullptr;
  bool operator==(const BoxOwner&) const = default;
};

// The windows outside the forms that take a skin: message boxes without owner (DIALOG section)
// and popup menus, the web view's included (MAINMENU section).
struct SkinnedWindows {
  SkinPtr skin;
  bool unowned_dialogs = false;
  bool popup_menus = false;
};

// The public functions hold what both systems do alike, once; each backend fills in the protected
// hooks (…Impl) with its toolkit's calls.
class Backend {
 public:
  virtual ~Backend() = default;
  // Connects to the display; throws when there is none.
  virtual void Open(const std::string& application_title) = 0;
  // The resolution the program's text is drawn at, in pixels per inch.
  virtual int ScreenResolution() const = 0;
  // The resolution of the screen a window placed at `placement` shows on, which a system with
  // monitors of their own resolutions tells apart; the one resolution elsewhere.
  virtual int ScreenResolutionAt(const Rect& placement) const {
    static_cast<void>(placement);
    return ScreenResolution();
  }
  // The height of `font`'s text on the running system: its ascent and descent, each in whole
  // pixels, for a font `font.pixels` high.
  virtual int TextHeight(const FontSpec& font) const = 0;
  // The scale the component layer lays the program's windows out at (forms::LayoutScale). What
  // the backend draws by itself at that size, popup menus and skinned boxes among it, takes it
  // from here.
  double LayoutScale() const { return layout_scale_; }
  void SetLayoutScale(double scale) { layout_scale_ = scale; }
  virtual void SetApplicationIcon(std::span<const std::uint8_t> icon_file) = 0;
  virtual std::unique_ptr<NativeForm> CreateForm() = 0;
  // Runs the message loop until Quit (at once when the program is ending already). Exceptions from
  // event handlers go to `on_exception`.
  void Run() {
    if (!quitting_) RunImpl();
  }
  // Ends the message loop; the program is ending from now on.
  void Quit() {
    quitting_ = true;
    QuitImpl();
  }
  bool Quitting() const { return quitting_; }
  // A modal message box with one OK button; events keep being delivered while it is open. A drag
  // or a held button in progress ends first. The component layer has taken the program's windows
  // from above the others meanwhile.
  void ShowMessage(const BoxOwner& owner, const std::string& caption, const std::string& text,
                   MessageIcon icon) {
    ReleasePointerImpl();
    ShowMessageImpl(owner, caption, text, icon);
  }
  // Waits until `handle` is ready. The windows keep being painted meanwhile but take no input, as
  // while a modal box is open, and the caller goes on only once the wait is over. False when the
  // program is ending first (a termination signal): the wait is given up.
  bool WaitModal(os::WaitHandle handle) { return !quitting_ && WaitModalImpl(handle); }
  // Keeps `form` above the others or not, moves and sizes it, activates it: what `placement` asks,
  // in one call of the window manager's.
  void Place(NativeForm& form, const Placement& placement) {
    if (placement != Placement{}) PlaceImpl(form, placement);
  }
  virtual void SetSkin(const SkinnedWindows& windows) = 0;
  // The skin editor's preview exchange (docs/skin-format.md): offers `window` to the skin editor's
  // window, the frontmost other top-level window titled `editor_title` (skin::FindSkinEditor);
  // null when there is none. What that window (and no other) sends while the link lives goes to
  // `queue`, which loads from the message loop through Dispatch and must outlive the link.
  virtual std::unique_ptr<NativePreviewLink> OfferSkinPreview(NativeForm& window,
                                                              const std::string& editor_title,
                                                              skin::PreviewQueue& queue) = 0;

  // Every entry from the toolkit or the system into our code (a signal, a window message, a
  // callback) runs through here: whatever it throws reaches on_exception, an exception that is no
  // std::exception as a generic one, and nothing unwinds into the toolkit's C frames, not even
  // from an error display that fails itself.
  template <class Handler>
  void Dispatch(Handler&& handler) noexcept;

  std::function<void(const std::exception&)> on_exception;

 protected:
  virtual void RunImpl() = 0;
  virtual void QuitImpl() = 0;
  // Lets go of the pointer: ends a drag or a held button.
  virtual void ReleasePointerImpl() = 0;
  virtual void ShowMessageImpl(const BoxOwner& owner, const std::string& caption,
                               const std::string& text, MessageIcon icon) = 0;
  virtual bool WaitModalImpl(os::WaitHandle handle) = 0;
  virtual void PlaceImpl(NativeForm& form, const Placement& placement) = 0;

 private:
  double layout_scale_ = 1.0;
  bool quitting_ = false;
  void ShowError(const std::exception& error) noexcept {
    try {
      if (on_exception) on_exception(error);
    } catch (...) {
      // The error display itself failed: nothing more can be shown.
    }
  }
};

template <class Handler>
void Backend::Dispatch(Handler&& handler) noexcept {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowError(error);
  } catch (...) {
    ShowError(os::Exception("Unknown exception"));
  }
}

}  // namespace ui
