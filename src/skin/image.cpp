#include "skin/image.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "os/exceptions.h"

// stb_image decodes in memory with no system calls, so the same decoder serves every build and
// the fuzzer sees all of it. Only its bitmap reader is compiled in.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS (1 << 16)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace skin {

namespace {

using os::ESkinError;

// A skin image is a few hundred pixels a side; this only keeps hostile headers from making the
// decoder allocate gigabytes.
constexpr std::uint64_t kMaxPixels = 16u << 20;

std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t pos) {
  return b[pos] | b[pos + 1] << 8 | b[pos + 2] << 16 | static_cast<std::uint32_t>(b[pos + 3]) << 24;
}
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t pos) {
  return static_cast<std::uint16_t>(b[pos] | b[pos + 1] << 8);
}

// Reads just enough of the headers to refuse sizes the data cannot back before the decoder sizes
// its buffers from them. Returns whether the bitmap is 32-bit BI_RGB, whose fourth byte is not
// alpha but reserved: such bitmaps are opaque.
bool CheckBitmapSize(std::span<const std::uint8_t> b) {
  if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') throw ESkinError("not a Windows bitmap");
  // A decoder sizes its buffers from these fields before it has the bytes behind them.
  const std::uint64_t offset = U32(b, 10);
  const std::uint64_t header = U32(b, 14);
  if (offset > b.size() || header < 12 || header > 124 || header > b.size() - 14)
    throw ESkinError("the bitmap headers are damaged");
  std::int64_t width = 0, height = 0;
  std::uint32_t bits = 0, compression = 0;
  if (header == 12) {
    width = U16(b, 18);
    height = U16(b, 20);
    bits = U16(b, 24);
  } else {
    if (header < 40 || b.size() < 54) throw ESkinError("the bitmap header is truncated");
    width = static_cast<std::int32_t>(U32(b, 18));
    height = std::llabs(static_cast<std::int32_t>(U32(b, 22)));
    bits = U16(b, 28);
    compression = U32(b, 30);
    if (static_cast<std::uint64_t>(U32(b, 46)) * 4 > b.size())
      throw ESkinError("the bitmap colour table is larger than the file");
  }
  if (width <= 0 || height <= 0)
    throw ESkinError("the bitmap size " + std::to_string(width) + "x" + std::to_string(height) +
                     " is invalid");
  if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxPixels)
    throw ESkinError("the bitmap size " + std::to_string(width) + "x" + std::to_string(height) +
                     " is too large");
  // Uncompressed rows (BI_RGB, BI_BITFIELDS, BI_ALPHABITFIELDS) must all be there.
  if (compression == 0 || compression == 3 || compression == 6) {
    const std::uint64_t row = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
    if (row * static_cast<std::uint64_t>(height) > b.size() - offset)
      throw ESkinError("the bitmap pixel data is truncated");
  }
  return bits == 32 && compression == 0;
}

}  // namespace

Image Image::Blank(int width, int height) {
  Image image;
  image.width = width;
  image.height = height;
  image.stride = width * 4;
  image.pixels.assign(static_cast<std::size_t>(image.stride) * height, 0);
  return image;
}

void CopyPremultipliedArgb(const Image& image, std::uint32_t* target, std::size_t row_words) {
  for (int y = 0; y < image.height; ++y) {
    std::uint32_t* row = target + static_cast<std::size_t>(y) * row_words;
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* p = image.At(x, y);
      const std::uint32_t a = p[3];
      row[x] = a << 24 | Premultiplied(p[0], a) << 16 | Premultiplied(p[1], a) << 8 |
               Premultiplied(p[2], a);
    }
  }
}

Image DecodeBitmap(std::span<const std::uint8_t> bytes) {
  const bool opaque = CheckBitmapSize(bytes);
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX))
    throw ESkinError("the bitmap is too large");
  int width = 0, height = 0, channels = 0;
  const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                            &channels, 4),
      &stbi_image_free);
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    throw ESkinError(std::string("the bitmap cannot be decoded: ") +
                     (reason ? reason : "unknown format"));
  }
  Image image = Image::Blank(width, height);
  std::memcpy(image.pixels.data(), pixels.get(), image.pixels.size());
  if (opaque)
    for (std::size_t alpha = 3; alpha < image.pixels.size(); alpha += 4) image.pixels[alpha] = 255;
  return image;
}

std::vector<std::uint8_t> EncodeBitmap(const Image& image) {
  constexpr std::uint32_t kFileHeader = 14, kInfoHeader = 124;
  const std::uint32_t data_size = static_cast<std::uint32_t>(image.width) * image.height * 4;
  // Sized once and written through an index: growing it with push_back after reserve makes the
  // i686 mingw-w64 GCC 14 see a free of a non-heap object that is not there.
  std::vector<std::uint8_t> out(kFileHeader + kInfoHeader + data_size, 0);
  std::size_t at = 0;
  auto u16 = [&](std::uint32_t v) {
    out[at++] = v & 0xFF;
    out[at++] = (v >> 8) & 0xFF;
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  out[at++] = 'B';
  out[at++] = 'M';
  u32(kFileHeader + kInfoHeader + data_size);
  u32(0);
  u32(kFileHeader + kInfoHeader);
  u32(kInfoHeader);
  u32(image.width);
  u32(image.height);  // positive: rows stored bottom-up
  u16(1);
  u16(32);
  u32(3);  // BI_BITFIELDS
  u32(data_size);
  u32(2835);  // 72 dpi
  u32(2835);
  u32(0);
  u32(0);
  u32(0x00FF0000);  // red, green, blue, alpha masks
  u32(0x0000FF00);
  u32(0x000000FF);
  u32(0xFF000000);
  u32(0x73524742);                 // 'sRGB'
  at = kFileHeader + kInfoHeader;  // endpoints, gamma, intent, profile: unused, left zero
  for (int y = image.height - 1; y >= 0; --y) {
    const std::uint8_t* p = image.At(0, y);
    for (int x = 0; x < image.width; ++x, p += 4) {
      out[at++] = p[2];
      out[at++] = p[1];
      out[at++] = p[0];
      out[at++] = p[3];
    }
  }
  return out;
}

}  // namespace skin
