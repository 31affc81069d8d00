// skin_generator [--scale S] OUTPUT.asz: writes our MacMetal skin as a packed skin file.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "metal_art.h"
#include "skin/packed_writer.h"

int main(int argc, char** argv) {
  double scale = 1;
  std::string output;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // A trailing "--scale" with no value falls through to the else branch and becomes the output
    // name. When several plain arguments are given, the last one wins.
    if (argument == "--scale" && i + 1 < argc) {
      // strtod yields 0 for unparsable text, and the range check below rejects 0.
      scale = std::strtod(argv[++i], nullptr);
    } else {
      output = argument;
    }
  }
  // Written negated so that a NaN scale, for which every comparison is false, is rejected too.
  if (output.empty() || !(scale >= 0.5 && scale <= 16)) {
    std::cerr << "usage: skin_generator [--scale 0.5..16] OUTPUT.asz\n";
    return 2;
  }
  try {
    const std::vector<std::uint8_t> packed =
        skin::WritePackedEntries(skin_art::MakeMacMetal(scale));
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(packed.data()),
               static_cast<std::streamsize>(packed.size()));
    // The flush result reports a failure to open or to write.
    if (!file.flush()) {
      std::cerr << "skin_generator: cannot write " << output << "\n";
      return 1;
    }
  } catch (const std::exception& error) {
    std::cerr << "skin_generator: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
