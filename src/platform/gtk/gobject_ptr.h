// Owning pointer for GObjects: one reference, dropped with g_object_unref.
#pragma once

#include <glib-object.h>

#include <memory>

namespace platform::gtk {

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object) g_object_unref(object);
  }
};

template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes a reference of its own on a floating or borrowed object.
template <class T>
GObjectPtr<T> Retain(T* object) {
  return GObjectPtr<T>(static_cast<T*>(g_object_ref_sink(object)));
}

struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<gchar, GFree>;

}  // namespace platform::gtk
