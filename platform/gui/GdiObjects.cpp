/*
 * Backs the GDI object classes and the free GDI calls with Qt values: fonts become QFont, regions
 * QRegion and bitmaps QImage, while pens and brushes stay plain fields. A handle is the object's
 * own pointer, so the free calls cast it back and work on the object itself. Creating an object
 * fills its data and sets created_, which the read-back methods check first; DeleteObject clears
 * it again. Fonts are turned into Qt fonts and metrics on first use and kept until the font is
 * recreated or deleted. Stock objects and system colour brushes are shared, and their neverDeleted
 * flag makes the free DeleteObject leave them alone.
 */
#include "platform/gui/GdiObjects.h"
#include "platform/gui/SystemColours.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>
#include <QScreen>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/gui/DC.h"
#include "platform/gui/GdiQt.h"
#include "res/NimbrelRes.h"

namespace plat {

// The length is passed on, so the view needs no terminating zero.
QString ToQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
QString ToQString(std::wstring_view text) {
  return QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size()));
}
std::wstring ToWide(const QString& text) { return text.toStdWString(); }

// Maps a Windows face name to an installed font. The look-up ignores case and surrounding blanks,
// so " Tahoma " gives "Liberation Sans"; a name outside the table comes back trimmed with its case
// kept, for Qt's own font matching. Keys in the table must be lower case, because the name is
// lowered before it is compared.
QString ResolveFaceName(const QString& face) {
  static const struct {
    const char* windows;
    const char* installed;
  } kAliases[] = {
      {"arial", "Liberation Sans"},
      {"microsoft sans serif", "Liberation Sans"},
      {"ms shell dlg", "Liberation Sans"},
      {"ms shell dlg 2", "Liberation Sans"},
      {"ms sans serif", "Liberation Sans"},
      {"tahoma", "Liberation Sans"},
      {"segoe ui", "Liberation Sans"},
      {"helvetica", "Liberation Sans"},
      {"system", "Liberation Sans"},
      {"courier new", "Liberation Mono"},
      {"courier", "Liberation Mono"},
      {"consolas", "Liberation Mono"},
      {"lucida console", "Liberation Mono"},
      {"times new roman", "Liberation Serif"},
      {"calibri", "Carlito"},
      {"arial narrow", "Liberation Sans Narrow"},
      // No metric twin: a humanist sans of about the same width.
      {"trebuchet ms", "Carlito"},
  };
  const QString key = face.trimmed().toLower();
  if (key.isEmpty()) return QStringLiteral("Liberation Sans");
  for (const auto& a : kAliases)
    if (key == QLatin1String(a.windows)) return QString::fromLatin1(a.installed);
  return face.trimmed();
}

namespace {

constexpr int kDefaultPixelSize = 16;

// Vertical metrics and average width as fractions of the em; multiply by a pixel size to use them.
// While valid is false the numbers must not be used, and callers fall back to Qt's metrics or a
// fixed ratio.
struct WinVerticalMetrics {
  double ascent = 0;   // in em units (1.0 = em)
  double descent = 0;
  double avgWidth = 0;
  bool valid = false;
};

// Font tables are big-endian whatever the machine. The caller checks the table's size first;
// nothing is checked here.
uint16_t ReadU16(const QByteArray& t, int offset) {
  return qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(t.constData()) + offset);
}

// Values worked out once per font: a font's metrics load its face, which costs far more than
// the look-up. Texts are measured from drawing threads too, so the table is locked; a value
// is worked out outside the lock (two threads may both work out a new font: same answer).
template <typename Value>
class PerFont {
 public:
  // Returns the value kept for an equal font, or calls make() and keeps its result. Because make()
  // runs without the lock, it may itself use another PerFont, as ComputeTextMetricsOf does through
  // ReadWinMetrics. Two threads racing on one font may add two equal entries, which is harmless
  // since the search stops at the first.
  template <typename Make>
  Value Get(const QFont& font, Make make) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (const auto& [known, value] : entries_)
        if (known == font) return value;
    }
    Value value = make();
    std::lock_guard<std::mutex> lock(mutex_);
    // A full table is emptied rather than trimmed: the 257th entry drops the 256 before it, and
    // fonts still in use are worked out again on demand. Values are returned by copy, so no caller
    // holds a reference into the table.
    if (entries_.size() >= kMaxFonts) entries_.clear();
    entries_.emplace_back(font, value);
    return value;
  }

 private:
  static constexpr size_t kMaxFonts = 256;
  std::mutex mutex_;
  std::vector<std::pair<QFont, Value>> entries_;
};

