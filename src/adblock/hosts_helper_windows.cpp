// project1-hosts-helper.exe: started by the program through the consent prompt, with the
// administrator's rights, it appends the block it reads from the program's pipe to the system
// hosts file, the way the merge does (the same lock, the Ctrl+Z cut, one write, taken back when it
// fails), and nothing else. Its one argument names the pipe in the program's form, never a path;
// the pipe must be served by the process that started the helper, and its server may not act in
// the helper's name. The block is read whole before the hosts file is opened: a program that ends
// meanwhile leaves a cut block, which is not written. Exit code: 0 appended, otherwise the
// system's error code (ERROR_INVALID_PARAMETER for arguments, ERROR_ACCESS_DENIED for a pipe of
// another process).
// clang-format off
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>
// clang-format on

#include <cstdint>
#include <new>

#include "adblock/byte_block.h"
#include "adblock/text_file.h"
#include "os/exceptions.h"
#include "os/file.h"
#include "os/windows/hosts_admin.h"

namespace {

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (handle_) CloseHandle(handle_);
  }
  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  HANDLE handle_;
};

DWORD ParentProcessId() {
  const Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return 0;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry))
    if (entry.th32ProcessID == GetCurrentProcessId()) return entry.th32ParentProcessID;
  return 0;
}

// Exactly `size` bytes, or false (the program closed the pipe first).
bool ReadExactly(HANDLE pipe, char* data, std::size_t size) {
  while (size > 0) {
    DWORD got = 0;
    const DWORD chunk = static_cast<DWORD>(size < (1u << 30) ? size : 1u << 30);
    if (!ReadFile(pipe, data, chunk, &got, nullptr) || got == 0) return false;
    data += got;
    size -= got;
  }
  return true;
}

DWORD AppendFromPipe(const std::wstring& name) {
  // Identification only: the pipe's server learns who reads, but cannot act as the helper.
  const Handle pipe(CreateFileW(platform::HostsPipePath(name).c_str(), GENERIC_READ, 0, nullptr,
                                OPEN_EXISTING, SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION,
                                nullptr));
  if (!pipe) return GetLastError();
  ULONG server = 0;
  if (GetFileType(pipe.get()) != FILE_TYPE_PIPE ||
      !GetNamedPipeServerProcessId(pipe.get(), &server) || server == 0 ||
      server != ParentProcessId())
    return ERROR_ACCESS_DENIED;

  unsigned char length[8];
  if (!ReadExactly(pipe.get(), reinterpret_cast<char*>(length), sizeof length))
    return ERROR_BROKEN_PIPE;
  std::uint64_t size = 0;
  for (int i = 7; i >= 0; --i) size = size << 8 | length[i];
  if (size > platform::kHostsBlockLimit) return ERROR_INVALID_DATA;
  adblock::ByteBlock block(static_cast<std::size_t>(size));
  char* room = block.Reserve(static_cast<std::size_t>(size));
  if (!ReadExactly(pipe.get(), room, static_cast<std::size_t>(size))) return ERROR_BROKEN_PIPE;
  block.Commit(room + size);
  adblock::AppendToTextFile(platform::SystemHostsPath(), block.View());
  return ERROR_SUCCESS;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!arguments || count != 2 || !platform::IsHostsPipeName(arguments[1]))
    return ERROR_INVALID_PARAMETER;
  const std::wstring name = arguments[1];
  LocalFree(arguments);
  try {
    return static_cast<int>(AppendFromPipe(name));
  } catch (const platform::EInOutError& error) {
    return error.ErrorCode();
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}
