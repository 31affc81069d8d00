// Paths written in the tests with "/" as the platform writes them: "\" on Windows.
#pragma once

#include <algorithm>
#include <string>

#include "os/system.h"

namespace test_support {

inline std::string NativePath(std::string path) {
  std::replace(path.begin(), path.end(), '/', os::PathSeparator());
  return path;
}

inline std::u16string NativePath(std::u16string path) {
  std::replace(path.begin(), path.end(), u'/', static_cast<char16_t>(os::PathSeparator()));
  return path;
}

}  // namespace test_support
