#include "platform/gui/DC.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gui/GdiQt.h"
#include "platform/gui/QtWindowBackend.h"
#include "platform/gui/ShapedLine.h"
#include "runtime/DpiPoints.h"

namespace plat {

using nbrt::GetScreenDpi;

namespace {

std::atomic<int> g_screenLogPixels{0};

struct DcState {
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP;
  int polyFillMode = ALTERNATE;
  int rop2 = R2_COPYPEN;
  int stretchMode = BLACKONWHITE;
  CFont* font = nullptr;
  CPen* pen = nullptr;
  CBrush* brush = nullptr;
  QPoint viewportOrg;
  QPoint windowOrg;
  std::optional<QRegion> clip;  // device coordinates
  QPoint currentPos;
  COLORREF dcBrushColor = RGB(255, 255, 255);
  COLORREF dcPenColor = RGB(0, 0, 0);
};

}  // namespace

struct CDC::Impl {
  QPainter* painter = nullptr;
  std::unique_ptr<QPainter> own;
  QTransform base;
  QRect deviceBounds;
  bool memory = false;
  int dpiX = 0, dpiY = 0;  // a device of its own resolution (printers)
  CBitmap defaultBitmap;
  CBitmap* bitmap = nullptr;
  DcState st;
  std::vector<DcState> saved;

  QPoint Origin() const { return st.viewportOrg - st.windowOrg; }

  void BeginOn(CDC* dc, CBitmap* bmp) {
    if (own) own->end();
    own.reset();
    painter = nullptr;
    pendingBegin = false;
    if (bitmap && bitmap->Data().selectedIn == dc) bitmap->Data().selectedIn = nullptr;
    bitmap = bmp;
    if (!bmp || !bmp->IsCreated()) return;
    // A bitmap is drawn by one DC at a time: the one it was selected into lets it go.
    if (CDC* other = bmp->Data().selectedIn; other && other != dc) other->DeselectBitmap(bmp);
    bmp->Data().selectedIn = dc;
    base = QTransform();
    deviceBounds = bmp->Data().image.rect();
    // The painter begins with the first drawing: a DC that is only a blit's source (a
    // canvas copied to the screen) or only holds a bitmap between selections never needs one.
    pendingBegin = true;
  }
  bool pendingBegin = false;

  bool BeginPending() {
    pendingBegin = false;
    if (!bitmap || !bitmap->IsCreated()) return false;
    own = std::make_unique<QPainter>();
    if (!own->begin(&bitmap->Data().image)) {
      own.reset();
      return false;
    }
    painter = own.get();
    return true;
  }

  // Sets the painter's transform and clip from the DC state, touching only what differs.
  bool Prepare() {
    if (!painter && (!pendingBegin || !BeginPending())) return false;
    RestoreClip();
    const QTransform want = QTransform::fromTranslate(Origin().x(), Origin().y()) * base;
    if (painter->transform() != want) painter->setTransform(want);
    const QPainter::RenderHints hints = painter->renderHints();
    const bool smooth = st.stretchMode == HALFTONE;
    if ((hints & QPainter::Antialiasing) || hints.testFlag(QPainter::SmoothPixmapTransform) != smooth) {
      painter->setRenderHint(QPainter::Antialiasing, false);
      painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    }
    if (painter->compositionMode() != QPainter::CompositionMode_SourceOver)
      painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (painter->opacity() != 1.0) painter->setOpacity(1.0);
    return true;
  }

  // The painter's font set only when it holds another: setting it makes Qt resolve and
  // look the font up again.
  void SetFont(const CFont& font, const QFont& qf) {
    const uint64_t serial = font.Data().serial;
    if (serial != 0 && serial == fontSerial && painter->font() == fontSet) return;
    painter->setFont(qf);
    fontSet = painter->font();
    fontSerial = serial;
  }
  QFont fontSet;           // the painter's font as last set here
  uint64_t fontSerial = 0;  // and the serial of the font it came from

  // The DC's own clip (device coordinates) back on the painter; the transform is left as
  // it was.
  void RestoreClip() {
    if (!st.clip) {
      if (painter->hasClipping()) painter->setClipping(false);
      return;
    }
    const QTransform was = painter->transform();
    painter->setTransform(base);
    painter->setClipRegion(*st.clip);
    painter->setTransform(was);
  }

  void ApplyRop2() {
    switch (st.rop2) {
      case R2_XORPEN: painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
      case R2_NOT: painter->setCompositionMode(QPainter::RasterOp_NotDestination); break;
      default: break;
    }
  }

  QPen Pen() const {
    const CPen* p = st.pen;
    if (!p) return QPen(Qt::black, 1);
    COLORREF color = p->Color();
    if (p->GetSafeHandle() == GetStockObject(DC_PEN)) color = st.dcPenColor;
    const int style = p->Style() & PS_STYLE_MASK;
    if (style == PS_NULL) return QPen(Qt::NoPen);
    Qt::PenStyle qs = Qt::SolidLine;
    switch (style) {
      case PS_DASH: qs = Qt::DashLine; break;
      case PS_DOT: qs = Qt::DotLine; break;
      case PS_DASHDOT: qs = Qt::DashDotLine; break;
      case PS_DASHDOTDOT: qs = Qt::DashDotDotLine; break;
      default: break;
    }
    const int width = std::max(1, p->Width());
    QPen pen(plat::QtColor(color), width, qs, width > 1 ? Qt::RoundCap : Qt::FlatCap,
             width > 1 ? Qt::RoundJoin : Qt::MiterJoin);
    return pen;
  }

  int PenWidth() const {
    if (!st.pen || (st.pen->Style() & PS_STYLE_MASK) == PS_NULL) return 0;
    return std::max(1, st.pen->Width());
  }

