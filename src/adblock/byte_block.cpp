#include "adblock/byte_block.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

namespace adblock {

namespace {

// The pages of the last block, kept for the next one: a fresh run costs a page fault and a
// page-sized clear for every page the block reaches, which is most of a merge's time on
// virtual machines. Its contents are discarded, so the system takes the pages back when memory
// runs short.
std::mutex spare_mutex;
std::optional<os::PageRun> spare;

os::PageRun TakePages(std::size_t capacity) {
  {
    std::lock_guard lock(spare_mutex);
    if (spare && spare->Capacity() >= capacity) return *std::exchange(spare, std::nullopt);
    spare.reset();  // too small: its address space goes back before a larger run is reserved
  }
  return os::PageRun(capacity);
}

}  // namespace

ByteBlock::ByteBlock(std::size_t capacity) : pages_(TakePages(capacity)) {}

ByteBlock::~ByteBlock() {
  if (!pages_.Data()) return;  // moved from
  pages_.DiscardContents();
  std::lock_guard lock(spare_mutex);
  if (!spare || spare->Capacity() < pages_.Capacity()) spare = std::move(pages_);
}

void ByteBlock::Grow(std::size_t more) {
  pages_.Grow(std::max(pages_.Capacity() * 2, size_ + more), size_);
}

}  // namespace adblock
