// Reads what each top-level window of a display shows, four ways at one moment, and says
// where they differ: the server's copy of the window (GetImage on the window), the screen
// memory of a virtual server (Xvfb -fbdir: the XWD file it keeps mapped), GetImage on the
// root, and (with --xwd) the picture the xwd screenshot tool makes of the root, taken right
// after the other three. The first three are read under a server grab, so no client's paint
// falls between them. Test equipment for the road: run by hand on its display.
//
//   e2e_screen_reads --fb /tmp/fb/Xvfb_screen0 [--xwd] [--for SECONDS] [--every MS] [--save DIR]
//
// Each round prints one row per window (only the pixels no window above covers are compared):
// its place (alone, over another window, inside another), the share of lit pixels in each read,
// and the share of pixels where a read differs from the root read; the end, a summary per window.
#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include <X11/XWDFile.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

struct Top {
  Window id = 0;
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;
  bool overrideRedirect = false;
};

// A picture of the whole screen as 0xRRGGBB words; empty when the read failed.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> px;
  uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
};

int Shift(unsigned long mask) {
  int n = 0;
  while (mask && !(mask & 1)) mask >>= 1, ++n;
  return n;
}

uint32_t Rgb(const XImage* image, unsigned long pixel) {
  const auto channel = [&](unsigned long mask) { return static_cast<uint32_t>((pixel & mask) >> Shift(mask)) & 0xFF; };
  return (channel(image->red_mask) << 16) | (channel(image->green_mask) << 8) | channel(image->blue_mask);
}

bool Lit(uint32_t c) { return (c >> 16) > 24 || ((c >> 8) & 0xFF) > 24 || (c & 0xFF) > 24; }

std::string Name(Display* d, Window w) {
  for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, property, False), 0, 256, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
      std::string name(reinterpret_cast<char*>(data), format == 8 ? count : 0);
      XFree(data);
      if (!name.empty()) return name;
    }
  }
  return {};
}

// The viewable top-level windows, bottom to top (no window manager: the root's children).
std::vector<Top> Tops(Display* d) {
  std::vector<Top> out;
  Window root, up, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &up, &children, &count)) return out;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable || a.c_class != InputOutput) continue;
    if (a.width < 8 || a.height < 8) continue;
    out.push_back({children[i], Name(d, children[i]), a.x, a.y, a.width, a.height, a.override_redirect != 0});
  }
  if (children) XFree(children);
  return out;
}

// The screen memory of the virtual server: the XWD file it keeps (-fbdir), 24 or 32 bits a pixel.
Picture ReadXwd(const unsigned char* base, size_t size) {
  Picture p;
  if (size < sizeof(XWDFileHeader)) return p;
  XWDFileHeader h;
  std::memcpy(&h, base, sizeof h);
  const uint32_t headerSize = ntohl(h.header_size), colours = ntohl(h.ncolors), bpl = ntohl(h.bytes_per_line);
  const uint32_t bits = ntohl(h.bits_per_pixel), width = ntohl(h.pixmap_width), height = ntohl(h.pixmap_height);
  const bool msb = ntohl(h.byte_order) == MSBFirst;
  const size_t start = headerSize + static_cast<size_t>(colours) * sizeof(XWDColor);
  if ((bits != 32 && bits != 24) || start + static_cast<size_t>(bpl) * height > size) return p;
  p.width = static_cast<int>(width);
  p.height = static_cast<int>(height);
  p.px.resize(static_cast<size_t>(width) * height);
  const unsigned step = bits / 8;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const unsigned char* q = base + start + static_cast<size_t>(y) * bpl + static_cast<size_t>(x) * step;
      uint32_t v = 0;
      for (unsigned k = 0; k < step; ++k) v |= static_cast<uint32_t>(q[msb ? step - 1 - k : k]) << (8 * k);
      p.px[static_cast<size_t>(y) * width + x] = v & 0xFFFFFF;
    }
  return p;
}

Picture FromImage(XImage* image) {
  Picture p;
  if (!image) return p;
  p.width = image->width;
  p.height = image->height;
  p.px.resize(static_cast<size_t>(p.width) * p.height);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) p.px[static_cast<size_t>(y) * p.width + x] = Rgb(image, XGetPixel(image, x, y));
  XDestroyImage(image);
  return p;
}

// What the xwd screenshot tool makes of the root.
Picture XwdOfRoot() {
  FILE* pipe = ::popen("xwd -root -silent 2>/dev/null", "r");
  if (!pipe) return {};
  std::vector<unsigned char> bytes;
  unsigned char buffer[1 << 16];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
  ::pclose(pipe);
  return ReadXwd(bytes.data(), bytes.size());
}

