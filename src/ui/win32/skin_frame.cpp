#include "ui/win32/skin_frame.h"

#include <windowsx.h>

#include <algorithm>
#include <string>

#include "ui/win32/backend.h"

namespace platform::win32 {
namespace {

// Messages Windows sends to paint the themed caption behind WM_NCPAINT's back.
constexpr UINT kDrawThemedCaption = 0x00AE;
constexpr UINT kDrawThemedFrame = 0x00AF;

using skin::FramePart;

LRESULT HitCode(FramePart part) {
  switch (part) {
    case FramePart::kNone:
      return HTCLIENT;
    case FramePart::kClose:
      return HTCLOSE;
    case FramePart::kMaximize:
      return HTMAXBUTTON;
    case FramePart::kMinimize:
      return HTMINBUTTON;
    case FramePart::kCaption:
      return HTCAPTION;
    case FramePart::kNorthWest:
      return HTTOPLEFT;
    case FramePart::kNorth:
      return HTTOP;
    case FramePart::kNorthEast:
      return HTTOPRIGHT;
    case FramePart::kWest:
      return HTLEFT;
    case FramePart::kEast:
      return HTRIGHT;
    case FramePart::kSouthWest:
      return HTBOTTOMLEFT;
    case FramePart::kSouth:
      return HTBOTTOM;
    case FramePart::kSouthEast:
      return HTBOTTOMRIGHT;
  }
  return HTNOWHERE;
}

FramePart ButtonOf(WPARAM hit) {
  switch (hit) {
    case HTCLOSE:
      return FramePart::kClose;
    case HTMAXBUTTON:
      return FramePart::kMaximize;
    case HTMINBUTTON:
      return FramePart::kMinimize;
    default:
      return FramePart::kNone;
  }
}

// The system's caption font, bold, its size taken back to 96 dpi and grown by the layout's scale:
// the caption's font on Linux.
GdiHandle<HFONT> CaptionFont(double scale) {
  constexpr int kDefaultHeight = -12;  // 9 points at 96 dpi
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  LOGFONTW font{};
  int height = kDefaultHeight;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) &&
      metrics.lfCaptionFont.lfHeight) {
    font = metrics.lfCaptionFont;
    height = MulDiv(font.lfHeight, 96, ScreenDpi());
  }
  font.lfHeight = skin::Scaled(height, scale);
  font.lfWeight = FW_BOLD;
  return GdiHandle<HFONT>(CreateFontIndirectW(&font));
}

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace

bool SkinFrame::HasFrame(const SkinPtr& skin, std::string_view section) {
  return skin && skin->Find(section);
}

SkinFrame::SkinFrame(HWND window, SkinPtr skin, std::string_view section,
                     skin::CaptionButtonSet buttons, double scale)
    : window_(window),
      painter_(std::move(skin), scale),
      frame_(*painter_.Skin().Find(section)),
      layout_(frame_, scale, buttons),
      active_(GetActiveWindow() == window) {
  Reshape();
  Redraw();
}

