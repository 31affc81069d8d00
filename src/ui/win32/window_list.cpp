/*
 * Passes a Visit on the stack to the system enumeration as its LPARAM. VisitWindow hands each
 * window to the visitor, and on the first exception it stores that exception and returns FALSE to
 * stop. ForEachWindow rethrows it once the enumeration has returned.
 */
#include "ui/win32/window_list.h"

namespace ui::win32 {
namespace {

struct Visit {
  const WindowVisitor& visit;
  std::exception_ptr error;
};

BOOL CALLBACK VisitWindow(HWND window, LPARAM param) noexcept {
  auto* visit = reinterpret_cast<Visit*>(param);
  try {
    visit->visit(window);
    return TRUE;
  } catch (...) {
    visit->error = std::current_exception();
    // Returning FALSE ends the enumeration at once, so at most one exception is ever stored.
    return FALSE;
  }
}

}  // namespace

void ForEachWindow(const WindowEnumeration& enumerate, const WindowVisitor& visit) {
  Visit state{visit, nullptr};
  // The enumeration's own result is not looked at; only a stored exception makes this call fail.
  enumerate(&VisitWindow, reinterpret_cast<LPARAM>(&state));
  if (state.error) std::rethrow_exception(state.error);
}

void ForEachTopLevelWindow(const WindowVisitor& visit) {
  ForEachWindow([](WNDENUMPROC procedure, LPARAM parameter) { EnumWindows(procedure, parameter); },
                visit);
}

void ForEachThreadWindow(const WindowVisitor& visit) {
  ForEachWindow(
      [](WNDENUMPROC procedure, LPARAM parameter) {
        EnumThreadWindows(GetCurrentThreadId(), procedure, parameter);
      },
      visit);
}

}  // namespace ui::win32
