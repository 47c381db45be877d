#pragma once
// Edits the one-character codes the montage's prints list shows per exchange or market maker
// id, and the default code for every other id ("MMB_ExchCodes": code + id entries, each
// followed by ':', the default entry code + "9999" written last). Only OK writes.
#include <string>
#include <vector>

#include "platform/gui/Dialog.h"
#include "platform/gui/Edit.h"
#include "platform/gui/ListBox.h"
#include "ui/controls/ShadeButton.h"

namespace nbconfig { class QVConfig; }

namespace nbui::quote {

class ExchCodesDlg : public plat::CDialog {
 public:
  static constexpr UINT kTemplateId = 1204;
  static constexpr int kList = 11239;
  static constexpr int kAddId = 11116;
  static constexpr int kAddCode = 11115;
  static constexpr int kAdd = 4;
  static constexpr int kSelectedId = 11118;
  static constexpr int kSelectedCode = 11117;
  static constexpr int kChange = 3;
  static constexpr int kDelete = 5;
  static constexpr int kDefaultCode = 11119;
  static constexpr int kSetDefault = 6;
  static constexpr size_t kTypedIdLimit = 10;

  struct Entry {
    char code = 0;
    std::string id;
    bool operator==(const Entry&) const = default;
  };

  // place: screen pixels; the dialog opens centred over its width, its top on its top.
  // config: the configuration whose exchange codes are edited (none: nothing to edit).
  ExchCodesDlg(nbconfig::QVConfig* config, plat::RECT place, plat::CWnd* parent = nullptr);
  ~ExchCodesDlg() override;
  ExchCodesDlg(const ExchCodesDlg&) = delete;
  ExchCodesDlg& operator=(const ExchCodesDlg&) = delete;

  static const plat::DialogTemplate& Template();

  BOOL OnInitDialog() override;
  void OnOK() override;
  plat::CWnd* CreateControlObject(const plat::DialogItemTemplate& item) override;
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
  void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis);
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);
  void OnSelChange();
  void OnCodeChange();
  void OnIdChange();
  void OnDefaultCodeChange();
  void OnAdd();
  void OnChange();
  void OnDelete();
  void OnSetDefaultCode();

  const std::vector<Entry>& Entries() const { return entries_; }
  const std::string& DefaultCode() const { return defaultCode_; }
  nbui::controls::CShadeButtonST& Button(int id);
  plat::CListBox& List() { return list_; }

  DECLARE_MESSAGE_MAP()

 private:
  void TopRowChanged(int changed);
  void Refuse(const char* text, int focusId);
  // The first character of an edit; false (and a beep) when the edit is empty or holds ':'.
  bool TakeCode(int editId, char& code);
  void SelectAll(int editId);

  plat::RECT place_;
  nbconfig::QVConfig* config_ = nullptr;
  std::vector<Entry> entries_;
  std::string defaultCode_;
  std::string addCode_, addId_;
  nbui::controls::CShadeButtonST add_, change_, delete_, setDefault_, ok_, cancel_;
  plat::CListBox list_;
};

}  // namespace nbui::quote