  QBrush BrushOf(const CBrush* b) const {
    if (!b || !b->IsCreated() || b->Style() == BS_NULL) return QBrush(Qt::NoBrush);
    COLORREF color = b->Color();
    if (b->GetSafeHandle() == GetStockObject(DC_BRUSH)) color = st.dcBrushColor;
    if (b->Style() == BS_HATCHED) {
      static const Qt::BrushStyle kHatch[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                              Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
      return QBrush(plat::QtColor(color), kHatch[std::clamp(b->Hatch(), 0, 5)]);
    }
    return QBrush(plat::QtColor(color));
  }

  const CFont& Font() const { return st.font ? *st.font : *plat::DefaultGuiFont(); }

  // The painter set for an outlined, filled shape: the pen (none at width 0) and the brush.
  // Answers the pen width.
  int SetUpShape() {
    ApplyRop2();
    const int pw = PenWidth();
    painter->setPen(pw ? Pen() : QPen(Qt::NoPen));
    painter->setBrush(BrushOf(st.brush));
    return pw;
  }
};

// ---------------------------------------------------------------------------------------

CDC::CDC() : impl_(std::make_unique<Impl>()) {
  g_liveDrawingObjects.fetch_add(1, std::memory_order_relaxed);
  impl_->st.font = plat::DefaultGuiFont();
  impl_->st.pen = static_cast<CPen*>(CGdiObject::FromHandle(GetStockObject(BLACK_PEN)));
  impl_->st.brush = static_cast<CBrush*>(CGdiObject::FromHandle(GetStockObject(WHITE_BRUSH)));
}

CDC::CDC(QPainter* painter, const RECT& deviceBounds) : CDC() { AttachPainter(painter, deviceBounds); }

CDC::~CDC() {
  DeleteDC();
  g_liveDrawingObjects.fetch_sub(1, std::memory_order_relaxed);
}

BOOL CDC::CreateCompatibleDC(CDC*) {
  DeleteDC();
  impl_->memory = true;
  impl_->defaultBitmap.CreatePixels(1, 1);
  impl_->BeginOn(this, &impl_->defaultBitmap);
  return TRUE;
}

BOOL CDC::DeleteDC() {
  if (impl_->own) impl_->own->end();
  impl_->own.reset();
  impl_->painter = nullptr;
  impl_->pendingBegin = false;
  if (impl_->bitmap && impl_->bitmap->Data().selectedIn == this) impl_->bitmap->Data().selectedIn = nullptr;
  impl_->bitmap = nullptr;
  impl_->memory = false;
  return TRUE;
}

void CDC::AttachPainter(QPainter* painter, const RECT& deviceBounds) {
  DeleteDC();
  impl_->painter = painter;
  impl_->base = painter ? painter->transform() : QTransform();
  impl_->deviceBounds = plat::QtRect(deviceBounds);
}

void CDC::DetachPainter() {
  if (!impl_->own) impl_->painter = nullptr;
}

void CDC::DeselectBitmap(CBitmap* bitmap) {
  if (!bitmap || impl_->bitmap != bitmap) return;
  if (impl_->memory && bitmap != &impl_->defaultBitmap) {
    impl_->BeginOn(this, &impl_->defaultBitmap);
  } else {
    DeleteDC();
  }
}

QImage* CDC::TargetImage() const {
  return impl_->bitmap && impl_->bitmap->IsCreated() ? &impl_->bitmap->Data().image : nullptr;
}

// --- objects

CFont* CDC::SelectObject(CFont* font) {
  CFont* old = impl_->st.font;
  if (font && font->IsCreated()) impl_->st.font = font;
  return old;
}
CPen* CDC::SelectObject(CPen* pen) {
  CPen* old = impl_->st.pen;
  if (pen && pen->IsCreated()) impl_->st.pen = pen;
  return old;
}
CBrush* CDC::SelectObject(CBrush* brush) {
  CBrush* old = impl_->st.brush;
  if (brush && brush->IsCreated()) impl_->st.brush = brush;
  return old;
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  if (!impl_->memory || !bitmap || !bitmap->IsCreated()) return nullptr;
  CBitmap* old = impl_->bitmap;
  impl_->BeginOn(this, bitmap);
  return old;
}

HGDIOBJ CDC::SelectObject(HGDIOBJ object) {
  if (!object) return nullptr;
  CGdiObject* o = CGdiObject::FromHandle(object);
  switch (o->GetKind()) {
    case CGdiObject::Kind::Font: return SelectObject(static_cast<CFont*>(o))->GetSafeHandle();
    case CGdiObject::Kind::Pen: return SelectObject(static_cast<CPen*>(o))->GetSafeHandle();
    case CGdiObject::Kind::Brush: return SelectObject(static_cast<CBrush*>(o))->GetSafeHandle();
    case CGdiObject::Kind::Bitmap: {
      CBitmap* old = SelectObject(static_cast<CBitmap*>(o));
      return old ? old->GetSafeHandle() : nullptr;
    }
    case CGdiObject::Kind::Region:
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(static_cast<CRgn*>(o))));
    default: return nullptr;
  }
}

CGdiObject* CDC::SelectStockObject(int index) {
  HGDIOBJ h = GetStockObject(index);
  if (!h) return nullptr;
  return CGdiObject::FromHandle(SelectObject(h));
}

CBitmap* CDC::GetCurrentBitmap() const { return impl_->bitmap; }

// --- attributes

COLORREF CDC::SetTextColor(COLORREF c) { return std::exchange(impl_->st.textColor, c & 0xFFFFFF); }
COLORREF CDC::GetTextColor() const { return impl_->st.textColor; }
COLORREF CDC::SetBkColor(COLORREF c) { return std::exchange(impl_->st.bkColor, c & 0xFFFFFF); }
COLORREF CDC::GetBkColor() const { return impl_->st.bkColor; }
int CDC::SetBkMode(int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return std::exchange(impl_->st.bkMode, mode);
}
int CDC::GetBkMode() const { return impl_->st.bkMode; }
UINT CDC::SetTextAlign(UINT flags) { return std::exchange(impl_->st.textAlign, flags); }

int CDC::ScreenLogPixels() {
  const int fixed = g_screenLogPixels.load();
  if (fixed > 0) return fixed;
  // The screen's DPI as the window layer reports it (the larger of X and Y).
  const int dpi = GetScreenDpi();
  return dpi > 0 ? dpi : 96;
}

void CDC::SetScreenLogPixels(int dpi) { g_screenLogPixels.store(dpi); }

void CDC::SetDeviceResolution(int dpiX, int dpiY) {
  impl_->dpiX = dpiX;
  impl_->dpiY = dpiY;
}

int CDC::GetDeviceCaps(int index) const {
  if (impl_->dpiX > 0) {
    switch (index) {
      case LOGPIXELSX: return impl_->dpiX;
      case LOGPIXELSY: return impl_->dpiY;
      case HORZRES: return impl_->deviceBounds.width();
      case VERTRES: return impl_->deviceBounds.height();
      default: break;
    }
  }
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return ScreenLogPixels();
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case HORZRES: {
      if (!impl_->memory) {
        if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry().width();
      }
      return impl_->deviceBounds.width();
    }
    case VERTRES: {
      if (!impl_->memory) {
        if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry().height();
      }
      return impl_->deviceBounds.height();
    }
    default: return 0;
  }
}

