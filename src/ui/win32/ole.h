// COM objects of our own and the errors of COM calls, for hosting the browser control.
#pragma once

// clang-format off
// windows.h first: the COM headers rely on its types.
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
// clang-format on

#include <atomic>
#include <string>
#include <utility>

#include "ui/win32/handles.h"

namespace ui::win32 {

// The message of a failed COM call: the failing object's description (trailing blanks, line
// breaks and full stops cut), else the system's text for the result, else "OLE error %.8X".
std::string OleErrorMessage(HRESULT result, const std::u16string& description);
// Raises EOleError for a failed result; the description comes from `exception` when the call
// filled one in, else from the thread's error object.
void CheckOle(HRESULT result, EXCEPINFO* exception = nullptr);

// The reference count every COM object of ours shares; the object goes with the last reference.
// Classes list their interfaces and answer QueryInterface themselves.
class ComReferenceCount {
 public:
  virtual ~ComReferenceCount() = default;
  ULONG AddReference() { return ++references_; }
  ULONG ReleaseReference() {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<ULONG> references_{1};
};

#define PROJECT1_COM_REFERENCES                \
  ULONG STDMETHODCALLTYPE AddRef() override {  \
    return AddReference();                     \
  }                                            \
  ULONG STDMETHODCALLTYPE Release() override { \
    return ReleaseReference();                 \
  }

// A new COM object of ours, its first reference held by the result.
template <class T, class... Args>
ComPtr<T> MakeComObject(Args&&... args) {
  return ComPtr<T>::Adopt(new T(std::forward<Args>(args)...));
}

// IDispatch calls by dispatch id, the way automation clients make them.
HRESULT InvokeMethod(IDispatch* object, DISPID id, VARIANT* arguments, UINT count,
                     EXCEPINFO* exception);
HRESULT GetProperty(IDispatch* object, DISPID id, VARIANT* result, EXCEPINFO* exception);
HRESULT PutProperty(IDispatch* object, DISPID id, VARIANT value, EXCEPINFO* exception);

// A VARIANT cleared on every path.
class Variant {
 public:
  Variant() { VariantInit(&value_); }
  ~Variant() { VariantClear(&value_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  VARIANT* get() { return &value_; }
  const VARIANT& operator*() const { return value_; }

 private:
  VARIANT value_;
};

}  // namespace ui::win32
