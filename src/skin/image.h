// Decoded skin pictures. Pixels are 8-bit RGBA with straight (not premultiplied) alpha, rows top
// to bottom `stride` bytes apart: the layout of a GdkPixbuf with alpha, so a renderer can wrap
// them or convert them to premultiplied pixels itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace skin {

struct Image {
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes per row, width * 4 for images we make
  std::vector<std::uint8_t> pixels;

  static Image Blank(int width, int height);  // fully transparent
  std::uint8_t* At(int x, int y) { return pixels.data() + y * stride + x * 4; }
  const std::uint8_t* At(int x, int y) const { return pixels.data() + y * stride + x * 4; }
};

// A colour channel multiplied by its alpha, both 0..255, rounded to nearest.
constexpr std::uint32_t Premultiplied(std::uint32_t channel, std::uint32_t alpha) {
  return (channel * alpha + 127) / 255;
}

// The image's pixels premultiplied by their alpha, as 32-bit words 0xAARRGGBB (the layout of
// cairo's ARGB32 surfaces and of 32-bit DIB sections alike), into rows `row_words` words apart.
void CopyPremultipliedArgb(const Image& image, std::uint32_t* target, std::size_t row_words);

// Decodes an uncompressed Windows bitmap of 1, 4, 8, 16, 24 or 32 bits (32-bit ones with an alpha
// mask keep their alpha unless it is zero throughout). Bitmaps over 16 M pixels or whose pixel
// rows are missing are refused before decoding. Throws os::ESkinError with the reason.
Image DecodeBitmap(std::span<const std::uint8_t> bytes);

// A 32-bit bitmap with alpha (BITMAPV5HEADER, bit fields), as our skin generator stores images.
std::vector<std::uint8_t> EncodeBitmap(const Image& image);

}  // namespace skin
