// The Windows build's frame painting, timed: the skinned frame of a real 850 x 550 window.
#pragma once

#include <memory>

#include "skin/skin_model.h"

namespace bench {

struct FramePaintTimes {
  // Medians. First: the skin put on the window (region, frame change) and the frame painted,
  // its images made into bitmaps on the way; repaint: the whole frame painted again.
  double first_ms = 0;
  double repaint_ms = 0;
};

FramePaintTimes MeasureFramePaint(std::shared_ptr<const skin::Skin> skin, int runs);

}  // namespace bench
