// Draws the two window-shadow images the program carries as resources "acSHDA" (active window)
// and "acSHDI" (inactive): a soft dark edge fading out, as PNG with alpha.
//   make_shadows OUT_DIR
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 48;  // the shadow's corner piece and edges, nine-sliced when drawn

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back((value >> shift) & 0xFF);
}

void Chunk(std::vector<std::uint8_t>& png, const char* type,
           const std::vector<std::uint8_t>& data) {
  Put32(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  Put32(png, static_cast<std::uint32_t>(
                 crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
}

// RGBA rows, each after filter byte 0, deflated by zlib.
std::vector<std::uint8_t> EncodePng(int size, const std::vector<std::uint8_t>& rgba) {
  std::vector<std::uint8_t> raw;
  for (int y = 0; y < size; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), rgba.begin() + y * size * 4, rgba.begin() + (y + 1) * size * 4);
  }
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    throw std::runtime_error("deflate failed");
  packed.resize(packed_size);

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  Put32(header, size);
  Put32(header, size);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", {});
  return png;
}

// Black, its alpha falling off with the distance from the centre of the picture.
std::vector<std::uint8_t> Shadow(double strength) {
  std::vector<std::uint8_t> rgba(kSize * kSize * 4, 0);
  const double centre = (kSize - 1) / 2.0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const double distance = std::hypot(x - centre, y - centre) / centre;
      const double alpha = strength * std::pow(std::clamp(1.0 - distance, 0.0, 1.0), 2.0);
      rgba[(y * kSize + x) * 4 + 3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
    }
  return rgba;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_shadows OUT_DIR\n";
    return 2;
  }
  try {
    for (const auto& [name, strength] : {std::pair{"acSHDA.png", 0.55}, {"acSHDI.png", 0.3}}) {
      const std::vector<std::uint8_t> png = EncodePng(kSize, Shadow(strength));
      std::ofstream file(std::string(argv[1]) + "/" + name, std::ios::binary | std::ios::trunc);
      file.write(reinterpret_cast<const char*>(png.data()),
                 static_cast<std::streamsize>(png.size()));
      if (!file) throw std::runtime_error(std::string("cannot write ") + name);
    }
  } catch (const std::exception& error) {
    std::cerr << "make_shadows: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
