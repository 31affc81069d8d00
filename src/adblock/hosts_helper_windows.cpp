// project1-hosts-helper.exe: started by the program through the consent prompt, with the
// administrator's rights, it appends the block it reads from the program's pipe to the system
// hosts file, the way the merge does (the same lock, the Ctrl+Z cut, one write, taken back when it
// fails), and nothing else. Its one argument names the pipe in the program's form, never a path;
// the pipe must be served by the process that started the helper, and its server may not act in
// the helper's name. The block is read whole before the hosts file is opened: a program that ends
// meanwhile leaves a cut block, which is not written. Exit code: 0 appended, otherwise the
// system's error code (87, invalid parameter, for arguments; 5, access denied, for a pipe of
// another process).
#include <new>

#include "adblock/byte_block.h"
#include "adblock/text_file.h"
#include "os/exceptions.h"
#include "os/file.h"

int main(int argc, char** argv) {
  if (argc != 2) return os::file_error::kInvalidParameter;
  try {
    adblock::ByteBlock block(1 << 20);
    char* end = nullptr;
    os::ReceiveHostsBlock(argv[1], [&](std::size_t size) {
      char* room = block.Reserve(size);
      end = room + size;
      return room;
    });
    if (end) block.Commit(end);
    adblock::AppendToTextFile(os::SystemHostsPath(), block.View());
  } catch (const os::EInOutError& error) {
    return error.ErrorCode();
  } catch (const std::bad_alloc&) {
    return os::file_error::kNotEnoughMemory;
  }
  return 0;
}
