/*
 * Hosts the system browser control inside a child window of a form and drives it through COM. The
 * constructor builds the host window, a BrowserSite pointing back at the view, and the control
 * from the factory. It then gives the control the site, activates it in place and subscribes the
 * site to the control's events. Navigate, SetSilent and Document go through the control's
 * IDispatch, which Browser() throws for when the control lacks IWebBrowser2. The destructor undoes
 * these steps in reverse and detaches the site, so calls the control makes later no longer reach
 * the view.
 */
#include "ui/win32/web_view.h"

#include <exdisp.h>
#include <mshtml.h>
#include <ocidl.h>

#include "os/exceptions.h"
#include "os/startup_trace.h"
#include "ui/win32/backend.h"
#include "ui/win32/in_place_site.h"
#include "ui/win32/ole.h"

namespace ui::win32 {
namespace {

constexpr const char* kHostClass = "TWebBrowser";
constexpr DISPID kNavigate = 104, kDocument = 203, kSilent = 551;
constexpr DISPID kDocumentComplete = 259;  // DWebBrowserEvents2
constexpr DISPID kDocumentTitle = 1012;    // IHTMLDocument2::title

BrowserControlFactory& ControlFactory() {
  // The stored std::function only makes a control when it is called, so each view gets a new
  // control; SetBrowserControlFactory replaces it for every view made afterwards.
  static BrowserControlFactory factory = [] {
    ComPtr<IUnknown> control;
    CheckOle(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                              IID_IUnknown, reinterpret_cast<void**>(control.Out())));
    return control;
  };
  return factory;
}

// The length is passed explicitly, so the BSTR holds every char16_t of the string, NUL bytes
// included; both character types are 16-bit on Windows.
BstrHandle MakeBstr(const std::u16string& text) {
  return BstrHandle(SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                                      static_cast<UINT>(text.size())));
}

// The document the control shows; an HTML document also offers its title.
class Win32Document : public virtual IDocument {
 public:
  explicit Win32Document(ComPtr<IDispatch> document) : document_(std::move(document)) {}

 protected:
  ComPtr<IDispatch> document_;
};

// IHTMLDocument2; its title is read through its dispatch part.
class Win32HtmlDocument : public Win32Document, public IHtmlDocument {
 public:
  Win32HtmlDocument(ComPtr<IDispatch> document, ComPtr<IHTMLDocument2> html)
      : Win32Document(std::move(document)), html_(std::move(html)) {}
  std::u16string Title() const override {
    Variant title;
    EXCEPINFO exception{};
    CheckOle(GetProperty(html_.get(), kDocumentTitle, title.get(), &exception), &exception);
    // A title that is not a BSTR, or a null BSTR, reads as an empty string.
    if ((*title).vt != VT_BSTR || !(*title).bstrVal) return {};
    return std::u16string(reinterpret_cast<const char16_t*>((*title).bstrVal),
                          SysStringLen((*title).bstrVal));
  }

 private:
  ComPtr<IHTMLDocument2> html_;
};

}  // namespace

void SetBrowserControlFactory(BrowserControlFactory factory) {
  ControlFactory() = std::move(factory);
}

// Our side of the control: its client site, in-place site and frame, and the sink of its events.
// It outlives the view only as long as the control still holds it; Detach cuts it loose.
class BrowserSite : public ComReferenceCount, public InPlaceSite, public IDispatch {
 public:
  explicit BrowserSite(Win32WebView* view) : view_(view) {}
  void Detach() { view_ = nullptr; }

  PROJECT1_COM_REFERENCES

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = SiteInterface(iid);
    // Both the plain dispatch interface and the event interface are answered with the same
    // IDispatch, so the control's Advise can find the sink.
    if (!*out && (iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2))
      *out = static_cast<IDispatch*>(this);
    if (!*out) return E_NOINTERFACE;
    // On success the returned pointer carries a reference, as COM requires.
    AddRef();
    return S_OK;
  }

  // After Detach this returns null, so the control no longer gets the host window.
  HWND SiteWindow() const override { return view_ ? view_->HostWindow() : nullptr; }
  void TakeActiveObject(IOleInPlaceActiveObject* object) override {
    if (view_) view_->SetActiveObject(object);
  }

  // IDispatch: the control's events. Every event is taken as handled.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    // Any other event id is ignored yet still answered with S_OK.
    if (id == kDocumentComplete && view_) view_->DocumentCompleted();
    return S_OK;
  }

 private:
  Win32WebView* view_;
};

Win32WebView::Win32WebView(Win32Form& form) : form_(form) {
  // The host window itself does nothing but default processing; it starts at zero size until
  // SetBounds moves it.
  RegisterWindowClass(kHostClass, &DefWindowProcA);
  host_.reset(CreateWindowExA(
      0, kHostClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP, 0,
      0, 0, 0, form.window(), nullptr, GetModuleHandleA(nullptr), nullptr));
  if (!host_) throw os::Exception("Cannot create the browser's window");
  form_.AddChild(HostWindow(), this);
  // The site is made after the host window exists, so its SiteWindow already answers with that
  // window.
  site_ = MakeComObject<BrowserSite>(this);

  os::TraceStartup("browser host made");
  const ComPtr<IUnknown> control = ControlFactory()();
  os::TraceStartup("browser control made");
  control_ = control.As<IOleObject>(IID_IOleObject);
  if (!control_) throw os::EIntfCastError();
  CheckOle(control_->SetClientSite(static_cast<IOleClientSite*>(site_.get())));
  // InitNew is called only when the control offers IPersistStreamInit.
  if (auto persist = control.As<IPersistStreamInit>(IID_IPersistStreamInit)) persist->InitNew();
  RECT area{0, 0, 0, 0};
  // The control is activated with an empty rectangle; SetBounds later gives it the host's size
  // through SetObjectRects.
  CheckOle(control_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr,
                            static_cast<IOleClientSite*>(site_.get()), 0, HostWindow(), &area));
  // This may be null; SetBounds, SetFocus and the destructor all check it before use.
  in_place_ = control.As<IOleInPlaceObject>(IID_IOleInPlaceObject);
  // A control without IWebBrowser2 is hosted all the same; its calls fail as they are made.
  if (control.As<IWebBrowser2>(IID_IWebBrowser2)) browser_ = control.As<IDispatch>(IID_IDispatch);

  if (auto container = control.As<IConnectionPointContainer>(IID_IConnectionPointContainer)) {
    // If Advise fails, events_ is cleared so the destructor never calls Unadvise with a cookie
    // that was never handed out.
    if (SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, events_.Out())) &&
        FAILED(events_->Advise(static_cast<IDispatch*>(site_.get()), &events_cookie_)))
      events_.Reset();
  }
  os::TraceStartup("web view made");
}

