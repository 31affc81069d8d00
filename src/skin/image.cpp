#include "skin/image.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/exceptions.h"

namespace skin {

using platform::GErrorPtr;
namespace {

using platform::ESkinError;

// A skin image is a few hundred pixels a side; this only keeps hostile headers from making
// gdk-pixbuf allocate gigabytes.
constexpr std::uint64_t kMaxPixels = 16u << 20;

std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t pos) {
  return b[pos] | b[pos + 1] << 8 | b[pos + 2] << 16 | static_cast<std::uint32_t>(b[pos + 3]) << 24;
}
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t pos) {
  return static_cast<std::uint16_t>(b[pos] | b[pos + 1] << 8);
}

// Reads just enough of the headers to refuse sizes the data cannot back; decoding stays with
// gdk-pixbuf.
void CheckBitmapSize(std::span<const std::uint8_t> b) {
  if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') throw ESkinError("not a Windows bitmap");
  // gdk-pixbuf sizes its buffers from these fields before it has the bytes behind them.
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

Image DecodeBitmap(std::span<const std::uint8_t> bytes) {
  CheckBitmapSize(bytes);
  GError* raw_error = nullptr;
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("bmp", &raw_error));
  GErrorPtr error(raw_error);
  if (!loader) throw ESkinError(std::string("no bitmap decoder: ") + error->message);
  const bool written =
      gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), &raw_error);
  error.reset(raw_error);
  raw_error = nullptr;
  // Close even after a failed write: the loader must be closed before it is released.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &raw_error : nullptr);
  if (!error) error.reset(raw_error);
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());  // owned by the loader
  if (!written || !closed || !pixbuf)
    throw ESkinError(error ? error->message : "the bitmap cannot be decoded");
  if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
      gdk_pixbuf_get_bits_per_sample(pixbuf) != 8)
    throw ESkinError("the bitmap decodes to an unexpected pixel format");

  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int source_stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guint8* source = gdk_pixbuf_read_pixels(pixbuf);
  Image image = Image::Blank(width, height);
  for (int y = 0; y < height; ++y) {
    const guint8* row = source + static_cast<std::size_t>(y) * source_stride;
    std::uint8_t* out = image.At(0, y);
    if (channels == 4) {
      std::memcpy(out, row, static_cast<std::size_t>(width) * 4);
      continue;
    }
    for (int x = 0; x < width; ++x, row += channels, out += 4) {
      out[0] = row[0];
      out[1] = row[1];
      out[2] = row[2];
      out[3] = 255;
    }
  }
  return image;
}

std::vector<std::uint8_t> EncodeBitmap(const Image& image) {
  constexpr std::uint32_t kFileHeader = 14, kInfoHeader = 124;
  const std::uint32_t data_size = static_cast<std::uint32_t>(image.width) * image.height * 4;
  std::vector<std::uint8_t> out;
  out.reserve(kFileHeader + kInfoHeader + data_size);
  auto u16 = [&](std::uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  out.push_back('B');
  out.push_back('M');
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
  u32(0x73524742);                           // 'sRGB'
  out.resize(kFileHeader + kInfoHeader, 0);  // endpoints, gamma, intent, profile: unused
  for (int y = image.height - 1; y >= 0; --y) {
    const std::uint8_t* p = image.At(0, y);
    for (int x = 0; x < image.width; ++x, p += 4) {
      out.push_back(p[2]);
      out.push_back(p[1]);
      out.push_back(p[0]);
      out.push_back(p[3]);
    }
  }
  return out;
}

GObjectPtr<GdkPixbuf> MakePixbuf(const Image& image) {
  // The pixbuf takes its own reference to the bytes.
  const std::unique_ptr<GBytes, decltype(&g_bytes_unref)> bytes(
      g_bytes_new(image.pixels.data(), image.pixels.size()), &g_bytes_unref);
  return GObjectPtr<GdkPixbuf>(gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                         image.width, image.height, image.stride));
}

}  // namespace skin
