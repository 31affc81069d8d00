#include "ui/win32/backend.h"

#include <algorithm>

#include "os/exceptions.h"
#include "os/startup_trace.h"
#include "ui/win32/form.h"
#include "ui/win32/skin_hook.h"
#include "ui/win32/skin_preview.h"
#include "ui/win32/web_view.h"
#include "ui/win32/window_list.h"

namespace ui::win32 {
namespace {

constexpr const char* kApplicationClass = "TApplication";

// While a box owned by the application is open, the program's other windows take no input, as
// with a task-modal box; they are enabled again when it closes.
class TaskWindowsDisabled {
 public:
  explicit TaskWindowsDisabled(HWND keep) {
    ForEachThreadWindow([&](HWND window) {
      if (window != keep && IsWindowVisible(window) && IsWindowEnabled(window))
        disabled_.push_back(window);
    });
    for (HWND window : disabled_) EnableWindow(window, FALSE);
  }
  ~TaskWindowsDisabled() {
    for (HWND window : disabled_)
      if (IsWindow(window)) EnableWindow(window, TRUE);
  }
  TaskWindowsDisabled(const TaskWindowsDisabled&) = delete;
  TaskWindowsDisabled& operator=(const TaskWindowsDisabled&) = delete;

 private:
  std::vector<HWND> disabled_;
};

bool KeyDown(int key) {
  return (GetKeyState(key) & 0x8000) != 0;
}

// A system button clicks itself on Space only: Enter is clicked here where the control answers it,
// and Space is dropped where it does not. True when the message is done with.
bool ClickKey(const MSG& message, const ClickKeys& keys) {
  const bool plain = !KeyDown(VK_CONTROL) && !KeyDown(VK_MENU) && !KeyDown(VK_SHIFT);
  if (message.wParam == VK_SPACE && !keys.space) return true;
  if (message.wParam != VK_RETURN || !keys.enter || !plain) return false;
  if (message.message == WM_KEYDOWN) SendMessageA(message.hwnd, BM_CLICK, 0, 0);
  return message.message == WM_KEYDOWN || message.message == WM_KEYUP;
}

}  // namespace

void RegisterWindowClass(const char* name, WNDPROC procedure, UINT style, HBRUSH background) {
  WNDCLASSA window_class{};
  window_class.style = style;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512) /* IDC_ARROW */);
  window_class.hbrBackground = background;
  window_class.lpszClassName = name;
  RegisterClassA(&window_class);
}

Win32Backend::Win32Backend() = default;

Win32Backend::~Win32Backend() {
  skin_hook_.reset();
  application_window_.reset();
  // After the forms and every document reference the program kept are gone.
  if (com_initialized_) CoUninitialize();
}

void Win32Backend::Open(const std::string& application_title) {
  // The browser control needs a single-threaded apartment; a failure shows when it is created.
  com_initialized_ = SUCCEEDED(CoInitialize(nullptr));
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  if (startup.dwFlags & STARTF_USESHOWWINDOW) startup_show_command_ = startup.wShowWindow;

  RegisterWindowClass(kApplicationClass, &ApplicationProc);
  // The application's own window: never seen itself (it has no size), but its taskbar button,
  // titled with the application title, stands for the program; the forms are owned by it.
  const int x = GetSystemMetrics(SM_CXSCREEN) / 2, y = GetSystemMetrics(SM_CYSCREEN) / 2;
  application_window_.reset(
      CreateWindowExA(0, kApplicationClass, application_title.c_str(),
                      WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, x, y,
                      0, 0, nullptr, nullptr, GetModuleHandleA(nullptr), this));
  if (!application_window_) throw os::Exception("Cannot create the application window");
}

int ScreenDpi() {
  const WindowDc screen(nullptr);
  const int dpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
  return dpi > 0 ? dpi : 96;
}

