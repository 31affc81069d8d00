// Project1 with a stand-in for the system's browser control, for the path Wine's control cannot
// take (it has no HTML engine): documents that complete, their titles, failures.
// The stand-in is reached by the real hosting code only through what it asks of the real control:
// IOleObject, IDispatch for IWebBrowser2 (Navigate 104, Silent 551, Document 203), its event
// connection point for DWebBrowserEvents2 (DocumentComplete 259), and for each document IDispatch
// for IHTMLDocument2 (title 1012).
// stand_in.txt in the current folder lists the documents that complete one after another, every
// half second after Navigate, one a line:
//   html:TITLE          an HTML document titled TITLE (UTF-8)
//   other               a document that is not an HTML document
//   fail:DESCRIPTION    an HTML document whose title cannot be read; the error names DESCRIPTION
//   failcode:HRESULT    the same without a description, the error code in hex
//   page                an HTML document titled as the <title> of the file navigated to
// The calls the program makes are written to stand_in.log in the current folder.
// clang-format off
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
#include <exdisp.h>
#include <mshtml.h>
// clang-format on

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "ui/win32/backend.h"
#include "ui/win32/web_view.h"

namespace {

// The dispatch ids the hosting code calls.
constexpr DISPID kNavigate = 104, kDocument = 203, kSilent = 551, kDocumentComplete = 259;
constexpr DISPID kTitle = 1012;  // IHTMLDocument2

// Sizes the buffer at one UTF-16 unit per input byte, which UTF-8 never exceeds, then shrinks it
// to the count MultiByteToWideChar reports. For example, "é" is 2 bytes, so it gets 2 slots and is
// trimmed to 1. A failed conversion reports 0 and leaves the string empty.
std::wstring Wide(const std::string& utf8) {
  std::wstring wide(utf8.size(), L'\0');
  wide.resize(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                  wide.data(), static_cast<int>(wide.size())));
  return wide;
}

// Opens, appends and closes the file on each call, so every line is on disk before the next step.
// Binary mode keeps "\n" from becoming "\r\n". If the file cannot be opened, the line is dropped.
void Log(const std::string& line) {
  if (FILE* log = std::fopen("stand_in.log", "ab")) {
    std::fprintf(log, "%s\n", line.c_str());
    std::fclose(log);
  }
}

// What a COM object of ours shares: the reference count.
template <class Self>
class RefCounted {
 public:
  // The count starts at 1, so a new object already holds its creator's reference. The final
  // Release deletes through Self so the derived destructor runs. That is why EventPoint and
  // StandInControl make this template a friend of their private destructors.
  ULONG AddRefImpl() { return ++references_; }
  ULONG ReleaseImpl() {
    const ULONG left = --references_;
    if (left == 0) delete static_cast<Self*>(this);
    return left;
  }

 private:
  ULONG references_ = 1;
};

// IDispatch without type information: the hosting code calls by dispatch id only.
class DispatchBase : public IDispatch {
 public:
  // Reporting zero type infos matches GetTypeInfo and GetIDsOfNames refusing, so callers must use
  // the fixed dispatch ids.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
};

// One line of stand_in.txt: kind is the text before the first colon, text is the rest. A "page"
// line is turned into an html spec when it completes.
struct DocumentSpec {
  std::string kind;  // html, other, fail, failcode
  std::string text;
};

