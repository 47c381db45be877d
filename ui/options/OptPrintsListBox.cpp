/*
 * Passes drawing, measuring and refill requests to the owning window and leaves other messages to
 * the base list; without an owner the requests do nothing.
 */
#include "ui/options/OptPrintsListBox.h"

#include "ui/options/OptionsQuoteWnd.h"


using nbui::quote::PrintsListBox;
namespace nbui::options {

void OptPrintsListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (owner_) owner_->OnDrawItem(static_cast<int>(GetDlgCtrlID()), dis);
}

void OptPrintsListBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  if (owner_) owner_->OnMeasureItem(static_cast<int>(GetDlgCtrlID()), mis);
}

LRESULT OptPrintsListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP) {
    if (owner_) owner_->RefillPrints();
    // Answered here without reaching the base class, with 1 even when there is no owner.
    return 1;
  }
  return PrintsListBox::WindowProc(message, wParam, lParam);
}

}  // namespace nbui::options
