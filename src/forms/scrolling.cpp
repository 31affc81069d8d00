#include "forms/scrolling.h"

#include <algorithm>

namespace platform::forms {

int ClampedScrollPosition(int position, int range, int page) {
  return std::clamp(position, 0, std::max(0, range - page));
}

int ScrollPosition(ScrollRequest request, int position, int thumb, int range, int page) {
  switch (request) {
    case ScrollRequest::kLineUp:
      position -= kScrollLine;
      break;
    case ScrollRequest::kLineDown:
      position += kScrollLine;
      break;
    case ScrollRequest::kPageUp:
      position -= page;
      break;
    case ScrollRequest::kPageDown:
      position += page;
      break;
    case ScrollRequest::kTop:
      position = 0;
      break;
    case ScrollRequest::kBottom:
      position = range;
      break;
    case ScrollRequest::kThumb:
      position = thumb;
      break;
  }
  return ClampedScrollPosition(position, range, page);
}

}  // namespace platform::forms