// usWinAscent / usWinDescent / xAvgCharWidth of the OS/2 table, the values GDI uses, read
// from the face at 1000 pixels.
WinVerticalMetrics ReadWinMetricsOf(const QFont& probe) {
  WinVerticalMetrics m;
  const QRawFont raw = QRawFont::fromFont(probe);
  if (!raw.isValid()) return m;
  const QByteArray os2 = raw.fontTable("OS/2");
  const double upem = raw.unitsPerEm();
  // The last field read is the two bytes at offset 76, so the table must hold at least 78 bytes.
  // The em size is a divisor below and must be positive.
  if (os2.size() < 78 || upem <= 0) return m;
  // The average width is a signed field, unlike the two window metrics, so its 16 bits are
  // reinterpreted before the division.
  m.avgWidth = static_cast<int16_t>(ReadU16(os2, 2)) / upem;
  m.ascent = ReadU16(os2, 74) / upem;
  m.descent = ReadU16(os2, 76) / upem;
  m.valid = m.ascent > 0;
  return m;
}

// In units of the em, so one reading serves every size of a face.
WinVerticalMetrics ReadWinMetrics(const QFont& font) {
  // Setting one fixed size on the copy makes fonts that differ only in pixel size compare equal,
  // so they share an entry. Weight, slant and the other attributes still tell entries apart.
  QFont probe(font);
  probe.setPixelSize(1000);
  // Allocated once and never freed, so the table outlives static destruction and late callers on
  // other threads can still use it.
  static PerFont<WinVerticalMetrics>* const known = new PerFont<WinVerticalMetrics>;
  return known->Get(probe, [&probe] { return ReadWinMetricsOf(probe); });
}

}  // namespace

// Builds the Qt font for a LOGFONT. The sign of lfHeight chooses its meaning: negative is the em
// height in pixels, positive is the cell height (ascent plus descent), and zero takes
// kDefaultPixelSize. Width, escapement and orientation are not carried over.
QFont QtFontFor(const LOGFONTW& lf) {
  // One element longer than lfFaceName and zero-filled, so the name ends even when the source
  // fills its whole array.
  wchar_t face[LF_FACESIZE + 1] = {};
  std::memcpy(face, lf.lfFaceName, sizeof(lf.lfFaceName));
  QFont f(ResolveFaceName(QString::fromWCharArray(face)));
  // Qt takes weights from 1 to 1000. Zero or less means "don't care" in GDI and becomes normal
  // weight.
  f.setWeight(static_cast<QFont::Weight>(lf.lfWeight <= 0 ? FW_NORMAL : std::clamp<int>(lf.lfWeight, 1, 1000)));
  f.setItalic(lf.lfItalic != 0);
  f.setUnderline(lf.lfUnderline != 0);
  f.setStrikeOut(lf.lfStrikeOut != 0);
  f.setKerning(false);  // GDI text extents are plain advance sums
  f.setHintingPreference(QFont::PreferFullHinting);
  f.setStyleStrategy(lf.lfQuality == NONANTIALIASED_QUALITY ? QFont::NoAntialias
                                                             : QFont::PreferAntialias);
  if ((lf.lfPitchAndFamily & 0x3) == FIXED_PITCH) f.setStyleHint(QFont::Monospace);
  int pixels = kDefaultPixelSize;
  if (lf.lfHeight < 0) {
    pixels = -lf.lfHeight;
  } else if (lf.lfHeight > 0) {
    f.setPixelSize(1000);
    const WinVerticalMetrics m = ReadWinMetrics(f);
    // The cell height in ems turns the wanted cell into an em size. With the fallback of 1.15, a
    // height of 20 gives 20 / 1.15 = 17.39, so 17 pixels; a tiny height still gives at least 1.
    const double cell = m.valid ? m.ascent + m.descent : 1.15;
    pixels = std::max(1, static_cast<int>(std::lround(lf.lfHeight / cell)));
  }
  f.setPixelSize(pixels);
  return f;
}

// The cached way to ComputeTextMetricsOf, keyed by the whole font including its size, because the
// results are rounded to pixels.
TEXTMETRICW ComputeTextMetrics(const QFont& font) {
  static PerFont<TEXTMETRICW>* const known = new PerFont<TEXTMETRICW>;
  return known->Get(font, [&font] { return ComputeTextMetricsOf(font); });
}

