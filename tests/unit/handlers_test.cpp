// The window's handlers against a fake backend: start-up order, title tracking, layout, the
// stay-on-top placement call and the error display.
#include <fenv.h>
#if defined(_WIN32)
#include <float.h>
#elif defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#endif
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

#include "app/program.h"
#include "app/unit1.h"
#include "common/native_path.h"
#include "fake_backend.h"
#include "forms/application.h"
#include "forms/component_classes.h"
#include "os/resources.h"
#include "os/system.h"

namespace {

using app::Form1;
using fake::FakeBackend;
using forms::TApplication;

// The x87 control word without its reserved bit 6, which always reads as set.
constexpr unsigned kControlBits = 0x1F3F;

// Back to the process's start-up state, which an earlier test may have changed for good.
void ResetFloatingPointUnit() {
#if defined(_WIN32)
  _fpreset();
#elif defined(__i386__) || defined(__x86_64__)
  __fpu_control = _FPU_DEFAULT;
  fpu_control_t word = _FPU_DEFAULT;
  _FPU_SETCW(word);
#endif
  fesetenv(FE_DFL_ENV);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::setlocale(LC_ALL, "C.UTF-8");
    ResetFloatingPointUnit();
    application =
        std::make_unique<TApplication>(backend, test_support::NativePath("/opt/app/Project1"));
  }
  void TearDown() override {
    application.reset();
    app::FinalizeUnit1();
  }
  void Create() {
    application->CreateForm(Form1);
    form = backend.form;
  }
  std::vector<std::string>& calls() { return backend.journal.calls; }

  FakeBackend backend;
  std::unique_ptr<TApplication> application;
  fake::FakeForm* form = nullptr;
};

TEST_F(WindowTest, CreationLoadsThePageBesideTheExecutableThenSilencesTheView) {
  Create();
  ASSERT_NE(Form1, nullptr);
  EXPECT_EQ(calls(), (std::vector<std::string>{
                         "Caption ", "Navigate " + test_support::NativePath("/opt/app/index.html"),
                         "Silent 1"}));
  application->Run();
  EXPECT_EQ(calls().back(), "Run");
  EXPECT_EQ(calls()[calls().size() - 2], "Show");
  EXPECT_EQ(os::FloatingPointControlWord() & kControlBits, 0x133F);
}

TEST_F(WindowTest, FailedNavigationIsShownAndLeavesTheRestUndone) {
  backend.fail_navigate = true;
  Create();
  EXPECT_EQ(calls(),
            (std::vector<std::string>{"Caption ", "Message Project1: Navigation refused."}));
  // Owned by the window being made, not an unowned box: it keeps the standard look.
  EXPECT_EQ(backend.message_owners, (std::vector<ui::BoxOwner>{{true, form}}));
  EXPECT_EQ(os::FloatingPointControlWord() & kControlBits, 0x033F);  // still the default
  ASSERT_NE(Form1, nullptr);                                         // the window still opens
  application->Run();
  EXPECT_EQ(calls().back(), "Run");
}

TEST_F(WindowTest, StoredGeometryAndLayout) {
  Create();
  EXPECT_EQ(form->outer, (ui::Rect{192, 115, 850, 550}));
  // Client 842 x 515 with this frame: the controls sit as stored.
  EXPECT_EQ(form->web_view->bounds, (ui::Rect{0, 0, 842, 515}));
  EXPECT_EQ(form->check_box->bounds, (ui::Rect{784, 8, 49, 17}));
  EXPECT_EQ(form->button->bounds, (ui::Rect{712, 8, 65, 17}));
  EXPECT_EQ(form->check_box->caption, "置顶");
  EXPECT_EQ(form->button->caption, "屏蔽广告");
  EXPECT_TRUE(form->check_box->font.bold);
  EXPECT_EQ(form->check_box->font.name, "MS Serif");
  EXPECT_EQ(form->button->font.name, "MS Sans Serif");
  EXPECT_EQ(form->icon.size(), 22486u);
  // Only the two small controls give a scroll range: 8 + 17.
  EXPECT_EQ(form->vertical_scroll_range, 25);
  EXPECT_EQ(form->tab_order,
            (std::vector<ui::NativeControl*>{form->web_view, form->check_box, form->button}));

  struct Case {
    int outer_width, client_width;
  } cases[] = {{1008, 1000}, {138, 130}, {66, 58}, {20, 12}};
  for (auto c : cases) {
    form->Resize(c.outer_width, 300);
    EXPECT_EQ(form->web_view->bounds, (ui::Rect{0, 0, c.client_width, 265}));
    EXPECT_EQ(form->check_box->bounds, (ui::Rect{c.client_width - 58, 8, 49, 17}));
    EXPECT_EQ(form->button->bounds, (ui::Rect{c.client_width - 130, 8, 65, 17}));
  }
}

