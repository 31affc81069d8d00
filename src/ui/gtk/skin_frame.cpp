#include "ui/gtk/skin_frame.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "skin/look.h"

namespace ui::gtk {
namespace {

// A layout's text measured in the caption's font.
class LayoutMeasure : public skin::TextMeasure {
 public:
  explicit LayoutMeasure(PangoLayout* layout) : layout_(layout) {}
  // Overwrites the layout's text as a side effect, so the caller sets the final text again
  // afterwards; sizes are whole pixels in the layout's present font.
  skin::Size Measure(std::string_view utf8) const override {
    pango_layout_set_text(layout_, utf8.data(), static_cast<int>(utf8.size()));
    skin::Size size;
    pango_layout_get_pixel_size(layout_, &size.width, &size.height);
    return size;
  }

 private:
  PangoLayout* layout_;
};

// The theme's font size at 96 dpi, in Pango units of pixels. GTK alone sizes it by the screen's
// resolution, which counts GDK's doubled pixels once more under GDK_SCALE=2 with an Xft.dpi of 192.
double FontSizeAt96Dpi(const PangoFontDescription& font) {
  double size = pango_font_description_get_size(&font);
  // A point size converts at 96/72: 10 points (10240 units) gives about 13653 units, 13.3 pixels.
  if (!pango_font_description_get_size_is_absolute(&font)) return size * 96.0 / 72.0;
  double resolution = gdk_screen_get_resolution(gdk_screen_get_default());
  // An absolute size is scaled back from the screen's resolution: at 192 dpi, 26.7 pixels becomes
  // 13.3. A resolution of zero or less (unset) leaves the size as it is.
  return resolution > 0 ? size * 96.0 / resolution : size;
}

// How far the pointer goes with the caption held before the window moves. A move begun at the
// press would take the pointer from the window before a double click's second press: under openbox
// the double click then unmaximises the window but leaves it at the screen's size.
int DragThreshold(GtkWindow* window) {
  // Starts at 8, GTK's own default for this setting, which g_object_get then overwrites with the
  // setting's value.
  int threshold = 8;
  g_object_get(gtk_widget_get_settings(GTK_WIDGET(window)), "gtk-dnd-drag-threshold", &threshold,
               nullptr);
  return threshold;
}

// The toolkit's own translations of the caption buttons' names ("Close", "Maximize", ...): its
// window menu and header bar use the same words.
constexpr const char* kToolkitTextDomain = "gtk30";

}  // namespace

bool SkinFrame::HasFrame(const SkinPtr& skin, std::string_view section) {
  return skin::HasSection(skin, section);
}

// controller_ takes painter_'s skin and scale, so painter_ must be declared first. The drag
// threshold is read once here, so a later change of the setting does not reach the controller.
SkinFrame::SkinFrame(Backend& backend, GtkWindow* window, GtkWidget* content, SkinPtr skin,
                     std::string_view section, CaptionButtons buttons, GtkOverlay* caption_layer)
    : entry_{backend, this},
      window_(Retain(GTK_WIDGET(window))),
      content_(Retain(content)),
      painter_(std::move(skin), backend.LayoutScale()),
      controller_(painter_.Skin(), section, painter_.Scale(), buttons, DragThreshold(window)) {
  GtkWidget* widget = window_.get();
  gtk_window_set_decorated(window, FALSE);
  // The frame paints the whole window, the theme's background included.
  gtk_widget_set_app_paintable(widget, TRUE);
  // Each side of the content moves in by the frame's thickness so the content never covers the
  // painted frame; the destructor sets these margins back to 0.
  skin::Margins insets = Insets();
  gtk_widget_set_margin_start(content, insets.left);
  gtk_widget_set_margin_top(content, insets.top);
  gtk_widget_set_margin_end(content, insets.right);
  gtk_widget_set_margin_bottom(content, insets.bottom);
  // Motion and leave events drive the hot parts and resize cursors, and the structure mask brings
  // the window-state events.
  gtk_widget_add_events(widget, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                    GDK_POINTER_MOTION_MASK | GDK_LEAVE_NOTIFY_MASK |
                                    GDK_STRUCTURE_MASK);
  // An unrealised window has no GdkWindow; its maximised state then arrives with the first
  // window-state event.
  if (GdkWindow* gdk = gtk_widget_get_window(widget))
    controller_.SetMaximized(gdk_window_get_state(gdk) & GDK_WINDOW_STATE_MAXIMIZED);
  controller_.SetActive(gtk_window_is_active(window));
  Connect<&OnDraw>(widget, "draw", entry_);
  Connect<&OnButtonPress>(widget, "button-press-event", entry_);
  Connect<&OnButtonRelease>(widget, "button-release-event", entry_);
  Connect<&OnKeyPress>(widget, "key-press-event", entry_);
  Connect<&OnMotion>(widget, "motion-notify-event", entry_);
  Connect<&OnLeave>(widget, "leave-notify-event", entry_);
  Connect<&OnGrabBroken>(widget, "grab-broken-event", entry_);
  Connect<&OnWindowState>(widget, "window-state-event", entry_);
  Connect<&OnSizeAllocate>(widget, "size-allocate", entry_);
  // Activity, title and icon change what the caption shows, and scale-factor changes the icon's
  // pixel size; each one leads to a redraw through OnLookChanged.
  for (const char* look :
       {"notify::is-active", "notify::title", "notify::icon", "notify::scale-factor"})
    Connect<&OnLookChanged>(widget, look, entry_);
  if (caption_layer) AddStandIns(caption_layer);
  gtk_widget_queue_resize(content);
  gtk_widget_queue_draw(widget);
}

void SkinFrame::AddStandIns(GtkOverlay* layer) {
  caption_layer_ = Retain(GTK_WIDGET(layer));
  Connect<&OnStandInPosition>(layer, "get-child-position", entry_);
  // Nothing of the theme's sizes: a stand-in fits any button the skin draws.
  static GtkCssProvider* const kNoSize = [] {
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(
        css, "* { min-width: 0; min-height: 0; padding: 0; margin: 0; border-width: 0; }", -1,
        nullptr);
    return css;
  }();
  for (size_t i = 0; i < kButtons.size(); ++i) {
    if (!controller_.Layout().Shows(kButtons[i])) continue;
    GtkWidget* stand_in = gtk_button_new();
    gtk_style_context_add_provider(gtk_widget_get_style_context(stand_in),
                                   GTK_STYLE_PROVIDER(kNoSize),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    gtk_widget_set_can_focus(stand_in, FALSE);
    // The frame draws the button: the stand-in draws nothing of its own.
    Connect<&DrawNothing>(stand_in, "draw", entry_);
    Connect<&OnStandInClicked>(stand_in, "clicked", entry_);
    gtk_overlay_add_overlay(layer, stand_in);
    gtk_overlay_set_overlay_pass_through(layer, stand_in, TRUE);
    gtk_widget_show(stand_in);
    stand_ins_[i] = stand_in;
  }
  NameStandIns();
}

// Names come from GTK's own translation domain. This runs again after each window-state change,
// once the controller has the new maximised state, so names that follow that state stay current.
void SkinFrame::NameStandIns() {
  for (size_t i = 0; i < kButtons.size(); ++i)
    if (stand_ins_[i])
      atk_object_set_name(gtk_widget_get_accessible(stand_ins_[i]),
                          g_dgettext(kToolkitTextDomain,
                                     std::string(controller_.AccessibleName(kButtons[i])).c_str()));
}

gboolean SkinFrame::OnStandInPosition(GtkOverlay*, GtkWidget* widget, GdkRectangle* allocation,
                                      gpointer self) {
  auto* frame = static_cast<SkinFrame*>(self);
  auto found = std::find(frame->stand_ins_.begin(), frame->stand_ins_.end(), widget);
  if (found == frame->stand_ins_.end()) return FALSE;
  int minimum = 0, natural = 0;
  // The size results go unused; GTK 3 expects a widget to be measured before it gets an
  // allocation.
  gtk_widget_get_preferred_width(widget, &minimum, &natural);
  gtk_widget_get_preferred_height(widget, &minimum, &natural);
  skin::Rect r = frame->controller_.Layout().ButtonPlace(
      kButtons[found - frame->stand_ins_.begin()], frame->AllocatedSize().width);
  *allocation = {r.x, r.y, r.width, r.height};
  return TRUE;
}

gboolean SkinFrame::DrawNothing(GtkWidget*, cairo_t*, gpointer) {
  return TRUE;
}

void SkinFrame::OnStandInClicked(GtkButton* button, gpointer self) {
  auto* frame = static_cast<SkinFrame*>(self);
  auto found = std::find(frame->stand_ins_.begin(), frame->stand_ins_.end(), GTK_WIDGET(button));
  if (found != frame->stand_ins_.end())
    frame->Perform(frame->controller_.ActionOf(kButtons[found - frame->stand_ins_.begin()]));
}

SkinFrame::~SkinFrame() {
  GtkWidget* widget = window_.get();
  g_signal_handlers_disconnect_by_data(widget, &entry_);
  if (caption_layer_) {
    g_signal_handlers_disconnect_by_data(caption_layer_.get(), &entry_);
    for (GtkWidget* stand_in : stand_ins_)
      if (stand_in) {
        g_signal_handlers_disconnect_by_data(stand_in, &entry_);
        gtk_widget_destroy(stand_in);
      }
  }
  // When the window itself is being destroyed, nothing more is restored; otherwise the cursor,
  // shape, margins, painting and decorations go back to GTK's defaults.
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
  return controller_.Insets();
}

skin::Size SkinFrame::AllocatedSize() const {
  return {gtk_widget_get_allocated_width(window_.get()),
          gtk_widget_get_allocated_height(window_.get())};
}

// A pointer event comes in the X window's present size; the allocation follows it only at the
// next layout, and a press right after a restore would find the buttons where they were.
skin::Size SkinFrame::WindowSize() const {
  GdkWindow* gdk = gtk_widget_get_window(window_.get());
  return gdk ? skin::Size{gdk_window_get_width(gdk), gdk_window_get_height(gdk)} : AllocatedSize();
}

// Events of the children's own windows bubble up to the window too; only ours are the frame's.
bool SkinFrame::OwnWindow(GdkWindow* window) const {
  return window == gtk_widget_get_window(window_.get());
}

// Actions other than the two drags go to Perform.
void SkinFrame::Respond(const skin::FrameResponse& response, GdkEvent* event) {
  using Action = skin::FrameAction;
  if (response.redraw) gtk_widget_queue_draw(window_.get());
  if (response.action != Action::kMoveDrag && response.action != Action::kResizeDrag) {
    Perform(response.action);
    return;
  }
  double x = 0, y = 0, root_x = 0, root_y = 0;
  gdk_event_get_coords(event, &x, &y);
  gdk_event_get_root_coords(event, &root_x, &root_y);
  // drag_from is in window coordinates; adding the window's root origin (root minus event
  // position) gives screen coordinates. For example, an event at x 40 with root x 540 and a
  // drag_from.x of 10 gives 500 + 10 = 510.
  const int from_x = static_cast<int>(root_x - x) + response.drag_from.x;
  const int from_y = static_cast<int>(root_y - y) + response.drag_from.y;
  GtkWindow* window = GTK_WINDOW(window_.get());
  const guint32 time = gdk_event_get_time(event);
  if (response.action == Action::kMoveDrag) {
    gtk_window_begin_move_drag(window, GDK_BUTTON_PRIMARY, from_x, from_y, time);
    return;
  }
  static const std::map<Part, GdkWindowEdge> kEdges = {
      {Part::kNorthWest, GDK_WINDOW_EDGE_NORTH_WEST},
      {Part::kNorth, GDK_WINDOW_EDGE_NORTH},
      {Part::kNorthEast, GDK_WINDOW_EDGE_NORTH_EAST},
      {Part::kWest, GDK_WINDOW_EDGE_WEST},
      {Part::kEast, GDK_WINDOW_EDGE_EAST},
      {Part::kSouthWest, GDK_WINDOW_EDGE_SOUTH_WEST},
      {Part::kSouth, GDK_WINDOW_EDGE_SOUTH},
      {Part::kSouthEast, GDK_WINDOW_EDGE_SOUTH_EAST}};
  // at() throws std::out_of_range when response.edge is not one of the eight edges, so a resize
  // drag must come with an edge part.
  gtk_window_begin_resize_drag(window, kEdges.at(response.edge), GDK_BUTTON_PRIMARY, from_x, from_y,
                               time);
}

// Any other action does nothing here.
void SkinFrame::Perform(skin::FrameAction action) {
  GtkWindow* window = GTK_WINDOW(window_.get());
  switch (action) {
    case skin::FrameAction::kClose:
      gtk_window_close(window);  // as the window manager's close: the delete event decides
      break;
    case skin::FrameAction::kMinimize:
      gtk_window_iconify(window);
      break;
    case skin::FrameAction::kMaximize:
      gtk_window_maximize(window);
      break;
    case skin::FrameAction::kRestore:
      gtk_window_unmaximize(window);
      break;
    default:
      break;
  }
}

void SkinFrame::UpdateCursor(Part edge) {
  static const std::map<Part, const char*> kCursors = {
      {Part::kNorthWest, "nw-resize"}, {Part::kNorth, "n-resize"},
      {Part::kNorthEast, "ne-resize"}, {Part::kWest, "w-resize"},
      {Part::kEast, "e-resize"},       {Part::kSouthWest, "sw-resize"},
      {Part::kSouth, "s-resize"},      {Part::kSouthEast, "se-resize"}};
  auto found = kCursors.find(edge);
  // Parts other than the eight edges map to the empty name, which clears the frame's cursor so the
  // window's inherited one shows.
  std::string name = found == kCursors.end() ? "" : found->second;
  GdkWindow* gdk = gtk_widget_get_window(window_.get());
  // cursor_ holds the last name set, so the cursor is only rebuilt when the part changes; nothing
  // is recorded while the window is unrealised.
  if (name == cursor_ || !gdk) return;
  cursor_ = name;
  GObjectPtr<GdkCursor> cursor(
      name.empty() ? nullptr : gdk_cursor_new_from_name(gdk_window_get_display(gdk), name.c_str()));
  gdk_window_set_cursor(gdk, cursor.get());
}

// Alt+Space: the window menu at the caption's left end, as the window manager's own frame has it.
// The window manager takes the request as a press of the pointer there.
gboolean SkinFrame::OnKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer self) {
  // Any other key, or Space without Alt, is left to the window's focus widget.
  if (event->keyval != GDK_KEY_space || !(event->state & GDK_MOD1_MASK)) return FALSE;
  auto* frame = static_cast<SkinFrame*>(self);
  GdkWindow* gdk = gtk_widget_get_window(widget);
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
  if (!gdk || !seat) return FALSE;
  // A synthetic secondary-button press at WindowMenuPlace. Its root position adds the window's
  // origin: a place of 4,4 with origin 300,200 gives 304,204.
  os::OwningPtr<GdkEvent, gdk_event_free> press(gdk_event_new(GDK_BUTTON_PRESS));
  GdkEventButton& button = press->button;
  // gdk_event_free drops the event's window reference, so the event needs a reference of its own.
  button.window = GDK_WINDOW(g_object_ref(gdk));
  button.time = event->time;
  button.button = GDK_BUTTON_SECONDARY;
  const skin::Point place = frame->controller_.WindowMenuPlace();
  button.x = place.x;
  button.y = place.y;
  int origin_x = 0, origin_y = 0;
  gdk_window_get_origin(gdk, &origin_x, &origin_y);
  button.x_root = origin_x + button.x;
  button.y_root = origin_y + button.y;
  gdk_event_set_device(press.get(), gdk_seat_get_pointer(seat));
  // The key counts as handled only when the menu request is made.
  return gdk_window_show_window_menu(gdk, press.get());
}

gboolean SkinFrame::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* frame = static_cast<SkinFrame*>(self);
  // Presses on children's own windows are left to them.
  if (!frame->OwnWindow(event->window)) return FALSE;
  const skin::Point at{static_cast<int>(event->x), static_cast<int>(event->y)};
  // A third press comes after its own plain press, which the frame has had.
  if (event->type == GDK_3BUTTON_PRESS)
    return frame->controller_.PartAt(at, frame->WindowSize()) != Part::kNone;
  skin::Click click = skin::Click::kPrimary;
  // A secondary press stays kSecondary even as a double press; buttons other than primary and
  // secondary are not the frame's.
  if (event->button == GDK_BUTTON_SECONDARY)
    click = skin::Click::kSecondary;
  else if (event->button != GDK_BUTTON_PRIMARY)
    return FALSE;
  else if (event->type == GDK_2BUTTON_PRESS)
    click = skin::Click::kDouble;
  const skin::FrameResponse response = frame->controller_.Press(at, frame->WindowSize(), click);
  // The window manager's window menu, as on its own caption.
  if (response.action == skin::FrameAction::kWindowMenu)
    return gdk_window_show_window_menu(event->window, reinterpret_cast<GdkEvent*>(event));
  frame->Respond(response, reinterpret_cast<GdkEvent*>(event));
  return response.handled;
}