// Fills a TEXTMETRIC from the face's Windows metrics, or from Qt's when those can't be read.
// Ascent and descent are rounded separately and then added, so tmHeight is always their exact sum.
// For an em of 20 with ascent 0.9 and descent 0.2 that is 18 + 4 = 22, with an internal leading of
// 2.
TEXTMETRICW ComputeTextMetricsOf(const QFont& font) {
  TEXTMETRICW tm;
  // pixelSize() is -1 for a font sized in points, hence the default.
  const int em = font.pixelSize() > 0 ? font.pixelSize() : kDefaultPixelSize;
  const QFontMetricsF qm(font);
  const WinVerticalMetrics m = ReadWinMetrics(font);
  if (m.valid) {
    tm.tmAscent = static_cast<LONG>(std::lround(m.ascent * em));
    tm.tmDescent = static_cast<LONG>(std::lround(m.descent * em));
    tm.tmAveCharWidth = static_cast<LONG>(std::lround(m.avgWidth * em));
  } else {
    tm.tmAscent = static_cast<LONG>(std::ceil(qm.ascent()));
    tm.tmDescent = static_cast<LONG>(std::ceil(qm.descent()));
    tm.tmAveCharWidth = static_cast<LONG>(std::lround(qm.averageCharWidth()));
  }
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - em);
  tm.tmExternalLeading = std::max<LONG>(0, static_cast<LONG>(std::lround(qm.lineSpacing() - qm.height())));
  tm.tmMaxCharWidth = static_cast<LONG>(std::ceil(qm.maxWidth()));
  tm.tmWeight = font.weight();
  tm.tmItalic = font.italic() ? 1 : 0;
  tm.tmUnderlined = font.underline() ? 1 : 0;
  tm.tmStruckOut = font.strikeOut() ? 1 : 0;
  const bool fixed = QFontInfo(font).fixedPitch();
  // TMPF_FIXED_PITCH is named backwards in GDI: the bit is set for variable-pitch fonts, so it is
  // left out here when the font is fixed.
  tm.tmPitchAndFamily = static_cast<BYTE>((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_TRUETYPE |
                                          (fixed ? FF_MODERN : FF_SWISS));
  tm.tmCharSet = ANSI_CHARSET;
  return tm;
}

// Shared fonts are measured from drawing threads too: the lazy caches fill under a lock.
std::mutex& FontCacheMutex() {
  static std::mutex m;
  return m;
}

// Gives the Qt font of a CFont, building it on first use. The reference points into the font's own
// data and lasts only until the font is created again, deleted or destroyed.
const QFont& QtFont(const CFont& font) {
  const GdiFontData& d = font.Data();
  std::lock_guard<std::mutex> lock(FontCacheMutex());
  if (!d.font) {
    static uint64_t serials = 0;
    d.font = QtFontFor(d.lf);
    // Every rebuild takes a new number, so a changed font can be told from its earlier state even
    // though the CFont is the same object. The counter is guarded by the lock held here.
    d.serial = ++serials;
  }
  return *d.font;
}

const TEXTMETRICW& FontMetrics(const CFont& font) {
  // QtFont takes the same non-recursive mutex, so it must run before the lock below; calling it
  // with the lock held would deadlock.
  const QFont& qf = QtFont(font);
  const GdiFontData& d = font.Data();
  std::lock_guard<std::mutex> lock(FontCacheMutex());
  if (!d.metrics) {
    d.metrics = ComputeTextMetrics(qf);
    // Reports the weight that was asked for, not the one clamped for Qt. It is set on this font's
    // own copy, so the shared cache entry keeps its value.
    d.metrics->tmWeight = d.lf.lfWeight <= 0 ? FW_NORMAL : d.lf.lfWeight;
  }
  return *d.metrics;
}

const QFontMetricsF& QtFontMetrics(const CFont& font) {
  // Called before locking for the same reason as in FontMetrics.
  const QFont& qf = QtFont(font);
  const GdiFontData& d = font.Data();
  std::lock_guard<std::mutex> lock(FontCacheMutex());
  if (!d.fontMetrics) d.fontMetrics.emplace(qf);
  return *d.fontMetrics;
}

// The shared stock font itself, not a copy: recreating it would change it for every user.
CFont* DefaultGuiFont() { return static_cast<CFont*>(CGdiObject::FromHandle(GetStockObject(DEFAULT_GUI_FONT))); }

// --- CGdiObject

BOOL CGdiObject::DeleteObject() {
  const bool was = created_;
  created_ = false;
  return was;
}

// A plain cast without any check: the handle must be null or point to a live object.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle) { return static_cast<CGdiObject*>(handle); }

// --- CFont

CFont::CFont() : CGdiObject(Kind::Font), data_(std::make_unique<GdiFontData>()) {}
CFont::~CFont() = default;

