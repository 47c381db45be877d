#pragma once
// Drives a display as a user would: finds top-level windows by name, moves the pointer,
// clicks and types through XTest, and reads the screen back. Waits are bounded polls.
#include <arpa/inet.h>
#include <poll.h>
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

// After gtest: Xlib's macros (None, Bool, Status) would clash with its names.
#include <X11/XWDFile.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace road {

using Clock = std::chrono::steady_clock;

// A window on the screen: its name and its rectangle in screen coordinates.
struct XWin {
  Window id = 0;
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;
  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

// An RGB picture of a screen region.
struct Shot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int px, int py) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(py) * width + px) * 3];
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
  bool SavePpm(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    return static_cast<bool>(out);
  }
};

class XDriver {
 public:
  ~XDriver() {
    if (display_) XCloseDisplay(display_);
  }
  bool Open(const std::string& name) {
    // Windows come and go while we look at them: a request on one that just went fails,
    // and the failure must not end the test (Xlib's default handler exits).
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    display_ = XOpenDisplay(name.c_str());
    if (!display_) return false;
    int ev, err, major, minor;
    return XTestQueryExtension(display_, &ev, &err, &major, &minor);
  }
  Display* Raw() const { return display_; }

  // Calls check until it holds or the deadline passes, looking again every 50 ms (the other
  // process draws on its own time: its screen is polled).
  static bool PollUntil(const std::function<bool()>& check, std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!check()) {
      if (Clock::now() >= deadline) return false;
      ::poll(nullptr, 0, 50);
    }
    return true;
  }

  // The viewable top-level windows, top to bottom of the stacking order.
  std::vector<XWin> Windows() {
    std::vector<XWin> out;
    Collect(DefaultRootWindow(display_), out);
    return {out.rbegin(), out.rend()};
  }
  std::vector<XWin> WindowsNamed(const std::function<bool(const std::string&)>& match) {
    std::vector<XWin> out;
    for (auto& w : Windows())
      if (match(w.name)) out.push_back(w);
    return out;
  }
  std::string Describe() {
    std::string s;
    for (auto& w : Windows())
      s += "'" + w.name + "' " + std::to_string(w.width) + "x" + std::to_string(w.height) + "+" + std::to_string(w.x) +
           "+" + std::to_string(w.y) + "\n";
    return s;
  }

  void MoveTo(int x, int y) {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
  }
  void Click(int x, int y, unsigned button = 1) {
    MoveTo(x, y);
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XSync(display_, False);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XSync(display_, False);
  }
  // A button held down at a point, and let go (where the pointer then is): a drag between.
  void Press(int x, int y, unsigned button = 1) {
    MoveTo(x, y);
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XSync(display_, False);
  }
  void Release(unsigned button = 1) {
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XSync(display_, False);
  }
  // Two clicks in quick succession (the X server stamps both, so they count as one double click).
  void DoubleClick(int x, int y) {
    Click(x, y);
    Click(x, y);
  }
  // Wheel notches at the pointer: positive away from the user (button 4), negative towards (5).
  void Wheel(int notches) {
    const unsigned button = notches > 0 ? 4 : 5;
    for (int i = 0; i < std::abs(notches); ++i) {
      XTestFakeButtonEvent(display_, button, True, CurrentTime);
      XTestFakeButtonEvent(display_, button, False, CurrentTime);
    }
    XSync(display_, False);
  }
  // A key by its keysym name ("Return", "Tab", "a"), with held modifiers ("Shift_L").
  void Key(const std::string& keysym, const std::vector<std::string>& mods = {}) {
    for (auto& m : mods) XTestFakeKeyEvent(display_, Code(m), True, CurrentTime);
    XTestFakeKeyEvent(display_, Code(keysym), True, CurrentTime);
    XTestFakeKeyEvent(display_, Code(keysym), False, CurrentTime);
    for (auto it = mods.rbegin(); it != mods.rend(); ++it) XTestFakeKeyEvent(display_, Code(*it), False, CurrentTime);
    XSync(display_, False);
  }
  // Letters, digits, spaces and '.', '/', '-', '_' (paths), upper case with Shift.
  void Type(const std::string& text) {
    for (char c : text) {
      if (c == ' ')
        Key("space");
      else if (c == '.')
        Key("period");
      else if (c == '/')
        Key("slash");
      else if (c == '-')
        Key("minus");
      else if (c == '_')
        Key("underscore", {"Shift_L"});
      else if (c >= 'A' && c <= 'Z')
        Key(std::string(1, static_cast<char>(c - 'A' + 'a')), {"Shift_L"});
      else
        Key(std::string(1, c));
    }
  }

  Shot Grab(int x, int y, int width, int height) {
    Shot s;
    // Within the screen (a window may reach past its edge).
    const int sw = DisplayWidth(display_, DefaultScreen(display_)), sh = DisplayHeight(display_, DefaultScreen(display_));
    if (x < 0) width += x, x = 0;
    if (y < 0) height += y, y = 0;
    width = std::min(width, sw - x);
    height = std::min(height, sh - y);
    if (width <= 0 || height <= 0) return s;
    return ToShot(XGetImage(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap));
  }
  Shot GrabScreen() {
    return Grab(0, 0, DisplayWidth(display_, DefaultScreen(display_)), DisplayHeight(display_, DefaultScreen(display_)));
  }
  Shot GrabWindow(const XWin& w) { return Grab(w.x, w.y, w.width, w.height); }

  // A window read three ways at one moment (under a server grab, so no paint falls between):
  // the server's copy of the window, the root over its rectangle, and the screen memory a
  // virtual server keeps in an XWD file (Xvfb -fbdir; empty without one).
  struct Reads {
    Shot window, root, screen;
  };
  Reads ReadAtOneMoment(const XWin& w, const std::filesystem::path& screenFile) {
    Reads r;
    XGrabServer(display_);
    XSync(display_, False);
    r.window = ToShot(XGetImage(display_, w.id, 0, 0, static_cast<unsigned>(w.width), static_cast<unsigned>(w.height),
                                AllPlanes, ZPixmap));
    r.root = GrabWindow(w);
    if (!screenFile.empty()) r.screen = ReadScreenFile(screenFile, w);
    XUngrabServer(display_);
    XSync(display_, False);
    return r;
  }
  // The window's rectangle in the picture the xwd screenshot tool takes of the root (it reads
  // the windows grouped by colormap); empty without the tool.
  Shot XwdRead(const XWin& w) {
    const std::string command = std::string("xwd -root -silent -display ") + DisplayString(display_) + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string bytes;
    char buffer[1 << 16];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) bytes.append(buffer, n);
    ::pclose(pipe);
    std::istringstream in(bytes);
    return ReadXwd(in, w);
  }
  // The top-level window holding the keyboard focus (0: none).
  Window FocusedTop() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    const Window rootWindow = DefaultRootWindow(display_);
    while (focus != 0 && focus != PointerRoot && focus != rootWindow) {
      Window root, up, *children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(display_, focus, &root, &up, &children, &count)) return 0;
      if (children) XFree(children);
      if (up == rootWindow) return focus;
      focus = up;
    }
    return 0;
  }

 private:
  static Shot ToShot(XImage* image) {
    Shot s;
    if (!image) return s;
    s.width = image->width;
    s.height = image->height;
    s.rgb.resize(static_cast<size_t>(s.width) * s.height * 3);
    for (int py = 0; py < s.height; ++py)
      for (int px = 0; px < s.width; ++px) {
        unsigned long pixel = XGetPixel(image, px, py);
        uint8_t* p = &s.rgb[(static_cast<size_t>(py) * s.width + px) * 3];
        p[0] = static_cast<uint8_t>((pixel & image->red_mask) >> Shift(image->red_mask));
        p[1] = static_cast<uint8_t>((pixel & image->green_mask) >> Shift(image->green_mask));
        p[2] = static_cast<uint8_t>((pixel & image->blue_mask) >> Shift(image->blue_mask));
      }
    XDestroyImage(image);
    return s;
  }
  // The window's rectangle out of the screen memory file (32 bits a pixel, as Xvfb keeps a
  // 24-bit screen); empty when the file is not of that form.
  static Shot ReadScreenFile(const std::filesystem::path& file, const XWin& w) {
    std::ifstream in(file, std::ios::binary);
    return ReadXwd(in, w);
  }
  // The window's rectangle out of an XWD picture of the screen: 32 or 24 bits a pixel (the
  // screenshot tool writes 24, three bytes each, once the screen shows more than one visual).
  static Shot ReadXwd(std::istream& in, const XWin& w) {
    Shot s;
    XWDFileHeader h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return s;
    const uint32_t headerSize = ntohl(h.header_size), colours = ntohl(h.ncolors), bpl = ntohl(h.bytes_per_line);
    const int sw = static_cast<int>(ntohl(h.pixmap_width)), sh = static_cast<int>(ntohl(h.pixmap_height));
    const uint32_t bits = ntohl(h.bits_per_pixel);
    if (bits != 32 && bits != 24) return s;
    const unsigned step = bits / 8;
    const bool msb = ntohl(h.byte_order) == MSBFirst;
    unsigned long masks[] = {ntohl(h.red_mask), ntohl(h.green_mask), ntohl(h.blue_mask)};
    if (!masks[0] || !masks[1] || !masks[2]) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    const int x0 = std::max(0, w.x), y0 = std::max(0, w.y);
    const int width = std::min(w.x + w.width, sw) - x0, height = std::min(w.y + w.height, sh) - y0;
    if (width <= 0 || height <= 0) return s;
    const std::streamoff start = headerSize + static_cast<std::streamoff>(colours) * sizeof(XWDColor);
    std::vector<uint8_t> row(static_cast<size_t>(width) * step);
    s.width = width;
    s.height = height;
    s.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
      in.seekg(start + static_cast<std::streamoff>(y0 + y) * bpl + static_cast<std::streamoff>(x0) * step);
      if (!in.read(reinterpret_cast<char*>(row.data()), static_cast<std::streamsize>(row.size()))) return Shot{};
      for (int x = 0; x < width; ++x) {
        const uint8_t* q = &row[static_cast<size_t>(x) * step];
        unsigned long pixel = 0;
        for (unsigned k = 0; k < step; ++k) pixel |= static_cast<unsigned long>(q[msb ? step - 1 - k : k]) << (8 * k);
        uint8_t* p = &s.rgb[(static_cast<size_t>(y) * width + x) * 3];
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((pixel & masks[c]) >> Shift(masks[c]));
      }
    }
    return s;
  }
  static int Shift(unsigned long mask) {
    int n = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++n;
    return n;
  }
  KeyCode Code(const std::string& keysym) { return XKeysymToKeycode(display_, XStringToKeysym(keysym.c_str())); }

  // The window's name: _NET_WM_NAME (UTF-8), else WM_NAME, as bytes.
  std::string Name(Window w) {
    for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
      Atom type;
      int format;
      unsigned long count, after;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display_, w, XInternAtom(display_, property, False), 0, 1024, False, AnyPropertyType, &type,
                             &format, &count, &after, &data) == Success &&
          data) {
        std::string name(reinterpret_cast<char*>(data), format == 8 ? count : 0);
        XFree(data);
        if (!name.empty()) return name;
      }
    }
    return {};
  }

  // Without a window manager the top-level windows are the root's children.
  void Collect(Window parent, std::vector<XWin>& out) {
    Window root, up, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, parent, &root, &up, &children, &count)) return;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(display_, children[i], &a) || a.map_state != IsViewable) continue;
      XWin w;
      w.id = children[i];
      w.name = Name(children[i]);
      w.x = a.x;
      w.y = a.y;
      w.width = a.width;
      w.height = a.height;
      out.push_back(w);
    }
    if (children) XFree(children);
  }

  Display* display_ = nullptr;
};

}  // namespace road
