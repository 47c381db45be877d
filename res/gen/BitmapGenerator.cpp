// Draws the resource library's bitmaps and writes them out as a C++ source file with the
// pixel data in the layout of res/NimbrelRes.h. Run at build time:
//   nb_res_gen <output.cpp>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using Color = uint32_t;  // 0x00RRGGBB

// The 16 colours every 4-bit bitmap draws from.
const Color kPalette16[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                              0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

struct Canvas {
  int w, h;
  std::vector<Color> px;
  Canvas(int w_, int h_, Color bg) : w(w_), h(h_), px(static_cast<size_t>(w_ * h_), bg) {}
  void Set(int x, int y, Color c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y * w + x)] = c;
  }
  Color Get(int x, int y) const { return px[static_cast<size_t>(y * w + x)]; }
  void Fill(int x0, int y0, int x1, int y1, Color c) {  // inclusive
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Set(x, y, c);
  }
  void Frame(int x0, int y0, int x1, int y1, Color c) {
    for (int x = x0; x <= x1; ++x) Set(x, y0, c), Set(x, y1, c);
    for (int y = y0; y <= y1; ++y) Set(x0, y, c), Set(x1, y, c);
  }
  void Line(int x0, int y0, int x1, int y1, Color c) {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1, dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      Set(x0, y0, c);
      if (x0 == x1 && y0 == y1) break;
      int e2 = 2 * err;
      if (e2 >= dy) err += dy, x0 += sx;
      if (e2 <= dx) err += dx, y0 += sy;
    }
  }
  // A filled triangle pointing up, down, left or right inside the box.
  void Arrow(int x0, int y0, int x1, int y1, char dir, Color c) {
    int bw = x1 - x0 + 1, bh = y1 - y0 + 1;
    if (dir == 'u' || dir == 'd') {
      int rows = std::min(bh, (bw + 1) / 2);
      int top = y0 + (bh - rows) / 2;
      for (int i = 0; i < rows; ++i) {
        int y = dir == 'u' ? top + i : top + rows - 1 - i;
        int cx = x0 + (bw - 1) / 2;
        Fill(cx - i, y, cx + i + ((bw - 1) % 2), y, c);
      }
    } else {
      int cols = std::min(bw, (bh + 1) / 2);
      int left = x0 + (bw - cols) / 2;
      for (int i = 0; i < cols; ++i) {
        int x = dir == 'l' ? left + i : left + cols - 1 - i;
        int cy = y0 + (bh - 1) / 2;
        Fill(x, cy - i, x, cy + i + ((bh - 1) % 2), c);
      }
    }
  }
  void Disc(double cx, double cy, double r, Color c) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) Set(x, y, c);
  }
};

Color Mix(Color a, Color b, double t) {
  auto ch = [&](int s) {
    double v = ((a >> s) & 0xFF) * (1 - t) + ((b >> s) & 0xFF) * t;
    return static_cast<Color>(std::lround(v)) << s;
  };
  return ch(16) | ch(8) | ch(0);
}

// Colours of a frame: outer line, light inner line, face.
struct Scheme {
  Color outer, light, face, glyph;
  bool ownPalette = false;  // 4-bit pictures keep their exact colours (16 at most)
};
const Scheme kDefault{0x303840, 0x8C98A8, 0x4A5562, 0xE8ECF0};
const Scheme kGreen{0x0E4A1C, 0x5FBF6F, 0x1F6B30, 0xE8FFE8};
const Scheme kRed{0x5A0A0A, 0xE06060, 0x8C1C1C, 0xFFE8E8};
const Scheme kYellow{0x5C4A00, 0xF0D850, 0x9A7C00, 0xFFFCE0};
const Scheme kMontage{0x20281F, 0xA1B99C, 0x6F806C, 0xFFFFFF};
const Scheme kMontage2{0x1C2430, 0x8FA6C8, 0x3C4E6A, 0xFFFFFF};
const Scheme kMontage3{0x2A2A2A, 0xB0B0B0, 0x5A5A5A, 0xFFFFFF};
const Scheme kAdmin{0x000040, 0x8080FF, 0x202060, 0xFFFFFF};
// Mend: the settings pages' frames in the page's own tones, a dark and a light line, then the
// page's face (0x6B8473); in the administration colours, quantised to navy, the part of a
// frame that a sub-page left uncovered showed as a stray dark-blue bracket beside it.
const Scheme kSettingsPage{0x3C4B41, 0x9DB0A3, 0x6B8473, 0xFFFFFF, true};
const Scheme kForm{0x102030, 0x7090B0, 0x203850, 0xFFFFFF};
const Scheme kPaletteScheme{0x002828, 0x40C0C0, 0x005858, 0xFFFFFF};
const Scheme kWarning{0x602000, 0xFFA040, 0x904010, 0xFFFFFF};
const Scheme kStrip{0x1E2A1C, 0xB4C8B0, 0x6F806C, 0xFFFFFF};