// Takes the description and drops what was derived from the previous one; nothing is built until
// QtFont or a metrics call needs it. The other creation methods of CFont end here. A null
// description leaves the font as it was.
BOOL CFont::CreateFontIndirect(const LOGFONTW* lf) {
  if (!lf) return FALSE;
  data_->lf = *lf;
  data_->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  data_->font.reset();
  data_->metrics.reset();
  data_->fontMetrics.reset();
  created_ = true;
  return TRUE;
}

namespace {
// Copies the fields that the narrow and wide LOGFONT have in common. The face name is left to the
// caller, because its character type differs and needs converting.
template <class From, class To>
void CopyLogFontFields(const From& a, To& b) {
  b.lfHeight = a.lfHeight;
  b.lfWidth = a.lfWidth;
  b.lfEscapement = a.lfEscapement;
  b.lfOrientation = a.lfOrientation;
  b.lfWeight = a.lfWeight;
  b.lfItalic = a.lfItalic;
  b.lfUnderline = a.lfUnderline;
  b.lfStrikeOut = a.lfStrikeOut;
  b.lfCharSet = a.lfCharSet;
  b.lfOutPrecision = a.lfOutPrecision;
  b.lfClipPrecision = a.lfClipPrecision;
  b.lfQuality = a.lfQuality;
  b.lfPitchAndFamily = a.lfPitchAndFamily;
}
}  // namespace

BOOL CFont::CreateFontIndirect(const LOGFONTA* lf) {
  if (!lf) return FALSE;
  LOGFONTW w;
  CopyLogFontFields(*lf, w);
  // strnlen bounds the read when the name fills its array without a terminating zero. The cut to
  // LF_FACESIZE - 1 leaves room for the zero in the wide array.
  const std::wstring face =
      QString::fromUtf8(lf->lfFaceName, static_cast<qsizetype>(strnlen(lf->lfFaceName, LF_FACESIZE))).left(LF_FACESIZE - 1).toStdWString();
  std::copy(face.begin(), face.end(), w.lfFaceName);
  return CreateFontIndirect(&w);
}

int CFont::GetLogFont(LOGFONTA* lf) const {
  if (!created_ || !lf) return 0;
  *lf = LOGFONTA{};
  CopyLogFontFields(data_->lf, *lf);
  // At most LF_FACESIZE - 1 bytes go into the zeroed struct, so the name stays terminated.
  const QByteArray face = QString::fromWCharArray(data_->lf.lfFaceName).toUtf8().left(LF_FACESIZE - 1);
  std::memcpy(lf->lfFaceName, face.constData(), static_cast<size_t>(face.size()));
  return sizeof(LOGFONTA);
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet,
                       BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, std::wstring_view face) {
  LOGFONTW lf;
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strikeOut;
  lf.lfCharSet = charSet;
  lf.lfOutPrecision = outPrecision;
  lf.lfClipPrecision = clipPrecision;
  lf.lfQuality = quality;
  lf.lfPitchAndFamily = pitchAndFamily;
  // A longer name is cut, leaving the last element for the terminating zero that
  // CreateFontIndirect writes.
  const size_t n = std::min<size_t>(face.size(), LF_FACESIZE - 1);
  std::copy_n(face.data(), n, lf.lfFaceName);
  return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int pointSizeTenths, std::wstring_view face, CDC* dc) {
  const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : CDC::ScreenLogPixels();
  LOGFONTW lf;
  // A point is 1/72 inch and the size is in tenths, hence 720. Size 90 (9 points) at 96 dpi gives
  // 90 * 96 / 720 = 12, and the minus sign makes it an em height rather than a cell height.
  lf.lfHeight = -MulDiv(pointSizeTenths, dpi, 720);
  lf.lfWeight = FW_NORMAL;
  const size_t n = std::min<size_t>(face.size(), LF_FACESIZE - 1);
  std::copy_n(face.data(), n, lf.lfFaceName);
  return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONTW* lf) const {
  if (!created_ || !lf) return 0;
  *lf = data_->lf;
  return sizeof(LOGFONTW);
}

BOOL CFont::DeleteObject() {
  data_->font.reset();
  data_->metrics.reset();
  data_->fontMetrics.reset();
  return CGdiObject::DeleteObject();
}

// --- CPen

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
  style_ = style;
  // The colour is cut to its 24 RGB bits, here and in CreateSolidBrush, which drops any flag in
  // the top byte.
  width_ = width;
  color_ = color & 0xFFFFFF;
  created_ = true;
  return TRUE;
}

