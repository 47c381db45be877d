#pragma once
// The combo box. Items, the selection and the notifications are kept here and worked in
// DefWindowProc; under the Qt backend a QComboBox shows them. Owner-drawn boxes
// (CBS_OWNERDRAWFIXED / CBS_OWNERDRAWVARIABLE) draw every item and the closed field
// (ODS_COMBOBOXEDIT) through WM_DRAWITEM to the parent, reflected back to DrawItem;
// heights come from WM_MEASUREITEM. CBN_SELCHANGE is sent for the user's choices only,
// never for SetCurSel. Keys of a drop-down list reach the window procedure first.
#include <memory>
#include <string>

#include "platform/gui/ControlWnd.h"

namespace plat {

class ComboView;

class CComboBox : public CControlWnd {
 public:
  CComboBox();
  ~CComboBox() override;

  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  int AddString(const char* text);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  int GetLBText(int index, std::string& text) const;
  int GetLBTextLen(int index) const;
  int FindStringExact(int startAfter, const char* text) const;
  int SelectString(int startAfter, const char* prefix);
  uintptr_t GetItemData(int index) const;
  int SetItemData(int index, uintptr_t data);
  void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
  int SetItemDataPtr(int index, void* p) { return SetItemData(index, reinterpret_cast<uintptr_t>(p)); }
  int GetItemHeight(int index) const;
  int SetItemHeight(int index, UINT height);

  virtual void DrawItem(LPDRAWITEMSTRUCT dis);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT mis);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  struct Impl;

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  friend struct Impl;
  friend class ComboView;
  std::unique_ptr<Impl> impl_;
  bool reflectedToBase_ = false;
};

}  // namespace plat
