// Project1 with a stand-in for the consent prompt, the test playing the user. Asked to start a
// program with the administrator's rights, it writes the program and its parameters to
// elevation.request in the current folder and waits for elevation.answer there: "approve" starts
// the program as it is (the test has given the rights meanwhile: the hosts file made writable),
// anything else, or no answer within a minute on the tests' time scale, is the user saying no.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "common/time_scale.h"
#include "os/windows/hosts_admin.h"
#include "ui/win32/backend.h"

namespace {

std::string Utf8(const std::wstring& wide) {
  std::string text(wide.size() * 3, '\0');
  text.resize(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                  text.data(), static_cast<int>(text.size()), nullptr, nullptr));
  return text;
}

std::string AwaitAnswer() {
  const DWORD start = GetTickCount();
  const double limit = 60000 * test_support::TimeScale();
  while (GetTickCount() - start < limit) {
    std::ifstream answer("elevation.answer");
    std::string word;
    if (answer >> word) return word;
    Sleep(50);
  }
  return "";
}

void* StandInPrompt(const std::wstring& program, const std::wstring& parameters) {
  {
    std::ofstream request("elevation.request.part", std::ios::binary);
    request << Utf8(program) << "\n" << Utf8(parameters) << "\n";
  }
  MoveFileExA("elevation.request.part", "elevation.request", MOVEFILE_REPLACE_EXISTING);
  if (AwaitAnswer() != "approve") {
    SetLastError(ERROR_CANCELLED);
    return nullptr;
  }
  std::wstring command_line = L"\"" + program + L"\" " + parameters;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started = {};
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &started))
    return nullptr;
  CloseHandle(started.hThread);
  return started.hProcess;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  os::SetElevatedStart(StandInPrompt);
  ui::win32::Win32Backend backend;
  std::vector<std::string> arguments;
  for (int i = 1; i < __argc; ++i) arguments.emplace_back(__argv[i]);
  return app::RunProgram(backend, arguments);
}
