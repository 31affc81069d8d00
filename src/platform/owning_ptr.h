// Owning pointers for what C libraries hand out (GLib, cairo, pango, Xlib), so every object we
// take is released on all paths.
#pragma once

#include <glib-object.h>

#include <memory>

namespace platform {

// A deleter that calls the library's own release function.
template <auto Release>
struct ReleaseWith {
  void operator()(auto* object) const { Release(object); }
};

template <class T, auto Release>
using OwningPtr = std::unique_ptr<T, ReleaseWith<Release>>;

template <class T>
using GObjectPtr = OwningPtr<T, g_object_unref>;
using GErrorPtr = OwningPtr<GError, g_error_free>;
using GCharPtr = OwningPtr<gchar, g_free>;

// Takes a reference of its own on a floating or borrowed object.
template <class T>
GObjectPtr<T> Retain(T* object) {
  return GObjectPtr<T>(static_cast<T*>(g_object_ref_sink(object)));
}

}  // namespace platform
