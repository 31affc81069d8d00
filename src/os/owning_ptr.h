// Owning pointers for what C libraries and the system hand out, so every object we take is
// released on all paths.
#pragma once

#include <memory>

namespace os {

// A deleter that calls the library's own release function.
template <auto Release>
struct ReleaseWith {
  void operator()(auto* object) const { Release(object); }
};

template <class T, auto Release>
using OwningPtr = std::unique_ptr<T, ReleaseWith<Release>>;

}  // namespace os
