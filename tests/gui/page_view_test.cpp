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

}  // namespace
