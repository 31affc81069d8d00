#include "ui/gtk/skin_frame.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "ui/gtk/backend.h"

namespace platform::gtk {
namespace {

// A caption drawn in `width` pixels shows fewer characters than it has pixels: longer text is cut
// at a character's start (and then ellipsised by the layout), so the layout never measures a text
// whose width overflows its units.
std::string FittingText(const char* utf8, int width) {
  const char* end = utf8;
  for (int kept = 0; kept < width && *end; ++kept) end = g_utf8_next_char(end);
  if (!*end) return utf8;
  return std::string(utf8, end) + "\u2026";
}

// The theme's font size at 96 dpi, grown as the layout is, in Pango units of pixels. GTK alone
// sizes it by the screen's resolution, which counts GDK's doubled pixels once more under
// GDK_SCALE=2 with an Xft.dpi of 192.
double CaptionFontSize(const PangoFontDescription& font, double layout_scale) {
  double size = pango_font_description_get_size(&font);
  if (!pango_font_description_get_size_is_absolute(&font)) return size * 96.0 / 72.0 * layout_scale;
  double resolution = gdk_screen_get_resolution(gdk_screen_get_default());
  return resolution > 0 ? size * 96.0 / resolution * layout_scale : size;
}

}  // namespace

bool SkinFrame::HasFrame(const SkinPtr& skin, std::string_view section) {
  return skin && skin->Find(section);
}

SkinFrame::SkinFrame(GtkWindow* window, GtkWidget* content, SkinPtr skin, std::string_view section,
                     CaptionButtons buttons, GtkOverlay* caption_layer)
    : window_(Retain(GTK_WIDGET(window))),
      content_(Retain(content)),
      painter_(std::move(skin), GtkBackend::Instance().LayoutScale()),
      frame_(*painter_.Skin().Find(section)),
      layout_(frame_, painter_.Scale(), buttons) {
  GtkWidget* widget = window_.get();
  gtk_window_set_decorated(window, FALSE);
  // The frame paints the whole window, the theme's background included.
  gtk_widget_set_app_paintable(widget, TRUE);
  skin::Margins insets = Insets();
  gtk_widget_set_margin_start(content, insets.left);
  gtk_widget_set_margin_top(content, insets.top);
  gtk_widget_set_margin_end(content, insets.right);
  gtk_widget_set_margin_bottom(content, insets.bottom);
  gtk_widget_add_events(widget, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                    GDK_POINTER_MOTION_MASK | GDK_LEAVE_NOTIFY_MASK |
                                    GDK_STRUCTURE_MASK);
  if (GdkWindow* gdk = gtk_widget_get_window(widget))
    maximized_ = gdk_window_get_state(gdk) & GDK_WINDOW_STATE_MAXIMIZED;
  g_signal_connect(widget, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(widget, "button-press-event", G_CALLBACK(OnButtonPress), this);
  g_signal_connect(widget, "button-release-event", G_CALLBACK(OnButtonRelease), this);
  g_signal_connect(widget, "key-press-event", G_CALLBACK(OnKeyPress), this);
  g_signal_connect(widget, "motion-notify-event", G_CALLBACK(OnMotion), this);
  g_signal_connect(widget, "leave-notify-event", G_CALLBACK(OnLeave), this);
  g_signal_connect(widget, "window-state-event", G_CALLBACK(OnWindowState), this);
  g_signal_connect(widget, "size-allocate", G_CALLBACK(OnSizeAllocate), this);
  for (const char* look : {"notify::is-active", "notify::title", "notify::icon"})
    g_signal_connect(widget, look, G_CALLBACK(OnLookChanged), this);
  if (caption_layer) AddStandIns(caption_layer);
  gtk_widget_queue_resize(content);
  gtk_widget_queue_draw(widget);
}

void SkinFrame::AddStandIns(GtkOverlay* layer) {
  caption_layer_ = Retain(GTK_WIDGET(layer));
  g_signal_connect(layer, "get-child-position", G_CALLBACK(OnStandInPosition), this);
  // Nothing of the theme's sizes: a stand-in fits any button the skin draws.
  static GtkCssProvider* const kNoSize = [] {
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(
        css, "* { min-width: 0; min-height: 0; padding: 0; margin: 0; border-width: 0; }", -1,
        nullptr);
    return css;
  }();
  for (size_t i = 0; i < kButtons.size(); ++i) {
    if (!layout_.Shows(kButtons[i])) continue;
    GtkWidget* stand_in = gtk_button_new();
    gtk_style_context_add_provider(gtk_widget_get_style_context(stand_in),
                                   GTK_STYLE_PROVIDER(kNoSize),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    gtk_widget_set_can_focus(stand_in, FALSE);
    // The frame draws the button: the stand-in draws nothing of its own.
    g_signal_connect(stand_in, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*) { return TRUE; }),
                     nullptr);
    g_signal_connect(stand_in, "clicked", G_CALLBACK(OnStandInClicked), this);
    gtk_overlay_add_overlay(layer, stand_in);
    gtk_overlay_set_overlay_pass_through(layer, stand_in, TRUE);
    gtk_widget_show(stand_in);
    stand_ins_[i] = stand_in;
  }
  NameStandIns();
}

void SkinFrame::NameStandIns() {
  const char* names[] = {"Close", maximized_ ? "Restore" : "Maximize", "Minimize"};
  for (size_t i = 0; i < kButtons.size(); ++i)
    if (stand_ins_[i]) atk_object_set_name(gtk_widget_get_accessible(stand_ins_[i]), names[i]);
}

gboolean SkinFrame::OnStandInPosition(GtkOverlay*, GtkWidget* widget, GdkRectangle* allocation,
                                      gpointer self) {
  auto* frame = static_cast<SkinFrame*>(self);
  auto found = std::find(frame->stand_ins_.begin(), frame->stand_ins_.end(), widget);
  if (found == frame->stand_ins_.end()) return FALSE;
  int minimum = 0, natural = 0;
  gtk_widget_get_preferred_width(widget, &minimum, &natural);
  gtk_widget_get_preferred_height(widget, &minimum, &natural);
  skin::Rect r = frame->ButtonRect(kButtons[found - frame->stand_ins_.begin()]);
  *allocation = {r.x, r.y, r.width, r.height};
  return TRUE;
}

void SkinFrame::OnStandInClicked(GtkButton* button, gpointer self) {
  auto* frame = static_cast<SkinFrame*>(self);
  auto found = std::find(frame->stand_ins_.begin(), frame->stand_ins_.end(), GTK_WIDGET(button));
  if (found != frame->stand_ins_.end()) frame->Act(kButtons[found - frame->stand_ins_.begin()]);
}

SkinFrame::~SkinFrame() {
  GtkWidget* widget = window_.get();
  g_signal_handlers_disconnect_by_data(widget, this);
  if (caption_layer_) {
    g_signal_handlers_disconnect_by_data(caption_layer_.get(), this);
    for (GtkWidget* stand_in : stand_ins_)
      if (stand_in) {
        g_signal_handlers_disconnect_by_data(stand_in, this);
        gtk_widget_destroy(stand_in);
      }
  }
  if (gtk_widget_in_destruction(widget)) return;
  if (GdkWindow* gdk = gtk_widget_get_window(widget)) gdk_window_set_cursor(gdk, nullptr);
  gtk_widget_shape_combine_region(widget, nullptr);
  for (auto* set_margin : {gtk_widget_set_margin_start, gtk_widget_set_margin_top,
                           gtk_widget_set_margin_end, gtk_widget_set_margin_bottom})
    set_margin(content_.get(), 0);
  gtk_widget_set_app_paintable(widget, FALSE);
  gtk_window_set_decorated(GTK_WINDOW(widget), TRUE);
  gtk_widget_queue_draw(widget);
}

skin::Margins SkinFrame::Insets() const {
  return layout_.Insets();
}

skin::Rect SkinFrame::ButtonRect(Part button) const {
  return layout_.ButtonPlace(button, gtk_widget_get_allocated_width(window_.get()));
}

SkinFrame::Part SkinFrame::HitTest(int x, int y) const {
  return layout_.HitTest(x, y, gtk_widget_get_allocated_width(window_.get()),
                         gtk_widget_get_allocated_height(window_.get()), maximized_);
}

// Events of the children's own windows bubble up to the window too; only ours are the frame's.
bool SkinFrame::OwnWindow(GdkWindow* window) const {
  return window == gtk_widget_get_window(window_.get());
}

void SkinFrame::SetHot(Part part) {
  if (part == hot_) return;
  hot_ = part;
  gtk_widget_queue_draw(window_.get());
}

void SkinFrame::UpdateCursor(Part part) {
  static const std::map<Part, const char*> kCursors = {
      {Part::kNorthWest, "nw-resize"}, {Part::kNorth, "n-resize"},
      {Part::kNorthEast, "ne-resize"}, {Part::kWest, "w-resize"},
      {Part::kEast, "e-resize"},       {Part::kSouthWest, "sw-resize"},
      {Part::kSouth, "s-resize"},      {Part::kSouthEast, "se-resize"}};
  auto found = kCursors.find(part);
  std::string name = found == kCursors.end() ? "" : found->second;
  GdkWindow* gdk = gtk_widget_get_window(window_.get());
  if (name == cursor_ || !gdk) return;
  cursor_ = name;
  GObjectPtr<GdkCursor> cursor(
      name.empty() ? nullptr : gdk_cursor_new_from_name(gdk_window_get_display(gdk), name.c_str()));
  gdk_window_set_cursor(gdk, cursor.get());
}

void SkinFrame::Act(Part button) {
  GtkWindow* window = GTK_WINDOW(window_.get());
  if (button == Part::kClose)
    gtk_window_close(window);  // as the window manager's close: the delete event decides
  else if (button == Part::kMaximize && maximized_)
    gtk_window_unmaximize(window);
  else if (button == Part::kMaximize)
    gtk_window_maximize(window);
  else if (button == Part::kMinimize)
    gtk_window_iconify(window);
}

// Alt+Space: the window menu at the caption's left end, as the window manager's own frame has it.
// The window manager takes the request as a press of the pointer there.
gboolean SkinFrame::OnKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer self) {
  if (event->keyval != GDK_KEY_space || !(event->state & GDK_MOD1_MASK)) return FALSE;
  auto* frame = static_cast<SkinFrame*>(self);
  GdkWindow* gdk = gtk_widget_get_window(widget);
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
  if (!gdk || !seat) return FALSE;
  OwningPtr<GdkEvent, gdk_event_free> press(gdk_event_new(GDK_BUTTON_PRESS));
  GdkEventButton& button = press->button;
  button.window = GDK_WINDOW(g_object_ref(gdk));
  button.time = event->time;
  button.button = GDK_BUTTON_SECONDARY;
  button.x = frame->Metrics().border_width;
  button.y = frame->Metrics().caption_height;
  int origin_x = 0, origin_y = 0;
  gdk_window_get_origin(gdk, &origin_x, &origin_y);
  button.x_root = origin_x + button.x;
  button.y_root = origin_y + button.y;
  gdk_event_set_device(press.get(), gdk_seat_get_pointer(seat));
  return gdk_window_show_window_menu(gdk, press.get());
}

