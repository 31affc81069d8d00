#include "ui/win32/skin_frame.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "os/icon_file.h"
#include "skin/image.h"
#include "skin/look.h"
#include "ui/win32/backend.h"

namespace ui::win32 {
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

// The system's caption font, its size taken back to 96 dpi, as the skin's rule makes it.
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
  // A negative height is the characters' em height, a positive one the cell's.
  const skin::CaptionFont caption = skin::CaptionFontOf(std::abs(height), scale);
  font.lfHeight = (height < 0 ? -1 : 1) * static_cast<LONG>(std::lround(caption.pixels));
  font.lfWeight = caption.bold ? FW_BOLD : FW_NORMAL;
  return GdiHandle<HFONT>(CreateFontIndirectW(&font));
}

std::wstring Wide(std::string_view utf8) {
  std::wstring wide(utf8.size(), L'\0');
  wide.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                          static_cast<int>(wide.size()))));
  return wide;
}

std::string Utf8(std::wstring_view wide) {
  std::string utf8(wide.size() * 3, '\0');
  utf8.resize(static_cast<std::size_t>(
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                          static_cast<int>(utf8.size()), nullptr, nullptr)));
  return utf8;
}

// Text measured in the font selected into a DC.
class DcMeasure : public skin::TextMeasure {
 public:
  explicit DcMeasure(HDC dc) : dc_(dc) {}
  skin::Size Measure(std::string_view utf8) const override {
    const std::wstring text = Wide(utf8);
    SIZE size{};
    GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    return {size.cx, size.cy};
  }

 private:
  HDC dc_;
};

// An icon's colour image as straight RGBA; nothing for an icon without one (monochrome).
std::optional<skin::Image> IconPixels(HICON icon) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return std::nullopt;
  GdiHandle<HBITMAP> color(info.hbmColor), mask(info.hbmMask);
  BITMAP bitmap{};
  if (!color || !GetObjectW(color.get(), sizeof bitmap, &bitmap) || bitmap.bmWidth <= 0 ||
      bitmap.bmHeight <= 0)
    return std::nullopt;
  skin::Image image = skin::Image::Blank(bitmap.bmWidth, bitmap.bmHeight);
  BITMAPINFO format{};
  format.bmiHeader = {
      sizeof format.bmiHeader, bitmap.bmWidth, -bitmap.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  const WindowDc screen(nullptr);
  if (!GetDIBits(screen.get(), color.get(), 0, static_cast<UINT>(bitmap.bmHeight),
                 image.pixels.data(), &format, DIB_RGB_COLORS))
    return std::nullopt;
  bool has_alpha = false;
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
    std::swap(image.pixels[i], image.pixels[i + 2]);  // blue, green, red to red, green, blue
    has_alpha = has_alpha || image.pixels[i + 3] != 0;
  }
  // An icon without alpha is opaque where its mask is clear.
  if (!has_alpha) {
    std::vector<std::uint8_t> bits(image.pixels.size());
    const bool masked =
        mask && GetDIBits(screen.get(), mask.get(), 0, static_cast<UINT>(bitmap.bmHeight),
                          bits.data(), &format, DIB_RGB_COLORS);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4)
      image.pixels[i + 3] = masked && bits[i] ? 0 : 255;
  }
  return image;
}

int IconWidth(HICON icon) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return 0;
  GdiHandle<HBITMAP> color(info.hbmColor), mask(info.hbmMask);
  BITMAP bitmap{};
  return GetObjectW(color ? color.get() : mask.get(), sizeof bitmap, &bitmap) ? bitmap.bmWidth : 0;
}

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace

bool SkinFrame::HasFrame(const SkinPtr& skin, std::string_view section) {
  return skin::HasSection(skin, section);
}

