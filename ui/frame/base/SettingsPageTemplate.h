#pragma once
// The template of a settings page: a child dialog in the settings dialogs' font.
#include "platform/gui/Dialog.h"

namespace nbui::frame {

// cx and cy in dialog units, the font's size in points; the caller adds the controls.
inline plat::DialogTemplate SettingsPageTemplate(short cx, short cy, int pointSize) {
  plat::DialogTemplate t;
  t.style = WS_CHILD | plat::DS_CONTROL | plat::DS_SETFONT;
  t.cx = cx;
  t.cy = cy;
  t.fontFace = L"Microsoft Sans Serif";
  t.pointSize = pointSize;
  return t;
}

}  // namespace nbui::frame
