// Outside windows on a private Xvfb server: a small Xlib client window is found under the
// pointer with its program name, receives typed text and Return, and a window destroyed and
// replaced gets nothing.
#include "platform/gui/InterProcessWindowsX11.h"

#include <gtest/gtest.h>

// After gtest: Xlib's macros would break its headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// Xvfb on a display number it picks itself, reported through a pipe once it is ready.
class Xvfb {
 public:
  Xvfb() {
    int fds[2];
    if (access("/usr/bin/Xvfb", X_OK) != 0 || pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "640x480x24",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

struct Client {
  Display* d;
  Window w;
  explicit Client(const std::string& display) : d(XOpenDisplay(display.c_str())) {
    w = XCreateSimpleWindow(d, DefaultRootWindow(d), 100, 100, 200, 100, 0, 0, 0);
    XClassHint hint{const_cast<char*>("probe"), const_cast<char*>("Probe")};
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
  ~Client() { XCloseDisplay(d); }
  // The text of the key presses up to Return; empty when none came within the bound.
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
};

TEST(X11OutsideWindows, FindsTypesIntoAndChecksTheWholeIdentity) {
  Xvfb server;
  if (server.Name().empty()) GTEST_SKIP() << "no Xvfb";
  plat::X11InterProcessWindows layer(server.Name());
  ASSERT_TRUE(layer.Available(nullptr));
  Client client(server.Name());
  XWarpPointer(client.d, None, DefaultRootWindow(client.d), 0, 0, 0, 0, 150, 120);
  XSync(client.d, False);
  auto found = layer.WindowUnderPointer();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id, client.w);
  EXPECT_EQ(found->windowClass, "Probe");
  EXPECT_EQ(found->pid, getpid());
  EXPECT_NE(found->startTime, 0u);
  EXPECT_EQ(found->programName, "PLATFORM_GUI_TE");  // the kernel keeps 15 characters
  EXPECT_EQ(found->client.left, 100);
  // Without a window manager the listed windows are the root's mapped children.
  const auto listed = layer.ListWindows();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_TRUE(listed[0].SameIdentity(*found));
  EXPECT_EQ(listed[0].client.right - listed[0].client.left, 200);

  ASSERT_TRUE(layer.TypeText(*found, "IBM"));
  EXPECT_EQ(client.ReadLine(), "IBM\n");
  ASSERT_TRUE(layer.TypeText(*found, "brk.b"));
  EXPECT_EQ(client.ReadLine(), "brk.b\n");

  // Destroyed and replaced by another window: the remembered one is not typed into.
  XDestroyWindow(client.d, client.w);
  Client other(server.Name());
  XSync(client.d, False);
  EXPECT_FALSE(layer.Refresh(*found));
  plat::OutsideWindow reused = *found;
  reused.id = other.w;  // the same id with another identity
  reused.startTime += 1;
  layer.TypeText(*found, "X");
  layer.TypeText(reused, "Y");
  layer.Flush();
  plat::OutsideWindow target = *found;
  target.id = other.w;  // the new window of the same program
  ASSERT_TRUE(layer.Refresh(target));
  ASSERT_TRUE(layer.TypeText(target, "Z"));
  EXPECT_EQ(other.ReadLine(), "Z\n");
}

}  // namespace