int CPen::GetLogPen(LOGPEN* lp) const {
  if (!created_ || !lp) return 0;
  lp->lopnStyle = static_cast<UINT>(style_);
  lp->lopnWidth = POINT{width_, 0};
  lp->lopnColor = color_;
  return sizeof(LOGPEN);
}

// --- CBrush

BOOL CBrush::CreateSolidBrush(COLORREF color) {
  style_ = BS_SOLID;
  color_ = color & 0xFFFFFF;
  created_ = true;
  return TRUE;
}

BOOL CBrush::CreateNullBrush() {
  style_ = BS_NULL;
  created_ = true;
  return TRUE;
}

// Makes this brush look like a stock brush; the object stays an ordinary, deletable one. An
// unknown index returns FALSE and changes nothing.
BOOL CBrush::CreateStockObject(int index) {
  switch (index) {
    case WHITE_BRUSH: return CreateSolidBrush(RGB(255, 255, 255));
    case LTGRAY_BRUSH: return CreateSolidBrush(RGB(192, 192, 192));
    case GRAY_BRUSH: return CreateSolidBrush(RGB(128, 128, 128));
    case DKGRAY_BRUSH: return CreateSolidBrush(RGB(64, 64, 64));
    case BLACK_BRUSH: return CreateSolidBrush(RGB(0, 0, 0));
    case NULL_BRUSH: return CreateNullBrush();
    default: return FALSE;
  }
}

int CBrush::GetLogBrush(LOGBRUSH* lb) const {
  if (!created_ || !lb) return 0;
  lb->lbStyle = style_;
  lb->lbColor = color_;
  lb->lbHatch = static_cast<uintptr_t>(hatch_);
  return sizeof(LOGBRUSH);
}

// --- CRgn

CRgn::CRgn() : CGdiObject(Kind::Region), data_(std::make_unique<GdiRegionData>()) {}
CRgn::~CRgn() = default;

namespace {
// Accepts corners in either order and keeps right and bottom exclusive, as GDI does: (10, 0, 4, 5)
// becomes x 4, y 0, width 6, height 5.
QRect NormalRect(int l, int t, int r, int b) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  return QRect(l, t, r - l, b - t);
}
}  // namespace

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
  data_->region = QRegion(NormalRect(left, top, right, bottom));
  created_ = true;
  return TRUE;
}

BOOL CRgn::CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h) {
  const QRect r = NormalRect(left, top, right, bottom);
  QPainterPath path;
  // w and h are the full width and height of the corner ellipse, while Qt wants radii, so both are
  // halved: 10 gives a radius of 5. The curve is then flattened to a polygon with whole-pixel
  // points.
  path.addRoundedRect(QRectF(r), std::abs(w) / 2.0, std::abs(h) / 2.0);
  data_->region = QRegion(path.toFillPolygon().toPolygon());
  created_ = true;
  return TRUE;
}

BOOL CRgn::CreateEllipticRgn(int left, int top, int right, int bottom) {
  data_->region = QRegion(NormalRect(left, top, right, bottom), QRegion::Ellipse);
  created_ = true;
  return TRUE;
}

// Classifies the region by its rectangles: none is NULLREGION, one is SIMPLEREGION, more is
// COMPLEXREGION. An empty region that was created is therefore not an error.
int CRgn::Complexity() const {
  if (!created_) return RGN_ERROR;
  const int n = data_->region.rectCount();
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Stores the combination of a and b in this region and returns its complexity. RGN_COPY ignores b,
// which may then be null. On RGN_ERROR this region keeps its previous content.
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
  if (!a || !a->created_) return RGN_ERROR;
  // Held by value so that this region may also be one of the operands; QRegion shares its data, so
  // the copy is cheap.
  const QRegion ra = a->data_->region;
  if (mode == RGN_COPY) {
    data_->region = ra;
  } else {
    if (!b || !b->created_) return RGN_ERROR;
    const QRegion rb = b->data_->region;
    switch (mode) {
      case RGN_AND: data_->region = ra.intersected(rb); break;
      case RGN_OR: data_->region = ra.united(rb); break;
      case RGN_XOR: data_->region = ra.xored(rb); break;
      case RGN_DIFF: data_->region = ra.subtracted(rb); break;
      default: return RGN_ERROR;
    }
  }
  created_ = true;
  return Complexity();
}

BOOL CRgn::DeleteObject() {
  data_->region = QRegion();
  return CGdiObject::DeleteObject();
}

// --- CBitmap

