#pragma once
// Device contexts in the class library's form, drawing through Qt underneath: a paint DC
// over the painter of a paint event, memory DCs over 32-bit premultiplied ARGB bitmaps,
// and client DCs for measuring. Coordinates are logical (viewport/window origins apply);
// clip regions are in device coordinates, as in GDI.
#include <memory>
#include <string>
#include <string_view>

#include "platform/gui/GdiObjects.h"
#include "platform/gui/WinGeometry.h"
#include "platform/gui/WinGdi.h"
#include "platform/gui/Wnd.h"
class QPainter;
class QImage;
class QString;

namespace plat {

class CWnd;

class CDC {
 public:
  CDC();
  // Over a painter that is already active (a paint event's); the painter stays the
  // caller's. deviceBounds is what GetClipBox answers when no clip is selected.
  CDC(QPainter* painter, const RECT& deviceBounds);
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC GetSafeHdc() const { return reinterpret_cast<HDC>(const_cast<CDC*>(this)); }
  operator HDC() const { return GetSafeHdc(); }
  static CDC* FromHandle(HDC dc) { return reinterpret_cast<CDC*>(dc); }

  // A memory DC; it draws into the bitmap selected into it (a 1x1 bitmap until then).
  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();
  // Binds the DC to another active painter (layer use).
  void AttachPainter(QPainter* painter, const RECT& deviceBounds);
  void DetachPainter();
  // The image drawn into (a memory DC's selected bitmap), or null.
  QImage* TargetImage() const;
  // The selected bitmap is going away: the DC draws into its default bitmap again.
  void DeselectBitmap(CBitmap* bitmap);

  // Objects.
  CFont* SelectObject(CFont* font);
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CBitmap* SelectObject(CBitmap* bitmap);
  HGDIOBJ SelectObject(HGDIOBJ object);
  CGdiObject* SelectStockObject(int index);
  CBitmap* GetCurrentBitmap() const;

  // Attributes.
  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const;
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const;
  int SetBkMode(int mode);
  int GetBkMode() const;
  UINT SetTextAlign(UINT flags);
  int GetDeviceCaps(int index) const;

  // Origins: logical point + viewport origin - window origin = device point.
  CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }

  int SaveDC();
  // A positive level restores that SaveDC; a negative one counts back from the last.
  BOOL RestoreDC(int savedDC);

