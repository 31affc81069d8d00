// The hosts file with the administrator's rights: pkexec runs our helper, which appends its
// standard input to /etc/hosts the way the merge does. The block goes to it in a memory file, so
// nothing has to be fed to it while the user takes their time with the password; its answer comes
// back through a socket once it has ended.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "os/descriptor.h"
#include "os/exceptions.h"
#include "os/file.h"
#include "os/system.h"

extern char** environ;

namespace os {

namespace {

// The helper's name beside the executable.
constexpr const char* kHostsHelper = "project1-hosts-helper";
// pkexec's answers when the rights were not given: the user dismissed the dialog, or was not
// authorised (or there is no authentication agent).
constexpr int kDismissed = 126;
constexpr int kNotAuthorized = 127;

std::optional<std::string> FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string folder = end > start ? folders.substr(start, end - start) : ".";
    const std::string candidate = folder + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

std::string HelperBesideExecutable() {
  return FolderPart(ExecutablePath()) + kHostsHelper;
}

// Why running `helper` as root would run what someone else than root could have put there: the
// helper and every folder above it must belong to root, and neither group nor others may write
// them; nothing when that holds. The walk goes down from "/" one opened folder at a time and
// follows no link, so what is checked is what the path names; since only root can change any
// part of it, the path still names the same file when pkexec opens it.
std::optional<std::string> WhyNotRunAsRoot(const std::string& helper) {
  if (helper.empty() || helper[0] != '/') return "its path \"" + helper + "\" is not absolute";
  Descriptor current(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  std::string walked = "/";
  for (std::size_t start = 1;;) {
    struct stat status;
    if (current.get() < 0 || fstat(current.get(), &status) != 0)
      return walked + " cannot be examined: " + std::strerror(errno);
    const bool last = start > helper.size();
    if (S_ISLNK(status.st_mode)) return walked + " is a symbolic link";
    if (status.st_uid != 0)
      return walked + " belongs to user " + std::to_string(status.st_uid) + ", not to root";
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
      return walked + " can be written by others than root";
    if (last) {
      if (!S_ISREG(status.st_mode) || (status.st_mode & S_IXUSR) == 0)
        return walked + " is not an executable file";
      return std::nullopt;
    }
    if (!S_ISDIR(status.st_mode)) return walked + " is not a folder";
    const std::size_t end = std::min(helper.find('/', start), helper.size());
    const std::string name = helper.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    if (name == "." || name == "..") return "its path \"" + helper + "\" is not plain";
    current = Descriptor(openat(current.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    walked = helper.substr(0, end);
  }
}

std::pair<Descriptor, Descriptor> SocketPair() {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    return {Descriptor(), Descriptor()};
  return {Descriptor(ends[0]), Descriptor(ends[1])};
}

std::pair<Descriptor, Descriptor> Pipe() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return {Descriptor(), Descriptor()};
  return {Descriptor(ends[0]), Descriptor(ends[1])};
}

// The block in a file of memory, read from its start; none when it cannot be made.
Descriptor MemoryFileWith(std::string_view bytes) {
  Descriptor file(memfd_create("project1-hosts-block", MFD_CLOEXEC));
  if (file.get() < 0) return file;
  while (!bytes.empty()) {
    const ssize_t n = write(file.get(), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Descriptor();
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (lseek(file.get(), 0, SEEK_SET) != 0) return Descriptor();
  return file;
}

// What the helper printed before it ended; whatever may still hold the socket open (a child of a
// stand-in pkexec) is not waited for.
std::string ReceiveAvailable(int fd) {
  std::string text;
  char chunk[256];
  for (;;) {
    const ssize_t n = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return text;
    text.append(chunk, static_cast<std::size_t>(n));
  }
}

// pkexec and what it started, in a process group of their own. A thread watches pkexec and makes
// a descriptor readable as soon as it ends or stops: a stopped pkexec (a terminal's job control,
// a debugger) can never answer, and the wait must not outlive it. Ended and reaped with the object
// unless Reap() came first.
class AskingProcess {
 public:
  AskingProcess(pid_t pid, Descriptor changed_write_end, Descriptor changed)
      : pid_(pid),
        ended_(static_cast<int>(syscall(SYS_pidfd_open, pid, 0))),
        changed_(std::move(changed)) {
    // The watcher takes none of the program's signals. pkexec stays unreaped until the watcher
    // is joined, so its pid names no other process meanwhile.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    try {
      watcher_ = std::thread([pid, write_end = std::move(changed_write_end)] {
        siginfo_t change;
        while (waitid(P_PID, static_cast<id_t>(pid), &change, WEXITED | WSTOPPED | WNOWAIT) < 0 &&
               errno == EINTR) {
        }
        while (write(write_end.get(), "", 1) < 0 && errno == EINTR) {
        }
      });
    } catch (...) {
      pthread_sigmask(SIG_SETMASK, &previous, nullptr);
      End();
      throw;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }
  AskingProcess(const AskingProcess&) = delete;
  AskingProcess& operator=(const AskingProcess&) = delete;
  ~AskingProcess() {
    if (pid_ > 0) End();
  }
  // Readable once pkexec has ended or stopped.
  int ChangedDescriptor() const { return changed_.get(); }

  // pkexec's exit code once it has ended or stopped. Nothing when it did not exit by itself: it
  // stopped (then it is ended with its group), a signal ended it, or it is gone already.
  std::optional<int> Reap() {
    watcher_.join();
    siginfo_t change = {};
    int result;
    while ((result = waitid(P_PID, static_cast<id_t>(pid_), &change,
                            WEXITED | WSTOPPED | WNOHANG)) < 0 &&
           errno == EINTR) {
    }
    if (result < 0) {
      pid_ = -1;
      return std::nullopt;
    }
    if (change.si_pid != pid_ || (change.si_code != CLD_EXITED && change.si_code != CLD_KILLED &&
                                  change.si_code != CLD_DUMPED)) {
      End();
      return std::nullopt;
    }
    pid_ = -1;
    if (change.si_code != CLD_EXITED) return std::nullopt;
    return change.si_status;
  }

  // Asks the group to end, and makes it after a short grace: the helper, once it runs, lets
  // its one write finish first (it holds these signals back until then). A stopped group is
  // woken to take the request.
  void End() noexcept {
    kill(-pid_, SIGTERM);
    kill(-pid_, SIGCONT);
    pollfd ended = {ended_.get(), POLLIN, 0};
    if (ended_.get() < 0 || poll(&ended, 1, 500) <= 0) kill(-pid_, SIGKILL);
    if (watcher_.joinable()) watcher_.join();
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

 private:
  pid_t pid_;
  Descriptor ended_;
  Descriptor changed_;
  std::thread watcher_;
};

}  // namespace

bool BlockingWait(WaitHandle handle) {
  pollfd ready = {handle, POLLIN, 0};
  while (poll(&ready, 1, -1) < 0 && errno == EINTR) {
  }
  return true;
}

bool AppendToHostsAsAdministrator(std::string_view bytes, const WaitForHandle& wait) {
  const std::optional<std::string> pkexec = FindOnPath("pkexec");
  if (!pkexec) return false;
  const std::string helper = HelperBesideExecutable();
  if (const std::optional<std::string> why = WhyNotRunAsRoot(helper)) {
    std::fprintf(stderr, "Project1: %s is not run as root: %s\n", helper.c_str(), why->c_str());
    return false;
  }

  const Descriptor block = MemoryFileWith(bytes);
  auto [output, helper_output] = SocketPair();
  auto [changed, changed_write_end] = Pipe();
  if (block.get() < 0 || output.get() < 0 || changed.get() < 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, block.get(), 0);
  posix_spawn_file_actions_adddup2(&actions, helper_output.get(), 1);
  // A group of its own, so that it can be ended with all it started; the signals the program
  // takes in its event loop are as the system gives them to a new program.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t none, taken;
  sigemptyset(&none);
  sigemptyset(&taken);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) sigaddset(&taken, signal);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &taken);
  // Without an agent of the desktop's, pkexec would ask for the password on the terminal the
  // program was started from, where a process group of its own is stopped by job control: it
  // gives up at once instead.
  char disable_internal_agent[] = "--disable-internal-agent";
  char* argv[] = {const_cast<char*>(pkexec->c_str()), disable_internal_agent,
                  const_cast<char*>(helper.c_str()), nullptr};
  pid_t pid;
  const int spawned = posix_spawn(&pid, pkexec->c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  helper_output.Reset();
  if (spawned != 0) return false;

  AskingProcess asking(pid, std::move(changed_write_end), std::move(changed));
  if (!wait(asking.ChangedDescriptor())) throw EAbort("Operation aborted");
  const std::optional<int> code = asking.Reap();
  const std::string answer = ReceiveAvailable(output.get());
  if (!code) return false;
  if (*code == 0) return true;
  if (*code == kDismissed || *code == kNotAuthorized) return false;
  // The helper's own failure: the Windows-numbered code it printed.
  const int error = std::atoi(answer.c_str());
  if (error > 0) throw EInOutError(error);
  return false;
}

}  // namespace os
