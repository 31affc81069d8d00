// Runs the merge in a process of its own, for tests that put another user, a mount namespace or a
// lock holder around it. Prints "ok" or "error <code> <message>", then "held <n>": how many
// descriptors the process still has on the list or the hosts file once the merge is over.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "adblock/hosts_merge.h"
#include "os/exceptions.h"

namespace fs = std::filesystem;

namespace {

int DescriptorsOn(const fs::path& list, const fs::path& hosts) {
  std::error_code ec;
  const fs::path targets[] = {fs::weakly_canonical(list, ec), fs::weakly_canonical(hosts, ec)};
  int held = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    const fs::path target = fs::read_symlink(entry.path(), ec);
    for (const auto& t : targets) held += !ec && target == t;
  }
  return held;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: merge_cli LIST HOSTS\n");
    return 2;
  }
  try {
    adblock::MergeHostsList(argv[1], argv[2]);
    std::printf("ok\n");
  } catch (const os::EInOutError& e) {
    std::printf("error %d %s\n", e.ErrorCode(), e.Message().c_str());
  }
  std::printf("held %d\n", DescriptorsOn(argv[1], argv[2]));
  return 0;
}