enum Kind {
  kTopLeft, kTop, kTopRight, kLeft, kRight, kBottomLeft, kBottom, kBottomRight,
  kDot, kPicture, kArrowUp, kArrowDown, kArrowLeft, kArrowRight, kClose, kMinimize, kConfig, kPalette,
  kColumnMove, kColumnMoveOn, kPlus, kMinus, kLabel, kMask, kSeparatorH, kColumnSepTop, kColumnSepBottom,
  kRowSepLeft, kRowSepRight, kPageCorner, kButton, kButtonDown, kGrip, kTrash, kTrashOver, kPanel,
  kUptick, kUptickColor, kToolbar, kHalted, kAppIcon,
};

// A frame piece: outer line along the outside edges, a light line inside it, then face.
void DrawPiece(Canvas& c, Kind k, const Scheme& s) {
  bool top = k == kTopLeft || k == kTop || k == kTopRight;
  bool bottom = k == kBottomLeft || k == kBottom || k == kBottomRight;
  bool left = k == kTopLeft || k == kLeft || k == kBottomLeft;
  bool right = k == kTopRight || k == kRight || k == kBottomRight;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      int d = 1 << 20;  // distance to the nearest outside edge of the piece
      if (top) d = std::min(d, y);
      if (bottom) d = std::min(d, c.h - 1 - y);
      if (left) d = std::min(d, x);
      if (right) d = std::min(d, c.w - 1 - x);
      Color col = d == 0 ? s.outer : d == 1 ? s.light : Mix(s.face, s.light, d == 2 ? 0.25 : 0.0);
      c.Set(x, y, col);
    }
  // Rounded corners: the outermost corner pixel takes the face of what lies behind.
  if ((top || bottom) && (left || right) && c.w >= 4 && c.h >= 4) {
    int cx = left ? 0 : c.w - 1, cy = top ? 0 : c.h - 1;
    int ix = left ? 1 : c.w - 2, iy = top ? 1 : c.h - 2;
    c.Set(cx, cy, s.face);
    c.Set(ix, iy, s.outer);
  }
}

