// The memory the merge builds its block in.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace adblock {

// A growing run of bytes in one anonymous mapping. The mapping is sized up front for the largest
// block expected, but the system hands out pages only as the block reaches them, so a generous
// size costs address space, not memory. Huge pages are asked for where the system has them: a
// block of a hundred megabytes then takes a few hundred page faults instead of tens of thousands.
// Growing past the size moves the pages, never copies them. Throws std::bad_alloc.
class ByteBlock {
 public:
  explicit ByteBlock(std::size_t capacity);
  ByteBlock(ByteBlock&& other) noexcept;
  ByteBlock(const ByteBlock&) = delete;
  ByteBlock& operator=(const ByteBlock&) = delete;
  ~ByteBlock();

  void Append(std::string_view bytes) {
    if (bytes.size() > capacity_ - size_) Grow(bytes.size());
    std::memcpy(data_ + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
  }

  std::string_view View() const { return {data_, size_}; }

 private:
  void Grow(std::size_t more);

  char* data_;
  std::size_t size_ = 0;
  std::size_t capacity_;
};

}  // namespace adblock
