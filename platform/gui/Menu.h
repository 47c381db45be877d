#pragma once
// Menus in the class library's form: the items are kept here (ids, texts with '&'
// mnemonics and a tab before the accelerator text, check, grey and separator flags,
// sub-menus) and become a Qt popup only while TrackPopupMenu runs. A sub-menu appended
// with MF_POPUP belongs to its parent menu from then on. Texts are UTF-8.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/WinControls.h"
#include "platform/gui/WinGdi.h"
#include "platform/gui/Wnd.h"

namespace plat {

// The standard item bitmaps; the program draws them (plat::SetStandardMenuBitmapProvider).
inline HBITMAP const HBMMENU_SYSTEM = reinterpret_cast<HBITMAP>(1);
inline HBITMAP const HBMMENU_MBAR_RESTORE = reinterpret_cast<HBITMAP>(2);
inline HBITMAP const HBMMENU_MBAR_MINIMIZE = reinterpret_cast<HBITMAP>(3);
inline HBITMAP const HBMMENU_MBAR_CLOSE = reinterpret_cast<HBITMAP>(5);
inline HBITMAP const HBMMENU_MBAR_CLOSE_D = reinterpret_cast<HBITMAP>(6);
inline HBITMAP const HBMMENU_MBAR_MINIMIZE_D = reinterpret_cast<HBITMAP>(7);
inline HBITMAP const HBMMENU_POPUP_CLOSE = reinterpret_cast<HBITMAP>(8);
inline HBITMAP const HBMMENU_POPUP_RESTORE = reinterpret_cast<HBITMAP>(9);
inline HBITMAP const HBMMENU_POPUP_MAXIMIZE = reinterpret_cast<HBITMAP>(10);
inline HBITMAP const HBMMENU_POPUP_MINIMIZE = reinterpret_cast<HBITMAP>(11);

// Pixels of a standard item bitmap: premultiplied 0xAARRGGBB, row by row.
struct MenuBitmapPixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;
};
// Draws a standard item bitmap (HBMMENU_*) at a square size; empty: the item shows none.
using StandardMenuBitmapProvider = std::function<MenuBitmapPixels(HBITMAP standard, int size)>;
void SetStandardMenuBitmapProvider(StandardMenuBitmapProvider provider);
const StandardMenuBitmapProvider& StandardMenuBitmaps();

class CMenu {
 public:
  CMenu() = default;
  // Destroys the attached menu unless it is owned elsewhere (a sub-menu, FromHandle).
  virtual ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  HMENU m_hMenu = nullptr;
  HMENU GetSafeHmenu() const { return m_hMenu; }
  operator HMENU() const { return m_hMenu; }
  // The wrapper of a menu handle; it stays valid while the menu lives.
  static CMenu* FromHandle(HMENU menu);

  BOOL CreatePopupMenu();
  BOOL DestroyMenu();
  HMENU Detach();

  // newItem: the command id, or the sub-menu's HMENU with MF_POPUP.
  BOOL AppendMenu(UINT flags, uintptr_t newItem = 0, const char* text = nullptr);
  BOOL InsertMenu(UINT position, UINT flags, uintptr_t newItem = 0, const char* text = nullptr);
  // RemoveMenu keeps a sub-menu alive (the caller owns it again); DeleteMenu destroys it.
  BOOL RemoveMenu(UINT position, UINT flags);
  BOOL DeleteMenu(UINT position, UINT flags);
  // Previous state (MF_CHECKED / MF_GRAYED bits), or (UINT)-1 when the item is missing.
  UINT CheckMenuItem(UINT item, UINT check);
  UINT EnableMenuItem(UINT item, UINT enable);
  BOOL SetDefaultItem(UINT item, BOOL byPosition = FALSE);
  UINT GetMenuState(UINT item, UINT flags) const;
  int GetMenuItemCount() const;
  UINT GetMenuItemID(int position) const;  // (UINT)-1 for a sub-menu, 0 for a separator
  int GetMenuString(UINT item, std::string& text, UINT flags) const;
  CMenu* GetSubMenu(int position) const;
  // The bitmap shown beside an item (a standard HBMMENU_* value); null removes it.
  BOOL SetMenuItemBitmap(UINT item, UINT flags, HBITMAP bitmap);
  HBITMAP GetMenuItemBitmap(UINT item, UINT flags) const;

  // Shows the menu at a screen point and runs it until it closes. With TPM_RETURNCMD the
  // chosen id is returned (0: nothing chosen); otherwise WM_COMMAND is posted to `wnd`
  // and the result is nonzero when something was chosen. Unless TPM_NONOTIFY, `wnd` gets
  // WM_INITMENUPOPUP for the menu and each sub-menu before it shows.
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, const RECT* ignored = nullptr);

  struct Item;
  struct Data;

 private:
  bool owns_ = false;
};

}  // namespace plat
