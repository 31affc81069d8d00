// The web view of the Win32 backend: the system's browser control, hosted in place.
#pragma once

// clang-format off
// windows.h first: the COM headers rely on its types.
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
// clang-format on

#include <functional>

#include "ui/win32/form.h"
#include "ui/win32/handles.h"

namespace ui::win32 {

class BrowserSite;

// Makes the browser control. The system's browser control unless a test puts a stand-in here.
using BrowserControlFactory = std::function<ComPtr<IUnknown>()>;
void SetBrowserControlFactory(BrowserControlFactory factory);

// The system's browser control, hosted in place in a child window of the form by our own client
// site. Navigate, Silent and Document are automation calls on the control (dispatch ids 104, 551
// and 203); DocumentComplete arrives through our sink on its event interface.
class Win32WebView : public NativeWebView {
 public:
  explicit Win32WebView(Win32Form& form);
  ~Win32WebView() override;

  void SetBounds(const Rect& bounds) override;
  void SetFocus() override;
  bool CanFocus() const override;
  void Navigate(const std::u16string& url) override;
  void SetSilent(bool silent) override;
  std::shared_ptr<IDocument> Document() override;

  // Offers a key message to the control's active object; true when the control took it.
  bool TranslateKey(MSG& message);

  // Called by the site.
  HWND HostWindow() const { return host_.get(); }
  void SetActiveObject(IOleInPlaceActiveObject* object);
  void DocumentCompleted();

 private:
  // The control's automation interface; "Interface not supported" when it has none.
  IDispatch& Browser() const;

  Win32Form& form_;
  WindowHandle host_;
  ComPtr<BrowserSite> site_;
  ComPtr<IOleObject> control_;
  ComPtr<IOleInPlaceObject> in_place_;
  ComPtr<IDispatch> browser_;  // IWebBrowser2, called through its dispatch part
  ComPtr<IOleInPlaceActiveObject> active_object_;
  ComPtr<IConnectionPoint> events_;
  DWORD events_cookie_ = 0;
};

}  // namespace ui::win32
