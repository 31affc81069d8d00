/*
 * Drives the program under test and its windows from outside, by running X command-line tools
 * (xdotool, xprop, wmctrl, xwininfo, import, convert, xsel) through a shell and parsing their text
 * output. Window converts between client coordinates and the X window's by the skin's own frame,
 * which is counted only for Project1's normal window when the window manager draws none. Process
 * forks and execs a program with standard error sent to a temporary file, and kills and reaps it
 * on destruction unless Wait has seen it end. RunningProgram writes the page and runs the prepare
 * callback in its folder before starting the program, directly or through unshare in a private
 * mount namespace. AccessibilityBus starts its own session D-Bus daemon and runs a Python script
 * against it to list, find and press accessible objects.
 */
#include "gui_harness.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
// GCC 12 with the sanitizers takes std::regex's own compiler state for uninitialised: a false
// positive inside the library's header, silenced for that header alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <sstream>
#include <thread>

#include "common/time_scale.h"
#include "skin/skin_package.h"

namespace gui {

// Runs `command` through popen's shell and collects all of its standard output; standard error is
// not captured, which is why callers add 2>/dev/null. A shell ended by a signal gives status -1.
CommandResult Run(const std::string& command) {
  CommandResult result;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  size_t read = 0;
  while ((read = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0)
    result.output.append(buffer.data(), read);
  // release() hands the stream to this explicit pclose, so the unique_ptr does not close it a
  // second time.
  int status = pclose(pipe.release());
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Each embedded single quote becomes '\'' (close, escaped quote, reopen), so it's becomes
// 'it'\''s'.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Read once per process and kept in a function-local static.
double TimeScale() {
  static const double scale = test_support::TimeScale();
  return scale;
}

// The scaled count is truncated: 2000 ms at scale 1.5 gives 3000 ms, 1 ms at 0.5 gives 0.
std::chrono::milliseconds Scaled(std::chrono::milliseconds timeout) {
  return std::chrono::milliseconds(static_cast<long long>(timeout.count() * TimeScale()));
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::microseconds poll) {
  // The condition is tried before the deadline is checked, so it runs at least once even with a
  // zero timeout.
  auto deadline = std::chrono::steady_clock::now() + Scaled(timeout);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(poll);
  }
}

namespace {

// Strips trailing newlines and spaces only, as the tools end their output.
std::string Trim(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

int Field(const std::string& text, const std::string& label) {
  size_t at = text.find(label);
  // The number right after the first occurrence of `label`, or -1 if the label is absent; stoi
  // skips the space after the colon.
  return at == std::string::npos ? -1 : std::stoi(text.substr(at + label.size()));
}

}  // namespace

std::string Window::Title() const {
  return Trim(Run("xdotool getwindowname " + id + " 2>/dev/null").output);
}

std::shared_ptr<const skin::Skin> CarriedSkin() {
  static const std::shared_ptr<const skin::Skin> carried = [] {
    // Built on the first call only; if reading or building throws, the static stays unset and the
    // next call tries again.
    skin::SkinPackage package = skin::ReadPackedSkin(skin::ReadFileBytes(SKIN_ART_FILE));
    return skin::BuildSkin(package);
  }();
  return carried;
}

skin::FrameMetrics CarriedFrame() {
  return skin::FrameMetricsOf(*CarriedSkin()->Find(skin::section::kForm));
}

namespace {

Geometry XWindow(const std::string& id) {
  // Absolute position and size of the X window itself.
  std::string info = Run("xwininfo -id " + id).output;
  return {Field(info, "Absolute upper-left X:"), Field(info, "Absolute upper-left Y:"),
          Field(info, "Width:"), Field(info, "Height:")};
}

}  // namespace

// _NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom
skin::Margins Window::WindowManagerFrame() const {
  std::string extents = Property("_NET_FRAME_EXTENTS");
  skin::Margins frame;
  // xprop prints "name(CARDINAL) = l, r, t, b"; with no '=' (property unset) the margins stay as
  // default-constructed, and sscanf fills only as many fields as match.
  size_t equals = extents.find('=');
  if (equals != std::string::npos)
    std::sscanf(extents.c_str() + equals + 1, " %d, %d, %d, %d", &frame.left, &frame.right,
                &frame.top, &frame.bottom);
  return frame;
}

// Project1's main window with no frame of the window manager's has the skin's own.
skin::Margins Window::SkinFrame() const {
  // Only a Project1 window of normal type without a window manager frame gets the skin frame; the
  // error box and other programs' windows get none.
  if (WindowManagerFrame() != skin::Margins{} ||
      Property("WM_CLASS").find("\"Project1\"") == std::string::npos ||
      Property("_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_NORMAL") == std::string::npos)
    return {};
  skin::FrameMetrics frame = CarriedFrame();
  // The carried skin's border width and caption height, the same margins the program paints around
  // its client area.
  return {frame.border_width, frame.caption_height, frame.border_width, frame.border_width};
}

Geometry Window::Client() const {
  Geometry window = XWindow(id);
  skin::Margins frame = SkinFrame();
  // The origin moves in by the left and top margins, and each size shrinks by both margins on its
  // axis.
  return {window.x + frame.left, window.y + frame.top, window.width - frame.left - frame.right,
          window.height - frame.top - frame.bottom};
}

Geometry Window::Outer() const {
  Geometry window = XWindow(id);
  skin::Margins frame = WindowManagerFrame();
  // The reverse direction: the window manager's frame is added around the X window.
  return {window.x - frame.left, window.y - frame.top, window.width + frame.left + frame.right,
          window.height + frame.top + frame.bottom};
}

std::string Window::Property(const std::string& name) const {
  return Trim(Run("xprop -id " + id + " " + name + " 2>/dev/null").output);
}

bool Window::HasState(const std::string& atom) const {
  // A plain substring search in xprop's output of the state atoms.
  return Property("_NET_WM_STATE").find(atom) != std::string::npos;
}

void Window::Close() const {
  Run("wmctrl -i -c " + id);
}
void Window::Activate() const {
  // --sync makes xdotool wait until the window is really active, so key presses and clicks after
  // it reach this window.
  Run("xdotool windowactivate --sync " + id + " 2>/dev/null");
}

// The layout anchors both controls to the client's right edge: at width 600 the button spans x 470
// to 535 at y 8.
Geometry ButtonPlace(int client_width) {
  return {client_width - 130, 8, 65, 17};
}

Geometry CheckBoxPlace(int client_width) {
  return {client_width - 58, 8, 49, 17};
}

Point ButtonTarget(int client_width) {
  const Geometry place = ButtonPlace(client_width);
  // The middle of the button: at width 600, (470 + 32, 8 + 8) = (502, 16).
  return {place.x + place.width / 2, place.y + place.height / 2};
}

Point CheckBoxTarget(int client_width) {
  const Geometry place = CheckBoxPlace(client_width);
  // Six pixels into the check box, on its mark rather than its label: at width 600, (542 + 6, 16)
  // = (548, 16).
  return {place.x + 6, place.y + place.height / 2};
}

void Window::ClickButton() const {
  const Point target = ButtonTarget(Client().width);
  Click(target.x, target.y);
}

void Window::ClickCheckBox() const {
  const Point target = CheckBoxTarget(Client().width);
  Click(target.x, target.y);
}

void Window::Click(int client_x, int client_y, int button) const {
  skin::Margins frame = SkinFrame();
  // mousemove --window takes coordinates in the X window, so the skin frame's left and top are
  // added to the client point.
  Run("xdotool mousemove --window " + id + " " + std::to_string(frame.left + client_x) + " " +
      std::to_string(frame.top + client_y) + " click " + std::to_string(button));
}

void Window::MovePointer(int client_x, int client_y) const {
  skin::Margins frame = SkinFrame();
  Run("xdotool mousemove --window " + id + " " + std::to_string(frame.left + client_x) + " " +
      std::to_string(frame.top + client_y));
}

// Keys go to the focused window, as a user's typing does (GTK ignores sent key events).
void Window::Key(const std::string& keys) const {
  Activate();
  Run("xdotool key --clearmodifiers " + keys);
}

void Window::MoveResize(int x, int y, int width, int height) const {
  skin::Margins frame = SkinFrame();
  // Gravity 0 and the skin frame added to the size, so the client area ends up `width` by
  // `height`.
  Run("wmctrl -i -r " + id + " -e 0," + std::to_string(x) + "," + std::to_string(y) + "," +
      std::to_string(width + frame.left + frame.right) + "," +
      std::to_string(height + frame.top + frame.bottom));
}

std::string Window::Capture(const std::string& png_path) const {
  skin::Margins frame = SkinFrame();
  Geometry client = Client();
  // Crops the skin frame away; +repage drops the crop offset so the PNG's pixel (0, 0) is the
  // client's.
  Run("import -window " + id + " -crop " + std::to_string(client.width) + "x" +
      std::to_string(client.height) + "+" + std::to_string(frame.left) + "+" +
      std::to_string(frame.top) + " +repage " + Quote(png_path) + " 2>/dev/null");
  return png_path;
}

// The windows the window manager manages (not its own frames), matched by title.
std::vector<Window> FindWindows(const std::string& title_regex) {
  std::vector<Window> windows;
  std::regex pattern(title_regex);
  std::istringstream lines(Run("wmctrl -l 2>/dev/null").output);
  for (std::string line; std::getline(lines, line);) {
    // wmctrl -l lines start with the hexadecimal window id; other lines are skipped.
    if (line.rfind("0x", 0) != 0) continue;
    // Converted to decimal so every Window id has one form, the one StackedAbove compares and
    // xdotool prints.
    Window window{std::to_string(std::stoul(line.substr(0, line.find(' ')), nullptr, 16))};
    // regex_search matches anywhere in the title, so callers anchor with ^ and $.
    if (std::regex_search(window.Title(), pattern)) windows.push_back(window);
  }
  return windows;
}

std::optional<Window> WaitForWindow(const std::string& title_regex,
                                    std::chrono::milliseconds timeout) {
  std::optional<Window> found;
  WaitUntil(
      [&] {
        auto windows = FindWindows(title_regex);
        // The first matching window in wmctrl's order is taken.
        if (!windows.empty()) found = windows.front();
        return found.has_value();
      },
      timeout);
  // A new window may still be taking its frame and size: hand it over once its place holds.
  if (found) {
    Geometry last{-1, -1, -1, -1};
    int steady = 0;
    WaitUntil(
        [&] {
          Geometry now = found->Client();
          bool same = now.x == last.x && now.y == last.y && now.width == last.width &&
                      now.height == last.height;
          last = now;
          steady = same ? steady + 1 : 0;
          // Four equal readings in a row (the first only sets `last`); after five scaled seconds
          // the window is returned even if it never settled.
          return steady >= 3;
        },
        std::chrono::seconds(5));
  }
  return found;
}

std::optional<Window> ActiveWindow() {
  std::string id = Trim(Run("xdotool getactivewindow 2>/dev/null").output);
  // An empty answer means no window is active.
  if (id.empty()) return std::nullopt;
  return Window{id};
}

bool StackedAbove(const Window& upper, const Window& lower) {
  std::string list = Run("xprop -root _NET_CLIENT_LIST_STACKING").output;
  std::vector<std::string> bottom_to_top;
  // The root's list runs bottom to top; its hexadecimal ids are turned to decimal to match
  // Window::id.
  std::istringstream words(list);  // "...: window id # 0x200011, 0x400007"
  for (std::string word; words >> word;)
    if (word.rfind("0x", 0) == 0)
      bottom_to_top.push_back(std::to_string(std::stoul(word, nullptr, 16)));
  auto position = [&](const Window& window) {
    return std::find(bottom_to_top.begin(), bottom_to_top.end(), window.id);
  };
  // A window missing from the list gets end() as its position and so counts as the topmost.
  return position(upper) > position(lower);
}

std::filesystem::path BuildFolder() {
  return PROJECT1_BUILD_DIR;
}

ProgramFolder::ProgramFolder() {
  // Each folder gets its own copy of the built program, which RunningProgram starts.
  std::filesystem::copy_file(BuildFolder() / "Project1", Program());
}

void ProgramFolder::Write(const std::string& name, const std::string& content) const {
  std::ofstream(path() / name, std::ios::binary) << content;
}

Process::Process(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& working_folder,
                 const std::vector<std::string>& environment) {
  // mkstemp replaces the XXXXXX with a unique name and opens the file, kept after the child ends
  // so Stderr can read it.
  char name[] = "/tmp/project1-stderr-XXXXXX";
  int stderr_fd = mkstemp(name);
  stderr_path_ = name;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(stderr_fd, 2);
    // 126 for a folder that cannot be entered and 127 for a failed exec, so Wait tells them apart
    // from the program's own codes.
    if (!working_folder.empty() && chdir(working_folder.c_str()) != 0) _exit(126);
    // The assignments are added to the inherited environment, overriding variables of the same
    // name.
    for (const auto& assignment : environment) putenv(const_cast<char*>(assignment.c_str()));
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // execv does no PATH search, so `program` must be a path.
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // The parent's copy of the descriptor is not needed; the child's stays open through exec.
  close(stderr_fd);
}

RunningProgram::RunningProgram(const std::string& page, const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment,
                               const std::function<void(const ProgramFolder&)>& prepare) {
  // The page is written before `prepare`, so a prepare callback may replace it.
  folder.Write("index.html", page);
  if (prepare) prepare(folder);
  program = std::make_unique<Process>(folder.Program(), arguments, folder.path(), environment);
}

RunningProgram::RunningProgram(const Start& start, const std::string& page,
                               const std::function<void(const ProgramFolder&)>& prepare) {
  folder.Write("index.html", page);
  if (prepare) prepare(folder);
  program = start(folder);
}

RunningProgram::Start RunningProgram::InMountNamespace(
    const std::string& mounts, const std::filesystem::path& program,
    const std::filesystem::path& working, const std::vector<std::string>& environment) {
  // The mounts run in the new namespace only, and exec follows only if all of them succeed;
  // otherwise the program never starts and the shell's failure is its exit code.
  return [=](const ProgramFolder& folder) {
    // An empty `program` means the folder's own copy; `working` is relative to the folder, and
    // empty means the folder itself.
    const std::filesystem::path started = program.empty() ? folder.Program() : program;
    return std::make_unique<Process>(
        "/usr/bin/unshare",
        std::vector<std::string>{"-m", "sh", "-c", mounts + " && exec " + Quote(started.string())},
        folder.path() / working, environment);
  };
}

bool RunningProgram::MountNamespacePermitted() {
  // Probed once, with a harmless bind of /etc/hosts onto itself in a throwaway namespace.
  static const bool permitted =
      Run("unshare -m sh -c 'mount --bind /etc/hosts /etc/hosts' >/dev/null 2>&1").status == 0;
  return permitted;
}

bool RunningProgram::WaitForMainWindow(const std::string& title_regex) {
  window = WaitForWindow(title_regex);
  if (!window) return false;
  window->Activate();
  // The pointer is moved off the window so hovering does not change later captures or clicks.
  Run("xdotool mousemove 0 0");
  return true;
}

std::string RunningProgram::Look(const Geometry& place) const {
  const std::string shot = window->Capture(folder.path() / "look.png");
  // '%#' prints a hash of the cropped pixels, so two looks at the same place are equal exactly
  // when those pixels are; `place` is in client coordinates, as Capture already removed the frame.
  return Run("convert " + Quote(shot) + " -crop " + std::to_string(place.width) + "x" +
             std::to_string(place.height) + "+" + std::to_string(place.x) + "+" +
             std::to_string(place.y) + " +repage -format '%#' info:")
      .output;
}

Process::~Process() {
  // A process Wait has seen end is already reaped; any other is killed and reaped here.
  if (!exit_code_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::error_code ignored;
  std::filesystem::remove(stderr_path_, ignored);
}

std::optional<int> Process::Wait(std::chrono::milliseconds timeout) {
  if (exit_code_) return exit_code_;
  WaitUntil(
      [&] {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_)
          exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return exit_code_.has_value();
      },
      timeout);
  return exit_code_;
}

const std::string& Process::Stderr() {
  // Rereads the whole file on every call, so the text grows as the program writes.
  std::ifstream in(stderr_path_);
  std::ostringstream text;
  text << in.rdbuf();
  stderr_ = text.str();
  return stderr_;
}

std::string MessageBoxText(const Window& box) {
  // Cleared first so text left from an earlier copy is not taken for this box's.
  Run("xsel --clipboard --clear 2>/dev/null");
  box.Activate();
  box.Key("ctrl+c");
  std::string text;
  WaitUntil(
      [&] {
        text = Run("xsel --clipboard --output 2>/dev/null").output;
        // Waits up to five scaled seconds for the copy; empty text if none came.
        return !text.empty();
      },
      std::chrono::seconds(5));
  return text;
}

AccessibilityBus::AccessibilityBus() {
  // --print-address and --print-pid both go to descriptor 1: the address first, then the pid, one
  // line each.
  std::istringstream lines(
      Run("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null").output);
  std::string pid;
  std::getline(lines, address_);
  std::getline(lines, pid);
  if (!pid.empty()) pid_ = std::stoi(pid);
}

AccessibilityBus::~AccessibilityBus() {
  if (pid_ > 0) kill(pid_, SIGTERM);
}

std::vector<std::string> AccessibilityBus::Environment() const {
  // The program gets the private bus and NO_AT_BRIDGE=0, so its accessible objects are published
  // there.
  return {"DBUS_SESSION_BUS_ADDRESS=" + address_, "NO_AT_BRIDGE=0"};
}

namespace {

std::string TreeCommand(const std::string& address, const std::string& application) {
  return "DBUS_SESSION_BUS_ADDRESS=" + Quote(address) + " /usr/bin/python3 " +
         Quote(ACCESSIBLE_TREE_SCRIPT) + " " + Quote(application);
}

}  // namespace

std::vector<std::string> AccessibilityBus::Objects(const std::string& application) const {
  std::istringstream lines(Run(TreeCommand(address_, application) + " 2>/dev/null").output);
  std::vector<std::string> objects;
  for (std::string line; std::getline(lines, line);) objects.push_back(line);
  return objects;
}

// The script in listen mode runs as a separate Process on the same bus.
std::unique_ptr<Process> AccessibilityBus::ListenForFocus(const std::string& application) const {
  return std::make_unique<Process>(
      "/usr/bin/python3", std::vector<std::string>{ACCESSIBLE_TREE_SCRIPT, application, "listen"},
      std::filesystem::path(), std::vector<std::string>{"DBUS_SESSION_BUS_ADDRESS=" + address_});
}

void AccessibilityBus::Press(const std::string& application, const std::string& name) const {
  Run(TreeCommand(address_, application) + " " + Quote("press:" + name) + " 2>/dev/null");
}

std::optional<std::string> AccessibilityBus::Find(const std::string& application,
                                                  const std::string& role, const std::string& state,
                                                  const std::string& name) const {
  return FindIn(Objects(application), role, state, name);
}

std::optional<std::string> AccessibilityBus::FindIn(const std::vector<std::string>& objects,
                                                    const std::string& role,
                                                    const std::string& state,
                                                    const std::string& name) {
  for (const std::string& object : objects) {
    std::vector<std::string> fields;
    std::istringstream parts(object);
    // Each object line holds role|name|states, states separated by commas; resize pads short lines
    // with empty fields.
    for (std::string field; std::getline(parts, field, '|');) fields.push_back(field);
    fields.resize(4);
    if (fields[0] != role || (!name.empty() && fields[1] != name)) continue;
    // Commas around both sides match whole states only: "focused" matches "visible,focused" but
    // not "unfocused"; an empty `name` matches any name.
    if (("," + fields[2] + ",").find("," + state + ",") != std::string::npos) return object;
  }
  return std::nullopt;
}

}  // namespace gui
