// The hosts file with the administrator's rights: the consent prompt starts our helper, which
// lies beside the executable, and the block reaches it through a named pipe of a random name
// that only this user and the administrators may open. The prompt blocks the thread that asks
// for it, so a thread of its own asks and then feeds the pipe; the interface waits for that
// thread with the program's wait, its windows painted meanwhile.
// clang-format off
#include <windows.h>
#include <ntsecapi.h>
#include <objbase.h>
#include <sddl.h>
#include <shellapi.h>
#include <tlhelp32.h>
// clang-format on

#include "os/windows/hosts_admin.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "os/exceptions.h"
#include "os/file.h"

namespace os {

namespace {

class Handle {
 public:
  explicit Handle(HANDLE handle = nullptr)
      : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  ~Handle() { Reset(); }
  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  void Reset(HANDLE handle = nullptr) {
    if (handle_) CloseHandle(handle_);
    handle_ = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
  }

 private:
  HANDLE handle_;
};

void* StartWithConsentPrompt(const std::wstring& program, const std::wstring& parameters) {
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"runas";
  info.lpFile = program.c_str();
  info.lpParameters = parameters.c_str();
  info.nShow = SW_HIDE;
  if (!ShellExecuteExW(&info)) return nullptr;
  if (!info.hProcess) SetLastError(ERROR_CANCELLED);
  return info.hProcess;
}

std::atomic<ElevatedStart> elevated_start{StartWithConsentPrompt};

std::wstring HelperBesideExecutable() {
  std::wstring self(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    if (length == 0) return {};
    if (length < self.size()) {
      self.resize(length);
      break;
    }
    self.resize(self.size() * 2);
  }
  const std::wstring helper = self.substr(0, self.rfind(L'\\') + 1) + kHostsHelperFile;
  const DWORD attributes = GetFileAttributesW(helper.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  return helper;
}

std::wstring RandomPipeName() {
  unsigned char chance[16];
  if (!RtlGenRandom(chance, sizeof chance)) return {};
  std::wstring name(kHostsPipePrefix);
  for (const unsigned char byte : chance) {
    name += L"0123456789abcdef"[byte >> 4];
    name += L"0123456789abcdef"[byte & 15];
  }
  return name;
}

// The user this process runs as, as an SDDL string.
std::wstring CurrentUserSid() {
  HANDLE opened = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) return {};
  const Handle token(opened);
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> user(size);
  if (size == 0 || !GetTokenInformation(token.get(), TokenUser, user.data(), size, &size))
    return {};
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &text))
    return {};
  std::wstring sid(text);
  LocalFree(text);
  return sid;
}

// The pipe's server end, for this machine only and a single client: only this user and the
// administrators (the helper may run as another account, when a standard user gives an
// administrator's password) may open it; a pipe of that name made first by anyone else fails it.
Handle CreateHostsPipe(const std::wstring& name) {
  const std::wstring user = CurrentUserSid();
  if (user.empty()) return Handle();
  const std::wstring sddl = L"D:P(A;;GA;;;" + user + L")(A;;GA;;;BA)";
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                            &descriptor, nullptr))
    return Handle();
  SECURITY_ATTRIBUTES security = {sizeof security, descriptor, FALSE};
  Handle pipe(CreateNamedPipeW(
      HostsPipePath(name).c_str(),
      PIPE_ACCESS_OUTBOUND | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED,
      PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 64 * 1024, 0, 0, &security));
  LocalFree(descriptor);
  return pipe;
}

// What the asking thread shares with the interface thread. The outcome is written before the
// thread ends and read only after.
struct Request {
  std::string block;
  std::wstring helper, pipe_name;
  Handle pipe;
  Handle given_up;  // set when the program ends before the answer
  ElevatedStart start = nullptr;
  bool helper_ended = false;
  DWORD exit_code = 0;
};

// Waits for the pipe operation, the helper's end or the program's; true when the operation
// completed. Otherwise it is cancelled before its OVERLAPPED goes.
bool Await(Request& request, HANDLE process, OVERLAPPED& operation, DWORD& transferred) {
  HANDLE events[] = {operation.hEvent, process, request.given_up.get()};
  if (WaitForMultipleObjects(3, events, FALSE, INFINITE) != WAIT_OBJECT_0) {
    CancelIo(request.pipe.get());
    GetOverlappedResult(request.pipe.get(), &operation, &transferred, TRUE);
    return false;
  }
  return GetOverlappedResult(request.pipe.get(), &operation, &transferred, FALSE);
}

