/*
 * Unpacks the packed skin container. ReadPackedEntries checks the magic and the entry count, then
 * walks the entries in order, reading each name and declared unpacked length and handing the rest
 * of the data to InflateEntry. InflateEntry inflates one zlib stream and returns how many bytes it
 * consumed, and that is the only way to find where the next entry starts. Every length is checked
 * against the bytes left before it is used, and the running sum of unpacked lengths is checked
 * against kMaxSkinBytes. EntryLabel prefixes each error with the entry's position and, once it is
 * read, its name.
 */
#include "skin/packed_reader.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <limits>

#include "os/exceptions.h"

namespace skin {
namespace {

using os::ESkinError;

// 4 (name length) + 4 (unpacked length) + 8 (the shortest zlib stream): bounds the entry count.
constexpr std::size_t kMinEntrySize = 16;
// Deflate expands at most about 1032:1, so a declared length beyond that cannot be genuine.
constexpr std::uint64_t kMaxInflateRatio = 1032;
// The first output allocation. The buffer doubles from here only as the stream really produces
// data, so a large declared length costs memory only if the data truly inflates that far.
constexpr std::size_t kFirstChunk = 64 * 1024;

// Reads the four bytes at `pos` as little-endian: the highest-addressed byte is shifted in first,
// so bytes 01 02 00 00 give 513. The caller checks that four bytes remain.
std::int32_t ReadInt32(std::span<const std::uint8_t> data, std::size_t pos) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | data[pos + i];
  return static_cast<std::int32_t>(value);
}

// Builds the error texts for one entry, numbered from 1. It keeps a pointer to the name, so that
// string must outlive the label; here it is the entry's own name inside `entries`, which is not
// resized while the label lives.
class EntryLabel {
 public:
  EntryLabel(std::int32_t index, std::int32_t count) : index_(index), count_(count) {}
  void SetName(const std::string& name) { name_ = &name; }
  std::string operator()(const std::string& problem) const {
    std::string text =
        "Packed skin entry " + std::to_string(index_ + 1) + " of " + std::to_string(count_);
    if (name_) text += " (\"" + *name_ + "\")";
    return text + ": " + problem;
  }