gboolean SkinFrame::OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* frame = static_cast<SkinFrame*>(self);
  if (event->button != GDK_BUTTON_PRIMARY) return FALSE;
  std::optional<skin::Point> at;
  // A release outside the frame's own window still reaches the controller, with no place, so a
  // press begun in the frame always ends.
  if (frame->OwnWindow(event->window))
    at = skin::Point{static_cast<int>(event->x), static_cast<int>(event->y)};
  const skin::FrameResponse response = frame->controller_.Release(at, frame->WindowSize());
  frame->Respond(response, reinterpret_cast<GdkEvent*>(event));
  return response.handled;
}

gboolean SkinFrame::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  auto* frame = static_cast<SkinFrame*>(self);
  // Motion over a child's window counts as leaving the frame, which clears its hot part.
  const skin::FrameResponse response =
      frame->OwnWindow(event->window)
          ? frame->controller_.Move({static_cast<int>(event->x), static_cast<int>(event->y)},
                                    frame->WindowSize())
          : frame->controller_.Leave();
  frame->Respond(response, reinterpret_cast<GdkEvent*>(event));
  frame->UpdateCursor(response.cursor);
  // FALSE so the children still get their motion.
  return FALSE;
}

gboolean SkinFrame::OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer self) {
  auto* frame = static_cast<SkinFrame*>(self);
  // A leave into a child window (INFERIOR) is ignored here; motion over the child then calls Leave
  // through OnMotion.
  if (frame->OwnWindow(event->window) && event->detail != GDK_NOTIFY_INFERIOR) {
    frame->Respond(frame->controller_.Leave(), reinterpret_cast<GdkEvent*>(event));
    frame->UpdateCursor(Part::kNone);
  }
  return FALSE;
}