bool SavePpm(const std::string& file, const Picture& p, const Top& w) {
  FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return false;
  std::fprintf(out, "P6\n%d %d\n255\n", w.width, w.height);
  for (int y = 0; y < w.height; ++y)
    for (int x = 0; x < w.width; ++x) {
      const int sx = w.x + x, sy = w.y + y;
      const uint32_t c = sx >= 0 && sy >= 0 && sx < p.width && sy < p.height ? p.At(sx, sy) : 0;
      std::fputc(static_cast<int>(c >> 16), out);
      std::fputc(static_cast<int>((c >> 8) & 0xFF), out);
      std::fputc(static_cast<int>(c & 0xFF), out);
    }
  return std::fclose(out) == 0;
}

bool Inside(const Top& a, const Top& b) {
  return a.x >= b.x && a.y >= b.y && a.x + a.width <= b.x + b.width && a.y + a.height <= b.y + b.height;
}
bool Overlap(const Top& a, const Top& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

struct Row {
  double lit[4] = {-1, -1, -1, -1};  // window, framebuffer, root, xwd
  double differs[3] = {-1, -1, -1};  // window, framebuffer and xwd against the root
};

struct Summary {
  std::string name, place;
  int width = 0, height = 0, rounds = 0;
  double leastLit[4] = {2, 2, 2, 2};
  double mostDiffers[3] = {-1, -1, -1};
};

const char* const kReads[] = {"window", "fb", "root", "xwd"};

std::map<std::string, Summary> summaries;
volatile sig_atomic_t stop = 0;

void PrintSummary() {
  std::printf("\nsummary: window, geometry, place, rounds; least lit share per read; most differing share against the root\n");
  for (const auto& [key, s] : summaries) {
    std::printf("%-40s %-18.18s %4d  lit", key.c_str(), s.name.c_str(), s.rounds);
    for (int k = 0; k < 4; ++k)
      s.leastLit[k] > 1 ? std::printf(" %s -", kReads[k]) : std::printf(" %s %.3f", kReads[k], s.leastLit[k]);
    std::printf("  differs");
    for (int k : {0, 1, 2}) s.mostDiffers[k] < 0 ? std::printf(" -") : std::printf(" %.3f", s.mostDiffers[k]);
    std::printf("\n");
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::string fbFile, saveDir;
  bool xwd = false;
  double seconds = 0;
  int everyMs = 500;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--fb" && i + 1 < argc) fbFile = argv[++i];
    else if (a == "--xwd") xwd = true;
    else if (a == "--for" && i + 1 < argc) seconds = std::atof(argv[++i]);
    else if (a == "--every" && i + 1 < argc) everyMs = std::atoi(argv[++i]);
    else if (a == "--save" && i + 1 < argc) saveDir = argv[++i];
    else {
      std::fprintf(stderr, "usage: %s --fb FILE [--xwd] [--for SECONDS] [--every MS] [--save DIR]\n", argv[0]);
      return 2;
    }
  }
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  // The display going (its server stopped) or an interrupt ends the run with its summary.
  XSetIOErrorHandler([](Display*) -> int {
    PrintSummary();
    std::_Exit(0);
  });
  std::signal(SIGINT, [](int) { stop = 1; });
  std::signal(SIGTERM, [](int) { stop = 1; });
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  const unsigned char* fb = nullptr;
  size_t fbSize = 0;
  if (!fbFile.empty()) {
    const int fd = ::open(fbFile.c_str(), O_RDONLY);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
      std::fprintf(stderr, "cannot open %s\n", fbFile.c_str());
      return 1;
    }
    fbSize = static_cast<size_t>(st.st_size);
    void* m = ::mmap(nullptr, fbSize, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (m == MAP_FAILED) return 1;
    fb = static_cast<const unsigned char*>(m);
  }
  const int sw = DisplayWidth(d, DefaultScreen(d)), sh = DisplayHeight(d, DefaultScreen(d));
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
  std::printf("%-8s %-10s %-18s %-20s %-7s %6s %6s %6s %6s  %7s %7s %7s\n", "round", "window", "name", "geometry",
              "place", "lit:w", "fb", "root", "xwd", "w!=root", "fb!=rt", "xwd!=rt");
  for (int round = 1;; ++round) {
    // The three reads at one moment.
    XGrabServer(d);
    XSync(d, False);
    const std::vector<Top> tops = Tops(d);
    std::vector<Picture> own;
    for (const Top& w : tops) {
      const int x0 = std::max(0, -w.x), y0 = std::max(0, -w.y);
      const int width = std::min(w.width, sw - w.x) - x0, height = std::min(w.height, sh - w.y) - y0;
      Picture p;
      if (width > 0 && height > 0) {
        Picture part = FromImage(XGetImage(d, w.id, x0, y0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                           AllPlanes, ZPixmap));
        // Placed in screen coordinates, as the other reads are.
        if (!part.px.empty()) {
          p.width = sw;
          p.height = sh;
          p.px.assign(static_cast<size_t>(sw) * sh, 0);
          for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
              p.px[static_cast<size_t>(w.y + y0 + y) * sw + w.x + x0 + x] = part.At(x, y);
        }
      }
      own.push_back(std::move(p));
    }
    Picture root = FromImage(XGetImage(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(sw), static_cast<unsigned>(sh),
                                       AllPlanes, ZPixmap));
    Picture screen = fb ? ReadXwd(fb, fbSize) : Picture{};
    XUngrabServer(d);
    XSync(d, False);
    const Picture shot = xwd ? XwdOfRoot() : Picture{};
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%H:%M:%S", std::localtime(&now));

    for (size_t i = 0; i < tops.size(); ++i) {
      const Top& w = tops[i];
      std::string place = "alone";
      for (size_t j = 0; j < i; ++j)
        if (Inside(w, tops[j])) place = "inside";
        else if (place == "alone" && Overlap(w, tops[j])) place = "over";
      const Picture* reads[4] = {&own[i], &screen, &root, &shot};
      long seen = 0, lit[4] = {}, differs[3] = {};
      for (int y = std::max(0, w.y); y < std::min(sh, w.y + w.height); ++y)
        for (int x = std::max(0, w.x); x < std::min(sw, w.x + w.width); ++x) {
          bool covered = false;
          for (size_t j = i + 1; j < tops.size() && !covered; ++j)
            covered = x >= tops[j].x && y >= tops[j].y && x < tops[j].x + tops[j].width && y < tops[j].y + tops[j].height;
          if (covered) continue;
          ++seen;
          for (int k = 0; k < 4; ++k)
            if (reads[k]->width == sw && reads[k]->height == sh) lit[k] += Lit(reads[k]->At(x, y));
          if (root.width != sw) continue;
          const int others[3] = {0, 1, 3};
          for (int k = 0; k < 3; ++k) {
            const Picture& p = *reads[others[k]];
            if (p.width == sw && p.height == sh) differs[k] += p.At(x, y) != root.At(x, y);
          }
        }
      if (seen == 0) continue;
      Row row;
      for (int k = 0; k < 4; ++k)
        if (reads[k]->width == sw && reads[k]->height == sh) row.lit[k] = static_cast<double>(lit[k]) / seen;
      const int others[3] = {0, 1, 3};
      for (int k = 0; k < 3; ++k)
        if (root.width == sw && reads[others[k]]->width == sw) row.differs[k] = static_cast<double>(differs[k]) / seen;
      char id[24], geometry[40];
      std::snprintf(id, sizeof id, "0x%lx", w.id);
      std::snprintf(geometry, sizeof geometry, "%dx%d%+d%+d", w.width, w.height, w.x, w.y);
      const std::string name = (w.overrideRedirect ? "(popup) " : "") + w.name;
      std::printf("%-8s %-10s %-18.18s %-20s %-7s", stamp, id, name.c_str(), geometry, place.c_str());
      for (double v : row.lit) v < 0 ? std::printf(" %6s", "-") : std::printf(" %6.3f", v);
      std::printf(" ");
      for (double v : row.differs) v < 0 ? std::printf(" %7s", "-") : std::printf(" %7.3f", v);
      std::printf("\n");
      Summary& s = summaries[std::string(id) + " " + geometry + " " + place];
      s.name = name;
      s.place = place;
      s.width = w.width;
      s.height = w.height;
      ++s.rounds;
      for (int k = 0; k < 4; ++k)
        if (row.lit[k] >= 0) s.leastLit[k] = std::min(s.leastLit[k], row.lit[k]);
      for (int k = 0; k < 3; ++k) s.mostDiffers[k] = std::max(s.mostDiffers[k], row.differs[k]);
      if (!saveDir.empty())
        for (int k = 0; k < 4; ++k)
          if (reads[k]->width == sw)
            SavePpm(saveDir + "/" + std::to_string(round) + "-" + id + "-" + kReads[k] + ".ppm", *reads[k], w);
    }
    std::fflush(stdout);
    if (stop || std::chrono::steady_clock::now() >= until) break;
    ::poll(nullptr, 0, everyMs);
  }
  PrintSummary();
  XCloseDisplay(d);
  return 0;
}
