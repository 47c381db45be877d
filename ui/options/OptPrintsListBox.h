#pragma once
// The options quote window's prints list: the prints list control whose lines the window
// draws and measures. Items are " " with a heap copy of a print, owned by the list; left
// clicks select nothing, right clicks open the window's menu, WM_APP makes the window fill
// the list again.
#include "ui/quote/QuotePrintsList.h"

namespace nbui::options {

class QVOptionsQuote;

class OptPrintsListBox : public nbui::quote::PrintsListBox {
 public:
  explicit OptPrintsListBox(QVOptionsQuote* owner) : owner_(owner) {}

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  QVOptionsQuote* owner_;
};

}  // namespace nbui::options
