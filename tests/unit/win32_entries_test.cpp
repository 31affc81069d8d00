// What enters our code from Windows finds the backend it belongs to, and what it throws reaches
// that backend's error display instead of unwinding through the system's frames.
#ifdef _WIN32
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_backend.h"
#include "os/exceptions.h"
#include "ui/win32/handles.h"
#include "ui/win32/subclass.h"
#include "ui/win32/window_list.h"

namespace {

using ui::win32::WindowHandle;

// Message-only: made without a display too.
WindowHandle PlainWindow() {
  return WindowHandle(CreateWindowExA(0, "STATIC", "", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                                      GetModuleHandleA(nullptr), nullptr));
}

TEST(Win32Entries, SubclassReportsToItsOwnBackend) {
  fake::FakeBackend backend, other;
  std::vector<std::string> shown, shown_elsewhere;
  backend.on_exception = [&](const std::exception& error) { shown.push_back(error.what()); };
  other.on_exception = [&](const std::exception& error) {
    shown_elsewhere.push_back(error.what());
  };
  const WindowHandle window = PlainWindow();
  ASSERT_TRUE(window);
  ui::win32::WindowSubclass subclass(window.get(), backend,
                                     [&](UINT message, WPARAM w, LPARAM l) -> LRESULT {
                                       if (message == WM_APP) throw os::Exception("Broken handler");
                                       return subclass.Next(message, w, l);
                                     });
  SendMessageA(window.get(), WM_APP, 0, 0);
  EXPECT_EQ(shown, std::vector<std::string>{"Broken handler"});
  EXPECT_TRUE(shown_elsewhere.empty());
  // The window goes on answering.
  EXPECT_TRUE(SetWindowTextA(window.get(), "still here"));
}

// As the system enumerates: each window to the procedure, until it answers FALSE. (Without a
// display Wine makes message-only windows alone, which no enumeration of the system lists.)
TEST(Win32Entries, WindowListHandsAThrowToItsCaller) {
  const WindowHandle first = PlainWindow(), second = PlainWindow();
  ASSERT_TRUE(first && second);
  int listed = 0, visited = 0;
  EXPECT_THROW(ui::win32::ForEachWindow(
                   [&](WNDENUMPROC procedure, LPARAM parameter) {
                     for (HWND window : {first.get(), second.get()}) {
                       ++listed;
                       if (!procedure(window, parameter)) break;
                     }
                   },
                   [&](HWND) {
                     ++visited;
                     throw os::Exception("Broken visitor");
                   }),
               os::Exception);
  EXPECT_EQ(listed, 1);
  EXPECT_EQ(visited, 1);
}

}  // namespace
#endif
