// The packed skin container (".asz" files and the Data of carried skins). Layout, little-endian:
//   "ASzf", int32 entry count, then per entry: int32 name length, name bytes, int32 unpacked
//   length, one zlib stream (its packed length is not stored; the next entry starts after it).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace skin {

inline constexpr std::string_view kPackedMagic = "ASzf";

struct PackedEntry {
  std::string name;  // 8-bit, as stored
  std::vector<std::uint8_t> data;
};

// Unpacks every entry. Throws platform::ESkinError naming the entry and what is wrong; declared
// lengths are checked against what the remaining bytes could hold before anything is allocated.
std::vector<PackedEntry> ReadPackedEntries(std::span<const std::uint8_t> data);

}  // namespace skin