gboolean SkinFrame::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* frame = static_cast<SkinFrame*>(self);
  if (!frame->OwnWindow(event->window)) return FALSE;
  Part part = frame->HitTest(static_cast<int>(event->x), static_cast<int>(event->y));
  // The window manager's window menu, as on its own caption.
  if (event->button == GDK_BUTTON_SECONDARY && part == Part::kCaption)
    return gdk_window_show_window_menu(event->window, reinterpret_cast<GdkEvent*>(event));
  if (event->button != GDK_BUTTON_PRIMARY) return FALSE;
  GtkWindow* window = GTK_WINDOW(frame->window_.get());
  int button = static_cast<int>(event->button);
  int x = static_cast<int>(event->x_root), y = static_cast<int>(event->y_root);
  switch (part) {
    case Part::kNone:
      return FALSE;
    case Part::kClose:
    case Part::kMaximize:
    case Part::kMinimize:
      if (event->type == GDK_BUTTON_PRESS) {
        frame->pressed_ = part;
        gtk_widget_queue_draw(frame->window_.get());
      }
      return TRUE;
    case Part::kCaption:
      if (event->type == GDK_2BUTTON_PRESS)
        frame->Act(Part::kMaximize);
      else if (event->type == GDK_BUTTON_PRESS)
        gtk_window_begin_move_drag(window, button, x, y, event->time);
      return TRUE;
    default: {
      static const std::map<Part, GdkWindowEdge> kEdges = {
          {Part::kNorthWest, GDK_WINDOW_EDGE_NORTH_WEST},
          {Part::kNorth, GDK_WINDOW_EDGE_NORTH},
          {Part::kNorthEast, GDK_WINDOW_EDGE_NORTH_EAST},
          {Part::kWest, GDK_WINDOW_EDGE_WEST},
          {Part::kEast, GDK_WINDOW_EDGE_EAST},
          {Part::kSouthWest, GDK_WINDOW_EDGE_SOUTH_WEST},
          {Part::kSouth, GDK_WINDOW_EDGE_SOUTH},
          {Part::kSouthEast, GDK_WINDOW_EDGE_SOUTH_EAST}};
      if (event->type == GDK_BUTTON_PRESS)
        gtk_window_begin_resize_drag(window, kEdges.at(part), button, x, y, event->time);
      return TRUE;
    }
  }
}

