/*
 * Paints skin elements into GDI device contexts with AlphaBlend and GradientFill, and turns a
 * stretched 9-slice into a window region. Images are drawn through AlphaBitmaps, which are 32-bit
 * premultiplied DIB sections, each selected into its own memory DC. SkinPainter caches one
 * AlphaBitmap for each Image address, while PaintImage builds a temporary one on every call. Paint
 * walks the steps skin::PaintSteps lists, sending fills to Fill and image parts to PaintPart.
 * SliceShape paints a slice into a mask bitmap and turns its more-than-half-opaque pixels into
 * rectangles for ExtCreateRegion.
 */
#include "ui/win32/skin_paint.h"

#include <algorithm>
#include <variant>
#include <vector>

#include "os/exceptions.h"
#include "skin/image.h"
#include "skin/look.h"

namespace ui::win32 {
namespace {

// TRIVERTEX channels are 16-bit, so the 8-bit premultiplied value goes in the high byte: 255
// becomes 0xFF00. Premultiplying matches the AC_SRC_ALPHA blending used for the alpha path.
COLOR16 Channel16(std::uint32_t channel, std::uint32_t alpha) {
  return static_cast<COLOR16>(skin::Premultiplied(channel, alpha) << 8);
}

TRIVERTEX Vertex(int x, int y, const skin::Color& color) {
  return {x,
          y,
          Channel16(color.r, color.a),
          Channel16(color.g, color.a),
          Channel16(color.b, color.a),
          static_cast<COLOR16>(color.a << 8)};
}

}  // namespace

// Sizes below 1 are raised to 1, so CreateDIBSection gets a valid size, and Width and Height
// report the raised values.
AlphaBitmap::AlphaBitmap(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width_;
  // The negative height makes row y start at pixel y*width_, as SliceShape reads it.
  info.bmiHeader.biHeight = -height_;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  dc_.reset(CreateCompatibleDC(nullptr));
  if (!bitmap_ || !dc_ || !bits) throw os::Exception("Cannot create a bitmap");
  pixels_ = static_cast<std::uint32_t*>(bits);
  std::fill_n(pixels_, static_cast<std::size_t>(width_) * height_, 0u);
  // The bitmap the DC held before is kept so the destructor can select it back.
  previous_ = SelectObject(dc_.get(), bitmap_.get());
}

AlphaBitmap::AlphaBitmap(const skin::Image& image) : AlphaBitmap(image.width, image.height) {
  // Rows are width_ pixels apart in the destination.
  skin::CopyPremultipliedArgb(image, pixels_, static_cast<std::size_t>(width_));
}

// The bitmap leaves its DC before either goes.
AlphaBitmap::~AlphaBitmap() {
  if (dc_ && previous_) SelectObject(dc_.get(), previous_);
}

const AlphaBitmap& SkinPainter::BitmapOf(const skin::Image& image) {
  // The first call for an Image object builds its bitmap, and later calls reuse it.
  auto& bitmap = bitmaps_[&image];
  if (!bitmap) bitmap = std::make_unique<AlphaBitmap>(image);
  return *bitmap;
}

void SkinPainter::Paint(HDC dc, const skin::StatePaint& paint, const skin::Rect& target) {
  for (const skin::PaintStep& step : skin::PaintSteps(paint, target, scale_)) {
    if (const auto* fill = std::get_if<skin::FillStep>(&step)) {
      Fill(dc, fill->target, fill->top, fill->bottom);
    } else {
      const auto& part = std::get<skin::ImageStep>(step);
      PaintPart(dc, BitmapOf(*part.image), part.source, part.target);
    }
  }
}

void SkinPainter::FillRects(HDC dc, const std::vector<skin::Rect>& rects,
                            const skin::Color& color) {
  for (const skin::Rect& r : rects) Fill(dc, r, color, color);
}

void SkinPainter::PaintImage(HDC dc, const skin::Image& image, const skin::Rect& target) {
  // This bitmap is not cached: it is built for the call and released when the call returns.
  const AlphaBitmap bitmap(image);
  PaintPart(dc, bitmap, {0, 0, image.width, image.height}, target);
}

void SkinPainter::PaintSlice(HDC dc, const skin::NineSlice& slice, const skin::Rect& target) {
  if (!slice.image) return;
  const AlphaBitmap& image = BitmapOf(*slice.image);
  for (const skin::SlicePiece& piece : skin::SlicePieces(slice, target, scale_))
    PaintPart(dc, image, piece.source, piece.target);
}

void SkinPainter::PaintPart(HDC dc, const AlphaBitmap& image, const skin::Rect& source,
                            const skin::Rect& target) {
  // Empty source or target rectangles are skipped, since there is nothing to blend.
  if (source.width <= 0 || source.height <= 0 || target.width <= 0 || target.height <= 0) return;
  // A constant alpha of 255 leaves each source pixel's own alpha in charge.
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // Stretched pieces are sampled, not filtered: GDI's AlphaBlend has no smoothing.
  AlphaBlend(dc, target.x, target.y, target.width, target.height, image.Dc(), source.x, source.y,
             source.width, source.height, blend);
}

// An opaque gradient goes straight into the DC. One with alpha goes into a picture of its own,
// premultiplied, then over what is there: GDI's fills know no alpha.
void SkinPainter::Fill(HDC dc, const skin::Rect& target, const skin::Color& top,
                       const skin::Color& bottom) {
  // Only when both colours are fully opaque does the gradient go straight into the DC. A top at
  // alpha 255 over a bottom at 128 takes the bitmap path below.
  if (top.a == 255 && bottom.a == 255) {
    TRIVERTEX corners[2] = {Vertex(target.x, target.y, top),
                            Vertex(target.x + target.width, target.y + target.height, bottom)};
    GRADIENT_RECT rect{0, 1};
    GradientFill(dc, corners, 2, &rect, 1, GRADIENT_FILL_RECT_V);
    return;
  }
  AlphaBitmap fill(target.width, target.height);
  TRIVERTEX corners[2] = {Vertex(0, 0, top), Vertex(target.width, target.height, bottom)};
  GRADIENT_RECT rect{0, 1};
  GradientFill(fill.Dc(), corners, 2, &rect, 1, GRADIENT_FILL_RECT_V);
  // GDI may batch drawing, and the flush makes sure the gradient is in the bitmap before it is
  // blended.
  GdiFlush();
  PaintPart(dc, fill, {0, 0, target.width, target.height}, target);
}

GdiHandle<HRGN> SkinPainter::SliceShape(const skin::StatePaint& paint, int width, int height,
                                        const skin::Rect& solid) {
  // There is no region without a slice or for an empty size.
  if (!paint.slice || width <= 0 || height <= 0) return nullptr;
  AlphaBitmap mask(width, height);
  PaintSlice(mask.Dc(), *paint.slice, {0, 0, width, height});
  GdiFlush();
  // One rectangle a run of opaque pixels, row by row.
  std::vector<RECT> runs;
  const std::uint32_t* pixels = mask.Pixels();
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * mask.Width();
    for (int x = 0; x < width;) {
      // In these BGRA pixels the top byte is alpha, and only values above 127 count: 128 counts
      // and 127 does not.
      if (row[x] >> 24 <= 127) {
        ++x;
        continue;
      }
      int start = x;
      while (x < width && row[x] >> 24 > 127) ++x;
      // Each run is one row high and ends after its last opaque pixel: opaque x 3 to 9 in row 5
      // gives {3,5,10,6}.
      runs.push_back({start, y, x, y + 1});
    }
  }
  // The solid rectangle goes in whole, whatever the mask's alpha is there.
  if (solid.width > 0 && solid.height > 0)
    runs.push_back({solid.x, solid.y, solid.x + solid.width, solid.y + solid.height});
  // RGNDATA is its header followed directly by the rectangles, with the bounds set to the full
  // width by height.
  std::vector<std::uint8_t> data(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
  auto* region = reinterpret_cast<RGNDATA*>(data.data());
  region->rdh = {sizeof(RGNDATAHEADER),
                 RDH_RECTANGLES,
                 static_cast<DWORD>(runs.size()),
                 static_cast<DWORD>(runs.size() * sizeof(RECT)),
                 {0, 0, width, height}};
  std::copy(runs.begin(), runs.end(), reinterpret_cast<RECT*>(region->Buffer));
  return GdiHandle<HRGN>(ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), region));
}

}  // namespace ui::win32
