/*
 * Turns colour ids, font requests and background requests into concrete ones for the current UI
 * style. One installed theme source serves all callers; either of its two functions may be
 * missing, and a default then takes its place. The style is asked anew on each call, so a
 * background has the look of the moment it was built.
 */
#include "ui/controls/FormStyle.h"

#include "runtime/DpiPoints.h"
#include "ui/controls/Colors.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/RoundRectCache.h"
#include "ui/draw/DEBackground.h"
#include "ui/draw/DEBitmap.h"
#include "ui/draw/UIStyle.h"

using plat::CFont;
using plat::RECT;
using plat::SIZE;

using nbui::draw::DEBackground;
using nbui::draw::DEBorder;
using nbui::draw::DELineBorder;
using nbui::draw::DETemplateBorder;
using nbui::draw::GetUIStyle;
using nbrt::GetScreenDpi;

namespace nbui::controls {

namespace {

// A function-local static is built on first use, so a call during another unit's static
// initialisation finds it ready.
ColorThemeSource& Theme() {
  static ColorThemeSource source;
  return source;
}

}  // namespace

void SetColorThemeSource(ColorThemeSource source) { Theme() = std::move(source); }

const ColorThemeSource& CurrentColorThemeSource() { return Theme(); }

COLORREF ThemeColor(COLORREF value) { return Theme().getColor ? Theme().getColor(value) : DefaultThemeColor(value); }

COLORREF DefaultThemeColor(COLORREF value) {
  if (const auto c = ColorScheme{}.GetColor(value)) return *c;
  return Colors::ClassicColor(value);
}

std::string ThemeFontFace() { return Theme().fontFace ? Theme().fontFace() : std::string("Arial"); }

COLORREF ResolveColor(COLORREF value) {
  if (GetUIStyle() < 3) return Colors::ClassicColor(value);
  return ThemeColor(value);
}

CFont* GetStyleFont(int pixelHeight, bool bold) {
  const std::string face = GetUIStyle() < 3 ? std::string("Arial") : ThemeFontFace();
  return GetFont(face, pixelHeight, bold, false, false);
}

std::shared_ptr<FormLayout> MakeFormBackground(SIZE size, bool framed, bool emphasis, bool caution) {
  const RECT rect{0, 0, size.cx, size.cy};
  if (GetUIStyle() >= 3) {
    // Emphasis wins over caution, and both need framed: with framed false and emphasis true the id
    // is still 0x100002D.
    const COLORREF borderId = framed && emphasis ? 0x100000B : framed && caution ? 0x100000F : 0x100002D;
    const COLORREF fill = ResolveColor(0x1000041);
    const double dpi = GetScreenDpi();
    // At 144 dpi the two lengths are 10.5 and 1.5 pixels, passed on as fractions.
    const auto& picture = GetRoundRectPicture({fill, ResolveColor(borderId), dpi * 7 / 96, dpi * 1 / 96});
    return MakeFormLayout(std::make_shared<DETemplateBorder>(size, picture, fill));
  }
  // Emphasis or caution without framed still goes to the bitmap border below.
  if (!framed && !emphasis && !caution)
    return MakeFormLayout(std::make_shared<DELineBorder>(rect, 0x000000, 0x896A6F));
  auto layout = std::make_shared<FormLayout>(std::make_shared<DEBackground>(rect, 0x000000));
  layout->Add(DEBorder::DEBorderStyled(rect, framed, emphasis, caution));
  return layout;
}

}  // namespace nbui::controls
