#pragma once
// The option time and sales window ("Option Time && Sales"): the prints of one option, chosen
// by underlier, expiration, strike, root and call or put from the underlier's chain, at most
// 100 rows, oldest dropped first. The choice travels through the window's group: the underlier
// as its symbol, the option as its sub-symbol. User-interface thread only.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Business/marketdata/Quote.h"
#include "runtime/Observer.h"
#include "ui/grid/FIFORowCache.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/grid/RowData.h"
#include "ui/quote/TradeRow.h"
#include "ui/frame/main/LayoutKinds.h"

namespace nbui::draw {
class DEBackground;
class DETextInRect;
class WindowService;
}  // namespace nbui::draw
namespace nbui::controls {
class EditDrop;
class EditRadio;
}  // namespace nbui::controls
namespace nbsecmaster {
struct FullOptionChain;
}  // namespace nbsecmaster
namespace nbsecmaster::MarketData {
class Data;
}

namespace nbui::options {

class NBOptionTimeAndSalesWnd;

namespace optionts {
// A quote's prints (newest first) oldest first for a reload, one per distinct time: the newest
// of equal times.
std::vector<nbmarketdata::Trade> ReloadOrder(const std::deque<nbmarketdata::Trade>& newestFirst);
// The tick of a print against the last price ('D' lower, 'U' higher, else the previous tick);
// the last price becomes the print's.
char NextTick(double& lastPrice, double price, char previousTick);
// The strike of the matching options nearest to the reference (the first on a tie); none: 0.
double NearestStrike(const std::vector<std::shared_ptr<const nborders::OptionInfo>>& options, const std::string& root,
                     int64_t expiry, char side, double reference, std::shared_ptr<const nborders::OptionInfo>* picked = nullptr);
}  // namespace optionts

NB_WINDOW_KIND(NBOptionTimeAndSalesWnd)

class LayoutOptionTimeAndSales : public nbui::grid::LayoutColumnedWnd2,
                                 public nbui::quote::TradeRowColors,
                                 public nbcommon::nb_adt::algebra_case<frame::Layout, LayoutOptionTimeAndSales> {
 public:
  LayoutOptionTimeAndSales();
};

class OptionTradeRow : public nbui::grid::RowData {
 public:
  OptionTradeRow(const nbmarketdata::Trade& print, char tick, std::shared_ptr<const nbui::quote::TradeRowColors> colours);
  uint32_t GetTextColor() const override;
  uint32_t GetBackgroundColor() const override;

  int32_t printKind = 0;
  char tick = 'U';
  std::shared_ptr<const nbui::quote::TradeRowColors> colours;
};

class NBOptionTimeAndSalesWndImpl : public nbrt::Observer {
 public:
  static constexpr int32_t kRows = 100;

  explicit NBOptionTimeAndSalesWndImpl(NBOptionTimeAndSalesWnd* window);
  ~NBOptionTimeAndSalesWndImpl() override;

  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "NBOptionTimeAndSales"; }

  void SetSymbolImpl(const std::string& symbol, bool permitted);
  void OnChainLoaded(const std::shared_ptr<const nbsecmaster::FullOptionChain>& chain);
  void SetOption(const std::string& optionSymbol);
  void ApplyFilters();
  void OnSymbolEntered(const std::string& text);
  void OnExpirationChosen(const std::string& text);
  void OnStrikeChosen(const std::string& text);
  void OnRootChosen(const std::string& text);
  void OnSideChosen(char side);
  void SelectFromOption(const nborders::OptionInfo& option);
  void FillChoiceLists();
  void NarrowChoices();
  void ShowNearestStrike();
  std::string RootEntryText(const std::string& root, int32_t contractType) const;
  void ReloadTrades();
  void AddTradeRow(const nbmarketdata::Trade& print);
  bool IsStandardRoot(const std::string& root) const;
  double UnderlierLow() const;

  NBOptionTimeAndSalesWnd* window;
  nbui::grid::FIFORowTracker<nbui::grid::QVColumnedWnd2> rows;
  std::unique_ptr<nbui::controls::EditDrop> symbolBox, strikeBox, expirationBox, rootBox;
  std::unique_ptr<nbui::controls::EditRadio> sideChoice;
  std::shared_ptr<nbui::draw::DEBackground> separator;
  // Shown over the rows while the underlier's chain came without options.
  std::shared_ptr<nbui::draw::DETextInRect> chainNote;
  nbui::draw::WindowService* chainNoteHost = nullptr;  // the list the note was added to
  bool chainMissing = false;
  int32_t stripHeight = 24;
  std::shared_ptr<std::function<void(const std::string&, bool)>> pendingPermission;
  std::shared_ptr<nbsecmaster::MarketData::Data> underlierData;
  std::shared_ptr<nbmarketdata::Quote> optionQuote;
  double lastPrice = 0;
  char tick = 'U';
  bool rootChosen = false;
  std::string underlier, expirationText, strikeText, optionSymbol, rootText;
  char side = 0;
  std::vector<std::shared_ptr<const nborders::OptionInfo>> options;
  std::set<int64_t> expirations;
  std::set<double> strikes;
  std::map<std::string, int32_t> roots;
  std::vector<std::string> rootList;

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class NBOptionTimeAndSalesWnd : public nbui::grid::QVColumnedWnd2 {
 public:
  explicit NBOptionTimeAndSalesWnd(const nbui::frame::WindowContext& context);
  ~NBOptionTimeAndSalesWnd() override;

  bool Create(std::shared_ptr<frame::Layout> layout) override;
  std::shared_ptr<frame::Layout> GetLayout() override;
  void OnGroupSymbol() override { SymbolSet(); }
  void OnEmbedApply() override;
  void LoadColumns() override;
  plat::RECT GetContentSize() override;
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  std::string GetDetailName() override { return IsWindowVisible() ? "Option Time & Sales" : std::string(); }

  void SymbolSet();
  // The note over the rows that the underlier has no options, while its chain came empty.
  void ShowChainNote();
  static std::string ChainNoteText(const std::string& underlier);
  // Letters go to the symbol box; false for other characters.
  bool OnChar(UINT c, LPARAM flags);
  void LayOutStrip();

  std::unique_ptr<NBOptionTimeAndSalesWndImpl> impl;
  std::shared_ptr<LayoutOptionTimeAndSales> layout;

 private:
  bool attached_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

frame::QVWnd* NewNBOptionTimeAndSalesWnd(nbui::frame::WindowContext& context);
// At start: "Option Time && Sales" builds this window.
void InstallOptionTimeAndSalesWnd();

}  // namespace nbui::options
