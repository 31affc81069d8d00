// Times the merge of a 160 MB list (5 million lines) against `cat list >> hosts`, in alternating
// turns, and reads the merge's peak memory. Goals: under 2x cat's time, peak memory under 2.5x the
// list size. Usage: merge_bench MERGE_RUN [TURNS]
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kLines = 5'000'000;
const std::string kHosts = "127.0.0.1 localhost\n::1 localhost\n";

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

// 5 million lines of 32 bytes each: "0.0.0.0 ad0000001.adsrv.example\n".
void MakeList(const std::string& path) {
  Fd out(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  std::string chunk;
  char line[64];
  for (int i = 0; i < kLines; ++i) {
    chunk.append(line, std::snprintf(line, sizeof line, "0.0.0.0 ad%07d.adsrv.example\n", i));
    if (chunk.size() >= (1 << 20)) {
      WriteAll(out.fd, chunk.data(), chunk.size());
      chunk.clear();
    }
  }
  WriteAll(out.fd, chunk.data(), chunk.size());
}

void ResetHosts(const std::string& path) {
  Fd out(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  WriteAll(out.fd, kHosts.data(), kHosts.size());
  // Write back the previous turn's output now, not while the next one is timed.
  sync();
}

struct Result {
  double seconds;
  long max_rss_kb;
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

  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("spawn " + args[0] + ": " + std::strerror(rc));
  int status = 0;
  struct rusage usage = {};
  if (wait4(pid, &status, 0, &usage) < 0) throw std::runtime_error("wait4 failed");
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(args[0] + " failed");
  return {took.count(), usage.ru_maxrss};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) try {
  if (argc < 2) {
    std::fprintf(stderr, "usage: merge_bench MERGE_RUN [TURNS]\n");
    return 2;
  }
  const std::string merge_run = argv[1];
  const int turns = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

  // Beside the build, so list and hosts share a disk with each other and with a real build.
  std::string pattern = (std::filesystem::current_path() / "merge-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  const std::filesystem::path dir = pattern;
  struct Cleanup {
    std::filesystem::path dir;
    ~Cleanup() {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    }
  } cleanup{dir};
  const std::string list = dir / "hosts.ini", hosts = dir / "hosts";

  MakeList(list);
  const double list_mb = static_cast<double>(std::filesystem::file_size(list)) / 1e6;
  const auto expected_hosts = kHosts.size() + 4 + std::filesystem::file_size(list) + kLines;
  std::printf("list: %d lines, %.1f MB, in %s\n\n", kLines, list_mb, dir.c_str());
  std::printf("%-5s %10s %10s %8s %14s %10s\n", "turn", "cat (s)", "merge (s)", "ratio",
              "merge RSS (MB)", "RSS/list");

  std::vector<double> cat_s, merge_s, ratios, rss_ratios;
  for (int turn = 1; turn <= turns; ++turn) {
    Result cat{}, merge{};
    // Alternate who goes first so neither always meets the cache state the other left.
    for (int k = 0; k < 2; ++k) {
      ResetHosts(hosts);
      if ((turn + k) % 2 == 0) {
        cat = Time({"cat", list}, hosts);
      } else {
        merge = Time({merge_run, list, hosts});
        if (std::filesystem::file_size(hosts) != expected_hosts) {
          throw std::runtime_error("merge wrote an unexpected size");
        }
      }
    }
    const double rss_mb = static_cast<double>(merge.max_rss_kb) * 1024 / 1e6;
    cat_s.push_back(cat.seconds);
    merge_s.push_back(merge.seconds);
    ratios.push_back(merge.seconds / cat.seconds);
    rss_ratios.push_back(rss_mb / list_mb);
    std::printf("%-5d %10.3f %10.3f %8.2f %14.1f %10.2f\n", turn, cat.seconds, merge.seconds,
                ratios.back(), rss_mb, rss_ratios.back());
  }
  std::printf("%-5s %10.3f %10.3f %8.2f %14s %10.2f\n", "median", Median(cat_s), Median(merge_s),
              Median(ratios), "", Median(rss_ratios));
  std::printf("\ngoal: ratio < 2.00, RSS/list < 2.50\n");
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "merge_bench: %s\n", e.what());
  return 1;
}
