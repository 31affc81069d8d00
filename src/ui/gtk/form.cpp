#include "ui/gtk/form.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "os/startup_trace.h"
#include "ui/gtk/backend.h"
#include "ui/gtk/controls.h"
#include "ui/gtk/icon_list.h"
#include "ui/gtk/skin_frame.h"
#include "ui/gtk/web_view.h"

namespace ui::gtk {
GtkForm::GtkForm(GtkBackend& backend)
    : backend_(backend),
      entry_{backend, this},
      window_(Retain(gtk_window_new(GTK_WINDOW_TOPLEVEL))) {
  caption_layer_ = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(window_.get()), caption_layer_);
  overlay_ = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(caption_layer_), overlay_);
  scroll_bar_ =
      Retain(gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, gtk_adjustment_new(0, 0, 0, 1, 1, 1)));
  gtk_widget_set_no_show_all(scroll_bar_.get(), TRUE);
  Connect<&OnScrollBarMoved>(scroll_bar_.get(), "change-value", entry_);
  gtk_window_set_gravity(Window(), GDK_GRAVITY_NORTH_WEST);
  Connect<&OnChildPosition>(overlay_, "get-child-position", entry_);
  ConnectAfter<&OnOverlayAllocated>(overlay_, "size-allocate", entry_);
  Connect<&OnConfigure>(window_.get(), "configure-event", entry_);
  // Not destroyed by the toolkit, even when the handler fails: the form decides.
  Connect<&OnDelete, TRUE>(window_.get(), "delete-event", entry_);
  Connect<&OnActiveChanged>(window_.get(), "notify::is-active", entry_);
  gtk_widget_add_events(window_.get(), GDK_PROPERTY_CHANGE_MASK);
  Connect<&OnPropertyNotify>(window_.get(), "property-notify-event", entry_);
  Connect<&OnKeyPress>(window_.get(), "key-press-event", entry_);
  Connect<&OnFocus>(window_.get(), "focus", entry_);
}

GtkForm::~GtkForm() {
  skin_frame_.reset();
  if (scroll_bar_removal_) g_source_remove(scroll_bar_removal_);
  g_signal_handlers_disconnect_by_data(scroll_bar_.get(), &entry_);
  g_signal_handlers_disconnect_by_data(overlay_, &entry_);
  g_signal_handlers_disconnect_by_data(window_.get(), &entry_);
  gtk_widget_destroy(window_.get());
}

void GtkForm::SetCaption(const std::string& caption) {
  os::TraceStartup("caption set");
  gtk_window_set_title(Window(), ToGtk(caption).c_str());
}

Rect GtkForm::FrameExtents() const {
  GdkWindow* gdk = gtk_widget_get_window(window_.get());
  if (!gdk || !gtk_widget_get_mapped(window_.get())) return {};
  GdkRectangle frame;
  gdk_window_get_frame_extents(gdk, &frame);
  int x = 0, y = 0;
  gdk_window_get_origin(gdk, &x, &y);
  int width = gdk_window_get_width(gdk), height = gdk_window_get_height(gdk);
  return {x - frame.x, y - frame.y, frame.width - width, frame.height - height};
}

Rect GtkForm::Bounds() const {
  GdkWindow* gdk = gtk_widget_get_window(window_.get());
  if (!gdk || !gtk_widget_get_mapped(window_.get())) return outer_;
  GdkRectangle frame;
  gdk_window_get_frame_extents(gdk, &frame);
  return {frame.x, frame.y, frame.width, frame.height};
}

void GtkForm::SetBounds(const Rect& outer) {
  outer_ = outer;
  ApplyOuterBounds();
}

// The stored size is the outer size, frame included: the client area gets what the frame leaves.
void GtkForm::ApplyOuterBounds() {
  // A skin's frame is inside the window: the window manager puts none around it.
  Rect frame = skin_frame_ ? Rect{} : FrameExtents();
  frame_known_ = gtk_widget_get_mapped(window_.get());
  int width = std::max(1, outer_.width - frame.width);
  int height = std::max(1, outer_.height - frame.height);
  gtk_window_move(Window(), outer_.left, outer_.top);
  gtk_window_resize(Window(), width, height);
  if (!gtk_widget_get_realized(window_.get())) {
    skin::Margins insets = skin_frame_ ? skin_frame_->Insets() : skin::Margins{};
    client_width_ = std::max(1, width - insets.left - insets.right);
    client_height_ = std::max(1, height - insets.top - insets.bottom);
  }
}

