// Where the parts of a skinned thing go, for any painter: a 9-slice's pieces stretched to a size,
// the frame's thickness, caption height and caption-button places, which part of a framed window
// a point is on, and which of a section's states an element shows. Sizes in the skin are at 96 dpi;
// at a scale (the layout's, at high resolution) they grow by it.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "skin/skin_model.h"

namespace skin {

// `pixels` at 96 dpi grown by `scale`, rounded.
int Scaled(int pixels, double scale);
FrameMetrics Scaled(const FrameMetrics& metrics, double scale);

// One piece of a 9-slice: `source` in the slice's image drawn stretched to `target`.
struct SlicePiece {
  Rect source;
  Rect target;
  bool operator==(const SlicePiece&) const = default;
};

// The pieces of `slice` stretched to `target`, corners first row by row, empty ones left out (and
// the centre when the slice does not draw it). Fixed borders grow by `scale`; borders that do not
// fit the target share it in their own proportion.
std::vector<SlicePiece> SlicePieces(const NineSlice& slice, const Rect& target, double scale);

// Where `glyph` goes: at its own size grown by `scale`, centred in `target`.
Rect GlyphPlace(const Glyph& glyph, const Rect& target, double scale);

// The parts of a framed window a point can be on.
enum class FramePart {
  kNone,  // the client area
  kClose,
  kMaximize,
  kMinimize,
  kCaption,
  kNorthWest,
  kNorth,
  kNorthEast,
  kWest,
  kEast,
  kSouthWest,
  kSouth,
  kSouthEast,
};
// The caption buttons from the right edge inwards.
inline constexpr std::array<FramePart, 3> kCaptionButtons{FramePart::kClose, FramePart::kMaximize,
                                                          FramePart::kMinimize};
// The section whose pictures a caption button shows (BORDERICONCLOSE, ...).
std::string_view CaptionButtonSection(FramePart button);

enum class CaptionButtonSet { kAll, kCloseOnly };

// The layout of a frame drawn from a FORM or DIALOG section, for a window of any size.
class FrameLayout {
 public:
  FrameLayout(const Element& frame, double scale, CaptionButtonSet buttons);

  const FrameMetrics& Metrics() const { return metrics_; }  // scaled
  double Scale() const { return scale_; }
  // The frame's thickness around the client area: the caption on top, the border elsewhere.
  Margins Insets() const;
  bool Shows(FramePart button) const;
  // A caption button's place in a window `width` wide, centred in the caption's height.
  Rect ButtonPlace(FramePart button, int width) const;
  // Where the caption's text must end: left of the leftmost button shown.
  int CaptionTextEnd(int width) const;
  // The side of the window's icon in the caption.
  int IconSize() const;
  // A maximized window is not resized by its edges: they belong to the caption or the client.
  FramePart HitTest(int x, int y, int width, int height, bool maximized) const;

 private:
  FrameMetrics metrics_;
  double scale_;
  CaptionButtonSet buttons_;
};

// What a caption button looks like: an inactive window's buttons show the disabled look; a
// pressed button shows pressed while the pointer is on it and hot when it has left.
State CaptionButtonState(bool window_active, bool hot, bool pressed);
// A frame shows the disabled look while its window is inactive.
State FrameState(bool window_active);

// A control's look: disabled over pressed (or checked) over hot. Focus has no picture of its own:
// a focused control shows its other state and the painter adds a focus rectangle.
struct ControlCondition {
  bool enabled = true;
  bool pressed = false;
  bool hot = false;
  bool focused = false;
};
State ControlState(const ControlCondition& condition);

}  // namespace skin
