#pragma once
// The option chain window ("Option Chain"): one underlier's expirations and strikes with its
// calls on the left and its puts on the right, filtered by expiration, strike window and
// root. NBOptionChainWndImpl follows the underlier, asks for its chain (keyed off the
// window's thread), rebuilds the lines half a second after a trigger and answers the quote
// service's events; NBOptionChainWnd lays out the filter strip and its three grid panes
// (calls, term, puts) side by side, scrolled together by the window's bars. Clicks on prices go to the group as PriceSelected, selections to complex
// order entry as OptionSymbolSelected. User-interface thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "config/ValueAtomic.h"
#include "runtime/Observer.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/QVBaseWnd2.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/options/OptionChainData.h"
#include "ui/options/OptionChainPanes.h"
#include "ui/frame/main/LayoutKinds.h"

namespace nbui::controls { class EditDrop; }
namespace nbui::frame { class Level1Bar; }
namespace nbconfig { class QVConfig; }
namespace nbnet {
class Service;
}  // namespace nbnet
namespace nbui::controls {
class EditSpin;
class NBScrollBar;
class QVSizeBox;
}  // namespace nbui::controls
namespace nbcommands {
struct OL2CommandDef;
}  // namespace nbcommands
namespace nbsecmaster {
struct FullOptionChain;
}  // namespace nbsecmaster
namespace nbsecmaster::MarketData {
class Data;
}

namespace nbui::options {

class NBOptionChainWnd;

// What the chain reaches in windows built over it (the mock trade popup, the watchlists):
// the program installs these at start.
struct OptionChainHooks {
  // The mock trade popup at a point, for a symbol, with a price and a quantity.
  std::function<void(nbui::frame::IWindowManager* manager, plat::POINT point, const std::string& symbol, double price,
                     int32_t quantity)>
      openMockTrade;
  // The names of the watchlists the open watchlist windows show.
  std::function<std::vector<std::string>()> watchlists;
  // Adds the symbols to the named list stored in the window's configuration.
  std::function<void(nbconfig::QVConfig* config, const std::string& name, const std::vector<std::string>& symbols)>
      addToWatchlist;
  static OptionChainHooks& Instance();
};

NB_WINDOW_KIND(LayoutOptionChainWnd)

// "Option Chain": its column catalogue and named sets, its font and bars.
class LayoutOptionChain : public nbui::grid::LayoutColumnedWnd2, public nbcommon::nb_adt::algebra_case<frame::Layout, LayoutOptionChain> {
 public:
  LayoutOptionChain();
};

class NBOptionChainWndImpl : public nbrt::Observer {
 public:
  using Root = optionchain::Root;
  using ChainResponse = optionchain::ChainResponse;
  using DateFilter = optionchain::DateFilter;
  using PriceFilter = optionchain::PriceFilter;
  using Row = std::shared_ptr<nbui::grid::RowData>;
  static constexpr int64_t kInitLinesDelay = 5'000'000;     // 0.5 s
  static constexpr int64_t kForceAfterLoss = 300'000'000;   // 30 s

  explicit NBOptionChainWndImpl(NBOptionChainWnd* owner);
  ~NBOptionChainWndImpl() override;

  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "NBOptionChain"; }

  void SetSymbol(const std::string& symbol, bool permitted);
  void ForceOptionChain();
  void ClearChain();
  void TriggerInitLines();
  void InitLines();
  void OnChainResponse(std::shared_ptr<ChainResponse> response);
  // On the chain builder's thread.
  static void BuildChainResponse(const nbsecmaster::FullOptionChain& chain,
                                 const std::function<void(std::shared_ptr<ChainResponse>)>& handler);

  // The filter strip's handlers.
  void OnSymbolEdit(const std::string& text);
  void SetDateFilter(const std::string& text);
  void SetPriceFilter(const std::string& text);
  void SetRoot(const std::string& text);
  void SetStrikeCount(int32_t n);
  void OnStrikeCountText(const std::string& text);
  double StrikeCountStep(bool up) const;

  // The panes' layouts over a rectangle of the window.
  std::shared_ptr<LayoutChainPane> MakeChainPaneLayout(const plat::RECT& rect, int32_t paneId, int32_t side);
  std::shared_ptr<LayoutTermPane> MakeTermPaneLayout(const plat::RECT& rect);
  // The pane of an id (200, 201, 202), or null.
  ChainPaneBase* PaneOf(int32_t paneId) const;