// The window keeps its outer rectangle when its frame changes.
void GtkForm::SetSkin(SkinPtr skin) {
  bool mapped = gtk_widget_get_mapped(window_.get());
  if (mapped) outer_ = Bounds();
  skin_frame_.reset();
  if (SkinFrame::HasFrame(skin, skin::section::kForm))
    skin_frame_ = std::make_unique<SkinFrame>(backend_, Window(), overlay_, std::move(skin),
                                              skin::section::kForm, SkinFrame::CaptionButtons::kAll,
                                              GTK_OVERLAY(caption_layer_));
  if (mapped || outer_.width > 0) ApplyOuterBounds();
  // Without a skin's frame, the window manager's is yet to come: OnConfigure fits it.
  frame_known_ = skin_frame_ != nullptr;
}

Rect GtkForm::ClientRect() const {
  return {0, 0, client_width_, client_height_};
}

void GtkForm::SetIcon(std::span<const std::uint8_t> icon_file) {
  gtk_window_set_icon_list(Window(), IconList(icon_file).get());
}

void GtkForm::SetFont(const FontSpec&) {
  // The form's own font only reaches controls that take their parent's; those get it from the
  // component layer.
}

void GtkForm::Show() {
  gtk_widget_show_all(window_.get());
  gtk_window_present(Window());
  os::TraceStartup("window shown");
  ConnectAfter<&OnFirstDraw>(window_.get(), "draw", entry_);
}

// The window's first frame on the screen, for the start-up timeline.
gboolean GtkForm::OnFirstDraw(GtkWidget* window, cairo_t*, gpointer self) {
  os::TraceStartup("first paint");
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(Entered<&OnFirstDraw>),
                                       &static_cast<GtkForm*>(self)->entry_);
  return FALSE;
}

void GtkForm::Hide() {
  gtk_widget_hide(window_.get());
}

void GtkForm::SetKeepAbove(bool above) {
  keep_above_ = above;
  gtk_window_set_keep_above(Window(), above);
}

std::unique_ptr<NativeWebView> GtkForm::CreateWebView() {
  return std::make_unique<GtkWebView>(*this);
}
std::unique_ptr<NativeCheckBox> GtkForm::CreateCheckBox() {
  return std::make_unique<GtkCheckBox>(*this);
}
std::unique_ptr<NativeButton> GtkForm::CreateButton() {
  return std::make_unique<GtkPushButton>(*this);
}

void GtkForm::SetTabOrder(const std::vector<NativeControl*>& controls) {
  tab_order_.clear();
  for (NativeControl* control : controls)
    for (auto& [widget, child] : children_)
      if (child.control == control) tab_order_.push_back(widget);
}

// The component layer decides where the focus goes; the focus is shown from then on.
void GtkForm::MoveFocus(bool backwards) {
  if (tab_order_.empty()) return;
  GtkWidget* focus = gtk_window_get_focus(Window());
  NativeControl* from = nullptr;
  for (auto& [widget, child] : children_)
    if (focus && (focus == widget || gtk_widget_is_ancestor(focus, widget))) from = child.control;
  if (on_tab) backend_.Dispatch([&] { on_tab(from, backwards); });
  gtk_window_set_focus_visible(Window(), TRUE);
}

