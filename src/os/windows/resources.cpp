// Resources from the executable's own resource section (Project1.rc): raw data (RCDATA).
#include "os/resources.h"

#include <windows.h>

#include <string>

namespace os {

std::span<const std::uint8_t> ResourceBytes(std::string_view name) {
  const std::string key(name);
  HRSRC found = FindResourceA(nullptr, key.c_str(), MAKEINTRESOURCEA(10) /* RT_RCDATA */);
  if (!found) return {};
  HGLOBAL loaded = LoadResource(nullptr, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return {};
  // Resources stay mapped with the module: the span lives as long as the program.
  return {static_cast<const std::uint8_t*>(bytes), SizeofResource(nullptr, found)};
}

}  // namespace os
