// The hosts file with the administrator's rights: pkexec runs our helper, which appends its
// standard input to /etc/hosts the way the merge does, and the block goes to it through a socket.
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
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

// Sends everything, or stops when the helper has gone (no SIGPIPE for that).
void SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string ReceiveAll(int fd) {
  std::string text;
  char chunk[256];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return text;
    text.append(chunk, static_cast<std::size_t>(n));
  }
}

}  // namespace

bool AppendToHostsAsAdministrator(std::string_view bytes) {
  const std::optional<std::string> pkexec = FindOnPath("pkexec");
  const std::optional<std::string> helper = HelperBesideExecutable();
  if (!pkexec || !helper) return false;

  auto [input, helper_input] = SocketPair();
  auto [output, helper_output] = SocketPair();
  if (input.get() < 0 || output.get() < 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, helper_input.get(), 0);
  posix_spawn_file_actions_adddup2(&actions, helper_output.get(), 1);
  char* argv[] = {const_cast<char*>(pkexec->c_str()), const_cast<char*>(helper->c_str()), nullptr};
  pid_t pid;
  const int spawned = posix_spawn(&pid, pkexec->c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  helper_input.Reset();
  helper_output.Reset();
  if (spawned != 0) return false;

  SendAll(input.get(), bytes);
  input.Reset();  // the end of the block
  const std::string answer = ReceiveAll(output.get());
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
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