gboolean SkinFrame::OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* frame = static_cast<SkinFrame*>(self);
  if (frame->pressed_ == Part::kNone || event->button != GDK_BUTTON_PRIMARY) return FALSE;
  Part pressed = frame->pressed_;
  frame->pressed_ = Part::kNone;
  gtk_widget_queue_draw(frame->window_.get());
  // Released elsewhere: no action, as with any button.
  if (frame->OwnWindow(event->window) &&
      frame->HitTest(static_cast<int>(event->x), static_cast<int>(event->y)) == pressed)
    frame->Act(pressed);
  return TRUE;
}

gboolean SkinFrame::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  auto* frame = static_cast<SkinFrame*>(self);
  Part part = frame->OwnWindow(event->window)
                  ? frame->HitTest(static_cast<int>(event->x), static_cast<int>(event->y))
                  : Part::kNone;
  frame->SetHot(part);
  frame->UpdateCursor(part);
  return FALSE;
}

gboolean SkinFrame::OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer self) {
  auto* frame = static_cast<SkinFrame*>(self);
  if (frame->OwnWindow(event->window) && event->detail != GDK_NOTIFY_INFERIOR) {
    frame->SetHot(Part::kNone);
    frame->UpdateCursor(Part::kNone);
  }
  return FALSE;
}

