// Draws the program's icon and writes it as a six-image icon file: 16, 32 and 48 pixels, each as
// an 8-bit palette image and as a 32-bit image with alpha; or, for desktop icon themes, as one PNG
// per size, each drawn at its own size: DIR/SIZExSIZE/apps/NAME.png.
//   make_icon OUT.ico
//   make_icon --png DIR NAME SIZE...
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Rgba {
  double r = 0, g = 0, b = 0, a = 0;
};

// A globe behind a page, with a red "no" badge: a browser that blocks ads. Edges are smoothed over
// twice `aa` (in image widths).
Rgba Pixel(double x, double y, double aa) {  // x, y in 0..1
  auto blend = [](Rgba under, Rgba over, double coverage) {
    double a = over.a * coverage;
    return Rgba{under.r * (1 - a) + over.r * a, under.g * (1 - a) + over.g * a,
                under.b * (1 - a) + over.b * a, under.a + a * (1 - under.a)};
  };
  // smooth maps a signed distance to coverage that falls linearly from 1 at -width/2 to 0 at
  // +width/2; a point exactly on the edge gets 0.5.
  auto smooth = [](double distance, double width) {
    return std::clamp(0.5 - distance / width, 0.0, 1.0);
  };
  Rgba out;
  // The globe is a disc centred at (0.45, 0.45) with radius 0.42.
  double dx = x - 0.45, dy = y - 0.45, radius = std::hypot(dx, dy);
  // Shade falls with distance from (0.3, 0.3); at the globe centre that distance is about 0.212,
  // giving a shade of about 0.873.
  double shade = 1.0 - 0.6 * std::hypot(x - 0.3, y - 0.3);
  out = blend(out, {0.10 * shade, 0.45 * shade, 0.85 * shade, 1}, smooth(radius - 0.42, aa * 2));
  // The distance to the nearest grid line: the vertical axis, an ellipse narrowed 2.2 times in x,
  // the equator, and two parallels at dy = ±0.22. The lines are drawn 0.03 wide.
  double meridian = std::min({std::abs(dx), std::abs(std::hypot(dx * 2.2, dy) - 0.42), std::abs(dy),
                              std::abs(std::abs(dy) - 0.22)});
  // The radius test keeps the grid lines from spilling outside the disc.
  if (radius < 0.42) out = blend(out, {0.85, 0.95, 1, 0.7}, smooth(meridian - 0.015, aa * 2));
  // The badge is a disc of radius 0.24 centred at (0.74, 0.74), so it overlaps the globe's lower
  // right.
  double bx = x - 0.74, by = y - 0.74, badge = std::hypot(bx, by);
  out = blend(out, {0.85, 0.1, 0.1, 1}, smooth(badge - 0.24, aa * 2));
  // The distance from the diagonal through the badge centre where bx equals by. The bar is only
  // drawn within radius 0.17 of that centre.
  double bar = std::abs((bx - by) / std::sqrt(2.0));
  // blend composites one layer: the layer's alpha is scaled by its coverage, colours mix by that
  // amount and alpha follows source-over, so an opaque base stays opaque; with over.a 0.7 and
  // coverage 0.5, the colour moves 35% of the way toward the layer's colour.
  if (badge < 0.17) out = blend(out, {1, 1, 1, 1}, smooth(bar - 0.045, aa * 2));
  // The white ring at radius 0.2, 0.04 wide, is painted last so it lies over both the red disc and
  // the bar.
  out = blend(out, {1, 1, 1, 1}, smooth(std::abs(badge - 0.2) - 0.02, aa * 2));
  return out;
}

// Four samples per pixel.
std::vector<Rgba> Draw(int size, double aa) {
  // Row-major with the top row first: the pixel at (x, y) is at index y * size + x.
  std::vector<Rgba> image(size * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Rgba sum;
      // A 2x2 grid of samples at quarter offsets, each weighing a quarter.
      for (double sy : {0.25, 0.75})
        for (double sx : {0.25, 0.75}) {
          Rgba p = Pixel((x + sx) / size, (y + sy) / size, aa);
          // Colour is summed weighted by alpha, so transparent samples do not drag edge colours
          // toward their own colour.
          sum.r += p.r * p.a / 4, sum.g += p.g * p.a / 4, sum.b += p.b * p.a / 4, sum.a += p.a / 4;
        }
      // Dividing by alpha returns straight colour. A pixel with no coverage keeps zero colour and
      // zero alpha.
      if (sum.a > 0) sum.r /= sum.a, sum.g /= sum.a, sum.b /= sum.a;
      image[y * size + x] = sum;
    }
  return image;
}