// Tab on a control of ours moves to the next; inside the page it is the page's, until the page
// hands the focus on (OnFocus).
gboolean GtkForm::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
  auto* form = static_cast<GtkForm*>(self);
  bool tab = event->keyval == GDK_KEY_Tab || event->keyval == GDK_KEY_ISO_Left_Tab ||
             event->keyval == GDK_KEY_KP_Tab;
  if (!tab || (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK))) return FALSE;
  GtkWidget* focus = gtk_window_get_focus(form->Window());
  GtkWidget* page = form->tab_order_.empty() ? nullptr : gtk_bin_get_child(GTK_BIN(form->overlay_));
  if (focus && page && (focus == page || gtk_widget_is_ancestor(focus, page))) {
    form->page_tab_time_ = event->time;
    return FALSE;
  }
  // The page hands back a Tab it has acted on by giving up the focus (OnFocus): done already.
  if (event->time == form->page_tab_time_) return TRUE;
  form->MoveFocus(event->state & GDK_SHIFT_MASK);
  return TRUE;
}

// The page gives the focus back to the window past its last (or first) part.
gboolean GtkForm::OnFocus(GtkWidget*, GtkDirectionType direction, gpointer self) {
  if (direction != GTK_DIR_TAB_FORWARD && direction != GTK_DIR_TAB_BACKWARD) return FALSE;
  auto* form = static_cast<GtkForm*>(self);
  if (form->tab_order_.empty()) return FALSE;
  form->MoveFocus(direction == GTK_DIR_TAB_BACKWARD);
  return TRUE;
}

void GtkForm::SetVerticalScrollBar(int range, int position) {
  scroll_range_ = range;
  scroll_position_ = position;
  UpdateScrollBar();
}

void GtkForm::UpdateScrollBar() {
  GtkWidget* scroll_bar = scroll_bar_.get();
  int height = gtk_widget_get_allocated_height(overlay_);
  bool needed = gtk_widget_get_realized(overlay_) && height > 1 && height < scroll_range_;
  GtkAdjustment* adjustment = gtk_range_get_adjustment(GTK_RANGE(scroll_bar));
  gtk_adjustment_configure(adjustment, needed ? scroll_position_ : 0, 0, scroll_range_, 1, height,
                           height);
  // The overlay places a child as it takes it, which brings us back here meanwhile.
  if (needed && !gtk_widget_get_parent(scroll_bar) && !adding_scroll_bar_) {
    adding_scroll_bar_ = true;
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), scroll_bar);
    adding_scroll_bar_ = false;
  }
  if (needed != gtk_widget_get_visible(scroll_bar)) gtk_widget_set_visible(scroll_bar, needed);
  // This may run while the overlay places its children, which must stay while it goes through
  // them: the bar leaves once that is done.
  if (!needed && gtk_widget_get_parent(scroll_bar) && !scroll_bar_removal_)
    scroll_bar_removal_ = AddIdle<&RemoveHiddenScrollBar>(entry_);
}

gboolean GtkForm::RemoveHiddenScrollBar(gpointer self) {
  auto* form = static_cast<GtkForm*>(self);
  form->scroll_bar_removal_ = 0;
  GtkWidget* scroll_bar = form->scroll_bar_.get();
  if (!gtk_widget_get_visible(scroll_bar) && gtk_widget_get_parent(scroll_bar))
    gtk_container_remove(GTK_CONTAINER(form->overlay_), scroll_bar);
  return G_SOURCE_REMOVE;
}

