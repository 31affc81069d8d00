#include "adblock/byte_block.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>
#include <utility>

namespace adblock {

namespace {

char* Map(std::size_t size) {
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                 -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  // Only advice: without transparent huge pages the block simply uses small ones.
  madvise(p, size, MADV_HUGEPAGE);
  return static_cast<char*>(p);
}

}  // namespace

ByteBlock::ByteBlock(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {
  data_ = Map(capacity_);
}

ByteBlock::ByteBlock(ByteBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

ByteBlock::~ByteBlock() {
  if (data_) munmap(data_, capacity_);
}

void ByteBlock::Grow(std::size_t more) {
  const std::size_t wanted = std::max(capacity_ * 2, size_ + more);
  void* p = mremap(data_, capacity_, wanted, MREMAP_MAYMOVE);
  if (p == MAP_FAILED) throw std::bad_alloc();
  madvise(p, wanted, MADV_HUGEPAGE);
  data_ = static_cast<char*>(p);
  capacity_ = wanted;
}

}  // namespace adblock
