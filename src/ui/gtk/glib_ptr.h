// Owning pointers for GLib objects and memory (cairo, pango and Xlib objects use OwningPtr with
// their own release functions).
#pragma once

#include <glib-object.h>

#include "os/owning_ptr.h"

namespace ui::gtk {

template <class T>
using GObjectPtr = os::OwningPtr<T, g_object_unref>;
using GErrorPtr = os::OwningPtr<GError, g_error_free>;
using GCharPtr = os::OwningPtr<gchar, g_free>;

// Takes a reference of its own on a floating or borrowed object.
template <class T>
GObjectPtr<T> Retain(T* object) {
  return GObjectPtr<T>(static_cast<T*>(g_object_ref_sink(object)));
}

}  // namespace ui::gtk
