// Watches for a program's window under Wine, for the start-up benchmark:
//   window_watch CLASS SECONDS
// prints "looking" once it is looking, then as soon as a visible top-level window of CLASS
// exists: "shown MS" (the wall clock, milliseconds since 1970, to compare with the clock the
// program was started by), "size WIDTH HEIGHT" (its outer size), "xid 0x..." (the X window
// behind it), and once the program's private memory (its commit charge; under Wine its RssAnon +
// VmSwap) has stayed the same for half a second, "private BYTES" (or what it is after SECONDS
// more). Exits with 1 when the window has not appeared within SECONDS.
// clang-format off
// windows.h first: psapi.h relies on its types.
#include <windows.h>
#include <psapi.h>
// clang-format on

#include <cstdio>
#include <cstdlib>

namespace {

constexpr DWORD kLookEveryMs = 5, kMemoryEveryMs = 50;
constexpr int kSteadySamples = 10;

long long UnixMilliseconds() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);  // Wine's is the Unix clock to 100 ns
  ULARGE_INTEGER ticks;
  ticks.LowPart = now.dwLowDateTime;
  ticks.HighPart = now.dwHighDateTime;
  constexpr unsigned long long kUnixEpoch = 116444736000000000ULL;  // in 100 ns since 1601
  return static_cast<long long>((ticks.QuadPart - kUnixEpoch) / 10000);
}

// One lookup by class: the least work for the server each turn, so the watcher hardly slows
// the program it waits for.
HWND VisibleWindow(const char* window_class) {
  for (HWND window = FindWindowExA(nullptr, nullptr, window_class, nullptr); window;
       window = FindWindowExA(nullptr, window, window_class, nullptr))
    if (IsWindowVisible(window)) return window;
  return nullptr;
}

// The commit charge, Windows' private bytes of the process (Wine fills PagefileUsage, not the
// extended structure's PrivateUsage).
SIZE_T PrivateBytes(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(process, &counters, sizeof counters)) return 0;
  return counters.PagefileUsage;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: window_watch CLASS SECONDS\n", stderr);
    return 2;
  }
  const char* window_class = argv[1];
  const ULONGLONG start = GetTickCount64();
  const ULONGLONG deadline = start + static_cast<ULONGLONG>(std::atof(argv[2]) * 1000);
  std::printf("looking\n");
  std::fflush(stdout);
  HWND window = nullptr;
  while (!(window = VisibleWindow(window_class))) {
    if (GetTickCount64() > deadline) return 1;
    Sleep(kLookEveryMs);
  }
  std::printf("shown %lld\n", UnixMilliseconds());
  RECT outer;
  GetWindowRect(window, &outer);
  std::printf("size %ld %ld\n", outer.right - outer.left, outer.bottom - outer.top);
  std::printf("xid 0x%lx\n", static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(
                                 GetPropA(window, "__wine_x11_whole_window"))));
  std::fflush(stdout);

  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process_id);
  if (!process) return 1;
  SIZE_T last = PrivateBytes(process);
  const ULONGLONG settle_deadline = GetTickCount64() + (deadline - start);
  for (int steady = 0; steady < kSteadySamples && GetTickCount64() <= settle_deadline;) {
    Sleep(kMemoryEveryMs);
    const SIZE_T now = PrivateBytes(process);
    steady = now == last ? steady + 1 : 0;
    last = now;
  }
  CloseHandle(process);
  std::printf("private %llu\n", static_cast<unsigned long long>(last));
  return 0;
}
