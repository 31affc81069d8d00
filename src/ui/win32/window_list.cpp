#include "ui/win32/window_list.h"

namespace platform::win32 {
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
    return FALSE;
  }
}

void Rethrow(const Visit& visit) {
  if (visit.error) std::rethrow_exception(visit.error);
}

}  // namespace

void ForEachTopLevelWindow(const WindowVisitor& visit) {
  Visit state{visit, nullptr};
  EnumWindows(&VisitWindow, reinterpret_cast<LPARAM>(&state));
  Rethrow(state);
}

void ForEachThreadWindow(const WindowVisitor& visit) {
  Visit state{visit, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), &VisitWindow, reinterpret_cast<LPARAM>(&state));
  Rethrow(state);
}

}  // namespace platform::win32
