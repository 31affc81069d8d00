/*
 * Builds the os exceptions, recording where each was made, and gives EInOutError its user text
 * from a fixed table.
 */
#include "os/exceptions.h"

namespace os {

// Kept out of line so the return address is the code that constructed the exception.
[[gnu::noinline]] Exception::Exception(std::string message)
    : message_(std::move(message)), address_(__builtin_return_address(0)) {}

EInOutError::EInOutError(int error_code)
    : Exception(MessageFor(error_code)), error_code_(error_code) {}

std::string EInOutError::MessageFor(int error_code) {
  switch (error_code) {
    case 2:
      return "File not found";
    case 3:
      return "Invalid filename";
    case 4:
      return "Too many open files";
    case 5:
      return "File access denied";
    case 100:
      return "Read beyond end of file";
    case 101:
      return "Disk full";
    case 106:
      return "Invalid numeric input";
    default:
      // A code outside the table, such as 32, reads "I/O error 32".
      return "I/O error " + std::to_string(error_code);
  }
}

}  // namespace os
