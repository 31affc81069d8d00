// Popup menus drawn with the frame and background of the skin's MAINMENU section, cut to its
// picture, as skin::MenuFrameOf says. The web view's context menus are made inside WebKit, so
// every menu of the process is caught as it is realized.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <set>

#include "skin/look.h"
#include "ui/gtk/door.h"
#include "ui/gtk/glib_ptr.h"
#include "ui/gtk/skin_paint.h"

namespace ui::gtk {

class SkinMenus {
 public:
  // Drawn at `backend`'s layout scale, entered through its door.
  explicit SkinMenus(Backend& backend);
  ~SkinMenus();
  SkinMenus(const SkinMenus&) = delete;
  SkinMenus& operator=(const SkinMenus&) = delete;

  // Null, or a skin without MAINMENU: the standard look.
  void SetSkin(SkinPtr skin);

 private:
  static gboolean OnRealize(GSignalInvocationHint*, guint, const GValue* parameters, gpointer self);
  static gboolean OnDraw(GtkWidget* menu, cairo_t* cr, gpointer self);
  static void OnSizeAllocate(GtkWidget* menu, GdkRectangle* allocation, gpointer self);
  static void OnMenuGone(gpointer self, GObject* menu);
  void Hook(GtkWidget* menu);
  void Unhook(GtkWidget* menu);

  Entry entry_;
  guint realize_signal_;
  gulong hook_id_;
  // The menus' look for the screen: it holds nothing while no skin is applied.
  GObjectPtr<GtkCssProvider> css_;
  std::unique_ptr<SkinPainter> painter_;
  std::optional<skin::MenuFrame> frame_;  // with painter_, of its skin
  std::set<GtkWidget*> menus_;
};

}  // namespace ui::gtk
