// The memory the merge builds its block in.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/system.h"

namespace adblock {

// A growing run of bytes in one reserved page run. The run is sized up front for the largest
// block expected, but the system hands out pages only as the block reaches them, so a generous
// size costs address space, not memory. Throws std::bad_alloc.
class ByteBlock {
 public:
  explicit ByteBlock(std::size_t capacity) : pages_(capacity) {}

  void Append(std::string_view bytes) {
    if (bytes.size() > pages_.Capacity() - size_) Grow(bytes.size());
    std::memcpy(pages_.Data() + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
  }

  std::string_view View() const { return {pages_.Data(), size_}; }

 private:
  void Grow(std::size_t more);

  platform::PageRun pages_;
  std::size_t size_ = 0;
};

}  // namespace adblock
