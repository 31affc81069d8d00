// The main window of the real program: placement, caption from the page, layout, close, and
// failed start-ups.
#include <gtest/gtest.h>

#include <thread>

#include "gui_harness.h"

namespace {

using namespace std::chrono_literals;

const char* kChinesePage =
    "<!DOCTYPE html><html><head><meta charset='utf-8'><title>中文标题 Test</title></head>"
    "<body><a id='next' href='second.html' style='display:block;width:300px;height:300px'>next</a>"
    "</body></html>";
const char* kSecondPage =
    "<!DOCTYPE html><html><head><meta charset='utf-8'><title>Second page</title></head>"
    "<body>second</body></html>";

TEST(Window, OpensAtItsStoredPlaceCaptionedWithThePageAndClosesWithZero) {
  gui::RunningProgram run(kChinesePage, {}, {"LANG=C.UTF-8"}, [](const gui::ProgramFolder& folder) {
    folder.Write("second.html", kSecondPage);
  });
  gui::Process& program = *run.program;
  auto window = gui::WaitForWindow("^中文标题 Test$");
  ASSERT_TRUE(window) << program.Stderr();

  gui::Geometry outer;
  ASSERT_TRUE(gui::WaitUntil([&] {
    outer = window->Outer();
    return outer.width == 850 && outer.height == 550;
  })) << outer.width
      << "x" << outer.height;
  EXPECT_EQ(outer.x, 192);
  EXPECT_EQ(outer.y, 115);
  EXPECT_NE(window->Property("WM_CLASS").find("\"Project1\""), std::string::npos);
  std::string icons = window->Property("_NET_WM_ICON");
  for (const char* size : {"16 x 16", "32 x 32", "48 x 48"})
    EXPECT_NE(icons.find(std::string("Icon (") + size + ")"), std::string::npos) << size;

  // Following a link renames the window.
  window->Activate();
  window->Click(100, 100);
  EXPECT_TRUE(gui::WaitForWindow("^Second page$")) << window->Title();

  window->Close();
  EXPECT_EQ(program.Wait(), 0);
}

TEST(Window, CaptionKeepsOnlyWhatTheLocaleCanHold) {
  gui::RunningProgram run(kChinesePage, {}, {"LANG=C", "LC_ALL=C"});
  gui::Process& program = *run.program;
  // The caption is text in the locale's code page: ASCII here, so the Chinese become substitutes.
  auto window = gui::WaitForWindow("^\\?\\?\\?\\? Test$");
  ASSERT_TRUE(window) << program.Stderr();
  window->Close();
  EXPECT_EQ(program.Wait(), 0);
}

TEST(Window, ControlsStayAtTheTopRightWhenResized) {
  gui::RunningProgram run(kSecondPage);
  gui::Process& program = *run.program;
  auto window = gui::WaitForWindow("^Second page$");
  ASSERT_TRUE(window);
  window->MoveResize(50, 60, 600, 400);
  ASSERT_TRUE(gui::WaitUntil([&] { return window->Client().width == 600; }));
  int client_width = window->Client().width;
  // Sample where the button and the check box must be, and where they must not be.
  std::string shot = window->Capture(run.folder.path() / "resized.png");
  auto pixel = [&](int x, int y) {
    return gui::Run("convert " + shot + " -format '%[pixel:p{" + std::to_string(x) + "," +
                    std::to_string(y) + "}]' info:")
        .output;
  };
  std::string page_colour = pixel(10, 200);
  const gui::Point button = gui::ButtonTarget(client_width);
  const gui::Geometry check_box = gui::CheckBoxPlace(client_width);
  EXPECT_NE(pixel(button.x, button.y), page_colour) << "no button";
  EXPECT_NE(pixel(check_box.x + 47, check_box.y + 1), page_colour) << "no check box";
  EXPECT_EQ(pixel(client_width - 200, 8 + 8), page_colour);
  window->Close();
  EXPECT_EQ(program.Wait(), 0);
}

TEST(Window, DocumentThatIsNotHtmlShowsInterfaceNotSupported) {
  // A link to an SVG document: it completes, but is no HTML document.
  gui::RunningProgram run(
      "<html><head><title>Start</title></head><body><a href='drawing.svg' "
      "style='display:block;width:300px;height:300px'>drawing</a></body></html>",
      {}, {}, [](const gui::ProgramFolder& folder) {
        folder.Write("drawing.svg",
                     "<svg xmlns='http://www.w3.org/2000/svg'><title>drawing</title></svg>");
      });
  gui::Process& program = *run.program;
  auto main = gui::WaitForWindow("^Start$");
  ASSERT_TRUE(main) << program.Stderr();
  main->Activate();
  main->Click(100, 100);
  auto box = gui::WaitForWindow("^Project1$");
  ASSERT_TRUE(box) << program.Stderr();
  EXPECT_NE(gui::MessageBoxText(*box).find("\nInterface not supported.\n"), std::string::npos);
  box->Key("Return");
  EXPECT_TRUE(gui::WaitUntil([] { return gui::FindWindows("^Project1$").empty(); }));
  // The caption stays that of the last HTML document.
  EXPECT_EQ(main->Title(), "Start");
  main->Close();
  EXPECT_EQ(program.Wait(), 0);
}

TEST(Window, MissingPageIsNotReported) {
  gui::RunningProgram run("", {}, {}, [](const gui::ProgramFolder& folder) {
    std::filesystem::remove(folder.path() / "index.html");
  });
  gui::Process& program = *run.program;
  // The main window, whatever the view then shows: any window but an error box.
  auto window = gui::WaitForWindow("^(?!Project1$)");
  ASSERT_TRUE(window) << program.Stderr();
  EXPECT_FALSE(gui::WaitUntil([] { return !gui::FindWindows("^Project1$").empty(); }, 2s))
      << "an error box";
  window->Close();
  EXPECT_EQ(program.Wait(), 0);
}

TEST(Window, BrokenDefinitionEndsWithApplicationErrorAndOne) {
  // Damage the carried definition: a property the form does not have. Found by its whole line,
  // as the compiler may place the property's name elsewhere in the executable first.
  gui::RunningProgram run(kSecondPage, {}, {}, [](const gui::ProgramFolder& folder) {
    std::string program_bytes = gui::Run("cat " + folder.Program().string()).output;
    size_t at = program_bytes.find("OldCreateOrder = False");
    ASSERT_NE(at, std::string::npos);
    program_bytes.replace(at, 14, "OldCreateOrdeX");
    folder.Write("Project1", program_bytes);
  });
  gui::Process& program = *run.program;
  auto box = gui::WaitForWindow("^Application Error$");
  ASSERT_TRUE(box) << program.Stderr();
  std::string text = gui::MessageBoxText(*box);
  EXPECT_NE(text.find("Exception EReadError in module Project1 at "), std::string::npos) << text;
  EXPECT_NE(text.find("Property OldCreateOrdeX does not exist."), std::string::npos) << text;
  box->Key("Return");
  EXPECT_EQ(program.Wait(), 1);
  EXPECT_TRUE(gui::FindWindows("^Second page$").empty());
}

// Under a low limit on open files the program takes what the system allows; where the web engine
// or the toolkit still cannot start, it says so instead of aborting.
TEST(Window, FewOpenFilesAreRaisedOrReported) {
  const struct {
    const char* limit;
    const char* outcome;  // the window's title, "box" or "stderr"
  } cases[] = {
      {"ulimit -Sn 16", "Second page"},  // the hard limit allows more
      {"ulimit -n 16", "box"},           // enough for the toolkit, not for the web engine
      {"ulimit -n 8", "stderr"},         // not enough for the toolkit either
  };
  for (const auto& c : cases) {
    gui::RunningProgram run(
        [&](const gui::ProgramFolder& folder) {
          return std::make_unique<gui::Process>(
              "/bin/sh",
              std::vector<std::string>{"-c", std::string(c.limit) + " && exec ./Project1"},
              folder.path());
        },
        kSecondPage);
    gui::Process& program = *run.program;
    const std::string outcome = c.outcome;
    if (outcome == "stderr") {
      EXPECT_EQ(program.Wait(), 1) << c.limit;
      EXPECT_NE(program.Stderr().find("Too many open files."), std::string::npos)
          << c.limit << ": " << program.Stderr();
      continue;
    }
    auto window =
        gui::WaitForWindow(outcome == "box" ? "^Application Error$" : "^" + outcome + "$");
    ASSERT_TRUE(window) << c.limit << ": " << program.Stderr();
    if (outcome == "box") {
      std::string text = gui::MessageBoxText(*window);
      EXPECT_NE(text.find("Too many open files."), std::string::npos) << text;
      window->Key("Return");
      EXPECT_EQ(program.Wait(), 1) << c.limit;
    } else {
      window->Close();
      EXPECT_EQ(program.Wait(), 0) << c.limit;
    }
  }
}

TEST(Window, NoDisplayReportsOnStderrAndEndsWithOne) {
  gui::RunningProgram run(kSecondPage, {}, {"DISPLAY=:999"});
  gui::Process& program = *run.program;
  EXPECT_EQ(program.Wait(), 1);
  EXPECT_NE(program.Stderr().find("Exception Exception in module Project1 at "), std::string::npos)
      << program.Stderr();
  EXPECT_NE(program.Stderr().find("Cannot open display :999."), std::string::npos);
}

}  // namespace
