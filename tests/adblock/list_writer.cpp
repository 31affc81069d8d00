// Another program writing to a list while a command reads it, heedless of the reader's lock: runs
// the command, and the moment the command first reads the file, cuts it short mid-line (truncate),
// keeps appending lines to it until the command ends (append), renames another file over it
// (replace), copies other lines of the same size into it (copy_in) or cuts it to nothing and
// lets it grow back to its size in NUL bytes (regrow); the last two set its modification time
// back to what it was. Exits with the command's exit code.
// Usage: list_writer truncate|append|replace|copy_in|regrow FILE COMMAND [ARG...]
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/fd.h"

extern char** environ;

namespace {

using test_support::Fd;

bool CommandRunning(pid_t command) {
  siginfo_t info = {};
  return waitid(P_PID, static_cast<id_t>(command), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

// Waits until the file is read by someone; false when the command ended first.
bool WaitForFirstRead(int watch, pid_t command) {
  while (CommandRunning(command)) {
    pollfd ready = {watch, POLLIN, 0};
    alignas(inotify_event) char events[4096];
    if (poll(&ready, 1, 10) > 0 && read(watch, events, sizeof events) > 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(
        stderr,
        "usage: list_writer truncate|append|replace|copy_in|regrow FILE COMMAND [ARG...]\n");
    return 2;
  }
  const std::string how = argv[1], file = argv[2];
  Fd watch(inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
  if (watch.get() < 0 || inotify_add_watch(watch.get(), file.c_str(), IN_ACCESS) < 0) {
    std::perror("inotify");
    return 2;
  }
  pid_t command;
  if (posix_spawn(&command, argv[3], nullptr, nullptr, argv + 3, environ) != 0) {
    std::perror("posix_spawn");
    return 2;
  }
  if (WaitForFirstRead(watch.get(), command)) {
    if (how == "truncate") {
      const Fd list(open(file.c_str(), O_WRONLY | O_CLOEXEC));
      const off_t size = lseek(list.get(), 0, SEEK_END);
      // Half the file, and three bytes into a line.
      if (ftruncate(list.get(), size / 2 + 3) != 0) std::perror("ftruncate");
    } else if (how == "append") {
      const Fd list(open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
      const std::string line = "0.0.0.0 appended.example\n";
      for (int i = 0; CommandRunning(command) && i < 10'000'000; ++i)
        if (write(list.get(), line.data(), line.size()) < 0) break;
    } else if (how == "replace") {
      const std::string other = file + ".other";
      FILE* out = std::fopen(other.c_str(), "w");
      std::fputs("0.0.0.0 other.example\n", out);
      std::fclose(out);
      if (rename(other.c_str(), file.c_str()) != 0) std::perror("rename");
    } else if (how == "copy_in" || how == "regrow") {
      const Fd list(open(file.c_str(), O_WRONLY | O_CLOEXEC));
      struct stat before;
      if (fstat(list.get(), &before) != 0) std::perror("fstat");
      if (ftruncate(list.get(), 0) != 0) std::perror("ftruncate");
      if (how == "copy_in") {
        std::string lines;
        while (lines.size() < static_cast<std::size_t>(before.st_size))
          lines += "0.0.0.0 copied.example\n";
        lines.resize(static_cast<std::size_t>(before.st_size));
        if (pwrite(list.get(), lines.data(), lines.size(), 0) != before.st_size)
          std::perror("pwrite");
      } else if (ftruncate(list.get(), before.st_size) != 0) {
        std::perror("ftruncate");
      }
      const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
      if (futimens(list.get(), times) != 0) std::perror("futimens");
    }
  }
  int status = 0;
  while (waitpid(command, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
