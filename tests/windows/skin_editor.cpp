// A skin editor of our own for the Wine tests of the preview exchange (docs/skin-format.md): a
// top-level window titled "AlphaSkins Editor" that Project1, started with /acpreview, is offered
// to, and that sends it packed skins over WM_COPYDATA. It runs the steps it is given in order,
// printing one line for each, and ends with 1 at the first step that cannot go on.
//   ready                      (always first) the window exists: Project1 may be started
//   offer                      waits for Project1's offer: "offered CLASS"
//   save SOURCE VERSION OUT    writes the packed skin SOURCE to OUT with another VERSION, as an
//                              editor saves the skin it edits: "saved"
//   send PATH                  sends PATH from the editor's window: "taken 1" or "taken 0"
//   send-long BYTES            sends a path of BYTES bytes ending in ".asz"
//   impostor PATH              another process, with a window of the same title, sends PATH to
//                              the offered window from its own: "impostor taken 0|1"
//   flood COUNT PATH           sends PATH COUNT times, each as soon as the one before returned,
//                              counting Project1's boxes after each: "flood taken N, boxes at once
//                              M"
//   box                        waits for Project1's next box, presses its OK: "box CAPTION: TEXT"
//   errors-then-box            presses OK on "Error" boxes until another box shows, and on that:
//                              "errors K, then box CAPTION: TEXT"
//   frame SKIN                 waits until the offered window's frame has the thickness SKIN's
//                              FORM section gives it: "frame of the skin", else "frame L,T,R,B"
//   standard-frame SKIN        waits until it has another: "another frame"
//   close                      closes the offered window: "closed"
// Texts are printed in UTF-8. The offer is awaited for 60 seconds (Wine's first start in a
// prefix is slow), boxes and answers for 20.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

#include "os/owning_ptr.h"
#include "skin/packed_reader.h"
#include "skin/packed_writer.h"
#include "skin/skin_geometry.h"
#include "skin/skin_package.h"
#include "ui/win32/skin_preview.h"
#include "window_text.h"

namespace {

using ui::win32::kPreviewClientTag;
using ui::win32::kPreviewSkinTag;
using window_text::ClassOf;
using window_text::TextOf;

constexpr const char* kEditorTitle = "AlphaSkins Editor";
constexpr DWORD kWaitMs = 20000;
constexpr DWORD kOfferWaitMs = 60000;

HWND offered = nullptr;  // Project1's window, once offered

using KernelHandle = os::OwningPtr<void, CloseHandle>;

LRESULT CALLBACK EditorProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(l);
    if (data->dwData != kPreviewClientTag) return FALSE;
    offered = reinterpret_cast<HWND>(w);
    return TRUE;
  }
  return DefWindowProcA(window, message, w, l);
}

using WindowHandle = os::OwningPtr<std::remove_pointer_t<HWND>, DestroyWindow>;

WindowHandle MakeEditorWindow() {
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = EditorProc;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.lpszClassName = "TestSkinEditor";
  RegisterClassA(&window_class);
  WindowHandle window(CreateWindowExA(0, "TestSkinEditor", kEditorTitle, WS_OVERLAPPEDWINDOW, 0, 0,
                                      300, 120, nullptr, nullptr, GetModuleHandleA(nullptr),
                                      nullptr));
  if (window) ShowWindow(window.get(), SW_SHOWNOACTIVATE);
  return window;
}

// Handles the editor's own messages for up to `ms`.
void Pump(DWORD ms) {
  const DWORD end = GetTickCount() + ms;
  for (;;) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    const DWORD now = GetTickCount();
    if (static_cast<LONG>(end - now) <= 0) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
  }
}

template <class Condition>
bool WaitFor(Condition done, DWORD timeout_ms = kWaitMs) {
  for (DWORD waited = 0; waited < timeout_ms; waited += 50) {
    if (done()) return true;
    Pump(50);
  }
  return done();
}

struct BoxSearch {
  DWORD process = 0;
  std::vector<HWND> boxes;
};