void DrawGlyph(Canvas& c, Kind k, const Scheme& s) {
  int w = c.w, h = c.h;
  Color fg = s.glyph;
  switch (k) {
    case kDot:
      c.Fill(0, 0, w - 1, h - 1, 0xFFFFFF);
      c.Disc((w - 1) / 2.0, (h - 1) / 2.0, std::max(w, h) / 2.0 - 0.5, 0x000000);
      break;
    case kPicture:
      c.Fill(0, 0, w - 1, h - 1, s.face);
      c.Frame(0, 0, w - 1, h - 1, s.outer);
      c.Line(1, 1, w - 2, 1, s.light);
      break;
    case kArrowUp: case kArrowDown: case kArrowLeft: case kArrowRight: {
      c.Fill(0, 0, w - 1, h - 1, s.face);
      int m = std::max(1, std::min(w, h) / 4);
      char dir = k == kArrowUp ? 'u' : k == kArrowDown ? 'd' : k == kArrowLeft ? 'l' : 'r';
      c.Arrow(m, m, w - 1 - m, h - 1 - m, dir, fg);
      break;
    }
    case kClose:
      c.Fill(0, 0, w - 1, h - 1, s.face);
      c.Frame(0, 0, w - 1, h - 1, s.outer);
      for (int o = 0; o < 2; ++o) {
        c.Line(3 + o, 3, w - 4 + o - 1, h - 4, fg);
        c.Line(w - 4 - o, 3, 3 - o + 1, h - 4, fg);
      }
      break;
    case kMinimize:
      c.Fill(0, 0, w - 1, h - 1, s.face);
      c.Frame(0, 0, w - 1, h - 1, s.outer);
      c.Fill(3, h - 5, w - 4, h - 4, fg);
      break;
    case kConfig:  // a small cog: a ring with four teeth
      c.Fill(0, 0, w - 1, h - 1, s.face);
      c.Frame(0, 0, w - 1, h - 1, s.outer);
      c.Disc((w - 1) / 2.0, (h - 1) / 2.0, w / 3.2, fg);
      c.Disc((w - 1) / 2.0, (h - 1) / 2.0, w / 8.0, s.face);
      c.Fill(w / 2 - 1, 2, w / 2, h - 3, fg);
      c.Fill(2, h / 2 - 1, w - 3, h / 2, fg);
      c.Disc((w - 1) / 2.0, (h - 1) / 2.0, w / 8.0, s.face);
      break;
    case kPalette:  // three small tiles
      c.Fill(0, 0, w - 1, h - 1, s.face);
      c.Frame(0, 0, w - 1, h - 1, s.outer);
      c.Fill(3, 3, w / 2 - 1, h / 2 - 1, 0xFF0000);
      c.Fill(w / 2 + 1, 3, w - 4, h / 2 - 1, 0x00FF00);
      c.Fill(3, h / 2 + 1, w - 4, h - 4, 0x0000FF);
      break;
    case kColumnMove: case kColumnMoveOn:  // a double arrow between two bars
      c.Fill(0, 0, w - 1, h - 1, k == kColumnMoveOn ? s.light : s.face);
      c.Frame(0, 0, w - 1, h - 1, s.outer);
      c.Line(2, 2, 2, h - 3, fg);
      c.Line(w - 3, 2, w - 3, h - 3, fg);
      c.Arrow(3, 3, w / 2 - 1, h - 4, 'l', k == kColumnMoveOn ? s.outer : fg);
      c.Arrow(w / 2, 3, w - 4, h - 4, 'r', k == kColumnMoveOn ? s.outer : fg);
      break;
    case kPlus: case kMinus:
      c.Fill(0, 0, w - 1, h - 1, s.face);
      c.Fill(2, h / 2, w - 3, h / 2, fg);
      if (k == kPlus) c.Fill(w / 2, 2, w / 2, h - 3, fg);
      break;
    case kLabel:  // a tag shape with a notch on the left
      c.Fill(0, 0, w - 1, h - 1, s.face);
      c.Fill(h / 2, 1, w - 2, h - 2, s.light);
      for (int i = 0; i < h / 2; ++i) c.Fill(h / 2 - i, 1 + i, h / 2, h - 2 - i, s.light);
      c.Disc(h / 2 + 2, (h - 1) / 2.0, 1.2, s.outer);
      break;
    case kSeparatorH:
      c.Fill(0, 0, w - 1, h - 1, s.light);
      c.Fill(0, h - 1, w - 1, h - 1, s.outer);
      break;
    case kColumnSepTop: case kColumnSepBottom:  // end caps of a vertical groove
      c.Fill(0, 0, w - 1, h - 1, s.face);
      c.Fill(3, 0, w - 4, h - 1, s.outer);
      c.Fill(4, 0, w - 5, h - 1, s.light);
      if (k == kColumnSepTop) c.Fill(3, 0, w - 4, 0, s.outer);
      else c.Fill(3, h - 1, w - 4, h - 1, s.outer);
      break;
    case kRowSepLeft: case kRowSepRight:  // end caps of a horizontal groove
      c.Fill(0, 0, w - 1, h - 1, s.face);
      c.Fill(0, 3, w - 1, h - 4, s.outer);
      c.Fill(0, 4, w - 1, h - 5, s.light);
      if (k == kRowSepLeft) c.Fill(0, 3, 0, h - 4, s.outer);
      else c.Fill(w - 1, 3, w - 1, h - 4, s.outer);
      break;
    case kPageCorner:  // a folded page corner
      c.Fill(0, 0, w - 1, h - 1, s.face);
      for (int i = 0; i < w; ++i) c.Fill(w - 1 - i, i, w - 1, i, s.light);
      c.Line(0, h - 1, w - 1, 0, s.outer);
      break;
    case kButton: case kButtonDown: case kPanel: {
      bool down = k == kButtonDown;
      for (int y = 0; y < h; ++y) c.Fill(0, y, w - 1, y, Mix(s.light, s.face, static_cast<double>(y) / h));
      c.Frame(0, 0, w - 1, h - 1, s.outer);
      c.Line(1, 1, w - 2, 1, down ? s.outer : 0xFFFFFF);
      c.Line(1, 1, 1, h - 2, down ? s.outer : 0xFFFFFF);
      if (k != kPanel) c.Arrow(w / 4, h / 4, w - 1 - w / 4, h - 1 - h / 4, 'r', fg);
      else c.Disc(w / 2.0, h / 2.0, std::min(w, h) / 4.0, fg);
      for (int cx : {0, w - 1})  // rounded corners, left in the background colour
        for (int cy : {0, h - 1}) {
          c.Set(cx, cy, s.face);
          c.Set(cx == 0 ? 1 : w - 2, cy, s.face);
          c.Set(cx, cy == 0 ? 1 : h - 2, s.face);
          c.Set(cx == 0 ? 1 : w - 2, cy == 0 ? 1 : h - 2, s.outer);
        }
      break;
    }
    case kGrip:  // a handle strip with rows of raised dots
      c.Fill(0, 0, w - 1, h - 1, s.face);
      c.Frame(0, 0, w - 1, h - 1, s.outer);
      for (int y = 5; y < h - 4; y += 4)
        for (int x = 6; x < w - 5; x += 4) {
          c.Set(x, y, 0xFFFFFF);
          c.Set(x + 1, y + 1, s.outer);
        }
      break;
    case kTrash: case kTrashOver: {
      c.Fill(0, 0, w - 1, h - 1, k == kTrashOver ? s.light : s.face);
      Color body = k == kTrashOver ? 0xC00000 : fg;
      c.Fill(w / 2 - 3, 3, w / 2 + 2, 4, body);        // handle
      c.Fill(5, 5, w - 6, 7, body);                    // lid
      c.Fill(7, 9, w - 8, h - 4, body);                // can
      for (int x = 9; x < w - 9; x += 3) c.Line(x, 10, x, h - 6, k == kTrashOver ? s.light : s.face);
      break;
    }
    case kUptick: case kUptickColor:
      c.Fill(0, 0, w - 1, h - 1, k == kUptick ? 0x000000 : 0x003000);
      c.Arrow(0, 2, w - 1, h - 3, 'u', k == kUptick ? 0xFFFFFF : 0x00FF00);
      break;
    case kAppIcon: {  // the application's icon: a rising line over bars on a dark tile
      c.Fill(0, 0, w - 1, h - 1, s.outer);
      c.Frame(0, 0, w - 1, h - 1, s.light);
      const int bars = 4, gap = std::max(1, w / 16), bw = (w - 4 - gap * (bars + 1)) / bars;
      for (int i = 0; i < bars; ++i) {
        const int x0 = 2 + gap + i * (bw + gap), top = h - 3 - (h - 6) * (i + 1) / (bars + 1);
        c.Fill(x0, top, x0 + bw - 1, h - 3, s.face);
      }
      c.Line(2, h - 4, w / 2, h / 2, 0x40D060);
      c.Line(w / 2, h / 2, w - 3, 2, 0x40D060);
      if (w >= 24) {
        c.Line(2, h - 3, w / 2, h / 2 + 1, 0x40D060);
        c.Line(w / 2, h / 2 + 1, w - 3, 3, 0x40D060);
      }
      break;
    }
    case kHalted:
      c.Fill(0, 0, w - 1, h - 1, 0x000000);
      c.Disc((w - 1) / 2.0, (h - 1) / 2.0, std::min(w, h) / 2.0 - 1, 0xFF0000);
      c.Fill(3, h / 2 - 1, w - 4, h / 2, 0xFFFFFF);
      break;
    case kToolbar: {  // 19 images of 16 x 15: arrows, boxes, a cross and bars
      c.Fill(0, 0, w - 1, h - 1, 0xC0C0C0);
      for (int i = 0; i < w / 16; ++i) {
        int x0 = i * 16;
        switch (i % 6) {
          case 0: c.Arrow(x0 + 3, 3, x0 + 12, 11, "udlr"[i / 6 % 4], 0x000080); break;
          case 1: c.Frame(x0 + 2, 2, x0 + 13, 12, 0x000000); c.Fill(x0 + 3, 3, x0 + 12, 4, 0x000080); break;
          case 2: c.Line(x0 + 3, 3, x0 + 12, 12, 0x800000); c.Line(x0 + 12, 3, x0 + 3, 12, 0x800000); break;
          case 3: for (int r = 3; r < 13; r += 3) c.Fill(x0 + 3, r, x0 + 12, r, 0x000000); break;
          case 4: c.Disc(x0 + 7.5, 7, 5, 0x008000); break;
          default: c.Fill(x0 + 4, 2, x0 + 11, 12, 0xFFFFFF); c.Frame(x0 + 4, 2, x0 + 11, 12, 0x808080); break;
        }
      }
      break;
    }
    default:
      DrawPiece(c, k, s);
  }
}

