// Start-up of Project1 against surf on the same local page, in alternating turns on the current
// X display: the time from process start until the window's caption shows the page's title, and
// the PSS of the whole process tree (program, web and network processes) once the page settled.
// Goal: caption time at most 0.75 of surf's, PSS at most 0.70 of surf's.
//
// Usage: startup_bench PROJECT1 PAGE [--turns N] [--settle-ms MS] [--surf PATH]
//                      [--session-bus private|none] [--variant 'LABEL:VAR=VALUE VAR=VALUE'] ...
// A variant is one more Project1 row, run with extra environment variables in the same turns.
//
// Both programs run as on a desktop: on one session bus of the benchmark's own (a user's session
// has one; without it GLib would try to autolaunch one, which a desktop never does) and with the
// accessibility bridge on (NO_AT_BRIDGE from the test display is dropped); the accessibility bus
// that the first warm-up turn activates stays up for every later turn, as a desktop's does.
// `--session-bus none` runs both without any. Project1 also reports its own stages
// (PROJECT1_STARTUP_TRACE), printed as a timeline from the spawn.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kTurnTimeout = 30s;

struct FdHandle {
  explicit FdHandle(int f) : fd(f) {}
  ~FdHandle() {
    if (fd >= 0) close(fd);
  }
  FdHandle(const FdHandle&) = delete;
  FdHandle& operator=(const FdHandle&) = delete;
  int fd;
};

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Windows vanish between an event and our question about them: that is no error here.
int IgnoreXErrors(Display*, XErrorEvent*) {
  return 0;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string PageTitle(const std::string& html) {
  const auto open = html.find("<title>");
  const auto close = html.find("</title>");
  if (open == std::string::npos || close == std::string::npos || close < open)
    throw std::runtime_error("the page has no <title>");
  return html.substr(open + 7, close - open - 7);
}

struct Program {
  Program(std::string name, std::vector<std::string> command, std::vector<std::string> variables)
      : label(std::move(name)), argv(std::move(command)), environment(std::move(variables)) {}
  std::string label;
  std::vector<std::string> argv;
  std::vector<std::string> environment;  // added to ours
  std::vector<double> ms, pss_mib, unique_mib;
  std::vector<int> processes;
  std::vector<std::string> stage_order;  // as first reported
  std::map<std::string, std::vector<double>> stage_ms;
};

// Variables of the test display that a desktop session does not have.
bool DroppedFromDesktop(std::string_view assignment) {
  return assignment.starts_with("NO_AT_BRIDGE=");
}

// A private session bus, started as a daemon of its own before we become a subreaper, so that it
// and the services it activates are never part of a program's process tree.
class SessionBus {
 public:
  SessionBus() {
    FILE* out = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
    if (!out) throw std::runtime_error("cannot start dbus-daemon");
    char address[512] = "", pid[32] = "";
    const bool read = std::fgets(address, sizeof address, out) && std::fgets(pid, sizeof pid, out);
    pclose(out);
    if (!read) throw std::runtime_error("dbus-daemon did not start (package dbus-daemon)");
    address_ = address;
    while (!address_.empty() && address_.back() == '\n') address_.pop_back();
    pid_ = std::atoi(pid);
  }
  ~SessionBus() {
    if (pid_ > 0) kill(pid_, SIGTERM);
  }
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;
  const std::string& Address() const { return address_; }

 private:
  std::string address_;
  pid_t pid_ = 0;
};

// Watches top-level windows on the display for a caption.
class TitleWatch {
 public:
  TitleWatch() : display_(XOpenDisplay(nullptr)) {
    if (!display_) throw std::runtime_error("no X display (run under tests/gui/with_display.sh)");
    XSetErrorHandler(IgnoreXErrors);
    net_wm_name_ = XInternAtom(display_.get(), "_NET_WM_NAME", False);
    utf8_string_ = XInternAtom(display_.get(), "UTF8_STRING", False);
    // New top-level windows announce themselves on the root window.
    XSelectInput(display_.get(), DefaultRootWindow(display_.get()), SubstructureNotifyMask);
    XSync(display_.get(), False);
  }

  // Forget the windows of earlier turns.
  void Drain() {
    XSync(display_.get(), False);
    while (XPending(display_.get())) {
      XEvent event;
      XNextEvent(display_.get(), &event);
    }
  }

  // Waits until a window's caption is `title` (surf: its indicators, then " | " and the title,
  // with no load progress in front); false once `deadline` has passed or the process is gone.
  bool WaitFor(const std::string& title, Clock::time_point deadline, pid_t pid) {
    for (;;) {
      while (XPending(display_.get())) {
        XEvent event;
        XNextEvent(display_.get(), &event);
        if (event.type == CreateNotify) {
          // Ask for title changes first, then read it: no change can fall between.
          XSelectInput(display_.get(), event.xcreatewindow.window, PropertyChangeMask);
          if (Matches(Caption(event.xcreatewindow.window), title)) return true;
        } else if (event.type == PropertyNotify && event.xproperty.atom == net_wm_name_ &&
                   event.xproperty.state == PropertyNewValue) {
          if (Matches(Caption(event.xproperty.window), title)) return true;
        }
      }
      const auto left = deadline - Clock::now();
      if (left <= 0s) return false;
      if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
      pollfd watch{ConnectionNumber(display_.get()), POLLIN, 0};
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
      poll(&watch, 1, static_cast<int>(std::min<long long>(ms, 100)));
    }
  }

 private:
  static bool Matches(const std::string& caption, const std::string& title) {
    if (caption == title) return true;
    const std::string tail = " | " + title;
    return caption.size() > tail.size() && caption.front() != '[' &&
           caption.compare(caption.size() - tail.size(), tail.size(), tail) == 0;
  }

  std::string Caption(Window window) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string caption;
    if (XGetWindowProperty(display_.get(), window, net_wm_name_, 0, 1024, False, utf8_string_,
                           &type, &format, &items, &after, &data) == Success &&
        data) {
      if (type == utf8_string_ && format == 8) caption.assign(reinterpret_cast<char*>(data), items);
      XFree(data);
    }
    return caption;
  }

  DisplayPtr display_;
  Atom net_wm_name_, utf8_string_;
};

