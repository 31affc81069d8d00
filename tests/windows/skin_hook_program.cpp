// Project1 with a hidden window of the tests' own on the program's thread, so that the skin's
// window hook meets windows Project1 itself never makes while it has a skin. Another process
// posts to the top-level window of class "SkinHookTrigger":
//   WM_APP + 1  an unowned message box ("#32770" without parent or owner), caption "Unowned"
//   WM_APP + 2  the error display's kind of box: owned by the application window, caption "Owned"
//   WM_APP + 3  prints whether a popup menu window made now is subclassed (the hook's frame)
//   WM_APP + 4  prints the height of the main window's controls' fonts: "font checkbox|button H"
//   WM_APP + 5  tells the main window it is now on a screen of wParam dpi, as Windows does when a
//               per-monitor aware window moves there, suggesting the rectangle 100, 60 and the
//               size lParam (LOWORD width, HIWORD height)
// With monitor_dpi.txt in the current folder, the per-monitor resolution function the backend
// asks at start is a stand-in answering the resolution written there, whatever the monitor.
// After the program has ended, the same check runs once more: with the hook gone, nothing of the
// skin's may reach a new window, and no hook of the thread sees it made. Lines go to standard
// output.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "ui/win32/backend.h"

namespace {

constexpr const char* kTriggerClass = "SkinHookTrigger";

// The program's backend, for the trigger window's procedure.
ui::win32::Win32Backend* program_backend = nullptr;

// Whether a popup menu window ("#32768") made now runs another procedure than its class's: the
// hook frames every such window as it is made.
bool NewMenuWindowIsSubclassed() {
  HWND menu = CreateWindowExW(0, L"#32768", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  if (!menu) return false;
  const bool subclassed = static_cast<ULONG_PTR>(GetWindowLongPtrW(menu, GWLP_WNDPROC)) !=
                          GetClassLongPtrW(menu, GCLP_WNDPROC);
  DestroyWindow(menu);
  return subclassed;
}

// The first line marks the moment in Wine's trace of hook calls (WINEDEBUG=+hook), which shows
// whether a window hook of the thread still sees the window being made.
void Report(const char* when) {
  std::printf("%s: making a menu window\n", when);
  std::fflush(stdout);
  std::printf("%s: new menu window subclassed %d\n", when, NewMenuWindowIsSubclassed() ? 1 : 0);
  std::fflush(stdout);
}

// Fonts are read where they were made: another process cannot read this one's font handles.
BOOL CALLBACK ReportFont(HWND control, LPARAM) {
  char window_class[16] = {};
  GetClassNameA(control, window_class, sizeof window_class);
  LOGFONTA font{};
  auto handle = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
  if (lstrcmpiA(window_class, "Button") == 0 && handle && GetObjectA(handle, sizeof font, &font)) {
    const bool check_box = (GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK) == BS_AUTOCHECKBOX;
    std::printf("font %s %ld\n", check_box ? "checkbox" : "button", font.lfHeight);
    std::fflush(stdout);
  }
  return TRUE;
}

LRESULT CALLBACK TriggerProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_APP + 1:
      MessageBoxA(nullptr, "A box without owner.", "Unowned", MB_OK | MB_TASKMODAL);
      return 0;
    case WM_APP + 2:
      MessageBoxA(program_backend->ApplicationWindow(), "A box owned by the application.", "Owned",
                  MB_OK | MB_ICONSTOP);
      return 0;
    case WM_APP + 3:
      Report("while skinned");
      return 0;
    case WM_APP + 4:
      if (HWND form = FindWindowA("TForm", nullptr)) EnumChildWindows(form, &ReportFont, 0);
      return 0;
    case WM_APP + 5:
      if (HWND form = FindWindowA("TForm", nullptr)) {
        RECT suggested{100, 60, 100 + LOWORD(l), 60 + HIWORD(l)};
        const WORD dpi = static_cast<WORD>(w);
        SendMessageA(form, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
      }
      return 0;
  }
  return DefWindowProcA(window, message, w, l);
}

UINT stand_in_monitor_dpi = 0;

HRESULT WINAPI StandInMonitorDpi(HMONITOR, int, UINT* x, UINT* y) {
  *x = *y = stand_in_monitor_dpi;
  return S_OK;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (std::ifstream("monitor_dpi.txt") >> stand_in_monitor_dpi)
    ui::win32::SetMonitorDpiFunction(&StandInMonitorDpi);
  ui::win32::Win32Backend backend;
  program_backend = &backend;
  WNDCLASSA trigger_class{};
  trigger_class.lpfnWndProc = &TriggerProc;
  trigger_class.hInstance = GetModuleHandleA(nullptr);
  trigger_class.lpszClassName = kTriggerClass;
  RegisterClassA(&trigger_class);
  HWND trigger = CreateWindowExA(0, kTriggerClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
  std::vector<std::string> arguments;
  for (int i = 1; i < __argc; ++i) arguments.emplace_back(__argv[i]);
  const int exit_code = app::RunProgram(backend, arguments);
  Report("after shutdown");
  DestroyWindow(trigger);
  return exit_code;
}
