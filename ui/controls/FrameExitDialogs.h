#pragma once
// The main frame's exit forms: the forced-exit notice with its countdown and "Exit Now",
// and the "Logging out, please wait" form shown while the logout is answered.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/controls/YesNoDialog.h"

namespace nbui::draw {
class DETextInRect;
}  // namespace nbui::draw

namespace nbui::controls {

class QVCheckBox;

// The exit command's question with its save choices; each choice left unticked sets its
// exit flag bits: " Save All Changes" 4 and 8 (4 keeps the layout from being stored),
// " Save Services" 32, " Save Trading Settings" 64.
class ExitSaveDlg : public YesNoDialog {
 public:
  static constexpr uint16_t kSaveAllBits = 4 | 8;
  static constexpr uint16_t kSaveServicesBit = 32;
  static constexpr uint16_t kSaveTradingBit = 64;
  // flags: the choices' starting state (a set bit starts unticked).
  ExitSaveDlg(uint16_t flags, plat::CWnd* owner);
  ~ExitSaveDlg() override;
  BOOL OnInitDialog() override;
  uint16_t Flags() const;
  std::array<std::unique_ptr<QVCheckBox>, 3> choices;
  // Ends an open question as No (the program is ending another way).
  static void CancelOpen();

 private:
  uint16_t startFlags_;
};

// Runs the exit question; true (and the flags written) when the exit is confirmed.
bool RunExitDialog(uint16_t& flags, plat::CWnd* owner);

class AdminExitDlg : public OKDialog {
 public:
  static constexpr UINT_PTR kCountdownTimer = 1;
  // The reason on a form of 251 x 96 points; the form closes itself after seconds.
  AdminExitDlg(const std::string& reason, int seconds, plat::CWnd* owner);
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
  std::shared_ptr<nbui::draw::DETextInRect> countdown_;
};

// The forced-exit notice: modal, 15 seconds.
void ShowAdminExitNotice(const std::string& reason, plat::CWnd* owner);

// "Logging out, please wait": modal until Close (the logout's end) takes it down; a second
// Show while one runs returns at once.
class ExitWaitDlg {
 public:
  static void Show(plat::CWnd* owner);
  static void Close();
  static bool Shown();
};

}  // namespace nbui::controls