// --- origins

CPoint CDC::SetViewportOrg(int x, int y) {
  const QPoint old = std::exchange(impl_->st.viewportOrg, QPoint(x, y));
  return {old.x(), old.y()};
}

int CDC::SaveDC() {
  impl_->saved.push_back(impl_->st);
  return static_cast<int>(impl_->saved.size());
}

BOOL CDC::RestoreDC(int savedDC) {
  const int n = static_cast<int>(impl_->saved.size());
  const int level = savedDC < 0 ? n + 1 + savedDC : savedDC;
  if (level < 1 || level > n) return FALSE;
  impl_->st = impl_->saved[level - 1];
  impl_->saved.resize(level - 1);
  return TRUE;
}

// --- clipping

namespace {
int RegionKind(const QRegion& r) {
  const int n = r.rectCount();
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}
}  // namespace

int CDC::SelectClipRgn(CRgn* rgn, int mode) {
  auto& clip = impl_->st.clip;
  if (!rgn || !rgn->IsCreated()) {
    if (mode != RGN_COPY) return RGN_ERROR;
    clip.reset();
    return SIMPLEREGION;
  }
  const QRegion r = rgn->Data().region;
  const QRegion current = clip ? *clip : QRegion(impl_->deviceBounds);
  switch (mode) {
    case RGN_COPY: clip = r; break;
    case RGN_AND: clip = current.intersected(r); break;
    case RGN_OR: clip = current.united(r); break;
    case RGN_XOR: clip = current.xored(r); break;
    case RGN_DIFF: clip = current.subtracted(r); break;
    default: return RGN_ERROR;
  }
  return RegionKind(*clip);
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
  QRect r = plat::QtRect(RECT{left, top, right, bottom}).translated(impl_->Origin());
  auto& clip = impl_->st.clip;
  clip = (clip ? *clip : QRegion(impl_->deviceBounds)).intersected(r.normalized());
  return RegionKind(*clip);
}

int CDC::ExcludeClipRect(int left, int top, int right, int bottom) {
  QRect r = plat::QtRect(RECT{left, top, right, bottom}).translated(impl_->Origin());
  auto& clip = impl_->st.clip;
  clip = (clip ? *clip : QRegion(impl_->deviceBounds)).subtracted(r.normalized());
  return RegionKind(*clip);
}

int CDC::GetClipBox(RECT* r) const {
  QRect box = impl_->st.clip ? impl_->st.clip->boundingRect() : impl_->deviceBounds;
  if (impl_->st.clip) box = box.intersected(impl_->deviceBounds);
  *r = box.isEmpty() ? RECT{} : plat::FromQtRect(box.translated(-impl_->Origin()));
  if (box.isEmpty()) return NULLREGION;
  return impl_->st.clip ? RegionKind(*impl_->st.clip) : SIMPLEREGION;
}

// --- lines and shapes

CPoint CDC::MoveTo(int x, int y) {
  const QPoint old = std::exchange(impl_->st.currentPos, QPoint(x, y));
  return {old.x(), old.y()};
}

namespace {
// GDI lines leave out their last point.
void DrawGdiLine(QPainter* p, QPoint a, QPoint b, int penWidth) {
  if (a == b) return;
  if (penWidth > 1) {
    p->drawLine(a, b);
    return;
  }
  // A one-pixel line drawn with both ends to the point before b.
  const int dx = b.x() - a.x(), dy = b.y() - a.y();
  const int steps = std::max(std::abs(dx), std::abs(dy));
  const QPointF end(a.x() + dx * double(steps - 1) / steps, a.y() + dy * double(steps - 1) / steps);
  QPen pen = p->pen();
  pen.setCapStyle(Qt::SquareCap);
  p->setPen(pen);
  if (steps == 1) {
    p->drawPoint(a);
  } else {
    p->drawLine(QPointF(a), QPointF(std::round(end.x()), std::round(end.y())));
  }
}
}  // namespace

BOOL CDC::LineTo(int x, int y) {
  const QPoint from = impl_->st.currentPos, to(x, y);
  impl_->st.currentPos = to;
  if (!impl_->Prepare()) return FALSE;
  impl_->ApplyRop2();
  impl_->painter->setPen(impl_->Pen());
  DrawGdiLine(impl_->painter, from, to, impl_->PenWidth());
  return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count) {
  if (count < 2 || !impl_->Prepare()) return FALSE;
  QPolygon poly;
  for (int i = 0; i < count; ++i) poly << QPoint(points[i].x, points[i].y);
  impl_->ApplyRop2();
  impl_->painter->setPen(impl_->Pen());
  impl_->painter->setBrush(impl_->BrushOf(impl_->st.brush));
  impl_->painter->drawPolygon(poly, impl_->st.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  return TRUE;
}

namespace {
// The rectangle Qt outlines so that a GDI shape covers [l, r) x [t, b).
QRectF ShapeRect(int l, int t, int r, int b, int penWidth) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  if (penWidth <= 1) return QRectF(l, t, r - l - 1, b - t - 1);
  const double h = penWidth / 2.0;
  return QRectF(l + h, t + h, r - l - penWidth, b - t - penWidth);
}
}  // namespace

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
  if (!impl_->Prepare()) return FALSE;
  impl_->ApplyRop2();
  QPainter* p = impl_->painter;
  const int pw = impl_->PenWidth();
  const QBrush brush = impl_->BrushOf(impl_->st.brush);
  if (pw == 0) {
    // Without a pen the fill is one pixel smaller on the right and bottom.
    p->fillRect(QRect(left, top, right - left - 1, bottom - top - 1).normalized(), brush);
    return TRUE;
  }
  p->setPen(impl_->Pen());
  p->setBrush(brush);
  p->drawRect(ShapeRect(left, top, right, bottom, pw));
  return TRUE;
}

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int width, int height) {
  if (!impl_->Prepare()) return FALSE;
  const int pw = impl_->SetUpShape();
  impl_->painter->drawRoundedRect(ShapeRect(left, top, right, bottom, std::max(pw, 1)), width / 2.0, height / 2.0);
  return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
  if (!impl_->Prepare()) return FALSE;
  const int pw = impl_->SetUpShape();
  impl_->painter->drawEllipse(ShapeRect(left, top, right, bottom, std::max(pw, 1)));
  return TRUE;
}

// --- fills

void CDC::FillRect(const RECT* r, CBrush* brush) {
  if (!r || !impl_->Prepare()) return;
  impl_->painter->fillRect(plat::QtRect(*r), impl_->BrushOf(brush));
}