// The icon file's images keep the edge they were first drawn with, so its bytes stay the same.
constexpr double kIconEdge = 1.0 / 48;

// Little-endian, low byte first: 0x1234 appends 0x34 and then 0x12.
void Put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(v & 0xFF);
  out.push_back(v >> 8 & 0xFF);
}
void Put32(std::vector<std::uint8_t>& out, unsigned v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
// The value is clamped first, so out-of-range values become 0 or 255; 0.5 gives lround(127.5) =
// 128.
std::uint8_t Byte(double v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// 6x6x6 colour cube, then a ramp of greys.
std::array<std::array<std::uint8_t, 3>, 256> Palette() {
  // Indices 0..215 hold the 6x6x6 cube in steps of 51; indices 216..255 hold the greys.
  std::array<std::array<std::uint8_t, 3>, 256> palette{};
  int i = 0;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        palette[i++] = {std::uint8_t(r * 51), std::uint8_t(g * 51), std::uint8_t(b * 51)};
  // k runs from 0 to 39, and the grey goes from 5 at k = 0 to 5 + 250 = 255 at k = 39.
  for (int k = 0; i < 256; ++i, ++k) {
    auto grey = static_cast<std::uint8_t>(5 + k * 250 / 39);
    palette[i] = {grey, grey, grey};
  }
  return palette;
}

// Builds one icon image: a 40-byte bitmap header, then for 8 bits a 256-entry palette, then
// bottom-up colour rows, then a 1-bit mask.
std::vector<std::uint8_t> ImageEntry(int size, int bits) {
  std::vector<Rgba> image = Draw(size, kIconEdge);
  std::vector<std::uint8_t> out;
  // Rows are padded to 4 bytes. At 16 pixels an 8-bit row is 16 bytes, a 32-bit row is 64 bytes,
  // and a mask row is ((16 + 31) / 32) * 4 = 4 bytes.
  int xor_stride = (size * bits / 8 + 3) / 4 * 4, and_stride = ((size + 31) / 32) * 4;
  // The header height is twice the size because the colour rows and the mask rows are stacked in
  // one image.
  Put32(out, 40), Put32(out, size), Put32(out, size * 2), Put16(out, 1), Put16(out, bits);
  Put32(out, 0), Put32(out, (xor_stride + and_stride) * size);
  Put32(out, 0), Put32(out, 0), Put32(out, bits == 8 ? 256 : 0), Put32(out, 0);
  auto palette = Palette();
  if (bits == 8)
    for (auto& c : palette) out.insert(out.end(), {c[2], c[1], c[0], 0});
  for (int y = size - 1; y >= 0; --y) {  // bottom-up
    size_t row = out.size();
    for (int x = 0; x < size; ++x) {
      const Rgba& p = image[y * size + x];
      if (bits == 32) {
        out.insert(out.end(), {Byte(p.b), Byte(p.g), Byte(p.r), Byte(p.a)});
      } else {
        // Finds the nearest palette entry by squared RGB distance; on a tie the lower index wins.
        int best = 0, best_distance = 1 << 30;
        for (int i = 0; i < 256; ++i) {
          int d = 0;
          for (int c = 0; c < 3; ++c) {
            int v = Byte(c == 0 ? p.r : c == 1 ? p.g : p.b) - palette[i][c];
            d += v * v;
          }
          if (d < best_distance) best = i, best_distance = d;
        }
        // Pixels under half alpha take index 0; the mask marks these same pixels transparent.
        out.push_back(p.a >= 0.5 ? best : 0);
      }
    }
    // Pads the row with zeros up to the stride; nothing changes when the row already fills it.
    out.resize(row + xor_stride, 0);
  }
  for (int y = size - 1; y >= 0; --y) {  // mask: set bits are transparent
    std::vector<std::uint8_t> row(and_stride, 0);
    for (int x = 0; x < size; ++x)
      if (image[y * size + x].a < 0.5) row[x / 8] |= 0x80 >> (x % 8);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

void PutBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(v >> shift & 0xFF);
}

// The length counts only the data. The CRC covers the type and the data, which is why start is
// taken after the length is written.
void PutChunk(std::vector<std::uint8_t>& png, const char* type,
              const std::vector<std::uint8_t>& data) {
  PutBigEndian32(png, data.size());
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  PutBigEndian32(png, crc32(0, png.data() + start, png.size() - start));
}

// A non-interlaced 8-bit RGBA PNG, its image data compressed by zlib.
std::vector<std::uint8_t> Png(int size) {
  // Edges one pixel wide at every size.
  const std::vector<Rgba> image = Draw(size, 0.5 / size);
  std::vector<std::uint8_t> raw;
  for (int y = 0; y < size; ++y) {
    // Each PNG row is preceded by a filter-type byte.
    raw.push_back(0);  // no filter
    for (int x = 0; x < size; ++x) {
      const Rgba& p = image[y * size + x];
      raw.insert(raw.end(), {Byte(p.r), Byte(p.g), Byte(p.b), Byte(p.a)});
    }
  }
  // compressBound gives the worst-case output size; compress2 then replaces packed_size with the
  // real length.
  uLongf packed_size = compressBound(raw.size());
  std::vector<std::uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), raw.size(), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("zlib could not compress the image");
  packed.resize(packed_size);
  std::vector<std::uint8_t> header;
  PutBigEndian32(header, size), PutBigEndian32(header, size);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive, progressive
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  return png;
}

// Returns false when the file could not be opened or written, since a failed stream makes flush()
// test false.
bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return static_cast<bool>(out.flush());
}

int WritePngs(const std::filesystem::path& folder, const std::string& name,
              const std::vector<std::string>& sizes) {
  for (const std::string& text : sizes) {
    // stoi throws on text that is not numeric, and main catches it; it also accepts a numeric
    // prefix, so "12abc" is read as 12.
    const int size = std::stoi(text);
    if (size < 1 || size > 1024) throw std::runtime_error("icon size out of range: " + text);
    const std::string square = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path apps = folder / square / "apps";
    // Creates folder/NxN/apps, including any missing parents, before writing NAME.png into it.
    std::filesystem::create_directories(apps);
    if (!WriteFile(apps / (name + ".png"), Png(size)))
      throw std::runtime_error("cannot write " + (apps / (name + ".png")).string());
  }
  // Reached only after every size is written; any failure throws instead.
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // PNG mode needs at least one size after DIR and NAME, hence argc >= 5.
  if (argc >= 5 && std::string(argv[1]) == "--png") {
    try {
      return WritePngs(argv[2], argv[3], std::vector<std::string>(argv + 4, argv + argc));
    } catch (const std::exception& error) {
      std::cerr << "make_icon: " << error.what() << "\n";
      return 1;
    }
  }
  if (argc != 2) {
    std::cerr << "usage: make_icon OUT.ico\n       make_icon --png DIR NAME SIZE...\n";
    return 1;
  }
  // Pairs of size and bits per pixel. Their order is the order of the directory entries and of the
  // image data.
  const std::pair<int, int> images[] = {{16, 8}, {32, 8}, {48, 8}, {16, 32}, {32, 32}, {48, 32}};
  std::vector<std::vector<std::uint8_t>> entries;
  for (auto [size, bits] : images) entries.push_back(ImageEntry(size, bits));
  std::vector<std::uint8_t> file;
  // Icon directory header: a reserved 0, type 1, then the image count.
  Put16(file, 0), Put16(file, 1), Put16(file, entries.size());
  // The first image starts after the 6-byte header and 16 bytes per entry: 6 + 16 * 6 = 102.
  unsigned offset = 6 + 16 * entries.size();
  for (size_t i = 0; i < entries.size(); ++i) {
    auto [size, bits] = images[i];
    // Width and height as single bytes, then colour count 0 and a reserved 0.
    file.insert(file.end(), {std::uint8_t(size), std::uint8_t(size), 0, 0});
    // Planes 1, bits per pixel, the entry's byte length, and its offset in the file.
    Put16(file, 1), Put16(file, bits), Put32(file, entries[i].size()), Put32(file, offset);
    offset += entries[i].size();
  }
  for (auto& entry : entries) file.insert(file.end(), entry.begin(), entry.end());
  std::ofstream(argv[1], std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), file.size());
  return 0;
}
