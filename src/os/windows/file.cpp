// The Windows file layer: CreateFileA with the sharing modes that keep writers out, and the
// system's own error codes, passed on as they are.
#include "os/file.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "os/exceptions.h"
#include "os/owning_ptr.h"

namespace os {

namespace {

[[noreturn]] void RaiseLastError() {
  throw EInOutError(static_cast<int>(GetLastError()));
}

// ERROR_NO_SUCH_DEVICE, which mingw-w64's headers leave out.
constexpr DWORD kNoSuchDevice = 433;

HANDLE AsHandle(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

std::int64_t MoveTo(HANDLE file, std::int64_t distance, DWORD method) {
  LARGE_INTEGER to, at;
  to.QuadPart = distance;
  if (!SetFilePointerEx(file, to, &at, method)) RaiseLastError();
  return at.QuadPart;
}

// The folder lists an entry of that name. Unlike GetFileAttributesA, this also finds what Wine
// cannot take for a file (a socket).
bool NameIsListed(const std::string& path) {
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  const OwningPtr<void, FindClose> release(search);
  return true;
}

}  // namespace

std::string SystemHostsPath() {
  return "C:\\WINDOWS\\system32\\drivers\\etc\\hosts";
}

// Readers share with readers; a writer shares with readers only. Both ways, another process that
// holds the file for writing, or holds it without sharing, fails the open with code 32.
NativeFile NativeFile::OpenExisting(const std::string& path, FileAccess access, FileLock) {
  const DWORD desired = access == FileAccess::kRead ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  HANDLE file = CreateFileA(path.c_str(), desired, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Something at the path that cannot be opened as a file at all, a socket (a reparse point
    // Windows cannot open, ERROR_CANT_ACCESS_FILE; under Wine ERROR_NO_SUCH_DEVICE): refused as a
    // folder is.
    if ((error == ERROR_CANT_ACCESS_FILE || error == kNoSuchDevice) && NameIsListed(path))
      throw EInOutError(ERROR_ACCESS_DENIED);
    throw EInOutError(static_cast<int>(error));
  }
  NativeFile opened(reinterpret_cast<std::intptr_t>(file));
  // A pipe or a device (\\.\NUL, COM1, ...) is no file to read a list from or append to: refused
  // as a folder is.
  if (GetFileType(file) != FILE_TYPE_DISK) throw EInOutError(ERROR_ACCESS_DENIED);
  return opened;
}

void NativeFile::Release() noexcept {
  if (handle_ != kNoHandle) CloseHandle(AsHandle(std::exchange(handle_, kNoHandle)));
}

std::size_t NativeFile::Read(void* data, std::size_t size) {
  auto* out = static_cast<char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(AsHandle(handle_), out + done, chunk, &got, nullptr)) RaiseLastError();
    if (got == 0) break;
    done += got;
  }
  return done;
}

std::size_t NativeFile::ReadAt(void* data, std::size_t size, std::int64_t offset) {
  const std::int64_t position = MoveTo(AsHandle(handle_), 0, FILE_CURRENT);
  MoveTo(AsHandle(handle_), offset, FILE_BEGIN);
  const std::size_t done = Read(data, size);
  MoveTo(AsHandle(handle_), position, FILE_BEGIN);
  return done;
}

void NativeFile::Write(const void* data, std::size_t size) {
  const std::int64_t start = Size();
  std::int64_t written_in_all = 0;
  const auto* in = static_cast<const char*>(data);
  while (size > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD written = 0;
    // Both offsets all ones: at the end of the file as it is now, as with FILE_APPEND_DATA, so
    // what another program appended meanwhile is not overwritten.
    OVERLAPPED at_end = {};
    at_end.Offset = at_end.OffsetHigh = 0xFFFFFFFF;
    if (!WriteFile(AsHandle(handle_), in, chunk, &written, &at_end)) {
      const DWORD error = GetLastError();
      // Ours alone when the file ends where our bytes do.
      LARGE_INTEGER now;
      if (written_in_all + written > 0 && GetFileSizeEx(AsHandle(handle_), &now) &&
          now.QuadPart == start + written_in_all + written) {
        LARGE_INTEGER to;
        to.QuadPart = start;
        if (SetFilePointerEx(AsHandle(handle_), to, nullptr, FILE_BEGIN))
          SetEndOfFile(AsHandle(handle_));
      }
      throw EInOutError(static_cast<int>(error));
    }
    in += written;
    size -= written;
    written_in_all += written;
  }
}

std::int64_t NativeFile::Size() const {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(AsHandle(handle_), &size)) RaiseLastError();
  return size.QuadPart;
}

namespace {

bool StateOf(HANDLE file, NativeFile::State& state) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) return false;
  state.volume = info.dwVolumeSerialNumber;
  state.index = std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
  state.size =
      static_cast<std::int64_t>(std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow);
  state.modified =
      static_cast<std::int64_t>(std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32 |
                                info.ftLastWriteTime.dwLowDateTime);
  // The change time, which SetFileTime cannot set back; a file system that keeps none leaves 0.
  FILE_BASIC_INFO basic;
  state.changed = GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)
                      ? basic.ChangeTime.QuadPart
                      : 0;
  return true;
}

}  // namespace

NativeFile::State NativeFile::CurrentState() const {
  State state;
  if (!StateOf(AsHandle(handle_), state)) RaiseLastError();
  return state;
}

std::optional<NativeFile::State> NativeFile::StateAt(const std::string& path) {
  // No access asked for: this open stands beside any other, whatever it shares.
  HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  NativeFile opened(reinterpret_cast<std::intptr_t>(file));
  State state;
  if (!StateOf(file, state)) return std::nullopt;
  return state;
}

void NativeFile::Truncate(std::int64_t size) {
  MoveTo(AsHandle(handle_), size, FILE_BEGIN);
  if (!SetEndOfFile(AsHandle(handle_))) RaiseLastError();
}

void NativeFile::Close() {
  if (!CloseHandle(AsHandle(std::exchange(handle_, kNoHandle)))) RaiseLastError();
}

}  // namespace os