CBitmap::CBitmap() : CGdiObject(Kind::Bitmap), data_(std::make_unique<GdiBitmapData>()) {}
CBitmap::~CBitmap() {
  // Still selected into a DC: that DC stops drawing into it first.
  if (CDC* dc = data_->selectedIn) dc->DeselectBitmap(this);
}

BOOL CBitmap::CreatePixels(int width, int height, void** bits) {
  // A selected bitmap is refused because a DC is drawing into the current pixels; replacing them
  // would pull them from under it. LoadBitmap and WrapPixels refuse for the same reason.
  if (width <= 0 || height <= 0 || data_->selectedIn) return FALSE;
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return FALSE;
  image.fill(Qt::transparent);
  data_->image = image;
  created_ = true;
  // The local image still shares the pixels here, so bits() first gives data_->image a copy of its
  // own. The pointer must come from the member, as the local one's pixels go away on return.
  if (bits) *bits = data_->image.bits();
  return TRUE;
}

// Uses the caller's memory as the bitmap without copying it, so the buffer must outlive the
// bitmap's use of it. Pixels are 4 bytes each: a width of 10 needs a stride of at least 40.
BOOL CBitmap::WrapPixels(void* bits, int width, int height, int stride) {
  if (!bits || width <= 0 || height <= 0 || stride < width * 4 || data_->selectedIn) return FALSE;
  data_->image = QImage(static_cast<uchar*>(bits), width, height, stride,
                        QImage::Format_ARGB32_Premultiplied);
  created_ = !data_->image.isNull();
  return created_;
}

namespace {
plat::BitmapResourceFinder g_bitmapFinder = nullptr;

// The resource library's rows (24-bit BGR, or palette indices with the leftmost pixel in
// the highest bits) as opaque premultiplied pixels.
QImage ImageOf(const NimbrelResBitmap& b) {
  QImage image(b.width, b.height, QImage::Format_ARGB32_Premultiplied);
  // A null image tells LoadBitmap that nothing could be converted.
  if (image.isNull() || !b.pixels) return QImage();
  for (int y = 0; y < b.height; ++y) {
    const uint8_t* row = b.pixels + static_cast<ptrdiff_t>(y) * b.stride;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < b.width; ++x) {
      uint32_t rgb = 0;
      if (b.bitsPerPixel == 24) {
        rgb = static_cast<uint32_t>(row[x * 3 + 2]) << 16 | static_cast<uint32_t>(row[x * 3 + 1]) << 8 | row[x * 3];
      } else {
        const int bpp = b.bitsPerPixel;
        const int bit = x * bpp;
        // Moves the wanted pixel down to the lowest bits. At 4 bits per pixel, x = 2 starts at bit
        // 8, so it is in byte 1 with shift 4 (the high half); x = 3 starts at bit 12, same byte,
        // with shift 0.
        const int shift = 8 - bpp - (bit % 8);
        const uint32_t index = (row[bit / 8] >> shift) & ((1u << bpp) - 1);
        // An index past the palette, or a missing palette, gives black instead of reading out of
        // bounds.
        rgb = static_cast<int32_t>(index) < b.paletteSize && b.palette ? b.palette[index] & 0xFFFFFF : 0;
      }
      // With full alpha, premultiplied and plain colour values are the same, so no scaling is
      // needed.
      out[x] = 0xFF000000u | rgb;
    }
  }
  return image;
}
}  // namespace

void SetBitmapResourceFinder(BitmapResourceFinder finder) { g_bitmapFinder = finder; }

// Loads a bitmap through the finder, which must have been set before. The new image is stored only
// after the checks and the conversion succeed, so a failed load keeps the earlier content.
BOOL CBitmap::LoadBitmap(UINT resourceId) {
  if (!g_bitmapFinder || data_->selectedIn) return FALSE;
  const NimbrelResBitmap* b = g_bitmapFinder(static_cast<int32_t>(resourceId));
  if (!b || b->width <= 0 || b->height <= 0) return FALSE;
  // The palette depths allowed all divide 8, so a pixel never straddles two bytes; ImageOf relies
  // on that.
  if (b->bitsPerPixel != 24 && b->bitsPerPixel != 1 && b->bitsPerPixel != 4 && b->bitsPerPixel != 8) return FALSE;
  // A row must hold its pixels rounded up to whole bytes: 10 pixels at 1 bit need (10 + 7) / 8 = 2
  // bytes.
  if (b->stride < (b->width * b->bitsPerPixel + 7) / 8) return FALSE;
  QImage image = ImageOf(*b);
  if (image.isNull()) return FALSE;
  data_->image = image;
  created_ = true;
  return TRUE;
}