Win32WebView::~Win32WebView() {
  // Events are cut off first, so no DocumentComplete can arrive while the rest is torn down.
  if (events_) events_->Unadvise(events_cookie_);
  active_object_.Reset();
  if (in_place_) in_place_->InPlaceDeactivate();
  if (control_) {
    control_->Close(OLECLOSE_NOSAVE);
    control_->SetClientSite(nullptr);
  }
  // The control may still hold references to the site, so the site outlives the view; detaching it
  // turns its later callbacks into no-ops.
  site_->Detach();
  browser_.Reset();
  in_place_.Reset();
  control_.Reset();
  form_.RemoveChild(HostWindow());
}

void Win32WebView::SetBounds(const Rect& bounds) {
  MoveWindow(HostWindow(), bounds.left, bounds.top, bounds.width, bounds.height, TRUE);
  // The control fills the host, so its rectangles are in host client coordinates and start at 0,0.
  RECT area{0, 0, bounds.width, bounds.height};
  if (in_place_) in_place_->SetObjectRects(&area, &area);
}

void Win32WebView::SetFocus() {
  RECT area;
  GetClientRect(HostWindow(), &area);
  if (control_)
    control_->DoVerb(OLEIVERB_UIACTIVATE, nullptr, static_cast<IOleClientSite*>(site_.get()), 0,
                     HostWindow(), &area);
  HWND focus = GetFocus();
  // Focus is moved only when UI activation left it outside the host; the control's inner window is
  // preferred, and the host is the fallback.
  if (focus != HostWindow() && !IsChild(HostWindow(), focus)) {
    HWND inner = nullptr;
    if (in_place_ && SUCCEEDED(in_place_->GetWindow(&inner)) && inner)
      ::SetFocus(inner);
    else
      ::SetFocus(HostWindow());
  }
}

bool Win32WebView::CanFocus() const {
  return IsWindowVisible(HostWindow()) && IsWindowEnabled(HostWindow());
}

IDispatch& Win32WebView::Browser() const {
  if (!browser_) throw os::EIntfCastError();
  return *browser_.get();
}

void Win32WebView::Navigate(const std::u16string& url) {
  IDispatch& browser = Browser();
  const BstrHandle address = MakeBstr(url);
  // Arguments go last first: Headers, PostData, TargetFrameName, Flags (all omitted), URL.
  VARIANT arguments[5];
  for (int i = 0; i < 4; ++i) {
    VariantInit(&arguments[i]);
    arguments[i].vt = VT_ERROR;
    arguments[i].scode = DISP_E_PARAMNOTFOUND;
  }
  VariantInit(&arguments[4]);
  arguments[4].vt = VT_BSTR;
  arguments[4].bstrVal = address.get();
  EXCEPINFO exception{};
  // The BSTR stays owned by `address` and outlives the call; the VARIANTs are never cleared, so it
  // is freed only once.
  CheckOle(InvokeMethod(&browser, kNavigate, arguments, 5, &exception), &exception);
  os::TraceStartup("page requested");
}

void Win32WebView::SetSilent(bool silent) {
  IDispatch& browser = Browser();
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BOOL;
  value.boolVal = silent ? VARIANT_TRUE : VARIANT_FALSE;
  EXCEPINFO exception{};
  CheckOle(PutProperty(&browser, kSilent, value, &exception), &exception);
}

std::shared_ptr<IDocument> Win32WebView::Document() {
  IDispatch& browser = Browser();
  Variant result;
  EXCEPINFO exception{};
  CheckOle(GetProperty(&browser, kDocument, result.get(), &exception), &exception);
  // A missing document, or one that is not a dispatch pointer, gives nullptr.
  if ((*result).vt != VT_DISPATCH || !(*result).pdispVal) return nullptr;
  auto document = ComPtr<IDispatch>::Share((*result).pdispVal);
  if (auto html = document.As<IHTMLDocument2>(IID_IHTMLDocument2))
    return std::make_shared<Win32HtmlDocument>(std::move(document), std::move(html));
  return std::make_shared<Win32Document>(std::move(document));
}

bool Win32WebView::TranslateKey(MSG& message) {
  // Only S_OK counts as taken; any other result, or no active object, leaves the message to the
  // caller.
  return active_object_ && active_object_->TranslateAccelerator(&message) == S_OK;
}

void Win32WebView::SetActiveObject(IOleInPlaceActiveObject* object) {
  active_object_ = ComPtr<IOleInPlaceActiveObject>::Share(object);
}

void Win32WebView::DocumentCompleted() {
  // The callback is not run inside the COM event call but handed to the backend's Dispatch.
  if (on_document_complete) form_.backend().Dispatch(on_document_complete);
}

}  // namespace ui::win32
