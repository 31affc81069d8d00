// An icon file's images as the list GTK's icon setters take.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <span>
#include <vector>

#include "ui/gtk/glib_ptr.h"

namespace ui::gtk {

// The images of an icon file, in its order, as the list GTK's icon setters take.
class IconList {
 public:
  explicit IconList(std::span<const std::uint8_t> icon_file);
  ~IconList() { g_list_free(list_); }
  IconList(const IconList&) = delete;
  IconList& operator=(const IconList&) = delete;
  GList* get() const { return list_; }

 private:
  std::vector<GObjectPtr<GdkPixbuf>> pixbufs_;
  GList* list_ = nullptr;
};

}  // namespace ui::gtk
