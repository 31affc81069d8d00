#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "fixtures.h"
#include "os/exceptions.h"
#include "skin/image.h"

namespace {

// Straight RGBA to the premultiplied 0xAARRGGBB words both backends draw from, rounded to nearest,
// into rows as far apart as the target's.
TEST(Bitmap, PremultipliedArgbWords) {
  struct Case {
    std::uint8_t rgba[4];
    std::uint32_t argb;
  } cases[] = {{{0x12, 0x34, 0x56, 0xFF}, 0xFF123456},
               {{0xFF, 0x80, 0x01, 0x80}, 0x80804001},
               {{0xFF, 0xFF, 0xFF, 0x00}, 0x00000000},
               {{0xC8, 0x64, 0x02, 0x01}, 0x01010000}};
  skin::Image image = skin::Image::Blank(static_cast<int>(std::size(cases)), 2);
  for (int x = 0; x < image.width; ++x)
    for (int y = 0; y < 2; ++y) std::copy_n(cases[x].rgba, 4, image.At(x, y));
  const std::size_t row_words = image.width + 3;
  std::vector<std::uint32_t> words(row_words * 2, 0xDEADBEEF);
  skin::CopyPremultipliedArgb(image, words.data(), row_words);
  for (int x = 0; x < image.width; ++x) {
    EXPECT_EQ(words[x], cases[x].argb) << x;
    EXPECT_EQ(words[row_words + x], cases[x].argb) << x;
  }
  EXPECT_EQ(words[image.width], 0xDEADBEEF);  // the padding stays
}

TEST(Bitmap, KeepsAlphaOf32BitBitmaps) {
  const skin::Image image = skin::DecodeBitmap(skin_test::TinyBitmap());
  ASSERT_EQ(image.width, 4);
  ASSERT_EQ(image.height, 2);
  EXPECT_EQ(std::vector<int>(image.At(1, 0), image.At(1, 0) + 4),
            (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(std::vector<int>(image.At(2, 1), image.At(2, 1) + 4),
            (std::vector<int>{0, 0, 255, 128}));
}

// A classic 24-bit bitmap (BITMAPINFOHEADER, rows bottom-up and padded to four bytes), as most
// skin editors write them: a 3x3 picture in one colour but for a differently coloured top left.
std::vector<std::uint8_t> TwentyFourBitBitmap() {
  std::vector<std::uint8_t> bytes = {'B', 'M'};
  auto u32 = [&](std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back((v >> shift) & 0xFF);
  };
  auto u16 = [&](std::uint16_t v) {
    bytes.push_back(v & 0xFF);
    bytes.push_back(v >> 8);
  };
  const std::uint32_t row = 12;  // 9 bytes of pixels, padded
  u32(14 + 40 + 3 * row);
  u32(0);
  u32(14 + 40);
  u32(40);
  u32(3);
  u32(3);
  u16(1);
  u16(24);
  for (int i = 0; i < 6; ++i) u32(0);  // BI_RGB, sizes, resolutions, palette counts
  for (int y = 2; y >= 0; --y) {
    for (int x = 0; x < 3; ++x) {
      const bool corner = x == 0 && y == 0;
      bytes.insert(bytes.end(), {0x33, 0x22, static_cast<std::uint8_t>(corner ? 0xEE : 0x11)});
    }
    bytes.insert(bytes.end(), {0, 0, 0});
  }
  return bytes;
}

TEST(Bitmap, Decodes24BitBitmapsAsOpaque) {
  const skin::Image image = skin::DecodeBitmap(TwentyFourBitBitmap());
  ASSERT_EQ(image.width, 3);
  ASSERT_EQ(image.height, 3);
  EXPECT_EQ(std::vector<int>(image.At(2, 2), image.At(2, 2) + 4),
            (std::vector<int>{0x11, 0x22, 0x33, 255}));
  EXPECT_EQ(std::vector<int>(image.At(0, 0), image.At(0, 0) + 4),
            (std::vector<int>{0xEE, 0x22, 0x33, 255}));
}

TEST(Bitmap, RefusesDamagedAndOversizedBitmaps) {
  std::vector<std::uint8_t> truncated = skin_test::TinyBitmap();
  // Cut, not resized: under the sanitizers GCC 12 takes resize's growing path for a memset of
  // nearly 2^64 bytes.
  truncated.erase(truncated.end() - 5, truncated.end());
  std::vector<std::uint8_t> huge = skin_test::TinyBitmap();
  huge[18] = huge[19] = huge[22] = huge[23] = 0xFF;  // 65535 x 65535
  huge[20] = huge[24] = 0;
  for (const auto& bytes : {std::vector<std::uint8_t>{'B', 'M', 1, 2}, truncated, huge})
    EXPECT_THROW(skin::DecodeBitmap(bytes), os::ESkinError);
}

}  // namespace