int CBitmap::GetBitmap(BITMAP* bm) const {
  if (!created_ || !bm) return 0;
  const QImage& im = data_->image;
  bm->bmType = 0;
  bm->bmWidth = im.width();
  bm->bmHeight = im.height();
  bm->bmWidthBytes = static_cast<LONG>(im.bytesPerLine());
  bm->bmPlanes = 1;
  bm->bmBitsPixel = 32;
  // Points at the live pixels, not at a copy; it is valid only while the bitmap keeps this image.
  bm->bmBits = const_cast<uchar*>(im.constBits());
  return sizeof(BITMAP);
}

CSize CBitmap::GetBitmapDimension() const {
  return created_ ? CSize(data_->image.width(), data_->image.height()) : CSize();
}

void* CBitmap::Bits() {
  // constBits: never detach, so wrapped pixels stay the caller's.
  return created_ ? const_cast<uchar*>(data_->image.constBits()) : nullptr;
}

int CBitmap::Stride() const { return created_ ? static_cast<int>(data_->image.bytesPerLine()) : 0; }

BOOL CBitmap::DeleteObject() {
  if (data_->selectedIn) return FALSE;  // as GDI: a selected bitmap is not deleted
  data_->image = QImage();
  return CGdiObject::DeleteObject();
}

// --- Free GDI calls

namespace {

struct StockObjects {
  CBrush brushes[6];
  CPen whitePen, blackPen, nullPen;
  CFont guiFont, systemFont;
  CBrush dcBrush;
  CPen dcPen;
  StockObjects() {
    // The stock brush constants run from WHITE_BRUSH (0) to NULL_BRUSH (5), so the constant
    // doubles as the array index, here and in GetStockObject.
    for (int i = 0; i <= NULL_BRUSH; ++i) brushes[i].CreateStockObject(i);
    whitePen.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    blackPen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    nullPen.CreatePen(PS_NULL, 0, 0);
    guiFont.CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Shell Dlg");
    systemFont.CreateFont(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"System");
    dcBrush.CreateSolidBrush(RGB(255, 255, 255));
    dcPen.CreatePen(PS_SOLID, 1, 0);
  }
};

// Builds the stock objects on first use; a function-local static is initialised once even when
// threads race. An object added to StockObjects must also join the list below, or DeleteObject
// would empty it for everyone.
StockObjects& Stock() {
  static StockObjects* stock = [] {
    auto* s = new StockObjects();  // never freed, as stock objects
    for (CGdiObject* o : std::initializer_list<CGdiObject*>{
             &s->brushes[0], &s->brushes[1], &s->brushes[2], &s->brushes[3], &s->brushes[4],
             &s->brushes[5], &s->whitePen, &s->blackPen, &s->nullPen, &s->guiFont,
             &s->systemFont, &s->dcBrush, &s->dcPen})
      o->neverDeleted = true;
    return s;
  }();
  return *stock;
}

}  // namespace

HGDIOBJ GetStockObject(int index) {
  StockObjects& s = Stock();
  if (index >= WHITE_BRUSH && index <= NULL_BRUSH) return s.brushes[index].GetSafeHandle();
  switch (index) {
    case WHITE_PEN: return s.whitePen.GetSafeHandle();
    case BLACK_PEN: return s.blackPen.GetSafeHandle();
    case NULL_PEN: return s.nullPen.GetSafeHandle();
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT: return s.guiFont.GetSafeHandle();
    case SYSTEM_FONT: return s.systemFont.GetSafeHandle();
    case DC_BRUSH: return s.dcBrush.GetSafeHandle();
    case DC_PEN: return s.dcPen.GetSafeHandle();
    default: return nullptr;
  }
}

// What happens depends on the owner. A shared object is left alone and reported as deleted, a heap
// object made for a handle is destroyed and its handle becomes invalid, and an object owned by C++
// code only loses its content.
BOOL DeleteObject(HGDIOBJ object) {
  if (!object) return FALSE;
  CGdiObject* o = CGdiObject::FromHandle(object);
  if (o->neverDeleted) return TRUE;
  if (o->heapOwnedByHandle) {
    delete o;
    return TRUE;
  }
  return o->DeleteObject();
}