// The bar moves where the component layer puts it, which places the controls for it. A turn of
// the wheel over the bar asks for a line, as the bar's arrows do.
gboolean GtkForm::OnScrollBarMoved(GtkRange*, GtkScrollType scroll, gdouble value, gpointer self) {
  auto* form = static_cast<GtkForm*>(self);
  std::optional<ScrollRequest> request;
  switch (scroll) {
    case GTK_SCROLL_STEP_BACKWARD:
    case GTK_SCROLL_STEP_UP:
      request = ScrollRequest::kLineUp;
      break;
    case GTK_SCROLL_STEP_FORWARD:
    case GTK_SCROLL_STEP_DOWN:
      request = ScrollRequest::kLineDown;
      break;
    case GTK_SCROLL_PAGE_BACKWARD:
    case GTK_SCROLL_PAGE_UP:
      request = ScrollRequest::kPageUp;
      break;
    case GTK_SCROLL_PAGE_FORWARD:
    case GTK_SCROLL_PAGE_DOWN:
      request = ScrollRequest::kPageDown;
      break;
    case GTK_SCROLL_START:
      request = ScrollRequest::kTop;
      break;
    case GTK_SCROLL_END:
      request = ScrollRequest::kBottom;
      break;
    case GTK_SCROLL_JUMP:
      request = ScrollRequest::kThumb;
      break;
    default:
      break;
  }
  if (GdkEvent* event = gtk_get_current_event()) {
    GdkScrollDirection direction;
    double dx = 0, dy = 0;
    if (gdk_event_get_scroll_direction(event, &direction) && direction != GDK_SCROLL_SMOOTH)
      request = direction == GDK_SCROLL_UP     ? ScrollRequest::kLineUp
                : direction == GDK_SCROLL_DOWN ? ScrollRequest::kLineDown
                                               : request;
    else if (gdk_event_get_scroll_deltas(event, &dx, &dy) && dy != 0)
      request = dy < 0 ? ScrollRequest::kLineUp : ScrollRequest::kLineDown;
    gdk_event_free(event);
  }
  if (request && form->on_scroll) {
    const int thumb = static_cast<int>(std::lround(value));
    form->backend_.Dispatch([&] { form->on_scroll(*request, thumb); });
  }
  return TRUE;
}

int GtkForm::ScrollBarWidth() const {
  if (!gtk_widget_get_visible(scroll_bar_.get())) return 0;
  int minimum = 0, natural = 0;
  gtk_widget_get_preferred_width(scroll_bar_.get(), &minimum, &natural);
  return natural;
}

void GtkForm::AddChild(GtkWidget* widget, NativeControl* control) {
  children_[widget] = {control, {}};
  // The first control is the overlay's own child, the bottom of the stack; GTK draws the overlay
  // children above it in the order they came.
  if (!gtk_bin_get_child(GTK_BIN(overlay_)))
    gtk_container_add(GTK_CONTAINER(overlay_), widget);
  else
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), widget);
}

void GtkForm::RemoveChild(GtkWidget* widget) {
  children_.erase(widget);
  std::erase(tab_order_, widget);
  gtk_container_remove(GTK_CONTAINER(overlay_), widget);
}

void GtkForm::PlaceChild(GtkWidget* widget, const Rect& bounds) {
  Rect& placed = children_[widget].bounds;
  if (placed == bounds) return;
  placed = bounds;
  gtk_widget_queue_resize(widget);
}

// Allocation of the client area reaches the component layer here, before the children are
// placed, so they are placed for the new size in the same pass.
gboolean GtkForm::OnChildPosition(GtkOverlay*, GtkWidget* widget, GdkRectangle* allocation,
                                  gpointer self) {
  auto* form = static_cast<GtkForm*>(self);
  int height = gtk_widget_get_allocated_height(form->overlay_);
  if (height != form->client_height_) form->UpdateScrollBar();
  int scroll_bar_width = form->ScrollBarWidth();
  int width = std::max(1, gtk_widget_get_allocated_width(form->overlay_) - scroll_bar_width);
  if (width != form->client_width_ || height != form->client_height_) {
    form->client_width_ = width;
    form->client_height_ = height;
    if (form->on_resize) form->backend_.Dispatch(form->on_resize);
  }
  // Ask the child for its sizes first, as GTK wants, then give it exactly its rectangle.
  int minimum = 0, natural = 0;
  gtk_widget_get_preferred_width(widget, &minimum, &natural);
  if (widget == form->scroll_bar_.get()) {
    gtk_widget_get_preferred_height(widget, &minimum, &natural);
    *allocation = {width, 0, scroll_bar_width, height};
    return TRUE;
  }
  Rect placed = form->children_[widget].bounds;
  gtk_widget_get_preferred_height_for_width(widget, placed.width, &minimum, &natural);
  *allocation = {placed.left, placed.top, placed.width, placed.height};
  return TRUE;
}

