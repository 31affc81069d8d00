// The packed skin container (".asz" files and the Data of carried skins). Layout, little-endian:
//   "ASzf", int32 entry count, then per entry: int32 name length, name bytes, int32 unpacked
//   length, one zlib stream (its packed length is not stored; the next entry starts after it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace skin {

inline constexpr std::string_view kPackedMagic = "ASzf";

// What a skin may take, packed or unpacked. A skin is one options text and a few bitmaps of window
// parts: the carried one unpacks to under 400 KB, and even 32-bit bitmaps of every part at four
// times the usual size stay far below this. Beyond it a file is not a skin but a way to freeze
// the program or exhaust its memory (deflate alone expands data up to 1032 times).
inline constexpr std::size_t kMaxSkinBytes = 64 * 1024 * 1024;

struct PackedEntry {
  std::string name;  // 8-bit, as stored
  std::vector<std::uint8_t> data;
};

// Unpacks every entry. Throws os::ESkinError naming the entry and what is wrong; declared
// lengths are checked against what the remaining bytes could hold, and their sum against
// kMaxSkinBytes, before anything is allocated.
std::vector<PackedEntry> ReadPackedEntries(std::span<const std::uint8_t> data);

}  // namespace skin