// Enumeration callbacks are real stdcall functions: the 32-bit compiler takes no lambda for them.
BOOL CALLBACK CollectBox(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<BoxSearch*>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == search->process && IsWindowVisible(window) && ClassOf(window) == "#32770")
    search->boxes.push_back(window);
  return TRUE;
}

// Project1's visible message boxes, front to back.
std::vector<HWND> Boxes() {
  BoxSearch search;
  GetWindowThreadProcessId(offered, &search.process);
  EnumWindows(&CollectBox, reinterpret_cast<LPARAM>(&search));
  return search.boxes;
}

BOOL CALLBACK FindStaticText(HWND child, LPARAM param) {
  auto* text = reinterpret_cast<std::string*>(param);
  if (ClassOf(child) != "Static" || TextOf(child).empty()) return TRUE;
  *text = TextOf(child);
  return FALSE;
}

// A box's text is its static control that has text.
std::string BoxText(HWND box) {
  std::string text;
  EnumChildWindows(box, &FindStaticText, reinterpret_cast<LPARAM>(&text));
  return text;
}

// The next box, "CAPTION: TEXT", dismissed with its OK button; empty when none shows.
std::string PressOkOnNextBox() {
  HWND box = nullptr;
  if (!WaitFor([&] {
        const auto boxes = Boxes();
        box = boxes.empty() ? nullptr : boxes.front();
        return box != nullptr;
      }))
    return {};
  const std::string seen = TextOf(box) + ": " + BoxText(box);
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); });
  return seen;
}

// Sends `message` as the editor does, from `from`; true when Project1 took it.
bool Send(HWND from, const std::string& message) {
  COPYDATASTRUCT data{kPreviewSkinTag, static_cast<DWORD>(message.size()),
                      const_cast<char*>(message.data())};
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutA(offered, WM_COPYDATA, reinterpret_cast<WPARAM>(from),
                           reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, kWaitMs, &answer))
    return false;
  return answer == TRUE;
}

// The skin at `source` with its GLOBALINFO VERSION set to `version`.
void SaveWithVersion(const std::string& source, const std::string& version,
                     const std::string& output) {
  std::vector<skin::PackedEntry> entries = skin::ReadPackedEntries(skin::ReadFileBytes(source));
  for (auto& entry : entries) {
    if (entry.name != "Options.dat") continue;
    std::string options(entry.data.begin(), entry.data.end());
    const std::size_t key = options.find("\nVERSION=");
    if (key == std::string::npos) throw std::runtime_error("no VERSION in " + source);
    const std::size_t value = key + 9;
    options.replace(value, options.find_first_of("\r\n", value) - value, version);
    entry.data.assign(options.begin(), options.end());
  }
  const std::vector<std::uint8_t> packed = skin::WritePackedEntries(entries);
  std::ofstream file(output, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(packed.data()),
             static_cast<std::streamsize>(packed.size()));
  if (!file.flush()) throw std::runtime_error("cannot write " + output);
}

// The impostor's side: its own window of the editor's title sends `path` to Project1's window.
int RunImpostor(HWND target, const std::string& path) {
  offered = target;
  WindowHandle window = MakeEditorWindow();
  return window && Send(window.get(), path) ? 1 : 0;
}

// Starts this program again as the impostor and gives its answer.
int Impostor(const std::string& path) {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  // Built by appending: GCC 12 warns falsely of an overlap in a chain of "..." + string.
  std::string command;
  command.append("\"").append(self).append("\" as-impostor ");
  command.append(std::to_string(reinterpret_cast<ULONG_PTR>(offered)));
  command.append(" \"").append(path).append("\"");
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return -1;
  const KernelHandle thread(process.hThread), child(process.hProcess);
  WaitForSingleObject(child.get(), kWaitMs);
  DWORD code = static_cast<DWORD>(-1);
  GetExitCodeProcess(child.get(), &code);
  return static_cast<int>(code);
}

// The frame's thickness around the client area of `window`.
skin::Margins FrameInsets(HWND window) {
  RECT outer, client;
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  return {origin.x - outer.left, origin.y - outer.top, outer.right - origin.x - client.right,
          outer.bottom - origin.y - client.bottom};
}

