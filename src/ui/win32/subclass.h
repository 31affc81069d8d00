// A window of any class subclassed (comctl32's SetWindowSubclass) for the life of this object:
// its messages reach a handler first, which passes what it leaves alone on with Next.
#pragma once

#include <windows.h>

#include <functional>

#include "ui/backend.h"

namespace ui::win32 {

class WindowSubclass {
 public:
  using Handler = std::function<LRESULT(UINT message, WPARAM w, LPARAM l)>;
  // The handler and `on_gone` run through `backend`'s Dispatch. `on_gone` runs when the window is
  // destroyed before this object; it may destroy this object.
  WindowSubclass(HWND window, Backend& backend, Handler handler,
                 std::function<void()> on_gone = {});
  ~WindowSubclass();
  WindowSubclass(const WindowSubclass&) = delete;
  WindowSubclass& operator=(const WindowSubclass&) = delete;

  HWND window() const { return window_; }
  // The window's own handling of a message.
  LRESULT Next(UINT message, WPARAM w, LPARAM l) const;

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM w, LPARAM l, UINT_PTR id,
                               DWORD_PTR self);

  HWND window_;
  Backend& backend_;
  Handler handler_;
  std::function<void()> on_gone_;
};

}  // namespace ui::win32
