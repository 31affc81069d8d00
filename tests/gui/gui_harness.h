// Drives the real Project1 on the X display the test runs on (tests/gui/with_display.sh gives
// each test a fresh Xvfb with openbox): a copy of the program in a temp folder, its windows found
// and handled with the X tools a user's scripts would use (xdotool, wmctrl, xprop, xwininfo).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "skin/skin_model.h"

namespace gui {

struct CommandResult {
  int status = -1;  // exit code, or -1
  std::string output;
};

// Runs a shell command, collecting its standard output.
CommandResult Run(const std::string& command);
std::string Quote(const std::string& text);

// Every time-out below is stretched by PROJECT1_TEST_TIME_SCALE (default 1), the one scale the
// test scripts' waits use too (tests/common/wait.sh), for a slow or busy machine.
double TimeScale();
std::chrono::milliseconds Scaled(std::chrono::milliseconds timeout);

// Polls until `condition` holds, every `poll`; false on timeout. A short `poll` catches a state
// that lasts only moments.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(20),
               std::chrono::microseconds poll = std::chrono::milliseconds(50));

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};
struct Point {
  int x = 0, y = 0;
};

// The two small controls where the window definition puts them: anchored to the client area's top
// right corner, for a client area of any width.
Geometry ButtonPlace(int client_width);    // "屏蔽广告"
Geometry CheckBoxPlace(int client_width);  // "置顶"
// Where a click reaches them: the button's middle, the check box's square.
Point ButtonTarget(int client_width);
Point CheckBoxTarget(int client_width);

// The skin the build generated and Project1 carries, and its main window frame.
std::shared_ptr<const skin::Skin> CarriedSkin();
skin::FrameMetrics CarriedFrame();

struct Window {
  std::string id;  // X window id, decimal
  std::string Title() const;
  // The X window and the frame the window manager put around it, as it reports it.
  Geometry Outer() const;
  // The client area: the X window, less the frame Project1 draws inside it from its skin when
  // the window manager draws none.
  Geometry Client() const;
  skin::Margins SkinFrame() const;
  skin::Margins WindowManagerFrame() const;
  std::string Property(const std::string& name) const;
  bool HasState(const std::string& atom) const;  // _NET_WM_STATE_ABOVE, ...
  void Close() const;                            // as the close box does
  void Activate() const;
  // A click at a client position: of the left button, or another (4 and 5: the wheel's turns).
  void Click(int client_x, int client_y, int button = 1) const;
  void MovePointer(int client_x, int client_y) const;
  void ClickButton() const;    // on "屏蔽广告"
  void ClickCheckBox() const;  // on "置顶"
  void Key(const std::string& keys) const;
  // As a user's script does: the window manager places the frame at x, y and sizes the client
  // area to width x height.
  void MoveResize(int x, int y, int width, int height) const;
  // An image of the window's client area: a PNG path.
  std::string Capture(const std::string& png_path) const;
};

// Managed top-level windows whose title matches the regular expression.
std::vector<Window> FindWindows(const std::string& title_regex);
std::optional<Window> WaitForWindow(const std::string& title_regex,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(30));
std::optional<Window> ActiveWindow();
// In the window manager's stacking order (_NET_CLIENT_LIST_STACKING), `upper` lies above `lower`.
bool StackedAbove(const Window& upper, const Window& lower);

// A temp folder with a copy of the built program (and nothing else unless the test adds it).
class ProgramFolder {
 public:
  ProgramFolder();
  const std::filesystem::path& path() const { return folder_.Path(); }
  std::filesystem::path Program() const { return path() / "Project1"; }
  void Write(const std::string& name, const std::string& content) const;

 private:
  test_support::TempFolder folder_{"project1-gui"};
};

// A running program; killed at the end of the test if it is still running.
class Process {
 public:
  Process(const std::filesystem::path& program, const std::vector<std::string>& arguments = {},
          const std::filesystem::path& working_folder = {},
          const std::vector<std::string>& environment = {});
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  // Exit code, or nullopt when it has not ended within the timeout.
  std::optional<int> Wait(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  pid_t pid() const { return pid_; }
  const std::string& Stderr();

 private:
  pid_t pid_ = -1;
  std::optional<int> exit_code_;
  std::filesystem::path stderr_path_;
  std::string stderr_;
};

// The program in a temp folder of its own with `page` as its index.html (and whatever `prepare`
// puts there), started from that folder as a user starts it; killed with the object if still
// running.
struct RunningProgram {
  explicit RunningProgram(const std::string& page, const std::vector<std::string>& arguments = {},
                          const std::vector<std::string>& environment = {},
                          const std::function<void(const ProgramFolder&)>& prepare = {});
  // Started another way (through a command of the test's, from another folder): `start` starts
  // the program of the prepared folder.
  using Start = std::function<std::unique_ptr<Process>(const ProgramFolder&)>;
  RunningProgram(const Start& start, const std::string& page,
                 const std::function<void(const ProgramFolder&)>& prepare = {});
  // A start in a private mount namespace of the program's own: `mounts`, shell commands run with
  // root's rights there (binding a file of the test's over a system file), then the program
  // (the folder's copy unless given) from the folder's subfolder `working`, with `environment`.
  static Start InMountNamespace(const std::string& mounts,
                                const std::filesystem::path& program = {},
                                const std::filesystem::path& working = {},
                                const std::vector<std::string>& environment = {});
  // Whether a private mount namespace can be made here (in a container whose root is not a mount
  // point it cannot).
  static bool MountNamespacePermitted();
  // The main window, titled as `title_regex`, once shown; then active, with the pointer off it.
  bool WaitForMainWindow(const std::string& title_regex);
  // An image signature of a part of the window's client area.
  std::string Look(const Geometry& place) const;

  ProgramFolder folder;
  std::unique_ptr<Process> program;
  std::optional<Window> window;
};

// A session bus of the test's own on which Project1 puts its accessible objects (AT-SPI); ends
// with the test.
class AccessibilityBus {
 public:
  AccessibilityBus();
  ~AccessibilityBus();
  AccessibilityBus(const AccessibilityBus&) = delete;
  AccessibilityBus& operator=(const AccessibilityBus&) = delete;
  // For the program's Process.
  std::vector<std::string> Environment() const;
  // The application's accessible objects, "role|name|states|actions" a line.
  std::vector<std::string> Objects(const std::string& application) const;
  // Does the first action of the application's object named `name`.
  void Press(const std::string& application, const std::string& name) const;
  // The first object with `role` (and `name`, when given) that has the state, or nothing.
  std::optional<std::string> Find(const std::string& application, const std::string& role,
                                  const std::string& state, const std::string& name = "") const;
  static std::optional<std::string> FindIn(const std::vector<std::string>& objects,
                                           const std::string& role, const std::string& state,
                                           const std::string& name = "");
  // A listener on the bus as a screen reader keeps one: the application's focus changes, as they
  // arrive, in its Stderr() a line each, "role|name|1" (focused) or "role|name|0" (no longer);
  // listening once the first line, "listening", is there.
  std::unique_ptr<Process> ListenForFocus(const std::string& application) const;

 private:
  std::string address_;
  pid_t pid_ = -1;
};

// The text of a message box, copied with Ctrl+C as from any system message box.
std::string MessageBoxText(const Window& box);

// Where the build put Project1 and its sample files.
std::filesystem::path BuildFolder();

}  // namespace gui
