#pragma once
// The frame and caption colours of the detached frames, process-wide, and the picture
// generation that every cached frame picture compares against. User-interface thread only.
#include <cstdint>
#include <functional>

#include "platform/core/WinTypes.h"

namespace nbui::frame {

// COLORREF values of the current colour theme.
struct CaptionColorSlots {
  COLORREF frameBackground = 0;
  COLORREF thickBase = 0, thickLight = 0, thickDark = 0;
  COLORREF neutralPartner = 0, neutralBase = 0, neutralLight = 0, neutralDark = 0;
  COLORREF tint1Partner = 0, tint1Base = 0, tint1Light = 0, tint1Dark = 0;
  COLORREF tint2Partner = 0, tint2Base = 0, tint2Light = 0, tint2Dark = 0;
  COLORREF buttonColour = 0, activeTitle = 0, buttonDim = 0;
  COLORREF innerLineA = 0, innerLineB = 0;
  COLORREF sizeGrip = 0;
};

class CaptionColors {
 public:
  // The theme's colour for a colour id (the user's scheme first, else the theme's value).
  using ThemeLookup = std::function<COLORREF(COLORREF)>;

  // Refills every slot from the theme under the given UI style and moves the picture
  // generation on, so cached pictures are rebuilt at their next use.
  static void Reload(const ThemeLookup& theme, int32_t uiStyle);
  static const CaptionColorSlots& Slots();
  // The program's theme lookup, installed by the controls layer; Reload with it, or with the
  // fallback when none is installed.
  static void SetThemeLookup(ThemeLookup theme);
  static void ReloadFromTheme(const ThemeLookup& fallback, int32_t uiStyle);
};

// Moved on by every reload; 0 until the first.
uint64_t PictureGeneration();

}  // namespace nbui::frame
