// The system's window enumerations with a handler of ours: whatever the handler throws ends the
// enumeration and is thrown again to the caller, never through the system's frames.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>

namespace platform::win32 {

using WindowVisitor = std::function<void(HWND window)>;

// The top-level windows, front to back.
void ForEachTopLevelWindow(const WindowVisitor& visit);
// The windows of the calling thread that have no parent.
void ForEachThreadWindow(const WindowVisitor& visit);

}  // namespace platform::win32
