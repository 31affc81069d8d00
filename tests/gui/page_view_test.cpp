// What the web view does with a page of its own: it shows no dialog boxes of its own once silent,
// and the page's scripts cannot fake the title that names the window.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>
#include <utility>

#include "common/temp_folder.h"
#include "gui_harness.h"

namespace {

using namespace std::chrono_literals;

TEST(PageView, SilentViewShowsNoDialogsOfItsOwn) {
  // Each dialog returns at once when the view suppresses it; only then does the page go on.
  gui::RunningProgram run(
      "<html><head><title>Dialogs</title></head><body onload=\"setTimeout(() => {"
      "alert('alert'); confirm('confirm'); prompt('prompt');"
      "location.href = 'after.html'; }, 100)\"></body></html>",
      {}, {}, [](const gui::ProgramFolder& folder) {
        folder.Write("after.html", "<html><head><title>After dialogs</title></head></html>");
      });
  gui::Process& program = *run.program;
  EXPECT_TRUE(gui::WaitForWindow("^After dialogs$")) << program.Stderr();
  EXPECT_EQ(gui::FindWindows(".").size(), 1u);
  gui::FindWindows("^After dialogs$").front().Close();
  EXPECT_EQ(program.Wait(), 0);
}

TEST(PageView, PageScriptsCannotFakeTheTitle) {
  gui::RunningProgram run(
      "<html><head><title>Real title</title><script>"
      "Object.defineProperty(Document.prototype, 'title', {get: () => 'Fake title'});"
      "Object.defineProperty(document, 'title', {get: () => 'Fake title'});"
      "window.HTMLDocument = function() {};"
      "</script></head><body></body></html>");
  gui::Process& program = *run.program;
  auto window = gui::WaitForWindow("title$");
  ASSERT_TRUE(window) << program.Stderr();
  EXPECT_EQ(window->Title(), "Real title");
  window->Close();
  EXPECT_EQ(program.Wait(), 0);
}

// Where the caption's text shows in the caption bar: the box in which `look` differs from `blank`,
// two images of the bar; nothing while they are the same.
std::optional<gui::Geometry> CaptionInk(const std::string& look, const std::string& blank) {
  std::string box = gui::Run("convert " + gui::Quote(look) + " " + gui::Quote(blank) +
                             " -compose difference -composite -fuzz 10% -format '%@' info: "
                             "2>/dev/null")
                        .output;
  gui::Geometry ink;
  if (std::sscanf(box.c_str(), "%dx%d+%d+%d", &ink.width, &ink.height, &ink.x, &ink.y) != 4 ||
      ink.width <= 0 || ink.height <= 1)
    return std::nullopt;
  return ink;
}

// The caption bar of a window as the display shows it, into a PNG.
void CaptureCaptionBar(const gui::Window& window, const std::string& png) {
  gui::Run("import -window " + window.id + " -crop " + std::to_string(window.Outer().width) + "x" +
           std::to_string(gui::CarriedFrame().caption_height) + "+0+0 +repage " + gui::Quote(png) +
           " 2>/dev/null");
}

// The caption bar with no title, once painted: two looks in a row the same.
void CaptureBlankCaptionBar(const std::string& png) {
  gui::RunningProgram run("<html><body></body></html>", {}, {"LANG=C.UTF-8"});
  ASSERT_TRUE(run.WaitForMainWindow("^$")) << run.program->Stderr();
  std::string previous;
  ASSERT_TRUE(gui::WaitUntil([&] {
    CaptureCaptionBar(*run.window, png);
    std::string look = gui::Run("convert " + gui::Quote(png) + " -format '%#' info:").output;
    return std::exchange(previous, look) == look;
  }));
  run.window->Close();
  EXPECT_EQ(run.program->Wait(), 0);
}

// Titles the page makes with a script, as the caption shows them (UTF-8 locale): what follows an
// unpaired surrogate is kept; control characters never reach the window's name (ESC, BEL, NEL
// would act in a terminal that prints it) and directional overrides stay inside the title; of a
// title of 300,000 characters the caption keeps its first 4,096 UTF-16 units, and never half of a
// character that takes two. A title that begins right-to-left stays where every caption starts,
// by the icon, rather than going over to the caption buttons.
struct TitleCase {
  std::string script_title;
  std::string caption;
  bool text_at_the_left = false;  // a short title whose text the bar shows in its left quarter
};

void PrintTo(const TitleCase& c, std::ostream* out) {
  *out << c.script_title;
}

std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

const TitleCase kTitleCases[] = {
    {"'A\\ud800B'",
     "A\xEF\xBF\xBD"
     "B"},
    {"'A\\udc00B\\ud800'",
     "A\xEF\xBF\xBD"
     "B\xEF\xBF\xBD"},
    {"'A\\ud83d\\ude00B'",
     "A\xF0\x9F\x98\x80"
     "B"},
    {"'T\\x1b[31mA\\x07B\\x85C\\tD\\x7f'", "T[31mABC D"},  // the DOM makes the tab a blank
    {"'Tabc\\u202edef'", "\u2068Tabc\u202edef\u202c\u2069"},
    {"'T\\u2069a\\u2067b\\u2069c\\u2069'", "\u2068Ta\u2067b\u2069c\u2069"},
    {"'Tabc\\u2067\\u05d0\\u05d1 123'", "\u2068Tabc\u2067אב 123\u2069\u2069"},
    {"'T1\\u2028T2\\u2029T3'", "T1 T2 T3"},
    {"'Long ' + 'W'.repeat(300000)", "Long " + std::string(4096 - 5, 'W')},
    // 5 + 2 * 2045 = 4095 units: the next pair would end past 4096.
    {"'Long ' + '\\ud83d\\ude00'.repeat(300000)", "Long " + Repeated("\xF0\x9F\x98\x80", 2045)},
    {"'\\u05d0\\u05d1\\u05d2\\u05d3'", "אבגד", true},
    {"'\\u200fabcd'", "\u200fabcd", true},
};

class TitleAsTheCaption : public testing::TestWithParam<TitleCase> {};

TEST_P(TitleAsTheCaption, ShowsIt) {
  const TitleCase& c = GetParam();
  test_support::TempFolder images("project1-caption");
  const std::string blank = (images.Path() / "blank.png").string();
  if (c.text_at_the_left) {
    ASSERT_NO_FATAL_FAILURE(CaptureBlankCaptionBar(blank));
  }
  gui::RunningProgram run("<html><head><script>document.title = " + c.script_title +
                              ";</script></head><body></body></html>",
                          {}, {"LANG=C.UTF-8"});
  ASSERT_TRUE(run.WaitForMainWindow(".")) << run.program->Stderr();
  EXPECT_EQ(run.window->Title(), c.caption);
  if (c.text_at_the_left) {
    const std::string look = (images.Path() / "look.png").string();
    // Drawn once the text shows in the same place twice in a row.
    std::optional<gui::Geometry> ink;
    EXPECT_TRUE(gui::WaitUntil([&] {
      CaptureCaptionBar(*run.window, look);
      std::optional<gui::Geometry> previous = std::exchange(ink, CaptionInk(look, blank));
      return ink && previous &&
             std::tie(ink->x, ink->y, ink->width, ink->height) ==
                 std::tie(previous->x, previous->y, previous->width, previous->height);
    }));
    if (ink) {
      EXPECT_LT(ink->x + ink->width, run.window->Outer().width / 4);
    }
  }
  run.window->Close();
  EXPECT_EQ(run.program->Wait(), 0);
}

// One case a test, each within its own time-out: every case starts the program.
INSTANTIATE_TEST_SUITE_P(PageView, TitleAsTheCaption, testing::ValuesIn(kTitleCases),
                         [](const testing::TestParamInfo<TitleCase>& info) {
                           return "Title" + std::to_string(info.index);
                         });

// The keys the system's browser control answers: Alt+Left back, Alt+Right forward, F5 reload.
TEST(PageView, HistoryAndReloadKeys) {
  gui::RunningProgram run(
      "<html><head><title>First page</title></head><body style='margin:0'>"
      "<a href='second.html' style='display:block;height:400px'>second</a></body></html>",
      {}, {}, [](const gui::ProgramFolder& folder) {
        folder.Write("second.html",
                     "<html><head><script>sessionStorage.loads = (+sessionStorage.loads || 0) + 1;"
                     "document.title = 'Second ' + sessionStorage.loads;</script></head></html>");
      });
  gui::Process& program = *run.program;
  auto window = gui::WaitForWindow("^First page$");
  ASSERT_TRUE(window) << program.Stderr();
  window->Activate();
  window->Click(100, 100);
  ASSERT_TRUE(gui::WaitUntil([&] { return window->Title().starts_with("Second "); }))
      << window->Title();
  window->Key("alt+Left");
  EXPECT_TRUE(gui::WaitUntil([&] { return window->Title() == "First page"; })) << window->Title();
  window->Key("alt+Right");
  EXPECT_TRUE(gui::WaitUntil([&] { return window->Title().starts_with("Second "); }))
      << window->Title();
  const std::string before_reload = window->Title();
  window->Key("F5");
  EXPECT_TRUE(gui::WaitUntil([&] {
    return window->Title().starts_with("Second ") && window->Title() != before_reload;
  })) << window->Title();
  window->Close();
  EXPECT_EQ(program.Wait(), 0);
}

// The processes started by `ancestor`, and by those, with their command names.
std::map<pid_t, std::string> Descendants(pid_t ancestor) {
  std::map<pid_t, std::pair<pid_t, std::string>> parents;  // pid: parent, name
  std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
  while (const dirent* entry = readdir(proc.get())) {
    pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (name) state parent ...: the name may hold blanks and parentheses.
    size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    if (state != "Z") parents[pid] = {parent, line.substr(open + 1, close - open - 1)};
  }
  std::map<pid_t, std::string> found;
  for (const auto& [pid, parent_and_name] : parents)
    for (pid_t up = parent_and_name.first; up > 1 && parents.count(up); up = parents[up].first)
      if (up == ancestor) {
        found[pid] = parent_and_name.second;
        break;
      }
  return found;
}

// User and system time the process has spent on a CPU (fields 14 and 15 of its stat line).
double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long long ticks = 0;
  for (int index = 3; fields >> field && index <= 15; ++index)
    if (index >= 14) ticks += std::stoll(field);
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool Running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  return line.substr(line.rfind(')') + 2, 1) != "Z";
}