  NBOptionChainWnd* owner;
  std::shared_ptr<ChainResponse> response;
  int32_t termRowCount = 0;
  std::shared_ptr<nbsecmaster::MarketData::Data> underlier;
  DateFilter effectiveDate, selectedDate;
  PriceFilter priceFilter;
  Root effectiveRoot, selectedRoot;
  std::unique_ptr<nbui::controls::EditDrop> symbolBox, dateBox, priceBox, rootBox;
  std::unique_ptr<nbui::controls::EditSpin> strikeSpin;
  // The underlier's level 1 at the right of the header strip.
  std::unique_ptr<frame::Level1Bar> level1Bar;
  // The header strip's fonts: the symbol box's and the filter boxes' (kept while the
  // window's font settings are missing).
  const nbui::draw::TextFont* symbolFont = nullptr;
  const nbui::draw::TextFont* listFont = nullptr;
  bool created = false;
  bool layingOut = false;
  bool layoutPosted = false;
  std::string symbol;
  bool forcePending = false;
  bool initLinesPending = false;
  bool firstQuoteSeen = false;
  // The panes and the window's bars and grip.
  std::unique_ptr<ChainPane> callsPane, putsPane;
  std::unique_ptr<TermPane> termPane;
  std::unique_ptr<nbui::controls::NBScrollBar> hBar, vBar;
  std::unique_ptr<nbui::controls::QVSizeBox> grip;
  // The lines of the last build, in step over the three panes (separators included).
  std::vector<Row> callRows, termRows, putRows;
  std::vector<optionchain::PlanRow> terms;
  // The column lists last handed to the calls and the puts pane.
  std::vector<nbui::grid::ColumnSpec> handedColumns[2];
  // Each pane's values by key (200, 201, 202).
  std::map<std::string, nbconfig::Value*> paneValues[3];
  int32_t hPosition = 0, vPosition = 0, wheelRemainder = 0;
  int32_t headerHeight = 24;
  // The watchlist names of the last menu.
  std::vector<std::string> watchlistNames;
  // The window's column a header's "Remove Column" takes out, -1 for none.
  int32_t removeColumn = -1;
  bool vShown = false, hShown = false;
  // How many times the chain was asked for again (ForceOptionChain).
  int32_t chainRequests = 0;
  // The quote service whose connection losses force a request (the application's).
  const nbnet::Service* quoteService = nullptr;
  // The window's title as last answered (NBOptionChainWnd::GetMemberName).
  std::string title;

