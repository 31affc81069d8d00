// The texts of the application's error display and of the last-chance report.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace forms {

// The message as the error box shows it: a full stop appended when the message is not empty and
// the first byte of its last character is above '.'.
std::string ErrorBoxText(std::string_view message);

// "Exception %s in module %s at %p.\r\n<message>[.]\r\n", the message's own full stop rule being
// simply "not already ending in '.'".
std::string FallbackReportText(std::string_view class_name, std::string_view module_name,
                               std::uintptr_t offset, std::string_view message);
// The same, filled in for an exception: its class, and the module and offset of where it was made.
std::string FallbackReportText(const std::exception& error);

// The executable's name without folder, cut at its first dot, every character after the first in
// lower case.
std::string ApplicationTitle(std::string_view executable_path);

}  // namespace forms
