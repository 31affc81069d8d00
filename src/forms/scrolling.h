// Where a form's vertical scroll bar goes when the user moves it, decided once for every backend.
#pragma once

#include "ui/backend.h"

namespace forms {

// A line of the form's scroll bar, in pixels: the form library's default increment, which the
// window definition keeps (it stores no scroll bar of its own).
inline constexpr int kScrollLine = 8;

// The scroll position after `request`, from `position`: a line or a page (`page`, the client
// area's height) up or down, an end, or where the thumb was dragged (`thumb`); always within
// 0 .. range - page. Scrolled, every control of the form moves up by the position, the page too.
int ScrollPosition(ui::ScrollRequest request, int position, int thumb, int range, int page);

// The position kept when the range or the page changes: within 0 .. range - page.
int ClampedScrollPosition(int position, int range, int page);

}  // namespace forms
