// Small skins and temp folders for the skin tests.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "skin/image.h"
#include "skin/packed_writer.h"

namespace skin_test {

inline std::vector<std::uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

// A 4x2 bitmap: red row over a half-transparent blue row.
inline std::vector<std::uint8_t> TinyBitmap() {
  skin::Image image = skin::Image::Blank(4, 2);
  for (int x = 0; x < 4; ++x) {
    std::uint8_t* top = image.At(x, 0);
    top[0] = 255, top[3] = 255;
    std::uint8_t* bottom = image.At(x, 1);
    bottom[2] = 255, bottom[3] = 128;
  }
  return skin::EncodeBitmap(image);
}

// Options naming the skin (so a test sees which copy was read) over the tiny bitmap.
inline std::string TinyOptions(const std::string& name, const std::string& version = "8.00") {
  return "[GLOBALINFO]\nVERSION=" + version + "\nNAME=" + name +
         "\nMASTERBITMAP=Master.bmp\n[BUTTON]\nRECT=0,0,4,2\nMARGINS=1,0,1,0\nFONTCOLOR=#102030\n";
}

inline std::vector<std::uint8_t> TinySkin(const std::string& name,
                                          const std::string& version = "8.00") {
  const std::vector<skin::PackedEntry> entries = {
      {"Options.dat", Bytes(TinyOptions(name, version))}, {"Master.bmp", TinyBitmap()}};
  return skin::WritePackedEntries(entries);
}

inline void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder for one test.
class TempDir : public test_support::TempFolder {
 public:
  TempDir() : TempFolder("skin-test") {}
};

}  // namespace skin_test
