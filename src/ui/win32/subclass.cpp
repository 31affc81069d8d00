/*
 * Attaches a handler to one window through SetWindowSubclass, using the object's address as both
 * the subclass id and the reference data. Proc runs every message through the backend's Dispatch,
 * and Next passes a message on to the window's next procedure. On WM_NCDESTROY the subclass
 * removes itself before on_gone runs.
 */
#include "ui/win32/subclass.h"

#include <commctrl.h>

#include "os/exceptions.h"

namespace ui::win32 {
namespace {

// Each object is a subclass of its own, so that two on one window do not replace each other.
UINT_PTR IdOf(const WindowSubclass* self) {
  return reinterpret_cast<UINT_PTR>(self);
}

}  // namespace

WindowSubclass::WindowSubclass(HWND window, Backend& backend, Handler handler,
                               std::function<void()> on_gone)
    : window_(window),
      backend_(backend),
      handler_(std::move(handler)),
      on_gone_(std::move(on_gone)) {
  if (!SetWindowSubclass(window_, &Proc, IdOf(this), reinterpret_cast<DWORD_PTR>(this)))
    throw os::Exception("Cannot subclass the window");
}

WindowSubclass::~WindowSubclass() {
  // window_ is null once WM_NCDESTROY has removed the subclass.
  if (window_) RemoveWindowSubclass(window_, &Proc, IdOf(this));
}

LRESULT WindowSubclass::Next(UINT message, WPARAM w, LPARAM l) const {
  return DefSubclassProc(window_, message, w, l);
}

LRESULT CALLBACK WindowSubclass::Proc(HWND window, UINT message, WPARAM w, LPARAM l, UINT_PTR,
                                      DWORD_PTR self_data) {
  auto* self = reinterpret_cast<WindowSubclass*>(self_data);
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(window, &Proc, IdOf(self));
    // Clearing window_ keeps the destructor from removing the subclass a second time.
    self->window_ = nullptr;
    const LRESULT result = DefSubclassProc(window, message, w, l);
    // A copy, run last: it may destroy `self`.
    const std::function<void()> on_gone = self->on_gone_;
    Backend& backend = self->backend_;
    if (on_gone) backend.Dispatch(on_gone);
    return result;
  }
  bool handled = false;
  LRESULT result = 0;
  self->backend_.Dispatch([&] {
    result = self->handler_(message, w, l);
    handled = true;
  });
  // If the dispatched call did not set handled, the message goes to the next procedure, so the
  // window still gets its default handling.
  return handled ? result : DefSubclassProc(window, message, w, l);
}

}  // namespace ui::win32