gboolean SkinFrame::OnGrabBroken(GtkWidget*, GdkEventGrabBroken* event, gpointer self) {
  auto* frame = static_cast<SkinFrame*>(self);
  // A grab lost during a press ends the press in the controller.
  frame->Respond(frame->controller_.CaptureLost(), reinterpret_cast<GdkEvent*>(event));
  return FALSE;
}

gboolean SkinFrame::OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  auto* frame = static_cast<SkinFrame*>(self);
  // The maximised state is set first because the names, shape and drawing that follow read it from
  // the controller.
  frame->controller_.SetMaximized(event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED);
  frame->NameStandIns();
  frame->Reshape(frame->AllocatedSize());
  gtk_widget_queue_draw(frame->window_.get());
  return FALSE;
}

void SkinFrame::OnSizeAllocate(GtkWidget*, GdkRectangle* allocation, gpointer self) {
  static_cast<SkinFrame*>(self)->Reshape({allocation->width, allocation->height});
}

// Without a compositor, the skin's see-through corners are cut off the window.
void SkinFrame::Reshape(skin::Size size) {
  CairoRegionPtr region;
  if (const std::optional<skin::FrameShape> shape = controller_.Shape(size))
    region =
        painter_.SliceShape(*shape->paint, shape->size.width, shape->size.height, shape->solid);
  // A null region, when the controller has no shape, removes any shape set before.
  gtk_widget_shape_combine_region(window_.get(), region.get());
}