struct BitmapDef {
  int id;
  const char* name;
  int w, h, bpp;
  Kind kind;
  const Scheme* scheme;
  int maskOf = 0;  // a 1-bit mask takes the shape of this bitmap
};

// Frame set: pieces in the order top-left, top, top-right, left, right, bottom-left,
// bottom, bottom-right; corners n x n, horizontal edges 1 x n, vertical edges n x 2.
void AddSet(std::vector<BitmapDef>& out, const int ids[8], int n, int bpp, const Scheme* s) {
  const Kind kinds[8] = {kTopLeft, kTop, kTopRight, kLeft, kRight, kBottomLeft, kBottom, kBottomRight};
  for (int i = 0; i < 8; ++i) {
    bool corner = i == 0 || i == 2 || i == 5 || i == 7;
    bool horizontal = i == 1 || i == 6;
    out.push_back({ids[i], nullptr, corner ? n : horizontal ? 1 : n, corner ? n : horizontal ? n : 2, bpp, kinds[i], s});
  }
}

std::vector<BitmapDef> BitmapDefs() {
  std::vector<BitmapDef> v;
  auto add = [&](int id, int w, int h, int bpp, Kind k, const Scheme* s, int maskOf = 0) {
    v.push_back({id, nullptr, w, h, bpp, k, s, maskOf});
  };
  // Small 1-bit dots and patterns.
  add(1252, 2, 2, 1, kDot, &kDefault);
  add(1253, 3, 3, 1, kDot, &kDefault);
  add(1254, 4, 4, 1, kDot, &kDefault);
  add(1255, 8, 18, 8, kPicture, &kStrip);  // cap at the left end of the account strip
  add(1256, 2, 3, 1, kDot, &kDefault);
  add(1257, 3, 2, 1, kDot, &kDefault);
  add(1258, 5, 5, 1, kDot, &kDefault);
  add(1259, 4, 3, 1, kDot, &kDefault);
  // Quote montage borders and small arrows (4 bits).
  { const int ids[8] = {1260, 1261, 1262, 1263, 1264, 1265, 1266, 1267}; AddSet(v, ids, 4, 4, &kMontage); }
  add(1268, 9, 9, 4, kArrowUp, &kMontage);
  add(1269, 9, 9, 4, kArrowDown, &kMontage);
  add(1270, 9, 9, 4, kArrowLeft, &kMontage);
  add(1271, 9, 9, 4, kArrowRight, &kMontage);
  // Pictures beside two lists: move right, move up, move left.
  add(1272, 24, 24, 8, kArrowRight, &kForm);
  add(1273, 24, 24, 8, kArrowUp, &kForm);
  add(1274, 24, 24, 8, kArrowLeft, &kForm);
  // Caption buttons of detached frames.
  add(1277, 13, 13, 4, kClose, &kDefault);
  add(1278, 13, 13, 4, kConfig, &kDefault);
  add(1279, 13, 13, 4, kMinimize, &kDefault);
  add(1280, 13, 13, 4, kColumnMove, &kDefault);
  add(1281, 13, 13, 4, kColumnMoveOn, &kDefault);
  add(1282, 13, 13, 4, kPalette, &kDefault);
  // A second montage border set; the index strip's top and bottom edges.
  add(1283, 4, 4, 4, kTopLeft, &kMontage2);
  add(1284, 1, 4, 4, kTop, &kMontage2);
  add(1285, 4, 4, 4, kTopRight, &kMontage2);
  add(1286, 4, 2, 4, kLeft, &kMontage2);
  add(1287, 4, 2, 4, kRight, &kMontage2);
  add(1288, 4, 4, 4, kBottomLeft, &kMontage2);
  add(1289, 1, 3, 24, kTop, &kStrip);
  add(1290, 1, 4, 4, kBottom, &kMontage2);
  add(1291, 1, 3, 24, kBottom, &kStrip);
  add(1292, 4, 4, 4, kBottomRight, &kMontage2);
  add(1293, 3, 3, 4, kDot, &kMontage2);
  // Montage borders in 24 bits, the large montage picture and small signs.
  { const int ids[8] = {1296, 1297, 1298, 1299, 1300, 1301, 1302, 1303}; AddSet(v, ids, 5, 24, &kMontage); }
  { const int ids[8] = {1304, 1305, 1307, 1308, 1309, 1310, 1311, 1312}; AddSet(v, ids, 3, 24, &kMontage2); }
  add(1306, 61, 35, 24, kPanel, &kMontage);
  { const int ids[8] = {1313, 1314, 1315, 1316, 1317, 1318, 1319, 1320}; AddSet(v, ids, 5, 24, &kMontage3); }
  add(1321, 11, 11, 24, kArrowUp, &kMontage);
  add(1322, 11, 11, 24, kArrowDown, &kMontage);
  add(1323, 11, 11, 24, kArrowLeft, &kMontage);
  add(1324, 11, 11, 24, kArrowRight, &kMontage);
  add(1325, 11, 11, 24, kPlus, &kMontage);
  add(1326, 11, 11, 24, kMinus, &kMontage);
  // Field labels of the index strip.
  add(1328, 38, 15, 24, kLabel, &kStrip);
  add(1329, 51, 15, 24, kLabel, &kStrip);
  add(1330, 38, 15, 24, kLabel, &kStrip);
  add(1331, 51, 15, 24, kLabel, &kStrip);
  add(1332, 38, 15, 24, kLabel, &kStrip);
  add(1333, 51, 15, 24, kLabel, &kStrip);
  add(1334, 38, 15, 24, kLabel, &kStrip);
  add(1335, 51, 15, 24, kLabel, &kStrip);
  // Montage pictures with their masks.
  add(1337, 13, 13, 24, kArrowUp, &kMontage);
  add(1338, 13, 13, 1, kMask, &kMontage, 1337);
  add(1339, 13, 13, 24, kArrowDown, &kMontage);
  add(1340, 13, 13, 1, kMask, &kMontage, 1339);
  add(1341, 10, 2, 24, kSeparatorH, &kMontage);
  add(1343, 13, 13, 24, kHalted, &kMontage);
  add(1344, 26, 26, 24, kButton, &kMontage);
  add(1345, 13, 13, 24, kArrowRight, &kMontage);
  add(1346, 13, 13, 1, kMask, &kMontage, 1345);
  add(1347, 5, 5, 24, kTopLeft, &kWarning);
  add(1348, 5, 5, 24, kBottomRight, &kWarning);
  add(1349, 1, 5, 24, kBottom, &kWarning);
  add(1350, 5, 2, 24, kLeft, &kWarning);
  add(1351, 5, 2, 24, kRight, &kWarning);
  add(1352, 1, 5, 24, kTop, &kWarning);
  add(1353, 26, 26, 24, kButton, &kMontage2);
  add(1354, 26, 26, 1, kMask, &kMontage, 1353);
  add(1355, 26, 26, 24, kButtonDown, &kMontage2);
  // The default frame set, with three 1-bit specks.
  { const int ids[8] = {1379, 1383, 1382, 1378, 1381, 1376, 1373, 1380}; AddSet(v, ids, 5, 24, &kDefault); }
  add(1374, 1, 2, 1, kDot, &kDefault);
  add(1375, 2, 2, 1, kDot, &kDefault);
  add(1377, 3, 3, 1, kDot, &kDefault);
  // Green, red and yellow frame sets.
  { const int ids[8] = {1389, 1394, 1393, 1388, 1392, 1387, 1384, 1391}; AddSet(v, ids, 5, 24, &kGreen); }
  { const int ids[8] = {1474, 1478, 1477, 1473, 1476, 1472, 1471, 1475}; AddSet(v, ids, 5, 24, &kRed); }
  { const int ids[8] = {1482, 1486, 1485, 1481, 1484, 1480, 1479, 1483}; AddSet(v, ids, 5, 24, &kYellow); }
  // The settings pages' frame pieces and the administration page's separators.
  add(1408, 1, 5, 4, kBottom, &kSettingsPage);
  add(1409, 11, 5, 4, kColumnSepBottom, &kAdmin);
  add(1410, 11, 5, 4, kColumnSepTop, &kAdmin);
  add(1411, 5, 5, 4, kBottomLeft, &kSettingsPage);
  add(1412, 5, 5, 1, kMask, &kAdmin, 1411);
  add(1413, 5, 2, 4, kLeft, &kSettingsPage);
  add(1414, 5, 5, 4, kTopLeft, &kSettingsPage);
  { const int ids[8] = {1415, 1416, 1417, 1418, 1419, 1420, 1421, 1422}; AddSet(v, ids, 5, 24, &kForm); }
  add(1423, 12, 12, 24, kPageCorner, &kForm);
  add(1424, 5, 5, 1, kMask, &kAdmin, -1);  // bottom-right mask of the administration frame
  add(1425, 9, 9, 24, kArrowUp, &kForm);
  add(1426, 9, 9, 24, kArrowDown, &kForm);
  add(1427, 5, 11, 24, kRowSepLeft, &kForm);
  add(1428, 5, 11, 24, kRowSepRight, &kForm);
  add(1429, 1, 5, 4, kTop, &kSettingsPage);
  // Window palette border (4 bits).
  { const int ids[8] = {1456, 1457, 1458, 1459, 1460, 1461, 1462, 1463}; AddSet(v, ids, 5, 4, &kPaletteScheme); }
  // Window palette pictures.
  add(1464, 28, 28, 24, kButton, &kPaletteScheme);
  add(1465, 111, 27, 24, kGrip, &kPaletteScheme);
  add(1468, 28, 28, 24, kTrash, &kPaletteScheme);
  add(1469, 28, 28, 24, kTrashOver, &kPaletteScheme);
  // The application's icon, large and small.
  add(128, 32, 32, 24, kAppIcon, &kDefault);
  add(129, 16, 16, 24, kAppIcon, &kDefault);
  // Named bitmaps.
  v.push_back({0, "IDB_QV_FRAME_UPTICK", 7, 13, 24, kUptick, &kDefault});
  v.push_back({0, "IDB_QV_FRAME_UPTICK_COLOR", 7, 13, 24, kUptickColor, &kDefault});
  v.push_back({0, "IDR_FRAME_MENU_TOOLBAR", 304, 15, 4, kToolbar, &kDefault});
  return v;
}

