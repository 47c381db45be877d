#pragma once
// The quote window's skins: saving the current look as a new named skin.
#include <string>

#include "platform/gui/Dialog.h"
#include "ui/controls/ShadeButton.h"

class QVConfig;

// Asks for a skin name and stores the current look under it (the slot of that name, else the
// lowest free one), making it the current skin. A name already used is refused; OK stays
// disabled for an empty name and for ".", which marks a free slot.
class L2SkinNameDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = 1209;
  static constexpr int kNameEdit = 11115;
  static constexpr int kMaxSkins = 16;

  explicit L2SkinNameDlg(CWnd* parent = nullptr);
  ~L2SkinNameDlg() override;
  L2SkinNameDlg(const L2SkinNameDlg&) = delete;
  L2SkinNameDlg& operator=(const L2SkinNameDlg&) = delete;

  static const DialogTemplate& Template();
  static bool AcceptableName(const std::string& name);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnNameChanged();
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  CWnd* CreateControlObject(const DialogItemTemplate& item) override;

  CShadeButtonST& OkButton() { return ok_; }

  DECLARE_MESSAGE_MAP()

 private:
  CShadeButtonST ok_, cancel_;
  std::string name_;
  QVConfig* config_ = nullptr;
};
