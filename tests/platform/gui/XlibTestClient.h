#pragma once
// An outside program's window for the X11 tests: a mapped top level with a class and this
// process's pid that reads the key presses sent to it. Include after gtest and the project's
// headers: Xlib's macros would break them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <string>

struct XlibTestClient {
  Display* d;
  Window w;
  XlibTestClient(const std::string& display, int x, int y, const char* name, const char* windowClass)
      : d(XOpenDisplay(display.c_str())) {
    w = XCreateSimpleWindow(d, DefaultRootWindow(d), x, y, 200, 100, 0, 0, 0);
    XClassHint hint{const_cast<char*>(name), const_cast<char*>(windowClass)};
    XSetClassHint(d, w, &hint);
    unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    XSelectInput(d, w, KeyPressMask | StructureNotifyMask);
    XMapWindow(d, w);
    XEvent e;
    do XNextEvent(d, &e);
    while (e.type != MapNotify);
  }
  ~XlibTestClient() { XCloseDisplay(d); }
  XlibTestClient(const XlibTestClient&) = delete;
  XlibTestClient& operator=(const XlibTestClient&) = delete;

  // The text of the key presses up to Return; what came so far when nothing more arrives
  // within the bound.
  std::string ReadLine() {
    std::string text;
    for (;;) {
      if (!XPending(d)) {
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0) return text;
      }
      XEvent e;
      XNextEvent(d, &e);
      if (e.type != KeyPress) continue;
      KeySym sym = NoSymbol;
      char buf[8];
      const int n = XLookupString(&e.xkey, buf, sizeof buf, &sym, nullptr);
      if (sym == XK_Return) return text + "\n";
      text.append(buf, static_cast<size_t>(n));
    }
  }
  // Whether a key press has reached the window by now (the typing worker syncs with the
  // server before it reports itself idle).
  bool AnyKeyPress() {
    XSync(d, False);
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == KeyPress) return true;
    }
    return false;
  }
};