void SkinFrame::OnLookChanged(GObject*, GParamSpec* property, gpointer self) {
  auto* frame = static_cast<SkinFrame*>(self);
  // Only icon and scale-factor changes drop the cached surface so that CaptionIcon rebuilds it.
  // Every notification refreshes the active state and redraws.
  if (g_strcmp0(property->name, "icon") == 0 || g_strcmp0(property->name, "scale-factor") == 0)
    frame->icon_.reset();
  frame->controller_.SetActive(gtk_window_is_active(GTK_WINDOW(frame->window_.get())));
  gtk_widget_queue_draw(frame->window_.get());
}

gboolean SkinFrame::OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self) {
  // Draw is emitted for each GdkWindow that needs painting; the frame paints only in the
  // toplevel's own pass.
  if (gtk_cairo_should_draw_window(cr, gtk_widget_get_window(widget)))
    static_cast<SkinFrame*>(self)->Paint(cr);
  return FALSE;  // the children are drawn on top
}

void SkinFrame::Paint(cairo_t* cr) {
  cairo_surface_t* icon = CaptionIcon();
  // The controller learns whether there is an icon, and its paint result places the icon and the
  // text.
  const skin::FramePaint paint = controller_.Paint(AllocatedSize(), icon != nullptr);
  for (const skin::FramePaintItem& item : paint.items) painter_.Paint(cr, *item.paint, item.target);
  PaintCaption(cr, paint, icon);
}

