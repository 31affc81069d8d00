/*
 * Links a GTK window to a skin editor through X11 window properties. The constructor looks for a
 * top-level window whose title matches the editor's and writes our window's id on it under the
 * client property. Only when that succeeds does it listen for property changes on our own window.
 * OnProperty then reads and deletes the skin property the editor writes there and passes its bytes
 * to the handler as a path. The destructor disconnects the handler so no signal reaches a
 * destroyed object.
 */
#include "platform/gtk/gtk_skin_preview.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <memory>
#include <optional>
#include <vector>

namespace platform::gtk {
namespace {

using XDataPtr = OwningPtr<unsigned char, XFree>;

struct PropertyValue {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  XDataPtr data;
};

// Asks for up to 1 << 16 32-bit units of the property, optionally deleting it in the same request.
// The returned buffer is owned at once, so it is freed even on failure. A missing property has
// type None and gives nullopt.
std::optional<PropertyValue> ReadProperty(Display* display, Window window, const char* name,
                                          bool remove) {
  PropertyValue value;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  int status = XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1 << 16,
                                  remove ? True : False, AnyPropertyType, &value.type,
                                  &value.format, &value.count, &remaining, &data);
  value.data.reset(data);
  if (status != Success || value.type == None) return std::nullopt;
  return value;
}

std::string TextProperty(Display* display, Window window, const char* name) {
  auto value = ReadProperty(display, window, name, false);
  // Only 8-bit data counts as text; any other format or a missing property gives an empty string.
  if (!value || value->format != 8) return {};
  return std::string(reinterpret_cast<const char*>(value->data.get()), value->count);
}

// The window manager's clients first, then whatever else stands on the root window.
std::vector<Window> TopLevelWindows(Display* display) {
  std::vector<Window> windows;
  Window root = DefaultRootWindow(display);
  auto list = ReadProperty(display, root, "_NET_CLIENT_LIST", false);
  if (list && list->format == 32) {
    // Format 32 comes as longs, whatever their size.
    auto* ids = reinterpret_cast<const unsigned long*>(list->data.get());
    windows.assign(ids, ids + list->count);
  }
  Window parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  // XQueryTree writes the root again into `root`. The child list is freed through XFree when `own`
  // goes out of scope.
  if (XQueryTree(display, root, &root, &parent, &children, &count)) {
    XDataPtr own(reinterpret_cast<unsigned char*>(children));
    windows.insert(windows.end(), children, children + count);
  }
  return windows;
}

}  // namespace

SkinPreviewLink::SkinPreviewLink(GtkWindow* window, const std::string& editor_title,
                                 SkinHandler on_skin)
    : window_(Retain(GTK_WIDGET(window))), on_skin_(std::move(on_skin)) {
  GtkWidget* widget = window_.get();
  // Realizing first creates the X window, so there is an id to offer.
  gtk_widget_realize(widget);
  GdkDisplay* gdk_display = gtk_widget_get_display(widget);
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display);
  unsigned long ours = GDK_WINDOW_XID(gtk_widget_get_window(widget));
  // The editor's window may go at any time: errors about it are not ours.
  gdk_x11_display_error_trap_push(gdk_display);
  for (Window candidate : TopLevelWindows(display)) {
    std::string title = TextProperty(display, candidate, "_NET_WM_NAME");
    if (title.empty()) title = TextProperty(display, candidate, "WM_NAME");
    // The title must match exactly. _NET_WM_NAME is tried first, and WM_NAME only when that is
    // empty or missing.
    if (title != editor_title) continue;
    XChangeProperty(display, candidate, XInternAtom(display, kPreviewClientProperty, False),
                    XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&ours), 1);
    offered_ = true;
    break;
  }
  // XSync makes errors from these requests arrive while the trap is still pushed, so they are
  // discarded.
  XSync(display, False);
  gdk_x11_display_error_trap_pop_ignored(gdk_display);
  if (!offered_) return;
  // Property change events must be selected on our window for property-notify-event to fire.
  gtk_widget_add_events(widget, GDK_PROPERTY_CHANGE_MASK);
  g_signal_connect(widget, "property-notify-event", G_CALLBACK(OnProperty), this);
}

SkinPreviewLink::~SkinPreviewLink() {
  g_signal_handlers_disconnect_by_data(window_.get(), this);
}

// The property is taken as it is read, so the editor can send the same path again.
gboolean SkinPreviewLink::OnProperty(GtkWidget* widget, GdkEventProperty* event, gpointer self) {
  // Deletions, including the one this handler causes by reading with delete, and other properties
  // fall through unhandled.
  if (event->state != GDK_PROPERTY_NEW_VALUE ||
      event->atom != gdk_atom_intern_static_string(kPreviewSkinProperty))
    return FALSE;
  Display* display = GDK_DISPLAY_XDISPLAY(gtk_widget_get_display(widget));
  auto value = ReadProperty(display, GDK_WINDOW_XID(gtk_widget_get_window(widget)),
                            kPreviewSkinProperty, true);
  if (value && value->format == 8 && value->count > 0)
    static_cast<SkinPreviewLink*>(self)->on_skin_(
        std::string(reinterpret_cast<const char*>(value->data.get()), value->count));
  // TRUE marks the event handled even when the value was empty or unreadable.
  return TRUE;
}

}  // namespace platform::gtk
