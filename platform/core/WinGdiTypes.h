/*
 * Packs and splits colours, scales integers with rounding, and lays down plain records and
 * constants that share no state. The records give their fields defaults, so a fresh one describes
 * something definite, such as a solid black pen. Among the constants, some groups are bits to be
 * combined and others are numbered choices, and the same number often recurs in different groups,
 * so a value means something only together with the parameter it is passed in.
 */
#pragma once
// GDI types and constants with their Windows values: colours, fonts, text metrics, text
// drawing flags, pens, brushes, regions, raster operations and device capabilities. Plain
// values: the GDI calls on them are in platform/gui/WinGdi.h.
// Extends platform/core/WinTypes.h.
#include <cstdint>

#include "platform/core/WinMessages.h"
#include "platform/core/WinTypes.h"

using ULONG = uint32_t;

// Handles of GDI objects and device contexts (HDC, HFONT, HBRUSH and HRGN come with the
// window messages). Each is the address of the object behind it (CDC, CFont, CPen, ...).
struct HPEN__;
// Left incomplete in this header, so the compiler rejects a bitmap handle where a pen is wanted;
// HGDIOBJ is void* and accepts both.
struct HBITMAP__;
using HPEN = HPEN__*;
using HBITMAP = HBITMAP__*;
using HGDIOBJ = void*;

// Colours: 0x00BBGGRR.
constexpr COLORREF RGB(int r, int g, int b) {
  // Each channel is cut to its low byte, so 256 becomes 0 rather than 255. RGB(255, 128, 0) gives
  // 0x000080FF: red sits in the low byte, the reverse of the usual 0xRRGGBB notation.
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
// RGB leaves the top byte zero, so no colour built by it equals this marker.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Computes number * numerator / denominator to the nearest integer: MulDiv(10, 96, 72) is 960 / 72
// = 13.33, so 13. The -1 for a zero denominator is also a possible real result, so a caller that
// must tell them apart checks the denominator first.
inline int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  // In 64 bits the product of two ints fits, as does its negation below.
  const int64_t p = static_cast<int64_t>(number) * numerator;
  // Rounds half away from zero, as Windows does, whatever the signs.
  const int64_t magnitude = p < 0 ? -p : p, divisor = denominator < 0 ? -static_cast<int64_t>(denominator) : denominator;
  // Adding half the divisor before truncating rounds the magnitude: for -5 * 1 / 2 it is (5 + 1) /
  // 2 = 3, and the sign then gives -3.
  const int64_t q = (magnitude + divisor / 2) / divisor;
  return static_cast<int>((p < 0) != (denominator < 0) ? -q : q);
}

// Fonts.
constexpr int LF_FACESIZE = 32;
namespace plat {
struct LOGFONTW {
  LONG lfHeight = 0;  // < 0: the em (pixel) size; > 0: the cell height; 0: default
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  // The default 0 is ANSI_CHARSET, not DEFAULT_CHARSET, which is 1 and has to be set explicitly.
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  // Pitch goes in the low bits and family in the high four: VARIABLE_PITCH | FF_SWISS is 0x22.
  BYTE lfPitchAndFamily = 0;
  // The terminator counts among the 32 elements. The size in bytes follows the platform's wchar_t,
  // so the record is not one to exchange with Windows as raw bytes.
  wchar_t lfFaceName[LF_FACESIZE] = {};
};
}  // namespace plat
using LOGFONT = plat::LOGFONTW;
// The narrow form: the face name in UTF-8.
namespace plat {
struct LOGFONTA {
  LONG lfHeight = 0;
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  // Counts bytes, not characters: with three-byte UTF-8 characters, ten fit beside the terminator
  // (30 + 1 of 32).
  char lfFaceName[LF_FACESIZE] = {};
};
}  // namespace plat

constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_HEAVY = 900;

constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE CLEARTYPE_QUALITY = 5;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;

namespace plat {
struct TEXTMETRICW {
  LONG tmHeight = 0;
  LONG tmAscent = 0;
  LONG tmDescent = 0;
  LONG tmInternalLeading = 0;
  LONG tmExternalLeading = 0;
  LONG tmAveCharWidth = 0;
  LONG tmMaxCharWidth = 0;
  LONG tmWeight = 0;
  LONG tmOverhang = 0;
  LONG tmDigitizedAspectX = 96;
  LONG tmDigitizedAspectY = 96;
  wchar_t tmFirstChar = 0x20;
  wchar_t tmLastChar = 0xFFFC;
  wchar_t tmDefaultChar = 0x1F;
  wchar_t tmBreakChar = 0x20;
  BYTE tmItalic = 0;
  BYTE tmUnderlined = 0;
  BYTE tmStruckOut = 0;
  // Left at 0, the record reads as a fixed-pitch font, because TMPF_FIXED_PITCH is set for
  // variable pitch.
  BYTE tmPitchAndFamily = 0;
  BYTE tmCharSet = 0;
};
}  // namespace plat
using TEXTMETRIC = plat::TEXTMETRICW;
// In tmPitchAndFamily the bit is set for a variable-pitch font (the name is historic).
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;

