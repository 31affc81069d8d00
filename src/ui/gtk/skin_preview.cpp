#include "ui/gtk/skin_preview.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <unistd.h>

#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "skin/preview_exchange.h"

namespace ui::gtk {
namespace {

using XDataPtr = os::OwningPtr<unsigned char, XFree>;

struct PropertyValue {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  XDataPtr data;
};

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
  if (!value || value->format != 8) return {};
  return std::string(reinterpret_cast<const char*>(value->data.get()), value->count);
}

// The window manager's clients front to back, then whatever else stands on the root window, top
// first.
std::vector<Window> TopLevelWindows(Display* display) {
  std::vector<Window> windows;
  Window root = DefaultRootWindow(display);
  auto list = ReadProperty(display, root, "_NET_CLIENT_LIST_STACKING", false);
  if (list && list->format == 32) {
    // Format 32 comes as longs, whatever their size; the list runs bottom to top.
    auto* ids = reinterpret_cast<const unsigned long*>(list->data.get());
    windows.assign(std::make_reverse_iterator(ids + list->count), std::make_reverse_iterator(ids));
  }
  Window parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, root, &root, &parent, &children, &count)) {
    XDataPtr own(reinterpret_cast<unsigned char*>(children));
    windows.insert(windows.end(), std::make_reverse_iterator(children + count),
                   std::make_reverse_iterator(children));
  }
  return windows;
}

// Ours: a window of this connection, or one that names this process.
bool OwnWindow(GdkDisplay* gdk_display, Display* display, Window window) {
  if (gdk_x11_window_lookup_for_display(gdk_display, window)) return true;
  auto pid = ReadProperty(display, window, "_NET_WM_PID", false);
  return pid && pid->format == 32 && pid->count == 1 &&
         *reinterpret_cast<const unsigned long*>(pid->data.get()) ==
             static_cast<unsigned long>(getpid());
}

// The editor's window may go at any time: X errors about it are not ours.
class ErrorTrap {
 public:
  explicit ErrorTrap(GdkDisplay* display) : display_(display) {
    gdk_x11_display_error_trap_push(display_);
  }
  ~ErrorTrap() { gdk_x11_display_error_trap_pop_ignored(display_); }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

 private:
  GdkDisplay* display_;
};

}  // namespace

SkinPreviewLink::SkinPreviewLink(Backend& backend, GtkWindow* window,
                                 const std::string& editor_title, MessageHandler on_message)
    : entry_{backend, this},
      window_(Retain(GTK_WIDGET(window))),
      on_message_(std::move(on_message)) {
  GtkWidget* widget = window_.get();
  gtk_widget_realize(widget);
  display_ = gtk_widget_get_display(widget);
  Display* display = GDK_DISPLAY_XDISPLAY(display_);
  unsigned long ours = GDK_WINDOW_XID(gtk_widget_get_window(widget));
  skin_property_ = XInternAtom(display, kPreviewSkinProperty, False);
  {
    ErrorTrap trap(display_);
    std::vector<skin::TopLevelWindow> windows;
    for (Window candidate : TopLevelWindows(display)) {
      std::string title = TextProperty(display, candidate, "_NET_WM_NAME");
      if (title.empty()) title = TextProperty(display, candidate, "WM_NAME");
      windows.push_back({candidate, std::move(title), OwnWindow(display_, display, candidate)});
    }
    if (auto editor = skin::FindSkinEditor(windows, editor_title)) {
      // Watched before it is told our window, so that no message it sends is missed.
      XSelectInput(display, *editor, PropertyChangeMask | StructureNotifyMask);
      XChangeProperty(display, *editor, XInternAtom(display, kPreviewClientProperty, False),
                      XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&ours), 1);
      editor_ = *editor;
    }
    XSync(display, False);
  }
  if (editor_ == None) return;
  gdk_window_add_filter(nullptr, Entered<&OnEvent, GDK_FILTER_CONTINUE>, &entry_);
  listening_ = true;
}

SkinPreviewLink::~SkinPreviewLink() {
  if (!listening_) return;
  gdk_window_remove_filter(nullptr, Entered<&OnEvent, GDK_FILTER_CONTINUE>, &entry_);
  if (editor_ == None) return;
  ErrorTrap trap(display_);
  XSelectInput(GDK_DISPLAY_XDISPLAY(display_), editor_, NoEventMask);
  XSync(GDK_DISPLAY_XDISPLAY(display_), False);
}

// Only the editor's window is listened to; events of every other window go on to GDK.
GdkFilterReturn SkinPreviewLink::OnEvent(GdkXEvent* xevent, GdkEvent*, gpointer self) {
  auto* link = static_cast<SkinPreviewLink*>(self);
  const auto* event = static_cast<const XEvent*>(xevent);
  if (link->editor_ == None || event->xany.window != link->editor_) return GDK_FILTER_CONTINUE;
  if (event->type == DestroyNotify) {
    link->editor_ = None;  // gone: its id may be given to another window
  } else if (event->type == PropertyNotify && event->xproperty.atom == link->skin_property_ &&
             event->xproperty.state == PropertyNewValue) {
    link->TakeMessage();
  }
  return GDK_FILTER_CONTINUE;
}

// The property is deleted as it is read, so the editor can send the same path again. A message
// longer than any path is dropped unread.
void SkinPreviewLink::TakeMessage() {
  Display* display = GDK_DISPLAY_XDISPLAY(display_);
  std::optional<std::string> message;
  {
    ErrorTrap trap(display_);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const long longest = static_cast<long>(skin::kMaxPreviewMessage / 4 + 1);
    int status = XGetWindowProperty(display, editor_, skin_property_, 0, longest, True,
                                    AnyPropertyType, &type, &format, &count, &remaining, &data);
    XDataPtr own(data);
    if (status == Success && remaining > 0) XDeleteProperty(display, editor_, skin_property_);
    if (status == Success && remaining == 0 && format == 8 &&
        type == XInternAtom(display, "UTF8_STRING", False) && data)
      message.emplace(reinterpret_cast<const char*>(data), count);
  }
  if (!message) return;
  // The handler may open a box whose event loop ends this link: it runs on a copy.
  MessageHandler handler = on_message_;
  handler(*message);
}

}  // namespace ui::gtk
