#pragma once
// The "Order Imbalances" window: one line per symbol the quote server reports an order
// imbalance for, filtered by market ("ILO", "INO", "IAO", "ISO") and by the user's
// imbalance entitlements. The caption counts the buy and sell imbalances; once every shown
// imbalance has cleared the window empties itself. Symbols go to the clipboard, to list
// order entry commands and to a new list order entry window. User-interface thread only.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/ValueAtomic.h"
#include "runtime/ObserverSet.h"
#include "runtime/Schedulable.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/scanner/ImbalanceRows.h"

namespace nbquotes {
class ServiceQuote;
}  // namespace nbquotes
namespace nbaccounts { class Account; }

namespace nbui::scanner {

class QVImbalanceWnd;

class QVImbalanceWndImpl {
 public:
  explicit QVImbalanceWndImpl(QVImbalanceWnd* window);

  QVImbalanceWnd* window;
  std::vector<std::string> listCommandNames;
  nbconfig::ValueBool ILO{false}, INO{false}, IAO{false}, ISO{false};
  nbconfig::ValueString CCS{""};
  nbrt::Schedulable captionRefresher;
  nbrt::Schedulable resetEnd;
  std::unordered_map<std::string, std::shared_ptr<ImbalanceRow>> symbols;
  int shown = 0, buys = 0, sells = 0;
  bool resetting = false;
  plat::CWnd* listOrderEntry = nullptr;
  nbrt::attachment quoteStatus;  // the quote service's connection notices
};

class QVImbalanceWnd : public nbui::grid::QVColumnedWnd2 {
 public:
  static constexpr UINT kCmdSelectAll = 31596, kCmdCopy = 31597, kCmdFirstListCommand = 31607,
                        kCmdLastListCommand = 31626, kCmdPasteIntoListOrderEntry = 31627,
                        kCmdOpenListOrderEntry = 31628, kCmdPaste = 31599, kCmdCopyConfiguration = 31646,
                        kCmdCopySymbols = 31647, kCmdCopySelectionSymbols = 31657, kCmdResubscribe = 32869,
                        kCmdCopyTop5 = 32872, kCmdCopyTop100 = 32878, kCmdCopyAllSymbols = 32879,
                        kCmdListed = 32888, kCmdNasdaq = 32889, kCmdArca = 32890, kCmdSmallCap = 32891;
  static constexpr int64_t kCaptionDelay = 250'000;  // 25 ms in 100 ns ticks
  static constexpr int64_t kResetQuiet = 5'000'000;  // 0.5 s

  explicit QVImbalanceWnd(const nbui::frame::WindowContext& context);
  ~QVImbalanceWnd() override;

  bool Create(std::shared_ptr<frame::Layout> layout) override;
  std::shared_ptr<frame::Layout> GetLayout() override;
  void OnInitialized() override {
    if (!loaded_) LoadColumns();
  }
  void LoadColumns() override;
  void HandleMessage(const nbrt::Message* message) override;
  void AppendSettingsMenu(plat::CMenu& menu, UINT flags, plat::POINT point) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The line of one imbalance report: a new one when it passes, else the one shown, its
  // cells refreshed in place.
  void OnImbalance(const ImbalanceInfo& info);
  void CalculateImbalanceCounts();
  void UpdateCaption();
  void Resubscribe();
  void ClearRows();
  // The window's own items ahead of the grid's.
  void BuildContextMenu(plat::CMenu& menu);
  // A line of market m passes the market filters.
  bool PassesFilters(char market) const;
  bool Entitled(char market) const;

  // What Copy and the symbol copies put on the clipboard.
  std::string CopyText();
  std::string SymbolsText(bool selected);
  std::string TopSymbolsText(int limit);
  const std::string& Caption() const { return caption_; }

  std::unique_ptr<QVImbalanceWndImpl> impl;

 private:
  nbquotes::ServiceQuote* Service() const;
  void ClearUnentitledFilters();
  void OnListCommand(size_t index);
  void OnOpenListOrderEntry();
  void OnCopyConfiguration();
  void Toggle(nbconfig::ValueBool& filter);
  std::shared_ptr<LayoutImbalanceWnd> layout_;
  std::string caption_;
  bool loaded_ = false;
};

// "Order Imbalances" builds this window from now on.
void InstallImbalanceWnd();

}  // namespace nbui::scanner
