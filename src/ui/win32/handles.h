// Owning wrappers for what Windows and COM hand out: window handles, GDI objects, icons and COM
// interface pointers, each released on every path.
#pragma once

// clang-format off
// windows.h first: the COM headers rely on its types.
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
// clang-format on

#include <utility>

#include "os/owning_ptr.h"

namespace ui::win32 {

using WindowHandle = os::OwningPtr<std::remove_pointer_t<HWND>, DestroyWindow>;
using IconHandle = os::OwningPtr<std::remove_pointer_t<HICON>, DestroyIcon>;
using HookHandle = os::OwningPtr<std::remove_pointer_t<HHOOK>, UnhookWindowsHookEx>;

// A GDI object (font, bitmap, brush) deleted with DeleteObject.
template <class Handle>
using GdiHandle = os::OwningPtr<std::remove_pointer_t<Handle>, DeleteObject>;

// One reference to a COM interface.
// A window's whole DC (GetWindowDC), or the screen's with no window, released on every path.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetWindowDC(window)) {}
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// A GDI object selected into a DC for a while.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~Selected() {
    if (previous_) SelectObject(dc_, previous_);
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

template <class Interface>
class ComPtr {
 public:
  ComPtr() = default;
  // Adopts a reference the caller already holds.
  static ComPtr Adopt(Interface* pointer) {
    ComPtr adopted;
    adopted.pointer_ = pointer;
    return adopted;
  }
  // Takes a reference of its own.
  static ComPtr Share(Interface* pointer) {
    if (pointer) pointer->AddRef();
    return Adopt(pointer);
  }
  ComPtr(const ComPtr& other) : pointer_(other.pointer_) {
    if (pointer_) pointer_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(pointer_, other.pointer_);
    return *this;
  }
  ~ComPtr() { Reset(); }

  void Reset() {
    if (Interface* old = std::exchange(pointer_, nullptr)) old->Release();
  }
  Interface* get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  // For calls that hand out a new reference through an out parameter.
  Interface** Out() {
    Reset();
    return &pointer_;
  }

  // QueryInterface; empty when the object lacks the interface.
  template <class Other>
  ComPtr<Other> As(REFIID iid) const {
    ComPtr<Other> other;
    if (pointer_) pointer_->QueryInterface(iid, reinterpret_cast<void**>(other.Out()));
    return other;
  }

 private:
  Interface* pointer_ = nullptr;
};

// A BSTR freed with SysFreeString.
using BstrHandle = os::OwningPtr<OLECHAR, SysFreeString>;

}  // namespace ui::win32
