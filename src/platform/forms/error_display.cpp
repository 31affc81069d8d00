/*
 * Builds the text of error reports: the message box text, a fallback report naming the exception's
 * class, module and offset, and the application title taken from the executable path. The class
 * name comes from the program's own Exception type where possible, else from the demangled type
 * name. The module and offset come from dladdr applied to the address that exception recorded.
 */
#include "platform/forms/error_display.h"

#include <cxxabi.h>
#include <dlfcn.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <typeinfo>

#include "platform/exceptions.h"
#include "platform/system.h"

namespace platform::forms {

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  // Adds a full stop unless the last character's first byte is at or below '.', so a multibyte
  // trail byte is never tested. "Disk full" becomes "Disk full.", while "Stop!" stays as it is.
  if (!text.empty() && static_cast<unsigned char>(text[LastCharacterStart(text)]) > '.')
    text += '.';
  return text;
}

std::string FallbackReportText(std::string_view class_name, std::string_view module_name,
                               std::uintptr_t offset, std::string_view message) {
  char address[32];
  // The offset is printed as eight upper-case hex digits, so 0x1234 appears as 00001234.
  std::snprintf(address, sizeof address, "%08lX", static_cast<unsigned long>(offset));
  std::string text = "Exception " + std::string(class_name) + " in module " +
                     std::string(module_name) + " at " + address + ".\r\n" + std::string(message);
  if (!message.empty() && message.back() != '.') text += '.';
  return text + "\r\n";
}

namespace {

std::string TypeName(const std::exception& error) {
  if (auto* own = dynamic_cast<const Exception*>(&error)) return own->ClassName();
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status), &std::free);
  // If demangling fails, the raw mangled name is used.
  return status == 0 && name ? name.get() : typeid(error).name();
}

}  // namespace

std::string FallbackReportText(const std::exception& error) {
  const void* address = nullptr;
  if (auto* own = dynamic_cast<const Exception*>(&error)) address = own->Address();
  Dl_info info{};
  std::string module = "Project1";
  std::uintptr_t offset = 0;
  // Without a recorded address or a matching object, the default module name and offset 0 are
  // kept.
  if (address && dladdr(address, &info) && info.dli_fname) {
    std::string_view path = info.dli_fname;
    // With no slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole name is kept.
    module = std::string(path.substr(path.find_last_of('/') + 1));
    offset = reinterpret_cast<std::uintptr_t>(address) -
             reinterpret_cast<std::uintptr_t>(info.dli_fbase);
  }
  return FallbackReportText(TypeName(error), module, offset, error.what());
}

std::string ApplicationTitle(std::string_view executable_path) {
  std::string_view name = executable_path;
  size_t separator = name.find_last_of(PathSeparators());
  if (separator != std::string_view::npos) name.remove_prefix(separator + 1);
  // Cuts at the first dot: "/usr/bin/MyApp.bin" gives "MyApp", and the loop below then makes it
  // "Myapp".
  name = name.substr(0, name.find('.'));

  // Lower-case character by character in the locale's code page; the first stays as it is.
  std::string title;
  std::mbstate_t in_state{}, out_state{};
  for (size_t position = 0; position < name.size();) {
    wchar_t wide = 0;
    size_t length = std::mbrtowc(&wide, name.data() + position, name.size() - position, &in_state);
    // mbrtowc returns 0 for NUL and a huge value for invalid or incomplete input. Either way one
    // byte is copied and the shift state is reset.
    if (length == 0 || length > name.size() - position) {  // invalid or cut: keep the byte
      title += name[position++];
      in_state = {};
      continue;
    }
    if (position > 0) {
      char buffer[MB_LEN_MAX];
      size_t written = std::wcrtomb(buffer, static_cast<wchar_t>(std::towlower(wide)), &out_state);
      // If the lowered character cannot be encoded back, its original bytes are copied unchanged.
      if (written != static_cast<size_t>(-1)) {
        title.append(buffer, written);
        position += length;
        continue;
      }
    }
    title.append(name.substr(position, length));
    position += length;
  }
  return title;
}

}  // namespace platform::forms
