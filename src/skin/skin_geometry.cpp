/*
 * Turns a frame element's metrics and the scale into pixel layout: scaled metrics, 9-slice pieces,
 * glyph places, caption button places, hit-testing, and the state each control is painted in.
 * FrameLayout scales its metrics once at construction and derives button places from the window
 * width on every call. The same width must therefore be passed to ButtonPlace, CaptionTextEnd and
 * HitTest.
 */
#include "skin/skin_geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace skin {
namespace {

// Sizes at 96 dpi.
constexpr int kIconSize = 16;
// Resizing grips are at least this thick, whatever the skin's border; corners reach this far.
constexpr int kMinimumGrip = 4;
constexpr int kCornerReach = 16;

// When two borders together exceed the space, they shrink in proportion and fill it exactly. For
// example, 10 and 30 in 20 pixels give 20*10/40 = 5 and 15.
std::pair<int, int> FitBorders(int first, int second, int size) {
  if (first + second <= size) return {first, second};
  int fitted = first + second > 0 ? size * first / (first + second) : 0;
  return {fitted, size - fitted};
}

bool Inside(const Rect& r, int x, int y) {
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

}  // namespace

// Rounds halves away from zero: 3 pixels at scale 1.5 give 4.5, which becomes 5.
int Scaled(int pixels, double scale) {
  return static_cast<int>(std::lround(pixels * scale));
}

FrameMetrics Scaled(const FrameMetrics& m, double scale) {
  return {Scaled(m.caption_height, scale), Scaled(m.border_width, scale),
          Scaled(m.title_indent, scale),   Scaled(m.icon_width, scale),
          Scaled(m.icon_height, scale),    Scaled(m.icon_spacing, scale),
          Scaled(m.icon_margin, scale)};
}

std::vector<SlicePiece> SlicePieces(const NineSlice& slice, const Rect& target, double scale) {
  const Rect& s = slice.source;
  const Margins& m = slice.margins;
  auto [left, right] = FitBorders(Scaled(m.left, scale), Scaled(m.right, scale), target.width);
  auto [top, bottom] = FitBorders(Scaled(m.top, scale), Scaled(m.bottom, scale), target.height);
  // Four x and four y edges bound three columns and three rows. Source edges use the unscaled
  // margins and target edges the fitted scaled ones, so each piece stretches its own part of the
  // image.
  const std::array<int, 4> source_x{s.x, s.x + m.left, s.x + s.width - m.right, s.x + s.width};
  const std::array<int, 4> source_y{s.y, s.y + m.top, s.y + s.height - m.bottom, s.y + s.height};
  const std::array<int, 4> target_x{target.x, target.x + left, target.x + target.width - right,
                                    target.x + target.width};
  const std::array<int, 4> target_y{target.y, target.y + top, target.y + target.height - bottom,
                                    target.y + target.height};
  std::vector<SlicePiece> pieces;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      if (row == 1 && column == 1 && !slice.draw_center) continue;
      SlicePiece piece{{source_x[column], source_y[row], source_x[column + 1] - source_x[column],
                        source_y[row + 1] - source_y[row]},
                       {target_x[column], target_y[row], target_x[column + 1] - target_x[column],
                        target_y[row + 1] - target_y[row]}};
      // Pieces with no area are dropped, such as a whole side column when its margin is 0.
      if (piece.source.width > 0 && piece.source.height > 0 && piece.target.width > 0 &&
          piece.target.height > 0)
        pieces.push_back(piece);
    }
  return pieces;
}

// Centred by integer halving. A glyph larger than the target gets a negative offset and overhangs
// on both sides.
Rect GlyphPlace(const Glyph& glyph, const Rect& target, double scale) {
  int width = Scaled(glyph.source.width, scale), height = Scaled(glyph.source.height, scale);
  return {target.x + (target.width - width) / 2, target.y + (target.height - height) / 2, width,
          height};
}

std::string_view CaptionButtonSection(FramePart button) {
  switch (button) {
    case FramePart::kClose:
      return section::kCloseIcon;
    case FramePart::kMaximize:
      return section::kMaximizeIcon;
    case FramePart::kMinimize:
      return section::kMinimizeIcon;
    // An empty view for any part other than these three buttons.
    default:
      return {};
  }
}