void SkinFrame::PaintCaption(cairo_t* cr, const skin::FramePaint& paint, cairo_surface_t* icon) {
  GtkWidget* widget = window_.get();
  if (icon) {
    CairoSaved saved(cr);
    cairo_set_source_surface(cr, icon, paint.icon.x, paint.icon.y);
    cairo_paint(cr);
  }
  const char* title = gtk_window_get_title(GTK_WINDOW(widget));
  // Without a title or a text area, only the icon is drawn.
  if (!title || !paint.text) return;
  GObjectPtr<PangoLayout> layout(gtk_widget_create_pango_layout(widget, nullptr));
  PangoFontDescription* font = nullptr;
  // The theme's font comes back as a copy that own_font frees; its weight and size are replaced by
  // the skin's caption rule, taken from the size at 96 dpi.
  gtk_style_context_get(gtk_widget_get_style_context(widget), GTK_STATE_FLAG_NORMAL, "font", &font,
                        nullptr);
  os::OwningPtr<PangoFontDescription, pango_font_description_free> own_font(font);
  if (font) {
    const skin::CaptionFont caption = skin::CaptionFontOf(FontSizeAt96Dpi(*font), painter_.Scale());
    pango_font_description_set_weight(font, caption.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(font, caption.pixels);
    pango_layout_set_font_description(layout.get(), font);
  }
  // The caption starts by the icon whatever its text's direction: a title that begins with a
  // right-to-left letter would otherwise take the whole line's direction and its right end.
  pango_layout_set_auto_dir(layout.get(), FALSE);
  pango_layout_set_alignment(layout.get(), PANGO_ALIGN_LEFT);
  pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
  // CaptionTextIn measures with the layout already in the caption font and returns the text to
  // show and its place; an empty answer draws no text.
  const std::optional<skin::CaptionText> text =
      skin::CaptionTextIn(title, *paint.text, LayoutMeasure(layout.get()));
  if (!text) return;
  pango_layout_set_text(layout.get(), text->text.c_str(), -1);
  CairoSaved saved(cr);
  SetSourceColor(cr, paint.text_color);
  cairo_move_to(cr, text->at.x, text->at.y);
  pango_cairo_show_layout(cr, layout.get());
}

// The window's icon at caption size in the screen's own pixels (twice as many under GDK_SCALE=2),
// from the image the skin's rule picks, scaled smoothly.
cairo_surface_t* SkinFrame::CaptionIcon() {
  // The surface is reused until OnLookChanged resets it.
  if (icon_) return icon_.get();
  GtkWidget* widget = window_.get();
  const int scale_factor = gtk_widget_get_scale_factor(widget);
  // In device pixels: a layout icon size of 16 at scale factor 2 gives 32.
  const int icon_size = controller_.Layout().IconSize() * scale_factor;
  // Both calls return a new list whose pixbufs are borrowed, so only the list is freed at the end.
  GList* icons = gtk_window_get_icon_list(GTK_WINDOW(widget));
  if (!icons) icons = gtk_window_get_default_icon_list();
  std::vector<GdkPixbuf*> images;
  std::vector<skin::IconCandidate> sizes;
  for (GList* item = icons; item; item = item->next) {
    images.push_back(GDK_PIXBUF(item->data));
    sizes.push_back({gdk_pixbuf_get_width(images.back())});
  }
  // A negative index means no image was chosen; icon_ stays empty and the next paint tries again.
  if (const int chosen = skin::IconSourceIndex(sizes, icon_size); chosen >= 0) {
    GObjectPtr<GdkPixbuf> sized(
        gdk_pixbuf_scale_simple(images[chosen], icon_size, icon_size, GDK_INTERP_BILINEAR));
    // With scale_factor given, the surface has icon_size device pixels and paints at icon_size
    // divided by the scale in logical pixels.
    icon_.reset(gdk_cairo_surface_create_from_pixbuf(sized.get(), scale_factor,
                                                     gtk_widget_get_window(widget)));
  }
  g_list_free(icons);
  return icon_.get();
}

}  // namespace ui::gtk
