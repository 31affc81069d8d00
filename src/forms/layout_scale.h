// Stored sizes and fonts taken to the layout scale of the screen a form is on.
#pragma once

#include "ui/backend.h"

namespace forms {

// A stored size at the layout scale, rounded to whole pixels.
int Scaled(int pixels, double scale);

// A stored font as the backends draw it at the layout scale: its height grows with the layout,
// rounded to whole pixels, its sign (cell or character height) kept.
ui::FontSpec ScaledFont(const ui::FontSpec& font, double scale);

// The layout's scale on a screen of `resolution` pixels per inch. A definition is laid out for a
// form font whose text is `design_text_height` pixels high at `design_resolution`; the form's
// font is taken to the running resolution, its text measured there by the backend, and every
// stored size grows by the new text height over the old. Without a stored text height, nothing
// is scaled.
double LayoutScale(const ui::Backend& backend, const ui::FontSpec& form_font, int design_resolution,
                   int design_text_height, int resolution);

}  // namespace forms