// The keys a user of the form library expects: Space and Enter click the focused button, only
// Space the check box.
TEST_F(WindowTest, KeysThatClickTheSmallControls) {
  Create();
  EXPECT_EQ(form->button->click_keys, (ui::ClickKeys{.space = true, .enter = true}));
  EXPECT_EQ(form->check_box->click_keys, (ui::ClickKeys{.space = true, .enter = false}));
}

// The form's scroll bar, shown while the client area is lower than the 25 pixels the small
// controls reach: a line is 8 pixels, a page the client area's height, and every control moves
// up by the position, the page too.
TEST_F(WindowTest, ScrollingMovesEveryControlByTheLibrarysIncrement) {
  using ui::ScrollRequest;
  Create();
  form->Resize(400, 12 + form->frame_height);
  ASSERT_EQ(form->vertical_scroll_range, 25);
  struct Case {
    int from;
    ScrollRequest request;
    int thumb, to;
  } cases[] = {
      {0, ScrollRequest::kLineDown, 0, 8},  {8, ScrollRequest::kLineDown, 0, 13},
      {13, ScrollRequest::kLineUp, 0, 5},   {5, ScrollRequest::kLineUp, 0, 0},
      {0, ScrollRequest::kPageDown, 0, 12}, {13, ScrollRequest::kPageUp, 0, 1},
      {0, ScrollRequest::kBottom, 0, 13},   {13, ScrollRequest::kTop, 0, 0},
      {0, ScrollRequest::kThumb, 6, 6},     {0, ScrollRequest::kThumb, 30, 13},
      {6, ScrollRequest::kThumb, -4, 0},
  };
  for (const Case& c : cases) {
    form->on_scroll(ScrollRequest::kThumb, c.from);
    form->on_scroll(c.request, c.thumb);
    const int client_width = 400 - form->frame_width;
    EXPECT_EQ(form->vertical_scroll_position, c.to) << c.from << " " << int(c.request);
    EXPECT_EQ(form->web_view->bounds, (ui::Rect{0, -c.to, client_width, 12}));
    EXPECT_EQ(form->check_box->bounds, (ui::Rect{client_width - 58, 8 - c.to, 49, 17}));
    EXPECT_EQ(form->button->bounds, (ui::Rect{client_width - 130, 8 - c.to, 65, 17}));
  }
  // A higher client area keeps the position as far as the range allows.
  form->on_scroll(ScrollRequest::kBottom, 0);
  form->Resize(400, 20 + form->frame_height);
  EXPECT_EQ(form->vertical_scroll_position, 5);
  EXPECT_EQ(form->button->bounds.top, 3);
  form->Resize(400, 300);
  EXPECT_EQ(form->vertical_scroll_position, 0);
  EXPECT_EQ(form->web_view->bounds.top, 0);
}

