#pragma once
// The list order confirmation: the orders of one list batch (symbol, side, size, price) in an
// owner-drawn list, the batch's total buying-power requirement, and "Send Orders" and "Cancel"
// drawn buttons. OK (1) means send.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/ListBox.h"
#include "ui/controls/QVForm.h"

namespace nbui::draw {
class ClickText;
}  // namespace nbui::draw

namespace nbui::orderentry {

struct LOEConfirmRow {
  std::string symbol;
  int32_t size = 0;
  double price = 0;
  double requirement = 0;
  char side = 'B';  // 'B' or 'b' buy, anything else sell
};

constexpr UINT kLOEOrderConfirmTemplate = 1261;
constexpr int kLOEOrderList = 11239;
constexpr int kLOETotalLabel = 11320;
constexpr int kLOETotal = 11321;

class LOEOrderConfirm : public nbui::controls::QVForm {
 public:
  explicit LOEOrderConfirm(plat::CWnd* parent);
  ~LOEOrderConfirm() override;

  BOOL OnInitDialog() override;
  plat::CWnd* CreateControlObject(const plat::DialogItemTemplate& item) override;

  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);
  void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis);
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);

  plat::CListBox orderList;
  std::vector<LOEConfirmRow> rows;
  double totalRequirement = 0;
  std::shared_ptr<nbui::draw::ClickText> sendButton;
  std::shared_ptr<nbui::draw::ClickText> cancelButton;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()
};

}  // namespace nbui::orderentry
