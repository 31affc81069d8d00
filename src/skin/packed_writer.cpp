/*
 * Builds the packed skin container in the layout ReadPackedEntries parses: the magic, the entry
 * count, then for each entry its name length, name, unpacked length and the zlib stream from
 * CompressStream. All lengths pass through AppendInt32.
 */
#include "skin/packed_writer.h"

#include <zlib.h>

#include <limits>

#include "os/exceptions.h"

namespace skin {
namespace {

// Writes little-endian, lowest byte first, so 513 becomes 01 02 00 00. Values above INT32_MAX are
// refused because the reader treats the field as a signed int32.
void AppendInt32(std::vector<std::uint8_t>& out, std::size_t value) {
  if (value > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw os::ESkinError("Packed skin: a length does not fit in 32 bits");
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> CompressStream(std::span<const std::uint8_t> data) {
  // compressBound is the most compress2 can need, so the buffer is large enough; it is cut to the
  // real size afterwards.
  uLongf size = compressBound(data.size());
  std::vector<std::uint8_t> out(size);
  if (compress2(out.data(), &size, data.data(), data.size(), Z_BEST_COMPRESSION) != Z_OK)
    throw os::ESkinError("Packed skin: zlib could not compress an entry");
  out.resize(size);
  return out;
}

std::vector<std::uint8_t> WritePackedEntries(std::span<const PackedEntry> entries) {
  std::vector<std::uint8_t> out(kPackedMagic.begin(), kPackedMagic.end());
  AppendInt32(out, entries.size());
  for (const PackedEntry& entry : entries) {
    AppendInt32(out, entry.name.size());
    out.insert(out.end(), entry.name.begin(), entry.name.end());
    AppendInt32(out, entry.data.size());
    const std::vector<std::uint8_t> stream = CompressStream(entry.data);
    out.insert(out.end(), stream.begin(), stream.end());
  }
  return out;
}

}  // namespace skin
