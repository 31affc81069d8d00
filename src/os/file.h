// Files as the program sees them: open, read, write, size, truncate, close. Every failure throws
// os::EInOutError carrying the Windows-numbered error code, so the messages the user sees
// are the same on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace os {

// The error codes this layer raises (Windows numbering).
namespace file_error {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kNotEnoughMemory = 8;
inline constexpr int kGenFailure = 31;
inline constexpr int kSharingViolation = 32;
inline constexpr int kLockTableFull = 36;  // ERROR_SHARING_BUFFER_EXCEEDED
inline constexpr int kFileExists = 80;
inline constexpr int kInvalidParameter = 87;
inline constexpr int kDiskFull = 112;
inline constexpr int kBusy = 170;
inline constexpr int kFilenameTooLong = 206;
inline constexpr int kFileTooLarge = 223;
inline constexpr int kIoDevice = 1117;
inline constexpr int kCantResolveFilename = 1921;
}  // namespace file_error

// The hosts file of the system: "/etc/hosts" on Linux,
// "C:\\WINDOWS\\system32\\drivers\\etc\\hosts" on Windows.
std::string SystemHostsPath();

// kAppend reads anywhere but writes only at the end of the file as it is at each write, so bytes
// another program appends meanwhile are never overwritten.
enum class FileAccess { kRead, kAppend };

// What the interface thread can wait on: a file descriptor that becomes readable on POSIX, a
// handle that becomes signalled on Windows.
#ifdef _WIN32
using WaitHandle = void*;  // a HANDLE
#else
using WaitHandle = int;
#endif

// How the interface thread waits for another process while the user may take long to answer it:
// returns true once `handle` is ready; false when the program is ending first, and the wait is
// given up. The program's own waits keep its windows painted meanwhile.
using WaitForHandle = std::function<bool(WaitHandle handle)>;
// Waits by blocking the thread, for a caller without windows. Always true.
bool BlockingWait(WaitHandle handle);

// Appends `bytes` to the system hosts file with the administrator's rights, asked for the system's
// way (Linux: pkexec running our helper, which lies beside the executable), waiting for the answer
// with `wait`. False when the system has no such way, the helper is missing or could have been
// replaced by someone else than root (standard error says why), or the rights were not given (the
// user cancelled, no agent asked, pkexec was stopped); a failure of the append itself throws
// EInOutError with its code. When `wait` gives up (the program is ending), the asking process and
// what it started are ended and EAbort is thrown: the block went in whole or not at all. Windows:
// the consent prompt starts our helper, which takes the block through a pipe.
bool AppendToHostsAsAdministrator(std::string_view bytes, const WaitForHandle& wait = BlockingWait);

// Windows, the helper's side of that request: the block the program hands through the pipe named
// `pipe_name` (the helper's one argument, nothing but a name of the program's form), served by the
// process that started the helper, which may not act in the helper's name. `room` gives the memory
// for the block's size, which is filled whole before this returns. Throws EInOutError with the code
// the helper exits with: kInvalidParameter for a name of another form, kAccessDenied for a pipe of
// another process, ERROR_BROKEN_PIPE when the program went before the block was whole.
void ReceiveHostsBlock(std::string_view pipe_name, const std::function<char*(std::size_t)>& room);

// How the file is shared while we hold it: readers share, a writer is alone. A conflicting lock
// held elsewhere fails the open with kSharingViolation. kExclusive needs write access.
enum class FileLock { kShared, kExclusive };

// One open file with its whole-file lock. The system's handle and the lock go with the object;
// Close() does the same but reports a failure.
class NativeFile {
 public:
  // Opens a file that exists (never creates one). Only a regular file is taken: a folder, a pipe, a
  // socket or a device is refused with kAccessDenied, and opening one never waits for a writer.
  // Linux, read as root: a link is followed only when root owns it and the file it leads to may be
  // read by others too; otherwise kAccessDenied.
  static NativeFile OpenExisting(const std::string& path, FileAccess access, FileLock lock);

  NativeFile() = default;
  NativeFile(NativeFile&& other) noexcept : handle_(std::exchange(other.handle_, kNoHandle)) {}
  NativeFile& operator=(NativeFile&& other) noexcept {
    if (this != &other) {
      Release();
      handle_ = std::exchange(other.handle_, kNoHandle);
    }
    return *this;
  }
  NativeFile(const NativeFile&) = delete;
  NativeFile& operator=(const NativeFile&) = delete;
  ~NativeFile() { Release(); }

  bool IsOpen() const { return handle_ != kNoHandle; }

  // Reads at the current position; returns fewer bytes only at the end, 0 once there.
  std::size_t Read(void* data, std::size_t size);
  // Reads at an offset without moving the position; fewer bytes only at the end.
  std::size_t ReadAt(void* data, std::size_t size, std::int64_t offset);
  // Writes everything at the end of the file or throws. When a write fails (a full disk), what
  // this call had put there is taken back first, so no cut line is left behind for the next one to
  // build on, unless something else was appended after it meanwhile, which is not ours to cut.
  // As few system calls as the system allows (Linux takes up to 2 GiB in one).
  void Write(const void* data, std::size_t size);

  std::int64_t Size() const;
  // What tells one state of a file from another: which file it is, its size, the time of its last
  // write, which a writer can set back, and the time of its last change of any kind, which Linux
  // lets no program set and Windows' SetFileTime does not touch (0 where the file system keeps
  // none).
  struct State {
    std::uint64_t volume = 0, index = 0;
    std::int64_t size = 0, modified = 0, changed = 0;
    bool operator==(const State&) const = default;
  };
  State CurrentState() const;
  // The state of the file now at `path`; nothing when there is none.
  static std::optional<State> StateAt(const std::string& path);
  void Truncate(std::int64_t size);

  // Releases the file; a failure here (a late write error on some file systems) throws, and the
  // handle is gone either way.
  void Close();

 private:
  // A descriptor on Linux, a HANDLE on Windows; both call "none" -1.
  using Handle = std::intptr_t;
  static constexpr Handle kNoHandle = -1;

  explicit NativeFile(Handle handle) : handle_(handle) {}
  void Release() noexcept;

  Handle handle_ = kNoHandle;
};

}  // namespace os
