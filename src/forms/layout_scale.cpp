/*
 * Turns stored pixel sizes and fonts into the running screen's: LayoutScale measures the form font
 * at the new resolution and compares it with the stored text height, and Scaled and ScaledFont
 * multiply by that ratio, rounding to the nearest pixel.
 */
#include "forms/layout_scale.h"

#include <cmath>

namespace forms {

int Scaled(int pixels, double scale) {
  return static_cast<int>(std::lround(pixels * scale));
}

double LayoutScale(const ui::Backend& backend, const ui::FontSpec& form_font, int design_resolution,
                   int design_text_height, int resolution) {
  if (design_text_height <= 0 || design_resolution <= 0 || resolution <= 0) return 1.0;
  ui::FontSpec here = form_font;
  // As MulDiv rounds: half a pixel up, away from zero.
  here.pixels = static_cast<int>(
      (static_cast<long long>(form_font.pixels) * resolution * 2 + design_resolution) /
      (2LL * design_resolution));
  // A 13-pixel font stored at 96 on a 144 screen gives (13·144·2 + 96) / 192 = 20 pixels; measured
  // 24 high over a stored 16, the scale is 1.5.
  const int text_height = backend.TextHeight(here);
  // A backend that measures nothing leaves the layout unscaled rather than dividing into zero.
  if (text_height <= 0) return 1.0;
  return static_cast<double>(text_height) / design_text_height;
}

ui::FontSpec ScaledFont(const ui::FontSpec& font, double scale) {
  ui::FontSpec scaled = font;
  scaled.pixels = static_cast<int>(std::lround(font.pixels * scale));
  return scaled;
}

}  // namespace forms