std::map<pid_t, pid_t> ParentsOfAll() {
  std::map<pid_t, pid_t> parents;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...: comm may hold blanks and parentheses.
    const auto end = line.rfind(')');
    if (end == std::string::npos) continue;
    std::istringstream rest(line.substr(end + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    parents[std::stoi(name)] = parent;
  }
  return parents;
}

std::vector<pid_t> Tree(pid_t root) {
  const auto parents = ParentsOfAll();
  std::vector<pid_t> tree{root};
  for (std::size_t i = 0; i < tree.size(); ++i)
    for (const auto& [pid, parent] : parents)
      if (parent == tree[i]) tree.push_back(pid);
  return tree;
}

long PssKib(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  for (std::string line; std::getline(rollup, line);)
    if (line.rfind("Pss:", 0) == 0) return std::stol(line.substr(4));
  return 0;
}

// The resident memory of the tree as if nothing else ran: each physical page it maps counted once.
// PSS shares a library's pages with every process on the machine that maps it, so another
// WebKit program running at the same time lowers ours; this does not move with them.
long UniqueKib(const std::vector<pid_t>& tree) {
  std::unordered_set<std::uint64_t> frames;
  std::size_t present = 0;
  for (pid_t pid : tree) {
    const std::string proc = "/proc/" + std::to_string(pid);
    FdHandle pagemap(open((proc + "/pagemap").c_str(), O_RDONLY | O_CLOEXEC));
    if (pagemap.fd < 0) continue;
    std::ifstream smaps(proc + "/smaps");
    std::uint64_t begin = 0, end = 0;
    std::vector<std::uint64_t> entries;
    for (std::string line; std::getline(smaps, line);) {
      // A mapping's header; its Rss follows.
      if (std::sscanf(line.c_str(), "%" SCNx64 "-%" SCNx64 " ", &begin, &end) == 2) continue;
      if (line.rfind("Rss:", 0) != 0 || std::stol(line.substr(4)) == 0) continue;
      // Only mappings with resident pages: JavaScriptCore reserves gigabytes it never touches.
      constexpr std::uint64_t kPage = 4096, kChunk = 1 << 16;
      entries.resize(kChunk);
      for (std::uint64_t at = begin / kPage; at < end / kPage; at += kChunk) {
        const std::uint64_t count = std::min(kChunk, end / kPage - at);
        const ssize_t got = pread(pagemap.fd, entries.data(), count * 8, at * 8);
        for (ssize_t i = 0; i < got / 8; ++i)
          if (entries[i] >> 63) {
            ++present;
            frames.insert(entries[i] & ((1ULL << 55) - 1));
          }
      }
    }
  }
  // Without CAP_SYS_ADMIN the kernel hides the frame numbers: every page reads as frame 0.
  if (present > 1 && frames.size() <= 1) return -1;
  return static_cast<long>(frames.size() * 4);
}

// Ends the program and everything it started; we are their subreaper, so the orphans come to us.
// What outlives the grace period is killed, daemons the program's libraries started on their own
// included (without a desktop session WebKit may autolaunch a D-Bus session bus that would
// otherwise keep the turn waiting for ever).
void Stop(pid_t pid) {
  kill(pid, SIGTERM);
  const auto deadline = Clock::now() + 5s;
  for (;;) {
    pid_t reaped;
    while ((reaped = waitpid(-1, nullptr, WNOHANG)) > 0) {
    }
    if (reaped < 0 && errno == ECHILD) return;
    if (Clock::now() > deadline) {
      for (pid_t child : Tree(getpid()))
        if (child != getpid()) kill(child, SIGKILL);
    }
    std::this_thread::sleep_for(10ms);
  }
}

pid_t Spawn(const Program& program, const fs::path& folder, const fs::path& log) {
  // Ours, less what the program's own assignments replace: the first of two equal names wins.
  std::vector<std::string> environment = program.environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view inherited(*entry);
    const auto replaced = [&](const std::string& assignment) {
      const auto name = assignment.substr(0, assignment.find('=') + 1);
      return inherited.substr(0, name.size()) == name;
    };
    if (std::none_of(environment.begin(), environment.end(), replaced) &&
        !DroppedFromDesktop(inherited))
      environment.emplace_back(inherited);
  }
  std::vector<char*> envp, argv;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  for (const auto& argument : program.argv) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Project1 reads index.html from beside itself; surf from its URI. Both start in the folder.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("spawn " + program.argv[0] + ": " + std::strerror(rc));
  return pid;
}

