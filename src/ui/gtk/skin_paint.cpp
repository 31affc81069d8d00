/*
 * Paints one skin's states with cairo. Paint runs the fill and image steps that skin::PaintSteps
 * gives for a target, and SliceShape draws a 9-slice onto an offscreen mask and turns it into a
 * window region. Every image drawn goes through SurfaceOf, which converts it once and keeps the
 * surface in surfaces_ under the image's address. PaintPart is the shared primitive: it clips to
 * the target and maps a source rectangle onto it with a scaling pattern matrix.
 */
#include "ui/gtk/skin_paint.h"

#include <gdk/gdk.h>

#include <algorithm>
#include <utility>
#include <variant>

#include "skin/image.h"
#include "skin/look.h"

namespace ui::gtk {

void SetSourceColor(cairo_t* cr, const skin::Color& color) {
  // Skin channels run 0 to 255 and cairo takes 0 to 1, so 128 becomes about 0.502.
  cairo_set_source_rgba(cr, color.r / 255.0, color.g / 255.0, color.b / 255.0, color.a / 255.0);
}

std::string CssColor(const skin::Color& color) {
  // Only alpha is scaled, as CSS rgba() expects; std::to_string gives six decimals, so alpha 128
  // reads "0.501961".
  return "rgba(" + std::to_string(color.r) + "," + std::to_string(color.g) + "," +
         std::to_string(color.b) + "," + std::to_string(color.a / 255.0) + ")";
}

int SkinPainter::Scaled(int pixels) const {
  return skin::Scaled(pixels, scale_);
}

// Straight RGBA bytes to cairo's premultiplied native-endian ARGB.
cairo_surface_t* SkinPainter::SurfaceOf(const skin::Image& image) {
  // operator[] inserts an empty pointer the first time an image is seen, so this reference is
  // filled below and later calls return the kept surface.
  auto& surface = surfaces_[&image];
  if (surface) return surface.get();
  surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height));
  // Pixels are written straight into the surface's memory: it is flushed first and marked dirty
  // after, so cairo uses the new bytes.
  cairo_surface_flush(surface.get());
  // An ARGB32 surface's rows are whole words apart.
  skin::CopyPremultipliedArgb(
      image, reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface.get())),
      static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get())) / 4);
  cairo_surface_mark_dirty(surface.get());
  return surface.get();
}

void SkinPainter::Paint(cairo_t* cr, const skin::StatePaint& paint, const skin::Rect& target) {
  for (const skin::PaintStep& step : skin::PaintSteps(paint, target, scale_)) {
    if (const auto* fill = std::get_if<skin::FillStep>(&step)) {
      Fill(cr, *fill);
    } else {
      const auto& part = std::get<skin::ImageStep>(step);
      PaintPart(cr, SurfaceOf(*part.image), part.source, part.target);
    }
  }
}

void SkinPainter::Fill(cairo_t* cr, const skin::FillStep& fill) {
  // The source and path set here are undone on return, leaving the caller's context as it was.
  CairoSaved saved(cr);
  const skin::Rect& target = fill.target;
  CairoPatternPtr gradient;
  // Equal top and bottom colours need no gradient; a flat source is used.
  if (fill.top != fill.bottom) {
    // x stays 0 at both ends, so the colour changes only down the target, from its top (offset 0)
    // to its bottom (offset 1).
    gradient.reset(cairo_pattern_create_linear(0, target.y, 0, target.y + target.height));
    for (const auto& [offset, color] : {std::pair{0.0, fill.top}, std::pair{1.0, fill.bottom}})
      cairo_pattern_add_color_stop_rgba(gradient.get(), offset, color.r / 255.0, color.g / 255.0,
                                        color.b / 255.0, color.a / 255.0);
    cairo_set_source(cr, gradient.get());
  } else {
    SetSourceColor(cr, fill.top);
  }
  cairo_rectangle(cr, target.x, target.y, target.width, target.height);
  cairo_fill(cr);
}

void SkinPainter::FillRects(cairo_t* cr, const std::vector<skin::Rect>& rects,
                            const skin::Color& color) {
  CairoSaved saved(cr);
  SetSourceColor(cr, color);
  for (const skin::Rect& r : rects) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  cairo_fill(cr);
}

CairoRegionPtr SkinPainter::SliceShape(const skin::StatePaint& paint, int width, int height,
                                       const skin::Rect& solid) {
  // Null also for a width or height that is not positive; OnSizeAllocate then clears the window's
  // shape.
  if (!paint.slice || width <= 0 || height <= 0) return nullptr;
  CairoSurfacePtr mask(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  {
    CairoPtr cr(cairo_create(mask.get()));
    // The context is destroyed at the end of this block, before the mask is read.
    PaintSlice(cr.get(), *paint.slice, {0, 0, width, height});
  }
  CairoRegionPtr shape(gdk_cairo_region_create_from_surface(mask.get()));
  // The solid rectangle is added so that it stays in the shape even where the slice's pixels are
  // see-through.
  cairo_rectangle_int_t rectangle{solid.x, solid.y, solid.width, solid.height};
  cairo_region_union_rectangle(shape.get(), &rectangle);
  return shape;
}

void SkinPainter::PaintSlice(cairo_t* cr, const skin::NineSlice& slice, const skin::Rect& target) {
  if (!slice.image) return;
  cairo_surface_t* image = SurfaceOf(*slice.image);
  for (const skin::SlicePiece& piece : skin::SlicePieces(slice, target, scale_))
    PaintPart(cr, image, piece.source, piece.target);
}

// One piece of an image stretched to the target, smoothly filtered: at a high resolution the
// skin's art grows without blocks. The piece's own edge pixels pad it, so that stretching does not
// blend in its neighbours in the image.
void SkinPainter::PaintPart(cairo_t* cr, cairo_surface_t* image, const skin::Rect& source,
                            const skin::Rect& target) {
  // An empty source or target would divide by zero in the matrix below, so such a piece is
  // skipped.
  if (source.width <= 0 || source.height <= 0 || target.width <= 0 || target.height <= 0) return;
  CairoSaved saved(cr);
  cairo_rectangle(cr, target.x, target.y, target.width, target.height);
  cairo_clip(cr);
  CairoSurfacePtr piece(
      cairo_surface_create_for_rectangle(image, source.x, source.y, source.width, source.height));
  CairoPatternPtr pattern(cairo_pattern_create_for_surface(piece.get()));
  cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
  bool stretched = source.width != target.width || source.height != target.height;
  // An unstretched piece is copied pixel for pixel, staying crisp.
  cairo_pattern_set_filter(pattern.get(), stretched ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  cairo_matrix_t matrix;
  // The matrix maps the target onto the piece: with source width 10, target width 40 and x 100,
  // target point 120 gives (120 - 100) * 0.25 = 5 in the piece.
  cairo_matrix_init_scale(&matrix, static_cast<double>(source.width) / target.width,
                          static_cast<double>(source.height) / target.height);
  cairo_matrix_translate(&matrix, -target.x, -target.y);
  cairo_pattern_set_matrix(pattern.get(), &matrix);
  cairo_set_source(cr, pattern.get());
  cairo_paint(cr);
}

}  // namespace ui::gtk
