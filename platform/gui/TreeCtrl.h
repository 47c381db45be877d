#pragma once
// The tree view, drawn by the layer itself: text items under a root, inserted as the last
// (or first) child of their parent, expanded and collapsed by the buttons, a double click or
// the arrow keys; lines and buttons by style (TVS_HASLINES, TVS_LINESATROOT,
// TVS_HASBUTTONS); its own background and text colours; one selected item; the wheel and
// the keys scroll. Texts are UTF-8.
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/ControlWnd.h"

namespace plat {

struct TreeItem;
using HTREEITEM = TreeItem*;
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE));

constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_DISABLEDRAGDROP = 0x0010;
constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
constexpr UINT TVE_TOGGLE = 0x0003;

struct TreeItem {
  std::string text;
  TreeItem* parent = nullptr;
  std::vector<std::unique_ptr<TreeItem>> children;
  bool expanded = false;
};

class CTreeCtrl : public CControlWnd {
 public:
  CTreeCtrl();
  ~CTreeCtrl() override;

  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // parent TVI_ROOT (or null) for a top-level item; after TVI_LAST or TVI_FIRST.
  HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  HTREEITEM InsertItem(const std::string& text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST) {
    return InsertItem(text.c_str(), parent, after);
  }
  UINT GetCount() const;
  HTREEITEM GetRootItem() const;
  HTREEITEM GetChildItem(HTREEITEM item) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
  std::string GetItemText(HTREEITEM item) const;
  BOOL Expand(HTREEITEM item, UINT code);
  HTREEITEM GetSelectedItem() const { return selected_; }
  BOOL SelectItem(HTREEITEM item);
  COLORREF SetBkColor(COLORREF colour);
  COLORREF SetTextColor(COLORREF colour);
  COLORREF GetBkColor() const { return back_; }
  COLORREF GetTextColor() const { return text_; }
  // The height of one row in pixels.
  int RowHeight() const;

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Row {
    TreeItem* item;
    int depth;
  };
  std::vector<Row> VisibleRows() const;
  int Indent() const;
  int MaxTop(size_t rows) const;
  void Paint();
  void OnButtonDown(CPoint pt, bool dbl);
  void OnKey(UINT vk);
  void ScrollToShow(TreeItem* item);

  TreeItem root_;
  TreeItem* selected_ = nullptr;
  COLORREF back_ = CLR_INVALID;
  COLORREF text_ = CLR_INVALID;
  int top_ = 0;
  int wheelRemainder_ = 0;
  size_t count_ = 0;
};

}  // namespace plat
