// The callback contract on the GTK backend: whatever a handler throws from a GTK signal, an
// exception that is no std::exception or one that the error display cannot show, ends in the
// error display or nowhere, never unwinding through GTK (which would abort the program).
#include <gtest/gtest.h>

#include "gui_harness.h"

namespace {

TEST(ThrowingHandlers, LeaveTheProgramRunning) {
  gui::Process program(THROWING_HANDLERS, {}, {}, {"LANG=C.UTF-8"});
  auto window = gui::WaitForWindow("^Throwing handlers$");
  ASSERT_TRUE(window) << program.Stderr();
  window->Activate();
  window->Click(150 + 60, 8 + 12);  // "Fail display"
  ASSERT_TRUE(gui::WaitUntil([&] {
    return program.Stderr().find("display failed") != std::string::npos;
  })) << program.Stderr();
  // A non-std exception: the box, each time.
  for (int attempt = 0; attempt < 2; ++attempt) {
    window->Activate();
    window->Click(8 + 60, 8 + 12);  // "Throw"
    auto box = gui::WaitForWindow("^throwing_handlers$");
    ASSERT_TRUE(box) << "attempt " << attempt << ": " << program.Stderr();
    EXPECT_NE(gui::MessageBoxText(*box).find("\nUnknown exception.\n"), std::string::npos)
        << gui::MessageBoxText(*box);
    box->Key("Return");
    ASSERT_TRUE(gui::WaitUntil([] { return gui::FindWindows("^throwing_handlers$").empty(); }));
  }
  window->Close();
  EXPECT_EQ(program.Wait(), 0) << program.Stderr();
}

// A failed allocation in a handler of the skinned frame, the skinned button or the web view: the
// "Out of memory" box, then the program goes on.
TEST(ThrowingHandlers, FailedAllocationsInSkinAndWebViewHandlersReachTheBox) {
  for (const std::string place : {"frame-pointer", "button-draw", "document"}) {
    SCOPED_TRACE(place);
    // The frame's first pointer event is to be the move below: the window comes up away from it.
    gui::Run("xdotool mousemove 0 0");
    gui::Process program(THROWING_HANDLERS, {SKIN_ART_FILE, place}, {}, {"LANG=C.UTF-8"});
    auto window = gui::WaitForWindow("^Throwing handlers$");
    ASSERT_TRUE(window) << program.Stderr();
    window->Activate();
    window->MovePointer(60, 8);  // over the caption: the harness counts from the X window here
    auto box = gui::WaitForWindow("^throwing_handlers$");
    ASSERT_TRUE(box) << program.Stderr();
    EXPECT_NE(gui::MessageBoxText(*box).find("\nOut of memory.\n"), std::string::npos)
        << gui::MessageBoxText(*box);
    box->Key("Return");
    ASSERT_TRUE(gui::WaitUntil([] { return gui::FindWindows("^throwing_handlers$").empty(); }));
    window->Close();
    EXPECT_EQ(program.Wait(), 0) << program.Stderr();
  }
}

}  // namespace
