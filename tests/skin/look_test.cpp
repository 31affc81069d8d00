/*
 * Tests how a skin element's state paint turns into drawing decisions. These are the ordered fill,
 * slice, outline and glyph steps, a caption title cut to fit with an ellipsis, and the bold
 * caption font. They also include a button's text colour and dotted focus mark, a menu's frame,
 * shape and border overlay, the client background taken from a frame, and the choice and
 * resampling of a caption icon. Text is measured through a fixed-width TextMeasure, so each fit
 * can be traced by hand.
 */
#include "skin/look.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "skin/image.h"

namespace {

using skin::Color;
using skin::FillStep;
using skin::FocusMark;
using skin::ImageStep;
using skin::PaintStep;
using skin::Rect;
using skin::State;

// Colours are red, green, blue, alpha. kSystem is passed wherever a system colour is asked for, so
// its use shows up in the results.
constexpr Color kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGrey{90, 90, 90, 255},
    kBlack{0, 0, 0, 255}, kSystem{7, 7, 7, 255};

// Only the image's address ends up in steps and slices, so a blank image serves.
const std::shared_ptr<const skin::Image> kImage =
    std::make_shared<const skin::Image>(skin::Image::Blank(40, 40));

// For target 10,10 20x10 at scale 1, the fill covers everything. Then come eight slice pieces,
// with the middle one left out because draw_center is false; the middle is 20-4 = 16 wide and 10-4
// = 6 high. The 1-pixel outline draws the top and bottom rows at full width, then the sides
// between them, 8 high. The 4x4 glyph is centred at 10+8, 10+3. At scale 2 the slice borders are
// 4, the outline is 2 thick and the glyph is 8x8 at 16,11.
TEST(PaintSteps, FillThenSlicePiecesThenOutlineThenGlyph) {
  skin::StatePaint paint;
  paint.fill = kRed;
  paint.fill_to = kBlue;
  paint.slice = skin::NineSlice{kImage, {0, 0, 10, 10}, {2, 2, 2, 2}, false};
  paint.border = kGrey;
  paint.glyph = skin::Glyph{kImage, {20, 20, 4, 4}};
  const struct {
    double scale;
    std::vector<PaintStep> expected;
  } cases[] = {
      {1.0,
       {FillStep{{10, 10, 20, 10}, kRed, kBlue},
        ImageStep{kImage.get(), {0, 0, 2, 2}, {10, 10, 2, 2}},
        ImageStep{kImage.get(), {2, 0, 6, 2}, {12, 10, 16, 2}},
        ImageStep{kImage.get(), {8, 0, 2, 2}, {28, 10, 2, 2}},
        ImageStep{kImage.get(), {0, 2, 2, 6}, {10, 12, 2, 6}},
        ImageStep{kImage.get(), {8, 2, 2, 6}, {28, 12, 2, 6}},
        ImageStep{kImage.get(), {0, 8, 2, 2}, {10, 18, 2, 2}},
        ImageStep{kImage.get(), {2, 8, 6, 2}, {12, 18, 16, 2}},
        ImageStep{kImage.get(), {8, 8, 2, 2}, {28, 18, 2, 2}},
        FillStep{{10, 10, 20, 1}, kGrey, kGrey}, FillStep{{10, 19, 20, 1}, kGrey, kGrey},
        FillStep{{10, 11, 1, 8}, kGrey, kGrey}, FillStep{{29, 11, 1, 8}, kGrey, kGrey},
        ImageStep{kImage.get(), {20, 20, 4, 4}, {18, 13, 4, 4}}}},
      // The outline and the glyph grow with the scale, the slice's borders too.
      {2.0,
       {FillStep{{10, 10, 20, 10}, kRed, kBlue},
        ImageStep{kImage.get(), {0, 0, 2, 2}, {10, 10, 4, 4}},
        ImageStep{kImage.get(), {2, 0, 6, 2}, {14, 10, 12, 4}},
        ImageStep{kImage.get(), {8, 0, 2, 2}, {26, 10, 4, 4}},
        ImageStep{kImage.get(), {0, 2, 2, 6}, {10, 14, 4, 2}},
        ImageStep{kImage.get(), {8, 2, 2, 6}, {26, 14, 4, 2}},
        ImageStep{kImage.get(), {0, 8, 2, 2}, {10, 16, 4, 4}},
        ImageStep{kImage.get(), {2, 8, 6, 2}, {14, 16, 12, 4}},
        ImageStep{kImage.get(), {8, 8, 2, 2}, {26, 16, 4, 4}},
        FillStep{{10, 10, 20, 2}, kGrey, kGrey}, FillStep{{10, 18, 20, 2}, kGrey, kGrey},
        FillStep{{10, 12, 2, 6}, kGrey, kGrey}, FillStep{{28, 12, 2, 6}, kGrey, kGrey},
        ImageStep{kImage.get(), {20, 20, 4, 4}, {16, 11, 8, 8}}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(skin::PaintSteps(paint, {10, 10, 20, 10}, c.scale), c.expected) << c.scale;
  // A target with no width yields no steps at all, not even the fill.
  EXPECT_TRUE(skin::PaintSteps(paint, {10, 10, 0, 10}, 1.0).empty());
}

// Every character 7 pixels wide but the ellipsis, 5; text 12 high.
class FixedWidth : public skin::TextMeasure {
 public:
  // Adds 7 for each byte that starts a UTF-8 character, meaning any byte not of the form 10xxxxxx.
  // Adds 5 for the three-byte ellipsis and skips its two trailing bytes.
  skin::Size Measure(std::string_view utf8) const override {
    int width = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
      if (utf8.substr(i, 3) == "\u2026") {
        width += 5;
        i += 2;
      } else if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
        width += 7;
      }
    }
    // Counts the calls, so that a test can bound how often a title is measured; the counter is
    // mutable because Measure is const.
    ++measured;
    return {width, 12};
  }
  mutable int measured = 0;
};

// Page is 4*7 = 28 wide, so it fits in 28. In 27, Pag plus the ellipsis is 21+5 = 26. Text 12 high
// in a 26-high place starts at (26-12)/2 = 7. The four three-byte characters are 28 wide; two of
// them plus the ellipsis make 19, which fits in 20 and starts at y 4+4 = 8. A width of 5 holds
// only the ellipsis, and 4 holds nothing.
TEST(CaptionText, WholeWhenItFitsElseCutBeforeAnEllipsisCentredVertically) {
  const struct {
    std::string title;
    Rect place;
    std::optional<skin::CaptionText> expected;
  } cases[] = {
      {"Page", {30, 0, 100, 26}, skin::CaptionText{"Page", {30, 7}}},
      {"Page", {30, 0, 28, 26}, skin::CaptionText{"Page", {30, 7}}},
      {"Page", {30, 0, 27, 26}, skin::CaptionText{"Pag\u2026", {30, 7}}},
      // Cut at a character's start, never inside one.
      {"\u5c4f\u853d\u5e7f\u544a", {0, 4, 20, 20}, skin::CaptionText{"\u5c4f\u853d\u2026", {0, 8}}},
      {"Page", {0, 0, 5, 26}, skin::CaptionText{"\u2026", {0, 7}}},
      {"Page", {0, 0, 4, 26}, std::nullopt},
      {"", {0, 0, 100, 26}, std::nullopt},
      {"Page", {0, 0, 0, 26}, std::nullopt},
  };
  const FixedWidth measure;
  for (const auto& c : cases)
    EXPECT_EQ(skin::CaptionTextIn(c.title, c.place, measure), c.expected) << c.title;
}

TEST(CaptionText, AHugeTitleIsNotMeasuredWhole) {
  const std::string huge(1'000'000, 'x');
  const FixedWidth measure;
  // In 30 pixels, xxx plus the ellipsis is 26 and one more x would be 33. Fewer than 10
  // measurements must find that cut among a million characters.
  const auto shown = skin::CaptionTextIn(huge, {0, 0, 30, 26}, measure);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->text, "xxx\u2026");
  EXPECT_LT(measure.measured, 10);
}

TEST(CaptionFont, TheSystemsCaptionFontBoldGrownByTheScale) {
  // Size 12 at scale 1.5 becomes 18, and the font is bold in both cases.
  EXPECT_EQ(skin::CaptionFontOf(12, 1.0), (skin::CaptionFont{12, true}));
  EXPECT_EQ(skin::CaptionFontOf(12, 1.5), (skin::CaptionFont{18, true}));
}

skin::Element Button() {
  // Only the normal and pressed states get a text colour; hot is left without one.
  std::array<skin::StatePaint, skin::kStateCount> states;
  states[static_cast<int>(State::kNormal)].font = kRed;
  states[static_cast<int>(State::kPressed)].font = kBlue;
  return skin::Element(states, {});
}

TEST(ButtonLook, TextColourIsTheStatesElseTheSystems) {
  const skin::Element button = Button();
  EXPECT_EQ(skin::ButtonTextColor(button, State::kNormal), kRed);
  EXPECT_EQ(skin::ButtonTextColor(button, State::kPressed), kBlue);
  EXPECT_EQ(skin::ButtonTextColor(button, State::kHot), std::nullopt);
}

// For bounds 10,20 80x26 at scale 1, the mark sits 2 inside at 12,22 76x22 with a line of 1. At
// 1.5 it is 3 inside, 74x20, with a line of 2. At 2 it is 4 inside with a line of 2. Its colour is
// the state's text colour, or kSystem for hot, which has none.
TEST(ButtonLook, FocusMarkOnlyWhileFocusIsShownInsideByTheScaleInTheTextColour) {
  const skin::Element button = Button();
  const Rect bounds{10, 20, 80, 26};
  const struct {
    bool focused, shown;
    State state;
    double scale;
    std::optional<FocusMark> expected;
  } cases[] = {
      {false, true, State::kNormal, 1.0, std::nullopt},
      {true, false, State::kNormal, 1.0, std::nullopt},
      {true, true, State::kNormal, 1.0, FocusMark{{12, 22, 76, 22}, 1, kRed}},
      {true, true, State::kPressed, 1.0, FocusMark{{12, 22, 76, 22}, 1, kBlue}},
      {true, true, State::kHot, 1.0, FocusMark{{12, 22, 76, 22}, 1, kSystem}},
      {true, true, State::kNormal, 1.5, FocusMark{{13, 23, 74, 20}, 2, kRed}},
      {true, true, State::kNormal, 2.0, FocusMark{{14, 24, 72, 18}, 2, kRed}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(skin::ButtonFocusMark(button, c.state, c.focused, c.shown, bounds, c.scale, kSystem),
              c.expected)
        << c.focused << c.shown << static_cast<int>(c.state) << " " << c.scale;
  // An inset of 2 on each side of a 4x4 button leaves nothing, so there is no mark.
  EXPECT_EQ(skin::ButtonFocusMark(button, State::kNormal, true, true, {0, 0, 4, 4}, 1.0, kSystem),
            std::nullopt);
}

// In the 5x5 mark with 1-pixel dots, every other pixel is marked going clockwise from the
// top-left. The dots run along the top, down the right, back along the bottom and up the left, and
// each corner is marked once.
TEST(ButtonLook, FocusDotsAlternateAroundTheOutline) {
  const struct {
    FocusMark mark;
    std::vector<Rect> expected;
  } cases[] = {
      {{{0, 0, 5, 5}, 1, kBlack},
       {{0, 0, 1, 1},
        {2, 0, 1, 1},
        {4, 0, 1, 1},
        {4, 2, 1, 1},
        {4, 4, 1, 1},
        {2, 4, 1, 1},
        {0, 4, 1, 1},
        {0, 2, 1, 1}}},
      {{{0, 0, 6, 4}, 2, kBlack}, {{0, 0, 2, 2}, {4, 0, 2, 2}, {0, 2, 2, 2}}},
  };
  for (const auto& c : cases) EXPECT_EQ(skin::FocusDots(c.mark), c.expected);
}

// Padding is BORDERWIDTH grown by the scale: 5 at 1 and 8 at 1.5. The paint points at the normal
// state, and the text colour is its font. A shape is returned only for the menu with a slice; it
// is as big as the menu and has an empty solid rect.
TEST(MenuLook, TheWholeStateUnderTheItemsInsideTheBorderCutToItsPicture) {
  std::array<skin::StatePaint, skin::kStateCount> states;
  states[0].fill = kGrey;
  states[0].font = kBlack;
  const skin::Element plain(states, {{"BORDERWIDTH", 5}});
  states[0].slice = skin::NineSlice{kImage, {0, 0, 10, 10}, {5, 5, 5, 5}, true};
  const skin::Element sliced(states, {{"BORDERWIDTH", 5}});
  const struct {
    const skin::Element* menu;
    double scale;
    int padding;
    bool shaped;
  } cases[] = {{&sliced, 1.0, 5, true}, {&sliced, 1.5, 8, true}, {&plain, 1.0, 5, false}};
  for (const auto& c : cases) {
    const skin::MenuFrame frame = skin::MenuFrameOf(*c.menu, c.scale);
    EXPECT_EQ(frame.paint, &c.menu->Paint(State::kNormal));
    EXPECT_EQ(frame.padding, c.padding);
    EXPECT_EQ(frame.text, kBlack);
    const auto shape = skin::MenuShape(frame, {120, 80});
    ASSERT_EQ(shape.has_value(), c.shaped) << c.scale;
    if (shape) {
      EXPECT_EQ(shape->paint, frame.paint);
      EXPECT_EQ(shape->size, (skin::Size{120, 80}));
      EXPECT_EQ(shape->solid, Rect{});
    }
  }
}

TEST(MenuLook, OverTheToolkitsPaintingTheEdgesAndTheOutlineOnly) {
  std::array<skin::StatePaint, skin::kStateCount> states;
  states[0].fill = kRed;
  states[0].fill_to = kBlue;
  states[0].font = kBlack;
  states[0].glyph = skin::Glyph{kImage, {20, 20, 4, 4}};
  const skin::Element plain(states, {});
  states[0].slice = skin::NineSlice{kImage, {0, 0, 10, 10}, {5, 5, 5, 5}, true};
  states[0].border = kGrey;
  const skin::Element framed(states, {});
  const struct {
    const skin::Element* menu;
    bool sliced;
    std::optional<Color> outline;
  } cases[] = {{&framed, true, kGrey}, {&plain, false, std::nullopt}};
  for (const auto& c : cases) {
    // The overlay drops the fill, gradient, glyph and text colour and keeps the outline. A slice
    // is kept with its image and source but loses its centre, so only the edges are drawn over the
    // toolkit's painting.
    const skin::StatePaint over = skin::MenuBorder(skin::MenuFrameOf(*c.menu, 1.0));
    EXPECT_FALSE(over.fill || over.fill_to || over.glyph || over.font);
    EXPECT_EQ(over.border, c.outline);
    ASSERT_EQ(over.slice.has_value(), c.sliced);
    if (over.slice) {
      EXPECT_FALSE(over.slice->draw_center);
      EXPECT_EQ(over.slice->source, (Rect{0, 0, 10, 10}));
      EXPECT_EQ(over.slice->image, kImage);
    }
  }
}

// With a gradient, the target is the frame's 300x200 moved back by the client offset 4,26, so the
// client shows the gradient as it runs from the frame's corner. A single fill gives the frame's
// size at 0,0 and has no second colour. With no fill there is no background. Only fill colours are
// copied into the paint.
TEST(FrameLook, TheClientAreaShowsTheFramesFillFromItsCorner) {
  skin::StatePaint gradient;
  gradient.fill = kRed;
  gradient.fill_to = kBlue;
  gradient.slice = skin::NineSlice{kImage, {0, 0, 10, 10}, {5, 5, 5, 5}, true};
  gradient.border = kGrey;
  skin::StatePaint plain;
  plain.fill = kGrey;
  skin::StatePaint none;
  none.slice = gradient.slice;
  const struct {
    const skin::StatePaint* frame;
    skin::Point client;
    std::optional<Color> top, bottom;
    Rect target;
  } cases[] = {{&gradient, {4, 26}, kRed, kBlue, {-4, -26, 300, 200}},
               {&plain, {0, 0}, kGrey, std::nullopt, {0, 0, 300, 200}},
               {&none, {4, 26}, std::nullopt, std::nullopt, {}}};
  for (const auto& c : cases) {
    const auto background = skin::ClientBackgroundOf(*c.frame, {300, 200}, c.client);
    ASSERT_EQ(background.has_value(), c.top.has_value());
    if (!background) continue;
    EXPECT_EQ(background->paint.fill, c.top);
    EXPECT_EQ(background->paint.fill_to, c.bottom);
    EXPECT_FALSE(background->paint.slice || background->paint.border || background->paint.glyph);
    EXPECT_EQ(background->target, c.target);
  }
}

TEST(CaptionIcon, TheSmallestImageAtLeastAsLargeElseTheLargestThenTheMostColours) {
  using Images = std::vector<skin::IconCandidate>;
  // The program's icon file: 16, 32 and 48 pixels, each with 256 colours and with alpha.
  const Images held{{16, 8}, {16, 32}, {32, 8}, {32, 32}, {48, 8}, {48, 32}};
  const struct {
    Images images;
    int size, expected;
  } cases[] = {{held, 16, 1},
               {held, 20, 3},
               {held, 25, 3},
               {held, 32, 3},
               {held, 40, 5},
               {held, 64, 5},
               {{{32, 0}, {16, 0}, {48, 0}}, 20, 0},
               {{{48, 0}, {16, 0}}, 8, 1},
               {{{20, 0}, {20, 0}}, 20, 0},
               {{}, 16, -1}};
  // For a size of 20, the smallest image at least 20 is 32, and its 32-bit entry is index 3. For
  // 64 none is large enough, so the largest is taken: 48 at 32 bits, index 5. Among equal entries
  // the first wins, and an empty list gives -1.
  for (const auto& c : cases)
    EXPECT_EQ(skin::IconSourceIndex(c.images, c.size), c.expected) << c.size;
}

TEST(CaptionIcon, ResampledAveragesTheAreaWeightedByAlpha) {
  skin::Image image = skin::Image::Blank(2, 2);
  const std::uint8_t pixels[4][4] = {
      {200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}, {0, 0, 0, 0}};
  // Fills the pixels row by row: i%2 is the column and i/2 the row, so the transparent pixel is
  // last, at 1,1.
  for (int i = 0; i < 4; ++i) std::copy_n(pixels[i], 4, image.At(i % 2, i / 2));
  const skin::Image one = skin::Resampled(image, 1, 1);
  // Each colour channel is 200 in one of the three opaque pixels, so 200/3 = 66.7 gives 67. The
  // alpha is 3*255/4 = 191.25, which gives 191. The transparent pixel adds nothing to the colours.
  EXPECT_EQ(std::vector<int>(one.At(0, 0), one.At(0, 0) + 4), (std::vector<int>{67, 67, 67, 191}));
  const skin::Image same = skin::Resampled(image, 2, 2);
  // Resampling to the same size leaves the pixels unchanged.
  EXPECT_EQ(same.pixels, image.pixels);
}

}  // namespace