SkinFrame::SkinFrame(HWND window, SkinPtr skin, std::string_view section,
                     skin::CaptionButtonSet buttons, double scale)
    : window_(window),
      painter_(std::move(skin), scale),
      controller_(painter_.Skin(), section, scale, buttons, 0) {
  controller_.SetActive(GetActiveWindow() == window);
  controller_.SetMaximized(IsZoomed(window));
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

skin::Size SkinFrame::WindowSize() const {
  RECT outer;
  GetWindowRect(window_, &outer);
  return {outer.right - outer.left, outer.bottom - outer.top};
}

skin::Point SkinFrame::WindowPoint(POINT screen) const {
  const POINT origin = WindowOrigin();
  return {screen.x - origin.x, screen.y - origin.y};
}

bool SkinFrame::OnMessage(UINT message, WPARAM w, LPARAM l, LRESULT& result) {
  switch (message) {
    case WM_NCCALCSIZE: {
      // Both forms carry the proposed window rectangle first; it becomes the client's.
      RECT& proposed =
          w ? reinterpret_cast<NCCALCSIZE_PARAMS*>(l)->rgrc[0] : *reinterpret_cast<RECT*>(l);
      const skin::Margins insets = controller_.Insets();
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
      controller_.SetActive(w != FALSE);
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
      result = PtInRect(&scroll_bar, at)
                   ? HTVSCROLL
                   : HitCode(controller_.PartAt(WindowPoint(at), WindowSize()));
      return true;
    }
    case WM_NCMOUSEMOVE: {
      Respond(controller_.Move(WindowPoint({GET_X_LPARAM(l), GET_Y_LPARAM(l)}), WindowSize()));
      TRACKMOUSEEVENT track{sizeof track, TME_LEAVE | TME_NONCLIENT, window_, 0};
      TrackMouseEvent(&track);
      return false;
    }
    case WM_NCMOUSELEAVE:
      Respond(controller_.Leave());
      return false;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {
      if (w == HTVSCROLL) return false;
      const skin::FrameResponse response = controller_.Press(
          WindowPoint({GET_X_LPARAM(l), GET_Y_LPARAM(l)}), WindowSize(),
          message == WM_NCLBUTTONDBLCLK ? skin::Click::kDouble : skin::Click::kPrimary);
      if (response.capture) SetCapture(window_);
      result = 0;
      return Respond(response);
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
      POINT at{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      ClientToScreen(window_, &at);
      if (message == WM_MOUSEMOVE) {
        result = 0;
        return Respond(controller_.Move(WindowPoint(at), WindowSize()));
      }
      if (controller_.Pressed() == FramePart::kNone) return false;
      const skin::FrameResponse response = controller_.Release(WindowPoint(at), WindowSize());
      ReleaseCapture();
      result = 0;
      Respond(response);
      return true;
    }
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(l) != window_) Respond(controller_.CaptureLost());
      return false;
    case WM_GETMINMAXINFO:
      FitMaximizedToWorkArea(*reinterpret_cast<MINMAXINFO*>(l));
      return false;
    case WM_SIZE:
      controller_.SetMaximized(IsZoomed(window_));
      Reshape();
      return false;
    case WM_SHOWWINDOW:
      if (w) Reshape(true);
      return false;
    case WM_WINDOWPOSCHANGED:
      // Shown by SetWindowPos, which sends no WM_SHOWWINDOW.
      if (reinterpret_cast<const WINDOWPOS*>(l)->flags & SWP_SHOWWINDOW) Reshape();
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

// The system moves and resizes the window from the hit codes itself; the frame posts the rest.
bool SkinFrame::Respond(const skin::FrameResponse& response) {
  if (response.redraw) Paint();
  switch (response.action) {
    case skin::FrameAction::kMoveDrag:
    case skin::FrameAction::kResizeDrag:
    case skin::FrameAction::kWindowMenu:
      return false;
    case skin::FrameAction::kClose:
      PostMessageW(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case skin::FrameAction::kMinimize:
      PostMessageW(window_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
      break;
    case skin::FrameAction::kMaximize:
      PostMessageW(window_, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
      break;
    case skin::FrameAction::kRestore:
      PostMessageW(window_, WM_SYSCOMMAND, SC_RESTORE, 0);
      break;
    case skin::FrameAction::kNone:
      break;
  }
  return response.handled;
}

// The window's region from the frame's opaque pixels, whenever the window's size or maximised state
// changes. A hidden window gets it when it is about to be shown (WM_SHOWWINDOW comes before the
// window is mapped): its size may change until then, and each shape costs a pass over every pixel.
void SkinFrame::Reshape(bool showing) {
  if (!showing && !IsWindowVisible(window_)) return;
  const skin::Size size = WindowSize();
  if (shaped_for_ == std::pair(size, controller_.Maximized())) return;
  shaped_for_ = std::pair(size, controller_.Maximized());
  const std::optional<skin::FrameShape> shape = controller_.Shape(size);
  // The whole window is a region of its own too: under Wine a window without one gets the window
  // manager's frame, and its maximised client area the screen.
  GdiHandle<HRGN> region = shape ? painter_.SliceShape(*shape->paint, shape->size.width,
                                                       shape->size.height, shape->solid)
                                 : GdiHandle<HRGN>(CreateRectRgn(0, 0, size.width, size.height));
  // A window without a region of its own keeps the system's shape; the region belongs to the
  // system once set.
  if (region && SetWindowRgn(window_, region.get(), TRUE)) region.release();
}

void SkinFrame::Redraw() {
  RedrawWindow(window_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// The client area's background as the skin's look decides it; the system's face colour without a
// fill.
void SkinFrame::EraseClient(HDC dc) {
  const RECT place = ClientPlace();
  const std::optional<skin::ClientBackground> background =
      skin::ClientBackgroundOf(controller_.FramePaintNow(), WindowSize(), {place.left, place.top});
  if (background) {
    painter_.Paint(dc, background->paint, background->target);
    return;
  }
  RECT client;
  GetClientRect(window_, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
}

HBRUSH SkinFrame::ClientBrush() {
  const skin::StatePaint& paint = controller_.FramePaintNow();
  RECT client;
  GetClientRect(window_, &client);
  const ClientLook look{std::max<int>(client.right, 1), std::max<int>(client.bottom, 1), paint.fill,
                        paint.fill_to};
  if (client_brush_ && brush_look_ == look) return client_brush_.get();
  client_brush_.reset();
  brush_look_.reset();
  const WindowDc screen(nullptr);
  MemoryDcHandle memory(CreateCompatibleDC(screen.get()));
  brush_bitmap_.reset(CreateCompatibleBitmap(screen.get(), look.width, look.height));
  if (!memory || !brush_bitmap_) return nullptr;
  {
    Selected selected(memory.get(), brush_bitmap_.get());
    // What a fill with see-through colours lies over.
    const RECT whole{0, 0, look.width, look.height};
    FillRect(memory.get(), &whole, GetSysColorBrush(COLOR_BTNFACE));
    EraseClient(memory.get());
  }
  client_brush_.reset(CreatePatternBrush(brush_bitmap_.get()));
  if (client_brush_) brush_look_ = look;
  return client_brush_.get();
}

bool SkinFrame::OnControlColor(UINT message, WPARAM w, LPARAM l, LRESULT& result) {
  if (message != WM_CTLCOLORDLG && message != WM_CTLCOLORSTATIC) return false;
  HBRUSH brush = ClientBrush();
  if (!brush) return false;
  HDC dc = reinterpret_cast<HDC>(w);
  // A static text's DC starts at its own corner: the pattern starts at the client area's.
  POINT origin{0, 0};
  if (message == WM_CTLCOLORSTATIC) MapWindowPoints(reinterpret_cast<HWND>(l), window_, &origin, 1);
  SetBrushOrgEx(dc, -origin.x, -origin.y, nullptr);
  SetBkMode(dc, TRANSPARENT);
  if (const std::optional<skin::Color>& font = controller_.FramePaintNow().font)
    SetTextColor(dc, RGB(font->r, font->g, font->b));
  result = reinterpret_cast<LRESULT>(brush);
  return true;
}

// Drawn whole in a memory bitmap, then copied around the client area in one go: no flicker. The
// bitmap is a DIB section: a compatible bitmap's pixels would come from Wine's own C heap, which
// keeps each window-sized block it has once held.
void SkinFrame::Paint() {
  const skin::Size size = WindowSize();
  // A hidden window is painted when it is shown; new text or a new icon before that would only
  // be painted where nobody sees it.
  if (!IsWindowVisible(window_)) return;
  WindowDc window_dc(window_);
  if (!window_dc.get() || size.width <= 0 || size.height <= 0) return;
  const AlphaBitmap frame(size.width, size.height);
  const HDC memory = frame.Dc();
  const skin::Image* icon = CaptionIcon();
  const skin::FramePaint paint = controller_.Paint(size, icon != nullptr);
  for (const skin::FramePaintItem& item : paint.items)
    painter_.Paint(memory, *item.paint, item.target);
  if (icon) painter_.PaintImage(memory, *icon, paint.icon);
  PaintCaption(memory, paint);

  for (const RECT& own : {ClientPlace(), ScrollBarPlace()})
    ExcludeClipRect(window_dc.get(), own.left, own.top, own.right, own.bottom);
  BitBlt(window_dc.get(), 0, 0, size.width, size.height, memory, 0, 0, SRCCOPY);
  // The system draws its scroll bar, and nothing else of its frame: the update region it is given
  // holds the bar alone.
  if (RECT bar = ScrollBarPlace(); !IsRectEmpty(&bar)) {
    const POINT origin = WindowOrigin();
    OffsetRect(&bar, origin.x, origin.y);
    GdiHandle<HRGN> region(CreateRectRgnIndirect(&bar));
    DefWindowProcA(window_, WM_NCPAINT, reinterpret_cast<WPARAM>(region.get()), 0);
  }
}

void SkinFrame::PaintCaption(HDC dc, const skin::FramePaint& paint) {
  if (!paint.text) return;
  GdiHandle<HFONT> font = CaptionFont(painter_.Scale());
  Selected selected(dc, font.get());
  const std::optional<skin::CaptionText> text =
      skin::CaptionTextIn(Utf8(WindowText(window_)), *paint.text, DcMeasure(dc));
  if (!text) return;
  SetTextColor(dc, RGB(paint.text_color.r, paint.text_color.g, paint.text_color.b));
  SetBkMode(dc, TRANSPARENT);
  const std::wstring shown = Wide(text->text);
  TextOutW(dc, text->at.x, text->at.y, shown.c_str(), static_cast<int>(shown.size()));
}

void SkinFrame::SetIconFile(std::span<const std::uint8_t> file) {
  icon_file_.assign(file.begin(), file.end());
  icon_key_.reset();
  Paint();
}

// The caption's icon at its size from the image of the icon file (else of the window's small and
// big icons) the skin's rule picks, scaled down smoothly; kept until the icons or the size change.
const skin::Image* SkinFrame::CaptionIcon() {
  HICON small_icon = reinterpret_cast<HICON>(SendMessageW(window_, WM_GETICON, ICON_SMALL, 0));
  if (!small_icon)
    small_icon = reinterpret_cast<HICON>(SendMessageW(window_, WM_GETICON, ICON_SMALL2, 0));
  const HICON big_icon = reinterpret_cast<HICON>(SendMessageW(window_, WM_GETICON, ICON_BIG, 0));
  const int size = controller_.Layout().IconSize();
  const IconKey key{small_icon, big_icon, size};
  if (icon_key_ == key) return icon_ ? &*icon_ : nullptr;
  icon_key_ = key;
  icon_.reset();
  std::vector<skin::IconCandidate> candidates;
  if (!icon_file_.empty()) {
    const std::vector<os::IconImage> images = os::IconImages(icon_file_);
    for (const os::IconImage& image : images) candidates.push_back({image.width, image.bit_count});
    if (const int chosen = skin::IconSourceIndex(candidates, size); chosen >= 0) {
      const os::IconImage& image = images[chosen];
      // At its own size: the system's loader would stretch it without smoothing.
      IconHandle icon(CreateIconFromResourceEx(const_cast<std::uint8_t*>(image.data.data()),
                                               static_cast<DWORD>(image.data.size()), TRUE,
                                               0x00030000, image.width, image.width, 0));
      if (icon)
        if (const std::optional<skin::Image> pixels = IconPixels(icon.get()))
          icon_ = skin::Resampled(*pixels, size, size);
    }
    return icon_ ? &*icon_ : nullptr;
  }
  std::vector<HICON> icons;
  for (HICON icon : {small_icon, big_icon})
    if (icon) {
      icons.push_back(icon);
      candidates.push_back({IconWidth(icon)});
    }
  if (const int chosen = skin::IconSourceIndex(candidates, size); chosen >= 0)
    if (const std::optional<skin::Image> image = IconPixels(icons[chosen]))
      icon_ = skin::Resampled(*image, size, size);
  return icon_ ? &*icon_ : nullptr;
}

}  // namespace ui::win32
