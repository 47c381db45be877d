#pragma once
// The quote window's skins: picking a saved skin for every quote window, and saving the
// current look as a new named skin.
#include <string>
#include <string_view>

#include "platform/gui/Dialog.h"
#include "platform/gui/ListBox.h"
#include "ui/controls/ShadeButton.h"

namespace nbconfig { class QVConfig; }

namespace nbui::quote {

// The skins by slot; each pick is applied at once to every quote and options quote window,
// OK keeps the last pick and Cancel brings back the look the dialog opened on. Delete frees
// the picked skin's slot (never the first one listed) and is not undone by Cancel.
class L2SkinsDlg : public plat::CDialog {
 public:
  static constexpr UINT kTemplateId = 1208;
  static constexpr int kList = 11241;
  static constexpr int kDelete = 5;

  // config: the configuration whose skins are chosen (none: nothing to choose).
  explicit L2SkinsDlg(nbconfig::QVConfig* config, plat::CWnd* parent = nullptr);
  ~L2SkinsDlg() override;
  L2SkinsDlg(const L2SkinsDlg&) = delete;
  L2SkinsDlg& operator=(const L2SkinsDlg&) = delete;

  static const plat::DialogTemplate& Template();

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnSelChange();
  void OnDelete();
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);
  plat::CWnd* CreateControlObject(const plat::DialogItemTemplate& item) override;

  void ApplySkinChoiceToWindow();
  void ApplyExplicitSkinToWindow(std::string_view name, std::string_view text);

  plat::CListBox& List() { return list_; }
  nbui::controls::CShadeButtonST& DeleteButton() { return delete_; }
  int SelectedIndex() const { return selected_; }
  const std::string& ChosenName() const { return chosen_; }

  DECLARE_MESSAGE_MAP()

 private:
  void FillList();

  nbconfig::QVConfig* config_ = nullptr;
  std::string nameAtOpen_, textAtOpen_;
  std::string chosen_;
  int selected_ = -1;
  plat::CListBox list_;
  nbui::controls::CShadeButtonST ok_, cancel_, delete_;
};

// Every open quote window in the montage mode takes the settings' level 2 column kinds and
// lays out again; every options quote window takes the settings again.
void RelayoutQuoteWindowsForSkin();

// Asks for a skin name and stores the current look under it (the slot of that name, else the
// lowest free one), making it the current skin. A name already used is refused; OK stays
// disabled for an empty name and for ".", which marks a free slot.
class L2SkinNameDlg : public plat::CDialog {
 public:
  static constexpr UINT kTemplateId = 1209;
  static constexpr int kNameEdit = 11115;
  static constexpr int kMaxSkins = 16;

  // config: the configuration the skin is saved into.
  explicit L2SkinNameDlg(nbconfig::QVConfig* config, plat::CWnd* parent = nullptr);
  ~L2SkinNameDlg() override;
  L2SkinNameDlg(const L2SkinNameDlg&) = delete;
  L2SkinNameDlg& operator=(const L2SkinNameDlg&) = delete;

  static const plat::DialogTemplate& Template();
  static bool AcceptableName(const std::string& name);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnNameChanged();
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);
  plat::CWnd* CreateControlObject(const plat::DialogItemTemplate& item) override;

  nbui::controls::CShadeButtonST& OkButton() { return ok_; }

  DECLARE_MESSAGE_MAP()

 private:
  nbui::controls::CShadeButtonST ok_, cancel_;
  std::string name_;
  nbconfig::QVConfig* config_ = nullptr;
};

}  // namespace nbui::quote
