// The icon file directory the backends take the window's icon images from.
#include "os/icon_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// One directory entry with its image bytes; the width is written as both width and height, and a
// non-zero claimed_length replaces the data's size in the directory.
struct Entry {
  std::uint8_t width;
  std::uint16_t bit_count;
  std::vector<std::uint8_t> data;
  std::uint32_t claimed_length = 0;  // 0: the data's own
};

// Little-endian, low byte first: 0x1234 becomes 34 12.
void Put16(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  bytes.push_back(value & 0xFF);
  bytes.push_back(value >> 8 & 0xFF);
}
// The low half goes first, so the whole value ends up little-endian.
void Put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  Put16(bytes, value & 0xFFFF);
  Put16(bytes, value >> 16);
}

// An icon file with the entries' images after the directory, in order.
std::vector<std::uint8_t> IconFile(const std::vector<Entry>& entries) {
  // The icon header: reserved word 0, then type 1, then the entry count.
  std::vector<std::uint8_t> file{0, 0, 1, 0};
  Put16(file, static_cast<std::uint32_t>(entries.size()));
  // Images start after the 6-byte header and 16 bytes per entry; four entries put the first image
  // at 70.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(entries.size());
  for (const Entry& entry : entries) {
    // Width and height, colour count 0, reserved 0, then 1 plane.
    file.insert(file.end(), {entry.width, entry.width, 0, 0, 1, 0});
    Put16(file, entry.bit_count);
    Put32(file, entry.claimed_length ? entry.claimed_length
                                     : static_cast<std::uint32_t>(entry.data.size()));
    Put32(file, offset);
    // Advances by the real size, not the claimed length, so a false claim moves no later image.
    offset += static_cast<std::uint32_t>(entry.data.size());
  }
  for (const Entry& entry : entries) file.insert(file.end(), entry.data.begin(), entry.data.end());
  return file;
}

std::vector<std::uint8_t> Bytes(std::span<const std::uint8_t> span) {
  return {span.begin(), span.end()};
}

TEST(IconFile, ListsTheImagesWhoseBytesAreThere) {
  const auto file = IconFile({{16, 32, {1, 2, 3}},
                              {32, 8, {4, 5}},
                              {48, 32, {6}, 1000},  // runs past the end: left out
                              {0, 32, {7, 8, 9, 10}}});
  // The 1000-byte claim runs past the end and is dropped; width 0 reads as 256.
  const auto images = os::IconImages(file);
  ASSERT_EQ(images.size(), 3u);
  EXPECT_EQ(Bytes(images[0].data), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(Bytes(images[1].data), (std::vector<std::uint8_t>{4, 5}));
  EXPECT_EQ(images[1].width, 32);
  EXPECT_EQ(images[1].bit_count, 8);
  EXPECT_EQ(images[2].width, 256);
  EXPECT_EQ(Bytes(images[2].data), (std::vector<std::uint8_t>{7, 8, 9, 10}));

  // A directory longer than the file, and files too short for anything.
  auto cut = file;
  // The directory promises four entries, 70 bytes, but only 30 remain, so nothing is listed.
  cut.resize(6 + 16 + 8);
  EXPECT_TRUE(os::IconImages(cut).empty());
  // Five bytes are too short for the 6-byte header.
  EXPECT_TRUE(os::IconImages(std::vector<std::uint8_t>{0, 0, 1, 0, 1}).empty());
  EXPECT_FALSE(os::BestIconImage({}, 32));
}

TEST(IconFile, BestImageIsTheNearestWidthThenTheMostColours) {
  const auto file =
      IconFile({{16, 32, {16}}, {32, 8, {32, 8}}, {32, 32, {32, 32}}, {48, 4, {48}}, {0, 32, {0}}});
  struct Case {
    int size;
    std::vector<std::uint8_t> data;
  } cases[] = {{16, {16}},     {32, {32, 32}}, {24, {16}},  // equals: the first
               {40, {32, 32}}, {44, {48}},     {300, {0}}, {1, {16}}};
  for (const Case& c : cases) {
    const auto best = os::BestIconImage(file, c.size);
    ASSERT_TRUE(best) << c.size;
    EXPECT_EQ(Bytes(best->data), c.data) << c.size;
  }
}

TEST(IconFile, SingleImageFileHoldsTheImageAlone) {
  const auto file = IconFile({{16, 32, {1, 2, 3}}, {32, 24, {4, 5, 6, 7}}});
  for (const auto& image : os::IconImages(file)) {
    const auto single = os::SingleImageIconFile(image);
    const auto images = os::IconImages(single);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(Bytes(images[0].data), Bytes(image.data));
    // The first 12 bytes run up to the length; the last 4 hold the offset, which becomes 22 in the
    // single file.
    EXPECT_EQ(Bytes(images[0].entry.first(12)), Bytes(image.entry.first(12)));
    EXPECT_EQ(single.size(), 6 + 16 + image.data.size());
  }
}

}  // namespace
