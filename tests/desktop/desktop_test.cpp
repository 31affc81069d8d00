// The real program under the window managers of the big desktops (tests/desktop/with_*.sh: GNOME's
// mutter as a Wayland compositor with Xwayland, Xfce's xfwm4): its place and caption, stay on top
// in the stacking order, the skin's maximise button and restore, and a merge. Keys and clicks go
// through XTest, as the GUI tests' do under openbox.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "gui_harness.h"
#include "skin/skin_model.h"

namespace {

const char* kPage = "<html><head><meta charset='utf-8'><title>桌面 page</title></head></html>";

struct Started : gui::RunningProgram {
  explicit Started(const std::vector<std::string>& environment = {})
      : RunningProgram(kPage, {}, environment) {}
  bool Shown() { return WaitForMainWindow("^桌面 page$"); }
};

TEST(Desktop, WindowAtItsPlaceWithThePagesCaption) {
  Started run;
  ASSERT_TRUE(run.Shown()) << run.program->Stderr();
  gui::Geometry outer;
  EXPECT_TRUE(gui::WaitUntil([&] {
    outer = run.window->Outer();
    return outer.x == 192 && outer.y == 115 && outer.width == 850 && outer.height == 550;
  })) << outer.x
      << "," << outer.y << " " << outer.width << "x" << outer.height;
  // The skin draws the frame: the window manager puts none around it.
  const skin::Margins frame = run.window->WindowManagerFrame();
  EXPECT_EQ(frame.left + frame.top + frame.right + frame.bottom, 0);
  run.window->Close();
  EXPECT_EQ(run.program->Wait(), 0) << run.program->Stderr();
}

TEST(Desktop, StaysOnTopOfAnotherWindowWhileTheBoxIsChecked) {
  Started run;
  ASSERT_TRUE(run.Shown()) << run.program->Stderr();
  gui::Process other("/usr/bin/xmessage", {"-geometry", "300x200+250+200", "other program"});
  auto other_window = gui::WaitForWindow("^xmessage$");
  ASSERT_TRUE(other_window);
  for (bool checked : {true, false}) {
    run.window->Activate();
    run.window->ClickCheckBox();
    EXPECT_TRUE(gui::WaitUntil([&] {
      return run.window->HasState("_NET_WM_STATE_ABOVE") == checked;
    })) << checked;
    other_window->Activate();
    EXPECT_TRUE(gui::WaitUntil([&] {
      return gui::StackedAbove(*run.window, *other_window) == checked;
    })) << checked;
  }
  run.window->Close();
  EXPECT_EQ(run.program->Wait(), 0) << run.program->Stderr();
}

TEST(Desktop, MaximiseButtonMaximisesAndRestores) {
  Started run;
  ASSERT_TRUE(run.Shown()) << run.program->Stderr();
  const skin::FrameMetrics frame = gui::CarriedFrame();
  // The second caption button from the right: maximise, then restore in the same place.
  auto click_maximise_button = [&] {
    const int x = run.window->Outer().width - frame.icon_margin - frame.icon_width / 2 -
                  (frame.icon_width + frame.icon_spacing);
    gui::Run("xdotool mousemove --window " + run.window->id + " " + std::to_string(x) + " " +
             std::to_string(frame.caption_height / 2) + " click 1");
  };
  click_maximise_button();
  EXPECT_TRUE(gui::WaitUntil([&] {
    return run.window->HasState("_NET_WM_STATE_MAXIMIZED_HORZ") && run.window->Outer().width > 850;
  })) << run.window->Property("_NET_WM_STATE");
  click_maximise_button();
  gui::Geometry outer;
  EXPECT_TRUE(gui::WaitUntil([&] {
    outer = run.window->Outer();
    return !run.window->HasState("_NET_WM_STATE_MAXIMIZED_HORZ") && outer.x == 192 &&
           outer.y == 115 && outer.width == 850 && outer.height == 550;
  })) << run.window->Property("_NET_WM_STATE")
      << " " << outer.x << "," << outer.y << " " << outer.width << "x" << outer.height;
  run.window->Close();
  EXPECT_EQ(run.program->Wait(), 0) << run.program->Stderr();
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The list beside the program appended to a hosts file of the test's own, bound over /etc/hosts
// in a private mount namespace.
TEST(Desktop, BlockAdsAppendsTheList) {
  if (!gui::RunningProgram::MountNamespacePermitted())
    GTEST_SKIP() << "unshare -m / mount are not permitted here";
  gui::RunningProgram run(
      [](const gui::ProgramFolder& folder) {
        return gui::RunningProgram::InMountNamespace(
            "mount --bind " + gui::Quote((folder.path() / "hosts").string()) +
            " /etc/hosts")(folder);
      },
      kPage,
      [](const gui::ProgramFolder& folder) {
        folder.Write("hosts.ini", "0.0.0.0 ads.example");
        folder.Write("hosts", "127.0.0.1 localhost");
      });
  gui::Process& program = *run.program;
  const std::filesystem::path hosts = run.folder.path() / "hosts";
  auto window = gui::WaitForWindow("^桌面 page$");
  ASSERT_TRUE(window) << program.Stderr();
  window->Activate();
  window->ClickButton();
  EXPECT_TRUE(gui::WaitUntil([&] {
    return ReadAll(hosts) == "127.0.0.1 localhost\r\n0.0.0.0 ads.example\r\n\r\n";
  })) << ReadAll(hosts);
  window->Close();
  EXPECT_EQ(program.Wait(), 0) << program.Stderr();
}

}  // namespace
