// Painting skin elements with GDI: the fills and image parts the skin's rules list
// (skin/look.h), and the window region a 9-slice's opaque pixels make.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "skin/look.h"
#include "skin/skin_geometry.h"
#include "skin/skin_model.h"
#include "ui/backend.h"
#include "ui/win32/handles.h"

namespace ui::win32 {

using MemoryDcHandle = os::OwningPtr<std::remove_pointer_t<HDC>, DeleteDC>;

// A 32-bit top-down DIB section with premultiplied alpha, selected into a memory DC of its own:
// the form AlphaBlend takes a picture with alpha in.
class AlphaBitmap {
 public:
  AlphaBitmap(int width, int height);  // fully transparent
  explicit AlphaBitmap(const skin::Image& image);
  ~AlphaBitmap();
  AlphaBitmap(const AlphaBitmap&) = delete;
  AlphaBitmap& operator=(const AlphaBitmap&) = delete;

  HDC Dc() const { return dc_.get(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Blue, green, red, alpha a pixel; rows top to bottom. Call GdiFlush before reading what GDI
  // drew.
  const std::uint32_t* Pixels() const { return pixels_; }
  std::uint32_t* Pixels() { return pixels_; }

 private:
  int width_, height_;
  std::uint32_t* pixels_ = nullptr;
  MemoryDcHandle dc_;
  GdiHandle<HBITMAP> bitmap_;
  HGDIOBJ previous_ = nullptr;
};

// Paints the parts of one skin into any DC. Holds the skin, and each image it has drawn as an
// AlphaBitmap. At a scale the images' fixed parts grow by it too.
class SkinPainter {
 public:
  explicit SkinPainter(SkinPtr skin, double scale = 1.0) : skin_(std::move(skin)), scale_(scale) {}

  const skin::Skin& Skin() const { return *skin_; }
  double Scale() const { return scale_; }
  int Scaled(int pixels) const { return skin::Scaled(pixels, scale_); }
  // A state in `target`, step by step as the skin's rule has it.
  void Paint(HDC dc, const skin::StatePaint& paint, const skin::Rect& target);
  void FillRects(HDC dc, const std::vector<skin::Rect>& rects, const skin::Color& color);
  // A picture of its own, at its size (already scaled as it should show), blended by its alpha.
  void PaintImage(HDC dc, const skin::Image& image, const skin::Rect& target);
  // Where the state's 9-slice, stretched to width x height, is more than half opaque, and `solid`
  // besides: the shape of a window whose corners the skin leaves see-through. Null without slice.
  GdiHandle<HRGN> SliceShape(const skin::StatePaint& paint, int width, int height,
                             const skin::Rect& solid);

 private:
  const AlphaBitmap& BitmapOf(const skin::Image& image);
  void PaintSlice(HDC dc, const skin::NineSlice& slice, const skin::Rect& target);
  void PaintPart(HDC dc, const AlphaBitmap& image, const skin::Rect& source,
                 const skin::Rect& target);
  // A vertical gradient from `top` to `bottom` over `target`, blended by the colours' alpha.
  void Fill(HDC dc, const skin::Rect& target, const skin::Color& top, const skin::Color& bottom);

  SkinPtr skin_;
  double scale_;
  std::map<const skin::Image*, std::unique_ptr<AlphaBitmap>> bitmaps_;
};

}  // namespace ui::win32