void CDC::FillSolidRect(const RECT* r, COLORREF color) {
  SetBkColor(color);
  if (!r || !impl_->Prepare()) return;
  impl_->painter->fillRect(plat::QtRect(*r), plat::QtColor(color));
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  const RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, color);
}

void CDC::FrameRect(const RECT* r, CBrush* brush) {
  if (!r || !impl_->Prepare()) return;
  const QRect q = plat::QtRect(*r);
  if (q.width() <= 0 || q.height() <= 0) return;
  const QBrush b = impl_->BrushOf(brush);
  QPainter* p = impl_->painter;
  p->fillRect(QRect(q.left(), q.top(), q.width(), 1), b);
  p->fillRect(QRect(q.left(), q.bottom(), q.width(), 1), b);
  p->fillRect(QRect(q.left(), q.top(), 1, q.height()), b);
  p->fillRect(QRect(q.right(), q.top(), 1, q.height()), b);
}

BOOL CDC::DrawEdge(RECT* r, UINT edge, UINT flags) {
  const COLORREF light = GetSysColor(COLOR_3DHIGHLIGHT), face = GetSysColor(COLOR_3DLIGHT);
  const COLORREF shadow = GetSysColor(COLOR_3DSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
  const COLORREF bk = GetBkColor();
  CRect rc(*r);
  auto band = [&](COLORREF tl, COLORREF br) {
    if (flags & BF_TOP) FillSolidRect(rc.left, rc.top, rc.Width(), 1, tl);
    if (flags & BF_LEFT) FillSolidRect(rc.left, rc.top, 1, rc.Height(), tl);
    if (flags & BF_BOTTOM) FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, br);
    if (flags & BF_RIGHT) FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), br);
    rc.DeflateRect(flags & BF_LEFT ? 1 : 0, flags & BF_TOP ? 1 : 0, flags & BF_RIGHT ? 1 : 0,
                   flags & BF_BOTTOM ? 1 : 0);
  };
  if (edge & BDR_RAISEDOUTER) band(face, dark);
  else if (edge & BDR_SUNKENOUTER) band(shadow, light);
  if (edge & BDR_RAISEDINNER) band(light, shadow);
  else if (edge & BDR_SUNKENINNER) band(dark, face);
  SetBkColor(bk);
  if (flags & BF_ADJUST) *r = rc;
  return TRUE;
}

void CDC::DrawFocusRect(const RECT* r) {
  if (!r || !impl_->Prepare()) return;
  const QRect q = plat::QtRect(*r);
  if (q.width() <= 0 || q.height() <= 0) return;
  QPainter* p = impl_->painter;
  p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p->setPen(QPen(QColor(255, 255, 255), 1));
  // Every other pixel along the border, starting with the top-left one.
  QPolygon dots;
  const int l = q.left(), t = q.top(), rr = q.right(), b = q.bottom();
  for (int x = l; x <= rr; x += 2) dots << QPoint(x, t);
  for (int y = t + ((rr - l) % 2 == 0 ? 2 : 1); y <= b; y += 2) dots << QPoint(rr, y);
  if (b > t) {
    for (int x = l; x < rr; x += 2) dots << QPoint(x, b);
    for (int y = t + 2; y < b; y += 2) dots << QPoint(l, y);
  }
  // Points may repeat at corners; XOR twice would cancel them, so keep each once.
  QPolygon unique;
  for (const QPoint& d : dots)
    if (!unique.contains(d)) unique << d;
  p->drawPoints(unique);
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
  if (!impl_->Prepare()) return FALSE;
  QRect r = QRect(x, y, width, height).normalized();
  QPainter* p = impl_->painter;
  switch (rop) {
    case BLACKNESS: p->setCompositionMode(QPainter::CompositionMode_Source); p->fillRect(r, Qt::black); break;
    case WHITENESS: p->setCompositionMode(QPainter::CompositionMode_Source); p->fillRect(r, Qt::white); break;
    case DSTINVERT: p->setCompositionMode(QPainter::RasterOp_NotDestination); p->fillRect(r, Qt::black); break;
    case PATINVERT:
      p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      p->fillRect(r, impl_->BrushOf(impl_->st.brush));
      break;
    default: p->fillRect(r, impl_->BrushOf(impl_->st.brush)); break;
  }
  return TRUE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
  if (!impl_->Prepare()) return CLR_INVALID;
  impl_->painter->fillRect(QRect(x, y, 1, 1), plat::QtColor(color));
  return color & 0xFFFFFF;
}

COLORREF CDC::GetPixel(int x, int y) const {
  const QImage* im = TargetImage();
  if (!im) return CLR_INVALID;
  const QPoint p = QPoint(x, y) + impl_->Origin();
  if (!im->rect().contains(p)) return CLR_INVALID;
  const QRgb v = im->pixel(p);  // premultiplied: channels as stored
  return RGB(qRed(v), qGreen(v), qBlue(v));
}

// --- text

namespace {

struct TextRun {
  QString text;
  int underline = -1;  // index of the prefixed character in text
};

// Strips '&' prefixes: "&&" is one '&', "&x" underlines x, a final lone '&' is dropped.
TextRun StripPrefix(const QString& s) {
  TextRun run;
  run.text.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == QLatin1Char('&')) {
      if (i + 1 >= s.size()) break;
      ++i;
      if (s[i] != QLatin1Char('&') && run.underline < 0) run.underline = static_cast<int>(run.text.size());
    }
    run.text.append(s[i]);
  }
  return run;
}

// Texts recently measured, per thread, by font (its serial), tab expansion and text: a grid
// repaints the same cell texts over and over. A plain line (no tab or control character) is
// shaped once, at its first measuring or drawing: its width comes from that shaping and its
// drawings draw the glyphs of it, so a text measured to be placed and then drawn, pass after
// pass, is shaped once.
struct KnownWidth {
  uint64_t font = 0;
  bool tabs = false;
  QString text;
  int width = 0;
  bool hasInk = false;
  QRectF ink;  // covers every pixel the text touches drawn with its baseline origin at (0, 0)
  // The glyphs and their places from the line's top left (the baseline at ascent), made at
  // the text's first drawing; a text shaped to be measured keeps its layout until then
  // (making the runs is much of a layout's cost, and some texts are only measured).
  bool laidOut = false;
  QList<QGlyphRun> runs;
  qreal ascent = 0;
  std::unique_ptr<QTextLayout> shaped;
};
constexpr size_t kKnownWidths = 512;

