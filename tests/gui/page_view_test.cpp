// What the web view does with a page of its own: it shows no dialog boxes of its own once silent,
// and the page's scripts cannot fake the title that names the window.
#include <gtest/gtest.h>

#include <thread>

#include "gui_harness.h"

namespace {

using namespace std::chrono_literals;

TEST(PageView, SilentViewShowsNoDialogsOfItsOwn) {
  gui::ProgramFolder folder;
  // Each dialog returns at once when the view suppresses it; only then does the page go on.
  folder.Write("index.html",
               "<html><head><title>Dialogs</title></head><body onload=\"setTimeout(() => {"
               "alert('alert'); confirm('confirm'); prompt('prompt');"
               "location.href = 'after.html'; }, 100)\"></body></html>");
  folder.Write("after.html", "<html><head><title>After dialogs</title></head></html>");
  gui::Process program(folder.Program(), {}, folder.path());
  EXPECT_TRUE(gui::WaitForWindow("^After dialogs$")) << program.Stderr();
  EXPECT_EQ(gui::FindWindows(".").size(), 1u);
  gui::FindWindows("^After dialogs$").front().Close();
  EXPECT_EQ(program.Wait(), 0);
}

TEST(PageView, PageScriptsCannotFakeTheTitle) {
  gui::ProgramFolder folder;
  folder.Write("index.html",
               "<html><head><title>Real title</title><script>"
               "Object.defineProperty(Document.prototype, 'title', {get: () => 'Fake title'});"
               "Object.defineProperty(document, 'title', {get: () => 'Fake title'});"
               "window.HTMLDocument = function() {};"
               "</script></head><body></body></html>");
  gui::Process program(folder.Program(), {}, folder.path());
  auto window = gui::WaitForWindow("title$");
  ASSERT_TRUE(window) << program.Stderr();
  EXPECT_EQ(window->Title(), "Real title");
  window->Close();
  EXPECT_EQ(program.Wait(), 0);
}

// Titles the page makes with a script, as the caption shows them (UTF-8 locale).
TEST(PageView, TitleKeepsWhatFollowsAnUnpairedSurrogate) {
  const struct {
    const char* script_title;
    const char* caption;
  } cases[] = {
      {"'A\\ud800B'",
       "A\xEF\xBF\xBD"
       "B"},
      {"'A\\udc00B\\ud800'",
       "A\xEF\xBF\xBD"
       "B\xEF\xBF\xBD"},
      {"'A\\ud83d\\ude00B'",
       "A\xF0\x9F\x98\x80"
       "B"},
  };
  for (const auto& c : cases) {
    gui::ProgramFolder folder;
    folder.Write("index.html", std::string("<html><head><script>document.title = ") +
                                   c.script_title + ";</script></head><body></body></html>");
    gui::Process program(folder.Program(), {}, folder.path(), {"LANG=C.UTF-8"});
    auto window = gui::WaitForWindow("^A");
    ASSERT_TRUE(window) << program.Stderr();
    EXPECT_EQ(window->Title(), c.caption) << c.script_title;
    window->Close();
    EXPECT_EQ(program.Wait(), 0);
  }
}

// A title of 300,000 characters: the caption keeps its first 4,096 UTF-16 units, and never half
// of a character that takes two.
TEST(PageView, LongTitleIsKeptToItsFirst4096Units) {
  const struct {
    const char* repeated;
    std::string caption;
  } cases[] = {
      {"W", "Long " + std::string(4096 - 5, 'W')},
      // 5 + 2 * 2045 = 4095 units: the next pair would end past 4096.
      {"\\ud83d\\ude00", "Long " +
                             [] {
                               std::string faces;
                               for (int i = 0; i < 2045; ++i) faces += "\xF0\x9F\x98\x80";
                               return faces;
                             }()},
  };
  for (const auto& c : cases) {
    gui::ProgramFolder folder;
    folder.Write("index.html", std::string("<html><head><script>document.title = 'Long ' + '") +
                                   c.repeated +
                                   "'.repeat(300000);</script></head><body></body></html>");
    gui::Process program(folder.Program(), {}, folder.path(), {"LANG=C.UTF-8"});
    auto window = gui::WaitForWindow("^Long ");
    ASSERT_TRUE(window) << program.Stderr();
    EXPECT_EQ(window->Title(), c.caption);
    window->Close();
    EXPECT_EQ(program.Wait(), 0);
  }
}

}  // namespace
