// A hostile client of the skin preview exchange: sets the preview property on a window as fast as
// the X server takes it.
//   preview_flood WINDOW COUNT MESSAGE...
// WINDOW is an X window id (decimal or 0x hex); the messages are sent in turn, COUNT in all.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
  for (long i = 0; i < count; ++i) {
    const char* message = argv[3 + i % (argc - 3)];
    XChangeProperty(display, window, property, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(message),
                    static_cast<int>(std::strlen(message)));
    if (i % 64 == 0) XFlush(display);
  }
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