// The document passed with DocumentComplete and returned by the control's Document property. Its
// spec decides whether it passes for HTML and what reading its title gives.
class StandInDocument final : public DispatchBase, public RefCounted<StandInDocument> {
 public:
  explicit StandInDocument(DocumentSpec spec) : spec_(std::move(spec)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    // Only "other" refuses IHTMLDocument2. Every other kind, including an unknown or empty one,
    // answers as an HTML document.
    const bool html = spec_.kind != "other";
    if (iid == IID_IUnknown || iid == IID_IDispatch || (html && iid == IID_IHTMLDocument2)) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImpl(); }
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseImpl(); }

  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*,
                                   VARIANT* result, EXCEPINFO* exception, UINT*) override {
    // Anything other than a property get of the title, or a get with no result slot, is answered
    // as an unknown member.
    if (id != kTitle || !(flags & DISPATCH_PROPERTYGET) || !result) return DISP_E_MEMBERNOTFOUND;
    // Logs, for example, "title fail disk error", so the log shows each title read and what it was
    // told to yield.
    Log("title " + spec_.kind + " " + spec_.text);
    // The failure is raised as DISP_E_EXCEPTION with scode E_FAIL and the line's text as a BSTR
    // description, which the caller frees.
    if (spec_.kind == "fail") {
      *exception = {};
      exception->scode = E_FAIL;
      exception->bstrDescription = SysAllocString(Wide(spec_.text).c_str());
      return DISP_E_EXCEPTION;
    }
    // The text is read as hex, so failcode:80004005 makes Invoke return 0x80004005 itself, with no
    // exception info.
    if (spec_.kind == "failcode")
      return static_cast<HRESULT>(std::strtoul(spec_.text.c_str(), nullptr, 16));
    // Kinds other than fail and failcode return their text as a BSTR the caller frees. For a
    // "page" line, that text is the title read from the file.
    VariantInit(result);
    result->vt = VT_BSTR;
    result->bstrVal = SysAllocString(Wide(spec_.text).c_str());
    return S_OK;
  }

 private:
  DocumentSpec spec_;
};

class StandInControl;

// The single connection point for DWebBrowserEvents2. It holds at most one sink, under cookie 1,
// and the control calls FireDocumentComplete on it each time a document completes.
class EventPoint final : public IConnectionPoint, public RefCounted<EventPoint> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IConnectionPoint) return E_NOINTERFACE;
    *out = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImpl(); }
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseImpl(); }
  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override {
    *iid = DIID_DWebBrowserEvents2;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override {
    // A second Advise while a sink is held is refused. The sink is kept as its IDispatch, and the
    // reference from QueryInterface is the one released by Unadvise or the destructor.
    if (sink_) return CONNECT_E_ADVISELIMIT;
    if (FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&sink_))))
      return CONNECT_E_CANNOTCONNECT;
    *cookie = 1;
    Log("Advise");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override {
    // Only cookie 1 is ever handed out, so any other cookie, or a second Unadvise, finds no
    // connection.
    if (cookie != 1 || !sink_) return CONNECT_E_NOCONNECTION;
    sink_->Release();
    sink_ = nullptr;
    Log("Unadvise");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

  // DocumentComplete(pDisp, URL), arguments last first.
  void FireDocumentComplete(IDispatch* document) {
    // With no sink advised the event is dropped, though the caller still keeps the document as
    // current.
    if (!sink_) return;
    VARIANT url_value;
    VariantInit(&url_value);
    url_value.vt = VT_BSTR;
    url_value.bstrVal = SysAllocString(L"about:stand-in");
    // Slot 0 carries URL by reference to a VARIANT, as DocumentComplete takes it. Slot 1 carries
    // the document without an added reference, so a sink that keeps it must AddRef it.
    VARIANT arguments[2];
    VariantInit(&arguments[0]);
    arguments[0].vt = VT_VARIANT | VT_BYREF;
    arguments[0].pvarVal = &url_value;
    VariantInit(&arguments[1]);
    arguments[1].vt = VT_DISPATCH;
    arguments[1].pdispVal = document;
    DISPPARAMS parameters{arguments, nullptr, 2, 0};
    sink_->Invoke(kDocumentComplete, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters,
                  nullptr, nullptr, nullptr);
    // The arguments array is not cleared: its URL slot only points at url_value, and the document
    // reference belongs to the control.
    VariantClear(&url_value);
  }

 private:
  // Reached only through RefCounted's final Release. It drops a sink that was never unadvised.
  ~EventPoint() {
    if (sink_) sink_->Release();
  }
  friend class RefCounted<EventPoint>;
  IDispatch* sink_ = nullptr;
};

