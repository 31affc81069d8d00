// Our side of the skin editor's preview exchange, on X properties (docs/skin-format.md): the
// editor's top-level window is told our window, and names the packed skins to show in a property
// of its own, which we watch.
#pragma once

#include <X11/Xlib.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "ui/gtk/door.h"
#include "ui/gtk/glib_ptr.h"

namespace ui::gtk {

inline constexpr const char* kPreviewClientProperty = "_PROJECT1_PREVIEW_CLIENT";
inline constexpr const char* kPreviewSkinProperty = "_PROJECT1_PREVIEW_SKIN";

class SkinPreviewLink : public NativePreviewLink {
 public:
  using MessageHandler = std::function<void(const std::string& message)>;

  // Offers `window` to the skin editor's window (skin::FindSkinEditor), if there is one, and from
  // then on hands what that window (and no other) puts in its preview property to `on_message`. The
  // handler may destroy this object. Events come in through `backend`'s door.
  SkinPreviewLink(Backend& backend, GtkWindow* window, const std::string& editor_title,
                  MessageHandler on_message);
  ~SkinPreviewLink() override;
  SkinPreviewLink(const SkinPreviewLink&) = delete;
  SkinPreviewLink& operator=(const SkinPreviewLink&) = delete;

  bool Offered() const { return listening_; }

 private:
  static GdkFilterReturn OnEvent(GdkXEvent* xevent, GdkEvent*, gpointer self);
  void TakeMessage();

  Entry entry_;
  GObjectPtr<GtkWidget> window_;
  MessageHandler on_message_;
  GdkDisplay* display_ = nullptr;
  Window editor_ = None;  // None again once it is gone
  bool listening_ = false;
  Atom skin_property_ = None;
};

}  // namespace ui::gtk
