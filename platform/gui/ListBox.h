#pragma once
// The list box, drawn by the layer itself so that its geometry is exactly the one the
// window code computes with: item rectangles of the fixed or per-item height, the top
// index, single, multiple and extended selection, owner draw (WM_MEASUREITEM and
// WM_DRAWITEM to the parent, reflected back to DrawItem / MeasureItem) and the LBN_
// notifications of LBS_NOTIFY boxes, sorted boxes (by text, or by WM_COMPAREITEM when owner
// drawn without strings). Texts are UTF-8.
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/CommonControls.h"
#include "platform/gui/ControlWnd.h"

namespace plat {

class CListBox : public CControlWnd {
 public:
  CListBox() = default;
  ~CListBox() override;

  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // Items. Without LBS_HASSTRINGS an owner-drawn box keeps only the item data.
  int AddString(const char* text);
  int AddString(const std::string& text) { return AddString(text.c_str()); }
  int InsertString(int index, const char* text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const;
  int GetText(int index, std::string& text) const;
  int GetTextLen(int index) const;
  int FindString(int startAfter, const char* prefix) const;
  int FindStringExact(int startAfter, const char* text) const;
  uintptr_t GetItemData(int index) const;
  int SetItemData(int index, uintptr_t data);
  void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
  int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<uintptr_t>(data)); }

  // Selection.
  int GetCurSel() const;
  int SetCurSel(int index);
  int GetSel(int index) const;
  int SetSel(int index, BOOL select = TRUE);
  int GetSelCount() const;
  int GetSelItems(int maxItems, int* items) const;
  int SelItemRange(BOOL select, int first, int last);
  int GetAnchorIndex() const;

  // Geometry.
  int GetTopIndex() const;
  int SetTopIndex(int index);
  int GetItemRect(int index, RECT* rect) const;
  int GetItemHeight(int index) const;
  // The same height read directly, without a message (for passes over every item).
  int HeightOf(int index) const;
  int SetItemHeight(int index, UINT height);
  // The nearest item; outside is set when the point is not on that item.
  UINT ItemFromPoint(CPoint pt, BOOL& outside) const;
  int GetHorizontalExtent() const;
  void SetHorizontalExtent(int extent);

  // Owner draw, reflected from the parent. When a class does not override them, the
  // parent's own WM_DRAWITEM / WM_MEASUREITEM handler runs instead.
  virtual void DrawItem(LPDRAWITEMSTRUCT dis);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT mis);
  // Where a sorted owner-drawn box without strings places an added item (WM_COMPAREITEM).
  virtual int CompareItem(LPCOMPAREITEMSTRUCT cis);

  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Item {
    std::string text;
    uintptr_t data = 0;
    int height = 0;
    bool selected = false;
  };

  bool OwnerDraw() const;
  bool KeepsStrings() const;
  bool MultiSel() const;
  bool ExtendedSel() const;
  bool SingleSel() const;
  int FixedHeight() const;
  CRect ItemRect(int index) const;
  int ItemAt(CPoint pt, bool* outside) const;
  int VisibleCount(int fromTop) const;
  int MaxTop() const;
  void ScrollToShow(int index);
  int Insert(int index, const char* text, LPARAM raw);
  int SortedPlace(LPARAM raw);
  void MeasureFixed();
  void MeasureVariable(int index);
  void SelectOnly(int index);
  void SelectRange(int a, int b, bool select);
  void Notify(UINT code);
  void Paint();
  void OnButtonDown(CPoint pt, UINT flags, bool dbl);
  void OnKey(UINT vk);
  void MoveCaretTo(int index, bool shift, bool ctrl);
  // The bars of WS_VSCROLL and WS_HSCROLL boxes, shown while the items do not fit.
  int ContentWidth() const;
  CRect ItemArea() const;
  void Changed();
  void LayOutBars();
  void OnScroll(bool vertical, UINT code, int thumb);

  std::vector<Item> items_;
  int top_ = 0;
  int cur_ = -1;     // the selection of a single-selection box
  int caret_ = -1;   // the focus item
  int anchor_ = -1;  // start of extended range selections
  int itemHeight_ = 0;  // fixed height; 0 until measured
  int horizontalExtent_ = 0;
  int wheelRemainder_ = 0;
  bool focused_ = false;
  bool reflectedToBase_ = false;
  std::unique_ptr<CScrollBar> vbar_, hbar_;
  bool vbarShown_ = false, hbarShown_ = false, layingOut_ = false;
  int xOffset_ = 0;
};

}  // namespace plat
