/*
 * Maps a Windows virtual-key code to an X11 key symbol, by offset for contiguous ranges such as
 * letters and digits and by a table search for the rest, giving NoSymbol for a code found in
 * neither.
 */
#include "hook/VirtualKeys.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace nbhook {

unsigned long VirtualKeyToKeysym(uint32_t vk) {
  // Gives the lower-case symbol, as Shift is handled separately as a modifier of the grab: 'C'
  // becomes XK_a + 2, which is XK_c.
  if (vk >= 'A' && vk <= 'Z') return XK_a + (vk - 'A');
  if (vk >= '0' && vk <= '9') return XK_0 + (vk - '0');
  // Both numberings are contiguous here, so 0x7B gives XK_F1 + 11, the symbol of F12.
  if (vk >= 0x70 && vk <= 0x87) return XK_F1 + (vk - 0x70);  // F1..F24
  if (vk >= 0x60 && vk <= 0x69) return XK_KP_0 + (vk - 0x60);
  struct Pair {
    uint32_t vk;
    unsigned long sym;
  };
  static const Pair table[] = {
      {0x08, XK_BackSpace}, {0x09, XK_Tab},       {0x0C, XK_Clear},       {0x0D, XK_Return},
      {0x13, XK_Pause},     {0x14, XK_Caps_Lock}, {0x1B, XK_Escape},      {0x20, XK_space},
      {0x21, XK_Prior},     {0x22, XK_Next},      {0x23, XK_End},         {0x24, XK_Home},
      {0x25, XK_Left},      {0x26, XK_Up},        {0x27, XK_Right},       {0x28, XK_Down},
      {0x2C, XK_Print},     {0x2D, XK_Insert},    {0x2E, XK_Delete},      {0x2F, XK_Help},
      {0x5D, XK_Menu},      {0x6A, XK_KP_Multiply}, {0x6B, XK_KP_Add},    {0x6C, XK_KP_Separator},
      {0x6D, XK_KP_Subtract}, {0x6E, XK_KP_Decimal}, {0x6F, XK_KP_Divide}, {0x90, XK_Num_Lock},
      {0x91, XK_Scroll_Lock}, {0xBA, XK_semicolon}, {0xBB, XK_equal},     {0xBC, XK_comma},
      {0xBD, XK_minus},     {0xBE, XK_period},    {0xBF, XK_slash},       {0xC0, XK_grave},
      {0xDB, XK_bracketleft}, {0xDC, XK_backslash}, {0xDD, XK_bracketright}, {0xDE, XK_apostrophe},
  };
  for (const auto& p : table)
    if (p.vk == vk) return p.sym;
  return NoSymbol;
}

}  // namespace nbhook
