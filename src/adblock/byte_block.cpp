#include "adblock/byte_block.h"

#include <algorithm>

namespace adblock {

void ByteBlock::Grow(std::size_t more) {
  pages_.Grow(std::max(pages_.Capacity() * 2, size_ + more), size_);
}

}  // namespace adblock
