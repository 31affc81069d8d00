#include "os/startup_trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace os {

void TraceStartup(const char* stage) {
  static const bool on = std::getenv("PROJECT1_STARTUP_TRACE") != nullptr;
  if (!on) return;
  // steady_clock is CLOCK_MONOTONIC on Linux, the clock the benchmark starts its turns by.
  const std::chrono::duration<double, std::milli> now =
      std::chrono::steady_clock::now().time_since_epoch();
  std::fprintf(stderr, "startup-trace %.3f %s\n", now.count(), stage);
}

}  // namespace os
