#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <vector>

#include "fixtures.h"
#include "platform/exceptions.h"
#include "skin/image.h"

namespace {

TEST(Bitmap, KeepsAlphaOf32BitBitmaps) {
  const skin::Image image = skin::DecodeBitmap(skin_test::TinyBitmap());
  ASSERT_EQ(image.width, 4);
  ASSERT_EQ(image.height, 2);
  EXPECT_EQ(std::vector<int>(image.At(1, 0), image.At(1, 0) + 4),
            (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(std::vector<int>(image.At(2, 1), image.At(2, 1) + 4),
            (std::vector<int>{0, 0, 255, 128}));
}

TEST(Bitmap, Decodes24BitBitmapsAsOpaque) {
  // gdk-pixbuf's own encoder writes 24-bit bitmaps, as most skin editors do.
  platform::GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 3, 3));
  gdk_pixbuf_fill(pixbuf.get(), 0x11223300);
  gchar* buffer = nullptr;
  gsize size = 0;
  ASSERT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, "bmp", nullptr, nullptr));
  const std::vector<std::uint8_t> bytes(buffer, buffer + size);
  g_free(buffer);

  const skin::Image image = skin::DecodeBitmap(bytes);
  EXPECT_EQ(std::vector<int>(image.At(2, 2), image.At(2, 2) + 4),
            (std::vector<int>{0x11, 0x22, 0x33, 255}));
}

TEST(Bitmap, RefusesDamagedAndOversizedBitmaps) {
  std::vector<std::uint8_t> truncated = skin_test::TinyBitmap();
  truncated.resize(truncated.size() - 5);
  std::vector<std::uint8_t> huge = skin_test::TinyBitmap();
  huge[18] = huge[19] = huge[22] = huge[23] = 0xFF;  // 65535 x 65535
  huge[20] = huge[24] = 0;
  for (const auto& bytes : {std::vector<std::uint8_t>{'B', 'M', 1, 2}, truncated, huge})
    EXPECT_THROW(skin::DecodeBitmap(bytes), platform::ESkinError);
}

}  // namespace
