// Resources carried inside the executable (the window definition, the icon, ...).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace os {

// The bytes of the named resource; empty when there is none.
std::span<const std::uint8_t> ResourceBytes(std::string_view name);

}  // namespace os
