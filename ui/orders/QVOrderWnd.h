#pragma once
// QVOrderWnd: the orders window ("Blotter", "Orders", "Orders2"). It shows the rows of the
// process-wide order cache through its own filters (states, untriggered orders, the linked
// symbols, expanded complex orders, the selected account), sorted and optionally grouped by
// account under divider rows, with a cancel button at the right of each cancellable row and
// an expand arrow at the left of each complex order. Orders windows share the cache's rows
// and one selection. Its choices are settings of its own ("SA", "SE", "SC", "ST", "LF",
// "OC", "SSA", "GBA", "CF"), saved with the layout. User-interface thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>

#include "ui/frame/main/LayoutTypes.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/grid/WeakCallbackList.h"
#include "ui/orders/OrderCache.h"
#include "ui/orders/OrderFilters.h"
#include "ui/orders/OrderTexts.h"
#include "ui/orders/OrderWindows.h"

namespace nbui::draw {
class BitmapBits;
}

namespace nbui::orders {

class QVOrderWnd;

frame::QVWnd* NewQVOrderWnd(nbui::frame::WindowContext& context);

// The orders window's descriptor: 38 columns ("Market" only in test mode), "Old Style",
// "Standard" and its copy "Default" (an account column with more than one account).
class LayoutOrder : public nbui::grid::LayoutColumnedWnd2, public nbcommon::nb_adt::algebra_case<frame::Layout, LayoutOrder> {
 public:
  // The catalogue of the window of that configuration ("Market" when it is in test mode) in a
  // session of that many accounts.
  LayoutOrder(nbconfig::QVConfig* config, size_t accountCount);
  LayoutOrder(bool testMode, size_t accountCount);
};

// The window's state: its settings, filters, expansion marks and pictures.
class QVOrderWndState {
 public:
  explicit QVOrderWndState(QVOrderWnd& window);

  bool IsExpanded(const std::shared_ptr<nbui::grid::RowData>& orderRow) const;
  void SetExpanded(const std::shared_ptr<nbui::grid::RowData>& orderRow, bool expanded);

  std::shared_ptr<OrderCache> cache;
  nbconfig::ValueBool SA{true}, SE{true}, SC{true}, ST{false};
  std::shared_ptr<ActiveFilter> activeFilter = std::make_shared<ActiveFilter>();
  std::shared_ptr<ExecutedFilter> executedFilter = std::make_shared<ExecutedFilter>();
  std::shared_ptr<CancelledFilter> cancelledFilter = std::make_shared<CancelledFilter>();
  std::shared_ptr<TriggeredFilter> triggeredFilter = std::make_shared<TriggeredFilter>();
  std::shared_ptr<ComplexLegFilter> legFilter;
  nbconfig::ValueBool LF{false};
  std::shared_ptr<LinkFilter> linkFilter = std::make_shared<LinkFilter>();
  ValueOrderColor OC;
  nbconfig::ValueBool SSA{true}, GBA{true};
  std::shared_ptr<SelectedAccountFilter> accountFilter = std::make_shared<SelectedAccountFilter>();
  nbconfig::ValueLong CF{0};
  std::map<std::shared_ptr<nbui::grid::RowData>, bool> expanded;
  std::set<std::shared_ptr<nbui::grid::RowData>> hiddenComplex;
  QVOrderWnd& window;
  int32_t descriptionDirection = 0, idDirection = 0;
  // The cancel cross and the collapsed and expanded arrows, in pictureColour.
  std::shared_ptr<nbui::draw::BitmapBits> closePicture, collapsedArrow, expandedArrow;
  COLORREF pictureColour = 0xFFFFFFFF;
  // The cancel buttons' looks: plain at rest, default-button faces of levels 165 (hover) and
  // 100 (pressed) in the window's style colour.
  std::shared_ptr<nbui::draw::BitmapBits> plainLook, hoverLook, pressedLook;
  // The rows counted for the account filter (shown order, leg and supervisor rows).
  std::unordered_set<nbui::grid::RowData*> counted;
  std::vector<std::shared_ptr<nbui::grid::RowData>> dividers;
  // The settings pages open on the window; a page that saves tells the others.
  nbui::grid::WeakCallbackList listeners;
};

class QVOrderWnd : public nbui::grid::QVColumnedWnd2, public OrderCacheWindow {
 public:
  static constexpr UINT kCmdCancelAll = 18925, kCmdChangeDisplay = 18926, kCmdCancelSelected = 18927,
                        kCmdCancelAllExcept = 18928, kCmdManualCancelAll = 18929, kCmdRefreshSupervisors = 31636,
                        kCmdCollapse = 30638, kCmdExpand = 30639, kCmdShowAllAccounts = 31713,
                        kCmdGroupByAccount = 31714;

