// The Windows backend: real Win32 windows, the system's browser control hosted in place, message
// boxes from the system. Everything runs on the thread that opened it.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/backend.h"
#include "ui/win32/handles.h"

namespace ui::win32 {

class Win32Form;
class SkinWindowHook;
class SkinPreviewLink;

// The screen's resolution in dots per inch (96 when the system cannot say): the system's, that of
// the primary monitor when the user signed in.
int ScreenDpi();

// GetDpiForMonitor's signature (shcore.dll, Windows 8.1 and later).
using MonitorDpiFunction = HRESULT(WINAPI*)(HMONITOR monitor, int kind, UINT* x, UINT* y);
// The resolution of the monitor `placement` falls on (the nearest one), as `per_monitor` tells
// it; `system_dpi` when there is no such function or it fails.
int ResolutionAt(const RECT& placement, MonitorDpiFunction per_monitor, int system_dpi);
// The per-monitor function the backend asks: the system's, looked up at run time so that the
// program still starts on Windows 7 and 8 (none there), unless a test puts a stand-in here.
void SetMonitorDpiFunction(MonitorDpiFunction function);

// A font as the controls draw with it.
GdiHandle<HFONT> FontOf(const FontSpec& font);

// Registers a window class of this module with the arrow cursor; registering it again is harmless.
void RegisterWindowClass(const char* name, WNDPROC procedure, UINT style = 0,
                         HBRUSH background = nullptr);

class Win32Backend : public Backend {
 public:
  Win32Backend();
  ~Win32Backend() override;

  void Open(const std::string& application_title) override;
  int ScreenResolution() const override { return ScreenDpi(); }
  // Windows sends no WM_DPICHANGED when a window is made: the stored place's monitor is asked.
  int ScreenResolutionAt(const Rect& placement) const override;
  int TextHeight(const FontSpec& font) const override;
  void SetApplicationIcon(std::span<const std::uint8_t> icon_file) override;
  std::unique_ptr<NativeForm> CreateForm() override;
  // Popup menus and unowned dialogs in the skin through the thread's window hook, installed with
  // the first skin and removed with the last; the forms and their controls take theirs from
  // the component layer.
  void SetSkin(const SkinnedWindows& windows) override;
  std::unique_ptr<NativePreviewLink> OfferSkinPreview(NativeForm& window,
                                                      const std::string& editor_title,
                                                      skin::PreviewQueue& queue) override;

  HWND ApplicationWindow() const { return application_window_.get(); }
  // The first form shown becomes the main window: its showing follows the show command, and the
  // application window's taskbar button stands for it.
  void ShowForm(Win32Form& form);
  void Register(Win32Form* form);
  void Unregister(Win32Form* form);

 protected:
  void RunImpl() override;
  void QuitImpl() override;
  void ReleasePointerImpl() override { ReleaseCapture(); }
  void ShowMessageImpl(const BoxOwner& owner, const std::string& caption, const std::string& text,
                       MessageIcon icon) override;
  bool WaitModalImpl(os::WaitHandle handle) override;
  // SetWindowPos: the topmost band or not, the rectangle, activation.
  void PlaceImpl(NativeForm& form, const Placement& placement) override;

 private:
  static LRESULT CALLBACK ApplicationProc(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT OnApplicationMessage(UINT message, WPARAM w, LPARAM l);
  // Key messages go to the browser control first, then to our own Tab handling.
  bool PreTranslate(MSG& message);
  void ShowMainForm(int command);

  bool com_initialized_ = false;
  bool main_form_waiting_ = false;  // started minimised: shown when the application is restored
  int startup_show_command_ = SW_SHOWNORMAL;
  WindowHandle application_window_;
  IconHandle application_icon_, application_small_icon_;
  std::vector<Win32Form*> forms_;
  std::unique_ptr<SkinWindowHook> skin_hook_;
};

}  // namespace ui::win32
