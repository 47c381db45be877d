#pragma once
// Asks for the name under which the complex order window's legs are saved as a spread. OK is
// enabled exactly while the name is not empty and holds none of "@|?&+="; OK hands the name
// to the window (its pending spread name, save state 2). Cancel leaves the window untouched.
#include <string>

#include "platform/gui/Dialog.h"
#include "ui/controls/ShadeButton.h"

namespace nbconfig { class QVConfig; }

namespace nbui::options {

// What the dialog fills in of the window that runs it.
struct SpreadNameTarget {
  std::string pendingSpreadName;
  int32_t saveState = 0;
};

class SaveSpreadDlg : public plat::CDialog {
 public:
  static constexpr UINT kTemplateId = 1276;
  static constexpr int kNameEdit = 11115;
  static constexpr COLORREF kBackground = 0x73866B;
  static constexpr const char* kForbidden = "@|?&+=";

  explicit SaveSpreadDlg(SpreadNameTarget* window, plat::CWnd* parent = nullptr);
  ~SaveSpreadDlg() override;
  SaveSpreadDlg(const SaveSpreadDlg&) = delete;
  SaveSpreadDlg& operator=(const SaveSpreadDlg&) = delete;

  static const plat::DialogTemplate& Template();
  // A name the spread list can keep.
  static bool AcceptableName(const std::string& name);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnNameChange();
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);
  plat::CWnd* CreateControlObject(const plat::DialogItemTemplate& item) override;

  nbui::controls::CShadeButtonST& OkButton() { return ok_; }
  const std::string& Name() const { return name_; }

  DECLARE_MESSAGE_MAP()

 private:
  nbui::controls::CShadeButtonST ok_, cancel_;
  plat::CWnd* edit_ = nullptr;
  std::string name_;
  SpreadNameTarget* window_;
};

}  // namespace nbui::options
