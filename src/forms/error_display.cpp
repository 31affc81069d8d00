/*
 * Builds the texts shown for errors, and the application title. ErrorBoxText and the string
 * overload of FallbackReportText follow different full stop rules. The exception overload gathers
 * the class name, module and offset, then passes them to the string overload.
 */
#include "forms/error_display.h"

#include <cxxabi.h>

#include <cstdio>
#include <memory>
#include <typeinfo>

#include "os/exceptions.h"
#include "os/system.h"

namespace forms {

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  // For 'Disk full!' the last character '!' sorts below '.', so no stop is added; 'Done' becomes
  // 'Done.'. Because only the first byte of the last character is compared, a message ending in a
  // character whose first byte is above 0x7F always gets a stop.
  if (!text.empty() && static_cast<unsigned char>(text[os::LastCharacterStart(text)]) > '.')
    text += '.';
  return text;
}

std::string FallbackReportText(std::string_view class_name, std::string_view module_name,
                               std::uintptr_t offset, std::string_view message) {
  char address[32];
  // At least eight upper-case hex digits, zero-padded: offset 0x1A2B prints as 00001A2B.
  std::snprintf(address, sizeof address, "%08lX", static_cast<unsigned long>(offset));
  std::string text = "Exception " + std::string(class_name) + " in module " +
                     std::string(module_name) + " at " + address + ".\r\n" + std::string(message);
  if (!message.empty() && message.back() != '.') text += '.';
  return text + "\r\n";
}

namespace {

std::string TypeName(const std::exception& error) {
  // Exceptions derived from os::Exception report their own class name; others get the demangled
  // type name, or the raw name from typeid when demangling fails.
  if (auto* own = dynamic_cast<const os::Exception*>(&error)) return own->ClassName();
  int status = 0;
  // The demangled buffer comes from malloc, so it is released with std::free.
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? name.get() : typeid(error).name();
}

}  // namespace

std::string FallbackReportText(const std::exception& error) {
  const void* address = nullptr;
  if (auto* own = dynamic_cast<const os::Exception*>(&error)) address = own->Address();
  // With no recorded address, or no module found for it, the report names Project1 at offset 0.
  os::ModuleAddress where{"Project1", 0};
  if (address) where = os::ModuleOfAddress(address).value_or(where);
  return FallbackReportText(TypeName(error), where.module_name, where.offset, error.what());
}

std::string ApplicationTitle(std::string_view executable_path) {
  const std::string file_name = os::FileNamePart(executable_path);
  std::string_view name = file_name;
  // Cutting at the first dot drops every extension, so 'PROJECT1.EXE' keeps 'PROJECT1' before the
  // case change.
  name = name.substr(0, name.find('.'));

  // The first character stays as it is; the rest go to lower case in the locale's code page.
  const size_t first = os::FirstCharacterLength(name);
  return std::string(name.substr(0, first)) + os::AnsiLowerCase(name.substr(first));
}

}  // namespace forms