struct Turn {
  double ms;
  double pss_mib;
  double unique_mib;
  int processes;
  std::vector<std::pair<std::string, double>> stages;  // ms from the spawn
};

// "startup-trace MS STAGE" lines (the program's monotonic clock, which is ours), from the spawn;
// a stage reached again gets its count, "caption set (2)".
std::vector<std::pair<std::string, double>> TracedStages(const std::string& log,
                                                         Clock::time_point start) {
  const double start_ms =
      std::chrono::duration<double, std::milli>(start.time_since_epoch()).count();
  std::vector<std::pair<std::string, double>> stages;
  std::map<std::string, int> seen;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string tag, stage;
    double ms = 0;
    if (!(words >> tag >> ms) || tag != "startup-trace") continue;
    std::getline(words >> std::ws, stage);
    if (const int count = ++seen[stage]; count > 1) stage += " (" + std::to_string(count) + ")";
    stages.emplace_back(stage, ms - start_ms);
  }
  return stages;
}

Turn RunOnce(TitleWatch& watch, const Program& program, const std::string& title,
             const fs::path& folder, std::chrono::milliseconds settle) {
  watch.Drain();
  const fs::path log = folder / "stderr.log";
  const auto start = Clock::now();
  const pid_t pid = Spawn(program, folder, log);
  const bool shown = watch.WaitFor(title, start + kTurnTimeout, pid);
  const auto took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (!shown) {
    Stop(pid);
    throw std::runtime_error(program.label + ": the caption never showed \"" + title +
                             "\"; its stderr:\n" + ReadFile(log));
  }
  std::this_thread::sleep_for(settle);
  const auto tree = Tree(pid);
  long kib = 0;
  for (pid_t member : tree) kib += PssKib(member);
  const long unique_kib = UniqueKib(tree);
  Stop(pid);
  return {took, kib / 1024.0, unique_kib / 1024.0, static_cast<int>(tree.size()),
          TracedStages(ReadFile(log), start)};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

}  // namespace