int Nearest16(Color c) {
  int best = 0;
  long bestD = 1L << 40;
  for (int i = 0; i < 16; ++i) {
    long dr = static_cast<long>((c >> 16) & 0xFF) - ((kPalette16[i] >> 16) & 0xFF);
    long dg = static_cast<long>((c >> 8) & 0xFF) - ((kPalette16[i] >> 8) & 0xFF);
    long db = static_cast<long>(c & 0xFF) - (kPalette16[i] & 0xFF);
    long d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
    if (d < bestD) bestD = d, best = i;
  }
  return best;
}

struct Encoded {
  int stride;
  std::vector<uint8_t> bytes;
  std::vector<Color> palette;
};

Encoded Encode(const Canvas& c, int bpp, bool ownPalette = false) {
  Encoded e;
  e.stride = ((c.w * bpp + 31) / 32) * 4;
  e.bytes.assign(static_cast<size_t>(e.stride * c.h), 0);
  std::vector<int> index(c.px.size());
  if (bpp == 1) {
    e.palette = {0x000000, 0xFFFFFF};
    for (size_t i = 0; i < c.px.size(); ++i) index[i] = c.px[i] == 0xFFFFFF ? 1 : 0;
  } else if (bpp == 4 && ownPalette) {
    std::map<Color, int> seen;
    for (size_t i = 0; i < c.px.size(); ++i) {
      auto it = seen.find(c.px[i]);
      if (it == seen.end() && seen.size() < 16) {
        it = seen.emplace(c.px[i], static_cast<int>(e.palette.size())).first;
        e.palette.push_back(c.px[i]);
      }
      index[i] = it != seen.end() ? it->second : 0;
    }
  } else if (bpp == 4) {
    e.palette.assign(kPalette16, kPalette16 + 16);
    for (size_t i = 0; i < c.px.size(); ++i) index[i] = Nearest16(c.px[i]);
  } else if (bpp == 8) {
    std::map<Color, int> seen;
    for (size_t i = 0; i < c.px.size(); ++i) {
      auto it = seen.find(c.px[i]);
      if (it == seen.end()) {
        if (seen.size() == 256) {  // more colours than fit: take the nearest of the 16
          index[i] = static_cast<int>(seen[kPalette16[Nearest16(c.px[i])]]);
          continue;
        }
        it = seen.emplace(c.px[i], static_cast<int>(e.palette.size())).first;
        e.palette.push_back(c.px[i]);
      }
      index[i] = it->second;
    }
  }
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      uint8_t* row = &e.bytes[static_cast<size_t>(y * e.stride)];
      Color col = c.Get(x, y);
      int ix = index[static_cast<size_t>(y * c.w + x)];
      switch (bpp) {
        case 24:
          row[x * 3] = col & 0xFF;
          row[x * 3 + 1] = (col >> 8) & 0xFF;
          row[x * 3 + 2] = (col >> 16) & 0xFF;
          break;
        case 8: row[x] = static_cast<uint8_t>(ix); break;
        case 4: row[x / 2] |= static_cast<uint8_t>(ix << (x % 2 ? 0 : 4)); break;
        case 1: row[x / 8] |= static_cast<uint8_t>(ix << (7 - x % 8)); break;
      }
    }
  return e;
}

