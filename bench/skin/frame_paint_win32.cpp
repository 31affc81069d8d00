/*
 * Times how long the skinned frame of a real window takes to paint under Windows. A window class
 * is registered whose procedure offers each message to the SkinFrame currently in `frame` before
 * the default procedure sees it. An 850 x 550 window is created and shown. Then, in five turns, a
 * new SkinFrame is built, its thickness applied and the frame painted once, which is timed as one
 * "first" sample. The frame is then painted `runs` more times as repaint samples, and the medians
 * of both sets are returned.
 */
#include "frame_paint_win32.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

#include "ui/win32/handles.h"
#include "ui/win32/skin_frame.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
// Shared with BenchWindowProc; while it is null, as during CreateWindowExA, messages go straight
// to DefWindowProcA.
ui::win32::SkinFrame* frame = nullptr;

LRESULT CALLBACK BenchWindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  LRESULT result = 0;
  // A true return means the frame handled the message and put its answer in `result`.
  if (frame && frame->OnMessage(message, w, l, result)) return result;
  return DefWindowProcA(window, message, w, l);
}

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  // Partial ordering is enough; with an even count this takes the upper middle, e.g. index 2 of 4.
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// The frame painted now, as the system asks for it after a change.
void PaintFrame(HWND window) {
  // RDW_UPDATENOW paints inside the call, so the clock around it covers the painting itself.
  RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

}  // namespace

FramePaintTimes MeasureFramePaint(std::shared_ptr<const skin::Skin> skin, int runs) {
  if (!ui::win32::SkinFrame::HasFrame(skin, skin::section::kForm))
    throw std::runtime_error("the skin has no FORM section");
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = BenchWindowProc;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.lpszClassName = "SkinBenchWindow";
  RegisterClassA(&window_class);
  ui::win32::WindowHandle window(CreateWindowExA(0, "SkinBenchWindow", "Skin bench",
                                                 WS_OVERLAPPEDWINDOW, 192, 115, 850, 550, nullptr,
                                                 nullptr, GetModuleHandleA(nullptr), nullptr));
  if (!window) throw std::runtime_error("cannot create a window (is there a display?)");
  ShowWindow(window.get(), SW_SHOWNOACTIVATE);
  UpdateWindow(window.get());

  std::vector<double> firsts, repaints;
  // Always five turns: `firsts` gets 5 samples, `repaints` gets 5 * runs.
  for (int turn = 0; turn < 5; ++turn) {
    const auto start = Clock::now();
    auto skinned = std::make_unique<ui::win32::SkinFrame>(window.get(), skin, skin::section::kForm,
                                                          skin::CaptionButtonSet::kAll, 1.0);
    frame = skinned.get();
    skinned->ApplyThickness();
    PaintFrame(window.get());
    firsts.push_back(MsSince(start));
    for (int i = 0; i < runs; ++i) {
      const auto again = Clock::now();
      PaintFrame(window.get());
      repaints.push_back(MsSince(again));
    }
    // Cleared before `skinned` is destroyed at the end of the turn, so no later message reaches a
    // deleted frame.
    frame = nullptr;
  }
  return {Median(firsts), Median(repaints)};
}

}  // namespace bench