gboolean SkinFrame::OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  auto* frame = static_cast<SkinFrame*>(self);
  frame->maximized_ = event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED;
  frame->NameStandIns();
  gtk_widget_queue_draw(frame->window_.get());
  return FALSE;
}

// Without a compositor, the skin's see-through corners are cut off the window.
void SkinFrame::OnSizeAllocate(GtkWidget* widget, GdkRectangle* allocation, gpointer self) {
  auto* frame = static_cast<SkinFrame*>(self);
  skin::Margins insets = frame->Insets();
  CairoRegionPtr shape = frame->painter_.SliceShape(
      frame->frame_.Paint(skin::State::kNormal), allocation->width, allocation->height,
      {insets.left, insets.top, allocation->width - insets.left - insets.right,
       allocation->height - insets.top - insets.bottom});
  gtk_widget_shape_combine_region(widget, shape.get());
}

void SkinFrame::OnLookChanged(GObject*, GParamSpec* property, gpointer self) {
  auto* frame = static_cast<SkinFrame*>(self);
  if (g_strcmp0(property->name, "icon") == 0) frame->icon_.reset();
  gtk_widget_queue_draw(frame->window_.get());
}

gboolean SkinFrame::OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self) {
  if (gtk_cairo_should_draw_window(cr, gtk_widget_get_window(widget)))
    static_cast<SkinFrame*>(self)->Paint(cr);
  return FALSE;  // the children are drawn on top
}

