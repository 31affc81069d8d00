// Painting skin elements with cairo: the fills and image parts the skin's rules list
// (skin/look.h), and the window shape a 9-slice's opaque pixels make.
#pragma once

#include <cairo.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "skin/look.h"
#include "skin/skin_geometry.h"
#include "skin/skin_model.h"
#include "ui/backend.h"
#include "ui/gtk/glib_ptr.h"

namespace ui::gtk {

using CairoSurfacePtr = os::OwningPtr<cairo_surface_t, cairo_surface_destroy>;
using CairoPtr = os::OwningPtr<cairo_t, cairo_destroy>;
using CairoRegionPtr = os::OwningPtr<cairo_region_t, cairo_region_destroy>;
using CairoPatternPtr = os::OwningPtr<cairo_pattern_t, cairo_pattern_destroy>;

// cairo_save on construction, cairo_restore on destruction.
class CairoSaved {
 public:
  explicit CairoSaved(cairo_t* cr) : cr_(cr) { cairo_save(cr_); }
  ~CairoSaved() { cairo_restore(cr_); }
  CairoSaved(const CairoSaved&) = delete;
  CairoSaved& operator=(const CairoSaved&) = delete;

 private:
  cairo_t* cr_;
};

// Paints the parts of one skin. Holds the skin, and each image it has drawn as a cairo surface.
// At a scale (the layout's, at high resolution) the images' fixed parts, the 9-slices' borders and
// the glyphs, grow by it too, smoothly filtered.
class SkinPainter {
 public:
  explicit SkinPainter(SkinPtr skin, double scale = 1.0) : skin_(std::move(skin)), scale_(scale) {}

  const skin::Skin& Skin() const { return *skin_; }
  double Scale() const { return scale_; }
  int Scaled(int pixels) const;
  // A state in `target`, step by step as the skin's rule has it.
  void Paint(cairo_t* cr, const skin::StatePaint& paint, const skin::Rect& target);
  void FillRects(cairo_t* cr, const std::vector<skin::Rect>& rects, const skin::Color& color);
  // Where the state's 9-slice, stretched to width x height, is more than half opaque, and `solid`
  // besides: the shape of a window whose corners the skin leaves see-through. Null without slice.
  CairoRegionPtr SliceShape(const skin::StatePaint& paint, int width, int height,
                            const skin::Rect& solid);

 private:
  cairo_surface_t* SurfaceOf(const skin::Image& image);
  void Fill(cairo_t* cr, const skin::FillStep& fill);
  void PaintSlice(cairo_t* cr, const skin::NineSlice& slice, const skin::Rect& target);
  void PaintPart(cairo_t* cr, cairo_surface_t* image, const skin::Rect& source,
                 const skin::Rect& target);

  SkinPtr skin_;
  double scale_;
  std::map<const skin::Image*, CairoSurfacePtr> surfaces_;
};

void SetSourceColor(cairo_t* cr, const skin::Color& color);
// CSS colour text for a skin colour: "rgba(r,g,b,a)".
std::string CssColor(const skin::Color& color);

}  // namespace ui::gtk
