// The Windows file layer: CreateFileA with the sharing modes that keep writers out, and the
// system's own error codes, passed on as they are.
#include "os/file.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "os/exceptions.h"

namespace platform {

namespace {

[[noreturn]] void RaiseLastError() {
  throw EInOutError(static_cast<int>(GetLastError()));
}

HANDLE AsHandle(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

std::int64_t MoveTo(HANDLE file, std::int64_t distance, DWORD method) {
  LARGE_INTEGER to, at;
  to.QuadPart = distance;
  if (!SetFilePointerEx(file, to, &at, method)) RaiseLastError();
  return at.QuadPart;
}

}  // namespace

std::string SystemHostsPath() {
  return "C:\\WINDOWS\\system32\\drivers\\etc\\hosts";
}

bool AppendToHostsAsAdministrator(std::string_view) {
  return false;
}

// Readers share with readers; a writer shares with readers only. Both ways, another process that
// holds the file for writing, or holds it without sharing, fails the open with code 32.
NativeFile NativeFile::OpenExisting(const std::string& path, FileAccess access, FileLock) {
  const DWORD desired = access == FileAccess::kRead ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  HANDLE file = CreateFileA(path.c_str(), desired, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) RaiseLastError();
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
  const auto* in = static_cast<const char*>(data);
  while (size > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD written = 0;
    // Both offsets all ones: at the end of the file as it is now, as with FILE_APPEND_DATA, so
    // what another program appended meanwhile is not overwritten.
    OVERLAPPED at_end = {};
    at_end.Offset = at_end.OffsetHigh = 0xFFFFFFFF;
    if (!WriteFile(AsHandle(handle_), in, chunk, &written, &at_end)) RaiseLastError();
    in += written;
    size -= written;
  }
}

std::int64_t NativeFile::Size() const {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(AsHandle(handle_), &size)) RaiseLastError();
  return size.QuadPart;
}

void NativeFile::Truncate(std::int64_t size) {
  MoveTo(AsHandle(handle_), size, FILE_BEGIN);
  if (!SetEndOfFile(AsHandle(handle_))) RaiseLastError();
}

void NativeFile::Close() {
  if (!CloseHandle(AsHandle(std::exchange(handle_, kNoHandle)))) RaiseLastError();
}

}  // namespace platform