// The layout grows by the form font's text height at the running resolution over the 13 pixels
// the definition was laid out for: at 144 dpi its 11 pixels become 17 (16.5 rounded as MulDiv
// does), whose text here is 20 pixels high.
TEST_F(WindowTest, LayoutScaleIsTheFormFontsTextHeightOverThirteen) {
  backend.resolution = 144;
  backend.text_heights = {{17, 20}};
  Create();
  ASSERT_FALSE(backend.measured_fonts.empty());
  EXPECT_EQ(backend.measured_fonts.back(), (ui::FontSpec{"MS Sans Serif", 17, false}));
  EXPECT_DOUBLE_EQ(backend.LayoutScale(), 20.0 / 13);
  EXPECT_EQ(form->outer, (ui::Rect{192, 115, 1308, 846}));
  int client = 1308 - form->frame_width;
  // Right gap 9 and width 49 of the design client width 842 (1295 scaled), top 8, height 17.
  EXPECT_EQ(form->check_box->bounds, (ui::Rect{client - 89, 12, 75, 26}));
}

// Both backends take the controls' fonts at the layout's scale, rounded to whole pixels.
TEST_F(WindowTest, FontsFollowTheDisplayResolution) {
  // The form's font at the resolution, its text height there, the controls' font.
  struct Case {
    int resolution, form_font, text_height, font_height;
  } cases[] = {{96, 11, 13, 11}, {120, 14, 16, 14}, {144, 17, 20, 17}, {192, 22, 26, 22}};
  for (const Case& c : cases) {
    backend.resolution = c.resolution;
    backend.text_heights = {{c.form_font, c.text_height}};
    Create();
    EXPECT_EQ(form->check_box->font.pixels, c.font_height) << c.resolution;
    EXPECT_EQ(form->button->font.pixels, c.font_height) << c.resolution;
    TearDown();
    SetUp();
  }
}

// Moved to a screen of another resolution, the window takes the rectangle the system suggests and
// lays itself out again at that screen's scale: controls, fonts and the skin's frame.
TEST_F(WindowTest, ResolutionChangeTakesTheSuggestedRectangleAndScalesAgain) {
  backend.text_heights = {{11, 13}, {22, 26}};
  Create();
  ASSERT_NE(form->on_resolution_changed, nullptr);
  form->on_resolution_changed(192, {300, 200, 1700, 1100});
  EXPECT_DOUBLE_EQ(backend.LayoutScale(), 2.0);
  EXPECT_EQ(form->outer, (ui::Rect{300, 200, 1700, 1100}));
  int client = 1700 - form->frame_width;
  EXPECT_EQ(form->check_box->bounds, (ui::Rect{client - 116, 16, 98, 34}));
  EXPECT_EQ(form->button->bounds, (ui::Rect{client - 260, 16, 130, 34}));
  EXPECT_EQ(form->check_box->font.pixels, 22);
  EXPECT_EQ(form->button->font.pixels, 22);
}

// Tab and Shift+Tab go round the controls in tab order, past those that cannot take the focus;
// from none of them, to the first or the last.
TEST_F(WindowTest, TabGoesRoundTheControlsInTabOrder) {
  Create();
  form->check_box->can_focus = false;
  struct Case {
    ui::NativeControl* from;
    bool backwards;
    const char* to;
  } cases[] = {{nullptr, false, "Tab to WebBrowser"},
               {nullptr, true, "Tab to 屏蔽广告 backwards"},
               {form->web_view, false, "Tab to 屏蔽广告"},
               {form->button, false, "Tab to WebBrowser"},
               {form->web_view, true, "Tab to 屏蔽广告 backwards"},
               {form->button, true, "Tab to WebBrowser backwards"}};
  for (const Case& c : cases) {
    calls().clear();
    form->on_tab(c.from, c.backwards);
    EXPECT_EQ(calls(), (std::vector<std::string>{c.to})) << c.to;
  }
  // Only the control that has the focus can take it: it keeps it.
  form->web_view->can_focus = false;
  calls().clear();
  form->on_tab(form->button, false);
  EXPECT_EQ(calls(), (std::vector<std::string>{"Tab to 屏蔽广告"}));
}

