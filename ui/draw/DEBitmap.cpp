/*
 * Draws resource bitmaps singly, through a mask or tiled, and assembles eight of them into a
 * resizable border. Constructors load the bitmaps and take their natural sizes; an element whose
 * bitmap did not load draws nothing. DEBorder keeps its corner sizes from construction, and on
 * Draw it places its pieces again if its rectangle has changed, then lets each piece draw itself.
 */
#include "ui/draw/DEBitmap.h"

#include "ui/draw/Canvas.h"
#include "ui/draw/ResourceBitmaps.h"

using plat::POINT;
using plat::RECT;
using plat::SIZE;

namespace nbui::draw {
DEBitmap::DEBitmap(POINT position, int id) : DisplayElement(position.x, position.y, 0, 0), bitmapId(id) {
  bitmap = ResourceBitmaps::Load(id);
  if (bitmap) {
    width = bitmap->GetWidth();
    height = bitmap->GetHeight();
  }
}

std::shared_ptr<DEBitmap> DEBitmap::DEBitmapSized(POINT position, int id, int maskId) {
  auto b = std::make_shared<DEBitmap>(position, id);
  b->maskId = maskId;
  b->mask = ResourceBitmaps::Load(maskId);
  return b;
}

void DEBitmap::Draw(Canvas& canvas) {
  RECT overlap;
  if (!VisibleOverlap(canvas.GetRect(), overlap) || !bitmap) return;
  const BitsView view = canvas.GetView();
  const BitsView src = bitmap->GetConstView();
  if (!mask) {
    view.CopyFrom(x, y, src, RECT{0, 0, bitmap->GetWidth(), bitmap->GetHeight()});
    return;
  }
  // Transparent blit: white mask pixels take the bitmap, black ones keep the destination.
  const RECT bounds = view.GetBounds();
  const BitsView m = mask->GetConstView();
  for (int32_t row = 0; row < height; ++row) {
    const int32_t ty = y + row;
    // The target can lie partly off the view, and width and height can be set larger than the
    // bitmap, so both source and destination are checked before a pixel is touched.
    if (ty < bounds.top || ty >= bounds.bottom || row >= src.height) continue;
    for (int32_t col = 0; col < width; ++col) {
      const int32_t tx = x + col;
      if (tx < bounds.left || tx >= bounds.right || col >= src.width) continue;
      // Any colour other than black counts as white, and the top byte is ignored. Pixels beyond
      // the mask's edge count as black and keep the destination.
      const bool white = row < m.height && col < m.width && (m.At(col, row) & 0xFFFFFF) != 0;
      if (white) view.At(tx, ty) = src.At(col, row);
    }
  }
}

DERepeatBitmap::DERepeatBitmap(RECT r, int id) : bitmapId(id) {
  Place(r);
  bitmap = ResourceBitmaps::Load(id);
  if (bitmap) {
    bitmapWidth = bitmap->GetWidth();
    bitmapHeight = bitmap->GetHeight();
  }
}

void DERepeatBitmap::Draw(Canvas& canvas) {
  RECT overlap;
  if (!VisibleOverlap(canvas.GetRect(), overlap) || !bitmap || bitmapWidth <= 0 || bitmapHeight <= 0) return;
  // The bitmap repeats from the element's top-left corner, like a pattern brush with
  // its origin there.
  const BitsView view = canvas.GetView();
  const BitsView src = bitmap->GetConstView();
  // Clipping to the element keeps tx - x and ty - y from going negative, which the remainders
  // below rely on. With y = 10 and a bitmap 4 high, view row 17 takes bitmap row 3.
  const RECT r = IntersectRect(Rect(), view.GetBounds());
  for (int32_t ty = r.top; ty < r.bottom; ++ty) {
    const int32_t sy = (ty - y) % bitmapHeight;
    for (int32_t tx = r.left; tx < r.right; ++tx) view.At(tx, ty) = src.At((tx - x) % bitmapWidth, sy);
  }
}

namespace {

constexpr DEBorder::PieceIds kDefaultIds{1379, 0, 1383, 1382, 0, 1378, 1381, 1376, 0, 1373, 1380, 0};
constexpr DEBorder::PieceIds kStyledIds{1389, 0, 1394, 1393, 0, 1388, 1392, 1387, 0, 1384, 1391, 0};
constexpr DEBorder::PieceIds kStyledAlternateIds{1482, 0, 1486, 1485, 0, 1481, 1484, 1480, 0, 1479, 1483, 0};
constexpr DEBorder::PieceIds kStyledSecondIds{1474, 0, 1478, 1477, 0, 1473, 1476, 1472, 0, 1471, 1475, 0};

SIZE SizeOf(const std::shared_ptr<DisplayElement>& e) { return e ? SIZE{e->width, e->height} : SIZE{}; }

}  // namespace

DEBorder::DEBorder(const RECT* r) : DEBorder(r ? *r : RECT{}, kDefaultIds) {}

DEBorder::DEBorder(RECT r, const PieceIds& ids) {
  Place(r);
  // An id of 0 yields a null piece, which SizeOf, Layout and Draw all treat as absent; a corner
  // gets a mask only if its mask id is not 0.
  const auto corner = [](int id, int maskId) -> std::shared_ptr<DisplayElement> {
    if (id == 0) return nullptr;
    return maskId != 0 ? DEBitmap::DEBitmapSized(POINT{}, id, maskId) : std::make_shared<DEBitmap>(POINT{}, id);
  };
  const auto edge = [](int id) -> std::shared_ptr<DisplayElement> {
    return id == 0 ? nullptr : std::make_shared<DERepeatBitmap>(RECT{}, id);
  };
  pieces = {corner(ids[0], ids[1]), edge(ids[2]), corner(ids[3], ids[4]), edge(ids[5]),
            edge(ids[6]),           corner(ids[7], ids[8]), edge(ids[9]), corner(ids[10], ids[11])};
  topLeft_ = SizeOf(pieces[0]);
  topRight_ = SizeOf(pieces[2]);
  bottomLeft_ = SizeOf(pieces[5]);
  bottomRight_ = SizeOf(pieces[7]);
}

std::shared_ptr<DEBorder> DEBorder::DEBorderPieces(RECT r, const PieceIds& ids) {
  return std::shared_ptr<DEBorder>(new DEBorder(r, ids));
}

std::shared_ptr<DEBorder> DEBorder::DEBorderStyled(RECT r, bool first, bool second, bool alternate) {
  // When first is false the other two flags have no effect, and second takes precedence over
  // alternate.
  const PieceIds& ids = !first ? kDefaultIds : second ? kStyledSecondIds : alternate ? kStyledAlternateIds : kStyledIds;
  return std::shared_ptr<DEBorder>(new DEBorder(r, ids));
}

void DEBorder::Layout() {
  const int32_t l = x, t = y, r = x + width, b = y + height;
  const auto place = [](const std::shared_ptr<DisplayElement>& e, int32_t px, int32_t py, int32_t w, int32_t h) {
    if (!e) return;
    e->x = px;
    e->y = py;
    e->width = w;
    e->height = h;
  };
  // Only a DERepeatBitmap has a thickness to report; a missing piece gives 0.
  const auto bitmapW = [](const std::shared_ptr<DisplayElement>& e) {
    auto* rep = dynamic_cast<DERepeatBitmap*>(e.get());
    return rep ? rep->bitmapWidth : 0;
  };
  const auto bitmapH = [](const std::shared_ptr<DisplayElement>& e) {
    auto* rep = dynamic_cast<DERepeatBitmap*>(e.get());
    return rep ? rep->bitmapHeight : 0;
  };
  place(pieces[0], l, t, topLeft_.cx, topLeft_.cy);
  // The edges fill what the corners leave. In a border 100 wide with top corners 8 and 6 wide, the
  // top edge starts 8 in and is 86 long, as thick as its bitmap is high.
  place(pieces[1], l + topLeft_.cx, t, r - l - topLeft_.cx - topRight_.cx, bitmapH(pieces[1]));
  place(pieces[2], r - topRight_.cx, t, topRight_.cx, topRight_.cy);
  place(pieces[3], l, t + topLeft_.cy, bitmapW(pieces[3]), b - t - topLeft_.cy - bottomLeft_.cy);
  place(pieces[4], r - bitmapW(pieces[4]), t + topRight_.cy, bitmapW(pieces[4]), b - t - topRight_.cy - bottomRight_.cy);
  place(pieces[5], l, b - bottomLeft_.cy, bottomLeft_.cx, bottomLeft_.cy);
  place(pieces[6], l + bottomLeft_.cx, b - bitmapH(pieces[6]), r - l - bottomLeft_.cx - bottomRight_.cx, bitmapH(pieces[6]));
  place(pieces[7], r - bottomRight_.cx, b - bottomRight_.cy, bottomRight_.cx, bottomRight_.cy);
}

void DEBorder::Draw(Canvas& canvas) {
  // Moving or resizing the border changes only its own rectangle, so the comparison with laidOut_
  // is what brings the pieces along.
  const RECT now = Rect();
  if (now.left != laidOut_.left || now.top != laidOut_.top || now.right != laidOut_.right ||
      now.bottom != laidOut_.bottom) {
    Layout();
    laidOut_ = now;
  }
  if (visible == 0) return;
  for (const auto& piece : pieces)
    if (piece) piece->Draw(canvas);
}

}  // namespace nbui::draw