namespace {

constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

// From the system folder only: on Windows 7 there is no shcore.dll there, and one lying in the
// program's folder (a download folder) must not be loaded instead.
MonitorDpiFunction SystemMonitorDpiFunction() {
  HMODULE shcore = LoadLibraryExA("shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return shcore ? reinterpret_cast<MonitorDpiFunction>(
                      reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                : nullptr;
}

std::optional<MonitorDpiFunction> monitor_dpi_function;

}  // namespace

int ResolutionAt(const RECT& placement, MonitorDpiFunction per_monitor, int system_dpi) {
  UINT x = 0, y = 0;
  HMONITOR monitor = MonitorFromRect(&placement, MONITOR_DEFAULTTONEAREST);
  if (per_monitor && monitor && SUCCEEDED(per_monitor(monitor, kEffectiveDpi, &x, &y)) && y > 0)
    return static_cast<int>(y);
  return system_dpi;
}

void SetMonitorDpiFunction(MonitorDpiFunction function) {
  monitor_dpi_function = function;
}

int Win32Backend::ScreenResolutionAt(const Rect& placement) const {
  if (!monitor_dpi_function) monitor_dpi_function = SystemMonitorDpiFunction();
  const RECT area = {placement.left, placement.top, placement.left + placement.width,
                     placement.top + placement.height};
  return ResolutionAt(area, *monitor_dpi_function, ScreenDpi());
}

GdiHandle<HFONT> FontOf(const FontSpec& font) {
  return GdiHandle<HFONT>(CreateFontA(-font.pixels, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE,
                                      FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                      DEFAULT_PITCH | FF_DONTCARE, font.name.c_str()));
}

// The cell height, ascent and descent: what a line of the font's text takes.
int Win32Backend::TextHeight(const FontSpec& font) const {
  const GdiHandle<HFONT> handle = FontOf(font);
  const WindowDc screen(nullptr);
  if (!handle || !screen.get()) return 0;
  const Selected selected(screen.get(), handle.get());
  TEXTMETRICA metrics{};
  return GetTextMetricsA(screen.get(), &metrics) ? metrics.tmHeight : 0;
}

// The system loads the icon group "MAINICON" at the sizes it needs; the bytes of the icon file
// (the same images) are not needed here.
void Win32Backend::SetApplicationIcon(std::span<const std::uint8_t>) {
  HINSTANCE module = GetModuleHandleA(nullptr);
  application_icon_.reset(
      static_cast<HICON>(LoadImageA(module, "MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                    GetSystemMetrics(SM_CYICON), 0)));
  application_small_icon_.reset(
      static_cast<HICON>(LoadImageA(module, "MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                    GetSystemMetrics(SM_CYSMICON), 0)));
  SendMessageA(ApplicationWindow(), WM_SETICON, ICON_BIG,
               reinterpret_cast<LPARAM>(application_icon_.get()));
  SendMessageA(ApplicationWindow(), WM_SETICON, ICON_SMALL,
               reinterpret_cast<LPARAM>(application_small_icon_.get()));
}

std::unique_ptr<NativeForm> Win32Backend::CreateForm() {
  return std::make_unique<Win32Form>(*this);
}

void Win32Backend::RunImpl() {
  MSG message;
  while (!Quitting() && GetMessageA(&message, nullptr, 0, 0) > 0) {
    Dispatch([&] {
      if (PreTranslate(message)) return;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    });
  }
}

void Win32Backend::QuitImpl() {
  PostQuitMessage(0);
}

bool Win32Backend::PreTranslate(MSG& message) {
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
  for (Win32Form* form : forms_) {
    if (message.hwnd != form->window() && !IsChild(form->window(), message.hwnd)) continue;
    if (auto* view = dynamic_cast<Win32WebView*>(form->ControlOf(message.hwnd)))
      if (view->TranslateKey(message)) return true;
    if (auto* button = dynamic_cast<NativeButton*>(form->ControlOf(message.hwnd)))
      if (ClickKey(message, button->click_keys)) return true;
    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB && !KeyDown(VK_CONTROL) &&
        !KeyDown(VK_MENU))
      return form->MoveFocus(message.hwnd, KeyDown(VK_SHIFT));
    return false;
  }
  return false;
}

void Win32Backend::ShowMessageImpl(const BoxOwner& owner, const std::string& caption,
                                   const std::string& text, MessageIcon icon) {
  UINT flags = MB_OK;
  if (icon == MessageIcon::kError) flags |= MB_ICONSTOP;
  if (icon == MessageIcon::kInformation) flags |= MB_ICONINFORMATION;
  HWND active = GetActiveWindow(), focus = GetFocus();
  if (owner.application) {
    // Owned by the application and modal to all its windows.
    TaskWindowsDisabled disabled(ApplicationWindow());
    MessageBoxA(ApplicationWindow(), text.c_str(), caption.c_str(), flags);
  } else {
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), flags | MB_TASKMODAL);
  }
  if (active && IsWindow(active)) SetActiveWindow(active);
  if (focus && IsWindow(focus)) SetFocus(focus);
}

bool Win32Backend::WaitModalImpl(os::WaitHandle handle) {
  // As under a modal box: the windows are disabled, their messages (painting among them) go on.
  TaskWindowsDisabled disabled(ApplicationWindow());
  HANDLE awaited = handle;
  while (!Quitting()) {
    const DWORD woken = MsgWaitForMultipleObjects(1, &awaited, FALSE, INFINITE, QS_ALLINPUT);
    if (woken == WAIT_OBJECT_0) return true;
    if (woken != WAIT_OBJECT_0 + 1) return false;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        // For the message loop the wait returns to.
        PostQuitMessage(static_cast<int>(message.wParam));
        return false;
      }
      Dispatch([&] {
        TranslateMessage(&message);
        DispatchMessageA(&message);
      });
    }
  }
  return false;
}

void Win32Backend::PlaceImpl(NativeForm& form, const Placement& placement) {
  HWND target = static_cast<Win32Form&>(form).window();
  HWND insert_after = nullptr;
  UINT flags = 0;
  if (placement.keep_above)
    insert_after = *placement.keep_above ? HWND_TOPMOST : HWND_NOTOPMOST;
  else
    flags |= SWP_NOZORDER;
  const Rect bounds = placement.bounds.value_or(Rect{});
  if (!placement.bounds) flags |= SWP_NOMOVE | SWP_NOSIZE;
  if (!placement.activate) flags |= SWP_NOACTIVATE;
  const bool placed = ::SetWindowPos(target, insert_after, bounds.left, bounds.top, bounds.width,
                                     bounds.height, flags);
  // Workaround: Wine keeps an owned window in the topmost band after HWND_NOTOPMOST when its owner
  // comes right below it (it keeps the window above its owner by placing it after itself). Without
  // its owner for that moment, it leaves the band as it does on Windows at the first call.
  if (placed && placement.keep_above == false &&
      (GetWindowLongPtrA(target, GWL_EXSTYLE) & WS_EX_TOPMOST)) {
    if (HWND owner = GetWindow(target, GW_OWNER)) {
      SetWindowLongPtrA(target, GWLP_HWNDPARENT, 0);
      ::SetWindowPos(target, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      SetWindowLongPtrA(target, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    }
  }
}

void Win32Backend::SetSkin(const SkinnedWindows& windows) {
  if (windows.skin && !skin_hook_) skin_hook_ = std::make_unique<SkinWindowHook>(*this);
  if (!skin_hook_) return;
  skin_hook_->SetSkin(windows);
  // The skin taken off (at shutdown): the windows have lost it, now the hook goes, and only then
  // can the skin itself be released.
  if (!windows.skin) skin_hook_.reset();
}

std::unique_ptr<NativePreviewLink> Win32Backend::OfferSkinPreview(NativeForm& window,
                                                                  const std::string& editor_title,
                                                                  skin::PreviewQueue& queue) {
  auto link =
      std::make_unique<SkinPreviewLink>(static_cast<Win32Form&>(window), editor_title, queue);
  if (!link->FoundEditor()) return nullptr;
  link->Offer();
  return link;
}

void Win32Backend::ShowForm(Win32Form& form) {
  const bool main = !forms_.empty() && forms_.front() == &form;
  if (!main) {
    ShowWindow(form.window(), SW_SHOWNORMAL);
    return;
  }
  switch (startup_show_command_) {
    case SW_SHOWMAXIMIZED:
      ShowWindow(ApplicationWindow(), SW_SHOWNOACTIVATE);
      ShowMainForm(SW_SHOWMAXIMIZED);
      break;
    case SW_SHOWMINNOACTIVE:
      // Only the taskbar button until the user restores the application.
      main_form_waiting_ = true;
      ShowWindow(ApplicationWindow(), SW_SHOWMINNOACTIVE);
      break;
    default:
      ShowWindow(ApplicationWindow(), SW_SHOWNOACTIVATE);
      ShowMainForm(SW_SHOWNORMAL);
  }
  startup_show_command_ = SW_SHOWNORMAL;
}

void Win32Backend::ShowMainForm(int command) {
  main_form_waiting_ = false;
  if (forms_.empty()) return;
  HWND main = forms_.front()->window();
  ShowWindow(main, command);
  os::TraceStartup("window shown");
  UpdateWindow(main);
  SetForegroundWindow(main);
  os::TraceStartup("first paint");
}

// The backend comes with the window's creation and stays in its user data.
LRESULT CALLBACK Win32Backend::ApplicationProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(l);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* backend = reinterpret_cast<Win32Backend*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!backend || window != backend->ApplicationWindow())
    return DefWindowProcA(window, message, w, l);
  LRESULT result = 0;
  backend->Dispatch([&] { result = backend->OnApplicationMessage(message, w, l); });
  return result;
}

// The taskbar button's commands reach the application window: minimising hides the forms,
// restoring shows them again, closing closes the main form.
LRESULT Win32Backend::OnApplicationMessage(UINT message, WPARAM w, LPARAM l) {
  HWND main = forms_.empty() ? nullptr : forms_.front()->window();
  switch (message) {
    case WM_SYSCOMMAND:
      switch (w & 0xFFF0) {
        case SC_MINIMIZE:
          for (Win32Form* form : forms_) ShowWindow(form->window(), SW_HIDE);
          ShowWindow(ApplicationWindow(), SW_MINIMIZE);
          return 0;
        case SC_RESTORE:
          // The application window has no size: what the user sees is the main form.
          ShowWindow(ApplicationWindow(), SW_RESTORE);
          if (main_form_waiting_ || (main && !IsWindowVisible(main))) ShowMainForm(SW_SHOWNORMAL);
          for (Win32Form* form : forms_)
            if (form->window() != main) ShowWindow(form->window(), SW_SHOWNA);
          return 0;
        case SC_CLOSE:
          if (main) PostMessageA(main, WM_CLOSE, 0, 0);
          return 0;
      }
      break;
    case WM_CLOSE:
      if (main) PostMessageA(main, WM_CLOSE, 0, 0);
      return 0;
    case WM_ACTIVATE:
      // Activated from the taskbar: the main form takes over.
      if (LOWORD(w) != WA_INACTIVE && main && IsWindowVisible(main) && IsWindowEnabled(main)) {
        SetActiveWindow(main);
        return 0;
      }
      break;
  }
  return DefWindowProcA(ApplicationWindow(), message, w, l);
}

void Win32Backend::Register(Win32Form* form) {
  forms_.push_back(form);
}

void Win32Backend::Unregister(Win32Form* form) {
  std::erase(forms_, form);
}

}  // namespace ui::win32
