// The merge as a program of its own, so the benchmark can time it and read its peak memory.
#include <cstdio>

#include "adblock/hosts_merge.h"
#include "os/exceptions.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: merge_run LIST HOSTS\n");
    return 2;
  }
  try {
    adblock::MergeHostsList(argv[1], argv[2]);
  } catch (const os::Exception& e) {
    std::fprintf(stderr, "merge_run: %s\n", e.what());
    return 1;
  }
  return 0;
}
