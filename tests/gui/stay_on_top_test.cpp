// "置顶" on the real window: the window manager's above state follows the box, another program's
// window stays below while it is checked, the window keeps its place and size, and afterwards the
// window is active with the keyboard focus in the page.
#include <gtest/gtest.h>

#include "gui_harness.h"

namespace {

// Each page sends any key typed into it to a page named after the key: the caption then shows that
// the keyboard focus was in the page.
std::string Page(const std::string& title) {
  return "<html><head><title>" + title + "</title></head><body>" +
         "<script>addEventListener('keydown', e => location.href = 'key-' + e.key + '.html')" +
         "</script></body></html>";
}

TEST(StayOnTop, FollowsTheBoxKeepsGeometryAndFocus) {
  gui::RunningProgram run(Page("Top"), {}, {}, [](const gui::ProgramFolder& folder) {
    for (std::string key : {"a", "b", "c", "d"})
      folder.Write("key-" + key + ".html", Page("key " + key));
  });
  gui::Process& program = *run.program;
  auto window = gui::WaitForWindow("^Top$");
  ASSERT_TRUE(window) << program.Stderr();
  // Where the user put it.
  window->MoveResize(100, 80, 700, 450);
  ASSERT_TRUE(gui::WaitUntil([&] { return window->Client().width == 700; }));
  gui::Geometry before = window->Outer();

  // Another program's window, over ours.
  gui::Process other("/usr/bin/xmessage", {"-geometry", "300x200+150+150", "other program"});
  auto other_window = gui::WaitForWindow("^xmessage$");
  ASSERT_TRUE(other_window);
  EXPECT_TRUE(gui::WaitUntil([&] { return gui::StackedAbove(*other_window, *window); }));
  EXPECT_FALSE(window->HasState("_NET_WM_STATE_ABOVE"));  // every run starts unchecked

  const char* keys[] = {"a", "b", "c", "d"};
  for (int click = 0; click < 4; ++click) {
    bool checked = click % 2 == 0;
    window->Activate();
    window->ClickCheckBox();
    ASSERT_TRUE(gui::WaitUntil([&] { return window->HasState("_NET_WM_STATE_ABOVE") == checked; }))
        << "click " << click;
    // Active, with the focus in the page.
    EXPECT_TRUE(gui::WaitUntil([&] {
      auto active = gui::ActiveWindow();
      return active && active->id == window->id;
    }));
    gui::Run(std::string("xdotool key ") + keys[click]);
    EXPECT_TRUE(gui::WaitForWindow(std::string("^key ") + keys[click] + "$"))
        << "the key did not reach the page after click " << click;

    // The other program's window, brought forward and made active, stays below ours while checked.
    other_window->Activate();
    EXPECT_TRUE(gui::WaitUntil([&] {
      return gui::StackedAbove(*window, *other_window) == checked;
    })) << "click "
        << click;
    gui::Geometry after = window->Outer();
    EXPECT_EQ(std::tie(after.x, after.y, after.width, after.height),
              std::tie(before.x, before.y, before.width, before.height))
        << "click " << click;
  }
  window->Close();
  EXPECT_EQ(program.Wait(), 0) << program.Stderr();
}

// The window manager's own "always on top" (its window menu; wmctrl here): the box shows the
// window's state both ways, and only the box changes: the window that was active stays active.
TEST(StayOnTop, BoxFollowsTheStateOthersSet) {
  gui::AccessibilityBus bus;
  gui::RunningProgram run(Page("Top"), {}, bus.Environment());
  gui::Process& program = *run.program;
  auto window = gui::WaitForWindow("^Top$");
  ASSERT_TRUE(window) << program.Stderr();
  gui::Process other("/usr/bin/xmessage", {"-geometry", "300x200+150+150", "other program"});
  auto other_window = gui::WaitForWindow("^xmessage$");
  ASSERT_TRUE(other_window);
  auto box_checked = [&] { return bus.Find("Project1", "check box", "checked").has_value(); };

  const struct {
    const char* change;  // wmctrl's, or a click on the box
    bool above;
  } steps[] = {{"add", true},     {"remove", false}, {"click", true},
               {"remove", false}, {"add", true},     {"click", false}};
  for (const auto& [change, above] : steps) {
    const std::string step = std::string(change) + (above ? " above" : " not above");
    if (std::string(change) == "click") {
      window->Activate();
      window->ClickCheckBox();
    } else {
      other_window->Activate();
      gui::Run("wmctrl -i -r " + window->id + " -b " + change + ",above");
    }
    EXPECT_TRUE(gui::WaitUntil([&] { return window->HasState("_NET_WM_STATE_ABOVE") == above; }))
        << step;
    EXPECT_TRUE(gui::WaitUntil([&] { return box_checked() == above; })) << step;
    if (std::string(change) != "click") {
      auto active = gui::ActiveWindow();
      EXPECT_TRUE(active && active->id == other_window->id) << step;
    }
  }
  window->Close();
  EXPECT_EQ(program.Wait(), 0) << program.Stderr();
}

// With "置顶" checked, the error box of a failed click opens above the window, which leaves the
// window manager's above layer while the box is open and goes back to it afterwards.
TEST(StayOnTop, ErrorBoxOpensAboveTheWindow) {
  gui::RunningProgram run(Page("Top"));  // and no hosts.ini: the click fails
  gui::Process& program = *run.program;
  auto window = gui::WaitForWindow("^Top$");
  ASSERT_TRUE(window) << program.Stderr();
  window->Activate();
  window->ClickCheckBox();
  ASSERT_TRUE(gui::WaitUntil([&] { return window->HasState("_NET_WM_STATE_ABOVE"); }));

  window->Activate();
  window->ClickButton();
  auto box = gui::WaitForWindow("^Project1$");
  ASSERT_TRUE(box);
  EXPECT_NE(gui::MessageBoxText(*box).find("\nFile not found.\n"), std::string::npos);
  EXPECT_TRUE(gui::WaitUntil([&] { return gui::StackedAbove(*box, *window); }));
  EXPECT_FALSE(window->HasState("_NET_WM_STATE_ABOVE"));

  box->Key("Return");
  ASSERT_TRUE(gui::WaitUntil([] { return gui::FindWindows("^Project1$").empty(); }));
  EXPECT_TRUE(gui::WaitUntil([&] { return window->HasState("_NET_WM_STATE_ABOVE"); }));
  window->Close();
  EXPECT_EQ(program.Wait(), 0) << program.Stderr();
}

}  // namespace
