/*
 * Runs a top-level window for each form, owned by the backend's application window, and turns its
 * messages into the component layer's callbacks. FormProc finds the form through the window's user
 * data and sends every message through the backend's Dispatch to OnMessage. OnMessage lets the
 * skin preview link answer first, then the skin frame, and hands whatever remains to
 * DefWindowProcA. Controls register their windows with AddChild, so clicks, owner drawing and Tab
 * find them. The last focused child is remembered across deactivation.
 */
#include "ui/win32/form.h"

#include <algorithm>

#include "os/exceptions.h"
#include "os/icon_file.h"
#include "ui/win32/backend.h"
#include "ui/win32/controls.h"
#include "ui/win32/skin_button.h"
#include "ui/win32/skin_preview.h"
#include "ui/win32/web_view.h"

namespace ui::win32 {
namespace {

constexpr const char* kFormClass = "TForm";

// The image of an icon file that fits `size` best, as an icon.
HICON IconFromFile(std::span<const std::uint8_t> file, int size) {
  const auto best = os::BestIconImage(file, size);
  // Null when the file has no usable image; SetIcon then passes that null on with WM_SETICON.
  if (!best) return nullptr;
  return CreateIconFromResourceEx(const_cast<std::uint8_t*>(best->data.data()),
                                  static_cast<DWORD>(best->data.size()), TRUE, 0x00030000, size,
                                  size, 0);
}

}  // namespace

Win32Form::Win32Form(Win32Backend& backend) : backend_(backend) {
  // COLOR_BTNFACE + 1 is how a system colour is named as a class background brush.
  RegisterWindowClass(kFormClass, &FormProc, CS_DBLCLKS,
                      reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  // `this` travels as the creation parameter and FormProc stores it at WM_NCCREATE. Messages
  // arriving while CreateWindowExA runs find window_ still empty and go straight to
  // DefWindowProcA.
  window_.reset(CreateWindowExA(0, kFormClass, "", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                backend.ApplicationWindow(), nullptr, GetModuleHandleA(nullptr),
                                this));
  if (!window_) throw os::Exception("Cannot create the window");
  backend_.Register(this);
}

Win32Form::~Win32Form() {
  backend_.Unregister(this);
  // Cleared so that messages sent while window_ is destroyed, after this body, find no form and
  // fall to DefWindowProcA.
  SetWindowLongPtrA(window(), GWLP_USERDATA, 0);
}

void Win32Form::SetCaption(const std::string& caption) {
  SetWindowTextA(window(), caption.c_str());
}

Rect Win32Form::Bounds() const {
  RECT outer;
  GetWindowRect(window(), &outer);
  // The outer frame in screen coordinates: a window from (100, 50) to (740, 530) gives {100, 50,
  // 640, 480}.
  return {outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top};
}

void Win32Form::SetBounds(const Rect& outer) {
  ::SetWindowPos(window(), nullptr, outer.left, outer.top, outer.width, outer.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

Rect Win32Form::ClientRect() const {
  RECT client;
  GetClientRect(window(), &client);
  return {0, 0, client.right, client.bottom};
}

void Win32Form::SetIcon(std::span<const std::uint8_t> icon_file) {
  // The bytes are kept because a skin frame set later draws its caption icon from them.
  icon_file_.assign(icon_file.begin(), icon_file.end());
  if (skin_frame_) skin_frame_->SetIconFile(icon_file_);
  // One image for each system size; the handles stay in members because the window keeps using
  // them after WM_SETICON.
  big_icon_.reset(IconFromFile(icon_file, GetSystemMetrics(SM_CXICON)));
  small_icon_.reset(IconFromFile(icon_file, GetSystemMetrics(SM_CXSMICON)));
  SendMessageA(window(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_icon_.get()));
  SendMessageA(window(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_.get()));
}

// The outer rectangle stays; the client area is what the frame leaves.
void Win32Form::SetSkin(SkinPtr skin) {
  // The old frame goes first; when the new skin has no form frame, the system's frame is back.
  skin_frame_.reset();
  if (!SkinFrame::HasFrame(skin, skin::section::kForm)) return;
  skin_frame_ = std::make_unique<SkinFrame>(window(), std::move(skin), skin::section::kForm,
                                            skin::CaptionButtonSet::kAll, backend_.LayoutScale());
  // SetIcon may have come before the skin, so the new frame gets the stored bytes.
  skin_frame_->SetIconFile(icon_file_);
  skin_frame_->ApplyThickness();
}

void Win32Form::Show() {
  backend_.ShowForm(*this);
}

std::unique_ptr<NativeWebView> Win32Form::CreateWebView() {
  return std::make_unique<Win32WebView>(*this);
}
std::unique_ptr<NativeCheckBox> Win32Form::CreateCheckBox() {
  return std::make_unique<Win32CheckBox>(*this);
}
std::unique_ptr<NativeButton> Win32Form::CreateButton() {
  return std::make_unique<Win32PushButton>(*this);
}

void Win32Form::SetTabOrder(const std::vector<NativeControl*>& controls) {
  tab_order_ = controls;
}

// The system shows the bar while the range exceeds the page, the client area's height.
void Win32Form::SetVerticalScrollBar(int range, int position) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  // nMax is the last position, so a range of 500 gives 0 to 499; a 300-pixel client area makes the
  // page 300 and the bar shows. std::max keeps a range of 0 from giving -1.
  info.nMax = std::max(0, range - 1);
  info.nPage = static_cast<UINT>(ClientRect().height);
  info.nPos = position;
  SetScrollInfo(window(), SB_VERT, &info, TRUE);
}

// The component layer decides where the bar goes and places the controls for it.
void Win32Form::OnScroll(WORD request) {
  struct Asked {
    WORD code;
    ScrollRequest request;
  };
  static constexpr Asked kRequests[] = {
      {SB_LINEUP, ScrollRequest::kLineUp},    {SB_LINEDOWN, ScrollRequest::kLineDown},
      {SB_PAGEUP, ScrollRequest::kPageUp},    {SB_PAGEDOWN, ScrollRequest::kPageDown},
      {SB_THUMBTRACK, ScrollRequest::kThumb}, {SB_THUMBPOSITION, ScrollRequest::kThumb},
      {SB_TOP, ScrollRequest::kTop},          {SB_BOTTOM, ScrollRequest::kBottom}};
  // Codes outside the table, such as SB_ENDSCROLL, are ignored, as is every code when on_scroll is
  // empty.
  const auto asked = std::ranges::find(kRequests, request, &Asked::code);
  if (asked == std::end(kRequests) || !on_scroll) return;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  // The thumb's tracking position is read and passed for every request; the component layer
  // decides which requests use it.
  info.fMask = SIF_TRACKPOS;
  GetScrollInfo(window(), SB_VERT, &info);
  backend_.Dispatch([&] { on_scroll(asked->request, info.nTrackPos); });
}

void Win32Form::AddChild(HWND child, NativeControl* control) {
  children_[child] = control;
  // A new child window goes below its older siblings; a later control lies above.
  ::SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32Form::RemoveChild(HWND child) {
  children_.erase(child);
  // This also applies when the focus was inside the child, so reactivation never focuses a removed
  // window.
  if (last_focus_ == child || IsChild(child, last_focus_)) last_focus_ = nullptr;
}

NativeControl* Win32Form::ControlOf(HWND child) const {
  // The walk goes up the parents to the form's window, so focus inside a control's inner windows
  // still maps to that control. The form window itself gives null.
  for (HWND at = child; at && at != window(); at = GetParent(at)) {
    auto found = children_.find(at);
    if (found != children_.end()) return found->second;
  }
  return nullptr;
}

bool Win32Form::MoveFocus(HWND focus, bool backwards) {
  if (focus != window() && !IsChild(window(), focus)) return false;
  // Tab is consumed (true) even with no tab order or no on_tab. on_tab gets null when the form
  // window itself holds the focus.
  if (!tab_order_.empty() && on_tab)
    backend_.Dispatch([&] { on_tab(ControlOf(focus), backwards); });
  return true;
}

LRESULT CALLBACK Win32Form::FormProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(l);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* form = reinterpret_cast<Win32Form*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!form || !form->window_) return DefWindowProcA(window, message, w, l);
  LRESULT result = 0;
  form->backend_.Dispatch([&] { result = form->OnMessage(message, w, l); });
  return result;
}

LRESULT Win32Form::OnMessage(UINT message, WPARAM w, LPARAM l) {
  Win32Backend& backend = backend_;
  // The skin editor's link answers its messages first, then the skin frame whatever it claims;
  // only what both leave reaches the switch.
  if (preview_link_)
    if (auto preview = preview_link_->OnMessage(message, w, l)) return *preview;
  if (LRESULT result = 0; skin_frame_ && skin_frame_->OnMessage(message, w, l, result))
    return result;
  switch (message) {
    case WM_SIZE:
      // A minimised form keeps its layout.
      if (w != SIZE_MINIMIZED && on_resize) backend.Dispatch(on_resize);
      return 0;
    case WM_DPICHANGED:
      // Per-monitor aware: moved to a screen of another resolution, the system draws nothing
      // larger for us; the form lays itself out again in the rectangle the system suggests.
      if (on_resolution_changed && l) {
        const RECT& suggested = *reinterpret_cast<const RECT*>(l);
        backend.Dispatch([&] {
          // HIWORD of wParam is the new vertical resolution; lParam's rectangle is passed as left,
          // top, width and height.
          on_resolution_changed(HIWORD(w),
                                {suggested.left, suggested.top, suggested.right - suggested.left,
                                 suggested.bottom - suggested.top});
        });
      }
      return 0;
    case WM_VSCROLL:
      OnScroll(LOWORD(w));
      return 0;
    case WM_CLOSE:
      if (on_close) backend.Dispatch(on_close);
      return 0;  // the window goes when its form is destroyed
    case WM_ACTIVATE:
      if (LOWORD(w) == WA_INACTIVE) {
        // The focused child is remembered on deactivation so that activation can return the focus
        // to it.
        HWND focus = GetFocus();
        if (focus && IsChild(window(), focus)) last_focus_ = focus;
        return 0;
      }
      // A remembered child that still exists gets the focus back; otherwise on_activate picks one.
      // If nothing inside the form holds the focus after that, the form takes it so that keys
      // still reach it.
      if (last_focus_ && IsWindow(last_focus_)) {
        SetFocus(last_focus_);
      } else if (on_activate) {
        backend.Dispatch(on_activate);
      }
      if (!IsChild(window(), GetFocus())) SetFocus(window());
      return 0;
    case WM_SETFOCUS:
      if (last_focus_ && IsWindow(last_focus_)) SetFocus(last_focus_);
      return 0;
    case WM_COMMAND:
      // Clicks from registered buttons reach their on_click and clicks from other windows are
      // swallowed; other commands go on to DefWindowProcA.
      if (HIWORD(w) == BN_CLICKED && l) {
        auto found = children_.find(reinterpret_cast<HWND>(l));
        if (found != children_.end() && found->second->on_click)
          backend.Dispatch(found->second->on_click);
        return 0;
      }
      break;
    case WM_DRAWITEM:
      // An owner-drawn control draws itself.
      if (const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
          item && item->CtlType != ODT_MENU && item->hwndItem)
        return SendMessageA(item->hwndItem, kReflectedDrawItem, w, l);
      break;
    case WM_SYSCOMMAND:
      // The main form minimises the application: its taskbar button stays, the form hides.
      if ((w & 0xFFF0) == SC_MINIMIZE &&
          GetWindow(window(), GW_OWNER) == backend.ApplicationWindow()) {
        // The application window is minimised instead, and returning 0 skips the form's own
        // minimise.
        SendMessageA(backend.ApplicationWindow(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return 0;
      }
      break;
  }
  return DefWindowProcA(window(), message, w, l);
}

}  // namespace ui::win32