int main(int argc, char** argv) try {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: startup_bench PROJECT1 PAGE [--turns N] [--settle-ms MS] [--surf PATH]"
                 " [--variant 'LABEL:VAR=VALUE ...'] ...\n");
    return 2;
  }
  const fs::path project1 = fs::absolute(argv[1]);
  const fs::path page = fs::absolute(argv[2]);
  int turns = 7;
  std::chrono::milliseconds settle = 1000ms;
  std::string surf = "surf";
  std::vector<std::pair<std::string, std::string>> variants;
  bool private_bus = true;
  for (int i = 3; i + 1 < argc; i += 2) {
    const std::string option = argv[i], value = argv[i + 1];
    if (option == "--turns") {
      turns = std::max(1, std::atoi(value.c_str()));
    } else if (option == "--settle-ms") {
      settle = std::chrono::milliseconds(std::atoi(value.c_str()));
    } else if (option == "--surf") {
      surf = value;
    } else if (option == "--session-bus") {
      if (value != "private" && value != "none") throw std::runtime_error("--session-bus " + value);
      private_bus = value == "private";
    } else if (option == "--variant") {
      const auto colon = value.find(':');
      if (colon == std::string::npos) throw std::runtime_error("variant without a label");
      variants.emplace_back(value.substr(0, colon), value.substr(colon + 1));
    } else {
      throw std::runtime_error("unknown option " + option);
    }
  }

  std::optional<SessionBus> bus;
  if (private_bus) bus.emplace();
  // Orphaned web and network processes are reparented to us, so every turn ends clean.
  prctl(PR_SET_CHILD_SUBREAPER, 1);

  std::string pattern = (fs::temp_directory_path() / "startup-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  const fs::path dir = pattern;
  struct Cleanup {
    fs::path dir;
    ~Cleanup() {
      std::error_code ignored;
      fs::remove_all(dir, ignored);
    }
  } cleanup{dir};
  // A copy of the program with a copy of the page beside it; surf is given the same file.
  fs::copy_file(project1, dir / "Project1");
  fs::copy_file(page, dir / "index.html");
  fs::create_directory(dir / "home");
  const std::string title = PageTitle(ReadFile(page));
  const std::string uri = "file://" + (dir / "index.html").string();

  // Same locale (the caption is in its code page) and a throw-away home for both.
  std::vector<std::string> common{"LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                                  "HOME=" + (dir / "home").string()};
  // Without a bus: none inherited either, so GLib's autolaunch is what both meet.
  common.push_back(bus ? "DBUS_SESSION_BUS_ADDRESS=" + bus->Address()
                       : "DBUS_SESSION_BUS_ADDRESS=autolaunch:");
  std::vector<std::string> traced = common;
  traced.push_back("PROJECT1_STARTUP_TRACE=1");
  std::vector<Program> programs;
  programs.push_back({"Project1", {(dir / "Project1").string()}, traced});
  for (const auto& [label, assignments] : variants) {
    auto environment = traced;
    for (const auto& word : Words(assignments)) environment.push_back(word);
    programs.push_back({label, {(dir / "Project1").string()}, environment});
  }
  programs.push_back({"surf", {surf, uri}, common});

  TitleWatch watch;
  std::printf("page: %s, title \"%s\"; %d turns, PSS %lld ms after the caption\n\n", page.c_str(),
              title.c_str(), turns, static_cast<long long>(settle.count()));
  // One turn each that is not counted: libraries and the page into the page cache.
  for (auto& program : programs) RunOnce(watch, program, title, dir, settle);

  std::printf("%-5s", "turn");
  for (const auto& program : programs)
    std::printf(" %14s %8s %8s", (program.label + " ms").c_str(), "PSS MiB", "uniq MiB");
  std::printf("\n");
  for (int turn = 1; turn <= turns; ++turn) {
    std::printf("%-5d", turn);
    for (auto& program : programs) {
      const Turn result = RunOnce(watch, program, title, dir, settle);
      program.ms.push_back(result.ms);
      program.pss_mib.push_back(result.pss_mib);
      program.unique_mib.push_back(result.unique_mib);
      program.processes.push_back(result.processes);
      for (const auto& [stage, ms] : result.stages) {
        if (!program.stage_ms.contains(stage)) program.stage_order.push_back(stage);
        program.stage_ms[stage].push_back(ms);
      }
      std::printf(" %14.0f %8.1f %8.1f", result.ms, result.pss_mib, result.unique_mib);
      std::fflush(stdout);
    }
    std::printf("\n");
  }

  const Program& reference = programs.back();
  const double surf_ms = Median(reference.ms), surf_pss = Median(reference.pss_mib),
               surf_unique = Median(reference.unique_mib);
  std::printf("\n%-14s %10s %9s %9s %9s %10s %9s %10s\n", "median", "caption ms", "PSS MiB",
              "uniq MiB", "processes", "time/surf", "PSS/surf", "uniq/surf");
  for (const auto& program : programs) {
    const double ms = Median(program.ms), pss = Median(program.pss_mib),
                 unique = Median(program.unique_mib);
    std::printf("%-14s %10.0f %9.1f %9.1f %9d %10.2f %9.2f %10.2f\n", program.label.c_str(), ms,
                pss, unique, program.processes.back(), ms / surf_ms, pss / surf_pss,
                unique / surf_unique);
  }
  std::printf("\ngoal: Project1 time/surf <= 0.75 and PSS/surf <= 0.70\n");
  for (const auto& program : programs) {
    if (program.stage_order.empty()) continue;
    std::printf("\n%s stages, ms from the spawn (median, fastest, slowest; turns):\n",
                program.label.c_str());
    for (const auto& stage : program.stage_order) {
      const auto& ms = program.stage_ms.at(stage);
      std::printf("  %-22s %7.1f %7.1f %7.1f  %zu\n", stage.c_str(), Median(ms),
                  *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()),
                  ms.size());
    }
  }
  std::printf("\nsession bus: %s; accessibility bridge on\n",
              bus ? "private, shared by both" : "none (autolaunch)");
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "startup_bench: %s\n", e.what());
  return 1;
}
