#pragma once
// The main frame's exit forms: the forced-exit notice with its countdown and "Exit Now",
// and the "Logging out, please wait" form shown while the logout is answered.
#include <memory>
#include <string>

#include "ui/controls/YesNoDialog.h"

class DETextInRect;

class AdminExitDlg : public OKDialog {
 public:
  static constexpr UINT_PTR kCountdownTimer = 1;
  // The reason on a form of 251 x 96 points; the form closes itself after seconds.
  AdminExitDlg(const std::string& reason, int seconds, CWnd* owner);
  BOOL OnInitDialog() override;
  // One second less; at 0 the form closes (IDOK).
  void Tick();
  int Remaining() const { return remaining_; }
  // "Exiting in N seconds".
  std::string CountdownText() const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  int remaining_;
  std::shared_ptr<DETextInRect> countdown_;
};

// The forced-exit notice: modal, 15 seconds.
void ShowAdminExitNotice(const std::string& reason, CWnd* owner);

// "Logging out, please wait": shown without holding the message loop; the program's end
// takes it down.
class ExitWaitDlg {
 public:
  static void Show(CWnd* owner);
  static void Close();
  static bool Shown();
};