struct KnownWidths {
  std::vector<KnownWidth> entries;
  uint64_t shapings = 0;
  ~KnownWidths() {
    // Glyph runs hold the toolkit's font engines: they are let go only while the
    // application that made them is there.
    if (QCoreApplication::instance()) return;
    static auto* const kept = new std::vector<std::vector<KnownWidth>>;
    kept->push_back(std::move(entries));
  }
};
thread_local KnownWidths t_knownWidths;

// Whether a text is shaped once and drawn from its glyphs: a line of text that reads left to
// right. Texts with control characters (tabs, line ends, C1 controls) and texts the painter
// lays out right to left are measured and drawn as the painter measures and draws them.
bool ShapedOnce(QStringView s) {
  if (s.isEmpty() || s.isRightToLeft()) return false;
  return std::none_of(s.begin(), s.end(), [](QChar c) {
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0);
  });
}

class Measurer {
 public:
  // qf: the font's Qt font when the caller has it, else looked up when a text is shaped.
  Measurer(const CFont& font, const QFont* qf, const QFontMetricsF& fm, const TEXTMETRICW& tm, bool expandTabs)
      : cfont_(font), qf_(qf), fm_(fm), tm_(tm), expandTabs_(expandTabs), font_(font.Data().serial) {}

  int Width(QStringView s) const {
    if (font_ == 0) return Measure(s);
    return Known(s).width;
  }
  // Whether Ink and Glyphs answer: only for fonts that can be told apart.
  bool Remembers() const { return font_ != 0; }
  const QRectF& Ink(QStringView s) const {
    KnownWidth& k = Known(s);
    if (!k.hasInk) {
      k.ink = fm_.boundingRect(k.text);
      k.hasInk = true;
    }
    return k.ink;
  }
  // The shaped text to draw, or null when it is drawn by the painter.
  const KnownWidth* Glyphs(QStringView s) const {
    if (!Remembers() || !ShapedOnce(s)) return nullptr;
    KnownWidth& k = Known(s);
    if (!k.laidOut) {
      if (k.shaped) {
        k.runs = k.shaped->glyphRuns();
        k.shaped.reset();
        k.laidOut = true;
      } else {
        const int measured = k.width;
        Shape(k, true);
        k.width = measured;
      }
    }
    // An underline or strike-out across glyphs of several fonts (a script the font lacks) is
    // drawn by the painter as one line; each run would draw its own at its font's place.
    if (k.runs.isEmpty() || (k.runs.size() > 1 && (QtFont().underline() || QtFont().strikeOut() || QtFont().overline())))
      return nullptr;
    return &k;
  }
  int TabWidth() const { return std::max<LONG>(1, tm_.tmAveCharWidth * 8); }

 private:
  KnownWidth& Known(QStringView s) const {
    std::vector<KnownWidth>& known = t_knownWidths.entries;
    if (known.empty()) known.resize(kKnownWidths);
    const size_t h = (qHash(s) ^ (font_ * 0x9E3779B97F4A7C15ull) ^ (expandTabs_ ? 0x55u : 0u)) % kKnownWidths;
    KnownWidth& k = known[h];
    if (k.font == font_ && k.tabs == expandTabs_ && k.text == s) return k;
    k.font = font_;
    k.tabs = expandTabs_;
    k.text = s.toString();
    k.hasInk = false;
    k.laidOut = false;
    k.runs.clear();
    k.shaped.reset();
    if (!ShapedOnce(s) || !Shape(k, false)) k.width = Measure(s);
    return k;
  }
  // Shapes the entry's text as one line; its advance is its width as the font's metrics give it.
  bool Shape(KnownWidth& k, bool drawing) const {
    ++t_knownWidths.shapings;
    return plat::ShapeLineInto(k, k.text, QtFont(), drawing, true, [](qreal v) { return Round(v); });
  }
  int Measure(QStringView s) const {
    if (s.isEmpty()) return 0;
    ++t_knownWidths.shapings;
    if (!expandTabs_ || !s.contains(QLatin1Char('\t'))) return Round(fm_.horizontalAdvance(s.toString()));
    const int tab = TabWidth();
    int x = 0;
    qsizetype from = 0;
    for (;;) {
      const qsizetype t = s.indexOf(QLatin1Char('\t'), from);
      x += Round(fm_.horizontalAdvance(s.mid(from, (t < 0 ? s.size() : t) - from).toString()));
      if (t < 0) return x;
      x = (x / tab + 1) * tab;
      from = t + 1;
    }
  }
  static int Round(double v) { return static_cast<int>(std::lround(v)); }
  const QFont& QtFont() const {
    if (!qf_) qf_ = &plat::QtFont(cfont_);
    return *qf_;
  }
  const CFont& cfont_;
  mutable const QFont* qf_;
  const QFontMetricsF& fm_;
  const TEXTMETRICW& tm_;
  bool expandTabs_;
  uint64_t font_;
};

// Draws one line of text with its baseline's start at (x, baseline): from its kept shaping
// while the painter only moves what it draws and lays texts out as they begin (other
// transforms and directions are left to the painter's own drawing).
void DrawLine(QPainter* p, int x, int baseline, const QString& text, const Measurer& m) {
  if (text.isEmpty()) return;
  if (p->transform().type() <= QTransform::TxTranslate && p->layoutDirection() != Qt::RightToLeft) {
    if (const KnownWidth* k = m.Glyphs(text)) {
      const QPointF at(x, baseline - k->ascent);
      for (const QGlyphRun& run : k->runs) p->drawGlyphRun(at, run);
      return;
    }
  }
  ++t_knownWidths.shapings;
  p->drawText(QPointF(x, baseline), text);
}

// The longest start of s that fits with "..." after it (binary search on the length).
QString EndEllipsis(const QString& s, int width, const Measurer& m) {
  if (m.Width(s) <= width) return s;
  const QString dots = QStringLiteral("...");
  qsizetype lo = 0, hi = s.size();
  while (lo < hi) {
    const qsizetype mid = (lo + hi + 1) / 2;
    if (m.Width(QString(s.left(mid) + dots)) <= width) lo = mid;
    else hi = mid - 1;
  }
  return s.left(lo) + dots;
}

struct Line {
  TextRun run;
  int width = 0;
};

