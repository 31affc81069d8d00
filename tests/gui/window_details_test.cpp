// The main window's finer points on a real display: the start page in a folder the locale cannot
// spell, the error box of a failed creation, AutoScroll's bar, no frame at shutdown, and links
// that ask for a window of their own.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "gui_harness.h"

namespace {

using namespace std::chrono_literals;

const char* kPlainPage =
    "<!DOCTYPE html><html><head><title>Plain page</title></head>"
    "<body style='background:#ff0000;margin:0'></body></html>";

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The program's bytes with one stretch of its stored definition replaced by another as long.
void PatchProgram(const gui::ProgramFolder& folder, const std::string& from,
                  const std::string& to) {
  ASSERT_EQ(from.size(), to.size());
  std::string bytes = ReadAll(folder.Program());
  size_t at = bytes.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  bytes.replace(at, from.size(), to);
  folder.Write("Project1", bytes);
}

TEST(WindowDetails, StartPageInAFolderTheLocaleCannotSpellIsFound) {
  // UTF-8 bytes in the folder's name, the program run from there under the ASCII locale.
  gui::RunningProgram run(
      [](const gui::ProgramFolder& folder) {
        const std::filesystem::path inner = folder.path() / "页面 é";
        std::filesystem::create_directory(inner);
        std::filesystem::copy_file(folder.Program(), inner / "Project1");
        std::filesystem::copy_file(folder.path() / "index.html", inner / "index.html");
        return std::make_unique<gui::Process>(inner / "Project1", std::vector<std::string>{},
                                              folder.path(),
                                              std::vector<std::string>{"LANG=C", "LC_ALL=C"});
      },
      kPlainPage);
  gui::Process& program = *run.program;
  auto window = gui::WaitForWindow("^Plain page$");
  ASSERT_TRUE(window) << program.Stderr();
  window->Close();
  EXPECT_EQ(program.Wait(), 0);
}

// A folder named in bytes that are no UTF-8 (a GBK name as a Chinese Windows archive unpacks, a
// stray byte): its page is shown and its relative links work, in a UTF-8 and in a GBK locale.
TEST(WindowDetails, StartPageInAFolderWhoseNameIsNotUtf8IsShown) {
  test_support::TempFolder locales("project1-locales");
  ASSERT_EQ(gui::Run("localedef -i zh_CN -f GBK " +
                     gui::Quote((locales.Path() / "zh_CN.GBK").string()) + " 2>/dev/null")
                .status,
            0);
  for (const std::string locale : {"C.UTF-8", "zh_CN.GBK"}) {
    gui::RunningProgram run(
        [&](const gui::ProgramFolder& folder) {
          const std::filesystem::path inner =
              folder.path() / "\xB2\xE2\xCA\xD4 \xFF";  // GBK "测试"
          std::filesystem::create_directory(inner);
          std::filesystem::copy_file(folder.Program(), inner / "Project1");
          std::ofstream(inner / "index.html")
              << "<html><head><title>First page</title>"
                 "<script>location.href = 'next.html';</script></head>";
          std::ofstream(inner / "next.html")
              << "<html><head><title>Next page</title></head></html>";
          return std::make_unique<gui::Process>(
              inner / "Project1", std::vector<std::string>{}, folder.path(),
              std::vector<std::string>{"LOCPATH=" + locales.Path().string(), "LANG=" + locale,
                                       "LC_ALL=" + locale});
        },
        "");
    auto window = gui::WaitForWindow("^Next page$");
    ASSERT_TRUE(window) << locale << ": " << run.program->Stderr();
    window->Close();
    EXPECT_EQ(run.program->Wait(), 0);
  }
}

// While the window is being made it owns the error box: the standard look (the window manager's
// frame), not the skinned one of a box without owner.
TEST(WindowDetails, ErrorInFormCreateIsInABoxOwnedByTheWindow) {
  // The creation event bound to the button's handler: it fails at its first step, as the page
  // view cannot take the focus before the window shows.
  gui::RunningProgram run(kPlainPage, {}, {}, [](const gui::ProgramFolder& folder) {
    PatchProgram(folder, "OnCreate = FormCreate", "OnCreate=Button1Click");
  });
  gui::Process& program = *run.program;
  auto box = gui::WaitForWindow("^Project1$");
  ASSERT_TRUE(box) << program.Stderr();
  EXPECT_NE(gui::MessageBoxText(*box).find("\nCannot focus a disabled or invisible window.\n"),
            std::string::npos);
  EXPECT_NE(box->WindowManagerFrame(), skin::Margins{}) << "a skinned box";
  EXPECT_NE(box->Property("WM_TRANSIENT_FOR").find("window id #"), std::string::npos)
      << "a box without owner";
  EXPECT_EQ(gui::FindWindows("").size(), 1u) << "the window showed before its box";
  box->Key("Return");
  // The window opens, with no page loaded: an empty caption.
  auto window = gui::WaitForWindow("^$");
  ASSERT_TRUE(window) << program.Stderr();
  window->Close();
  EXPECT_EQ(program.Wait(), 0);
}

// The colours at `points` of the window's client area now, with a signature of the whole picture
// first.
std::vector<std::string> Colours(const gui::Window& window, const std::filesystem::path& folder,
                                 const std::vector<gui::Point>& points) {
  std::string format = "%# ";
  for (const gui::Point& point : points)
    format += "%[pixel:p{" + std::to_string(point.x) + "," + std::to_string(point.y) + "}] ";
  std::string shot = window.Capture(folder / "shot.png");
  std::istringstream words(gui::Run("convert " + shot + " -format '" + format + "' info:").output);
  std::vector<std::string> colours;
  for (std::string colour; words >> colour;)
    colours.push_back(colour == "srgb(255,0,0)" ? "red" : colour);
  return colours;
}

// The colours at `points` once drawn: two pictures in a row the same.
std::vector<std::string> SteadyColours(const gui::Window& window,
                                       const std::filesystem::path& folder,
                                       const std::vector<gui::Point>& points) {
  std::vector<std::string> now, last;
  EXPECT_TRUE(gui::WaitUntil([&] {
    last = std::exchange(now, Colours(window, folder, points));
    return now == last;
  }));
  if (!now.empty()) now.erase(now.begin());
  return now;
}

// The colour at `point` as soon as `holds` holds for it; false if it never does.
bool WaitForColour(const gui::Window& window, const std::filesystem::path& folder, gui::Point point,
                   const std::function<bool(const std::string&)>& holds) {
  return gui::WaitUntil([&] {
    std::vector<std::string> now = Colours(window, folder, {point});
    return now.size() == 2 && holds(now[1]);
  });
}

void ResizeClient(const gui::Window& window, int width, int height) {
  window.MoveResize(50, 60, width, height);
  EXPECT_TRUE(gui::WaitUntil([&] {
    return window.Client().width == width && window.Client().height == height;
  })) << window.Client().height;
}

TEST(WindowDetails, VerticalScrollBarWhileTheClientAreaIsLowerThanTheControls) {
  gui::RunningProgram run(kPlainPage);
  ASSERT_TRUE(run.WaitForMainWindow("^Plain page$")) << run.program->Stderr();
  // At the client area's right edge, beside the check box: the red page, or the scroll bar.
  auto right_edge_is_page = [&](int client_height) {
    ResizeClient(*run.window, 400, client_height);
    return SteadyColours(*run.window, run.folder.path(), {{397, client_height / 2}}) ==
           std::vector<std::string>{"red"};
  };
  EXPECT_TRUE(right_edge_is_page(100));
  EXPECT_FALSE(right_edge_is_page(20)) << "no scroll bar at 20 pixels";
  EXPECT_TRUE(right_edge_is_page(25)) << "a scroll bar at 25 pixels";
  run.window->Close();
  EXPECT_EQ(run.program->Wait(), 0);
}

// A turn of the wheel over the scroll bar scrolls a line of 8 pixels: the page moves up with the
// controls, and below it the form's background shows. The range is 25, so a client area 12
// pixels high scrolls 13 at most.
TEST(WindowDetails, ScrollingALineMovesThePageWithTheControls) {
  gui::RunningProgram run(kPlainPage);
  ASSERT_TRUE(run.WaitForMainWindow("^Plain page$")) << run.program->Stderr();
  ResizeClient(*run.window, 400, 12);
  // The page's last row at 8 pixels scrolled, and the first row below it.
  const std::vector<gui::Point> rows = {{10, 3}, {10, 4}};
  EXPECT_EQ(SteadyColours(*run.window, run.folder.path(), rows),
            (std::vector<std::string>{"red", "red"}));
  auto red = [](const std::string& colour) { return colour == "red"; };
  run.window->Click(397, 6, 5);
  EXPECT_TRUE(WaitForColour(*run.window, run.folder.path(), rows[1],
                            [&](const std::string& colour) { return !red(colour); }))
      << "the page did not move";
  EXPECT_EQ(SteadyColours(*run.window, run.folder.path(), {rows[0]}),
            std::vector<std::string>{"red"})
      << "the page moved more than a line";
  run.window->Click(397, 6, 4);
  EXPECT_TRUE(WaitForColour(*run.window, run.folder.path(), rows[1], red)) << "not back";
  run.window->Close();
  EXPECT_EQ(run.program->Wait(), 0);
}

// The skin comes off as the window is destroyed: the window must be out of sight by then, or the
// window manager's frame flashes back around it.
TEST(WindowDetails, WindowIsUnmappedBeforeItsFrameComesBack) {
  gui::RunningProgram run(kPlainPage);
  gui::Process& program = *run.program;
  auto window = gui::WaitForWindow("^Plain page$");
  ASSERT_TRUE(window) << program.Stderr();
  std::filesystem::path events = run.folder.path() / "events.txt";
  gui::Process watch("/bin/sh",
                     {"-c", "exec xev -id " + window->id + " -event structure -event property > " +
                                gui::Quote(events.string())});
  // xev is listening once it reports a property change of ours.
  EXPECT_TRUE(gui::WaitUntil([&] {
    gui::Run("xprop -id " + window->id + " -f PROJECT1_TEST 8s -set PROJECT1_TEST x");
    return ReadAll(events).find("PROJECT1_TEST") != std::string::npos;
  }));
  window->Close();
  EXPECT_EQ(program.Wait(), 0);
  watch.Wait(5s);
  std::string log = ReadAll(events);
  size_t unmapped = log.find("UnmapNotify");
  ASSERT_NE(unmapped, std::string::npos) << log;
  size_t hints = log.find("_MOTIF_WM_HINTS");
  EXPECT_TRUE(hints == std::string::npos || hints > unmapped) << log;
}

// A stand-in for the user's default browser: it notes the addresses it is asked to open.
class DefaultBrowser {
 public:
  explicit DefaultBrowser(const std::filesystem::path& folder) : opened_(folder / "opened.txt") {
    std::filesystem::create_directories(folder / "data/applications");
    std::filesystem::create_directories(folder / "config");
    std::filesystem::path script = folder / "browser.sh";
    std::ofstream(script) << "#!/bin/sh\necho \"$1\" >> " << gui::Quote(opened_.string()) << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    std::ofstream(folder / "data/applications/test-browser.desktop")
        << "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" << script.string()
        << " %u\nMimeType=x-scheme-handler/http;\n";
    std::ofstream(folder / "config/mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/http=test-browser.desktop\n";
    environment_ = {"XDG_DATA_HOME=" + (folder / "data").string(),
                    "XDG_CONFIG_HOME=" + (folder / "config").string()};
  }
  const std::vector<std::string>& Environment() const { return environment_; }
  std::string Opened() const { return ReadAll(opened_); }

 private:
  std::filesystem::path opened_;
  std::vector<std::string> environment_;
};

TEST(WindowDetails, NewWindowLinksOpenInTheDefaultBrowserAndUnaskedPopupsAreDropped) {
  test_support::TempFolder home("project1-browser");
  DefaultBrowser browser(home.Path());
  gui::RunningProgram run(
      "<!DOCTYPE html><html><head><title>Links</title></head><body style='margin:0'>"
      "<a target='_blank' href='http://link.invalid/blank' "
      "style='display:block;width:300px;height:200px'>blank</a>"
      "<div onclick=\"window.open('http://link.invalid/clicked')\" "
      "style='width:300px;height:200px'>open</div>"
      "<script>window.open('http://link.invalid/unasked');"
      "setTimeout(() => window.open('http://link.invalid/later'), 300);</script>"
      "</body></html>",
      {}, browser.Environment());
  gui::Process& program = *run.program;
  auto window = gui::WaitForWindow("^Links$");
  ASSERT_TRUE(window) << program.Stderr();
  window->Activate();
  window->Click(100, 100);
  EXPECT_TRUE(gui::WaitUntil([&] { return !browser.Opened().empty(); })) << program.Stderr();
  window->Click(100, 300);
  EXPECT_TRUE(
      gui::WaitUntil([&] { return browser.Opened().find("clicked") != std::string::npos; }, 10s));
  // Nothing more opens: the page's unasked windows are dropped.
  EXPECT_FALSE(gui::WaitUntil(
      [&] {
        return browser.Opened() != "http://link.invalid/blank\nhttp://link.invalid/clicked\n";
      },
      1s));
  EXPECT_EQ(browser.Opened(), "http://link.invalid/blank\nhttp://link.invalid/clicked\n");
  // The page stays where it was, in the one window.
  EXPECT_EQ(gui::FindWindows("").size(), 1u);
  EXPECT_EQ(window->Title(), "Links");
  window->Close();
  EXPECT_EQ(program.Wait(), 0);
}

// A page that asks for hundreds of windows in one click: the default browser gets the first, and
// the next click is a gesture of its own with one window more.
TEST(WindowDetails, OneClickHandsTheDefaultBrowserOneWindow) {
  test_support::TempFolder home("project1-browser");
  DefaultBrowser browser(home.Path());
  gui::RunningProgram run(
      "<!DOCTYPE html><html><head><title>Many</title></head><body style='margin:0'>"
      "<div onclick=\"for (let i = 0; i < 300; ++i) window.open('http://link.invalid/' + i)\" "
      "style='width:300px;height:200px'>open</div></body></html>",
      {}, browser.Environment());
  gui::Process& program = *run.program;
  auto window = gui::WaitForWindow("^Many$");
  ASSERT_TRUE(window) << program.Stderr();
  window->Activate();
  const std::string one = "http://link.invalid/0\n";
  for (const std::string& expected : {one, one + one}) {
    window->Click(100, 100);
    EXPECT_TRUE(gui::WaitUntil([&] { return browser.Opened().size() >= expected.size(); }))
        << program.Stderr();
    EXPECT_FALSE(gui::WaitUntil([&] { return browser.Opened() != expected; }, 2s));
    EXPECT_EQ(browser.Opened(), expected);
  }
  window->Close();
  EXPECT_EQ(program.Wait(), 0);
}

}  // namespace
