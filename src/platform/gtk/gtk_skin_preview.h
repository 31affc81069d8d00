// Our side of the skin editor's preview exchange, on X properties (docs/skin-format.md): the
// editor's top-level window is told our window, and names the packed skins to show on it.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "platform/gtk/glib_ptr.h"

namespace platform::gtk {

inline constexpr const char* kPreviewClientProperty = "_PROJECT1_PREVIEW_CLIENT";
inline constexpr const char* kPreviewSkinProperty = "_PROJECT1_PREVIEW_SKIN";

class SkinPreviewLink {
 public:
  using SkinHandler = std::function<void(const std::string& packed_skin_path_utf8)>;

  // Offers `window` to the top-level window titled `editor_title`, if there is one, and
  // from then on hands the paths the editor puts on `window` to `on_skin`.
  SkinPreviewLink(GtkWindow* window, const std::string& editor_title, SkinHandler on_skin);
  ~SkinPreviewLink();
  SkinPreviewLink(const SkinPreviewLink&) = delete;
  SkinPreviewLink& operator=(const SkinPreviewLink&) = delete;

  bool Offered() const { return offered_; }
  GtkWindow* Target() const { return GTK_WINDOW(window_.get()); }

 private:
  static gboolean OnProperty(GtkWidget*, GdkEventProperty* event, gpointer self);

  GObjectPtr<GtkWidget> window_;
  SkinHandler on_skin_;
  bool offered_ = false;
};

}  // namespace platform::gtk
