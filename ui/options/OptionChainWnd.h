#pragma once
// The option chain window ("Option Chain"): one underlier's expirations and strikes with its
// calls on the left and its puts on the right, filtered by expiration, strike window and
// root. NBOptionChainWndImpl follows the underlier, asks for its chain (keyed off the
// window's thread), rebuilds the lines half a second after a trigger and answers the quote
// service's events; NBOptionChainWnd lays out the filter strip and draws the call, term and
// put panes. Clicks on prices go to the group as PriceSelected, selections to complex
// order entry as OptionSymbolSelected. User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "config/ValueAtomic.h"
#include "runtime/Observer.h"
#include "ui/frame/LayoutTypes.h"
#include "ui/frame/QVBaseWnd2.h"
#include "ui/options/OptionChainData.h"

class EditDrop;
class Service;
class EditSpin;
class NBOptionChainWnd;
struct FullOptionChain;
namespace MarketData {
class Data;
}

class NBOptionChainWndImpl : public Observer {
 public:
  using Root = optionchain::Root;
  using ChainResponse = optionchain::ChainResponse;
  using DateFilter = optionchain::DateFilter;
  using PriceFilter = optionchain::PriceFilter;
  static constexpr int64_t kInitLinesDelay = 5'000'000;     // 0.5 s
  static constexpr int64_t kForceAfterLoss = 300'000'000;   // 30 s

  // One line of a chain pane: the plan's row with the option's market data while shown.
  struct ShownRow {
    optionchain::PlanRow row;
    std::shared_ptr<MarketData::Data> data;
  };

  explicit NBOptionChainWndImpl(NBOptionChainWnd* owner);
  ~NBOptionChainWndImpl() override;

  void HandleMessage(const Message* message) override;
  std::string GetName() const override { return "NBOptionChain"; }

  void SetSymbol(const std::string& symbol, bool permitted);
  void ForceOptionChain();
  void ClearChain();
  void TriggerInitLines();
  void InitLines();
  void OnChainResponse(std::shared_ptr<ChainResponse> response);
  // On the chain builder's thread.
  static void BuildChainResponse(const FullOptionChain& chain,
                                 const std::function<void(std::shared_ptr<ChainResponse>)>& handler);

  // The filter strip's handlers.
  void OnSymbolEdit(const std::string& text);
  void SetDateFilter(const std::string& text);
  void SetPriceFilter(const std::string& text);
  void SetRoot(const std::string& text);
  void SetStrikeCount(int32_t n);
  void OnStrikeCountText(const std::string& text);
  double StrikeCountStep(bool up) const;

  double UnderlierLast() const;

  NBOptionChainWnd* owner;
  std::shared_ptr<ChainResponse> response;
  int32_t termRowCount = 0;
  std::shared_ptr<MarketData::Data> underlier;
  DateFilter effectiveDate, selectedDate;
  PriceFilter priceFilter;
  Root effectiveRoot, selectedRoot;
  std::shared_ptr<EditDrop> symbolBox, dateBox, priceBox, rootBox;
  std::shared_ptr<EditSpin> strikeSpin;
  bool created = false;
  std::string symbol;
  bool forcePending = false;
  bool initLinesPending = false;
  bool firstQuoteSeen = false;
  // The panes' lines (separators included), in step.
  std::vector<ShownRow> calls, puts;
  std::vector<optionchain::PlanRow> terms;
  // How many times the chain was asked for again (ForceOptionChain).
  int32_t chainRequests = 0;
  // The quote service whose connection losses force a request (the application's).
  const Service* quoteService = nullptr;

 private:
  void DetachRows();
  bool quoteJoined_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class NBOptionChainWnd : public QVBaseWnd2 {
 public:
  static constexpr uint32_t kCmdRemoveColumn = 31577, kCmdAddToCOE = 31662, kCmdCopy = 31597;
  static constexpr uint32_t kCmdOpenLevel2 = 31693, kCmdMockPosition = 31735;
  // Price kinds of a click.
  enum PriceKind : int32_t { kNoPrice = 0, kBid = 1, kAsk = 2, kMid = 3 };
  enum Pane : int32_t { kCallPane = 200, kTermPane = 201, kPutPane = 202 };

  NBOptionChainWnd();
  ~NBOptionChainWnd() override;

  bool Create(std::shared_ptr<Layout> layout) override;
  std::shared_ptr<Layout> GetLayout() override;
  void PaintContent(OffDrawGraphics::Canvas& canvas) override;
  void OnGroupSymbol() override;
  void AppendSettingsMenu(CMenu& menu, UINT flags, POINT point) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  std::string GetDetailName() override { return IsWindowVisible() ? "Option Chain" : std::string(); }
  void OnEmbedApply() override;
  void WriteText(std::ostream& out) override;

  // Delayed and immediate forced chain requests (the loss and login rules).
  void TriggerDelayedForceOptionChain();
  void TriggerForceOptionChain();

  // Hit test in client coordinates: the pane, the line index (-1 outside the lines) and the
  // price kind of the column.
  struct Hit {
    int32_t pane = 0;
    int32_t line = -1;
    int32_t kind = kNoPrice;
  };
  Hit HitTest(POINT p) const;
  // The option under a chain-pane line; null for separators and empty sides.
  const NBOptionChainWndImpl::ShownRow* RowAt(int32_t pane, int32_t line) const;
  // A click: selects the line and sends the price of its column to the group.
  void ClickAt(POINT p, bool add);
  void DoubleClickAt(POINT p);
  void SendPriceSelected(const NBOptionChainWndImpl::ShownRow& row, int32_t kind);
  // The selected options, calls first, then puts.
  std::vector<std::string> SelectedSymbols() const;
  optionchain::OptionList SelectedOptions() const;
  void OnSelectOptionsToCOE();
  void CopySelection();
  void Scroll(int32_t lines);
  void RecalcLayout();
  void InvalidateWhole();
  int32_t VisibleLines() const;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point);

  std::unique_ptr<NBOptionChainWndImpl> impl;
  std::shared_ptr<Layout> chainLayout;
  // Settings ("EXP", "STR", "PRS", "RT", "SM", "BORDER", "HV").
  ValueString EXP{"Near Date"}, STR{"Near Money"}, RT{optionchain::Root().Store()};
  ValueLong PRS{6}, BORDER{0};
  ValueBool SM{true}, HV{true};
  std::set<int32_t> callSelection, putSelection;
  int32_t sideHint = 0;
  std::string strategyName;
  int32_t topLine = 0;
  int32_t wheelRemainder = 0;
  int32_t lineHeight = 14;
  RECT stripArea{}, levelOneArea{}, headerArea{}, linesArea{};
  int32_t callWidth = 0, termWidth = 0;

 protected:
  std::shared_ptr<std::function<void(const std::string&, bool)>> permission_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  void OnSize(UINT type, int cx, int cy);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()
};

QVWnd* NewNBOptionChainWnd();
// At start: "Option Chain" builds this window.
void InstallOptionChainWnd();