FrameLayout::FrameLayout(const Element& frame, double scale, CaptionButtonSet buttons)
    : metrics_(Scaled(FrameMetricsOf(frame), scale)), scale_(scale), buttons_(buttons) {}

Margins FrameLayout::Insets() const {
  return {metrics_.border_width, metrics_.caption_height, metrics_.border_width,
          metrics_.border_width};
}

bool FrameLayout::Shows(FramePart button) const {
  // With the reduced set, only the close button shows.
  return buttons_ == CaptionButtonSet::kAll || button == FramePart::kClose;
}

// Buttons stand right to left from the right edge in kCaptionButtons order, centred vertically in
// the caption. With width 300, margin 4, icon width 20 and spacing 2, index 0 is at x 276 and
// index 1 at x 254.
Rect FrameLayout::ButtonPlace(FramePart button, int width) const {
  int index = static_cast<int>(std::find(kCaptionButtons.begin(), kCaptionButtons.end(), button) -
                               kCaptionButtons.begin());
  return {width - metrics_.icon_margin - metrics_.icon_width -
              index * (metrics_.icon_width + metrics_.icon_spacing),
          (metrics_.caption_height - metrics_.icon_height) / 2, metrics_.icon_width,
          metrics_.icon_height};
}

// The last shown button in the loop is the leftmost, so the text ends one spacing before it. With
// no buttons shown, it ends at the margin.
int FrameLayout::CaptionTextEnd(int width) const {
  int end = width - metrics_.icon_margin;
  for (FramePart button : kCaptionButtons)
    if (Shows(button)) end = ButtonPlace(button, width).x - metrics_.icon_spacing;
  return end;
}

int FrameLayout::IconSize() const {
  return Scaled(kIconSize, scale_);
}

// Buttons win first; edges and corners count only when not maximized. A point is a corner when it
// lies within the grip of one edge and within reach of the adjacent one. At scale 1 with a thin
// border, (2, 10) is west and near north, so north-west.
FramePart FrameLayout::HitTest(int x, int y, int width, int height, bool maximized) const {
  for (FramePart button : kCaptionButtons)
    if (Shows(button) && Inside(ButtonPlace(button, width), x, y)) return button;
  if (!maximized) {
    int grip = std::max(metrics_.border_width, Scaled(kMinimumGrip, scale_));
    int reach = Scaled(kCornerReach, scale_);
    bool west = x < grip, east = x >= width - grip, north = y < grip, south = y >= height - grip;
    bool near_west = x < reach, near_east = x >= width - reach;
    bool near_north = y < reach, near_south = y >= height - reach;
    if ((north && near_west) || (west && near_north)) return FramePart::kNorthWest;
    if ((north && near_east) || (east && near_north)) return FramePart::kNorthEast;
    if ((south && near_west) || (west && near_south)) return FramePart::kSouthWest;
    if ((south && near_east) || (east && near_south)) return FramePart::kSouthEast;
    if (north) return FramePart::kNorth;
    if (south) return FramePart::kSouth;
    if (west) return FramePart::kWest;
    if (east) return FramePart::kEast;
  }
  // What is left above the caption height is the caption, and everything else is nothing.
  return y < metrics_.caption_height ? FramePart::kCaption : FramePart::kNone;
}

// A press shows as pressed only while the pointer stays on the button; if the pointer moves off,
// it shows as hot. An inactive window disables every button.
State CaptionButtonState(bool window_active, bool hot, bool pressed) {
  if (!window_active) return State::kDisabled;
  if (pressed && hot) return State::kPressed;
  if (hot || pressed) return State::kHot;
  return State::kNormal;
}

State FrameState(bool window_active) {
  return window_active ? State::kNormal : State::kDisabled;
}

// Disabled outranks pressed, and pressed outranks hot.
State ControlState(const ControlCondition& condition) {
  if (!condition.enabled) return State::kDisabled;
  if (condition.pressed) return State::kPressed;
  if (condition.hot) return State::kHot;
  return State::kNormal;
}

}  // namespace skin
