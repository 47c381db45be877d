#pragma once
// Picks another program's window for the symbol links: the user presses the left button on
// the chain-link icon, drags over the screen and lets go over the window that should receive
// symbols. While dragging, the window under the pointer is outlined and its program named.
// "Select" leaves the last window outlined outside the dialog in the out fields.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/gui/Dialog.h"
#include "platform/gui/InterProcessWindows.h"
#include "ui/controls/ShadeButton.h"
#include "ui/frame/base/LinkPic.h"

namespace nbui::settings {

// The icon control: shows one bitmap and lets the mouse through to the dialog.
class CaptureIconWnd : public plat::CWnd {
 public:
  void SetBitmap(HBITMAP bitmap);
  HBITMAP GetBitmap() const { return bitmap_; }
  LRESULT OnNcHitTest(plat::CPoint pt);
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  HBITMAP bitmap_ = nullptr;
};

class QVWindowCaptureDlg : public plat::CDialog {
 public:
  static constexpr UINT kTemplateId = 1133;
  static constexpr int kIcon = 11114, kName = 11115;

  QVWindowCaptureDlg();
  ~QVWindowCaptureDlg() override;
  QVWindowCaptureDlg(const QVWindowCaptureDlg&) = delete;
  QVWindowCaptureDlg& operator=(const QVWindowCaptureDlg&) = delete;

  BOOL OnInitDialog() override;
  plat::CWnd* CreateControlObject(const plat::DialogItemTemplate& item) override;

  void OnLButtonDown(UINT flags, plat::CPoint pt);
  void OnLButtonUp(UINT flags, plat::CPoint pt);
  void OnMouseMove(UINT flags, plat::CPoint pt);
  // Another window took the mouse during the drag: the drag ends with nothing picked.
  void OnCaptureChanged(plat::CWnd* wnd);
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);
  LRESULT OnNcHitTest(plat::CPoint pt);

  // The text the name field shows for a program.
  static std::string NameText(const std::string& program) { return "<  " + program + "  >"; }
  // The dialog's template (registered under kTemplateId on first use).
  static const plat::DialogTemplate& Template();

  // Set by the caller before DoModal; only written here.
  std::optional<plat::OutsideWindow>* windowOut = nullptr;
  std::string* nameOut = nullptr;

  std::optional<plat::OutsideWindow> highlighted;
  // Between a press on the icon and the release (the layer also grabs the mouse for a
  // press elsewhere, so the capture alone does not say it).
  bool dragging = false;
  HBITMAP restBitmap = nullptr;
  HBITMAP dragBitmap = nullptr;
  HCURSOR dragCursor = nullptr;
  std::array<std::shared_ptr<nbui::frame::LinkPic>, 3> pictures;
  CaptureIconWnd icon;
  nbui::controls::CShadeButtonST selectButton, cancelButton;

  DECLARE_MESSAGE_MAP()

 private:
  bool InsideIcon(plat::POINT screenPt) const;
  // Hides the outline and shows the resting icon; the pick stays as it is.
  void EndDrag();
  void ClearPick();
};

}  // namespace nbui::settings
