// The tests' one time-out scale: PROJECT1_TEST_TIME_SCALE (default 1) stretches every wait at
// once, for a slow or busy machine. The shell scripts read it in tests/common/wait.sh.
#pragma once

#include <cstdlib>

namespace test_support {

inline double TimeScale() {
  const char* text = std::getenv("PROJECT1_TEST_TIME_SCALE");
  const double value = text ? std::atof(text) : 1.0;
  return value > 0 ? value : 1.0;
}

}  // namespace test_support
