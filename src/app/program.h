// The program's run from start to end, the same for both backends.
#pragma once

#include <string>
#include <vector>

#include "ui/backend.h"

namespace app {

// The whole run of the program on a backend: start-up, the message loop, shutdown. Returns the
// process's exit code: 0 after the main window closed, 1 when start-up failed.
int RunProgram(ui::Backend& backend, const std::vector<std::string>& arguments);

}  // namespace app
