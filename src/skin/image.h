// Decoded skin pictures. Pixels are 8-bit RGBA with straight (not premultiplied) alpha, rows top
// to bottom `stride` bytes apart: exactly the layout of a GdkPixbuf with alpha, so the renderer
// can wrap them (MakePixbuf) or convert them to cairo's premultiplied ARGB32 itself.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <span>
#include <vector>

#include "platform/owning_ptr.h"

namespace skin {

using platform::GObjectPtr;

struct Image {
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes per row, width * 4 for images we make
  std::vector<std::uint8_t> pixels;

  static Image Blank(int width, int height);  // fully transparent
  std::uint8_t* At(int x, int y) { return pixels.data() + y * stride + x * 4; }
  const std::uint8_t* At(int x, int y) const { return pixels.data() + y * stride + x * 4; }
};

// Decodes a Windows bitmap (any depth gdk-pixbuf reads; 32-bit ones with an alpha mask keep their
// alpha). Bitmaps over 16 M pixels or whose pixel rows are missing are refused before decoding.
// Throws platform::ESkinError with gdk-pixbuf's reason.
Image DecodeBitmap(std::span<const std::uint8_t> bytes);

// A 32-bit bitmap with alpha (BITMAPV5HEADER, bit fields), as our skin generator stores images.
std::vector<std::uint8_t> EncodeBitmap(const Image& image);

// A GdkPixbuf holding a copy of the pixels.
GObjectPtr<GdkPixbuf> MakePixbuf(const Image& image);

}  // namespace skin
