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
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "os/exceptions.h"
#include "os/file.h"

extern char** environ;

namespace platform {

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

std::optional<std::string> HelperBesideExecutable() {
  std::string self(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", self.data(), self.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= self.size()) return std::nullopt;
  self.resize(static_cast<std::size_t>(n));
  const std::string helper = self.substr(0, self.rfind('/') + 1) + kHostsHelper;
  if (access(helper.c_str(), X_OK) != 0) return std::nullopt;
  return helper;
}

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&&) = delete;
  ~Descriptor() { Reset(); }
  int get() const { return fd_; }
  void Reset() {
    if (fd_ >= 0) close(std::exchange(fd_, -1));
  }

 private:
  int fd_;
};

std::pair<Descriptor, Descriptor> SocketPair() {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    return {Descriptor(), Descriptor()};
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

// pkexec and what it started, in a process group of their own, with a descriptor that becomes
// readable when pkexec ends. Ended and reaped with the object unless Reap() came first.
class AskingProcess {
 public:
  AskingProcess(pid_t pid, Descriptor ended) : pid_(pid), ended_(std::move(ended)) {}
  AskingProcess(const AskingProcess&) = delete;
  AskingProcess& operator=(const AskingProcess&) = delete;
  ~AskingProcess() {
    if (pid_ > 0) End();
  }
  int EndedDescriptor() const { return ended_.get(); }

  // Waits for pkexec to end; its wait status.
  int Reap() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
  }

  // Asks the group to end, and makes it after a short grace: the helper, once it runs, lets
  // its one write finish first (it holds these signals back until then).
  void End() noexcept {
    kill(-pid_, SIGTERM);
    pollfd ended = {ended_.get(), POLLIN, 0};
    if (ended_.get() < 0 || poll(&ended, 1, 500) <= 0) kill(-pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

 private:
  pid_t pid_;
  Descriptor ended_;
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
  const std::optional<std::string> helper = HelperBesideExecutable();
  if (!pkexec || !helper) return false;

  const Descriptor block = MemoryFileWith(bytes);
  auto [output, helper_output] = SocketPair();
  if (block.get() < 0 || output.get() < 0) return false;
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
  char* argv[] = {const_cast<char*>(pkexec->c_str()), const_cast<char*>(helper->c_str()), nullptr};
  pid_t pid;
  const int spawned = posix_spawn(&pid, pkexec->c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  helper_output.Reset();
  if (spawned != 0) return false;

  AskingProcess asking(pid, Descriptor(static_cast<int>(syscall(SYS_pidfd_open, pid, 0))));
  // Without a descriptor for its end (a kernel before 5.3), the answer is waited for blocking.
  if (asking.EndedDescriptor() >= 0 && !wait(asking.EndedDescriptor()))
    throw EAbort("Operation aborted");
  const int status = asking.Reap();
  const std::string answer = ReceiveAvailable(output.get());
  if (!WIFEXITED(status)) return false;
  const int code = WEXITSTATUS(status);
  if (code == 0) return true;
  if (code == kDismissed || code == kNotAuthorized) return false;
  // The helper's own failure: the Windows-numbered code it printed.
  const int error = std::atoi(answer.c_str());
  if (error > 0) throw EInOutError(error);
  return false;
}

}  // namespace platform
