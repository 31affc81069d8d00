// A backend that records what the component layer asks of it, for driving the window's handlers
// without a display.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "os/exceptions.h"
#include "os/file.h"
#include "ui/backend.h"

namespace fake {

// One log shared by every fake made from the same backend, so a test sees calls to the form, the
// web view and the buttons in a single sequence.
struct Journal {
  std::vector<std::string> calls;        // in order, e.g. "Navigate /x/index.html", "Silent 1"
  bool skin_taken_off_in_sight = false;  // a form's skin went while it was shown
};

// A page whose title is fixed at construction, for FakeWebView::Complete; FakeOtherDocument serves
// as a loaded document that is not HTML.
struct FakeHtmlDocument : ui::IHtmlDocument {
  explicit FakeHtmlDocument(std::u16string title) : title(std::move(title)) {}
  std::u16string Title() const override { return title; }
  std::u16string title;
};
struct FakeOtherDocument : ui::IDocument {};

class FakeControl {
 public:
  ui::Rect bounds;
  bool can_focus = true;
};

// Focus, tab moves, navigation and silent mode are logged, and Complete plays the part of a
// finished page load.
class FakeWebView : public ui::NativeWebView {
 public:
  explicit FakeWebView(Journal& journal) : journal_(journal) {}
  void SetBounds(const ui::Rect& bounds) override { this->bounds = bounds; }
  void SetFocus() override { journal_.calls.push_back("Focus WebBrowser"); }
  bool CanFocus() const override { return can_focus; }
  void FocusFromTab(bool backwards) override {
    journal_.calls.push_back(std::string("Tab to WebBrowser") + (backwards ? " backwards" : ""));
  }
  void Navigate(const std::u16string& url) override {
    // The throw comes before the log entry, so a refused navigation leaves no Navigate line in the
    // journal.
    if (fail_navigate) throw os::EWebViewError("Navigation refused");
    // Each UTF-16 unit is narrowed to one char, which spells ASCII URLs as written.
    journal_.calls.push_back("Navigate " + std::string(url.begin(), url.end()));
  }
  void SetSilent(bool silent) override {
    journal_.calls.push_back(std::string("Silent ") + (silent ? "1" : "0"));
  }
  std::shared_ptr<ui::IDocument> Document() override { return document; }
  void Complete(std::shared_ptr<ui::IDocument> shown) {
    // The document is stored before the handler runs so that the handler can read it back through
    // Document().
    document = std::move(shown);
    on_document_complete();
  }

  ui::Rect bounds;
  bool can_focus = true;
  bool fail_navigate = false;
  std::shared_ptr<ui::IDocument> document;

 private:
  Journal& journal_;
};

// Shared base of the check box and the button: it keeps what it is given in public fields for
// tests to read and logs tab moves under the caption, so the journal tells controls apart;
// SetFocus logs nothing, unlike the web view's.
template <class Interface>
class FakeButtonOf : public Interface {
 public:
  explicit FakeButtonOf(Journal& journal) : journal_(journal) {}
  void SetBounds(const ui::Rect& bounds) override { this->bounds = bounds; }
  void SetFocus() override {}
  bool CanFocus() const override { return can_focus; }
  void FocusFromTab(bool backwards) override {
    journal_.calls.push_back("Tab to " + caption + (backwards ? " backwards" : ""));
  }
  void SetCaption(const std::string& caption) override { this->caption = caption; }
  void SetFont(const ui::FontSpec& font) override { this->font = font; }
  void SetSkin(ui::SkinPtr skin) override { this->skin = std::move(skin); }
  ui::Rect bounds;
  std::string caption;
  ui::FontSpec font;
  ui::SkinPtr skin;
  bool can_focus = true;

