/*
 * Reads an icon file's directory into images whose spans point into the caller's buffer, so that
 * buffer must outlive them. BestIconImage ranks what IconImages returns, and SingleImageIconFile
 * rebuilds a one-image file from one of those images.
 */
#include "os/icon_file.h"

#include <algorithm>
#include <cstdlib>

namespace os {
namespace {

constexpr std::size_t kHeaderSize = 6, kEntrySize = 16;

std::uint32_t Read16(const std::uint8_t* at) {
  // Little-endian, as the format stores every field.
  return at[0] | at[1] << 8;
}
std::uint32_t Read32(const std::uint8_t* at) {
  return Read16(at) | Read16(at + 2) << 16;
}

}  // namespace

std::vector<IconImage> IconImages(std::span<const std::uint8_t> file) {
  std::vector<IconImage> images;
  if (file.size() < kHeaderSize) return images;
  const std::uint32_t count = Read16(file.data() + 4);
  // A directory cut short ends the walk even when the count claims more entries: a 38-byte file
  // holds at most two (6 + 16 × 2).
  for (std::uint32_t i = 0; i < count && kHeaderSize + kEntrySize * (i + 1) <= file.size(); ++i) {
    const auto entry = file.subspan(kHeaderSize + kEntrySize * i, kEntrySize);
    const std::size_t length = Read32(entry.data() + 8), offset = Read32(entry.data() + 12);
    // Written as a subtraction so that offset plus length cannot overflow.
    if (offset > file.size() || length > file.size() - offset) continue;
    images.push_back({entry, file.subspan(offset, length), entry[0] ? entry[0] : 256,
                      static_cast<int>(Read16(entry.data() + 6))});
  }
  return images;
}

std::optional<IconImage> BestIconImage(std::span<const std::uint8_t> file, int size) {
  std::optional<IconImage> best;
  for (const IconImage& image : IconImages(file)) {
    const int misfit = std::abs(image.width - size);
    // With size 32, widths 24 and 40 tie at 8; the later one wins only with more bits.
    if (!best || misfit < std::abs(best->width - size) ||
        (misfit == std::abs(best->width - size) && image.bit_count > best->bit_count))
      best = image;
  }
  return best;
}

std::vector<std::uint8_t> SingleImageIconFile(const IconImage& image) {
  std::vector<std::uint8_t> file(kHeaderSize + kEntrySize + image.data.size());
  file[2] = 1;  // an icon
  file[4] = 1;  // of one image
  // Copies the first 12 bytes and leaves out the old offset, which no longer applies.
  std::copy(image.entry.begin(), image.entry.begin() + 12, file.begin() + kHeaderSize);
  // The offset 22 fits in its low byte; the other three bytes stay zero from the vector's
  // construction.
  file[kHeaderSize + 12] = kHeaderSize + kEntrySize;  // the image follows its entry
  std::copy(image.data.begin(), image.data.end(), file.begin() + kHeaderSize + kEntrySize);
  return file;
}

}  // namespace os
