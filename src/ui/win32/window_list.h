// The system's window enumerations with a handler of ours: whatever the handler throws ends the
// enumeration and is thrown again to the caller, never through the system's frames.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>

namespace ui::win32 {

using WindowVisitor = std::function<void(HWND window)>;
// A system enumeration: calls the procedure with the parameter for each window it lists.
using WindowEnumeration = std::function<void(WNDENUMPROC procedure, LPARAM parameter)>;

// The windows `enumerate` lists, each to `visit`.
void ForEachWindow(const WindowEnumeration& enumerate, const WindowVisitor& visit);

// The top-level windows, front to back.
void ForEachTopLevelWindow(const WindowVisitor& visit);
// The windows of the calling thread that have no parent.
void ForEachThreadWindow(const WindowVisitor& visit);

}  // namespace ui::win32
