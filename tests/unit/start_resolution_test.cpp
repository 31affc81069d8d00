// The resolution a window starts with on Windows: the monitor its stored place falls on, as the
// per-monitor function tells it, else the system's.
#ifdef _WIN32
#include <gtest/gtest.h>

#include "ui/win32/backend.h"

namespace {

HMONITOR asked_monitor = nullptr;

HRESULT WINAPI Answers144(HMONITOR monitor, int, UINT* x, UINT* y) {
  asked_monitor = monitor;
  *x = *y = 144;
  return S_OK;
}

HRESULT WINAPI Fails(HMONITOR monitor, int, UINT*, UINT*) {
  asked_monitor = monitor;
  return E_INVALIDARG;
}

HRESULT WINAPI AnswersZero(HMONITOR monitor, int, UINT* x, UINT* y) {
  asked_monitor = monitor;
  *x = *y = 0;
  return S_OK;
}

TEST(StartResolution, PerMonitorAnswerElseTheSystems) {
  const RECT placement = {192, 115, 192 + 850, 115 + 550};
  const struct {
    ui::win32::MonitorDpiFunction function;
    int expected;
  } cases[] = {{Answers144, 144}, {Fails, 120}, {AnswersZero, 120}, {nullptr, 120}};
  for (const auto& c : cases) {
    asked_monitor = nullptr;
    EXPECT_EQ(ui::win32::ResolutionAt(placement, c.function, 120), c.expected);
    if (c.function) {
      EXPECT_EQ(asked_monitor, MonitorFromPoint(POINT{617, 390}, MONITOR_DEFAULTTONEAREST));
    }
  }
}

TEST(StartResolution, AskedForThePlacementsMonitorEvenFarOff) {
  // A place no monitor shows (a monitor since taken away): the nearest one is asked.
  const RECT far_off = {-30000, -30000, -29000, -29000};
  asked_monitor = nullptr;
  EXPECT_EQ(ui::win32::ResolutionAt(far_off, Answers144, 96), 144);
  EXPECT_EQ(asked_monitor, MonitorFromRect(&far_off, MONITOR_DEFAULTTONEAREST));
  EXPECT_NE(asked_monitor, nullptr);
}

}  // namespace
#endif
