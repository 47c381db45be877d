/*
 * Holds one process-wide set of caption colours and fills it from a theme lookup. ReloadFromTheme
 * prefers the lookup installed by SetThemeLookup over the caller's fallback, and Reload then
 * overwrites the slots and raises the generation counter. Slots and PictureGeneration read that
 * shared state.
 */
#include "ui/frame/base/CaptionColors.h"

#include "ui/draw/ClickText.h"

namespace nbui::frame {

using nbui::draw::InterpolateColor;
namespace {
CaptionColorSlots& CaptionSlotStorage() {
  static CaptionColorSlots slots;
  return slots;
}
uint64_t& PictureGenerationStorage() {
  static uint64_t generation = 0;
  return generation;
}
}  // namespace

// Calls the lookup without testing it, so it must be callable; ReloadFromTheme checks that
// beforehand.
void CaptionColors::Reload(const ThemeLookup& theme, int32_t uiStyle) {
  CaptionColorSlots& s = CaptionSlotStorage();
  s.frameBackground = theme(0x1000002);
  s.thickBase = theme(0x100002D);
  s.thickLight = theme(0x100002E);
  s.thickDark = theme(0x100002F);

  const COLORREF m = InterpolateColor(0.77, theme(0x100001B), theme(0x1000018));
  s.sizeGrip = uiStyle < 3 ? InterpolateColor(0.7, m, 0x708070) : InterpolateColor(0.4, m, theme(0x1000002));

  // The order is part of the mapping: ids count up from 0x1000035 for neutralPartner to 0x1000040
  // for tint2Dark. Moving or inserting a slot shifts the colours of those after it.
  COLORREF* const thin[] = {&s.neutralPartner, &s.neutralBase, &s.neutralLight, &s.neutralDark,
                            &s.tint1Partner,   &s.tint1Base,   &s.tint1Light,   &s.tint1Dark,
                            &s.tint2Partner,   &s.tint2Base,   &s.tint2Light,   &s.tint2Dark};
  COLORREF id = 0x1000035;
  for (COLORREF* slot : thin) *slot = theme(id++);

  s.buttonColour = theme(0x1000030);
  s.activeTitle = theme(0x1000031);
  s.buttonDim = theme(0x1000032);
  s.innerLineA = theme(0x1000033);
  ++PictureGenerationStorage();
  s.innerLineB = theme(0x1000034);
}

namespace {
CaptionColors::ThemeLookup& InstalledTheme() {
  static CaptionColors::ThemeLookup theme;
  return theme;
}
}  // namespace

// Only stores the lookup; the colours change at the next reload.
void CaptionColors::SetThemeLookup(ThemeLookup theme) { InstalledTheme() = std::move(theme); }

void CaptionColors::ReloadFromTheme(const ThemeLookup& fallback, int32_t uiStyle) {
  // With neither lookup set, colours and generation stay as they were.
  if (InstalledTheme())
    Reload(InstalledTheme(), uiStyle);
  else if (fallback)
    Reload(fallback, uiStyle);
}

// Refers to the live storage, so the values seen through it change with the next reload.
const CaptionColorSlots& CaptionColors::Slots() { return CaptionSlotStorage(); }

uint64_t PictureGeneration() { return PictureGenerationStorage(); }

}  // namespace nbui::frame