 private:
  Journal& journal_;
};

class FakeCheckBox : public FakeButtonOf<ui::NativeCheckBox> {
 public:
  using FakeButtonOf::FakeButtonOf;
  bool Checked() const override { return checked; }
  // As GTK's box does, a change of state is reported as a click.
  void SetChecked(bool value) override {
    // Setting the current state fires nothing, so a handler that sets the box to the state it
    // already has cannot trigger itself.
    if (value == checked) return;
    checked = value;
    // Here an empty handler is skipped, while Click calls it without checking.
    if (on_click) on_click();
  }
  // A user's click: the box takes its new state, then the event fires.
  void Click() {
    checked = !checked;
    on_click();
  }
  bool checked = false;
};

class FakeButton : public FakeButtonOf<ui::NativeButton> {
 public:
  using FakeButtonOf::FakeButtonOf;
  // Fires the click handler directly, as a user's press would.
  void Click() { on_click(); }
};

// Caption changes and Show are logged, geometry is kept in `outer`, and each Create call keeps a
// raw pointer to the control it hands over, so tests can drive controls the component layer owns.
class FakeForm : public ui::NativeForm {
 public:
  explicit FakeForm(Journal& journal) : journal_(journal) {}
  void SetCaption(const std::string& caption) override {
    journal_.calls.push_back("Caption " + caption);
    this->caption = caption;
  }
  ui::Rect Bounds() const override { return outer; }
  void SetBounds(const ui::Rect& bounds) override { outer = bounds; }
  ui::Rect ClientRect() const override {
    // The client area is the outer size less the frame: with the default frame an 800x600 window
    // has a 792x565 client area.
    return {0, 0, outer.width - frame_width, outer.height - frame_height};
  }
  void SetIcon(std::span<const std::uint8_t> icon_file) override {
    icon.assign(icon_file.begin(), icon_file.end());
  }
  void SetFont(const ui::FontSpec&) override {}
  void Show() override { journal_.calls.push_back("Show"); }
  void Hide() override { hidden = true; }
  std::unique_ptr<ui::NativeWebView> CreateWebView() override {
    auto view = std::make_unique<FakeWebView>(journal_);
    // The web view takes fail_navigate when it is created, so the flag must be set on the form
    // before CreateWebView.
    view->fail_navigate = fail_navigate;
    web_view = view.get();
    return view;
  }
  std::unique_ptr<ui::NativeCheckBox> CreateCheckBox() override {
    auto box = std::make_unique<FakeCheckBox>(journal_);
    check_box = box.get();
    return box;
  }
  std::unique_ptr<ui::NativeButton> CreateButton() override {
    auto button = std::make_unique<FakeButton>(journal_);
    this->button = button.get();
    return button;
  }
  void SetTabOrder(const std::vector<ui::NativeControl*>& controls) override {
    tab_order = controls;
  }
  void SetVerticalScrollBar(int range, int position) override {
    vertical_scroll_range = range;
    vertical_scroll_position = position;
  }
  void SetSkin(ui::SkinPtr skin) override {
    // Flags a skin replaced by none while the form was not hidden; Hide sets hidden and Show never
    // clears it.
    if (this->skin && !skin && !hidden) journal_.skin_taken_off_in_sight = true;
    this->skin = std::move(skin);
  }
  bool KeptAbove() const override { return topmost; }
  // topmost stands for the window manager's own record, which the backend's PlaceImpl also
  // updates.
  void TakeKeptAboveFromWindowManager(bool value) override { topmost = value; }
  // The user resizes the window.
  void Resize(int width, int height) {
    outer.width = width;
    outer.height = height;
    // The new size is in place before on_resize runs, so the handler sees it through Bounds and
    // ClientRect.
    on_resize();
  }

  std::string caption;
  bool hidden = false;
  bool topmost = false;
  int vertical_scroll_range = 0;
  int vertical_scroll_position = 0;
  bool fail_navigate = false;
  ui::Rect outer;
  int frame_width = 8, frame_height = 35;
  std::vector<std::uint8_t> icon;
  std::vector<ui::NativeControl*> tab_order;
  ui::SkinPtr skin;
  FakeWebView* web_view = nullptr;
  FakeCheckBox* check_box = nullptr;
  FakeButton* button = nullptr;

