#include "ui/gtk/skin_menus.h"

#include <string>

#include "skin/look.h"

namespace ui::gtk {

SkinMenus::SkinMenus(Backend& backend)
    : entry_{backend, this},
      realize_signal_(g_signal_lookup("realize", GTK_TYPE_WIDGET)),
      // A hook that fails stays installed.
      hook_id_(g_signal_add_emission_hook(realize_signal_, 0, Entered<&OnRealize, TRUE>, &entry_,
                                          nullptr)),
      css_(gtk_css_provider_new()) {
  // For the whole screen: a menu is sized before it is realized.
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                            GTK_STYLE_PROVIDER(css_.get()),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

SkinMenus::~SkinMenus() {
  g_signal_remove_emission_hook(realize_signal_, hook_id_);
  while (!menus_.empty()) Unhook(*menus_.begin());
  gtk_style_context_remove_provider_for_screen(gdk_screen_get_default(),
                                               GTK_STYLE_PROVIDER(css_.get()));
}

void SkinMenus::SetSkin(SkinPtr skin) {
  std::string css;
  frame_.reset();
  painter_.reset();
  if (skin::HasSection(skin, skin::section::kMainMenu)) {
    const skin::Element& menu = *skin->Find(skin::section::kMainMenu);
    painter_ = std::make_unique<SkinPainter>(std::move(skin), entry_.backend.LayoutScale());
    frame_ = skin::MenuFrameOf(menu, painter_->Scale());
    // The theme's frame, shadow margin and background make way for the skin's; the items keep
    // the theme's look inside the skin's border.
    css =
        "menu, .menu, .context-menu { margin: 0; border: none; border-radius: 0;"
        " box-shadow: none; background: none; padding: " +
        std::to_string(frame_->padding) + "px; }";
    if (frame_->text)
      css += " menu, .menu, .context-menu { color: " + CssColor(*frame_->text) + "; }";
  }
  gtk_css_provider_load_from_data(css_.get(), css.c_str(), -1, nullptr);
}

gboolean SkinMenus::OnRealize(GSignalInvocationHint*, guint, const GValue* parameters,
                              gpointer self) {
  GObject* instance = static_cast<GObject*>(g_value_get_object(&parameters[0]));
  if (GTK_IS_MENU(instance)) static_cast<SkinMenus*>(self)->Hook(GTK_WIDGET(instance));
  return TRUE;  // stay installed
}

void SkinMenus::Hook(GtkWidget* menu) {
  if (!menus_.insert(menu).second) return;
  Connect<&OnDraw>(menu, "draw", entry_);
  Connect<&OnSizeAllocate>(menu, "size-allocate", entry_);
  g_object_weak_ref(G_OBJECT(menu), OnMenuGone, this);
}

void SkinMenus::Unhook(GtkWidget* menu) {
  menus_.erase(menu);
  g_object_weak_unref(G_OBJECT(menu), OnMenuGone, this);
  g_signal_handlers_disconnect_by_data(menu, &entry_);
  gtk_widget_shape_combine_region(gtk_widget_get_toplevel(menu), nullptr);
}

void SkinMenus::OnMenuGone(gpointer self, GObject* menu) {
  static_cast<SkinMenus*>(self)->menus_.erase(reinterpret_cast<GtkWidget*>(menu));
}

// The menu fills its popup window: the skin's see-through corners are cut off the window.
void SkinMenus::OnSizeAllocate(GtkWidget* menu, GdkRectangle* allocation, gpointer self) {
  auto* menus = static_cast<SkinMenus*>(self);
  CairoRegionPtr shape;
  if (menus->frame_)
    if (const auto cut = skin::MenuShape(*menus->frame_, {allocation->width, allocation->height}))
      shape =
          menus->painter_->SliceShape(*cut->paint, cut->size.width, cut->size.height, cut->solid);
  gtk_widget_shape_combine_region(gtk_widget_get_toplevel(menu), shape.get());
}

// Under the items, on the menu's own window: the items live in windows of their own inside it.
gboolean SkinMenus::OnDraw(GtkWidget* menu, cairo_t* cr, gpointer self) {
  auto* menus = static_cast<SkinMenus*>(self);
  if (!menus->frame_ || !gtk_cairo_should_draw_window(cr, gtk_widget_get_window(menu)))
    return FALSE;
  menus->painter_->Paint(
      cr, *menus->frame_->paint,
      {0, 0, gtk_widget_get_allocated_width(menu), gtk_widget_get_allocated_height(menu)});
  return FALSE;
}

}  // namespace ui::gtk
