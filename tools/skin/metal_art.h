// Draws our skin "MacMetal": brushed-metal frames and buttons, round caption buttons, check boxes,
// and writes the Options.dat that describes them. Everything is drawn by code.
#pragma once

#include <vector>

#include "skin/packed_reader.h"

namespace skin_art {

// `scale` multiplies every size (1 = the carried skin; larger ones for the benchmark). Entries:
// "Options.dat", "Master.bmp", "ButtonHuge.bmp".
std::vector<skin::PackedEntry> MakeMacMetal(double scale);

}  // namespace skin_art
