#pragma once
// QVAlertDlg: the small always-on-top popup of a firing personal alert. It shows the time, the
// alert's condition and its note on a background blinking between the alert's colour and
// silver, plays the chosen sound once, never takes the focus, and closes with its button,
// Escape or the key of "CloseAlertPopup". Popups are placed at the stored origin (cascaded
// when asked) and a moved one moves the origin. Made on the heap, it deletes itself with its
// window. User-interface thread only.
#include <cstdint>
#include <string>

#include "platform/gui/Button.h"
#include "ui/controls/QVForm.h"

namespace nbui::frame { class QVFrameWnd; }

namespace nbui::alerts {

class QVAlertDlg : public nbui::controls::QVForm {
 public:
  static constexpr UINT kTemplate = 1009;
  static constexpr int kClose = 2;

  // Builds and shows the popup. owner: the main window that lists the open popups (may be null).
  QVAlertDlg(std::string symbol, double price, int decimals, uint64_t volume, std::string note, uint8_t direction,
             plat::POINT origin, bool playSound, frame::QVFrameWnd* owner, int32_t soundIndex);
  ~QVAlertDlg() override;

  // How many popups are open now.
  static int OpenCount();
  // The key of "CloseAlertPopup" in the key map of the owner's configuration; 0 when none.
  uint32_t CloseKey() const;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  void OnCancel() override;
  void Flash();

  const std::string symbol;
  const double price;
  const uint64_t volume;
  const std::string note;
  const uint8_t direction;
  const bool playSound;
  const int32_t soundIndex;
  const plat::POINT origin;
  frame::QVFrameWnd* owner;
  // Points the note lines add to the popup's height.
  double noteHeight;
  // Blinks so far (tests read it).
  int blinks = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

 private:
  void OnMove();
  plat::CButton close_;
  // The popup's own placement is no move of the trader's: only later moves set the origin.
  bool placed_ = false;
};

}  // namespace nbui::alerts