// The client area shrinks to what the frame leaves; the outer rectangle stays.
void SkinFrame::ApplyThickness() {
  SetWindowPos(window_, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

SkinFrame::~SkinFrame() {
  if (GetCapture() == window_) ReleaseCapture();
  SetWindowRgn(window_, nullptr, FALSE);
  SetWindowPos(window_, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RedrawWindow(window_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

bool SkinFrame::HasScrollBar() const {
  return GetWindowLongA(window_, GWL_STYLE) & WS_VSCROLL;
}

POINT SkinFrame::WindowOrigin() const {
  RECT outer;
  GetWindowRect(window_, &outer);
  return {outer.left, outer.top};
}

RECT SkinFrame::ClientPlace() const {
  RECT client;
  GetClientRect(window_, &client);
  MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&client), 2);
  const POINT origin = WindowOrigin();
  OffsetRect(&client, -origin.x, -origin.y);
  return client;
}

RECT SkinFrame::ScrollBarPlace() const {
  if (!HasScrollBar()) return {};
  const RECT client = ClientPlace();
  return {client.right, client.top, client.right + GetSystemMetrics(SM_CXVSCROLL), client.bottom};
}

skin::Rect SkinFrame::WindowSize() const {
  RECT outer;
  GetWindowRect(window_, &outer);
  return {0, 0, outer.right - outer.left, outer.bottom - outer.top};
}

FramePart SkinFrame::PartAt(POINT screen) const {
  RECT outer;
  GetWindowRect(window_, &outer);
  return layout_.HitTest(screen.x - outer.left, screen.y - outer.top, outer.right - outer.left,
                         outer.bottom - outer.top, IsZoomed(window_));
}

bool SkinFrame::OnMessage(UINT message, WPARAM w, LPARAM l, LRESULT& result) {
  switch (message) {
    case WM_NCCALCSIZE: {
      // Both forms carry the proposed window rectangle first; it becomes the client's.
      RECT& proposed =
          w ? reinterpret_cast<NCCALCSIZE_PARAMS*>(l)->rgrc[0] : *reinterpret_cast<RECT*>(l);
      const skin::Margins insets = layout_.Insets();
      proposed.left += insets.left;
      proposed.top += insets.top;
      proposed.right = std::max(proposed.left, proposed.right - insets.right);
      proposed.bottom = std::max(proposed.top, proposed.bottom - insets.bottom);
      // The system's vertical scroll bar keeps its place right of the client area.
      if (HasScrollBar())
        proposed.right = std::max(proposed.left, proposed.right - GetSystemMetrics(SM_CXVSCROLL));
      result = 0;
      return true;
    }
    case WM_NCPAINT:
      Paint();
      result = 0;
      return true;
    case WM_NCACTIVATE:
      active_ = w != FALSE;
      Paint();
      result = TRUE;
      return true;
    case kDrawThemedCaption:
    case kDrawThemedFrame:
      result = 0;
      return true;
    case WM_SETTEXT:
    case WM_SETICON:
      // The system paints its own caption for new text or icon; ours goes over it at once. A wide
      // window's text is wide: the narrow default would keep only its first letter.
      result = IsWindowUnicode(window_) ? DefWindowProcW(window_, message, w, l)
                                        : DefWindowProcA(window_, message, w, l);
      Paint();
      return true;
    case WM_NCHITTEST: {
      const POINT at{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      RECT scroll_bar = ScrollBarPlace();
      OffsetRect(&scroll_bar, WindowOrigin().x, WindowOrigin().y);
      result = PtInRect(&scroll_bar, at) ? HTVSCROLL : HitCode(PartAt(at));
      return true;
    }
    case WM_NCMOUSEMOVE: {
      SetHot(ButtonOf(w));
      TRACKMOUSEEVENT track{sizeof track, TME_LEAVE | TME_NONCLIENT, window_, 0};
      TrackMouseEvent(&track);
      return false;
    }
    case WM_NCMOUSELEAVE:
      if (pressed_ == FramePart::kNone) SetHot(FramePart::kNone);
      return false;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      if (ButtonOf(w) == FramePart::kNone) return false;
      Press(ButtonOf(w));
      result = 0;
      return true;
    case WM_MOUSEMOVE:
      if (pressed_ != FramePart::kNone) {
        POINT at{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        ClientToScreen(window_, &at);
        SetHot(PartAt(at) == pressed_ ? pressed_ : FramePart::kNone);
        result = 0;
        return true;
      }
      SetHot(FramePart::kNone);
      return false;
    case WM_LBUTTONUP:
      if (pressed_ == FramePart::kNone) return false;
      {
        POINT at{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        ClientToScreen(window_, &at);
        Release(at);
      }
      result = 0;
      return true;
    case WM_CAPTURECHANGED:
      if (pressed_ != FramePart::kNone && reinterpret_cast<HWND>(l) != window_) {
        pressed_ = FramePart::kNone;
        SetHot(FramePart::kNone);
        Paint();
      }
      return false;
    case WM_GETMINMAXINFO:
      FitMaximizedToWorkArea(*reinterpret_cast<MINMAXINFO*>(l));
      return false;
    case WM_SIZE:
      Reshape();
      return false;
    case WM_ERASEBKGND:
      EraseClient(reinterpret_cast<HDC>(w));
      result = TRUE;
      return true;
  }
  return false;
}

// The system places a maximised window so that the standard frame's thickness hangs off the
// monitor; the skin's frame is thinner, so the window is fitted to the work area instead.
void SkinFrame::FitMaximizedToWorkArea(MINMAXINFO& limits) const {
  MONITORINFO monitor{sizeof monitor, {}, {}, 0};
  if (!GetMonitorInfoA(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor)) return;
  limits.ptMaxPosition = {monitor.rcWork.left - monitor.rcMonitor.left,
                          monitor.rcWork.top - monitor.rcMonitor.top};
  limits.ptMaxSize = {monitor.rcWork.right - monitor.rcWork.left,
                      monitor.rcWork.bottom - monitor.rcWork.top};
}

void SkinFrame::SetHot(FramePart part) {
  if (part == hot_) return;
  hot_ = part;
  Paint();
}

void SkinFrame::Press(FramePart button) {
  pressed_ = button;
  hot_ = button;
  SetCapture(window_);
  Paint();
}

// Released elsewhere: no action, as with any button.
void SkinFrame::Release(POINT screen) {
  FramePart pressed = pressed_;
  pressed_ = FramePart::kNone;
  ReleaseCapture();
  hot_ = PartAt(screen) == pressed ? pressed : FramePart::kNone;
  Paint();
  if (hot_ == pressed) Act(pressed);
}

void SkinFrame::Act(FramePart button) {
  WPARAM command = button == FramePart::kClose      ? SC_CLOSE
                   : button == FramePart::kMinimize ? SC_MINIMIZE
                   : IsZoomed(window_)              ? SC_RESTORE
                                                    : SC_MAXIMIZE;
  hot_ = FramePart::kNone;
  PostMessageW(window_, WM_SYSCOMMAND, command, 0);
}

// The window's region from the frame's opaque pixels, whenever the window's size changes.
void SkinFrame::Reshape() {
  const skin::Rect size = WindowSize();
  if (size.width == shaped_for_.cx && size.height == shaped_for_.cy) return;
  shaped_for_ = {size.width, size.height};
  const skin::Margins insets = layout_.Insets();
  GdiHandle<HRGN> shape =
      painter_.SliceShape(frame_.Paint(skin::State::kNormal), size.width, size.height,
                          {insets.left, insets.top, size.width - insets.left - insets.right,
                           size.height - insets.top - insets.bottom});
  // A window without a region of its own keeps the system's shape; the region belongs to the
  // system once set.
  if (shape && SetWindowRgn(window_, shape.get(), TRUE)) shape.release();
}

void SkinFrame::Redraw() {
  RedrawWindow(window_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// The client area's background is the frame's fill, where the fill of the whole window has it.
void SkinFrame::EraseClient(HDC dc) {
  const skin::StatePaint& paint = frame_.Paint(skin::FrameState(active_));
  RECT client;
  GetClientRect(window_, &client);
  if (!paint.fill) {
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    return;
  }
  skin::StatePaint fill;
  fill.fill = paint.fill;
  fill.fill_to = paint.fill_to;
  const skin::Rect size = WindowSize();
  const RECT place = ClientPlace();
  painter_.Paint(dc, fill, {-place.left, -place.top, size.width, size.height});
}

// Drawn whole in a memory bitmap, then copied around the client area in one go: no flicker.
void SkinFrame::Paint() {
  const skin::Rect size = WindowSize();
  WindowDc window_dc(window_);
  if (!window_dc.get() || size.width <= 0 || size.height <= 0) return;
  MemoryDcHandle memory(CreateCompatibleDC(window_dc.get()));
  GdiHandle<HBITMAP> bitmap(CreateCompatibleBitmap(window_dc.get(), size.width, size.height));
  if (!memory || !bitmap) return;
  {
    Selected selected(memory.get(), bitmap.get());
    const skin::State state = skin::FrameState(active_);
    painter_.Paint(memory.get(), frame_.Paint(state), size);
    for (FramePart button : skin::kCaptionButtons) {
      const skin::Element* look = painter_.Skin().Find(skin::CaptionButtonSection(button));
      if (!layout_.Shows(button) || !look) continue;
      painter_.Paint(
          memory.get(),
          look->Paint(skin::CaptionButtonState(active_, hot_ == button, pressed_ == button)),
          layout_.ButtonPlace(button, size.width));
    }
    PaintCaption(memory.get(), state, size.width);

    for (const RECT& own : {ClientPlace(), ScrollBarPlace()})
      ExcludeClipRect(window_dc.get(), own.left, own.top, own.right, own.bottom);
    BitBlt(window_dc.get(), 0, 0, size.width, size.height, memory.get(), 0, 0, SRCCOPY);
  }
  // The system draws its scroll bar, and nothing else of its frame: the update region it is given
  // holds the bar alone.
  if (RECT bar = ScrollBarPlace(); !IsRectEmpty(&bar)) {
    const POINT origin = WindowOrigin();
    OffsetRect(&bar, origin.x, origin.y);
    GdiHandle<HRGN> region(CreateRectRgnIndirect(&bar));
    DefWindowProcA(window_, WM_NCPAINT, reinterpret_cast<WPARAM>(region.get()), 0);
  }
}

// The window's small icon and its caption, from the left, clear of the caption buttons.
void SkinFrame::PaintCaption(HDC dc, skin::State state, int width) {
  const skin::FrameMetrics& metrics = layout_.Metrics();
  int x = metrics.title_indent;
  auto icon = reinterpret_cast<HICON>(SendMessageW(window_, WM_GETICON, ICON_SMALL2, 0));
  if (icon) {
    const int icon_size = layout_.IconSize();
    DrawIconEx(dc, x, (metrics.caption_height - icon_size) / 2, icon, icon_size, icon_size, 0,
               nullptr, DI_NORMAL);
    x += icon_size + metrics.title_indent / 2;
  }
  const int text_end = layout_.CaptionTextEnd(width);
  std::wstring text = WindowText(window_);
  if (text.empty() || text_end <= x) return;
  GdiHandle<HFONT> font = CaptionFont(painter_.Scale());
  Selected selected(dc, font.get());
  const skin::Color color = frame_.Paint(state).font.value_or(skin::Color{0, 0, 0, 255});
  SetTextColor(dc, RGB(color.r, color.g, color.b));
  SetBkMode(dc, TRANSPARENT);
  RECT place{x, 0, text_end, metrics.caption_height};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &place,
            DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
}

}  // namespace platform::win32
