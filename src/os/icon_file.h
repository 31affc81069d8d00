// The directory of an icon file (.ico), as the window definition carries the window's icon: which
// images it holds and where their bytes are. Nothing here draws; the backends hand the images to
// their toolkit's loader.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace os {

struct IconImage {
  std::span<const std::uint8_t> entry;  // its 16-byte directory entry
  std::span<const std::uint8_t> data;   // its bytes: a PNG, or a DIB without file header
  int width = 0;                        // 1..256 (a stored 0 stands for 256)
  int bit_count = 0;
};

// The images whose bytes lie inside the file, in the directory's order; those whose bytes do not
// are left out, and a file too short for a header holds none.
std::vector<IconImage> IconImages(std::span<const std::uint8_t> file);

// The image that fits `size` best: the width nearest to it, then the most colours; the first of
// equals. Nothing when the file holds no image.
std::optional<IconImage> BestIconImage(std::span<const std::uint8_t> file, int size);

// An icon file holding `image` alone, the form a loader of one image takes.
std::vector<std::uint8_t> SingleImageIconFile(const IconImage& image);

}  // namespace os