 private:
  void DetachRows();
  bool quoteJoined_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class NBOptionChainWnd : public frame::QVBaseWnd2, public IPaneParent {
 public:
  static constexpr uint32_t kCmdRemoveColumn = 31577, kCmdAddToCOE = 31662, kCmdCopy = 31597;
  static constexpr uint32_t kCmdOpenLevel2 = 31693, kCmdMockPosition = 31735;
  static constexpr uint32_t kCmdMirror = 18924, kCmdChangeColumns = 31579, kCmdChangeFonts = 31578,
                            kCmdToggleHeader = 31580, kCmdSaveToFile = 30650;
  static constexpr UINT kCmdLeft = 30638, kCmdRight = 30639;
  static constexpr UINT kCmdFirstWatchlist = 30001, kCmdLastWatchlist = 30020;
  static constexpr UINT kHBarId = 11016, kGripId = 11017, kVBarId = 11018;
  // Price kinds of a click.
  enum PriceKind : int32_t { kBid = optionpanes::kBid, kAsk = optionpanes::kAsk, kMid = optionpanes::kMid,
                             kNoPrice = optionpanes::kNone };
  enum Pane : int32_t { kCallPane = 200, kTermPane = 201, kPutPane = 202 };

  explicit NBOptionChainWnd(const nbui::frame::WindowContext& context);
  ~NBOptionChainWnd() override;

  bool Create(std::shared_ptr<frame::Layout> layout) override;
  std::shared_ptr<frame::Layout> GetLayout() override;
  void PaintContent(nbui::draw::Canvas& canvas) override;
  void OnGroupSymbol() override;
  void AppendSettingsMenu(plat::CMenu& menu, UINT flags, plat::POINT point) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  std::string GetDetailName() override { return IsWindowVisible() ? "Option Chain" : std::string(); }
  // "Chain " and the loaded chain's underlier, then ", " and the expiration shown when the
  // filter picks one; the window's name while no chain is loaded.
  std::string GetMemberName() override;
  void SetEmbedString(int version, const std::string& text) override;
  void OnEmbedApply() override;
  void WriteText(std::ostream& out) override;
  // The base pages, then "Columns" and "Style" when the kind allows column changes.
  frame::SettingsPageList CreateSettingsForm() override;
  // Named looks: the grid style keys the window hands its panes.
  void ReadStyle(void* style) override;
  void WriteStyle(const void* style) override;
  std::weak_ptr<bool> Alive() const { return alive_; }

  // IPaneParent
  void RecalcLayout() override;
  void OnPaneSelection(int32_t paneId, int32_t line) override;
  void ShowPaneContextMenu(int32_t paneId, plat::CMenu& menu, UINT flags, plat::POINT point) override;
  int32_t GetLineCount() override { return impl->termRowCount; }
  void TriggerScroll() override;
  nbconfig::Value* FindPaneValue(int32_t paneId, const std::string& key) override;
  void AddPaneValue(int32_t paneId, const std::string& key, nbconfig::Value* value, int32_t priority) override;
  void OnPaneSettingsCommand() override;
  void OnPaneGroupCommand(UINT id) override;
  void OnPaneChar(UINT character, UINT flags) override;
  void BringFocusIntoView() override;
  void RecalcLayoutLater() override;
  nbaccounts::Account* PaneAccount() override { return account; }
  BOOL OnPaneCommand(WPARAM wParam, LPARAM lParam) override { return OnCommand(wParam, lParam); }
  void OnPriceClick(const std::shared_ptr<nbsecmaster::MarketData::Data>& data, int32_t kind) override;
  void OnPriceDoubleClick(int32_t paneId, const std::shared_ptr<nbui::grid::RowData>& row, int32_t kind) override;

  // Delayed and immediate forced chain requests (the loss and login rules).
  void TriggerDelayedForceOptionChain();
  void TriggerForceOptionChain();

  // The option of a chain pane's line; null for separators and empty sides.
  const ChainRow* RowAt(int32_t pane, int32_t line) const;
  void SendPriceSelected(const std::shared_ptr<nbsecmaster::MarketData::Data>& data, int32_t kind);
  // The selected chain rows, calls first, then puts, each in line order.
  std::vector<const ChainRow*> SelectedRows() const;
  std::vector<std::string> SelectedSymbols() const;
  optionchain::OptionList SelectedOptions() const;
  void OnSelectOptionsToCOE();
  void CopySelection();
  // An option command that sends ('M'): its order on the row's option through the launcher.
  bool RunSendCommand(const ChainRow& row, const nbcommands::OL2CommandDef& d);
  // The one selected option in an options quote window of a new group of its own.
  void OpenSelectionInLevel2();
  // The first selected option (calls first) in the mock trade popup at the cursor.
  void AddMockPosition();
  // The selected options to the watchlist of the menu's n-th name (1 to 20).
  void SendToWatchlist(int32_t n);
  // Line up and down, pages, first and last, left and right across the panes.
  void OnChainKey(UINT id);
  // The three lists' common top line, clamped to the lines there are.
  void ScrollTo(int32_t line);
  void ScrollHorizontallyTo(int32_t position);
  // Window's settings onto the panes (style keys and columns).
  void ApplyPaneSettings();
  void InvalidateWhole();
  int32_t VisibleLines() const;
  BOOL OnMouseWheel(UINT flags, short delta, plat::CPoint point);
  void OnVScroll(UINT code, UINT position, plat::CScrollBar* bar);
  void OnHScroll(UINT code, UINT position, plat::CScrollBar* bar);

  std::unique_ptr<NBOptionChainWndImpl> impl;
  std::shared_ptr<frame::Layout> chainLayout;
  // The kind's descriptor (a plain one when made from another layout).
  const LayoutOptionChain& Kind() const;
  // Settings ("EXP", "STR", "PRS", "RT", "SM", "M" and the grid style keys the panes share).
  nbconfig::ValueString EXP{"Near Date"}, STR{"Near Money"}, RT{optionchain::Root().Store()};
  nbconfig::ValueLong PRS{6};
  nbconfig::ValueBool SM{true}, M{false};
  // Mend: the underlier of a chain in no group ("SYM"). A new chain joins no group, so
  // without it a saved layout brought the chain back empty.
  nbconfig::ValueString SYM{""};
  nbui::grid::GridStyle style;
  int32_t sideHint = 0;
  std::string strategyName;
  // The header strip: fonts from "FNN" and "FNS", each control as wide as its sample text.
  void PlaceHeaderStrip();
  // The scroll bars and the grip in the colour scheme's frame colours.
  void ApplyFrameColours();
  plat::RECT stripArea{};
  COLORREF separatorColour = RGB(70, 70, 70);

 protected:
  std::shared_ptr<std::function<void(const std::string&, bool)>> permission_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  void OnSize(UINT type, int cx, int cy);
  // A letter, ',' or '.' starts editing the symbol box with it.
  void OnChar(UINT character, UINT repeat, UINT flags);
  // Focus arriving from anywhere but the calls pane moves on to the calls pane.
  void OnSetFocus(plat::CWnd* old);
  DECLARE_MESSAGE_MAP()
};

frame::QVWnd* NewNBOptionChainWnd(nbui::frame::WindowContext& context);
// At start: "Option Chain" builds this window.
void InstallOptionChainWnd();

}  // namespace nbui::options