// DrawText flags.
constexpr UINT DT_TOP = 0x00000000;
// A zero flag cannot be tested with &; left alignment means that neither DT_CENTER nor DT_RIGHT is
// set.
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_TABSTOP = 0x00000080;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_EXTERNALLEADING = 0x00000200;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_INTERNAL = 0x00001000;
constexpr UINT DT_EDITCONTROL = 0x00002000;
constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_MODIFYSTRING = 0x00010000;
constexpr UINT DT_RTLREADING = 0x00020000;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
constexpr UINT DT_NOFULLWIDTHCHARBREAK = 0x00080000;
constexpr UINT DT_HIDEPREFIX = 0x00100000;
constexpr UINT DT_PREFIXONLY = 0x00200000;

// Text alignment of TextOut.
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
// Contains the TA_RIGHT bit, so test it as (align & TA_CENTER) == TA_CENTER. TA_BASELINE contains
// TA_BOTTOM in the same way.
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT GDI_ERROR = 0xFFFFFFFF;

// ExtTextOut options.
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Pens.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
// Separates the line style from the cap, join and type bits: PS_GEOMETRIC | PS_ENDCAP_FLAT |
// PS_DASH is 0x10201, and & 0xF leaves 1.
constexpr int PS_STYLE_MASK = 0x0000000F;
constexpr int PS_ENDCAP_ROUND = 0x00000000;
constexpr int PS_ENDCAP_SQUARE = 0x00000100;
constexpr int PS_ENDCAP_FLAT = 0x00000200;
constexpr int PS_JOIN_ROUND = 0x00000000;
constexpr int PS_JOIN_BEVEL = 0x00001000;
constexpr int PS_JOIN_MITER = 0x00002000;
constexpr int PS_COSMETIC = 0x00000000;
constexpr int PS_GEOMETRIC = 0x00010000;

// Brush styles (LOGBRUSH) and hatches.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
// Same value as BS_NULL, so a switch cannot have a case for both.
constexpr UINT BS_HOLLOW = 1;
constexpr UINT BS_HATCHED = 2;
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;
constexpr int DC_BRUSH = 18;
constexpr int DC_PEN = 19;

// Polygon fill modes.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// Regions.
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
// From here the values are combine modes, not region kinds; the two sets overlap, RGN_OR and
// SIMPLEREGION both being 2.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// Raster operations (the ones we carry out; others fall back to SRCCOPY).
constexpr DWORD SRCCOPY = 0x00CC0020;
// Bits 16 to 23 hold the truth table over pattern 0xF0, source 0xCC and destination 0xAA. SRCPAINT
// is 0xCC | 0xAA = 0xEE and SRCINVERT is 0xCC ^ 0xAA = 0x66.
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
constexpr int R2_COPYPEN = 13;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOT = 6;

// Stretch modes (kept for callers; scaling is always smooth or nearest by mode).
constexpr int BLACKONWHITE = 1;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

// Device capabilities.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// DrawEdge.
constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
// An edge is one outer and one inner bit: raised is 0x5, sunken 0xA, etched 0x6 and bump 0x9.
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_ADJUST = 0x2000;

// System colours (GetSysColor).
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_3DFACE = COLOR_BTNFACE;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
constexpr int COLOR_HOTLIGHT = 26;

// The records GetObject fills.
namespace plat {
struct BITMAP {
  LONG bmType = 0;
  LONG bmWidth = 0;
  LONG bmHeight = 0;
  // Bytes from one row to the next, which may exceed the width times the pixel size because of
  // padding, so step through rows with this.
  LONG bmWidthBytes = 0;
  WORD bmPlanes = 1;
  WORD bmBitsPixel = 32;
  void* bmBits = nullptr;
};
struct LOGPEN {
  UINT lopnStyle = PS_SOLID;
  // A POINT, as in Windows, where x alone carries the width and y is ignored.
  POINT lopnWidth{};
  COLORREF lopnColor = 0;
};
struct LOGBRUSH {
  UINT lbStyle = BS_SOLID;
  COLORREF lbColor = 0;
  // Matters for BS_HATCHED, where it holds an HS_ value; HS_HORIZONTAL is 0, so the default is
  // itself a hatch.
  uintptr_t lbHatch = 0;
};
}  // namespace plat