namespace {
// Makes an object whose only owner is its handle; it lives until the free DeleteObject is called
// on that handle.
template <class T>
T* NewHeapObject() {
  T* o = new T();
  o->heapOwnedByHandle = true;
  return o;
}
}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto* r = NewHeapObject<CRgn>();
  r->CreateRectRgn(left, top, right, bottom);
  return *r;
}
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h) {
  auto* r = NewHeapObject<CRgn>();
  r->CreateRoundRectRgn(left, top, right, bottom, w, h);
  return *r;
}
// dest must be an existing region, whose content is replaced; no region is created here.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  if (!dest) return RGN_ERROR;
  return CRgn::FromHandle(dest)->CombineRgn(CRgn::FromHandle(a), CRgn::FromHandle(b), mode);
}

int GetObject(HGDIOBJ object, int size, void* out) {
  if (!object || !out) return 0;
  CGdiObject* o = CGdiObject::FromHandle(object);
  switch (o->GetKind()) {
    case CGdiObject::Kind::Font:
      // The size tells the two LOGFONT forms apart, since their face names differ in character
      // width. The narrow form needs an exact match and is tested first; the wide form and the
      // other structures accept any buffer that is large enough.
      if (size == static_cast<int>(sizeof(LOGFONTA)))
        return static_cast<CFont*>(o)->GetLogFont(static_cast<LOGFONTA*>(out));
      if (size < static_cast<int>(sizeof(LOGFONTW))) return 0;
      return static_cast<CFont*>(o)->GetLogFont(static_cast<LOGFONTW*>(out));
    case CGdiObject::Kind::Pen:
      if (size < static_cast<int>(sizeof(LOGPEN))) return 0;
      return static_cast<CPen*>(o)->GetLogPen(static_cast<LOGPEN*>(out));
    case CGdiObject::Kind::Brush:
      if (size < static_cast<int>(sizeof(LOGBRUSH))) return 0;
      return static_cast<CBrush*>(o)->GetLogBrush(static_cast<LOGBRUSH*>(out));
    case CGdiObject::Kind::Bitmap:
      if (size < static_cast<int>(sizeof(BITMAP))) return 0;
      return static_cast<CBitmap*>(o)->GetBitmap(static_cast<BITMAP*>(out));
    default: return 0;
  }
}

namespace {
struct SystemColourOverrides {
  std::mutex mutex;
  COLORREF colour[32] = {};
  bool set[32] = {};
};
// Created on first use, so an override can be set even while other statics are being initialised.
SystemColourOverrides& Overrides() {
  static SystemColourOverrides o;
  return o;
}
}  // namespace

// Replaces a system colour from now on; an index outside 0 to 31 is ignored. The separate flag is
// needed because black is 0, the same as an unset entry.
void SetSystemColourOverride(int index, COLORREF colour) {
  if (index < 0 || index >= 32) return;
  std::lock_guard<std::mutex> lock(Overrides().mutex);
  Overrides().colour[index] = colour;
  Overrides().set[index] = true;
}

// An override wins over the built-in table, even for an index the table does not list. Other
// unknown indices give 0, which is black.
COLORREF GetSysColor(int index) {
  if (index >= 0 && index < 32) {
    std::lock_guard<std::mutex> lock(Overrides().mutex);
    if (Overrides().set[index]) return Overrides().colour[index];
  }
  switch (index) {
    case COLOR_SCROLLBAR: return RGB(200, 200, 200);
    case COLOR_BACKGROUND: return RGB(0, 0, 0);
    case COLOR_ACTIVECAPTION: return RGB(153, 180, 209);
    case COLOR_INACTIVECAPTION: return RGB(191, 205, 219);
    case COLOR_MENU: return RGB(240, 240, 240);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(100, 100, 100);
    case COLOR_MENUTEXT: return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
    case COLOR_3DLIGHT: return RGB(227, 227, 227);
    case COLOR_INFOTEXT: return RGB(0, 0, 0);
    case COLOR_INFOBK: return RGB(255, 255, 225);
    case COLOR_HOTLIGHT: return RGB(0, 102, 204);
    default: return 0;
  }
}

HBRUSH GetSysColorBrush(int index) {
  static std::mutex mutex;
  static CBrush* brushes[32] = {};
  static COLORREF colours[32] = {};
  if (index < 0 || index >= 32) return nullptr;
  // Read before the lock below is taken, so this mutex and the one guarding the overrides are
  // never held together.
  const COLORREF colour = GetSysColor(index);
  std::lock_guard<std::mutex> lock(mutex);
  // A colour changed by an override gets a brush of its own; the old one stays valid.
  if (!brushes[index] || colours[index] != colour) {
    brushes[index] = new CBrush(colour);  // never freed
    brushes[index]->neverDeleted = true;
    colours[index] = colour;
  }
  return *brushes[index];
}

}  // namespace plat
