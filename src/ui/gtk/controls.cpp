#include "ui/gtk/controls.h"

#include <cmath>

#include "ui/gtk/backend.h"
#include "ui/gtk/skin_button.h"

namespace ui::gtk {

template <class Interface>
GtkButtonBase<Interface>::GtkButtonBase(GtkForm& form, GtkWidget* widget)
    : child_(form, widget, this), entry_{form.backend(), this}, css_(gtk_css_provider_new()) {
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget),
                                 GTK_STYLE_PROVIDER(css_.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  Connect<&OnClicked>(widget, "clicked", entry_);
  Connect<&OnKeyPress>(widget, "key-press-event", entry_);
}

template <class Interface>
GtkButtonBase<Interface>::~GtkButtonBase() {
  g_signal_handlers_disconnect_by_data(widget(), &entry_);
}

template <class Interface>
void GtkButtonBase<Interface>::SetCaption(const std::string& caption) {
  gtk_button_set_label(GTK_BUTTON(widget()), ToGtk(caption).c_str());
}

// The stored controls are small (17 pixels high): the font is sized in pixels as given (already at
// the layout's scale), and the theme's padding is taken away so that the caption fits. At a high
// resolution the check box's square and the spacings grow as the layout does.
template <class Interface>
void GtkButtonBase<Interface>::SetFont(const FontSpec& font) {
  double scale = child_.form().backend().LayoutScale();
  auto px = [scale](int pixels) { return std::to_string(std::lround(pixels * scale)) + "px"; };
  std::string css = "* { font-family: \"" + ToGtk(font.name) +
                    "\", sans-serif; font-size: " + std::to_string(font.pixels) + "px" +
                    "; font-weight: " + (font.bold ? "bold" : "normal") +
                    "; min-height: 0; min-width: 0; padding: 0 " + px(1) + "; margin: 0; }" +
                    " check { min-width: " + px(11) + "; min-height: " + px(11) + "; margin: 0 " +
                    px(2) +
                    " 0 0; padding: 0; }"
                    // Like the form it stands on, a check box has a face of its own.
                    " checkbutton { background-color: @theme_bg_color; }";
  gtk_css_provider_load_from_data(css_.get(), css.c_str(), -1, nullptr);
}

// A check box has taken its new state by the time "clicked" reaches us.
template <class Interface>
void GtkButtonBase<Interface>::OnClicked(GtkButton*, gpointer self) {
  auto* button = static_cast<GtkButtonBase*>(self);
  if (button->on_click) button->on_click();
}

// The window clicks the focused button or check box on Space and Enter alike: a key the control
// does not answer stops here, before it gets there.
template <class Interface>
gboolean GtkButtonBase<Interface>::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
  const ClickKeys& keys = static_cast<GtkButtonBase*>(self)->click_keys;
  const guint key = event->keyval;
  const bool space = key == GDK_KEY_space || key == GDK_KEY_KP_Space;
  const bool enter = key == GDK_KEY_Return || key == GDK_KEY_ISO_Enter || key == GDK_KEY_KP_Enter;
  return (space && !keys.space) || (enter && !keys.enter);
}

template class GtkButtonBase<NativeButton>;
template class GtkButtonBase<NativeCheckBox>;

GtkPushButton::GtkPushButton(GtkForm& form) : GtkButtonBase(form, gtk_button_new_with_label("")) {}

GtkPushButton::~GtkPushButton() = default;

void GtkPushButton::SetSkin(SkinPtr skin) {
  skin_look_.reset();
  if (SkinButtonLook::HasLook(skin))
    skin_look_ = std::make_unique<SkinButtonLook>(entry().backend, widget(), std::move(skin));
}

GtkCheckBox::GtkCheckBox(GtkForm& form)
    : GtkButtonBase(form, gtk_check_button_new_with_label("")) {}

bool GtkCheckBox::Checked() const {
  return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget()));
}

void GtkCheckBox::SetChecked(bool checked) {
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget()), checked);
}

}  // namespace ui::gtk
