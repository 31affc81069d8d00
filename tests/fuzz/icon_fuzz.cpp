// The icon file directory the window's icon goes through. Every image it lists must lie inside the
// input, and a file made of one image alone must list exactly that image again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "os/icon_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  for (const auto& image : os::IconImages(file)) {
    if (image.data.data() < data || image.data.data() + image.data.size() > data + size)
      std::abort();
    const auto single = os::SingleImageIconFile(image);
    const auto again = os::IconImages(single);
    if (again.size() != 1 || again[0].data.size() != image.data.size()) std::abort();
  }
  for (int size : {16, 32, 256}) os::BestIconImage(file, size);
  return 0;
}
