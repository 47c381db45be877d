#pragma once
// The class library's GDI objects: fonts, pens, brushes, regions and bitmaps. Each object
// is also its own handle (HFONT, HPEN, ...); the Qt form of each is reached through
// platform/gui/GdiQt.h inside the window layer only.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/gui/WinGdi.h"
struct NimbrelResBitmap;

namespace plat {

class CDC;
struct GdiFontData;
struct GdiRegionData;
struct GdiBitmapData;

// Drawing objects and device contexts alive in the window layer (the health record's count).
inline std::atomic<int64_t> g_liveDrawingObjects{0};
inline int64_t LiveDrawingObjectCount() { return g_liveDrawingObjects.load(std::memory_order_relaxed); }

class CGdiObject {
 public:
  enum class Kind { None, Font, Pen, Brush, Region, Bitmap };

  virtual ~CGdiObject() { g_liveDrawingObjects.fetch_sub(1, std::memory_order_relaxed); }
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  Kind GetKind() const { return kind_; }
  HGDIOBJ GetSafeHandle() const { return created_ ? const_cast<CGdiObject*>(this) : nullptr; }
  operator HGDIOBJ() const { return GetSafeHandle(); }
  bool IsCreated() const { return created_; }
  // Frees what the object holds; the object can be created again.
  virtual BOOL DeleteObject();
  // The object behind a handle (null for null); a stock object for stock handles.
  static CGdiObject* FromHandle(HGDIOBJ handle);

  // Set for objects made by the free Create* calls: DeleteObject(handle) then deletes them.
  bool heapOwnedByHandle = false;
  // Stock and system-colour objects: DeleteObject leaves them alone.
  bool neverDeleted = false;

 protected:
  explicit CGdiObject(Kind kind) : kind_(kind) { g_liveDrawingObjects.fetch_add(1, std::memory_order_relaxed); }
  Kind kind_;
  bool created_ = false;
};

class CFont : public CGdiObject {
 public:
  CFont();
  ~CFont() override;

  BOOL CreateFontIndirect(const LOGFONTW* lf);
  BOOL CreateFontIndirect(const LOGFONTA* lf);
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight,
                  BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                  BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, std::wstring_view face);
  // Height in tenths of a point at the DC's vertical DPI (the screen's without a DC).
  BOOL CreatePointFont(int pointSizeTenths, std::wstring_view face, CDC* dc = nullptr);
  int GetLogFont(LOGFONTW* lf) const;
  int GetLogFont(LOGFONTA* lf) const;
  BOOL DeleteObject() override;

  operator HFONT() const { return reinterpret_cast<HFONT>(GetSafeHandle()); }
  static CFont* FromHandle(HFONT font) { return reinterpret_cast<CFont*>(font); }

  const GdiFontData& Data() const { return *data_; }

 private:
  std::unique_ptr<GdiFontData> data_;
};

class CPen : public CGdiObject {
 public:
  CPen() : CGdiObject(Kind::Pen) {}
  CPen(int style, int width, COLORREF color) : CPen() { CreatePen(style, width, color); }
  BOOL CreatePen(int style, int width, COLORREF color);
  BOOL CreatePenIndirect(const LOGPEN* lp) {
    return CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
  }
  int GetLogPen(LOGPEN* lp) const;

  operator HPEN() const { return reinterpret_cast<HPEN>(GetSafeHandle()); }
  static CPen* FromHandle(HPEN pen) { return reinterpret_cast<CPen*>(pen); }

  int Style() const { return style_; }
  int Width() const { return width_; }
  COLORREF Color() const { return color_; }

 private:
  int style_ = PS_SOLID;
  int width_ = 1;
  COLORREF color_ = 0;
};

class CBrush : public CGdiObject {
 public:
  CBrush() : CGdiObject(Kind::Brush) {}
  explicit CBrush(COLORREF color) : CBrush() { CreateSolidBrush(color); }
  BOOL CreateSolidBrush(COLORREF color);
  // A hollow brush: fills nothing.
  BOOL CreateNullBrush();
  BOOL CreateStockObject(int index);
  int GetLogBrush(LOGBRUSH* lb) const;

  operator HBRUSH() const { return reinterpret_cast<HBRUSH>(GetSafeHandle()); }
  static CBrush* FromHandle(HBRUSH brush) { return reinterpret_cast<CBrush*>(brush); }

  UINT Style() const { return style_; }
  COLORREF Color() const { return color_; }
  int Hatch() const { return hatch_; }

 private:
  UINT style_ = BS_SOLID;
  COLORREF color_ = 0;
  int hatch_ = 0;
};

class CRgn : public CGdiObject {
 public:
  CRgn();
  ~CRgn() override;

  BOOL CreateRectRgn(int left, int top, int right, int bottom);
  BOOL CreateRectRgnIndirect(const RECT* r) { return CreateRectRgn(r->left, r->top, r->right, r->bottom); }
  // Corner ellipses of w x h, as RoundRect draws them.
  BOOL CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h);
  BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
  // this = a <mode> b. Returns NULLREGION, SIMPLEREGION, COMPLEXREGION or RGN_ERROR.
  int CombineRgn(const CRgn* a, const CRgn* b, int mode);
  int CopyRgn(const CRgn* src) { return CombineRgn(src, nullptr, RGN_COPY); }
  BOOL DeleteObject() override;

  operator HRGN() const { return reinterpret_cast<HRGN>(GetSafeHandle()); }
  static CRgn* FromHandle(HRGN rgn) { return reinterpret_cast<CRgn*>(rgn); }

  const GdiRegionData& Data() const { return *data_; }
  GdiRegionData& Data() { return *data_; }
  int Complexity() const;

 private:
  std::unique_ptr<GdiRegionData> data_;
};

// A 32-bit premultiplied ARGB image (0xAARRGGBB per pixel, top row first).
class CBitmap : public CGdiObject {
 public:
  CBitmap();
  ~CBitmap() override;

  // Pixels cleared to transparent black; *bits (when asked) points at the first row.
  BOOL CreatePixels(int width, int height, void** bits = nullptr);
  // Wraps pixels owned elsewhere without copying; they must outlive the bitmap (or its
  // DeleteObject). stride is the byte distance between rows.
  BOOL WrapPixels(void* bits, int width, int height, int stride);
  // A bitmap of the resource library by id (opaque pixels); see plat::SetBitmapResourceFinder.
  BOOL LoadBitmap(UINT resourceId);
  int GetBitmap(BITMAP* bm) const;
  CSize GetBitmapDimension() const;
  void* Bits();
  int Stride() const;
  BOOL DeleteObject() override;

  operator HBITMAP() const { return reinterpret_cast<HBITMAP>(GetSafeHandle()); }
  static CBitmap* FromHandle(HBITMAP bmp) { return reinterpret_cast<CBitmap*>(bmp); }

  GdiBitmapData& Data() { return *data_; }
  const GdiBitmapData& Data() const { return *data_; }

 private:
  std::unique_ptr<GdiBitmapData> data_;
};

// Where resource bitmaps come from: the program installs the resource library's lookup
// (NimbrelRes_FindBitmap); null leaves LoadBitmap without bitmaps.
using BitmapResourceFinder = const NimbrelResBitmap* (*)(int32_t id);
void SetBitmapResourceFinder(BitmapResourceFinder finder);

}  // namespace plat