 private:
  Journal& journal_;
};

// Stores what it is told in public fields and logs calls, while the Impl hooks record the state
// around each message box and each placement of the form.
class FakeBackend : public ui::Backend {
 public:
  void Open(const std::string& title) override { opened_title = title; }
  int ScreenResolution() const override { return resolution; }
  // As the form's font measures on the running system: a text height for each character height.
  int TextHeight(const ui::FontSpec& font) const override {
    // Each measured font is logged; a pixel size missing from text_heights measures 0, and by
    // default 11 pixels measure 13.
    measured_fonts.push_back(font);
    auto found = text_heights.find(font.pixels);
    return found != text_heights.end() ? found->second : 0;
  }
  void SetApplicationIcon(std::span<const std::uint8_t>) override {}
  std::unique_ptr<ui::NativeForm> CreateForm() override {
    auto form = std::make_unique<FakeForm>(journal);
    // fail_navigate passes to the form and from there to its web view, so setting it on the
    // backend before CreateForm makes navigation fail.
    form->fail_navigate = fail_navigate;
    this->form = form.get();
    return form;
  }
  void SetSkin(const ui::SkinnedWindows& windows) override { skinned = windows; }
  std::unique_ptr<ui::NativePreviewLink> OfferSkinPreview(ui::NativeForm&,
                                                          const std::string& editor_title,
                                                          skin::PreviewQueue&) override {
    // Logs the offer and returns no link, so no preview connection exists under this backend.
    journal.calls.push_back("Offer preview to " + editor_title);
    return nullptr;
  }
  // Runs a handler as the backend's event loop does: exceptions go to the error display.
  template <class F>
  void Deliver(F&& event) {
    try {
      event();
    } catch (const std::exception& error) {
      on_exception(error);
    }
  }

  Journal journal;
  std::string opened_title;
  int resolution = 96;
  std::map<int, int> text_heights{{11, 13}};
  // Mutable so that the const TextHeight can log into it.
  mutable std::vector<ui::FontSpec> measured_fonts;
  bool fail_navigate = false;
  FakeForm* form = nullptr;
  std::vector<ui::Placement> placements;  // of `form`
  std::vector<ui::BoxOwner> message_owners;
  std::vector<bool> topmost_under_messages;  // whether the form was topmost while each box was open
  std::vector<ui::MessageIcon> message_icons;
  bool pointer_held = false;  // a drag or a held button in progress
  std::vector<bool> pointer_held_under_messages;
  ui::SkinnedWindows skinned;

 protected:
  void RunImpl() override { journal.calls.push_back("Run"); }
  void QuitImpl() override { journal.calls.push_back("Quit"); }
  // Clearing pointer_held here is what ShowMessageImpl later records for each box.
  void ReleasePointerImpl() override { pointer_held = false; }
  void ShowMessageImpl(const ui::BoxOwner& owner, const std::string& caption,
                       const std::string& text, ui::MessageIcon icon) override {
    // State is captured as each box opens, giving one entry per message in each of the parallel
    // vectors.
    pointer_held_under_messages.push_back(pointer_held);
    journal.calls.push_back("Message " + caption + ": " + text);
    message_owners.push_back(owner);
    message_icons.push_back(icon);
    // With no form created yet, the entry counts as not topmost.
    topmost_under_messages.push_back(form && form->topmost);
  }
  // No windows to keep alive: the thread just waits.
  bool WaitModalImpl(os::WaitHandle handle) override { return os::BlockingWait(handle); }
  void PlaceImpl(ui::NativeForm& placed, const ui::Placement& placement) override {
    // Placements of any form other than the one last created are ignored.
    if (&placed != form) return;
    placements.push_back(placement);
    // A placement with keep_above changes topmost as the window manager would; one without it
    // leaves topmost unchanged.
    if (placement.keep_above) form->topmost = *placement.keep_above;
  }
};

}  // namespace fake
