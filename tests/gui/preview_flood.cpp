// A hostile client of the skin preview exchange: sets the preview property on a window, each time
// as soon as the program has taken the one before (deleted the property), as an editor would.
//   preview_flood WINDOW COUNT MESSAGE...
// WINDOW is an X window id (decimal or 0x hex); the messages are sent in turn, COUNT in all. A
// message not taken within a second ends the flood. Tells on stderr how many were taken.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Waits until `property` is deleted from `window`; false after `timeout`.
bool WaitForDeletion(Display* display, Window window, Atom property,
                     std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == PropertyNotify && event.xproperty.window == window &&
          event.xproperty.atom == property && event.xproperty.state == PropertyDelete)
        return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left.count()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: preview_flood WINDOW COUNT MESSAGE...\n", stderr);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fputs("preview_flood: no display\n", stderr);
    return 1;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const long count = std::strtol(argv[2], nullptr, 10);
  const Atom property = XInternAtom(display, "_PROJECT1_PREVIEW_SKIN", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  XSelectInput(display, window, PropertyChangeMask);
  long taken = 0;
  for (long i = 0; i < count; ++i) {
    const char* message = argv[3 + i % (argc - 3)];
    XChangeProperty(display, window, property, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(message),
                    static_cast<int>(std::strlen(message)));
    XFlush(display);
    if (!WaitForDeletion(display, window, property, std::chrono::seconds(1))) break;
    ++taken;
  }
  std::fprintf(stderr, "%ld taken\n", taken);
  XCloseDisplay(display);
  return 0;
}