// The overlay gives its own child, the bottom of the stack, all of itself: placed again where the
// component layer puts it, it moves with the others when the form is scrolled.
void GtkForm::OnOverlayAllocated(GtkWidget* overlay, GdkRectangle* allocation, gpointer self) {
  auto* form = static_cast<GtkForm*>(self);
  GtkWidget* page = gtk_bin_get_child(GTK_BIN(overlay));
  if (!page || !gtk_widget_get_visible(page)) return;
  const Rect placed = form->children_[page].bounds;
  if (placed.width <= 0 || placed.height <= 0) return;
  int minimum = 0, natural = 0;
  gtk_widget_get_preferred_width(page, &minimum, &natural);
  gtk_widget_get_preferred_height_for_width(page, placed.width, &minimum, &natural);
  GdkRectangle moved = {allocation->x + placed.left, allocation->y + placed.top, placed.width,
                        placed.height};
  gtk_widget_size_allocate(page, &moved);
}

gboolean GtkForm::OnConfigure(GtkWidget*, GdkEventConfigure*, gpointer self) {
  auto* form = static_cast<GtkForm*>(self);
  // Once the window manager has framed the window, the frame is known: give the client area what
  // the stored outer size leaves.
  if (!form->frame_known_ && gtk_widget_get_mapped(form->window_.get())) {
    Rect frame = form->FrameExtents();
    if (frame.width > 0 || frame.height > 0) form->ApplyOuterBounds();
  }
  return FALSE;
}

gboolean GtkForm::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* form = static_cast<GtkForm*>(self);
  if (form->on_close) form->on_close();
  return TRUE;  // the window goes when its form is destroyed
}

void GtkForm::OnActiveChanged(GObject*, GParamSpec*, gpointer self) {
  auto* form = static_cast<GtkForm*>(self);
  if (gtk_window_is_active(form->Window()) && form->on_activate) form->on_activate();
}

// _NET_WM_STATE_ABOVE, set or taken away by the window manager, whoever asked it to. GDK's
// window-state-event does not report it: the property itself is read when it changes.
gboolean GtkForm::OnPropertyNotify(GtkWidget*, GdkEventProperty* event, gpointer self) {
  auto* form = static_cast<GtkForm*>(self);
  static const GdkAtom state_atom = gdk_atom_intern_static_string("_NET_WM_STATE");
  if (event->atom != state_atom) return FALSE;
  Display* display = GDK_WINDOW_XDISPLAY(event->window);
  const Atom above_atom = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  bool above = false;
  if (XGetWindowProperty(display, GDK_WINDOW_XID(event->window),
                         XInternAtom(display, "_NET_WM_STATE", False), 0, 1024, False, XA_ATOM,
                         &type, &format, &count, &remaining, &data) == Success &&
      data) {
    if (type == XA_ATOM && format == 32) {
      const auto* atoms = reinterpret_cast<const Atom*>(data);
      above = std::find(atoms, atoms + count, above_atom) != atoms + count;
    }
    XFree(data);
  }
  if (above == form->wm_above_) return FALSE;
  form->wm_above_ = above;
  if (form->on_kept_above_changed) form->on_kept_above_changed(above);
  return FALSE;
}

// --- ChildWidget ---

ChildWidget::ChildWidget(GtkForm& form, GtkWidget* widget, NativeControl* control)
    : form_(form), entry_{form.backend(), this}, widget_(Retain(widget)) {
  form_.AddChild(widget, control);
  Connect<&OnFocusOut>(widget, "focus-out-event", entry_);
}

// Workaround: the theme draws a check box's focus ring just outside the control, where the
// control's own redraw no longer reaches once the ring has gone from its extent: the form draws
// that part again.
gboolean ChildWidget::OnFocusOut(GtkWidget* widget, GdkEventFocus*, gpointer) {
  if (GtkWidget* parent = gtk_widget_get_parent(widget)) gtk_widget_queue_draw(parent);
  return FALSE;
}

ChildWidget::~ChildWidget() {
  g_signal_handlers_disconnect_by_data(widget_.get(), &entry_);
  form_.RemoveChild(widget_.get());
}

bool ChildWidget::CanFocus() const {
  return gtk_widget_get_visible(widget_.get()) && gtk_widget_is_sensitive(widget_.get());
}

void ChildWidget::Focus() const {
  gtk_widget_grab_focus(widget_.get());
}

}  // namespace ui::gtk
