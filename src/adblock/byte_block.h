// The memory the merge builds its block in.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "os/system.h"

namespace adblock {

// A growing run of bytes in one reserved page run. The run is sized up front for the largest
// block expected, but the system hands out pages only as the block reaches them, so a generous
// size costs address space, not memory. The run of the last block is kept for the next one, its
// contents discarded. Throws std::bad_alloc.
class ByteBlock {
 public:
  explicit ByteBlock(std::size_t capacity);
  ByteBlock(ByteBlock&&) noexcept = default;
  ByteBlock& operator=(ByteBlock&&) = delete;
  ~ByteBlock();

  // Room for `size` bytes at the end of the block, to be written and then taken in with Commit().
  char* Reserve(std::size_t size) {
    if (size > pages_.Capacity() - size_) Grow(size);
    return pages_.Data() + size_;
  }
  // Takes in the bytes written after the block's end, up to `end`.
  void Commit(const char* end) { size_ = static_cast<std::size_t>(end - pages_.Data()); }

  void Append(std::string_view bytes) {
    std::memcpy(Reserve(bytes.size()), bytes.data(), bytes.size());
    size_ += bytes.size();
  }

  std::string_view View() const { return {pages_.Data(), size_}; }

 private:
  void Grow(std::size_t more);

  os::PageRun pages_;
  std::size_t size_ = 0;
};

}  // namespace adblock
