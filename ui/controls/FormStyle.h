#pragma once
// The look of drawn forms under the current UI style: colour ids resolved, the style's font,
// and a form's background (a rounded frame under the newer style, a line or bitmap frame
// under the classic ones).
#include <functional>
#include <memory>
#include <string>

#include "platform/core/WinTypes.h"
#include "ui/controls/FormLayout.h"

namespace plat { class CFont; }

namespace nbui::controls {

// The main frame's colour theme as the configuration sections give it: its colour for a
// value (ColorTheme::GetColor) and its font face. Until one is installed, the default style
// record: the default colour scheme, then the classic table, and the face "Arial".
struct ColorThemeSource {
  std::function<COLORREF(COLORREF)> getColor;
  std::function<std::string()> fontFace;
};
void SetColorThemeSource(ColorThemeSource source);
// The source handed last (the start-up check reads it).
const ColorThemeSource& CurrentColorThemeSource();
COLORREF ThemeColor(COLORREF value);
// The default style record's colour (what ThemeColor gives with no source installed).
COLORREF DefaultThemeColor(COLORREF value);
std::string ThemeFontFace();

// Classic table below style 3, the theme from 3 on; literal colours unchanged.
COLORREF ResolveColor(COLORREF value);
// "Arial" below style 3, the theme's face from 3 on.
plat::CFont* GetStyleFont(int pixelHeight, bool bold);
std::shared_ptr<FormLayout> MakeFormBackground(plat::SIZE size, bool framed, bool emphasis, bool caution);

}  // namespace nbui::controls
