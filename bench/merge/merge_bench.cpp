// The hosts merge against `cat list >> hosts`, in alternating turns, on two lists of 5 million
// lines (160 MB and 235 MB): once in the command-line runner (wall time and peak memory of the
// process), and once in the running program, the button clicked in its window. The program's
// turns are timed from inside (its own clock, from the handler's start to the hosts file closed)
// and from outside (from the click sent to the hosts file closed); its memory growth is the peak
// resident size during the click over the resident size before it. CPU time (cat's user and system
// time, the program's main thread on a CPU during the click) and the main thread's time queued for
// a CPU tell work from waiting on a busy machine.
//
// Usage: merge_bench --runner MERGE_RUN [--program PROJECT1] [--turns N]
// With --program it needs an X display with a window manager (tests/gui/with_display.sh) and the
// right to make a mount namespace, in which a temp file stands in for /etc/hosts.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/temp_folder.h"
#include "gui_harness.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLines = 5'000'000;
const std::string kHosts = "127.0.0.1 localhost\n::1 localhost\n";
const char* kPage = "<html><head><title>Merge bench</title></head><body></body></html>";

struct Fd {
  explicit Fd(int f) : fd(f) {
    if (fd < 0) throw std::runtime_error(std::string("open: ") + std::strerror(errno));
  }
  ~Fd() { close(fd); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int fd;
};

void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) throw std::runtime_error(std::string("write: ") + std::strerror(errno));
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// 5 million lines "0.0.0.0 ad0000001<suffix>\n": 32 bytes each with ".adsrv.example" (160 MB),
// 47 bytes with ".adserver.tracking.example.io" (235 MB).
void MakeList(const std::string& path, const char* suffix) {
  Fd out(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  std::string chunk;
  char line[128];
  for (int i = 0; i < kLines; ++i) {
    chunk.append(line, std::snprintf(line, sizeof line, "0.0.0.0 ad%07d%s\n", i, suffix));
    if (chunk.size() >= (1 << 20)) {
      WriteAll(out.fd, chunk.data(), chunk.size());
      chunk.clear();
    }
  }
  WriteAll(out.fd, chunk.data(), chunk.size());
}

// Truncated in place: the program sees the same file through its bind mount.
// Free memory that a virtual machine has handed back to its host ("free page reporting", about
// 2 s after pages are freed) costs a fault in the host at its next first touch. Truncating the
// previous turn's output frees as many pages as the next turn writes; cat started at once would
// get them back before they are reported, the click (0.1 to 0.5 s later) not always. Every turn
// therefore starts after they have been reported: both meet memory as a machine that has been up
// for a while has it, not the race's winner's. Turns alternate: odd ones start after the pages
// were reported ("idle", as a click after the machine sat still), even ones at once ("warm", as a
// click right after other work); the tables say which, and give the medians of each.
constexpr auto kFreedPagesReported = std::chrono::milliseconds(3000);

bool AfterIdle(int turn) {
  return turn % 2 == 1;
}
std::string TurnName(int turn) {
  return std::to_string(turn) + (AfterIdle(turn) ? " idle" : " warm");
}

void ResetHosts(const std::string& path, bool after_idle) {
  Fd out(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  WriteAll(out.fd, kHosts.data(), kHosts.size());
  // Write back the previous turn's output now, not while the next one is timed.
  sync();
  if (after_idle) std::this_thread::sleep_for(kFreedPagesReported);
}

struct Result {
  double seconds;
  long max_rss_kb;
  double cpu_seconds;  // user and system time
};

// Runs argv with stdout appended to `append_to` when given; wall time and peak resident memory.
Result Time(const std::vector<std::string>& args, const std::string& append_to = {}) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!append_to.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, append_to.c_str(), O_WRONLY | O_APPEND, 0);
  }
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  const auto start = Clock::now();
  pid_t pid;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("spawn " + args[0] + ": " + std::strerror(rc));
  int status = 0;
  struct rusage usage = {};
  if (wait4(pid, &status, 0, &usage) < 0) throw std::runtime_error("wait4 failed");
  const std::chrono::duration<double> took = Clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(args[0] + " failed");
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
  };
  return {took.count(), usage.ru_maxrss, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

Result Cat(const std::string& list, const std::string& hosts) {
  return Time({"cat", list}, hosts);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A field of /proc/PID/status in kB ("VmRSS", "VmHWM").
long StatusKb(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  throw std::runtime_error("no " + field + " for " + std::to_string(pid));
}

struct ListSize {
  const char* suffix;
  fs::path list;
  double mb = 0;
  std::uintmax_t expected_hosts = 0;
};

struct Table {
  std::vector<double> cat, merge, ratio, memory, cpu_ratio;
};

// One turn: cat and the merge, each on a fresh hosts file, who goes first alternating from turn to
// turn so neither always meets the cache state the other left. Returns cat's times.
template <class Merge>
Result TurnAgainstCat(int turn, const ListSize& size, const std::string& hosts, Merge&& merge) {
  Result cat{};
  for (int k = 0; k < 2; ++k) {
    ResetHosts(hosts, AfterIdle(turn));
    if ((turn + k) % 2 == 0) {
      cat = Cat(size.list, hosts);
    } else {
      merge();
      if (fs::file_size(hosts) != size.expected_hosts)
        throw std::runtime_error("the merge wrote an unexpected size");
    }
  }
  return cat;
}

void RunnerTurns(const std::string& merge_run, const ListSize& size, const std::string& hosts,
                 int turns) {
  std::printf("\nrunner, %.1f MB list\n", size.mb);
  std::printf("%-7s %9s %10s %7s %9s %9s %9s %9s %9s\n", "turn", "cat (s)", "merge (s)", "ratio",
              "RSS (MB)", "RSS/list", "cat cpu", "merge cpu", "cpu ratio");
  Table t;
  for (int turn = 1; turn <= turns; ++turn) {
    Result merge{};
    const Result cat = TurnAgainstCat(turn, size, hosts, [&] {
      merge = Time({merge_run, size.list, hosts});
    });
    const double rss_mb = static_cast<double>(merge.max_rss_kb) * 1024 / 1e6;
    t.cat.push_back(cat.seconds);
    t.merge.push_back(merge.seconds);
    t.ratio.push_back(merge.seconds / cat.seconds);
    t.memory.push_back(rss_mb / size.mb);
    t.cpu_ratio.push_back(merge.cpu_seconds / cat.cpu_seconds);
    std::printf("%-7s %9.3f %10.3f %7.2f %9.1f %9.2f %9.3f %9.3f %9.2f\n", TurnName(turn).c_str(),
                cat.seconds, merge.seconds, t.ratio.back(), rss_mb, t.memory.back(),
                cat.cpu_seconds, merge.cpu_seconds, t.cpu_ratio.back());
  }
  std::printf("%-7s %9.3f %10.3f %7.2f %9s %9.2f %9s %9s %9.2f\n", "median", Median(t.cat),
              Median(t.merge), Median(t.ratio), "", Median(t.memory), "", "", Median(t.cpu_ratio));
}

// Time the main thread spent on a CPU and waiting for one, in seconds (/proc/PID/schedstat).
std::pair<double, double> MainThreadSchedule(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
  double on_cpu_ns = 0, queued_ns = 0;
  stat >> on_cpu_ns >> queued_ns;
  return {on_cpu_ns / 1e9, queued_ns / 1e9};
}

// The program under a private mount namespace with `hosts` over /etc/hosts, started in the
// list's folder, where its hosts.ini is the list.
class ProgramUnderTest {
 public:
  ProgramUnderTest(const fs::path& program, const fs::path& list, const fs::path& hosts)
      : work_(list.parent_path()) {
    folder_.Write("index.html", kPage);
    fs::copy_file(program, folder_.Program(), fs::copy_options::overwrite_existing);
    fs::remove(work_ / "hosts.ini");
    fs::create_symlink(list, work_ / "hosts.ini");
    process_.emplace("/usr/bin/unshare",
                     std::vector<std::string>{"-m", "sh", "-c",
                                              "mount --bind " + gui::Quote(hosts.string()) +
                                                  " /etc/hosts && exec " +
                                                  gui::Quote(folder_.Program().string())},
                     work_, std::vector<std::string>{"PROJECT1_MERGE_CLOCK=1"});
    window_ = gui::WaitForWindow("^Merge bench$");
    if (!window_) throw std::runtime_error("no window: " + process_->Stderr());
    display_ = XOpenDisplay(nullptr);
    if (!display_) throw std::runtime_error("cannot open the display");
  }
  ~ProgramUnderTest() {
    if (display_) XCloseDisplay(display_);
    if (window_) window_->Close();
    process_->Wait();
    fs::remove(work_ / "hosts.ini");
  }
  ProgramUnderTest(const ProgramUnderTest&) = delete;
  ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

  pid_t pid() const { return process_->pid(); }

  // The pointer goes over the button first (not timed); the click itself is one XTest press and
  // release, flushed: the outside clock starts there.
  void PointAtButton() const {
    window_->Activate();
    const auto frame = window_->SkinFrame();
    gui::Run("xdotool mousemove --sync --window " + window_->id + " " +
             std::to_string(frame.left + gui::ButtonTarget(window_->Client().width).x) + " " +
             std::to_string(frame.top + gui::ButtonTarget(window_->Client().width).y));
  }
  Clock::time_point Click() const {
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    const auto sent = Clock::now();
    XFlush(display_);
    return sent;
  }

  // The report of merge number `merge` (from 1) on the program's standard error, which comes
  // just after the hosts file is closed: building the block, and the whole merge.
  std::pair<double, double> InsideClock(int merge) {
    std::size_t at = std::string::npos;
    const bool reported = gui::WaitUntil([&] {
      const std::string& err = process_->Stderr();
      at = 0;
      for (int n = 0; n < merge; ++n) {
        at = err.find("merge-clock ", n == 0 ? 0 : at + 1);
        if (at == std::string::npos) return false;
      }
      return true;
    });
    double build = 0, total = 0;
    if (!reported || std::sscanf(process_->Stderr().c_str() + at, "merge-clock build=%lf total=%lf",
                                 &build, &total) != 2)
      throw std::runtime_error("no inside clock; stderr: " + process_->Stderr());
    return {build, total};
  }
  int Merges() { return ++merges_; }

 private:
  gui::ProgramFolder folder_;
  fs::path work_;
  std::optional<gui::Process> process_;
  std::optional<gui::Window> window_;
  Display* display_ = nullptr;
  int merges_ = 0;
};

struct ClickResult {
  double outside, inside, build, growth_mb;
  double on_cpu, queued;  // the main thread's, from the click to the hosts file closed
};

ClickResult ClickAndWait(ProgramUnderTest& program, const fs::path& hosts) {
  program.PointAtButton();
  const long rss_before = StatusKb(program.pid(), "VmRSS");
  // Peak resident size back to the present one, so VmHWM afterwards is this click's peak.
  std::ofstream(("/proc/" + std::to_string(program.pid()) + "/clear_refs").c_str()) << "5";
  Fd watch(inotify_init1(IN_CLOEXEC));
  if (inotify_add_watch(watch.fd, hosts.c_str(), IN_CLOSE_WRITE) < 0)
    throw std::runtime_error("inotify_add_watch failed");
  const auto [cpu_before, queued_before] = MainThreadSchedule(program.pid());
  const auto sent = program.Click();
  alignas(inotify_event) char events[4096];
  if (read(watch.fd, events, sizeof events) <= 0) throw std::runtime_error("inotify read failed");
  const std::chrono::duration<double> outside = Clock::now() - sent;
  const long peak = StatusKb(program.pid(), "VmHWM");
  const auto [build, inside] = program.InsideClock(program.Merges());
  const auto [cpu_after, queued_after] = MainThreadSchedule(program.pid());
  return {outside.count(),
          inside,
          build,
          static_cast<double>(peak - rss_before) * 1024 / 1e6,
          cpu_after - cpu_before,
          queued_after - queued_before};
}

void ProgramTurns(const fs::path& project1, const ListSize& size, const fs::path& hosts,
                  int turns) {
  ResetHosts(hosts, true);
  ProgramUnderTest program(project1, size.list, hosts);
  std::printf("\nprogram (click in the window), %.1f MB list\n", size.mb);
  std::printf("%-7s %8s %10s %9s %11s %7s %8s %11s %9s %8s %8s %8s %9s\n", "turn", "cat (s)",
              "inside (s)", "build (s)", "outside (s)", "in/cat", "out/cat", "growth (MB)",
              "grow/list", "cat cpu", "cpu (s)", "queued", "cpu ratio");
  Table in, out;
  std::vector<double> build_s;
  for (int turn = 1; turn <= turns; ++turn) {
    ClickResult click{};
    const Result cat =
        TurnAgainstCat(turn, size, hosts, [&] { click = ClickAndWait(program, hosts); });
    in.cat.push_back(cat.seconds);
    in.merge.push_back(click.inside);
    in.ratio.push_back(click.inside / cat.seconds);
    in.memory.push_back(click.growth_mb / size.mb);
    in.cpu_ratio.push_back(click.on_cpu / cat.cpu_seconds);
    out.merge.push_back(click.outside);
    out.ratio.push_back(click.outside / cat.seconds);
    build_s.push_back(click.build);
    std::printf("%-7s %8.3f %10.3f %9.3f %11.3f %7.2f %8.2f %11.1f %9.2f %8.3f %8.3f %8.3f %9.2f\n",
                TurnName(turn).c_str(), cat.seconds, click.inside, click.build, click.outside,
                in.ratio.back(), out.ratio.back(), click.growth_mb, in.memory.back(),
                cat.cpu_seconds, click.on_cpu, click.queued, in.cpu_ratio.back());
  }
  for (int idle = 1; idle >= 0; --idle) {
    std::vector<double> ratio;
    for (std::size_t i = 0; i < in.ratio.size(); ++i)
      if (AfterIdle(static_cast<int>(i) + 1) == (idle == 1)) ratio.push_back(in.ratio[i]);
    if (!ratio.empty())
      std::printf("median of the %s turns: in/cat %.2f\n", idle ? "idle" : "warm", Median(ratio));
  }
  std::printf("%-7s %8.3f %10.3f %9.3f %11.3f %7.2f %8.2f %11s %9.2f %8s %8s %8s %9.2f\n", "median",
              Median(in.cat), Median(in.merge), Median(build_s), Median(out.merge),
              Median(in.ratio), Median(out.ratio), "", Median(in.memory), "", "", "",
              Median(in.cpu_ratio));
  const auto [fastest, slowest] = std::minmax_element(in.merge.begin(), in.merge.end());
  const auto [fastest_out, slowest_out] = std::minmax_element(out.merge.begin(), out.merge.end());
  std::printf("slowest/fastest click: inside %.2f, outside %.2f\n", *slowest / *fastest,
              *slowest_out / *fastest_out);
}

}  // namespace

int main(int argc, char** argv) try {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each row as it is measured
  std::string merge_run, project1;
  int turns = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--runner") merge_run = argv[i + 1];
    if (option == "--program") project1 = argv[i + 1];
    if (option == "--turns") turns = std::max(1, std::atoi(argv[i + 1]));
  }
  if (merge_run.empty()) {
    std::fprintf(stderr,
                 "usage: merge_bench --runner MERGE_RUN [--program PROJECT1] [--turns N]\n");
    return 2;
  }

  // In the temp folder (TMPDIR): list and hosts on one disk.
  const test_support::TempFolder folder("merge-bench");
  const fs::path& dir = folder.Path();
  const std::string hosts = dir / "hosts";

  ListSize sizes[] = {{".adsrv.example", dir / "list-160.txt"},
                      {".adserver.tracking.example.io", dir / "list-235.txt"}};
  for (ListSize& size : sizes) {
    MakeList(size.list, size.suffix);
    const auto bytes = fs::file_size(size.list);
    size.mb = static_cast<double>(bytes) / 1e6;
    size.expected_hosts = kHosts.size() + 4 + bytes + kLines;
  }
  std::printf("lists: %d lines each, in %s\n", kLines, dir.c_str());
  for (const ListSize& size : sizes) {
    RunnerTurns(merge_run, size, hosts, turns);
    if (!project1.empty()) ProgramTurns(project1, size, hosts, turns);
  }
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "merge_bench: %s\n", e.what());
  return 1;
}
