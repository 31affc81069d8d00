/*
 * Tests the pure geometry behind skin drawing. It covers how a nine-slice picture is cut into
 * pieces for a target at a scale, where a glyph is centred, and how a frame section's metrics
 * become insets, caption button places and hit-test parts. It also checks which paint state a
 * caption button, frame or control takes. No image is loaded: slices carry a null image and frames
 * are built from metric maps, so each expectation can be worked out by hand from the numbers in
 * the helpers.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "skin/skin_geometry.h"

namespace {

using skin::FramePart;
using skin::Rect;
using skin::State;

// Prints a rect as "x,y wxh", so each comparison goes through strings and a failure shows both
// rects readably.
std::string Text(const Rect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

// A picture 20 x 10 at 5,5 in its image, fixed borders left 2, top 3, right 4, bottom 1.
skin::NineSlice Slice(bool draw_center = true) {
  // The image is null because only rectangles are computed here. Margins go left, top, right,
  // bottom, the same order FrameLayout's insets use.
  return {nullptr, {5, 5, 20, 10}, {2, 3, 4, 1}, draw_center};
}

TEST(SlicePieces, CornersKeepTheirSizeEdgesAndCentreStretch) {
  const std::vector<skin::SlicePiece> pieces = skin::SlicePieces(Slice(), {10, 20, 100, 50}, 1.0);
  // Pieces run row by row from the top, left to right. For target 10,20 100x50 the middle column
  // is 100-2-4 = 94 wide at x 12, with the right column at 106. The middle row is 50-3-1 = 46 high
  // at y 23, with the bottom row at 69. In the source, the middle is 20-2-4 = 14 wide at x 7 and
  // 10-3-1 = 6 high at y 8.
  const std::vector<skin::SlicePiece> expected = {
      {{5, 5, 2, 3}, {10, 20, 2, 3}},    {{7, 5, 14, 3}, {12, 20, 94, 3}},
      {{21, 5, 4, 3}, {106, 20, 4, 3}},  {{5, 8, 2, 6}, {10, 23, 2, 46}},
      {{7, 8, 14, 6}, {12, 23, 94, 46}}, {{21, 8, 4, 6}, {106, 23, 4, 46}},
      {{5, 14, 2, 1}, {10, 69, 2, 1}},   {{7, 14, 14, 1}, {12, 69, 94, 1}},
      {{21, 14, 4, 1}, {106, 69, 4, 1}}};
  ASSERT_EQ(pieces.size(), expected.size());
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(Text(pieces[i].source), Text(expected[i].source)) << "piece " << i;
    EXPECT_EQ(Text(pieces[i].target), Text(expected[i].target)) << "piece " << i;
  }
}

// Whatever the size and scale, the pieces cover the target once (the centre left out when the
// slice does not draw it) and read only from the slice's picture.
TEST(SlicePieces, CoverTheTargetExactlyAtAnySizeAndScale) {
  // The cases mix offset targets, fractional scales, a missing centre and targets smaller than the
  // borders, down to a single pixel.
  const struct {
    Rect target;
    double scale;
    bool draw_center;
  } cases[] = {{{0, 0, 100, 50}, 1.0, true},  {{3, 4, 100, 50}, 1.5, true},
               {{0, 0, 100, 50}, 2.0, false}, {{0, 0, 5, 3}, 1.0, true},
               {{0, 0, 3, 2}, 2.0, true},     {{0, 0, 6, 4}, 1.0, true},
               {{0, 0, 7, 5}, 1.25, false},   {{0, 0, 1, 1}, 1.0, true}};
  for (const auto& c : cases) {
    const skin::NineSlice slice = Slice(c.draw_center);
    // Counts how many pieces write each target pixel, so that overlaps and gaps both show up.
    std::map<std::pair<int, int>, int> covered;
    for (const skin::SlicePiece& piece : skin::SlicePieces(slice, c.target, c.scale)) {
      const Rect& s = piece.source;
      // Each source rect must lie in the picture, 5..25 by 5..15, even when the pieces shrink.
      EXPECT_TRUE(s.x >= 5 && s.y >= 5 && s.x + s.width <= 25 && s.y + s.height <= 15) << Text(s);
      for (int y = piece.target.y; y < piece.target.y + piece.target.height; ++y)
        for (int x = piece.target.x; x < piece.target.x + piece.target.width; ++x)
          ++covered[{x, y}];
    }
    std::string where = Text(c.target) + " at " + std::to_string(c.scale);
    for (int y = c.target.y; y < c.target.y + c.target.height; ++y)
      for (int x = c.target.x; x < c.target.x + c.target.width; ++x) {
        auto found = covered.find({x, y});
        int times = found == covered.end() ? 0 : found->second;
        if (times != 1) {
          // Only the centre, in a slice without it, may stay uncovered.
          EXPECT_EQ(times, 0) << where << " pixel " << x << "," << y;
          EXPECT_FALSE(c.draw_center) << where << " pixel " << x << "," << y;
        }
      }
    // No piece may write outside the target.
    for (const auto& [pixel, times] : covered)
      EXPECT_TRUE(pixel.first >= c.target.x && pixel.first < c.target.x + c.target.width &&
                  pixel.second >= c.target.y && pixel.second < c.target.y + c.target.height)
          << where;
  }
}

// At scale 2 the borders double: left 4, top 6, right 8 placed at 100-8 = 92, and bottom 2 placed
// at 50-2 = 48. In a 3x2 target the left and right borders, 2 and 4, want 6 of the 3 pixels, so
// left gets 1 and right gets 2. Top and bottom, 3 and 1, get 1 each.
TEST(SlicePieces, BordersGrowWithTheScaleAndShareATargetTooSmall) {
  const struct {
    Rect target;
    double scale;
    Rect top_left, bottom_right;  // targets of the corners
  } cases[] = {
      {{0, 0, 100, 50}, 2.0, {0, 0, 4, 6}, {92, 48, 8, 2}},
      {{0, 0, 100, 50}, 1.5, {0, 0, 3, 5}, {94, 48, 6, 2}},  // 4.5 rounds to 5, 1.5 to 2
      {{0, 0, 3, 2}, 1.0, {0, 0, 1, 1}, {1, 1, 2, 1}},       // 2:4 of 3, 3:1 of 2
      {{0, 0, 6, 4}, 1.0, {0, 0, 2, 3}, {2, 3, 4, 1}},       // just fits: no centre
  };
  for (const auto& c : cases) {
    const auto pieces = skin::SlicePieces(Slice(), c.target, c.scale);
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(Text(pieces.front().target), Text(c.top_left)) << Text(c.target) << " " << c.scale;
    EXPECT_EQ(Text(pieces.back().target), Text(c.bottom_right)) << Text(c.target) << " " << c.scale;
    // The top-left source stays the full 2x3 corner at every size. Only the target shrinks, so a
    // small target draws the corner squeezed.
    EXPECT_EQ(Text(pieces.front().source), "5,5 2x3");
  }
}

// A 10x8 glyph in 20x20 sits at (20-10)/2 = 5, (20-8)/2 = 6. In 21x19 the spare 11 and 11 both
// halve to 5, so the odd pixel goes right and down. At scale 2 it is 20x16 at 0,2. In 6x6 it keeps
// its size and starts at -2,-1, outside the target.
TEST(GlyphPlace, CentredAtItsOwnSizeGrownByTheScale) {
  const skin::Glyph glyph{nullptr, {40, 0, 10, 8}};
  const struct {
    Rect target;
    double scale;
    Rect expected;
  } cases[] = {{{0, 0, 20, 20}, 1.0, {5, 6, 10, 8}},
               {{100, 10, 21, 19}, 1.0, {105, 15, 10, 8}},
               {{0, 0, 20, 20}, 2.0, {0, 2, 20, 16}},
               {{0, 0, 6, 6}, 1.0, {-2, -1, 10, 8}}};
  for (const auto& c : cases)
    EXPECT_EQ(Text(skin::GlyphPlace(glyph, c.target, c.scale)), Text(c.expected))
        << Text(c.target) << " " << c.scale;
}

// A FORM section: caption 30, border 4, title indent 6, buttons 20 x 18, 2 apart, 5 from the right.
skin::Element Frame() {
  // An Element with no state paints, only named integer metrics.
  return skin::Element({}, {{"CAPTIONHEIGHT", 30},
                            {"BORDERWIDTH", 4},
                            {"TITLEINDENT", 6},
                            {"ICONWIDTH", 20},
                            {"ICONHEIGHT", 18},
                            {"ICONSPACING", 2},
                            {"ICONMARGIN", 5}});
}

// At scale 1, close starts at 850-5-20 = 825, maximize at 825-2-20 = 803 and minimize at 803-2-20
// = 781. A y of 6 puts the 18-high buttons in the middle of the 30-high caption. At scale 2 close
// is at 850-10-40 = 800, then each button is 44 further left. At 1.5, 850-7.5-30 gives 812, and
// steps of 33 give 779 and 746. IconSize is 16 grown by the scale in every case, not ICONWIDTH.
TEST(FrameLayout, InsetsAndButtonPlacesFromTheRightEdgeGrownByTheScale) {
  const skin::Element frame = Frame();
  const struct {
    double scale;
    skin::Margins insets;
    Rect close, maximize, minimize;
    int icon;
  } cases[] = {
      {1.0, {4, 30, 4, 4}, {825, 6, 20, 18}, {803, 6, 20, 18}, {781, 6, 20, 18}, 16},
      {2.0, {8, 60, 8, 8}, {800, 12, 40, 36}, {756, 12, 40, 36}, {712, 12, 40, 36}, 32},
      {1.5, {6, 45, 6, 6}, {812, 9, 30, 27}, {779, 9, 30, 27}, {746, 9, 30, 27}, 24},
  };
  for (const auto& c : cases) {
    skin::FrameLayout layout(frame, c.scale, skin::CaptionButtonSet::kAll);
    EXPECT_TRUE(layout.Insets() == c.insets) << c.scale;
    EXPECT_EQ(Text(layout.ButtonPlace(FramePart::kClose, 850)), Text(c.close)) << c.scale;
    EXPECT_EQ(Text(layout.ButtonPlace(FramePart::kMaximize, 850)), Text(c.maximize)) << c.scale;
    EXPECT_EQ(Text(layout.ButtonPlace(FramePart::kMinimize, 850)), Text(c.minimize)) << c.scale;
    EXPECT_EQ(layout.IconSize(), c.icon) << c.scale;
  }
}

// The caption text stops at the leftmost shown button less the spacing: 781-2 = 779 with all three
// buttons, and 825-2 = 823 with close alone. In both sets, minimize is shown exactly when maximize
// is.
TEST(FrameLayout, CaptionTextEndsLeftOfTheButtonsShown) {
  const skin::Element frame = Frame();
  const struct {
    skin::CaptionButtonSet buttons;
    int end;
    bool maximize_shown;
  } cases[] = {{skin::CaptionButtonSet::kAll, 779, true},
               {skin::CaptionButtonSet::kCloseOnly, 823, false}};
  for (const auto& c : cases) {
    skin::FrameLayout layout(frame, 1.0, c.buttons);
    EXPECT_EQ(layout.CaptionTextEnd(850), c.end);
    EXPECT_TRUE(layout.Shows(FramePart::kClose));
    EXPECT_EQ(layout.Shows(FramePart::kMaximize), c.maximize_shown);
    EXPECT_EQ(layout.Shows(FramePart::kMinimize), c.maximize_shown);
  }
}

// Points follow Frame()'s numbers. The west grip is x 0..3 and the east grip x 846..849. The
// caption is y 4..29, under the 4-pixel north grip, and the client starts at y 30. Close covers x
// 825..844, which leaves 845 and 824 as caption gaps.
TEST(FrameLayout, HitTestMapsEdgesCornersCaptionButtonsAndClient) {
  skin::FrameLayout all(Frame(), 1.0, skin::CaptionButtonSet::kAll);
  skin::FrameLayout close_only(Frame(), 1.0, skin::CaptionButtonSet::kCloseOnly);
  // A window of 850 x 550; the grip is the border, 4; corners reach 16 along the edges.
  const struct {
    // Holds a reference to one of the two layouts above, which outlive the table.
    const skin::FrameLayout& layout;
    int x, y;
    bool maximized;
    FramePart expected;
  } cases[] = {
      {all, 0, 0, false, FramePart::kNorthWest},
      {all, 15, 2, false, FramePart::kNorthWest},
      {all, 2, 15, false, FramePart::kNorthWest},
      {all, 16, 2, false, FramePart::kNorth},
      {all, 2, 16, false, FramePart::kWest},
      {all, 849, 0, false, FramePart::kNorthEast},
      {all, 846, 300, false, FramePart::kEast},
      {all, 845, 300, false, FramePart::kNone},
      {all, 0, 549, false, FramePart::kSouthWest},
      {all, 849, 549, false, FramePart::kSouthEast},
      {all, 400, 546, false, FramePart::kSouth},
      {all, 400, 3, false, FramePart::kNorth},
      {all, 400, 4, false, FramePart::kCaption},
      {all, 400, 29, false, FramePart::kCaption},
      {all, 400, 30, false, FramePart::kNone},
      {all, 835, 15, false, FramePart::kClose},
      {all, 825, 6, false, FramePart::kClose},
      {all, 845, 15, false, FramePart::kCaption},  // the gap right of close
      {all, 824, 15, false, FramePart::kCaption},  // between close and maximize
      {all, 810, 15, false, FramePart::kMaximize},
      {all, 790, 15, false, FramePart::kMinimize},
      {all, 790, 5, false, FramePart::kCaption},
      {close_only, 810, 15, false, FramePart::kCaption},
      {close_only, 790, 15, false, FramePart::kCaption},
      {close_only, 835, 15, false, FramePart::kClose},
      // Maximized: no resizing, the edges are caption and client.
      {all, 0, 0, true, FramePart::kCaption},
      {all, 400, 1, true, FramePart::kCaption},
      {all, 0, 300, true, FramePart::kNone},
      {all, 849, 549, true, FramePart::kNone},
      {all, 835, 15, true, FramePart::kClose},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.layout.HitTest(c.x, c.y, 850, 550, c.maximized), c.expected)
        << c.x << "," << c.y << (c.maximized ? " maximized" : "");
}

// A border of 1 still gives a grip of 4 at scale 1, x 0..3, and of 8 at scale 2, x 0..7.
TEST(FrameLayout, GripsAreAtLeastFourPixelsScaledWhateverTheBorder) {
  skin::Element thin({}, {{"CAPTIONHEIGHT", 20}, {"BORDERWIDTH", 1}});
  const struct {
    double scale;
    int x;
    FramePart expected;
  } cases[] = {{1.0, 3, FramePart::kWest},
               {1.0, 4, FramePart::kNone},
               {2.0, 7, FramePart::kWest},
               {2.0, 8, FramePart::kNone}};
  for (const auto& c : cases)
    EXPECT_EQ(skin::FrameLayout(thin, c.scale, skin::CaptionButtonSet::kAll)
                  .HitTest(c.x, 300, 850, 550, false),
              c.expected)
        << c.scale << " " << c.x;
}

// A caption button is disabled whenever its window is inactive. It shows pressed only while also
// hot; pressed without hot falls back to hot.
TEST(StateSelection, CaptionButtonsFrameAndControls) {
  const struct {
    bool active, hot, pressed;
    State expected;
  } buttons[] = {{true, false, false, State::kNormal},  {true, true, false, State::kHot},
                 {true, true, true, State::kPressed},   {true, false, true, State::kHot},
                 {false, true, true, State::kDisabled}, {false, false, false, State::kDisabled}};
  for (const auto& c : buttons)
    EXPECT_EQ(skin::CaptionButtonState(c.active, c.hot, c.pressed), c.expected)
        << c.active << c.hot << c.pressed;
  EXPECT_EQ(skin::FrameState(true), State::kNormal);
  EXPECT_EQ(skin::FrameState(false), State::kDisabled);

  // For controls, disabled overrides everything, pressed wins over hot even without hover, and
  // focus alone changes nothing.
  const struct {
    skin::ControlCondition condition;
    State expected;
  } controls[] = {
      {{}, State::kNormal},
      {{.focused = true}, State::kNormal},
      {{.hot = true}, State::kHot},
      {{.hot = true, .focused = true}, State::kHot},
      {{.pressed = true, .hot = true}, State::kPressed},
      {{.pressed = true}, State::kPressed},
      {{.enabled = false, .pressed = true, .hot = true, .focused = true}, State::kDisabled},
  };
  for (const auto& c : controls)
    EXPECT_EQ(skin::ControlState(c.condition), c.expected)
        << c.condition.enabled << c.condition.pressed << c.condition.hot << c.condition.focused;
}

TEST(CaptionButtonSection, EachButtonItsSection) {
  EXPECT_EQ(skin::CaptionButtonSection(FramePart::kClose), "BORDERICONCLOSE");
  EXPECT_EQ(skin::CaptionButtonSection(FramePart::kMaximize), "BORDERICONMAXIMIZE");
  EXPECT_EQ(skin::CaptionButtonSection(FramePart::kMinimize), "BORDERICONMINIMIZE");
  // Parts that are not caption buttons map to an empty name.
  EXPECT_EQ(skin::CaptionButtonSection(FramePart::kCaption), "");
}

}  // namespace
