// The bitmap decoder the skin's images go through. Refusing an input with ESkinError is fine;
// anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <span>

#include "os/exceptions.h"
#include "skin/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    skin::DecodeBitmap(std::span<const std::uint8_t>(data, size));
  } catch (const os::ESkinError&) {
  }
  return 0;
}