Canvas Draw(const BitmapDef& s, const std::map<int, const BitmapDef*>& byId) {
  Canvas c(s.w, s.h, s.scheme->face);
  if (s.kind == kMask) {
    // 0 (black) where the picture is opaque, 1 (white) where it lets the background through.
    Canvas shape(s.w, s.h, s.scheme->face);
    Color background = s.scheme->face;
    if (s.maskOf > 0) {
      const BitmapDef& src = *byId.at(s.maskOf);
      shape = Canvas(src.w, src.h, src.scheme->face);
      background = src.scheme->face;
      DrawGlyph(shape, src.kind, *src.scheme);
    } else {
      DrawPiece(shape, kBottomRight, *s.scheme);
    }
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) {
        bool opaque = x < shape.w && y < shape.h && shape.Get(x, y) != background;
        c.Set(x, y, opaque ? 0x000000 : 0xFFFFFF);
      }
    return c;
  }
  DrawGlyph(c, s.kind, *s.scheme);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.cpp>\n", argv[0]);
    return 2;
  }
  auto defs = BitmapDefs();
  std::map<int, const BitmapDef*> byId;
  for (const auto& s : defs)
    if (s.id) {
      if (byId.count(s.id)) {
        std::fprintf(stderr, "duplicate bitmap %d\n", s.id);
        return 1;
      }
      byId[s.id] = &s;
    }
  FILE* out = std::fopen(argv[1], "w");
  if (!out) return 1;
  std::fprintf(out, "// Generated by res/gen/BitmapGenerator.cpp: do not edit.\n#include \"res/NimbrelRes.h\"\n\n");
  std::fprintf(out, "namespace {\n");
  std::vector<const BitmapDef*> order;
  for (auto& [id, s] : byId) order.push_back(s);
  for (const auto& s : defs)
    if (!s.id) order.push_back(&s);
  int n = 0;
  for (const BitmapDef* s : order) {
    Encoded e = Encode(Draw(*s, byId), s->bpp, s->scheme->ownPalette);
    std::fprintf(out, "const uint8_t kPixels%d[] = {", n);
    for (size_t i = 0; i < e.bytes.size(); ++i) std::fprintf(out, "%s%u", i == 0 ? "\n  " : i % 24 ? "," : ",\n  ", e.bytes[i]);
    std::fprintf(out, "};\n");
    if (!e.palette.empty()) {
      std::fprintf(out, "const uint32_t kPalette%d[] = {", n);
      for (size_t i = 0; i < e.palette.size(); ++i) std::fprintf(out, "%s0x%06X", i ? "," : "", e.palette[i]);
      std::fprintf(out, "};\n");
    }
    ++n;
  }
  std::fprintf(out, "}  // namespace\n\nextern const NimbrelResBitmap kNimbrelResBitmaps[] = {\n");
  n = 0;
  for (const BitmapDef* s : order) {
    Encoded e = Encode(Draw(*s, byId), s->bpp, s->scheme->ownPalette);
    std::string name = s->name ? std::string("\"") + s->name + "\"" : "nullptr";
    std::string palette = e.palette.empty() ? "nullptr" : "kPalette" + std::to_string(n);
    std::fprintf(out, "  {%d, %s, %d, %d, %d, %d, kPixels%d, %zu, %s},\n", s->id, name.c_str(), s->w, s->h, s->bpp,
                 e.stride, n, e.palette.size(), palette.c_str());
    ++n;
  }
  std::fprintf(out, "};\nextern const int32_t kNimbrelResBitmapCount = %d;\n", n);
  return std::fclose(out) == 0 ? 0 : 1;
}