TEST_F(WindowTest, FirstActivationFocusesTheBrowser) {
  Create();
  calls().clear();
  form->on_activate();
  form->on_activate();
  EXPECT_EQ(calls(), (std::vector<std::string>{"Focus WebBrowser"}));
}

TEST_F(WindowTest, CompletedDocumentsNameTheWindow) {
  Create();
  auto* view = form->web_view;
  calls().clear();
  view->Complete(std::make_shared<fake::FakeHtmlDocument>(u"我的主页"));
  EXPECT_EQ(form->caption, "我的主页");
  auto first = app::HtmlDocument;
  // The same title again changes nothing.
  view->Complete(std::make_shared<fake::FakeHtmlDocument>(u"我的主页"));
  EXPECT_EQ(calls(), (std::vector<std::string>{"Caption 我的主页"}));
  EXPECT_NE(app::HtmlDocument, first);

  // Not an HTML document: the error box, caption and kept document unchanged.
  auto kept = app::HtmlDocument;
  backend.Deliver([&] { view->Complete(std::make_shared<fake::FakeOtherDocument>()); });
  EXPECT_EQ(calls().back(), "Message Project1: Interface not supported.");
  EXPECT_EQ(form->caption, "我的主页");
  EXPECT_EQ(app::HtmlDocument, kept);

  // No document at all: nothing shown, nothing changed.
  size_t before = calls().size();
  backend.Deliver([&] { view->Complete(nullptr); });
  EXPECT_EQ(calls().size(), before);

  view->Complete(std::make_shared<fake::FakeHtmlDocument>(u""));
  EXPECT_EQ(form->caption, "");
}

#ifndef _WIN32  // the code page is the process's own there: tests/windows/codepage_test.cpp
TEST_F(WindowTest, TitleOutsideTheCodePageIsSubstituted) {
  std::setlocale(LC_ALL, "C");
  Create();
  form->web_view->Complete(std::make_shared<fake::FakeHtmlDocument>(u"Hi 置顶"));
  EXPECT_EQ(form->caption, "Hi ??");
}
#endif

TEST_F(WindowTest, StayOnTopPlacesTheWindowWhereItIsNow) {
  Create();
  calls().clear();
  form->check_box->Click();
  form->outer = {40, 60, 700, 400};  // the user moved and resized it
  form->check_box->Click();
  form->check_box->Click();
  using ui::Placement;
  EXPECT_EQ(backend.placements, (std::vector<Placement>{{true, {{192, 115, 850, 550}}, true},
                                                        {false, {{40, 60, 700, 400}}, true},
                                                        {true, {{40, 60, 700, 400}}, true}}));
  EXPECT_EQ(calls(), (std::vector<std::string>(3, "Focus WebBrowser")));
}

// The window manager's "always on top", set and taken away at another's request: the box shows
// it and nothing of a click happens, no focus move, no placement. The reports of the program's
// own requests change nothing.
TEST_F(WindowTest, TopmostSetByOthersShowsInTheBoxOnly) {
  Create();
  calls().clear();
  for (bool topmost : {true, false, true, false}) {
    form->on_kept_above_changed(topmost);
    EXPECT_EQ(form->check_box->checked, topmost);
    EXPECT_EQ(form->topmost, topmost);
  }
  EXPECT_TRUE(backend.placements.empty());
  EXPECT_TRUE(calls().empty());
  form->check_box->Click();
  form->on_kept_above_changed(true);
  EXPECT_TRUE(form->check_box->checked);
  EXPECT_EQ(backend.placements.size(), 1u);
  EXPECT_EQ(calls(), std::vector<std::string>{"Focus WebBrowser"});
}

