/*
 * Paints a GTK button from the skin's button element in place of the theme. The constructor loads
 * one CSS provider that switches off the theme's painting and sets the skin's text colour for each
 * state. It then hooks the button's draw signal twice: OnDraw paints the skin picture before the
 * button's own drawing, and OnDrawFocus, connected after it, adds the skin's focus mark on top.
 * StateOf turns GTK state flags into the skin state that both handlers use. The destructor
 * disconnects the handlers, removes the provider and so hands the button back to the theme.
 */
#include "ui/gtk/skin_button.h"

#include <cstdint>
#include <optional>
#include <string>

#include "skin/look.h"

namespace ui::gtk {
namespace {

// Everything the theme paints on a button goes; the borders keep their width, so the caption is
// laid out as in the standard look.
constexpr const char* kThemeOff =
    "button, button:hover, button:active, button:checked, button:disabled, button:backdrop,"
    " button:focus { background: none; border-color: transparent; border-image: none;"
    " box-shadow: none; text-shadow: none; -gtk-icon-shadow: none; outline-color: transparent; }";

// Builds one CSS rule for each state the skin gives a text colour; a state without one adds
// nothing, so the theme's colour stays for it. For example, a skin with only normal and disabled
// colours yields two rules. The backdrop selector goes with normal, so the buttons of an unfocused
// window keep the normal colour.
std::string TextColors(const skin::Element& element) {
  const struct {
    const char* selector;
    skin::State state;
  } states[] = {{"button, button:backdrop", skin::State::kNormal},
                {"button:hover", skin::State::kHot},
                {"button:active, button:hover:active", skin::State::kPressed},
                {"button:disabled", skin::State::kDisabled}};
  std::string css;
  for (const auto& state : states)
    if (const auto color = skin::ButtonTextColor(element, state.state))
      css += std::string(" ") + state.selector + " { color: " + CssColor(*color) + "; }";
  return css;
}

}  // namespace

bool SkinButtonLook::HasLook(const SkinPtr& skin) {
  return skin::HasSection(skin, skin::section::kButton);
}

// ACTIVE and CHECKED both count as pressed, so a toggled-on button keeps the pressed picture;
// skin::ControlState decides how the four facts combine into one state.
skin::State SkinButtonLook::StateOf(GtkStateFlags flags) {
  return skin::ControlState(
      {.enabled = !(flags & GTK_STATE_FLAG_INSENSITIVE),
       .pressed = (flags & (GTK_STATE_FLAG_ACTIVE | GTK_STATE_FLAG_CHECKED)) != 0,
       .hot = (flags & GTK_STATE_FLAG_PRELIGHT) != 0,
       .focused = (flags & GTK_STATE_FLAG_FOCUSED) != 0});
}

// The skin must have the button section, because Find's result is dereferenced as it stands.
// element_ refers into painter_'s skin, so painter_ must be declared before element_.
SkinButtonLook::SkinButtonLook(Backend& backend, GtkWidget* button, SkinPtr skin)
    : entry_{backend, this},
      button_(Retain(button)),
      css_(gtk_css_provider_new()),
      painter_(std::move(skin), backend.LayoutScale()),
      element_(*painter_.Skin().Find(skin::section::kButton)) {
  // The theme switch-off and the colour rules share one provider, so a single add and a single
  // remove cover both.
  std::string css = kThemeOff + TextColors(element_);
  gtk_css_provider_load_from_data(css_.get(), css.c_str(), -1, nullptr);
  // Above the button's own provider (font and padding), which stays in force.
  gtk_style_context_add_provider(gtk_widget_get_style_context(button),
                                 GTK_STYLE_PROVIDER(css_.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  // OnDraw returns FALSE so GTK's handler still draws the caption over the skin picture;
  // OnDrawFocus runs after that handler, so the mark lands over the caption.
  Connect<&OnDraw>(button, "draw", entry_);
  ConnectAfter<&OnDrawFocus>(button, "draw", entry_);
  // Repaints with the new look now instead of waiting for the next state change.
  gtk_widget_queue_draw(button);
}

SkinButtonLook::~SkinButtonLook() {
  // Removes only the handlers whose data is entry_'s address, before the members they use go away.
  g_signal_handlers_disconnect_by_data(button_.get(), &entry_);
  gtk_style_context_remove_provider(gtk_widget_get_style_context(button_.get()),
                                    GTK_STYLE_PROVIDER(css_.get()));
  gtk_widget_queue_draw(button_.get());
}

// Runs before the button's own drawing, which now adds only the caption.
gboolean SkinButtonLook::OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self) {
  auto* look = static_cast<SkinButtonLook*>(self);
  skin::State state = StateOf(gtk_widget_get_state_flags(widget));
  // The skin picture for the present state fills the whole allocation, in widget coordinates from
  // 0,0.
  look->painter_.Paint(
      cr, look->element_.Paint(state),
      {0, 0, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget)});
  return FALSE;
}

// The theme's focus outline is off with the rest of its look: the skin's focus mark shows it.
gboolean SkinButtonLook::OnDrawFocus(GtkWidget* widget, cairo_t* cr, gpointer self) {
  auto* look = static_cast<SkinButtonLook*>(self);
  const GtkStateFlags flags = gtk_widget_get_state_flags(widget);
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  // A button that is not inside a GtkWindow counts as not showing focus.
  const bool focus_shown =
      GTK_IS_WINDOW(toplevel) && gtk_window_get_focus_visible(GTK_WINDOW(toplevel));
  GdkRGBA theme_text{};
  gtk_style_context_get_color(gtk_widget_get_style_context(widget), flags, &theme_text);
  // Rounds a 0 to 1 channel to 0 to 255, e.g. 0.5 gives 127.5 + 0.5 = 128.
  const auto channel = [](double value) { return static_cast<std::uint8_t>(value * 255 + 0.5); };
  // ButtonFocusMark decides whether a mark is drawn, and where and in which colour, from the
  // state, the focus, the window's focus visibility, the size, the scale and the theme's text
  // colour as a fallback.
  const std::optional<skin::FocusMark> mark = skin::ButtonFocusMark(
      look->element_, StateOf(flags), gtk_widget_has_focus(widget), focus_shown,
      {0, 0, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget)},
      look->painter_.Scale(),
      {channel(theme_text.red), channel(theme_text.green), channel(theme_text.blue), 255});
  if (mark) look->painter_.FillRects(cr, skin::FocusDots(*mark), mark->color);
  return FALSE;
}

}  // namespace ui::gtk
