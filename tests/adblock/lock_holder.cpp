// Holds an open-file-description lock on a file while a command runs, so that command meets a
// file in use by another process. Usage: lock_holder shared|exclusive FILE COMMAND [ARG...]
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/fd.h"

using test_support::Fd;

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: lock_holder shared|exclusive FILE COMMAND [ARG...]\n");
    return 125;
  }
  const bool shared = std::string(argv[1]) == "shared";
  const Fd file(open(argv[2], (shared ? O_RDONLY : O_RDWR) | O_CLOEXEC));
  struct flock fl = {};
  fl.l_type = shared ? F_RDLCK : F_WRLCK;
  fl.l_whence = SEEK_SET;
  if (file.get() < 0 || fcntl(file.get(), F_OFD_SETLK, &fl) != 0) {
    std::fprintf(stderr, "lock_holder: %s: %s\n", argv[2], std::strerror(errno));
    return 125;
  }
  std::fflush(stdout);
  const pid_t child = fork();
  if (child < 0) return 125;
  if (child == 0) {
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 125;
}