  // Clipping (regions in device coordinates, rectangles in logical ones).
  int SelectClipRgn(CRgn* rgn, int mode = RGN_COPY);
  int IntersectClipRect(int left, int top, int right, int bottom);
  int IntersectClipRect(const RECT* r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
  int ExcludeClipRect(int left, int top, int right, int bottom);
  int ExcludeClipRect(const RECT* r) { return ExcludeClipRect(r->left, r->top, r->right, r->bottom); }
  int GetClipBox(RECT* r) const;

  // Lines and shapes (current pen outlines, current brush fills).
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  BOOL Polygon(const POINT* points, int count);
  BOOL Rectangle(int left, int top, int right, int bottom);
  BOOL Rectangle(const RECT* r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
  BOOL RoundRect(int left, int top, int right, int bottom, int width, int height);
  BOOL RoundRect(const RECT* r, POINT corner) {
    return RoundRect(r->left, r->top, r->right, r->bottom, corner.x, corner.y);
  }
  BOOL Ellipse(int left, int top, int right, int bottom);
  BOOL Ellipse(const RECT* r) { return Ellipse(r->left, r->top, r->right, r->bottom); }

  // Fills.
  void FillRect(const RECT* r, CBrush* brush);
  void FillSolidRect(const RECT* r, COLORREF color);  // also sets the background colour
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  void FrameRect(const RECT* r, CBrush* brush);
  BOOL DrawEdge(RECT* r, UINT edge, UINT flags);
  // The dotted focus rectangle, drawn by inverting: drawing it twice removes it.
  void DrawFocusRect(const RECT* r);
  BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
  COLORREF SetPixel(int x, int y, COLORREF color);
  COLORREF GetPixel(int x, int y) const;

  // Text (UTF-8, or wide characters). Text is drawn in the selected font with the text
  // colour; in OPAQUE mode its cell is first filled with the background colour.
  BOOL TextOut(int x, int y, std::string_view text);
  BOOL TextOut(int x, int y, std::wstring_view text);
  BOOL TextOut(int x, int y, const char* text) { return TextOut(x, y, std::string_view(text)); }
  BOOL TextOut(int x, int y, const wchar_t* text) { return TextOut(x, y, std::wstring_view(text)); }
  BOOL ExtTextOut(int x, int y, UINT options, const RECT* r, std::string_view text);
  BOOL ExtTextOut(int x, int y, UINT options, const RECT* r, std::wstring_view text);
  // Returns the text height (with DT_VCENTER/DT_BOTTOM: from the rectangle's top to the
  // bottom of the text). DT_CALCRECT measures only and sets r's right and bottom.
  int DrawText(std::string_view text, RECT* r, UINT format);
  int DrawText(std::wstring_view text, RECT* r, UINT format);
  int DrawText(const char* text, RECT* r, UINT format) { return DrawText(std::string_view(text), r, format); }
  int DrawText(const wchar_t* text, RECT* r, UINT format) { return DrawText(std::wstring_view(text), r, format); }
  CSize GetTextExtent(std::string_view text) const;
  CSize GetTextExtent(std::wstring_view text) const;
  CSize GetTextExtent(const char* text) const { return GetTextExtent(std::string_view(text)); }
  CSize GetTextExtent(const wchar_t* text) const { return GetTextExtent(std::wstring_view(text)); }
  CSize GetOutputTextExtent(std::string_view text) const { return GetTextExtent(text); }
  BOOL GetTextMetrics(TEXTMETRICW* tm) const;
  // The dialog base units of the selected font: average width of A-Z a-z (rounded) and
  // the text height.
  CSize GetDialogBaseUnits() const;

  // Blits from a memory DC's bitmap. SRCCOPY copies pixels (alpha included).
  BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop);
  BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc,
                  int widthSrc, int heightSrc, DWORD rop);

  // The logical DPI of the screen as the window layer reports it (96 until it does);
  // SetScreenLogPixels fixes a value instead (0 returns to the screen's).
  static int ScreenLogPixels();
  static void SetScreenLogPixels(int dpi);

  struct Impl;

 protected:
  // A device of its own resolution (printers): LOGPIXELSX/Y answer it and HORZRES/VERTRES
  // the device bounds; 0 returns to the screen's.
  void SetDeviceResolution(int dpiX, int dpiY);

  std::unique_ptr<Impl> impl_;

 private:
  int DrawTextQ(const QString& text, RECT* r, UINT format);
  CSize GetTextExtentQ(const QString& text) const;
  BOOL ExtTextOutQ(int x, int y, UINT options, const RECT* r, const QString& text);
};

// A DC for measuring in a window's terms (fonts, DPI, text extents). Qt draws on screen
// only inside paint events, so drawing through it goes to a scratch image.
class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* wnd);
};

class CWindowDC : public CClientDC {
 public:
  explicit CWindowDC(CWnd* wnd) : CClientDC(wnd) {}
};

// The DC of WM_PAINT: BeginPaint in the constructor, EndPaint in the destructor. It draws
// through the painter of the paint event; where there is none (the fake backend) it draws
// into a scratch image of the client size.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;

  PAINTSTRUCT m_ps;

 private:
  CWnd* wnd_;
  CBitmap scratch_;
};

// Hands the window base the paint-DC maker and the region converter. Runs once at static
// initialisation; calling it again does no harm.
void InstallDeviceContextHooks();

// The same calls on device-context handles.
int DrawText(HDC dc, std::string_view text, int count, RECT* r, UINT format);
int DrawTextW(HDC dc, std::wstring_view text, int count, RECT* r, UINT format);
BOOL GetTextExtentPoint32(HDC dc, std::string_view text, int count, SIZE* size);
BOOL GetTextExtentPoint32W(HDC dc, std::wstring_view text, int count, SIZE* size);
// Scrolls a window's contents by (dx, dy) within `scroll` (the client area when null; the
// children move too then), limited to `clip`; what is uncovered is invalidated.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);

}  // namespace plat
