/*
 * Paints one skin state into a rectangle of a device context. PaintSkinState copies the
 * rectangle's current pixels into a top-down 32-bit DIB. It blends the state's gradient fill, then
 * its nine-slice picture, then its one-pixel border over them, in that order, and copies the
 * result back. Each layer is alpha-blended per pixel onto what lies below, so pixels no layer
 * touches keep the original background.
 */
#include "platform/win32/win32_skin_canvas.h"

#include <algorithm>
#include <cstdint>

#include "platform/win32/win32_handles.h"

namespace platform::win32 {
namespace {

using MemoryDcHandle = OwningPtr<std::remove_pointer_t<HDC>, DeleteDC>;

// A pixel of a 32-bit DIB: blue, green, red, unused.
struct Bgrx {
  std::uint8_t b, g, r, x;
};

// Rounded straight alpha blend. With over 255, under 0 and a 128, (32640 + 127) / 255 gives 128.
// The unused byte is cleared.
void Blend(Bgrx& below, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  const auto mix = [a](std::uint8_t under, std::uint8_t over) {
    return static_cast<std::uint8_t>((over * a + under * (255 - a) + 127) / 255);
  };
  below = {mix(below.b, b), mix(below.g, g), mix(below.r, r), 0};
}

// Along one axis of a 9-slice: the source offset (in the picture's part) that target offset `at`
// shows, the fixed ends drawn 1:1 and the middle stretched. Ends wider than the target share it.
struct SliceAxis {
  int size, source_size, head, tail;

  SliceAxis(int target, int source, int head_margin, int tail_margin)
      : size(target), source_size(source), head(head_margin), tail(tail_margin) {
    // When the fixed ends do not fit, they split the target in proportion. Target 10 with head 8
    // and tail 12 gives head 10*8/20 = 4 and tail 6.
    if (head + tail > size) {
      head = head + tail > 0 ? size * head / (head + tail) : 0;
      tail = size - head;
    }
  }
  bool InMiddle(int at) const { return at >= head && at < size - tail; }
  int SourceOf(int at) const {
    if (at < head) return at;
    // Tail pixels count back from the source's end, keeping that end 1:1.
    if (at >= size - tail) return source_size - (size - at);
    const int middle = size - head - tail, source_middle = source_size - head - tail;
    // Middle pixels are scaled to the nearest lower source pixel, and max guards against division
    // by zero and a negative source middle. With target 100, source 20 and both ends 5, x = 50
    // maps to 5 + 45*10/90 = 10.
    return head + (at - head) * std::max(source_middle, 0) / std::max(middle, 1);
  }
};

void PaintSlice(Bgrx* pixels, int width, int height, const skin::NineSlice& slice) {
  if (!slice.image) return;
  const skin::Image& image = *slice.image;
  const SliceAxis across(width, slice.source.width, slice.margins.left, slice.margins.right);
  const SliceAxis down(height, slice.source.height, slice.margins.top, slice.margins.bottom);
  for (int y = 0; y < height; ++y) {
    // Source coordinates are clamped to the image, so a slice rectangle reaching outside it still
    // reads valid pixels.
    const int source_y = std::clamp(slice.source.y + down.SourceOf(y), 0, image.height - 1);
    for (int x = 0; x < width; ++x) {
      if (!slice.draw_center && across.InMiddle(x) && down.InMiddle(y)) continue;
      const int source_x = std::clamp(slice.source.x + across.SourceOf(x), 0, image.width - 1);
      const std::uint8_t* p = image.At(source_x, source_y);
      // The picture's bytes are taken as red, green, blue, alpha.
      Blend(pixels[y * width + x], p[0], p[1], p[2], p[3]);
    }
  }
}

void PaintFill(Bgrx* pixels, int width, int height, const skin::Color& from,
               const skin::Color& to) {
  for (int y = 0; y < height; ++y) {
    const auto along = [&](std::uint8_t a, std::uint8_t b) {
      // Linear gradient from top to bottom, with integer division. Row 0 gets `from` and the last
      // row gets `to`; a one-row fill uses `from`.
      return static_cast<std::uint8_t>(a + (b - a) * y / std::max(height - 1, 1));
    };
    const std::uint8_t r = along(from.r, to.r), g = along(from.g, to.g), b = along(from.b, to.b),
                       a = along(from.a, to.a);
    for (int x = 0; x < width; ++x) Blend(pixels[y * width + x], r, g, b, a);
  }
}

// Touches only the outermost pixels, so a rectangle 1 or 2 pixels wide or high is all border.
void PaintOutline(Bgrx* pixels, int width, int height, const skin::Color& color) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
        Blend(pixels[y * width + x], color.r, color.g, color.b, color.a);
}

}  // namespace

void PaintSkinState(HDC dc, const skin::StatePaint& paint, const RECT& target) {
  const int width = target.right - target.left, height = target.bottom - target.top;
  if (width <= 0 || height <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  GdiHandle<HBITMAP> bitmap(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  MemoryDcHandle memory(CreateCompatibleDC(dc));
  // Any failure leaves the target untouched, and the handles free themselves on return.
  if (!bitmap || !memory || !bits) return;
  HGDIOBJ previous = SelectObject(memory.get(), bitmap.get());
  // Copying the target in first lets the layers blend over what is already drawn there.
  BitBlt(memory.get(), 0, 0, width, height, dc, target.left, target.top, SRCCOPY);
  // GdiFlush makes GDI finish writing the DIB before its bits are read directly.
  GdiFlush();
  auto* pixels = static_cast<Bgrx*>(bits);
  if (paint.fill)
    PaintFill(pixels, width, height, *paint.fill, paint.fill_to.value_or(*paint.fill));
  if (paint.slice) PaintSlice(pixels, width, height, *paint.slice);
  if (paint.border) PaintOutline(pixels, width, height, *paint.border);
  BitBlt(dc, target.left, target.top, width, height, memory.get(), 0, 0, SRCCOPY);
  // The bitmap is selected out before the handles are destroyed, since GDI cannot delete a bitmap
  // that is still selected into a DC.
  SelectObject(memory.get(), previous);
}

}  // namespace platform::win32
