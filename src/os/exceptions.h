// The exception classes of the os layer. Every failure the program shows is one of these;
// the message is the text the user sees (8-bit, in the locale's code page).
#pragma once

#include <exception>
#include <string>

namespace os {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message);
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const { return message_; }
  virtual const char* ClassName() const { return "Exception"; }
  // Where the exception was made, for the last-chance report.
  const void* Address() const { return address_; }

 private:
  std::string message_;
  const void* address_;
};

#define OS_EXCEPTION_CLASS(Name, Base)                       \
  class Name : public Base {                                 \
   public:                                                   \
    using Base::Base;                                        \
    const char* ClassName() const override { return #Name; } \
  }

// A handler ends silently: the error display shows nothing for it.
OS_EXCEPTION_CLASS(EAbort, Exception);
// The stored window definition cannot be read.
OS_EXCEPTION_CLASS(EReadError, Exception);
// A failed call on the web view or its document.
OS_EXCEPTION_CLASS(EWebViewError, Exception);
// The same, from the system's browser control on Windows, a COM object.
OS_EXCEPTION_CLASS(EOleError, EWebViewError);
// An operation a control cannot do in its state (focus on a hidden control, ...).
OS_EXCEPTION_CLASS(EInvalidOperation, Exception);
// A skin could not be located, read or built.
OS_EXCEPTION_CLASS(ESkinError, Exception);

// An object lacks the interface asked of it.
class EIntfCastError : public Exception {
 public:
  EIntfCastError() : Exception("Interface not supported") {}
  const char* ClassName() const override { return "EIntfCastError"; }
};

// A failed file operation, carrying the system error code (Windows numbering on every platform).
class EInOutError : public Exception {
 public:
  explicit EInOutError(int error_code);
  int ErrorCode() const { return error_code_; }
  const char* ClassName() const override { return "EInOutError"; }
  // The fixed text for an error code: "File not found" for 2, ..., "I/O error %d" for the rest.
  static std::string MessageFor(int error_code);

 private:
  int error_code_;
};

#undef OS_EXCEPTION_CLASS

}  // namespace os