// An inactive window shows the DISABLED look, as the skin says.
void SkinFrame::Paint(cairo_t* cr) {
  GtkWidget* widget = window_.get();
  bool active = gtk_window_is_active(GTK_WINDOW(widget));
  skin::State state = skin::FrameState(active);
  int width = gtk_widget_get_allocated_width(widget);
  int height = gtk_widget_get_allocated_height(widget);
  painter_.Paint(cr, frame_.Paint(state), {0, 0, width, height});
  for (Part button : kButtons) {
    const skin::Element* look = painter_.Skin().Find(skin::CaptionButtonSection(button));
    if (!layout_.Shows(button) || !look) continue;
    painter_.Paint(
        cr, look->Paint(skin::CaptionButtonState(active, hot_ == button, pressed_ == button)),
        ButtonRect(button));
  }
  int text_right = layout_.CaptionTextEnd(width);
  PaintCaption(cr, state, text_right);
}

void SkinFrame::PaintCaption(cairo_t* cr, skin::State state, int text_right) {
  GtkWidget* widget = window_.get();
  int x = Metrics().title_indent;
  if (GdkPixbuf* icon = CaptionIcon()) {
    CairoSaved saved(cr);
    int icon_size = gdk_pixbuf_get_width(icon);
    gdk_cairo_set_source_pixbuf(cr, icon, x, (Metrics().caption_height - icon_size) / 2);
    cairo_paint(cr);
    x += icon_size + Metrics().title_indent / 2;
  }
  const char* title = gtk_window_get_title(GTK_WINDOW(widget));
  if (!title || !*title || text_right <= x) return;
  GObjectPtr<PangoLayout> layout(
      gtk_widget_create_pango_layout(widget, FittingText(title, text_right - x).c_str()));
  PangoFontDescription* font = nullptr;
  gtk_style_context_get(gtk_widget_get_style_context(widget), GTK_STATE_FLAG_NORMAL, "font", &font,
                        nullptr);
  OwningPtr<PangoFontDescription, pango_font_description_free> own_font(font);
  if (font) {
    pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    pango_font_description_set_absolute_size(font, CaptionFontSize(*font, painter_.Scale()));
    pango_layout_set_font_description(layout.get(), font);
  }
  pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
  pango_layout_set_width(layout.get(), (text_right - x) * PANGO_SCALE);
  pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
  int text_width = 0, text_height = 0;
  pango_layout_get_pixel_size(layout.get(), &text_width, &text_height);
  CairoSaved saved(cr);
  const auto& color = frame_.Paint(state).font;
  SetSourceColor(cr, color ? *color : skin::Color{0, 0, 0, 255});
  cairo_move_to(cr, x, (Metrics().caption_height - text_height) / 2);
  pango_cairo_show_layout(cr, layout.get());
}

// The window's icon at caption size: the smallest image of at least that size, scaled.
GdkPixbuf* SkinFrame::CaptionIcon() {
  if (icon_) return icon_.get();
  const int icon_size = layout_.IconSize();
  GList* icons = gtk_window_get_icon_list(GTK_WINDOW(window_.get()));
  if (!icons) icons = gtk_window_get_default_icon_list();
  GdkPixbuf* best = nullptr;
  for (GList* item = icons; item; item = item->next) {
    auto* pixbuf = GDK_PIXBUF(item->data);
    int size = gdk_pixbuf_get_width(pixbuf);
    if (!best || (size >= icon_size &&
                  (gdk_pixbuf_get_width(best) < icon_size || size < gdk_pixbuf_get_width(best))))
      best = pixbuf;
  }
  if (best) icon_.reset(gdk_pixbuf_scale_simple(best, icon_size, icon_size, GDK_INTERP_BILINEAR));
  g_list_free(icons);
  return icon_.get();
}

}  // namespace platform::gtk
