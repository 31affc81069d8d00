// The window-definition reader. Refusing an input with EReadError is fine; anything else is a
// finding. libFuzzer hands each input in a buffer of its exact size, so a read past it is caught.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "forms/definition.h"
#include "os/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    forms::ParseDefinition(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const os::EReadError&) {
  }
  return 0;
}
