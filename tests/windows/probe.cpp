// A small Windows program the Wine tests run beside Project1 in the same prefix: it reports what
// Win32 says about Project1's windows, and holds files open the way another program would.
//   probe window [SECONDS]  the main window: place, client area, controls, stay-on-top state
//   probe box [SECONDS]     the message box on screen: caption, owner, text, where its OK button is
//   probe at X Y            the top-level window the system's stacking puts at a screen point
//   probe hold FILE SECONDS holds FILE open for writing, shared with nobody, then lets go
//   probe serve NAME        serves a block through the pipe NAME to its first client
// Texts are printed in UTF-8, whatever the ANSI code page. Each command waits for what it looks
// for (unless told, 20 seconds on the tests' time scale, PROJECT1_TEST_TIME_SCALE) and exits
// with 1 when it does not appear.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/time_scale.h"
#include "window_text.h"

namespace {

using window_text::ClassOf;
using window_text::TextOf;

using TopLevelSearch = std::pair<const char*, HWND>;

// Enumeration callbacks are real stdcall functions: the 32-bit compiler takes no lambda for them.
BOOL CALLBACK CheckTopLevel(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<TopLevelSearch*>(param);
  if (!IsWindowVisible(window) || ClassOf(window) != search->first) return TRUE;
  search->second = window;
  return FALSE;
}

BOOL CALLBACK CollectChild(HWND child, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
  return TRUE;
}

// The first visible top-level window of `window_class`, waiting for it to appear.
HWND WaitForTopLevel(const char* window_class, double seconds) {
  for (int attempt = 0; attempt < seconds * 20; ++attempt) {
    TopLevelSearch search(window_class, nullptr);
    EnumWindows(&CheckTopLevel, reinterpret_cast<LPARAM>(&search));
    if (search.second) return search.second;
    Sleep(50);
  }
  return nullptr;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  EnumChildWindows(parent, &CollectChild, reinterpret_cast<LPARAM>(&children));
  return children;
}

// Screen position of a window's centre.
POINT Centre(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Wine's X11 driver keeps the X window behind a top-level window in this property: the tests
// wait until the X server shows it before they click into it.
void PrintXWindow(HWND window) {
  std::printf("xid 0x%lx\n", static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(
                                 GetPropA(window, "__wine_x11_whole_window"))));
}

int ReportWindow(double seconds) {
  HWND form = WaitForTopLevel("TForm", seconds);
  if (!form) return 1;
  RECT outer, client;
  GetWindowRect(form, &outer);
  GetClientRect(form, &client);
  POINT origin{0, 0};
  ClientToScreen(form, &origin);
  std::printf("window %ld %ld %ld %ld\n", outer.left, outer.top, outer.right - outer.left,
              outer.bottom - outer.top);
  std::printf("client %ld %ld\n", client.right, client.bottom);
  // Where the client area starts in the window: the frame's left edge and its caption bar.
  std::printf("inset %ld %ld\n", origin.x - outer.left, origin.y - outer.top);
  std::printf("caption %s\n", TextOf(form).c_str());
  const LONG_PTR exstyle = GetWindowLongPtrA(form, GWL_EXSTYLE);
  std::printf("topmost %d\n", (exstyle & WS_EX_TOPMOST) ? 1 : 0);
  // Whether it takes input, and whether its thread still handles its messages (painting among
  // them) while the program waits for something.
  std::printf("enabled %d\n", IsWindowEnabled(form) ? 1 : 0);
  DWORD_PTR ignored = 0;
  std::printf("answers %d\n",
              SendMessageTimeoutA(form, WM_NULL, 0, 0, SMTO_ABORTIFHUNG,
                                  static_cast<UINT>(2000 * test_support::TimeScale()), &ignored)
                  ? 1
                  : 0);
  // Its owner, the application window, as Win32 ties the two in the topmost band.
  HWND owner = GetWindow(form, GW_OWNER);
  std::printf("owner_topmost %d\n",
              owner && (GetWindowLongPtrA(owner, GWL_EXSTYLE) & WS_EX_TOPMOST) ? 1 : 0);
  PrintXWindow(form);
  // Every window inside the form by class, in one line: the browser control's own windows show
  // that it is active in place.
  std::string classes;
  for (HWND child : Children(form)) {
    classes += ' ';
    classes += ClassOf(child);
  }
  std::printf("children%s\n", classes.c_str());
  for (HWND child : Children(form)) {
    if (GetParent(child) != form || ClassOf(child) != "Button") continue;
    RECT r;
    GetWindowRect(child, &r);
    const LONG style = GetWindowLongA(child, GWL_STYLE) & BS_TYPEMASK;
    // A push button in the skin is owner-drawn.
    const char* kind = style == BS_AUTOCHECKBOX                          ? "checkbox"
                       : style == BS_PUSHBUTTON || style == BS_OWNERDRAW ? "button"
                                                                         : "other";
    if (style == BS_AUTOCHECKBOX)
      std::printf("checked %d\n", SendMessageA(child, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0);
    const POINT centre = Centre(child);
    // Place in the client area, then the screen point to click.
    std::printf("%s %ld %ld %ld %ld %ld %ld %s\n", kind, r.left - origin.x, r.top - origin.y,
                r.right - r.left, r.bottom - r.top, centre.x, centre.y, TextOf(child).c_str());
  }
  // The page: the browser control's window, placed in the client area as the buttons are.
  for (HWND child : Children(form)) {
    if (GetParent(child) != form || ClassOf(child) != "TWebBrowser") continue;
    RECT r;
    GetWindowRect(child, &r);
    std::printf("page %ld %ld %ld %ld\n", r.left - origin.x, r.top - origin.y, r.right - r.left,
                r.bottom - r.top);
  }
  return 0;
}

int ReportBox(double seconds) {
  HWND box = WaitForTopLevel("#32770", seconds);
  if (!box) return 1;
  std::printf("caption %s\n", TextOf(box).c_str());
  // The window that owns the box, by class (Project1's application window is "TApplication").
  HWND owner = GetWindow(box, GW_OWNER);
  std::printf("owner %s\n", owner ? ClassOf(owner).c_str() : "none");
  PrintXWindow(box);
  for (HWND child : Children(box)) {
    const std::string window_class = ClassOf(child);
    const LONG id = GetDlgCtrlID(child);
    if (window_class == "Static" && !TextOf(child).empty())
      std::printf("text %s\n", TextOf(child).c_str());
    if (window_class == "Static" && SendMessageA(child, STM_GETICON, 0, 0)) std::printf("icon\n");
    if (window_class == "Button") {
      const POINT centre = Centre(child);
      std::printf("%s %ld %ld %s\n", id == IDOK ? "ok" : "button", centre.x, centre.y,
                  TextOf(child).c_str());
    }
  }
  return 0;
}

// The top-level window a click at a screen point reaches by the system's own stacking order
// (WindowFromPoint), by class: on Windows that is where the click goes, whatever the X server
// under Wine shows on top.
int ReportAt(int x, int y) {
  HWND window = WindowFromPoint(POINT{x, y});
  HWND top = window ? GetAncestor(window, GA_ROOT) : nullptr;
  std::printf("at %s\n", top ? ClassOf(top).c_str() : "none");
  return 0;
}

int Hold(const char* path, int seconds) {
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::printf("error %lu\n", GetLastError());
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  Sleep(seconds * 1000);
  CloseHandle(file);
  return 0;
}

// A pipe of the name the hosts helper takes, served by this program rather than by the
// helper's parent: its first client gets a well-formed block.
int Serve(const char* name) {
  const std::string path = std::string("\\\\.\\pipe\\") + name;
  HANDLE pipe = CreateNamedPipeA(path.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                 4096, 0, 0, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) {
    std::printf("error %lu\n", GetLastError());
    return 1;
  }
  std::printf("serving\n");
  std::fflush(stdout);
  if (ConnectNamedPipe(pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
    const char block[] = "\r\n0.0.0.0 served.example\r\n\r\n";
    const unsigned char length[8] = {sizeof block - 1};
    DWORD written = 0;
    WriteFile(pipe, length, sizeof length, &written, nullptr);
    WriteFile(pipe, block, sizeof block - 1, &written, nullptr);
    FlushFileBuffers(pipe);
  }
  CloseHandle(pipe);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  int result = 2;
  // The default on the scale the test scripts wait on (Wine passes the environment on).
  const double seconds = argc > 2 ? std::atof(argv[2]) : 20 * test_support::TimeScale();
  if (command == "window") result = ReportWindow(seconds);
  if (command == "box") result = ReportBox(seconds);
  if (command == "at" && argc == 4) result = ReportAt(std::atoi(argv[2]), std::atoi(argv[3]));
  if (command == "hold" && argc == 4) result = Hold(argv[2], std::atoi(argv[3]));
  if (command == "serve" && argc == 3) result = Serve(argv[2]);
  std::fflush(stdout);
  return result;
}