// Greedy breaks at spaces: words are measured once and added up; a word wider than the
// rectangle keeps a line of its own; the spaces at a break vanish.
void BreakWords(const TextRun& run, int maxWidth, const Measurer& m, std::vector<Line>& lines) {
  const QString& t = run.text;
  const int space = m.Width(QStringLiteral(" "));
  qsizetype start = 0;
  while (start < t.size()) {
    qsizetype end = start;  // end of the last word that fits
    int width = 0;
    qsizetype pos = start;
    while (pos < t.size()) {
      qsizetype next = t.indexOf(QLatin1Char(' '), pos);
      if (next < 0) next = t.size();
      const int word = m.Width(QStringView(t).mid(pos, next - pos));
      const int spaces = static_cast<int>(pos - (end == start ? start : end)) * space;
      const int candidate = (end == start ? 0 : width + spaces) + word;
      if (candidate > maxWidth && end > start) break;
      width = candidate;
      end = next;
      pos = next;
      while (pos < t.size() && t[pos] == QLatin1Char(' ')) ++pos;
      if (candidate > maxWidth) break;  // a single word too wide: a line of its own
    }
    if (end == start) end = t.size();
    Line line;
    line.run.text = t.mid(start, end - start);
    if (run.underline >= start && run.underline < end) line.run.underline = static_cast<int>(run.underline - start);
    lines.push_back(std::move(line));
    start = end;
    while (start < t.size() && t[start] == QLatin1Char(' ')) ++start;
  }
}

std::vector<Line> LayoutLines(const QString& raw, const RECT& r, UINT format, const Measurer& m, bool needWidths) {
  const bool prefix = !(format & DT_NOPREFIX);
  const int maxWidth = r.right - r.left;
  std::vector<Line> lines;
  auto addParagraph = [&](const QString& para) {
    TextRun run = prefix ? StripPrefix(para) : TextRun{para, -1};
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE) && m.Width(run.text) > maxWidth) {
      BreakWords(run, maxWidth, m, lines);
    } else {
      Line line;
      line.run = std::move(run);
      lines.push_back(std::move(line));
    }
  };
  if (format & DT_SINGLELINE) {
    addParagraph(raw);
  } else {
    qsizetype from = 0;
    for (;;) {
      qsizetype at = from;
      while (at < raw.size() && raw[at] != QLatin1Char('\n') && raw[at] != QLatin1Char('\r')) ++at;
      addParagraph(raw.mid(from, at - from));
      if (at >= raw.size()) break;
      // CR LF, LF and CR each end a line.
      from = at + ((raw[at] == QLatin1Char('\r') && at + 1 < raw.size() && raw[at + 1] == QLatin1Char('\n')) ? 2 : 1);
      if (from >= raw.size()) break;
    }
  }
  for (Line& l : lines) {
    if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) {
      const QString cut = EndEllipsis(l.run.text, maxWidth, m);
      if (cut.size() != l.run.text.size() || cut != l.run.text) {
        if (l.run.underline >= static_cast<int>(cut.size()) - 3) l.run.underline = -1;
        l.run.text = cut;
      }
    }
    l.width = needWidths ? m.Width(l.run.text) : 0;
  }
  return lines;
}

const QFontMetricsF& MetricsOf(const CFont& font) { return plat::QtFontMetrics(font); }

}  // namespace

uint64_t TextShapingsOnThisThread() { return t_knownWidths.shapings; }

int CDC::DrawText(std::string_view text, RECT* r, UINT format) { return DrawTextQ(plat::ToQString(text), r, format); }
int CDC::DrawText(std::wstring_view text, RECT* r, UINT format) { return DrawTextQ(plat::ToQString(text), r, format); }

int CDC::DrawTextQ(const QString& text, RECT* r, UINT format) {
  if (!r) return 0;
  if (text.isEmpty()) {
    if (format & DT_CALCRECT) {
      r->right = r->left;
      r->bottom = r->top;
    }
    return 0;
  }
  const CFont& font = impl_->Font();
  const TEXTMETRICW& tm = plat::FontMetrics(font);
  const QFont& qf = plat::QtFont(font);
  const QFontMetricsF& fm = MetricsOf(font);
  const Measurer m(font, &qf, fm, tm, (format & DT_EXPANDTABS) != 0);
  // Left-aligned text drawn without a background needs no line widths.
  const bool needWidths = (format & (DT_CALCRECT | DT_CENTER | DT_RIGHT)) || impl_->st.bkMode == OPAQUE;
  const std::vector<Line> lines = LayoutLines(text, *r, format, m, needWidths);
  const int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  const int total = lineHeight * static_cast<int>(lines.size());

  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    r->right = r->left + widest;
    r->bottom = r->top + total;
    return total;
  }

  int y = r->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) y = r->top + (r->bottom - r->top - lineHeight) / 2;
    else if (format & DT_BOTTOM) y = r->bottom - lineHeight;
  }
  const int result = (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? y - r->top + total : total;
  if (!impl_->Prepare()) return result;

  QPainter* p = impl_->painter;
  const bool hidePrefix = (format & DT_HIDEPREFIX) != 0;
  const bool prefixOnly = (format & DT_PREFIXONLY) != 0;
  const bool tabs = (format & DT_EXPANDTABS) != 0;
  const bool opaque = impl_->st.bkMode == OPAQUE && !prefixOnly;
  const auto lineX = [&](const Line& l) {
    if (format & DT_CENTER) return r->left + (r->right - r->left - l.width) / 2;
    if (format & DT_RIGHT) return r->right - l.width;
    return static_cast<int>(r->left);
  };
  // Clipping to the rectangle changes nothing when all that is drawn lies inside it (the
  // text's ink box, remembered with its width, covers every pixel it touches), and
  // setting and lifting the clip costs as much as drawing a short text.
  bool clip = !(format & DT_NOCLIP);
  if (clip && m.Remembers()) {
    bool inside = true;
    int ly = y;
    for (const Line& l : lines) {
      const int x = lineX(l);
      if ((l.run.underline >= 0 && !hidePrefix) || (tabs && l.run.text.contains(QLatin1Char('\t'))) ||
          (opaque && (x < r->left || x + l.width > r->right || ly < r->top || ly + lineHeight > r->bottom))) {
        inside = false;
        break;
      }
      if (!prefixOnly) {
        const QRectF& ink = m.Ink(l.run.text);
        if (!ink.isEmpty() && (std::floor(ink.left() + x) < r->left || std::ceil(ink.right() + x) > r->right ||
                               std::floor(ink.top() + ly + tm.tmAscent) < r->top ||
                               std::ceil(ink.bottom() + ly + tm.tmAscent) > r->bottom)) {
          inside = false;
          break;
        }
      }
      ly += lineHeight;
    }
    clip = !inside;
  }
  if (clip) p->setClipRect(plat::QtRect(*r), Qt::IntersectClip);
  impl_->SetFont(font, qf);
  const QColor textColour = plat::QtColor(impl_->st.textColor);
  p->setPen(textColour);
  for (const Line& l : lines) {
    const int x = lineX(l);
    if (opaque) p->fillRect(QRect(x, y, l.width, lineHeight), plat::QtColor(impl_->st.bkColor));
    if (!prefixOnly) {
      if (tabs && l.run.text.contains(QLatin1Char('\t'))) {
        const QStringList parts = l.run.text.split(QLatin1Char('\t'));
        int cx = 0;
        for (qsizetype i = 0; i < parts.size(); ++i) {
          if (i > 0) cx = (cx / m.TabWidth() + 1) * m.TabWidth();
          DrawLine(p, x + cx, y + tm.tmAscent, parts[i], m);
          cx += m.Width(parts[i]);
        }
      } else {
        DrawLine(p, x, y + tm.tmAscent, l.run.text, m);
      }
    }
    if (l.run.underline >= 0 && !hidePrefix) {
      const int ux = x + m.Width(QStringView(l.run.text).left(l.run.underline));
      const int uw = m.Width(QStringView(l.run.text).mid(l.run.underline, 1));
      const int uy = y + tm.tmAscent + std::max(1, static_cast<int>(std::lround(fm.underlinePos())));
      p->fillRect(QRect(ux, uy, uw, 1), textColour);
    }
    y += lineHeight;
  }
  if (clip) impl_->RestoreClip();
  return result;
}

