// The floor that keeps Project1's start-up order: one plain window that creates the system's
// browser control in place, asks it for the page beside the executable and only then shows. What
// Project1 takes beyond this is its own work: the form, the skin, the other controls.
// clang-format off
// windows.h first: the COM headers rely on its types.
#include <windows.h>
#include <ole2.h>
#include <exdisp.h>
// clang-format on

#include <string>

#include "ui/win32/in_place_site.h"

namespace {

HWND g_window = nullptr;

// The program's own site for the control, without its events.
class Site : public ui::win32::InPlaceSite {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    *out = SiteInterface(iid);
    return *out ? S_OK : E_NOINTERFACE;
  }
  // One static object for the process's life: no counting needed.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HWND SiteWindow() const override { return g_window; }
};

Site g_site;

LRESULT CALLBACK FloorProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

// The page beside the executable, asked for by its path as Project1 does.
std::wstring PagePath() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring page(path, length);
  page.resize(page.find_last_of(L'\\') + 1);
  return page + L"index.html";
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show_command) {
  if (FAILED(OleInitialize(nullptr))) return 1;
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = &FloorProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = L"BrowserFloorWindow";
  if (!RegisterClassW(&window_class)) return 1;
  g_window = CreateWindowExW(0, L"BrowserFloorWindow", L"Floor", WS_OVERLAPPEDWINDOW, 192, 115, 850,
                             550, nullptr, nullptr, instance, nullptr);
  if (!g_window) return 1;

  IOleObject* control = nullptr;
  if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                              reinterpret_cast<void**>(&control))))
    return 1;
  if (FAILED(control->SetClientSite(&g_site))) return 1;
  RECT area;
  GetClientRect(g_window, &area);
  if (FAILED(control->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &g_site, 0, g_window, &area)))
    return 1;
  IWebBrowser2* browser = nullptr;
  if (FAILED(control->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser))))
    return 1;
  BSTR url = SysAllocString(PagePath().c_str());
  VARIANT empty;
  VariantInit(&empty);
  const HRESULT navigated = browser->Navigate(url, &empty, &empty, &empty, &empty);
  SysFreeString(url);
  if (FAILED(navigated)) return 1;

  ShowWindow(g_window, show_command);
  UpdateWindow(g_window);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  browser->Release();
  control->Close(OLECLOSE_NOSAVE);
  control->SetClientSite(nullptr);
  control->Release();
  OleUninitialize();
  return 0;
}
