/*
 * Turns failed COM results into EOleError with the best text at hand, and wraps IDispatch::Invoke
 * for method calls and property reads and writes. The description comes from the call's EXCEPINFO,
 * else from the thread's error object. After that the system's text for the result is used, and
 * last the bare hex code.
 */
#include "ui/win32/ole.h"

#include <cstdio>

#include "os/exceptions.h"
#include "os/system.h"

namespace ui::win32 {
namespace {

std::string TrimmedMessage(std::string text) {
  // "Access is denied.\r\n" becomes "Access is denied".
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n' ||
                           text.back() == '\t' || text.back() == '.'))
    text.pop_back();
  return text;
}

std::string SystemText(HRESULT result) {
  char* buffer = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(result), 0, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
  // The ALLOCATE_BUFFER flag hands out a LocalAlloc buffer, freed on every path; a length of 0
  // means no text.
  const os::OwningPtr<char, LocalFree> owned(buffer);
  return length ? TrimmedMessage(std::string(buffer, length)) : std::string();
}

std::u16string ErrorObjectDescription() {
  ComPtr<IErrorInfo> info;
  // S_FALSE means the thread has no error object; GetErrorInfo also takes the object off the
  // thread.
  if (GetErrorInfo(0, info.Out()) != S_OK || !info) return {};
  BSTR raw = nullptr;
  if (FAILED(info->GetDescription(&raw))) return {};
  const BstrHandle description(raw);
  return raw ? std::u16string(reinterpret_cast<const char16_t*>(raw), SysStringLen(raw))
             : std::u16string();
}

}  // namespace

std::string OleErrorMessage(HRESULT result, const std::u16string& description) {
  std::string text = TrimmedMessage(os::AnsiFromUtf16(description));
  if (text.empty()) text = SystemText(result);
  if (text.empty()) {
    char fallback[32];
    // E_FAIL, for one, gives "OLE error 80004005".
    std::snprintf(fallback, sizeof fallback, "OLE error %.8lX",
                  static_cast<unsigned long>(static_cast<DWORD>(result)));
    text = fallback;
  }
  return text;
}

void CheckOle(HRESULT result, EXCEPINFO* exception) {
  if (SUCCEEDED(result)) return;
  std::u16string description;
  if (exception) {
    // Some servers fill the fields only on request, so this runs before anything is read.
    if (exception->pfnDeferredFillIn) exception->pfnDeferredFillIn(exception);
    if (exception->bstrDescription)
      description.assign(reinterpret_cast<const char16_t*>(exception->bstrDescription),
                         SysStringLen(exception->bstrDescription));
    // A nonzero scode replaces the call's own result.
    if (exception->scode) result = exception->scode;
    // The description was copied above. The strings are freed and the structure zeroed so the
    // caller's EXCEPINFO holds nothing left to free.
    SysFreeString(exception->bstrSource);
    SysFreeString(exception->bstrDescription);
    SysFreeString(exception->bstrHelpFile);
    *exception = {};
  }
  if (description.empty()) description = ErrorObjectDescription();
  throw os::EOleError(OleErrorMessage(result, description));
}

HRESULT InvokeMethod(IDispatch* object, DISPID id, VARIANT* arguments, UINT count,
                     EXCEPINFO* exception) {
  // Invoke reads the arguments in the reverse of the declared order.
  DISPPARAMS parameters{arguments, nullptr, count, 0};
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters, nullptr,
                        exception, nullptr);
}

HRESULT GetProperty(IDispatch* object, DISPID id, VARIANT* result, EXCEPINFO* exception) {
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, result,
                        exception, nullptr);
}

HRESULT PutProperty(IDispatch* object, DISPID id, VARIANT value, EXCEPINFO* exception) {
  // A property put's argument must be named DISPID_PROPERTYPUT. `value` is not cleared here.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS parameters{&value, &named, 1, 1};
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &parameters,
                        nullptr, exception, nullptr);
}

}  // namespace ui::win32