  explicit QVOrderWnd(const nbui::frame::WindowContext& context);
  ~QVOrderWnd() override;

  bool Create(std::shared_ptr<frame::Layout> layout) override;
  void HandleMessage(const nbrt::Message* message) override;
  void OnInitialized() override { LoadColumns(); }
  void LoadColumns() override;
  void OnAccountChanged(nbaccounts::Account* now, nbaccounts::Account* old) override;
  void UpdateWnd() override;
  int CompareRows(const Row& a, const Row& b) override;
  void OnRowAdded(const Row& row) override;
  void OnRowRemoved(const Row& row) override;
  void OnRowShown(const Row& row) override;
  void OnRowHidden(const Row& row) override;
  void AddWindowMenuItems(plat::CMenu& menu) override;
  void AddSettingsPages(frame::SettingsPageList& pages, plat::CWnd* parent) override;
  uint32_t RowTextColor(const Row& row) override;
  void OnGroupSymbol() override;
  void SetGroup(std::shared_ptr<frame::Group> group) override;

  bool HasRightMargin() override;
  double GetRightMarginWidth() override;
  std::shared_ptr<nbui::draw::IWindowElement> GetNewRightMarginElement(const Row& row) override;
  void UpdateRightMarginElement(const Row& row, std::shared_ptr<nbui::draw::IWindowElement>& element) override;
  bool HasLeftMargin() override { return true; }
  double GetLeftMarginWidth() override { return 20; }
  std::shared_ptr<nbui::draw::IWindowElement> GetNewLeftMarginElement(const Row& row) override;
  void UpdateLeftMarginElement(const Row& row, std::shared_ptr<nbui::draw::IWindowElement>& element) override;

  // OrderCacheWindow
  bool IsShownToUser() override;
  bool ShowsActiveOrders() override { return state->SA.value; }
  void QueueRowSelection(const std::shared_ptr<nbui::grid::RowData>& row) override { QueueSelectRow(row); }
  nbui::grid::GridSelectionTarget* SelectionTarget() override { return this; }
  void PostWindowCommand(uint32_t command) override;
  plat::RECT FrameRect() override;
  // The row's items, then a separator.
  void AddRowMenuItems(plat::CMenu& menu, const Row& row) override;

  // The row colour rule over this window's colours.
  uint32_t GetOrderColor(char side, bool executed, bool active, bool styleA, bool styleB, bool blendActive,
                         bool blendCancelled);
  // Runs a command of the table (false for ids that are not the window's).
  bool OnOrderCommand(UINT id);
  // Cancels the shown cancellable rows (skipping the selected ones), one command named so.
  void CancelAll(bool exceptSelected);
  void CancelSelected(const std::string& reason);
  void ManualCancelAll();
  // Takes the trading configuration's order window colours once ("CF").
  void TakeOverColours();
  // The symbols of the window's link.
  void RefreshLinkSymbols();
  bool MultipleAccounts() const;

  std::unique_ptr<QVOrderWndState> state;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void MakePictures(COLORREF colour);
  void MakeButtonLooks();
  void CountRow(const Row& row, bool shown);
};

}  // namespace nbui::orders
