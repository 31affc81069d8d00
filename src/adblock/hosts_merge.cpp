#include "adblock/hosts_merge.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "adblock/text_file.h"
#include "os/exceptions.h"
#include "os/file.h"

namespace adblock {

namespace {

// With PROJECT1_MERGE_CLOCK in the environment (the merge benchmark sets it), each merge that
// completes reports on standard error how long building the block and the whole merge took.
class MergeClock {
 public:
  MergeClock() : on_(std::getenv("PROJECT1_MERGE_CLOCK") != nullptr) {}
  void BlockBuilt() { built_ = Clock::now(); }
  void Done() const {
    if (!on_) return;
    const std::chrono::duration<double> build = built_ - start_, total = Clock::now() - start_;
    std::fprintf(stderr, "merge-clock build=%.6f total=%.6f\n", build.count(), total.count());
  }

 private:
  using Clock = std::chrono::steady_clock;
  bool on_;
  Clock::time_point start_ = Clock::now(), built_ = start_;
};

}  // namespace

void MergeHostsList(const std::string& list_path, const std::string& hosts_path,
                    const os::WaitForHandle& wait) {
  MergeClock clock;
  const ByteBlock block = ReadLinesBlock(list_path);
  clock.BlockBuilt();
  try {
    AppendToTextFile(hosts_path, block.View());
  } catch (const os::EInOutError& error) {
    // The system's hosts file belongs to the administrator: with no rights of our own, the block
    // that is already built goes in with the administrator's, if the user gives them.
    if (error.ErrorCode() != os::file_error::kAccessDenied || hosts_path != os::SystemHostsPath() ||
        !os::AppendToHostsAsAdministrator(block.View(), wait))
      throw;
  }
  clock.Done();
}

}  // namespace adblock