CSize CDC::GetTextExtent(std::string_view text) const { return GetTextExtentQ(plat::ToQString(text)); }
CSize CDC::GetTextExtent(std::wstring_view text) const { return GetTextExtentQ(plat::ToQString(text)); }

CSize CDC::GetTextExtentQ(const QString& text) const {
  const CFont& font = impl_->Font();
  const TEXTMETRICW& tm = plat::FontMetrics(font);
  const Measurer m(font, nullptr, MetricsOf(font), tm, false);
  return CSize(static_cast<LONG>(m.Width(text)), tm.tmHeight);
}

BOOL CDC::GetTextMetrics(TEXTMETRICW* tm) const {
  if (!tm) return FALSE;
  *tm = plat::FontMetrics(impl_->Font());
  return TRUE;
}

CSize CDC::GetDialogBaseUnits() const {
  const CSize all = GetTextExtent(std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  const TEXTMETRICW& tm = plat::FontMetrics(impl_->Font());
  return CSize((all.cx / 26 + 1) / 2, tm.tmHeight);
}

BOOL CDC::TextOut(int x, int y, std::string_view text) { return ExtTextOutQ(x, y, 0, nullptr, plat::ToQString(text)); }
BOOL CDC::TextOut(int x, int y, std::wstring_view text) { return ExtTextOutQ(x, y, 0, nullptr, plat::ToQString(text)); }
BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* r, std::string_view text) {
  return ExtTextOutQ(x, y, options, r, plat::ToQString(text));
}
BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* r, std::wstring_view text) {
  return ExtTextOutQ(x, y, options, r, plat::ToQString(text));
}

BOOL CDC::ExtTextOutQ(int x, int y, UINT options, const RECT* r, const QString& text) {
  const CFont& font = impl_->Font();
  const TEXTMETRICW& tm = plat::FontMetrics(font);
  const QFont& qf = plat::QtFont(font);
  const Measurer m(font, &qf, MetricsOf(font), tm, false);
  const int width = m.Width(text);
  const UINT align = impl_->st.textAlign;
  if (align & TA_UPDATECP) {
    x = impl_->st.currentPos.x();
    y = impl_->st.currentPos.y();
  }
  int left = x;
  if ((align & TA_CENTER) == TA_CENTER) left = x - width / 2;
  else if (align & TA_RIGHT) left = x - width;
  int top = y;
  if ((align & TA_BASELINE) == TA_BASELINE) top = y - tm.tmAscent;
  else if (align & TA_BOTTOM) top = y - tm.tmHeight;
  if ((align & TA_UPDATECP) && (align & TA_CENTER) != TA_CENTER)
    impl_->st.currentPos.setX((align & TA_RIGHT) ? left : left + width);
  if (!impl_->Prepare()) return FALSE;
  QPainter* p = impl_->painter;
  if (r && (options & ETO_OPAQUE)) p->fillRect(plat::QtRect(*r), plat::QtColor(impl_->st.bkColor));
  if (r && (options & ETO_CLIPPED)) p->setClipRect(plat::QtRect(*r), Qt::IntersectClip);
  if (impl_->st.bkMode == OPAQUE && !(options & ETO_OPAQUE))
    p->fillRect(QRect(left, top, width, tm.tmHeight), plat::QtColor(impl_->st.bkColor));
  impl_->SetFont(font, qf);
  p->setPen(plat::QtColor(impl_->st.textColor));
  DrawLine(p, left, top + tm.tmAscent, text, m);
  if (r && (options & ETO_CLIPPED)) impl_->Prepare();
  return TRUE;
}

// --- blits

