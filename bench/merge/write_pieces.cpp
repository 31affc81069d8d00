// How long appending the same bytes to a file takes by the size of each write: a file truncated a
// while before (as a hosts file is, for a long time, before a merge), then the whole run written
// with O_APPEND in pieces of each size. Prints system time per turn, in a table.
//   write_pieces [--megabytes N] [--turns N] [--folder DIR]
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

double SystemSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_stime.tv_sec) + usage.ru_stime.tv_usec / 1e6;
}

// Appends `bytes` in writes of at most `piece` bytes; 0 means one write.
bool Append(const std::string& path, const std::vector<char>& bytes, std::size_t piece) {
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return false;
  if (piece == 0) piece = bytes.size();
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, std::min(piece, bytes.size() - done));
    if (n <= 0) {
      close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return close(fd) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t megabytes = 235;
  int turns = 3;
  std::string folder = "/var/tmp";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--megabytes") == 0)
      megabytes = std::strtoul(argv[i + 1], nullptr, 10);
    if (std::strcmp(argv[i], "--turns") == 0) turns = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--folder") == 0) folder = argv[i + 1];
  }
  const std::string path = folder + "/write-pieces-" + std::to_string(getpid());
  std::vector<char> bytes(megabytes << 20, 'a');
  const std::size_t kKiB = 1024;
  const std::vector<std::size_t> pieces{64 * kKiB,   128 * kKiB,   256 * kKiB, 1024 * kKiB,
                                        2048 * kKiB, 16384 * kKiB, 0};
  std::printf("%zu MB appended %d times per piece size, 3 s after the file was emptied\n",
              megabytes, turns);
  std::printf("%-10s  %s\n", "piece", "system time per turn (s)");
  for (std::size_t piece : pieces) {
    std::string label = piece ? std::to_string(piece / kKiB) + " KiB" : "one write";
    std::printf("%-10s ", label.c_str());
    for (int turn = 0; turn < turns; ++turn) {
      if (truncate(path.c_str(), 0) != 0) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return 1;
        close(fd);
      }
      std::this_thread::sleep_for(std::chrono::seconds(3));
      const double before = SystemSeconds();
      if (!Append(path, bytes, piece)) {
        std::perror(path.c_str());
        unlink(path.c_str());
        return 1;
      }
      std::printf(" %6.3f", SystemSeconds() - before);
      std::fflush(stdout);
    }
    std::printf("\n");
  }
  unlink(path.c_str());
  return 0;
}
