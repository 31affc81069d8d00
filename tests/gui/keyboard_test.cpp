// The keyboard and what assistive technology sees: the tab order, the focus shown, the caption
// buttons, the error box's stop sign.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

#include "gui_harness.h"
#include "skin/look.h"

namespace {

using namespace std::chrono_literals;

const char* kPageWithAField =
    "<!DOCTYPE html><html><head><title>Tabs</title></head>"
    "<body style='margin:0'><p style='margin-top:200px'><input id='field'></p></body></html>";

// The bus comes first: the program is started on it.
struct OwnBus {
  gui::AccessibilityBus bus;
};

struct Running : OwnBus, gui::RunningProgram {
  explicit Running(const std::string& page, const std::vector<std::string>& environment = {})
      : RunningProgram(page, {}, With(bus.Environment(), environment)) {
    window = gui::WaitForWindow("^Tabs$");
  }
  static std::vector<std::string> With(std::vector<std::string> first,
                                       const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
  }
  // Which of page, check box and button holds the focus, as the accessibility bus tells.
  std::string Focused() const {
    std::vector<std::string> objects = bus.Objects("Project1");
    using Bus = gui::AccessibilityBus;
    if (Bus::FindIn(objects, "check box", "focused")) return "check box";
    if (Bus::FindIn(objects, "push button", "focused")) return "button";
    if (Bus::FindIn(objects, "entry", "focused")) return "page";
    return "nothing";
  }
};

TEST(Keyboard, TabMovesThroughPageCheckBoxAndButtonInTheDefinitionsOrder) {
  Running run(kPageWithAField);
  ASSERT_TRUE(run.window) << run.program->Stderr();
  run.window->Activate();
  const struct {
    const char* key;
    const char* focused;
  } steps[] = {{"Tab", "page"},         {"Tab", "check box"},       {"Tab", "button"},
               {"Tab", "page"},         {"Tab", "check box"},       {"shift+Tab", "page"},
               {"shift+Tab", "button"}, {"shift+Tab", "check box"}, {"shift+Tab", "page"}};
  int step = 0;
  for (const auto& [key, focused] : steps) {
    run.window->Key(key);
    std::string seen;
    EXPECT_TRUE(gui::WaitUntil(
        [&] {
          seen = run.Focused();
          return seen == focused;
        },
        5s))
        << "step " << step << " (" << key << "): " << seen;
    ++step;
  }
  run.window->Close();
  EXPECT_EQ(run.program->Wait(), 0);
}

// The keys a user of the form library expects on the focused small controls: Space and Enter
// click the button (its error box shows: there is no list in the folder), Space and not Enter the
// check box.
TEST(Keyboard, SpaceAndEnterClickTheButtonOnlySpaceTheCheckBox) {
  const struct {
    std::string control;  // reached by Tab from the page
    const char* key;
    bool clicks;
  } cases[] = {{"button", "Return", true},
               {"button", "space", true},
               {"check box", "space", true},
               {"check box", "Return", false}};
  for (const auto& c : cases) {
    const std::string what = std::string(c.key) + " on the " + c.control;
    Running run(kPageWithAField);
    ASSERT_TRUE(run.window) << run.program->Stderr();
    run.window->Activate();
    for (const std::string focused : {"page", "check box", "button"}) {
      run.window->Key("Tab");
      ASSERT_TRUE(gui::WaitUntil([&] { return run.Focused() == focused; }, 5s)) << what;
      if (focused == c.control) break;
    }
    run.window->Key(c.key);
    if (c.clicks && c.control == "button") {
      auto box = gui::WaitForWindow("^Project1$");
      ASSERT_TRUE(box) << what;
      box->Key("Return");
      EXPECT_TRUE(gui::WaitUntil([] { return gui::FindWindows("^Project1$").empty(); })) << what;
    } else if (c.clicks) {
      EXPECT_TRUE(gui::WaitUntil([&] { return run.window->HasState("_NET_WM_STATE_ABOVE"); }))
          << what;
    } else {
      // Once Tab after it has reached the button, the key has been taken, without a click (which
      // would have given the page the focus).
      run.window->Key("Tab");
      EXPECT_TRUE(gui::WaitUntil([&] { return run.Focused() == "button"; }, 5s)) << what;
      EXPECT_FALSE(run.window->HasState("_NET_WM_STATE_ABOVE")) << what;
    }
    run.window->Close();
    EXPECT_EQ(run.program->Wait(), 0) << what;
  }
}

// The skinned button draws a focus rectangle; the check box's ring goes when the focus leaves.
TEST(Keyboard, FocusIsShownOnTheControlThatHoldsItAndOnlyThere) {
  Running run(kPageWithAField);
  ASSERT_TRUE(run.window) << run.program->Stderr();
  run.window->Activate();
  int width = run.window->Client().width;
  auto button = [&] { return run.Look(gui::ButtonPlace(width)); };
  // The theme may draw the check box's ring just outside it: a little around it is looked at too.
  auto check_box = [&] {
    gui::Geometry place = gui::CheckBoxPlace(width);
    return run.Look({place.x - 3, place.y - 3, place.width + 6, place.height + 6});
  };
  // The looks without focus, taken once the window is surely active (the focus in the page).
  run.window->Key("Tab");
  ASSERT_TRUE(gui::WaitUntil([&] { return run.Focused() == "page"; }, 5s));
  // Once the controls have drawn their focus marks away: two looks in a row the same.
  std::string button_unfocused = button(), check_box_unfocused = check_box();
  EXPECT_TRUE(gui::WaitUntil([&] {
    std::string button_now = button(), check_box_now = check_box();
    bool steady = button_now == button_unfocused && check_box_now == check_box_unfocused;
    button_unfocused = button_now;
    check_box_unfocused = check_box_now;
    return steady;
  }));

  run.window->Key("Tab");
  ASSERT_TRUE(gui::WaitUntil([&] { return run.Focused() == "check box"; }, 5s));
  EXPECT_TRUE(gui::WaitUntil([&] { return check_box() != check_box_unfocused; }, 3s))
      << "no focus ring on the check box";
  run.window->Key("Tab");
  ASSERT_TRUE(gui::WaitUntil([&] { return run.Focused() == "button"; }, 5s));
  EXPECT_TRUE(gui::WaitUntil([&] { return button() != button_unfocused; }, 3s))
      << "no focus rectangle on the button";
  EXPECT_TRUE(gui::WaitUntil([&] { return check_box() == check_box_unfocused; }, 3s))
      << "the check box's ring stayed";
  run.window->Key("Tab");
  ASSERT_TRUE(gui::WaitUntil([&] { return run.Focused() == "page"; }, 5s));
  EXPECT_TRUE(gui::WaitUntil([&] { return button() == button_unfocused; }, 3s))
      << "the button's rectangle stayed";
  run.window->Close();
  EXPECT_EQ(run.program->Wait(), 0);
}

// Where two images of the same size differ: the bounding box, or nothing.
std::optional<gui::Geometry> Difference(const std::string& png, const std::string& other_png) {
  const std::string box = gui::Run("convert " + gui::Quote(png) + " " + gui::Quote(other_png) +
                                   " -compose difference -composite -format '%@' info: 2>/dev/null")
                              .output;
  gui::Geometry found;
  if (std::sscanf(box.c_str(), "%dx%d+%d+%d", &found.width, &found.height, &found.x, &found.y) !=
          4 ||
      found.width <= 1 || found.height <= 1)
    return std::nullopt;
  return found;
}

// At a high resolution the skinned button's focus mark stands as far inside it and is as thick as
// the layout's scale makes them (at 192 dpi, 25/13: 4 pixels in, dots of 2), in the mark's
// colour: what Tab to the button changes is the mark's outline and nothing else.
TEST(Keyboard, ButtonsFocusMarkGrowsWithTheLayoutsScale) {
  gui::Run("echo 'Xft.dpi: 192' | xrdb -merge");
  const double scale = 25.0 / 13;
  const skin::Rect button{0, 0, 125, 33};  // its size at 192 dpi, as the window definition grows
  Running run(kPageWithAField, {"LANG=C.UTF-8"});
  ASSERT_TRUE(run.window) << run.program->Stderr();
  run.window->Activate();
  const gui::Geometry client = run.window->Client();
  // The top band of the client area's right half, where the two small controls are.
  const gui::Geometry band{client.width / 2, 0, client.width - client.width / 2, client.height / 8};
  const std::string unfocused = (run.folder.path() / "unfocused.png").string(),
                    focused = (run.folder.path() / "focused.png").string();
  // The band once two looks in a row are the same, into `png`.
  auto steady_band = [&](const std::string& png, const std::function<bool()>& also) {
    std::string previous;
    return gui::WaitUntil([&] {
      const std::string shot = run.window->Capture(run.folder.path() / "shot.png");
      gui::Run("convert " + gui::Quote(shot) + " -crop " + std::to_string(band.width) + "x" +
               std::to_string(band.height) + "+" + std::to_string(band.x) + "+" +
               std::to_string(band.y) + " +repage " + gui::Quote(png));
      const std::string look =
          gui::Run("convert " + gui::Quote(png) + " -format '%#' info:").output;
      return std::exchange(previous, look) == look && also();
    });
  };
  run.window->Key("Tab");
  ASSERT_TRUE(gui::WaitUntil([&] { return run.Focused() == "page"; }, 5s));
  ASSERT_TRUE(steady_band(unfocused, [] { return true; }));
  for (const std::string control : {"check box", "button"}) {
    run.window->Key("Tab");
    ASSERT_TRUE(gui::WaitUntil([&] { return run.Focused() == control; }, 5s)) << control;
  }
  ASSERT_TRUE(steady_band(focused, [&] { return Difference(unfocused, focused).has_value(); }));
  const std::optional<gui::Geometry> changed = Difference(unfocused, focused);
  ASSERT_TRUE(changed);

  const skin::Element& element = *gui::CarriedSkin()->Find(skin::section::kButton);
  const skin::State state = skin::ControlState({.focused = true});
  const std::optional<skin::FocusMark> mark =
      skin::ButtonFocusMark(element, state, true, true, button, scale, {1, 2, 3, 255});
  ASSERT_TRUE(mark);
  EXPECT_EQ(mark->line, 2);
  EXPECT_EQ(changed->width, mark->outline.width) << "changed from x " << changed->x;
  EXPECT_EQ(changed->height, mark->outline.height) << "changed from y " << changed->y;
  // Each dot in the mark's colour, where the skin gives the button's text one.
  if (const std::optional<skin::Color> text = skin::ButtonTextColor(element, state)) {
    char expected[16];
    std::snprintf(expected, sizeof expected, "#%02X%02X%02X", text->r, text->g, text->b);
    for (const skin::Rect& dot : skin::FocusDots(*mark)) {
      const int x = changed->x + dot.x - mark->outline.x, y = changed->y + dot.y - mark->outline.y;
      const std::string seen =
          gui::Run("convert " + gui::Quote(focused) + " -crop " + std::to_string(dot.width) + "x" +
                   std::to_string(dot.height) + "+" + std::to_string(x) + "+" + std::to_string(y) +
                   " -depth 8 -unique-colors txt:- 2>/dev/null | tail -n +2")
              .output;
      EXPECT_NE(seen.find(expected), std::string::npos)
          << "dot at " << x << "," << y << ": " << seen;
      EXPECT_EQ(std::count(seen.begin(), seen.end(), '\n'), 1)
          << "dot at " << x << "," << y << ": " << seen;
    }
  }
  run.window->Close();
  EXPECT_EQ(run.program->Wait(), 0);
}

// The caption buttons the skin draws are buttons to assistive technology: named, with a press.
TEST(Accessibility, SkinsCaptionButtonsAreNamedAndPressable) {
  Running run(kPageWithAField);
  ASSERT_TRUE(run.window) << run.program->Stderr();
  for (const char* name : {"Minimize", "Maximize", "Close"})
    EXPECT_TRUE(gui::WaitUntil(
        [&] { return run.bus.Find("Project1", "push button", "showing", name).has_value(); }, 5s))
        << name;
  EXPECT_NE(run.bus.Find("Project1", "push button", "showing", "Close")->find("|click"),
            std::string::npos);
  run.bus.Press("Project1", "Maximize");
  EXPECT_TRUE(gui::WaitUntil([&] { return run.window->HasState("_NET_WM_STATE_MAXIMIZED_VERT"); }));
  EXPECT_TRUE(gui::WaitUntil(
      [&] { return run.bus.Find("Project1", "push button", "showing", "Restore").has_value(); }));
  run.bus.Press("Project1", "Close");
  EXPECT_EQ(run.program->Wait(), 0);
}

// Right after the start the page holds the keyboard focus, and says so.
TEST(Accessibility, ThePageReportsTheFocusFromTheStart) {
  Running run(
      "<!DOCTYPE html><html><head><title>Tabs</title></head><body><p><a href='#a'>a link</a>"
      "</p></body></html>");
  ASSERT_TRUE(run.window) << run.program->Stderr();
  run.window->Activate();
  std::vector<std::string> objects;
  EXPECT_TRUE(gui::WaitUntil([&] {
    objects = run.bus.Objects("Project1");
    return gui::AccessibilityBus::FindIn(objects, "document web", "focused").has_value();
  }));
  for (const char* control : {"check box", "push button", "link"})
    EXPECT_FALSE(gui::AccessibilityBus::FindIn(objects, control, "focused")) << control;
  run.window->Close();
  EXPECT_EQ(run.program->Wait(), 0);
}

// A screen reader believes what the focus changes tell it: the page's part that Tab or Shift+Tab
// takes the focus out of the page from is no longer focused to it, beside the control that is. Tab
// goes through the page's parts as before, a button in the page's own shadow tree included.
TEST(Accessibility, ThePagesPartLeftByTabIsReportedUnfocused) {
  Running run(
      "<!DOCTYPE html><html><head><title>Tabs</title></head><body><p><a href='#a'>a link</a>"
      " <span id='host'></span></p><script>document.getElementById('host').attachShadow("
      "{mode: 'open'}).innerHTML = '<button>in the shadow</button>';</script></body></html>");
  ASSERT_TRUE(run.window) << run.program->Stderr();
  run.window->Activate();
  std::unique_ptr<gui::Process> listener = run.bus.ListenForFocus("Project1");
  ASSERT_TRUE(gui::WaitUntil([&] { return listener->Stderr().find("listening\n") == 0; }))
      << listener->Stderr();
  // What the focus changes so far say of an object: "1", "0", or "" when they never named it.
  auto last_told = [&](const std::string& object) {
    const std::string& events = listener->Stderr();
    size_t at = events.rfind("\n" + object + "|");
    return at == std::string::npos ? std::string() : events.substr(at + object.size() + 2, 1);
  };
  const std::string link = "link|a link", shadow_button = "push button|in the shadow";
  const struct {
    const char* key;
    std::string focused, left;  // as the focus changes tell
  } steps[] = {{"Tab", link, ""},
               {"Tab", shadow_button, link},
               {"Tab", "check box|置顶", shadow_button},
               {"shift+Tab", link, ""},
               {"shift+Tab", "push button|屏蔽广告", link}};
  int step = 0;
  for (const auto& [key, focused, left] : steps) {
    run.window->Key(key);
    EXPECT_TRUE(gui::WaitUntil([&] { return last_told(focused) == "1"; }, 5s))
        << "step " << step << " (" << key << "): " << focused << " not focused\n"
        << listener->Stderr();
    if (!left.empty()) {
      EXPECT_TRUE(gui::WaitUntil([&] { return last_told(left) == "0"; }, 5s))
          << "step " << step << " (" << key << "): " << left << " still focused\n"
          << listener->Stderr();
    }
    ++step;
  }
  run.window->Close();
  EXPECT_EQ(run.program->Wait(), 0);
}

// Everything on the bus is there to be seen: no hidden object with no place on the screen (such
// as the form's scroll bar while the window needs none, before and after it was needed).
TEST(Accessibility, NothingHiddenAndPlacelessIsOnTheBus) {
  Running run(kPageWithAField);
  ASSERT_TRUE(run.window) << run.program->Stderr();
  std::vector<std::string> objects;
  ASSERT_TRUE(gui::WaitUntil([&] {
    objects = run.bus.Objects("Project1");
    return gui::AccessibilityBus::FindIn(objects, "push button", "showing", "Close").has_value();
  }));
  auto expect_all_placed = [&](const char* when) {
    for (const std::string& object : objects) {
      EXPECT_EQ(object.find("|-2147483648,-2147483648,"), std::string::npos) << when << object;
      EXPECT_NE(object.rfind("scroll bar|", 0), 0u) << when << object;
    }
  };
  expect_all_placed("at the start: ");
  // Too low for the controls, the window shows the bar; high enough again, it hides it.
  run.window->MoveResize(50, 60, 400, 20);
  EXPECT_TRUE(gui::WaitUntil(
      [&] { return run.bus.Find("Project1", "scroll bar", "showing").has_value(); }));
  run.window->MoveResize(50, 60, 400, 300);
  EXPECT_TRUE(gui::WaitUntil([&] {
    objects = run.bus.Objects("Project1");
    return !gui::AccessibilityBus::FindIn(objects, "scroll bar", "showing").has_value();
  }));
  expect_all_placed("once the bar is no longer needed: ");
  run.window->Close();
  EXPECT_EQ(run.program->Wait(), 0);
}

// The caption buttons are named in the user's language, in the toolkit's own words. The user's
// language is a real Chinese locale, compiled for the test whether or not the machine has it (the
// C locale with LANGUAGE set no longer translates anything with newer C libraries).
TEST(Accessibility, CaptionButtonsAreNamedInTheUsersLanguage) {
  test_support::TempFolder locales("project1-locales");
  ASSERT_EQ(gui::Run("localedef -i zh_CN -f UTF-8 " +
                     gui::Quote((locales.Path() / "zh_CN.UTF-8").string()) + " 2>/dev/null")
                .status,
            0);
  const std::vector<std::string> chinese{"LOCPATH=" + locales.Path().string(), "LANG=zh_CN.UTF-8",
                                         "LC_ALL=zh_CN.UTF-8", "LANGUAGE="};
  auto toolkit_word = [&](const std::string& word) {
    std::string command = "env";
    for (const std::string& assignment : chinese) command += " " + gui::Quote(assignment);
    return gui::Run(command + " gettext -d gtk30 " + word).output;
  };
  Running run(kPageWithAField, chinese);
  ASSERT_TRUE(run.window) << run.program->Stderr();
  for (const char* name : {"Minimize", "Maximize", "Close"}) {
    std::string translated = toolkit_word(name);
    ASSERT_NE(translated, name) << "the toolkit has no Chinese for " << name;
    EXPECT_TRUE(gui::WaitUntil(
        [&] { return run.bus.Find("Project1", "push button", "showing", translated).has_value(); },
        5s))
        << name << " as " << translated;
  }
  run.bus.Press("Project1", toolkit_word("Maximize"));
  EXPECT_TRUE(gui::WaitUntil([&] {
    return run.bus.Find("Project1", "push button", "showing", toolkit_word("Restore")).has_value();
  })) << "Restore";
  run.bus.Press("Project1", toolkit_word("Close"));
  EXPECT_EQ(run.program->Wait(), 0);
}

// The error display's box carries the stop sign: a red one in the standard icon theme.
TEST(Keyboard, ErrorBoxShowsTheStopSign) {
  Running run("<!DOCTYPE html><html><head><title>Tabs</title></head><body></body></html>");
  ASSERT_TRUE(run.window) << run.program->Stderr();
  run.window->Activate();
  run.window->ClickButton();  // no hosts.ini: an error
  auto box = gui::WaitForWindow("^Project1$");
  ASSERT_TRUE(box) << run.program->Stderr();
  std::string shot = box->Capture(run.folder.path() / "box.png");
  std::string red = gui::Run("convert " + gui::Quote(shot) +
                             " -fx '(r>0.6 && g<0.35 && b<0.35) ? 1 : 0' -format '%[fx:mean*w*h]' "
                             "info:")
                        .output;
  // The count is the last line: ImageMagick 7's convert prints a line of its own before it.
  const std::string count = red.substr(red.find_last_of('\n', red.find_last_not_of('\n')) + 1);
  EXPECT_GT(std::stod(count.empty() ? "0" : count), 100) << "red pixels: " << red;
  box->Key("Return");
  run.window->Close();
  EXPECT_EQ(run.program->Wait(), 0);
}

}  // namespace
