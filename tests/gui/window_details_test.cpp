// The main window's finer points on a real display: the start page in a folder the locale cannot
// spell, the error box of a failed creation, AutoScroll's bar, no frame at shutdown, and links
// that ask for a window of their own.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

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
  gui::ProgramFolder folder;
  // UTF-8 bytes in the folder's name, the program run under the ASCII locale.
  std::filesystem::path inner = folder.path() / "页面 é";
  std::filesystem::create_directory(inner);
  std::filesystem::copy_file(folder.Program(), inner / "Project1");
  std::ofstream(inner / "index.html") << kPlainPage;
  gui::Process program(inner / "Project1", {}, folder.path(), {"LANG=C", "LC_ALL=C"});
  auto window = gui::WaitForWindow("^Plain page$");
  ASSERT_TRUE(window) << program.Stderr();
  window->Close();
  EXPECT_EQ(program.Wait(), 0);
}

// A folder named in bytes that are no UTF-8 (a GBK name as a Chinese Windows archive unpacks, a
// stray byte): its page is shown and its relative links work, in a UTF-8 and in a GBK locale.
TEST(WindowDetails, StartPageInAFolderWhoseNameIsNotUtf8IsShown) {
  gui::ProgramFolder folder;
  const std::filesystem::path locales = folder.path() / "locales";
  std::filesystem::create_directory(locales);
  ASSERT_EQ(gui::Run("localedef -i zh_CN -f GBK " + gui::Quote((locales / "zh_CN.GBK").string()) +
                     " 2>/dev/null")
                .status,
            0);
  std::filesystem::path inner = folder.path() / "\xB2\xE2\xCA\xD4 \xFF";  // GBK "测试"
  std::filesystem::create_directory(inner);
  std::filesystem::copy_file(folder.Program(), inner / "Project1");
  std::ofstream(inner / "index.html") << "<html><head><title>First page</title>"
                                         "<script>location.href = 'next.html';</script></head>";
  std::ofstream(inner / "next.html") << "<html><head><title>Next page</title></head></html>";
  for (const std::string locale : {"C.UTF-8", "zh_CN.GBK"}) {
    gui::Process program(inner / "Project1", {}, folder.path(),
                         {"LOCPATH=" + locales.string(), "LANG=" + locale, "LC_ALL=" + locale});
    auto window = gui::WaitForWindow("^Next page$");
    ASSERT_TRUE(window) << locale << ": " << program.Stderr();
    window->Close();
    EXPECT_EQ(program.Wait(), 0);
  }
}

// While the window is being made it owns the error box: the standard look (the window manager's
// frame), not the skinned one of a box without owner.
TEST(WindowDetails, ErrorInFormCreateIsInABoxOwnedByTheWindow) {
  gui::ProgramFolder folder;
  folder.Write("index.html", kPlainPage);
  // The creation event bound to the button's handler: it fails at its first step, as the page
  // view cannot take the focus before the window shows.
  PatchProgram(folder, "OnCreate = FormCreate", "OnCreate=Button1Click");
  gui::Process program(folder.Program(), {}, folder.path());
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

TEST(WindowDetails, VerticalScrollBarWhileTheClientAreaIsLowerThanTheControls) {
  gui::ProgramFolder folder;
  folder.Write("index.html", kPlainPage);
  gui::Process program(folder.Program(), {}, folder.path());
  auto window = gui::WaitForWindow("^Plain page$");
  ASSERT_TRUE(window) << program.Stderr();
  // At the client area's right edge, beside the check box: the red page, or the scroll bar.
  auto right_edge_is_page = [&](int client_height) {
    window->MoveResize(50, 60, 400, client_height);
    EXPECT_TRUE(gui::WaitUntil([&] { return window->Client().height == client_height; }))
        << window->Client().height;
    // Once drawn at the new size: two pictures in a row the same.
    std::string colour, last;
    EXPECT_TRUE(gui::WaitUntil([&] {
      std::string shot = window->Capture(folder.path() / "edge.png");
      std::string now = gui::Run("convert " + shot + " -format '%#:%[pixel:p{397," +
                                 std::to_string(client_height / 2) + "}]' info:")
                            .output;
      bool steady = now == last;
      last = now;
      colour = now.substr(now.find(':') + 1);
      return steady;
    }));
    return colour == "red" || colour == "srgb(255,0,0)";
  };
  EXPECT_TRUE(right_edge_is_page(100));
  EXPECT_FALSE(right_edge_is_page(20)) << "no scroll bar at 20 pixels";
  EXPECT_TRUE(right_edge_is_page(25)) << "a scroll bar at 25 pixels";
  window->Close();
  EXPECT_EQ(program.Wait(), 0);
}

// The skin comes off as the window is destroyed: the window must be out of sight by then, or the
// window manager's frame flashes back around it.
TEST(WindowDetails, WindowIsUnmappedBeforeItsFrameComesBack) {
  gui::ProgramFolder folder;
  folder.Write("index.html", kPlainPage);
  gui::Process program(folder.Program(), {}, folder.path());
  auto window = gui::WaitForWindow("^Plain page$");
  ASSERT_TRUE(window) << program.Stderr();
  std::filesystem::path events = folder.path() / "events.txt";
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
  gui::ProgramFolder folder;
  DefaultBrowser browser(folder.path());
  folder.Write("index.html",
               "<!DOCTYPE html><html><head><title>Links</title></head><body style='margin:0'>"
               "<a target='_blank' href='http://link.invalid/blank' "
               "style='display:block;width:300px;height:200px'>blank</a>"
               "<div onclick=\"window.open('http://link.invalid/clicked')\" "
               "style='width:300px;height:200px'>open</div>"
               "<script>window.open('http://link.invalid/unasked');"
               "setTimeout(() => window.open('http://link.invalid/later'), 300);</script>"
               "</body></html>");
  gui::Process program(folder.Program(), {}, folder.path(), browser.Environment());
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
  gui::ProgramFolder folder;
  DefaultBrowser browser(folder.path());
  folder.Write(
      "index.html",
      "<!DOCTYPE html><html><head><title>Many</title></head><body style='margin:0'>"
      "<div onclick=\"for (let i = 0; i < 300; ++i) window.open('http://link.invalid/' + i)\" "
      "style='width:300px;height:200px'>open</div></body></html>");
  gui::Process program(folder.Program(), {}, folder.path(), browser.Environment());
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