// The pointer is let go of first: a box cannot be answered while a drag holds it.
TEST_F(WindowTest, HandlerErrorsGoToTheErrorBoxOwnedByTheWindow) {
  Create();
  form->web_view->can_focus = false;
  backend.pointer_held = true;
  backend.Deliver([&] { form->check_box->Click(); });
  EXPECT_EQ(calls().back(), "Message Project1: Cannot focus a disabled or invisible window.");
  EXPECT_EQ(backend.message_owners.back(), (ui::BoxOwner{true, form}));
  EXPECT_EQ(backend.pointer_held_under_messages, std::vector<bool>{false});
  EXPECT_TRUE(backend.placements.empty());
}

// A box owned by the application opens beneath a topmost form: while it is open the form is out of
// the topmost band, and back in it afterwards, its place and activation untouched.
TEST_F(WindowTest, BoxesOpenWithTheTopmostFormOutOfTheTopmostBand) {
  Create();
  form->check_box->Click();
  ASSERT_TRUE(form->topmost);
  backend.placements.clear();
  form->web_view->can_focus = false;
  backend.Deliver([&] { form->check_box->Click(); });
  EXPECT_EQ(backend.topmost_under_messages, std::vector<bool>{false});
  EXPECT_TRUE(form->topmost);
  using ui::Placement;
  EXPECT_EQ(backend.placements, (std::vector<Placement>{Placement::KeepingAbove(false),
                                                        Placement::KeepingAbove(true)}));
  // A form that is not topmost is left where it is.
  form->web_view->can_focus = true;
  form->check_box->Click();  // checked again
  form->check_box->Click();  // unchecked
  ASSERT_FALSE(form->topmost);
  backend.placements.clear();
  form->web_view->can_focus = false;
  backend.Deliver([&] { form->check_box->Click(); });
  EXPECT_TRUE(backend.placements.empty());
}

// A form whose definition is missing: creation fails and the reference is empty again.
class TMissing : public forms::TForm {
 public:
  explicit TMissing(TComponent* owner) : TForm(owner, "TMissing") {}
};

TEST_F(WindowTest, FailedCreationEmptiesTheReference) {
  TMissing* missing = nullptr;
  try {
    application->CreateForm(missing);
    ADD_FAILURE() << "no error";
  } catch (const os::EReadError& error) {
    EXPECT_EQ(error.Message(), "Resource TMISSING not found");
  }
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(application->MainForm(), nullptr);
}

}  // namespace

namespace {

std::string StoredDefinitionText() {
  auto bytes = os::ResourceBytes("TFORM1");
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

TEST_F(WindowTest, DefinitionThatDoesNotFitTheFormFailsItsCreation) {
  struct Case {
    const char* stored;
    const char* damaged;
    const char* message;
  } cases[] = {
      {"OnClick = CheckBox1Click", "OnClick = CheckBoxClick",
       "Error reading CheckBox1.OnClick: Invalid property value"},
      {"OnClick = Button1Click", "OnClick = WebBrowser1DocumentComplete",
       "Error reading Button1.OnClick: Invalid property value"},
      {"object CheckBox1: TCheckBox", "object CheckBox1: TCheckBoxes",
       "Class TCheckBoxes not found"},
      {"  TextHeight = 13", "  TextHight = 13",
       "Error reading Form1.TextHight: Property TextHight does not exist"},
      {"object Button1: TButton", "object Button2: TButton",
       "The window definition lacks a component of TForm1"},
      {"Anchors = [akTop, akRight]", "Anchors = [akTop, akSide]",
       "Error reading CheckBox1.Anchors: Invalid property value"},
  };
  for (const auto& c : cases) {
    std::string text = StoredDefinitionText();
    size_t at = text.find(c.stored);
    ASSERT_NE(at, std::string::npos) << c.stored;
    text.replace(at, std::strlen(c.stored), c.damaged);
    auto form = std::make_unique<app::TForm1>(application.get());
    try {
      form->Create(forms::ParseDefinition(text));
      ADD_FAILURE() << "no error for " << c.damaged;
    } catch (const os::EReadError& error) {
      EXPECT_EQ(error.Message(), c.message);
    }
  }
}

}  // namespace
