// Owning pointers for GLib objects, so every GObject and GError we make is released on all paths.
#pragma once

#include <glib-object.h>

#include <memory>

namespace skin {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

}  // namespace skin
