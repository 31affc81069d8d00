// The start-up timeline the start-up benchmark reads.
#pragma once

namespace os {

// With PROJECT1_STARTUP_TRACE in the environment, prints on standard error the stage start-up has
// reached and the monotonic clock in milliseconds ("startup-trace 1234.567 stage"), so the
// start-up benchmark can lay the program's own stages on its timeline. Silent otherwise.
void TraceStartup(const char* stage);

}  // namespace os
