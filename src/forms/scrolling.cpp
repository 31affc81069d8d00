/*
 * Maps each scroll-bar request to a new position, then sends every result through
 * ClampedScrollPosition, so no request can leave the range.
 */
#include "forms/scrolling.h"

#include <algorithm>

namespace forms {

int ClampedScrollPosition(int position, int range, int page) {
  // Range 500, page 200: positions run 0 to 300, so a PageDown from 250 stops at 300; a range
  // smaller than the page pins 0.
  return std::clamp(position, 0, std::max(0, range - page));
}

int ScrollPosition(ui::ScrollRequest request, int position, int thumb, int range, int page) {
  switch (request) {
    case ui::ScrollRequest::kLineUp:
      position -= kScrollLine;
      break;
    case ui::ScrollRequest::kLineDown:
      position += kScrollLine;
      break;
    case ui::ScrollRequest::kPageUp:
      position -= page;
      break;
    case ui::ScrollRequest::kPageDown:
      position += page;
      break;
    case ui::ScrollRequest::kTop:
      position = 0;
      break;
    case ui::ScrollRequest::kBottom:
      // The clamp below pulls this back to range - page, so the last page fills the client area.
      position = range;
      break;
    case ui::ScrollRequest::kThumb:
      position = thumb;
      break;
  }
  return ClampedScrollPosition(position, range, page);
}

}  // namespace forms
