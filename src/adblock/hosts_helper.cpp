// project1-hosts-helper: run by pkexec with the administrator's rights, it appends its standard
// input to the system hosts file, the way the merge does (the same lock, the Ctrl+Z cut, one
// write, taken back when it fails), and nothing else: it takes no path and no argument. A program
// that ends while it runs (SIGTERM to its group) finds the block appended whole or not at all: the
// signals that end a program wait until the helper is done. On failure it prints the
// Windows-numbered error code and exits with 1; it never uses pkexec's own codes 126 and 127.
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "adblock/byte_block.h"
#include "adblock/text_file.h"
#include "os/exceptions.h"
#include "os/file.h"

namespace {

// The whole of standard input, read before the hosts file is opened.
adblock::ByteBlock ReadStandardInput() {
  constexpr std::size_t kPiece = 1 << 20;
  adblock::ByteBlock block(kPiece);
  for (;;) {
    char* room = block.Reserve(kPiece);
    const ssize_t n = read(0, room, kPiece);
    if (n == 0) return block;
    if (n < 0) throw os::EInOutError(os::file_error::kGenFailure);
    block.Commit(room + n);
  }
}

}  // namespace

int main(int argc, char**) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: project1-hosts-helper < block\n");
    return 2;
  }
  sigset_t ending;
  sigemptyset(&ending);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&ending, signal);
  sigprocmask(SIG_BLOCK, &ending, nullptr);
  try {
    const adblock::ByteBlock block = ReadStandardInput();
    adblock::AppendToTextFile(os::SystemHostsPath(), block.View());
  } catch (const os::EInOutError& error) {
    std::printf("%d\n", error.ErrorCode());
    return 1;
  } catch (const std::bad_alloc&) {
    std::printf("%d\n", os::file_error::kNotEnoughMemory);
    return 1;
  }
  return 0;
}