namespace {
QPainter::CompositionMode ModeForRop(DWORD rop) {
  switch (rop) {
    case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    case SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    default: return QPainter::CompositionMode_Source;
  }
}
}  // namespace

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop) {
  if (rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT || rop == PATCOPY || rop == PATINVERT)
    return PatBlt(x, y, width, height, rop);
  return StretchBlt(x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc,
                     int widthSrc, int heightSrc, DWORD rop) {
  if (!src) return FALSE;
  const QImage* image = src->TargetImage();
  if (!image || !impl_->Prepare()) return FALSE;
  const QPoint so = src->impl_->Origin();
  const QRect from = QRect(xSrc + so.x(), ySrc + so.y(), widthSrc, heightSrc).normalized();
  const QRect to = QRect(x, y, width, height).normalized();
  QPainter* p = impl_->painter;
  p->setCompositionMode(ModeForRop(rop));
  if (src == this || image == TargetImage()) {
    const QImage copy = image->copy(from);
    p->drawImage(to, copy);
  } else {
    p->drawImage(to, *image, from);
  }
  return TRUE;
}

// ---------------------------------------------------------------------------------------

CClientDC::CClientDC(CWnd*) {
  CreateCompatibleDC(nullptr);
}

namespace {

// The scratch images of paints without a paint event's painter (the fake backend), kept
// between paints on this thread: a paint of a size met before clears one and draws into it
// again, a new size (a resize) makes its own, and at most kKept wait unused.
class ScratchImages {
 public:
  // Wraps bitmap round pixels cleared to transparent black; false when none can be made.
  bool Lend(CBitmap& bitmap, int width, int height) {
    const QSize size(std::max(1, width), std::max(1, height));
    Entry* use = nullptr;
    for (Entry& e : entries_)
      if (!use && !e.lent && e.image.size() == size) use = &e;
    if (!use) {
      QImage image(size, QImage::Format_ARGB32_Premultiplied);
      if (image.isNull()) return false;
      for (Entry& e : entries_)
        if (!use && !e.lent && entries_.size() >= kKept) use = &e;
      if (!use) use = &entries_.emplace_back();
      use->image = std::move(image);
    }
    use->image.fill(0u);
    use->lent = bitmap.WrapPixels(use->image.bits(), size.width(), size.height(),
                                  static_cast<int>(use->image.bytesPerLine()));
    return use->lent;
  }
  // The pixels lent to bitmap (no longer selected) wait for the next paint.
  void Return(CBitmap& bitmap) {
    const void* bits = bitmap.Bits();
    if (!bits) return;
    bitmap.DeleteObject();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (!it->lent || it->image.constBits() != bits) continue;
      it->lent = false;
      if (entries_.size() > kKept) entries_.erase(it);
      return;
    }
  }

 private:
  static constexpr size_t kKept = 4;
  struct Entry {
    QImage image;
    bool lent = false;
  };
  std::vector<Entry> entries_;
};
thread_local ScratchImages t_scratch;

// A DC over the paint surface: the paint event's painter, or a scratch image.
struct SurfaceDC : CDC {
  ~SurfaceDC() override {
    DeleteDC();  // end painting before the scratch image goes back
    t_scratch.Return(scratch);
  }
  CBitmap scratch;
};

CDC* MakePaintDC(CWnd& wnd, const plat::PaintSurface& surface) {
  auto* dc = new SurfaceDC();
  if (surface.painter) {
    dc->AttachPainter(static_cast<QPainter*>(surface.painter), surface.rcPaint);
  } else {
    RECT client{};
    wnd.GetClientRect(&client);
    dc->CreateCompatibleDC(nullptr);
    if (t_scratch.Lend(dc->scratch, client.right, client.bottom)) dc->SelectObject(&dc->scratch);
  }
  return dc;
}

void ReleasePaintDC(CWnd&, CDC* dc) { delete static_cast<SurfaceDC*>(dc); }

std::vector<RECT> RegionRects(HRGN rgn) {
  std::vector<RECT> rects;
  if (!rgn) return rects;
  const CRgn* r = CRgn::FromHandle(rgn);
  for (const QRect& q : r->Data().region) rects.push_back(plat::FromQtRect(q));
  return rects;
}

const bool g_hooksInstalled = (plat::InstallDeviceContextHooks(), true);

}  // namespace

void InstallDeviceContextHooks() {
  plat::SetPaintDcHooks(&MakePaintDC, &ReleasePaintDC);
  plat::SetRegionHook(&RegionRects);
}

CPaintDC::CPaintDC(CWnd* wnd) : wnd_(wnd) {
  (void)g_hooksInstalled;
  CDC* inner = wnd_->BeginPaint(&m_ps);
  const plat::PaintSurface* surface = wnd_->CurrentPaintSurface();
  if (surface && surface->painter) {
    AttachPainter(static_cast<QPainter*>(surface->painter), m_ps.rcPaint);
  } else {
    (void)inner;
    RECT client{};
    wnd_->GetClientRect(&client);
    CreateCompatibleDC(nullptr);
    if (t_scratch.Lend(scratch_, client.right, client.bottom)) SelectObject(&scratch_);
  }
}

CPaintDC::~CPaintDC() {
  DeleteDC();
  t_scratch.Return(scratch_);
  wnd_->EndPaint(&m_ps);
}

int DrawText(HDC dc, std::string_view text, int count, RECT* r, UINT format) {
  if (!dc) return 0;
  if (count >= 0 && static_cast<size_t>(count) < text.size()) text = text.substr(0, count);
  return CDC::FromHandle(dc)->DrawText(text, r, format);
}
int DrawTextW(HDC dc, std::wstring_view text, int count, RECT* r, UINT format) {
  if (!dc) return 0;
  if (count >= 0 && static_cast<size_t>(count) < text.size()) text = text.substr(0, count);
  return CDC::FromHandle(dc)->DrawText(text, r, format);
}
BOOL GetTextExtentPoint32(HDC dc, std::string_view text, int count, SIZE* size) {
  if (!dc || !size) return FALSE;
  if (count >= 0 && static_cast<size_t>(count) < text.size()) text = text.substr(0, count);
  *size = CDC::FromHandle(dc)->GetTextExtent(text);
  return TRUE;
}
BOOL GetTextExtentPoint32W(HDC dc, std::wstring_view text, int count, SIZE* size) {
  if (!dc || !size) return FALSE;
  if (count >= 0 && static_cast<size_t>(count) < text.size()) text = text.substr(0, count);
  *size = CDC::FromHandle(dc)->GetTextExtent(text);
  return TRUE;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
  CWnd* wnd = CWnd::FromHandle(hwnd);
  if (!wnd) return FALSE;
  CRect client;
  wnd->GetClientRect(&client);
  CRect area = scroll ? CRect(*scroll) : client;
  if (clip) area.IntersectRect(&area, clip);
  // Without a scroll rectangle the child windows move with the contents.
  if (!scroll) {
    for (CWnd* child : std::vector<CWnd*>(wnd->Children())) {
      const CRect r = child->GetPlacementRect();
      child->SetWindowPos(static_cast<HWND>(nullptr), r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  QWidget* widget = dynamic_cast<plat::QtWindowBackend*>(plat::CurrentBackend()) ? plat::QtWindowBackend::WidgetOf(*wnd) : nullptr;
  if (widget) {
    auto* backend = static_cast<plat::QtWindowBackend*>(plat::CurrentBackend());
    if (backend->ScrollPeerAtOnce(*wnd, dx, dy, area)) return TRUE;
    backend->ScrollingPeer(*wnd);
    // Moves the pixels and invalidates what was uncovered.
    widget->scroll(dx, dy, plat::QtRect(area));
    return TRUE;
  }
  wnd->InvalidateRect(&area, FALSE);
  return TRUE;
}

}  // namespace plat