bool WriteAll(Request& request, HANDLE process, OVERLAPPED& operation, const char* data,
              std::size_t size) {
  while (size > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD written = 0;
    ResetEvent(operation.hEvent);
    if (!WriteFile(request.pipe.get(), data, chunk, nullptr, &operation) &&
        GetLastError() != ERROR_IO_PENDING)
      return false;
    if (!Await(request, process, operation, written) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

// The block, after its length, to the helper once it has opened the pipe; then its end.
void Feed(Request& request, HANDLE process) {
  const Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  OVERLAPPED operation = {};
  operation.hEvent = event.get();
  DWORD ignored = 0;
  bool connected = event && ConnectNamedPipe(request.pipe.get(), &operation);
  if (event && !connected) {
    const DWORD error = GetLastError();
    connected = error == ERROR_PIPE_CONNECTED ||
                (error == ERROR_IO_PENDING && Await(request, process, operation, ignored));
  }
  if (connected) {
    unsigned char length[8];
    std::uint64_t size = request.block.size();
    for (unsigned char& byte : length) {
      byte = static_cast<unsigned char>(size & 0xFF);
      size >>= 8;
    }
    WriteAll(request, process, operation, reinterpret_cast<const char*>(length), sizeof length) &&
        WriteAll(request, process, operation, request.block.data(), request.block.size());
  }
  HANDLE ends[] = {process, request.given_up.get()};
  if (WaitForMultipleObjects(2, ends, FALSE, INFINITE) == WAIT_OBJECT_0 &&
      GetExitCodeProcess(process, &request.exit_code))
    request.helper_ended = true;
  request.pipe.Reset();
}

DWORD WINAPI Ask(void* parameter) {
  const std::unique_ptr<std::shared_ptr<Request>> held(
      static_cast<std::shared_ptr<Request>*>(parameter));
  Request& request = **held;
  // The shell's own calls want a single-threaded apartment on the thread that makes them.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const Handle process(static_cast<HANDLE>(request.start(request.helper, request.pipe_name)));
  if (process) Feed(request, process.get());
  if (SUCCEEDED(com)) CoUninitialize();
  return 0;
}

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

}  // namespace

bool IsHostsPipeName(std::wstring_view name) {
  if (name.size() != kHostsPipePrefix.size() + 32 || !name.starts_with(kHostsPipePrefix))
    return false;
  return std::all_of(name.begin() + kHostsPipePrefix.size(), name.end(), [](wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f');
  });
}

std::wstring HostsPipePath(std::wstring_view name) {
  return L"\\\\.\\pipe\\" + std::wstring(name);
}

void SetElevatedStart(ElevatedStart start) {
  elevated_start = start;
}

bool BlockingWait(WaitHandle handle) {
  WaitForSingleObject(handle, INFINITE);
  return true;
}

bool AppendToHostsAsAdministrator(std::string_view bytes, const WaitForHandle& wait) {
  auto request = std::make_shared<Request>();
  request->helper = HelperBesideExecutable();
  request->pipe_name = RandomPipeName();
  if (request->helper.empty() || request->pipe_name.empty()) return false;
  request->pipe = CreateHostsPipe(request->pipe_name);
  request->given_up.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!request->pipe || !request->given_up) return false;
  request->block.assign(bytes);
  request->start = elevated_start;

  auto* parameter = new std::shared_ptr<Request>(request);
  const Handle asking(CreateThread(nullptr, 0, Ask, parameter, 0, nullptr));
  if (!asking) {
    delete parameter;
    return false;
  }
  if (!wait(asking.get())) {
    // Not waited for: the prompt may still be open. The thread lets go of the pipe, so a helper
    // started after all finds no block, or a cut one, and writes nothing.
    SetEvent(request->given_up.get());
    throw EAbort("Operation aborted");
  }
  // Not started: declined, or the system could not ask.
  if (!request->helper_ended) return false;
  if (request->exit_code == 0) return true;
  // The helper's own failure is a system error code; anything else (a crash) is taken as the
  // rights not given.
  if (request->exit_code < 0x10000) throw EInOutError(static_cast<int>(request->exit_code));
  return false;
}

void ReceiveHostsBlock(std::string_view pipe_name, const std::function<char*(std::size_t)>& room) {
  const std::wstring name(pipe_name.begin(), pipe_name.end());
  if (!IsHostsPipeName(name)) throw EInOutError(file_error::kInvalidParameter);
  // Identification only: the pipe's server learns who reads, but cannot act as the helper.
  const Handle pipe(CreateFileW(HostsPipePath(name).c_str(), GENERIC_READ, 0, nullptr,
                                OPEN_EXISTING, SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION,
                                nullptr));
  if (!pipe) throw EInOutError(static_cast<int>(GetLastError()));
  ULONG server = 0;
  if (GetFileType(pipe.get()) != FILE_TYPE_PIPE ||
      !GetNamedPipeServerProcessId(pipe.get(), &server) || server == 0 ||
      server != ParentProcessId())
    throw EInOutError(file_error::kAccessDenied);

  unsigned char length[8];
  if (!ReadExactly(pipe.get(), reinterpret_cast<char*>(length), sizeof length))
    throw EInOutError(ERROR_BROKEN_PIPE);
  std::uint64_t size = 0;
  for (int i = 7; i >= 0; --i) size = size << 8 | length[i];
  if (size > kHostsBlockLimit) throw EInOutError(ERROR_INVALID_DATA);
  if (!ReadExactly(pipe.get(), room(static_cast<std::size_t>(size)),
                   static_cast<std::size_t>(size)))
    throw EInOutError(ERROR_BROKEN_PIPE);
}

}  // namespace os