// The thickness the packed skin at `path` gives a main window's frame, at the display's scale.
skin::Margins SkinFrameInsets(const std::string& path) {
  skin::SkinPackage package = skin::ReadPackedSkin(skin::ReadFileBytes(path));
  const auto built = skin::BuildSkin(package);
  const skin::Element* form = built->Find(skin::section::kForm);
  if (!form) throw std::runtime_error(path + " has no FORM section");
  HDC screen = GetDC(nullptr);
  const double scale = GetDeviceCaps(screen, LOGPIXELSY) / 96.0;
  ReleaseDC(nullptr, screen);
  return skin::FrameLayout(*form, scale, skin::CaptionButtonSet::kAll).Insets();
}

std::string Describe(const skin::Margins& margins) {
  return std::to_string(margins.left) + "," + std::to_string(margins.top) + "," +
         std::to_string(margins.right) + "," + std::to_string(margins.bottom);
}

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

int RunSteps(HWND editor, const std::vector<std::string>& steps) {
  Say("ready");
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const std::string& step = steps[i];
    auto argument = [&]() -> std::string {
      if (i + 1 >= steps.size()) throw std::runtime_error(step + ": argument missing");
      return steps[++i];
    };
    if (step == "offer") {
      if (!WaitFor([] { return offered != nullptr; }, kOfferWaitMs)) {
        Say("no offer");
        return 1;
      }
      Say("offered " + ClassOf(offered));
    } else if (step == "save") {
      const std::string source = argument(), version = argument(), output = argument();
      SaveWithVersion(source, version, output);
      Say("saved");
    } else if (step == "send") {
      Say(std::string("taken ") + (Send(editor, argument()) ? "1" : "0"));
    } else if (step == "send-long") {
      const std::size_t bytes = std::strtoul(argument().c_str(), nullptr, 10);
      const std::string path = "C:\\" + std::string(bytes - 7, 'x') + ".asz";
      Say(std::string("taken ") + (Send(editor, path) ? "1" : "0"));
    } else if (step == "impostor") {
      Say("impostor taken " + std::to_string(Impostor(argument())));
    } else if (step == "flood") {
      const long count = std::strtol(argument().c_str(), nullptr, 10);
      const std::string path = argument();
      long taken = 0;
      std::size_t most = 0;
      for (long sent = 0; sent < count; ++sent) {
        taken += Send(editor, path) ? 1 : 0;
        most = std::max(most, Boxes().size());
      }
      Say("flood taken " + std::to_string(taken) + ", boxes at once " + std::to_string(most));
    } else if (step == "box") {
      const std::string box = PressOkOnNextBox();
      Say(box.empty() ? "no box" : "box " + box);
      if (box.empty()) return 1;
    } else if (step == "errors-then-box") {
      int errors = 0;
      std::string box;
      while (!(box = PressOkOnNextBox()).empty() && box.rfind("Error: ", 0) == 0) ++errors;
      Say("errors " + std::to_string(errors) + ", then " + (box.empty() ? "no box" : "box " + box));
      if (box.empty()) return 1;
    } else if (step == "frame") {
      const skin::Margins skinned = SkinFrameInsets(argument());
      const bool seen = WaitFor([&] { return FrameInsets(offered) == skinned; });
      Say(seen ? "frame of the skin" : "frame " + Describe(FrameInsets(offered)));
    } else if (step == "standard-frame") {
      const skin::Margins skinned = SkinFrameInsets(argument());
      const bool seen = WaitFor([&] { return !(FrameInsets(offered) == skinned); });
      Say(seen ? "another frame" : "frame " + Describe(FrameInsets(offered)));
    } else if (step == "close") {
      PostMessageA(offered, WM_CLOSE, 0, 0);
      Say("closed");
    } else {
      Say("unknown step " + step);
      return 2;
    }
    Pump(0);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 4 && std::string(argv[1]) == "as-impostor")
      return RunImpostor(reinterpret_cast<HWND>(std::strtoull(argv[2], nullptr, 10)), argv[3]);
    WindowHandle editor = MakeEditorWindow();
    if (!editor) {
      Say("no window");
      return 1;
    }
    return RunSteps(editor.get(), std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    Say(std::string("failed: ") + error.what());
    return 1;
  }
}
