/*
 * Tests the controller that paints a skinned window frame from a FORM section and three caption
 * button sections, and answers pointer events on it. One skin is built once; Controller makes a
 * fresh controller for a chosen drag threshold, button set and scale, and the expected places are
 * worked out from the FORM numbers. Painted entries are compared by address with the skin's own
 * StatePaint, so a matching state also shows that the controller points into the skin. Pointer
 * tests are scripts of Steps run through Play, which after each step checks the response together
 * with the Hot and Pressed parts.
 */
#include "skin/frame_controller.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using skin::Click;
using skin::FrameAction;
using skin::FramePart;
using skin::Point;
using skin::Rect;
using skin::Size;
using skin::State;

// Prints a Rect as "x,y widthxheight", for example {825, 6, 20, 18} as "825,6 20x18", so that a
// mismatch reads plainly.
std::string Text(const Rect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

// A frame's picture: 30 x 40 at 10,20 in its image, fixed borders left 3, top 5, right 4,
// bottom 6.
const std::shared_ptr<const skin::Image> kImage =
    std::make_shared<const skin::Image>(skin::Image::Blank(50, 70));
// The frame picture's place in the 50 x 70 image; a maximised frame cuts its top and bottom strips
// from it.
constexpr Rect kSliceSource{10, 20, 30, 40};

// Each state of an element told apart by its fill; a frame's states with a 9-slice.
std::array<skin::StatePaint, skin::kStateCount> States(std::uint8_t shade, bool sliced = false) {
  std::array<skin::StatePaint, skin::kStateCount> states;
  for (int i = 0; i < skin::kStateCount; ++i) {
    // Red tells the elements apart and green holds the state's index, so every state of every
    // element has a fill of its own.
    states[i].fill = skin::Color{shade, static_cast<std::uint8_t>(i), 0, 255};
    // Margins in the order left 3, top 5, right 4, bottom 6, with the centre left undrawn.
    if (sliced) states[i].slice = skin::NineSlice{kImage, kSliceSource, {3, 5, 4, 6}, false};
  }
  // Only the normal state has a font colour; in the paint test every other state falls back to
  // black.
  states[static_cast<int>(State::kNormal)].font = skin::Color{1, 2, 3, 255};
  return states;
}

// A FORM section: caption 30, border 4, title indent 6, buttons 20 x 18, 2 apart, 5 from the right;
// and the three caption buttons' sections.
skin::Skin FrameSkin() {
  // The transparent comparator lets the map be searched with a string_view without building a
  // string.
  std::map<std::string, skin::Element, std::less<>> sections;
  // These numbers drive every expected place below: a 30 high caption, a 4 wide border, 20 x 18
  // buttons spaced 2 apart and 5 from the right.
  sections.emplace("FORM", skin::Element(States(10, true), {{"CAPTIONHEIGHT", 30},
                                                            {"BORDERWIDTH", 4},
                                                            {"TITLEINDENT", 6},
                                                            {"ICONWIDTH", 20},
                                                            {"ICONHEIGHT", 18},
                                                            {"ICONSPACING", 2},
                                                            {"ICONMARGIN", 5}}));
  sections.emplace("BORDERICONCLOSE", skin::Element(States(20), {}));
  sections.emplace("BORDERICONMAXIMIZE", skin::Element(States(30), {}));
  sections.emplace("BORDERICONMINIMIZE", skin::Element(States(40), {}));
  return skin::Skin("test", 8, std::move(sections));
}

const skin::Skin& TestSkin() {
  // A single instance for the whole run, so the controllers and Look point into the same
  // StatePaint objects and comparing addresses is meaningful.
  static const skin::Skin skin = FrameSkin();
  return skin;
}

// The address of the skin's own paint; tests compare it with what the controller hands out.
const skin::StatePaint* Look(std::string_view section, State state) {
  return &TestSkin().Find(section)->Paint(state);
}

// The points below fall on places worked out at scale 1: close covers x 825 to 844, maximise 803
// to 822, minimise 781 to 800, all at y 6 to 23; with a border of 4, the point 1,300 lies on the
// left edge and 849,549 on the bottom right corner.
constexpr Size kWindow{850, 550};
// In a window of 850 x 550 at scale 1.
constexpr Point kClose{835, 15}, kMaximize{810, 15}, kMinimize{790, 15}, kCaption{300, 10},
    kClient{300, 300}, kLeftEdge{1, 300}, kBottomRight{849, 549};

// A threshold of 0 starts a caption move on the press itself.
skin::FrameController Controller(int drag_threshold = 0,
                                 skin::CaptionButtonSet buttons = skin::CaptionButtonSet::kAll,
                                 double scale = 1.0) {
  return skin::FrameController(TestSkin(), "FORM", scale, buttons, drag_threshold);
}

TEST(FrameController, PaintsTheFrameThenEachButtonInItsStateThenIconAndText) {
  const struct {
    bool active;
    FramePart hot, pressed;
    State frame, close, maximize, minimize;
  } cases[] = {
      {true, FramePart::kNone, FramePart::kNone, State::kNormal, State::kNormal, State::kNormal,
       State::kNormal},
      {true, FramePart::kMaximize, FramePart::kNone, State::kNormal, State::kNormal, State::kHot,
       State::kNormal},
      {true, FramePart::kClose, FramePart::kClose, State::kNormal, State::kPressed, State::kNormal,
       State::kNormal},
      {true, FramePart::kNone, FramePart::kMinimize, State::kNormal, State::kNormal, State::kNormal,
       State::kHot},
      {false, FramePart::kClose, FramePart::kNone, State::kDisabled, State::kDisabled,
       State::kDisabled, State::kDisabled},
  };
  for (const auto& c : cases) {
    skin::FrameController controller = Controller();
    controller.SetActive(c.active);
    // Into the state by the pointer: pressed (and left) first, then hot.
    if (c.pressed != FramePart::kNone) {
      // Pressing holds the part; moving on to the caption then leaves it held but no longer under
      // the pointer, and the fourth case expects such a button to paint as hot.
      const Point at = c.pressed == FramePart::kClose      ? kClose
                       : c.pressed == FramePart::kMaximize ? kMaximize
                                                           : kMinimize;
      controller.Press(at, kWindow, Click::kPrimary);
      if (c.hot != c.pressed) controller.Move(kCaption, kWindow);
    } else if (c.hot != FramePart::kNone) {
      // Only close and maximise are ever wanted hot without a press.
      controller.Move(c.hot == FramePart::kClose ? kClose : kMaximize, kWindow);
    }
    const skin::FramePaint paint = controller.Paint(kWindow, true);
    // The case's index, taken from its distance to the start of the array.
    const std::string what = std::to_string(&c - cases);
    // The frame, then close, maximise and minimise in that order.
    ASSERT_EQ(paint.items.size(), 4u) << what;
    EXPECT_EQ(paint.items[0].paint, Look("FORM", c.frame)) << what;
    EXPECT_EQ(Text(paint.items[0].target), "0,0 850x550") << what;
    EXPECT_EQ(paint.items[1].paint, Look("BORDERICONCLOSE", c.close)) << what;
    EXPECT_EQ(paint.items[2].paint, Look("BORDERICONMAXIMIZE", c.maximize)) << what;
    EXPECT_EQ(paint.items[3].paint, Look("BORDERICONMINIMIZE", c.minimize)) << what;
    // In the inactive case the frame is disabled, which has no font, so the colour expected is
    // black.
    EXPECT_TRUE(paint.text_color ==
                TestSkin().Find("FORM")->Paint(c.frame).font.value_or(skin::Color{0, 0, 0, 255}))
        << what;
  }
}

// Worked at 850 and scale 1: close sits at x 850 - 5 - 20 = 825 and y (30 - 18) / 2 = 6, and each
// further button is 20 + 2 to the left. The icon sits at the title indent 6 and y (30 - 16) / 2 =
// 7. The text starts 3 past the icon (6 + 16 + 3 = 25), or at the indent when there is no icon,
// and ends one spacing before the leftmost button: 781 - 2 = 779, a width of 754. At scale 2 the
// FORM numbers double but the window does not: 850 - 10 - 40 = 800.
TEST(FrameController, PlacesButtonsIconAndTextAtAnyWidthAndScale) {
  const struct {
    int width;
    double scale;
    skin::CaptionButtonSet buttons;
    bool has_icon;
    std::vector<std::string> buttons_at;  // close, maximize, minimize as shown
    std::string icon;
    std::optional<std::string> text;
  } cases[] = {
      {850,
       1.0,
       skin::CaptionButtonSet::kAll,
       true,
       {"825,6 20x18", "803,6 20x18", "781,6 20x18"},
       "6,7 16x16",
       "25,0 754x30"},
      {850,
       1.0,
       skin::CaptionButtonSet::kAll,
       false,
       {"825,6 20x18", "803,6 20x18", "781,6 20x18"},
       "6,7 16x16",
       "6,0 773x30"},
      {850,
       2.0,
       skin::CaptionButtonSet::kAll,
       true,
       {"800,12 40x36", "756,12 40x36", "712,12 40x36"},
       "12,14 32x32",
       "50,0 658x60"},
      {1200,
       1.5,
       skin::CaptionButtonSet::kAll,
       true,
       {"1162,9 30x27", "1129,9 30x27", "1096,9 30x27"},
       "9,10 24x24",
       "37,0 1056x45"},
      {850,
       1.0,
       skin::CaptionButtonSet::kCloseOnly,
       true,
       {"825,6 20x18"},
       "6,7 16x16",
       "25,0 798x30"},
      {100,
       1.0,
       skin::CaptionButtonSet::kAll,
       true,
       {"75,6 20x18", "53,6 20x18", "31,6 20x18"},
       "6,7 16x16",
       "25,0 4x30"},
      // No room left of the buttons: no text.
      {90,
       1.0,
       skin::CaptionButtonSet::kAll,
       true,
       {"65,6 20x18", "43,6 20x18", "21,6 20x18"},
       "6,7 16x16",
       std::nullopt},
  };
  // At a width of 90 the leftmost button is at 21, so the text would end at 19, before its start
  // at 25, and none is placed.
  for (const auto& c : cases) {
    const skin::FramePaint paint =
        Controller(0, c.buttons, c.scale).Paint({c.width, 400}, c.has_icon);
    const std::string what = std::to_string(c.width) + " at " + std::to_string(c.scale);
    // One item for the frame and one for each button shown.
    ASSERT_EQ(paint.items.size(), c.buttons_at.size() + 1) << what;
    // The frame item always covers the whole window.
    EXPECT_EQ(Text(paint.items[0].target), Text({0, 0, c.width, 400})) << what;
    for (size_t i = 0; i < c.buttons_at.size(); ++i)
      EXPECT_EQ(Text(paint.items[i + 1].target), c.buttons_at[i]) << what << " button " << i;
    EXPECT_EQ(Text(paint.icon), c.icon) << what;
    // Compares as optionals, so "no text" is checked as well as a place.
    EXPECT_EQ(paint.text ? std::optional(Text(*paint.text)) : std::nullopt, c.text) << what;
  }
}

// One pointer event and what the frame answers, and its buttons' state after it.
struct Step {
  // kReleaseOff is a release off the window, passed on as no point; kCaptureLost is the pointer
  // taken away.
  enum Kind { kMove, kLeave, kPress, kDouble, kSecondary, kRelease, kReleaseOff, kCaptureLost };
  Kind kind;
  Point at;
  FrameAction action;
  bool handled;
  FramePart hot, pressed;
  // drag_from is checked only for drag actions; edge is checked on every step and defaults to no
  // part.
  Point drag_from{};
  FramePart edge = FramePart::kNone;
};

// Turns a scripted kind into the matching controller call at its point in the 850 x 550 window.
skin::FrameResponse Do(skin::FrameController& controller, const Step& step) {
  switch (step.kind) {
    case Step::kMove:
      return controller.Move(step.at, kWindow);
    case Step::kLeave:
      return controller.Leave();
    case Step::kPress:
      return controller.Press(step.at, kWindow, Click::kPrimary);
    case Step::kDouble:
      return controller.Press(step.at, kWindow, Click::kDouble);
    case Step::kSecondary:
      return controller.Press(step.at, kWindow, Click::kSecondary);
    case Step::kRelease:
      return controller.Release(step.at, kWindow);
    case Step::kReleaseOff:
      return controller.Release(std::nullopt, kWindow);
    case Step::kCaptureLost:
      return controller.CaptureLost();
  }
  // Reached only for a value outside the enum; it gives an empty response.
  return {};
}

constexpr FramePart kNoPart = FramePart::kNone;
constexpr FrameAction kNothing = FrameAction::kNone;

struct Sequence {
  const char* what;
  int drag_threshold;
  bool maximized;
  std::vector<Step> steps;
};

// A fresh controller for every sequence, so no hot or held part carries over between sequences.
void Play(const Sequence& sequence, skin::CaptionButtonSet buttons = skin::CaptionButtonSet::kAll) {
  skin::FrameController controller = Controller(sequence.drag_threshold, buttons);
  // Set before the first step, because the maximise button's action and the edges depend on it.
  controller.SetMaximized(sequence.maximized);
  for (size_t i = 0; i < sequence.steps.size(); ++i) {
    const Step& step = sequence.steps[i];
    const skin::FrameResponse response = Do(controller, step);
    const std::string where = std::string(sequence.what) + ", step " + std::to_string(i);
    EXPECT_EQ(response.action, step.action) << where;
    EXPECT_EQ(response.handled, step.handled) << where;
    EXPECT_EQ(controller.Hot(), step.hot) << where;
    EXPECT_EQ(controller.Pressed(), step.pressed) << where;
    if (response.action == FrameAction::kMoveDrag || response.action == FrameAction::kResizeDrag) {
      EXPECT_EQ(response.drag_from, step.drag_from) << where;
    }
    EXPECT_EQ(response.edge, step.edge) << where;
    // A press that holds a caption button takes the pointer until the release; nothing else does.
    const bool press = step.kind == Step::kPress || step.kind == Step::kDouble;
    // Only a press or double click that leaves a caption button held may take the pointer; a
    // caption press, an edge press, a release and a move never do.
    EXPECT_EQ(response.capture, press && step.pressed != kNoPart) << where;
  }
}

// A button acts only when it is released over itself; a release elsewhere, off the window or after
// the capture is lost drops the held button without acting.
TEST(FrameController, CaptionButtonsActOnReleaseOverThemselvesOnly) {
  const Sequence sequences[] = {
      {"click close",
       0,
       false,
       {{Step::kMove, kClose, kNothing, false, FramePart::kClose, kNoPart},
        {Step::kPress, kClose, kNothing, true, FramePart::kClose, FramePart::kClose},
        {Step::kRelease, kClose, FrameAction::kClose, true, kNoPart, kNoPart}}},
      {"off and back on before the release",
       0,
       false,
       {{Step::kPress, kMinimize, kNothing, true, FramePart::kMinimize, FramePart::kMinimize},
        {Step::kMove, kCaption, kNothing, true, kNoPart, FramePart::kMinimize},
        // The other buttons are not hot while one is held.
        {Step::kMove, kClose, kNothing, true, kNoPart, FramePart::kMinimize},
        // Leaving the window changes nothing: the held button follows the moves.
        {Step::kLeave, {}, kNothing, false, kNoPart, FramePart::kMinimize},
        {Step::kMove, kMinimize, kNothing, true, FramePart::kMinimize, FramePart::kMinimize},
        {Step::kLeave, {}, kNothing, false, FramePart::kMinimize, FramePart::kMinimize},
        {Step::kRelease, kMinimize, FrameAction::kMinimize, true, kNoPart, kNoPart}}},
      {"released over another button",
       0,
       false,
       {{Step::kPress, kMaximize, kNothing, true, FramePart::kMaximize, FramePart::kMaximize},
        {Step::kRelease, kMinimize, kNothing, true, kNoPart, kNoPart}}},
      {"released off the window",
       0,
       false,
       {{Step::kPress, kClose, kNothing, true, FramePart::kClose, FramePart::kClose},
        {Step::kReleaseOff, {}, kNothing, true, kNoPart, kNoPart}}},
      {"capture lost",
       0,
       false,
       {{Step::kPress, kClose, kNothing, true, FramePart::kClose, FramePart::kClose},
        {Step::kCaptureLost, {}, kNothing, false, kNoPart, kNoPart},
        {Step::kRelease, kClose, kNothing, false, kNoPart, kNoPart}}},
      {"maximise",
       0,
       false,
       {{Step::kPress, kMaximize, kNothing, true, FramePart::kMaximize, FramePart::kMaximize},
        {Step::kRelease, kMaximize, FrameAction::kMaximize, true, kNoPart, kNoPart}}},
      {"restore",
       0,
       true,
       {{Step::kPress, kMaximize, kNothing, true, FramePart::kMaximize, FramePart::kMaximize},
        {Step::kRelease, kMaximize, FrameAction::kRestore, true, kNoPart, kNoPart}}},
      {"hot follows the pointer",
       0,
       false,
       {{Step::kMove, kMinimize, kNothing, false, FramePart::kMinimize, kNoPart},
        {Step::kMove, kCaption, kNothing, false, kNoPart, kNoPart},
        {Step::kMove, kMaximize, kNothing, false, FramePart::kMaximize, kNoPart},
        {Step::kLeave, {}, kNothing, false, kNoPart, kNoPart},
        {Step::kMove, kClient, kNothing, false, kNoPart, kNoPart},
        {Step::kRelease, kClient, kNothing, false, kNoPart, kNoPart}}},
  };
  // Each sequence uses the default threshold 0 and all three buttons.
  for (const Sequence& sequence : sequences) Play(sequence);
}

// With a threshold of 4, after a press at 300,10, the move to 304,6 is 4 along each axis and stays
// within it, and 305,10 is 5 along x and starts the move; the drag is reported once, from the
// press point, and later moves answer nothing.
TEST(FrameController, CaptionMovesAfterTheThresholdAndADoubleClickMaximisesOrRestores) {
  const Sequence sequences[] = {
      {"moved past the threshold",
       4,
       false,
       {{Step::kPress, kCaption, kNothing, true, kNoPart, kNoPart},
        {Step::kMove, {304, 6}, kNothing, false, kNoPart, kNoPart},
        {Step::kMove, {305, 10}, FrameAction::kMoveDrag, true, kNoPart, kNoPart, kCaption},
        {Step::kMove, {320, 10}, kNothing, false, kNoPart, kNoPart}}},
      {"released before the threshold",
       4,
       false,
       {{Step::kPress, kCaption, kNothing, true, kNoPart, kNoPart},
        {Step::kRelease, kCaption, kNothing, false, kNoPart, kNoPart},
        {Step::kMove, {320, 10}, kNothing, false, kNoPart, kNoPart}}},
      {"double click maximises without a move",
       4,
       false,
       {{Step::kPress, kCaption, kNothing, true, kNoPart, kNoPart},
        {Step::kRelease, kCaption, kNothing, false, kNoPart, kNoPart},
        {Step::kPress, kCaption, kNothing, true, kNoPart, kNoPart},
        {Step::kDouble, kCaption, FrameAction::kMaximize, true, kNoPart, kNoPart},
        {Step::kMove, {320, 10}, kNothing, false, kNoPart, kNoPart},
        {Step::kRelease, {320, 10}, kNothing, false, kNoPart, kNoPart}}},
      {"double click restores",
       4,
       true,
       {{Step::kPress, kCaption, kNothing, true, kNoPart, kNoPart},
        {Step::kRelease, kCaption, kNothing, false, kNoPart, kNoPart},
        {Step::kPress, kCaption, kNothing, true, kNoPart, kNoPart},
        {Step::kDouble, kCaption, FrameAction::kRestore, true, kNoPart, kNoPart}}},
      // A maximised window's edges are its caption.
      {"double click on a maximised window's top edge",
       4,
       true,
       {{Step::kDouble, {0, 0}, FrameAction::kRestore, true, kNoPart, kNoPart}}},
      {"no threshold: the move starts at the press",
       0,
       false,
       {{Step::kPress, kCaption, FrameAction::kMoveDrag, true, kNoPart, kNoPart, kCaption},
        {Step::kDouble, kCaption, FrameAction::kMaximize, true, kNoPart, kNoPart}}},
      {"a double click on a button presses it",
       4,
       false,
       {{Step::kDouble, kClose, kNothing, true, FramePart::kClose, FramePart::kClose},
        {Step::kRelease, kClose, FrameAction::kClose, true, kNoPart, kNoPart}}},
      {"edges resize at the press",
       4,
       false,
       {{Step::kPress, kLeftEdge, FrameAction::kResizeDrag, true, kNoPart, kNoPart, kLeftEdge,
         FramePart::kWest},
        {Step::kPress, kBottomRight, FrameAction::kResizeDrag, true, kNoPart, kNoPart, kBottomRight,
         FramePart::kSouthEast},
        {Step::kDouble, kLeftEdge, kNothing, false, kNoPart, kNoPart}}},
      {"the window menu on the caption",
       4,
       false,
       {{Step::kSecondary, kCaption, FrameAction::kWindowMenu, true, kNoPart, kNoPart},
        {Step::kSecondary, kClient, kNothing, false, kNoPart, kNoPart},
        {Step::kSecondary, kClose, kNothing, false, kNoPart, kNoPart},
        {Step::kPress, kClient, kNothing, false, kNoPart, kNoPart}}},
  };
  // Play checks the caption button rules again under kCloseOnly: no maximise on a double click,
  // and the place where maximise would be is never hot.
  for (const Sequence& sequence : sequences) Play(sequence);
  // Without a maximise button, a double click on the caption does nothing.
  Play({"close only",
        4,
        false,
        {{Step::kDouble, kCaption, kNothing, true, kNoPart, kNoPart},
         {Step::kMove, kMaximize, kNothing, false, kNoPart, kNoPart}}},
       skin::CaptionButtonSet::kCloseOnly);
}

TEST(FrameController, MovesTellTheEdgeUnderThePointerAndWhenToRedraw) {
  const struct {
    Point at;
    bool maximized;
    FramePart cursor;
    bool redraw;  // after a move to the caption
  } cases[] = {{kLeftEdge, false, FramePart::kWest, false},
               {kBottomRight, false, FramePart::kSouthEast, false},
               {{0, 0}, false, FramePart::kNorthWest, false},
               {kClose, false, kNoPart, true},
               {kCaption, false, kNoPart, false},
               {kClient, false, kNoPart, false},
               {kLeftEdge, true, kNoPart, false}};
  // A move to the caption first leaves no part hot, so redraw reports only a change of hot part,
  // as on close; repeating the same move never redraws, and a maximised window's edge gives no
  // resize cursor.
  for (const auto& c : cases) {
    skin::FrameController controller = Controller();
    controller.SetMaximized(c.maximized);
    controller.Move(kCaption, kWindow);
    const skin::FrameResponse response = controller.Move(c.at, kWindow);
    EXPECT_EQ(response.cursor, c.cursor) << c.at.x << "," << c.at.y;
    EXPECT_EQ(response.redraw, c.redraw) << c.at.x << "," << c.at.y;
    EXPECT_FALSE(controller.Move(c.at, kWindow).redraw) << c.at.x << "," << c.at.y;
  }
  // SetActive and SetMaximized return whether the state changed; a new controller starts active
  // and not maximised.
  skin::FrameController controller = Controller();
  EXPECT_FALSE(controller.SetActive(true));
  EXPECT_TRUE(controller.SetActive(false));
  EXPECT_TRUE(controller.SetMaximized(true));
  EXPECT_FALSE(controller.SetMaximized(true));
}

// The solid client area at scale 1 is x 4, y 30, width 850 - 2 * 4 = 842 and height 550 - 30 - 4 =
// 516; at scale 2 every number doubles.
TEST(FrameController, ShapeIsTheNormalFrameOverTheWindowWithTheClientSolid) {
  const struct {
    double scale;
    Size window;
    Rect solid;
  } cases[] = {{1.0, {850, 550}, {4, 30, 842, 516}}, {2.0, {1700, 1100}, {8, 60, 1684, 1032}}};
  for (const auto& c : cases) {
    const std::optional<skin::FrameShape> shape =
        Controller(0, skin::CaptionButtonSet::kAll, c.scale).Shape(c.window);
    ASSERT_TRUE(shape) << c.scale;
    EXPECT_EQ(shape->paint, Look("FORM", State::kNormal)) << c.scale;
    EXPECT_TRUE(shape->size == c.window) << c.scale;
    EXPECT_EQ(Text(shape->solid), Text(c.solid)) << c.scale;
  }
}

// No see-through corners while maximised: the window is whole, and the frame's top and bottom
// edges run through the corners between its fill and its picture.
TEST(FrameController, MaximisedWindowIsWholeWithSquareCorners) {
  // While maximised the frame paints as a fill over the whole window, a top and a bottom strip,
  // the full picture and then the three buttons: 7 items in place of 4.
  const struct {
    double scale;
    bool active;
    Size window;
    Rect top, bottom;
  } cases[] = {{1.0, true, {850, 550}, {0, 0, 850, 5}, {0, 544, 850, 6}},
               {2.0, false, {1700, 1100}, {0, 0, 1700, 10}, {0, 1088, 1700, 12}}};
  for (const auto& c : cases) {
    skin::FrameController controller = Controller(0, skin::CaptionButtonSet::kAll, c.scale);
    controller.SetActive(c.active);
    EXPECT_TRUE(controller.Shape(c.window)) << c.scale;
    EXPECT_EQ(controller.Paint(c.window, true).items.size(), 4u) << c.scale;
    controller.SetMaximized(true);
    EXPECT_FALSE(controller.Shape(c.window)) << c.scale;
    const skin::FramePaint paint = controller.Paint(c.window, true);
    ASSERT_EQ(paint.items.size(), 7u) << c.scale;
    const skin::StatePaint& frame = *Look("FORM", c.active ? State::kNormal : State::kDisabled);
    const Rect whole{0, 0, c.window.width, c.window.height};
    const skin::FramePaintItem &fill = paint.items[0], &top = paint.items[1],
                               &bottom = paint.items[2], &rest = paint.items[3];
    EXPECT_TRUE(fill.paint->fill == frame.fill && !fill.paint->slice) << c.scale;
    EXPECT_EQ(Text(fill.target), Text(whole)) << c.scale;
    ASSERT_TRUE(top.paint->slice && bottom.paint->slice) << c.scale;
    EXPECT_FALSE(top.paint->fill || bottom.paint->fill) << c.scale;
    // The top strip is cut from the picture between its side borders: x 10 + 3 = 13, width 30 - 3
    // - 4 = 23, the top border's 5 high; the bottom strip starts at 20 + 40 - 6 = 54 and is 6
    // high.
    EXPECT_EQ(Text(top.paint->slice->source), "13,20 23x5") << c.scale;
    EXPECT_EQ(Text(bottom.paint->slice->source), "13,54 23x6") << c.scale;
    // No margins and a drawn centre, so each strip stretches whole across the window's width.
    EXPECT_TRUE(top.paint->slice->margins == skin::Margins{} && top.paint->slice->draw_center);
    // At scale 1 the bottom strip starts at 550 - 6 = 544; at scale 2 the strips grow to 10 and
    // 12, and the bottom one starts at 1100 - 12 = 1088.
    EXPECT_EQ(Text(top.target), Text(c.top)) << c.scale;
    EXPECT_EQ(Text(bottom.target), Text(c.bottom)) << c.scale;
    // The rest is the frame's own 9-slice without a fill, drawn over the whole window.
    EXPECT_FALSE(rest.paint->fill) << c.scale;
    ASSERT_TRUE(rest.paint->slice) << c.scale;
    EXPECT_EQ(Text(rest.paint->slice->source), Text(kSliceSource)) << c.scale;
    EXPECT_EQ(Text(rest.target), Text(whole)) << c.scale;
    // The buttons follow the four frame items and take the frame's active or disabled state.
    EXPECT_EQ(paint.items[4].paint,
              Look("BORDERICONCLOSE", c.active ? State::kNormal : State::kDisabled));
  }
}

TEST(FrameController, AccessibleNamesFollowTheMaximisedState) {
  skin::FrameController controller = Controller();
  EXPECT_EQ(controller.AccessibleName(FramePart::kClose), "Close");
  EXPECT_EQ(controller.AccessibleName(FramePart::kMaximize), "Maximize");
  EXPECT_EQ(controller.AccessibleName(FramePart::kMinimize), "Minimize");
  EXPECT_EQ(controller.ActionOf(FramePart::kMaximize), FrameAction::kMaximize);
  controller.SetMaximized(true);
  EXPECT_EQ(controller.AccessibleName(FramePart::kMaximize), "Restore");
  EXPECT_EQ(controller.ActionOf(FramePart::kMaximize), FrameAction::kRestore);
  // The window menu opens at the client's top left: the border 4 across and the caption 30 down.
  EXPECT_EQ(controller.WindowMenuPlace(), (Point{4, 30}));
}

}  // namespace
