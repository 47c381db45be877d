/*
 * Declares the numbers, message structs and class through which a program drives a list view; the
 * only behaviour fixed here is constant values and member defaults. A caller can work through the
 * CListCtrl methods or send LVM_ messages carrying an LVITEM or LVCOLUMN, whose mask says which
 * members count. News travels the other way as an NMLISTVIEW inside WM_NOTIFY. The control's state
 * sits behind impl_, so its layout can change without touching this header.
 */
#pragma once
// The list-view control in report view: columns in a header, rows with sub-item texts and
// item data, single or multiple selection, owner-drawn rows (LVS_OWNERDRAWFIXED: WM_DRAWITEM
// with ODT_LISTVIEW to the parent, reflected back to DrawItem), and the LVN_ / NM_
// notifications (LVN_DELETEITEM for every row that goes, so rows can free their data).
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/CommonControls.h"

namespace plat {

constexpr DWORD LVS_REPORT = 0x0001;
// No bit asks for multiple selection: by the Windows convention it is what a style without this
// bit means.
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_NOLABELWRAP = 0x0080;
constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;
// Extended styles are a separate set of bits and go through SetExtendedStyle, not Create. The
// values overlap: 0x0001 is LVS_REPORT in the one set and LVS_EX_GRIDLINES in the other.
constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;

constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_SETBKCOLOR = LVM_FIRST + 1;
constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;
constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
constexpr UINT LVM_DELETECOLUMN = LVM_FIRST + 28;
constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
constexpr UINT LVM_GETHEADER = LVM_FIRST + 31;
constexpr UINT LVM_SETTEXTCOLOR = LVM_FIRST + 36;
constexpr UINT LVM_SETTEXTBKCOLOR = LVM_FIRST + 38;
constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
constexpr UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
// From here on the item, column and text messages use the numbers Windows gives their
// wide-character forms, although the text they carry is a char string.
constexpr UINT LVM_GETITEM = LVM_FIRST + 75;
constexpr UINT LVM_SETITEM = LVM_FIRST + 76;
constexpr UINT LVM_INSERTITEM = LVM_FIRST + 77;
constexpr UINT LVM_INSERTCOLUMN = LVM_FIRST + 97;
constexpr UINT LVM_GETITEMTEXT = LVM_FIRST + 115;
constexpr UINT LVM_SETITEMTEXT = LVM_FIRST + 116;

constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;
constexpr UINT LVCF_FMT = 0x0001;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;
constexpr UINT LVCF_SUBITEM = 0x0008;
constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;
constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_LABEL = 2;
constexpr UINT ODT_LISTVIEW = 102;

// Notification codes are negative numbers held unsigned, so comparisons must use UINT as well: -2
// becomes 0xFFFFFFFE.
constexpr UINT NM_CLICK = static_cast<UINT>(-2);
constexpr UINT NM_DBLCLK = static_cast<UINT>(-3);
constexpr UINT NM_RCLICK = static_cast<UINT>(-5);
constexpr UINT LVN_FIRST = static_cast<UINT>(-100);
constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0;
constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
constexpr UINT LVN_INSERTITEM = LVN_FIRST - 2;
// Counts downwards from LVN_FIRST: -100 - 3 is -103 seen as a signed number.
constexpr UINT LVN_DELETEITEM = LVN_FIRST - 3;
constexpr UINT LVN_DELETEALLITEMS = LVN_FIRST - 4;
constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8;

// Starts zeroed, so a caller sets only the members it needs plus their LVIF_ bits in mask. For
// states, stateMask picks the bits that state speaks for: state 0 with stateMask LVIS_SELECTED
// deselects.
struct LVITEM {
  UINT mask = 0;
  int iItem = 0;
  int iSubItem = 0;
  UINT state = 0;
  UINT stateMask = 0;
  const char* pszText = nullptr;  // UTF-8; LVM_GETITEM copies into it up to cchTextMax
  int cchTextMax = 0;
  LPARAM lParam = 0;
};
struct LVCOLUMN {
  UINT mask = 0;
  int fmt = LVCFMT_LEFT;
  int cx = 0;
  const char* pszText = nullptr;
  int iSubItem = 0;
};
struct NMLISTVIEW {
  // Must stay the first member: a WM_NOTIFY handler receives a pointer to the NMHDR and casts it
  // to NMLISTVIEW once the code is known.
  NMHDR hdr;
  int iItem = -1;
  int iSubItem = 0;
  UINT uNewState = 0;
  UINT uOldState = 0;
  UINT uChanged = 0;
  POINT ptAction{};
  LPARAM lParam = 0;
};
// A selection position as the class library iterates it: index + 1, null at the end.
using POSITION = struct POSITION__*;

class CListCtrl : public CControlWnd {
 public:
  CListCtrl();
  // Has to be defined where Impl is complete, because unique_ptr needs the full type to delete it.
  ~CListCtrl() override;
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  int InsertColumn(int column, const char* heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  BOOL DeleteColumn(int column);
  int GetColumnWidth(int column) const;
  BOOL SetColumnWidth(int column, int width);
  CHeaderCtrl* GetHeaderCtrl() const;

  int InsertItem(int item, const char* text);
  int InsertItem(const LVITEM* item);
  BOOL SetItemText(int item, int subItem, const char* text);
  std::string GetItemText(int item, int subItem) const;
  BOOL DeleteItem(int item);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  BOOL SetItemData(int item, uintptr_t data);
  uintptr_t GetItemData(int item) const;
  BOOL SetItemState(int item, UINT state, UINT mask);
  // By the Windows convention the search begins after start, so -1 is the value that lets row 0 be
  // found.
  int GetNextItem(int start, UINT flags) const;
  UINT GetSelectedCount() const;
  // The offset of one keeps row 0 apart from the end: it travels as 1, while 0 would read as null.
  POSITION GetFirstSelectedItemPosition() const;
  int GetNextSelectedItem(POSITION& pos) const;
  BOOL GetItemRect(int item, RECT* rect, UINT code) const;
  int GetTopIndex() const;
  int GetCountPerPage() const;
  BOOL SetBkColor(COLORREF color);
  BOOL SetTextColor(COLORREF color);
  BOOL SetTextBkColor(COLORREF color);
  DWORD SetExtendedStyle(DWORD style);
  DWORD GetExtendedStyle() const;

  virtual void DrawItem(LPDRAWITEMSTRUCT dis);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  struct Impl;

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  // Lets Impl reach the protected and private members of the control it serves.
  friend struct Impl;
  std::unique_ptr<Impl> impl_;
  bool reflectedToBase_ = false;
};

}  // namespace plat
