// Writes the packed skin container; our generator, tests and benchmarks make skins with it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "skin/packed_reader.h"

namespace skin {

std::vector<std::uint8_t> WritePackedEntries(std::span<const PackedEntry> entries);

// One zlib stream of `data`, as the container stores an entry.
std::vector<std::uint8_t> CompressStream(std::span<const std::uint8_t> data);

}  // namespace skin