// Stands in for the browser control. It answers IWebBrowser2 members through Invoke, takes the OLE
// embedding calls mostly as logged no-ops, and after Navigate completes the listed documents one
// by one on a timer.
class StandInControl final : public DispatchBase,
                             public IOleObject,
                             public IConnectionPointContainer,
                             public RefCounted<StandInControl> {
 public:
  // Records itself in instance_ because the timer callback is a plain function with no object
  // pointer. The event point starts with one reference, which the control owns.
  explicit StandInControl(std::vector<DocumentSpec> documents)
      : documents_(std::move(documents)), events_(new EventPoint) {
    instance_ = this;
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    // IWebBrowser2 is answered with the IDispatch part, since the host reaches the browser's
    // members through Invoke by id.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IWebBrowser2)
      *out = static_cast<IDispatch*>(this);
    else if (iid == IID_IOleObject)
      *out = static_cast<IOleObject*>(this);
    else if (iid == IID_IConnectionPointContainer)
      *out = static_cast<IConnectionPointContainer*>(this);
    else
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImpl(); }
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseImpl(); }

  // IWebBrowser2's automation part.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                                   VARIANT* result, EXCEPINFO*, UINT*) override {
    if (id == kNavigate && (flags & DISPATCH_METHOD)) {
      // rgvarg is last first, so Navigate's first argument, the URL, sits at index cArgs - 1. With
      // two arguments that is rgvarg[1].
      const VARIANT& url = parameters->rgvarg[parameters->cArgs - 1];
      if (url.vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
      // Passing -1 makes the size include the terminator, so the second call fills the whole
      // buffer and pop_back then drops the terminator. For example, L"a.html" measures 7 bytes and
      // leaves 6.
      std::string address(
          WideCharToMultiByte(CP_UTF8, 0, url.bstrVal, -1, nullptr, 0, nullptr, nullptr), '\0');
      WideCharToMultiByte(CP_UTF8, 0, url.bstrVal, -1, address.data(),
                          static_cast<int>(address.size()), nullptr, nullptr);
      address.pop_back();
      Log("Navigate " + address + " with " + std::to_string(parameters->cArgs) + " arguments");
      // Kept for "page" lines, which open this exact text with CreateFileW. A page title is
      // therefore found only when the URL is a plain file path.
      navigated_ = std::wstring(url.bstrVal, SysStringLen(url.bstrVal));
      // A thread timer with no window calls CompleteNext every 500 ms from the message loop. next_
      // is not reset, so a later Navigate continues down the same list.
      SetTimer(nullptr, 0, 500, &CompleteNext);
      return S_OK;
    }
    if (id == kSilent && (flags & DISPATCH_PROPERTYPUT)) {
      Log(std::string("Silent ") + (parameters->rgvarg[0].boolVal ? "on" : "off"));
      return S_OK;
    }
    // Gives the latest completed document with a new reference for the caller. Before the first
    // completion it gives a null dispatch, still with S_OK.
    if (id == kDocument && (flags & DISPATCH_PROPERTYGET) && result) {
      VariantInit(result);
      result->vt = VT_DISPATCH;
      result->pdispVal = current_;
      if (current_) current_->AddRef();
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }

  // IOleObject: the host sets its site, activates the control in place and closes it.
  HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override {
    Log(site ? "SetClientSite" : "SetClientSite none");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Close(DWORD) override {
    Log("Close");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG, IOleClientSite*, LONG, HWND,
                                   LPCRECT) override {
    // Only in-place activation is logged; every verb succeeds.
    if (verb == OLEIVERB_INPLACEACTIVATE) Log("DoVerb in place");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // IConnectionPointContainer: the one event interface.
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
    *point = nullptr;
    if (iid != DIID_DWebBrowserEvents2) return CONNECT_E_NOCONNECTION;
    // This reference is the caller's; the control keeps its own from construction.
    events_->AddRef();
    *point = events_;
    return S_OK;
  }

 private:
  friend class RefCounted<StandInControl>;
  // Drops the control's references to the current document and the event point; the event point
  // lives on while the host still holds it. Clearing instance_ makes a pending timer stop on its
  // next tick.
  ~StandInControl() {
    if (current_) current_->Release();
    events_->Release();
    instance_ = nullptr;
    Log("released");
  }

  // Each tick replaces the current document with the next listed one and fires DocumentComplete.
  // With three lines, the third tick completes the last document and the fourth kills the timer.
  static void CALLBACK CompleteNext(HWND, UINT, UINT_PTR timer, DWORD) {
    StandInControl* self = instance_;
    if (!self || self->next_ >= self->documents_.size()) {
      KillTimer(nullptr, timer);
      return;
    }
    if (self->current_) self->current_->Release();
    DocumentSpec spec = self->documents_[self->next_++];
    // A "page" line is resolved only now, by reading the file navigated to, and then completes as
    // html.
    if (spec.kind == "page") spec = {"html", TitleOfFile(self->navigated_)};
    // The creation reference of the new document is the control's, released on the next tick or in
    // the destructor.
    self->current_ = new StandInDocument(spec);
    self->events_->FireDocumentComplete(self->current_);
  }

  // The text between <title> and </title> of a UTF-8 page.
  static std::string TitleOfFile(const std::wstring& path) {
    std::string page;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "(no page)";
    char buffer[4096];
    DWORD read = 0;
    // Reads the whole file in 4 KB chunks until ReadFile fails or reports 0 bytes at end of file.
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
      page.append(buffer, read);
    CloseHandle(file);
    // Takes the first "<title>" and the first "</title>", case-sensitive, with no decoding. For
    // "<title>Hi</title>", start is 0 and end is 9, so substr(7, 2) gives "Hi".
    const size_t start = page.find("<title>"), end = page.find("</title>");
    if (start == std::string::npos || end == std::string::npos || end < start) return "(no title)";
    return page.substr(start + 7, end - start - 7);
  }

  // The control the timer callback acts on: set by the constructor, cleared by the destructor, and
  // replaced by any control made later.
  static inline StandInControl* instance_ = nullptr;
  std::wstring navigated_;
  std::vector<DocumentSpec> documents_;
  // Index of the next spec to complete; it only grows.
  size_t next_ = 0;
  StandInDocument* current_ = nullptr;
  EventPoint* events_;
};

// Read from a UTF-8 file: Wine hands the environment over in the ANSI code page.
std::vector<DocumentSpec> DocumentsFromFile() {
  std::vector<DocumentSpec> documents;
  // A missing file gives an empty list, so nothing completes and the timer stops on its first
  // tick.
  std::ifstream file("stand_in.txt", std::ios::binary);
  for (std::string item; std::getline(file, item);) {
    // Drops the carriage return of CRLF line endings so it does not end up in titles or kinds.
    if (!item.empty() && item.back() == '\r') item.pop_back();
    // Splits at the first colon only, so "html:a:b" gives kind html and text "a:b". A line without
    // a colon has empty text, and an empty line answers as HTML with an empty title.
    const size_t colon = item.find(':');
    documents.push_back({item.substr(0, colon),
                         colon == std::string::npos ? std::string() : item.substr(colon + 1)});
  }
  return documents;
}

}  // namespace

// Installs a factory that makes a new StandInControl over its own copy of the list each time it is
// called, then runs the program with the backend.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::vector<DocumentSpec> documents = DocumentsFromFile();
  ui::win32::SetBrowserControlFactory([documents] {
    auto* control = new StandInControl(documents);
    // The class inherits IUnknown through three interfaces, so the conversion must go through one
    // of them, here IDispatch, to be unambiguous.
    IUnknown* unknown = static_cast<IDispatch*>(control);
    return ui::win32::ComPtr<IUnknown>::Adopt(unknown);
  });
  ui::win32::Win32Backend backend;
  std::vector<std::string> arguments;
  // Index 0, the program path, is skipped, so the program gets only the arguments that follow it.
  for (int i = 1; i < __argc; ++i) arguments.emplace_back(__argv[i]);
  return app::RunProgram(backend, arguments);
}
