// Project1 on Windows: one window showing index.html from beside the executable.
#include <windows.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "ui/win32/backend.h"

namespace {

// The arguments as the run-time library splits the command line, in the ANSI code page.
std::vector<std::string> Arguments() {
  std::vector<std::string> arguments;
  for (int i = 1; i < __argc; ++i) arguments.emplace_back(__argv[i]);
  return arguments;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  ui::win32::Win32Backend backend;
  return app::RunProgram(backend, Arguments());
}