 private:
  std::int32_t index_;
  std::int32_t count_;
  const std::string* name_ = nullptr;
};

// Owns one z_stream from inflateInit to inflateEnd, so the decoder is released on every throw.
// Copying is deleted so that inflateEnd runs once.
class Inflater {
 public:
  Inflater() {
    if (inflateInit(&stream_) != Z_OK) throw ESkinError("Cannot start the zlib decoder");
  }
  ~Inflater() { inflateEnd(&stream_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  z_stream& operator*() { return stream_; }

 private:
  z_stream stream_{};
};

// Inflates one stream from the start of `source` into exactly `expected` bytes (anything the
// stream holds past that is dropped). Returns how many source bytes the stream took.
std::size_t InflateEntry(std::span<const std::uint8_t> source, std::size_t expected,
                         std::vector<std::uint8_t>& out, const EntryLabel& label) {
  Inflater inflater;
  z_stream& zs = *inflater;
  zs.next_in = const_cast<Bytef*>(source.data());
  // zlib counts input in uInt, so at most UINT_MAX bytes are offered.
  zs.avail_in = static_cast<uInt>(std::min<std::size_t>(source.size(), UINT_MAX));

  // Grow with what actually inflates, never straight to the declared length.
  out.assign(std::min(expected, kFirstChunk), 0);
  std::size_t produced = 0;
  // Once `out` holds `expected` bytes, further output goes to this scratch buffer and is dropped.
  // This lets inflate run on to the stream's end, so that total_in covers the whole stream.
  std::array<std::uint8_t, 4096> overflow;
  for (;;) {
    // Growth example with expected 200000: the buffer starts at 65536 bytes, then grows to 131072,
    // then to 200000 (clipped to expected).
    if (produced == out.size() && out.size() < expected)
      out.resize(std::min(expected, out.size() * 2));
    const bool into_out = produced < out.size();
    zs.next_out = into_out ? out.data() + produced : overflow.data();
    zs.avail_out = into_out
                       ? static_cast<uInt>(std::min<std::size_t>(out.size() - produced, UINT_MAX))
                       : static_cast<uInt>(overflow.size());
    const uInt room = zs.avail_out;
    const int rc = inflate(&zs, Z_NO_FLUSH);
    // Only bytes written into `out` count; bytes written to the overflow buffer are not added.
    if (into_out) produced += room - zs.avail_out;
    if (rc == Z_STREAM_END) break;
    // No progress is possible and all input is used: the data ended before the stream did.
    if (rc == Z_BUF_ERROR && zs.avail_in == 0)
      throw ESkinError(label("the stream does not end (data runs out after " +
                             std::to_string(produced) + " unpacked bytes)"));
    // Any other result except Z_OK, such as damaged data, is reported with zlib's message when it
    // gives one.
    if (rc != Z_OK)
      throw ESkinError(label(std::string("the stream is damaged (") +
                             (zs.msg ? zs.msg : "zlib error " + std::to_string(rc)) + ")"));
  }
  if (produced < expected)
    throw ESkinError(label("the stream ends after " + std::to_string(produced) + " of " +
                           std::to_string(expected) + " bytes"));
  // The compressed bytes this stream used; the caller advances by this to reach the next entry.
  return zs.total_in;
}

}  // namespace

std::vector<PackedEntry> ReadPackedEntries(std::span<const std::uint8_t> data) {
  if (data.size() < kPackedMagic.size() ||
      std::memcmp(data.data(), kPackedMagic.data(), kPackedMagic.size()) != 0)
    throw ESkinError("Loaded data is not a packed AlphaSkin file");
  std::size_t pos = kPackedMagic.size();
  if (data.size() - pos < 4) throw ESkinError("Packed skin: the entry count is missing");
  const std::int32_t count = ReadInt32(data, pos);
  pos += 4;
  if (count < 0)
    throw ESkinError("Packed skin: the entry count " + std::to_string(count) + " is negative");
  // Each entry needs at least kMinEntrySize bytes, so 100 bytes after the count allow at most 6
  // entries. This runs before the vector of `count` entries is allocated.
  if (static_cast<std::size_t>(count) > (data.size() - pos) / kMinEntrySize)
    throw ESkinError("Packed skin: the entry count " + std::to_string(count) +
                     " is impossible for the " + std::to_string(data.size() - pos) +
                     " bytes that follow");

  std::vector<PackedEntry> entries(static_cast<std::size_t>(count));
  std::size_t unpacked = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    PackedEntry& entry = entries[i];
    EntryLabel label(i, count);
    auto left = [&] { return data.size() - pos; };
    if (left() < 4) throw ESkinError(label("the name length is missing (data ends)"));
    const std::int32_t name_length = ReadInt32(data, pos);
    pos += 4;
    if (name_length < 0)
      throw ESkinError(label("the name length " + std::to_string(name_length) + " is negative"));
    if (static_cast<std::size_t>(name_length) > left())
      throw ESkinError(label("the name length " + std::to_string(name_length) + " runs past the " +
                             std::to_string(left()) + " bytes left"));
    entry.name.assign(reinterpret_cast<const char*>(data.data() + pos), name_length);
    pos += name_length;
    // From here on, errors also name the entry.
    label.SetName(entry.name);
    if (left() < 4) throw ESkinError(label("the unpacked length is missing (data ends)"));
    const std::int32_t size = ReadInt32(data, pos);
    pos += 4;
    if (size < 0)
      throw ESkinError(label("the unpacked length " + std::to_string(size) + " is negative"));
    // Widened to 64 bits so that left() * 1032 cannot overflow. For example, 10 bytes left allow
    // at most 10320 unpacked bytes.
    if (static_cast<std::uint64_t>(size) > static_cast<std::uint64_t>(left()) * kMaxInflateRatio)
      throw ESkinError(label("the unpacked length " + std::to_string(size) +
                             " is impossible for the " + std::to_string(left()) + " bytes left"));
    // The sum is checked before inflating, so entries that each pass alone are still refused once
    // together they exceed kMaxSkinBytes. Each size is at most INT32_MAX and the sum is checked at
    // every step, so it cannot wrap.
    unpacked += static_cast<std::size_t>(size);
    if (unpacked > kMaxSkinBytes)
      throw ESkinError(label("the entries unpack to more than the " +
                             std::to_string(kMaxSkinBytes) + " bytes a skin may take"));
    // The container stores no packed length, so the position advances by what the stream itself
    // consumed.
    pos += InflateEntry(data.subspan(pos), static_cast<std::size_t>(size), entry.data, label);
  }
  return entries;
}

}  // namespace skin