// A page stuck in a script loop: its web process ends with the program, not seconds later.
TEST(PageView, WebProcessEndsWithTheProgram) {
  gui::RunningProgram run(
      "<html><head><title>Busy</title></head>"
      "<body onload=\"setTimeout(() => { for (;;) {} }, 100)\"></body></html>");
  gui::Process& program = *run.program;
  auto window = gui::WaitForWindow("^Busy$");
  ASSERT_TRUE(window) << program.Stderr();
  std::set<pid_t> web_processes;
  ASSERT_TRUE(gui::WaitUntil([&] {
    for (const auto& [pid, name] : Descendants(program.pid()))
      if (name.starts_with("WebKitWebProces")) web_processes.insert(pid);
    return !web_processes.empty();
  }));
  // Caught in the loop: it has spent half a second on a CPU.
  EXPECT_TRUE(gui::WaitUntil([&] {
    for (pid_t pid : web_processes)
      if (CpuSeconds(pid) >= 0.5) return true;
    return false;
  }));
  window->Close();
  EXPECT_EQ(program.Wait(), 0);
  // Ended, not merely asked to end: within moments rather than the seconds a stuck process takes.
  for (pid_t pid : web_processes)
    EXPECT_TRUE(gui::WaitUntil([&] { return !Running(pid); }, 2s)) << "web process " << pid;
}

}  // namespace
