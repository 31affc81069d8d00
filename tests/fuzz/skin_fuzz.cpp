// The packed skin container and the model built from what it holds. Refusing an input with
// ESkinError is fine; anything else (a crash, a sanitizer report, another exception) is a finding.
#include <cstddef>
#include <cstdint>
#include <span>

#include "os/exceptions.h"
#include "skin/skin_model.h"
#include "skin/skin_package.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    skin::SkinPackage package = skin::ReadPackedSkin(std::span<const std::uint8_t>(data, size));
    skin::BuildSkin(package);
  } catch (const os::ESkinError&) {
  }
  return 0;
}
