#include "ui/gtk/icon_list.h"

#include <utility>

#include "os/icon_file.h"

namespace ui::gtk {
namespace {

GObjectPtr<GdkPixbuf> LoadImage(std::span<const std::uint8_t> bytes) {
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("ico", nullptr));
  if (!loader) return nullptr;
  bool ok = gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), nullptr);
  ok = gdk_pixbuf_loader_close(loader.get(), nullptr) && ok;
  GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
  return pixbuf ? GObjectPtr<GdkPixbuf>(GDK_PIXBUF(g_object_ref(pixbuf))) : nullptr;
}

}  // namespace

IconList::IconList(std::span<const std::uint8_t> icon_file) {
  // The loader takes one image of an icon file: hand it each image as an icon file of its own.
  for (const os::IconImage& image : os::IconImages(icon_file)) {
    if (auto pixbuf = LoadImage(os::SingleImageIconFile(image))) {
      list_ = g_list_append(list_, pixbuf.get());
      pixbufs_.push_back(std::move(pixbuf));
    }
  }
}

}  // namespace ui::gtk
