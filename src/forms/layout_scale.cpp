#include "forms/layout_scale.h"

#include <cmath>

namespace platform::forms {

int Scaled(int pixels, double scale) {
  return static_cast<int>(std::lround(pixels * scale));
}

double LayoutScale(const Backend& backend, const FontSpec& form_font, int design_resolution,
                   int design_text_height, int resolution) {
  if (design_text_height <= 0 || design_resolution <= 0 || resolution <= 0) return 1.0;
  FontSpec here = form_font;
  // As MulDiv rounds: half a pixel up, away from zero.
  here.pixels = static_cast<int>(
      (static_cast<long long>(form_font.pixels) * resolution * 2 + design_resolution) /
      (2LL * design_resolution));
  const int text_height = backend.TextHeight(here);
  if (text_height <= 0) return 1.0;
  return static_cast<double>(text_height) / design_text_height;
}

FontSpec ScaledFont(const FontSpec& font, double scale) {
  FontSpec scaled = font;
  scaled.pixels = static_cast<int>(std::lround(font.pixels * scale));
  return scaled;
}

}  // namespace platform::forms
