// A push button drawn from the skin's BUTTON section: the theme's own look is switched off, and
// the button's state (normal, hot under the mouse, pressed, disabled) picks the skin's picture
// and text colour.
#pragma once

#include <gtk/gtk.h>

#include "ui/gtk/door.h"
#include "ui/gtk/glib_ptr.h"
#include "ui/gtk/skin_paint.h"

namespace ui::gtk {

class SkinButtonLook {
 public:
  // `skin` must have the BUTTON section (HasLook); drawn at `backend`'s layout scale.
  SkinButtonLook(Backend& backend, GtkWidget* button, SkinPtr skin);
  ~SkinButtonLook();
  SkinButtonLook(const SkinButtonLook&) = delete;
  SkinButtonLook& operator=(const SkinButtonLook&) = delete;

  static bool HasLook(const SkinPtr& skin);
  static skin::State StateOf(GtkStateFlags flags);

 private:
  static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self);
  static gboolean OnDrawFocus(GtkWidget* widget, cairo_t* cr, gpointer self);

  Entry entry_;
  GObjectPtr<GtkWidget> button_;
  GObjectPtr<GtkCssProvider> css_;
  SkinPainter painter_;
  const skin::Element& element_;
};

}  // namespace ui::gtk
