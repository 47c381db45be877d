#pragma once
// The per-symbol digest of one day's trading: level 1 figures, high and low with a new-high and
// new-low state, the last trade, the one-minute bar chart, statistics over the last 1 to 61
// bars, imbalance, indication and limit band figures. Re-broadcasts each handled message.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "Business/orders/SymData.h"
#include "Business/charts/ChartBars.h"
#include "runtime/Message.h"
#include "runtime/NimbrelTraderQuoteViews.h"
#include "runtime/Observable.h"
#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"
#include "runtime/ObserverSlot.h"

namespace nbsecmaster {

struct SummaryWindow {
  double high = 0, low = 0;
  double close = 0;  // the reference price n + 1 bars back
  int64_t volume = 0;
  int32_t extremeTime = 0;
  char trend = 0;
  char state = 0;  // 2 new high, 1 at the high, 0 neither, -1 at the low, -2 new low
};

struct SummaryData {
  static constexpr int kWindows = 61;

  std::array<SummaryWindow, kWindows> windows{};  // window n covers the newest n + 1 bars
  nbcharts::HistChartMessages::MsgHistChart chart;
  std::shared_ptr<const nborders::SymData> symData;
  std::string symbol, description, securityType;
  int64_t updateFlags = 0;  // bit 0 last changed, bit 1 new day low, bit 2 new day high
  double tradeLast = 0, snapshotLast = 0;
  double last = 0, open = 0, high = 0, low = 0, closePrice = 0;
  int64_t volume = 0;
  double previousClose = 0;
  int64_t auxCount = 0;
  double bid = 0, ask = 0;
  int32_t bidSize = 0, askSize = 0;
  std::string primaryMarket;
  double extra1 = 0, extra2 = 0, extra3 = 0;
  int64_t extra4 = 0;
  double extra5 = 0, extra6 = 0;
  int32_t extra7 = 0, extra8 = 0;
  std::unordered_map<std::string, int32_t> borrowableByGroup;
  std::unordered_map<std::string, double> marginByGroup;
  double marginRate = 100.0;
  double extra9 = 0;
  int64_t imbalancePairA = 0, imbalancePairB = 0;
  int64_t imbalanceFigure1 = 0, imbalanceFigure2 = 0, imbalanceFigure3 = 0;
  double imbalancePrice1 = 0, imbalancePrice2 = 0, imbalancePrice3 = 0, imbalancePrice4 = 0, imbalancePrice5 = 0,
         imbalancePrice6 = 0;
  int64_t imbalanceTime = 0;
  double luldPriceLow = 0, luldPriceHigh = 0;
  double yearLow = 0, yearHigh = 0;
  // The level 1 snapshot's trailing figures in message order (slots below); a level 1 update
  // refreshes only kLevelUpdatedFigure.
  std::array<double, 8> levelFigures{};
  double indicationPrice1 = 0, indicationPrice2 = 0;
  int32_t indicationCount = 0;
  int32_t updateTime = 0;  // ms since midnight UTC of the last level 1 update
  int32_t lastTradeTime = 0, lastTradeSize = 0;
  int32_t roundLot = 100;
  int32_t borrowable = -1;
  int32_t extremeTime = 0;
  char dayTrend = 0, dayState = 0;
  bool answered = false, valid = false, refused = false, listed = false;
  char l1Letter2 = '0', l1Letter = ' ', imbalanceLetter1 = ' ', imbalanceLetter2 = ' ', luldLetter = ' ';

  // The trade price tradeLast held before a level 1 update's trade moved it; 0 until a trade
  // moved it since the last snapshot.
  double previousTradeLast = 0;
  // The level 1 snapshot's date after its trailing figures (year | month << 16 | day << 24;
  // 0 none).
  uint32_t levelDate = 0;

  // Slots of levelFigures, named after the snapshot fields that fill them: price 9, count 3,
  // price 10, price 11, counts 4 and 5, price 12, count 6. The update's price change lands in
  // the price 10 slot, the figure the quote refreshes from it too; the counts are the
  // snapshot's alone.
  enum LevelFigure : size_t {
    kLevelPrice9,
    kLevelCount3,
    kLevelPrice10,
    kLevelPrice11,
    kLevelCount4,
    kLevelCount5,
    kLevelPrice12,
    kLevelCount6,
    kLevelUpdatedFigure = kLevelPrice10,
  };
};

// Statistics over the last N bars (N from 1 to 60; other N use the day's figures).
namespace IntradayMinuteStats {
double RangePercent(const SummaryData& s, int32_t n);
// nowTicks: the current UTC time (0: the clock's), read for N of 0 or less.
double AveragePerMinute(const SummaryData& s, int32_t n, int64_t nowTicks = 0);
}  // namespace IntradayMinuteStats

class CurrentAccount;

// Where a summary subscribes its feeds: the quote service (1) or the scanner service (2).
class SummaryFeeds {
 public:
  enum Map { kChart, kImbalance, kIndications, kL1, kL1Change, kIndex };
  virtual ~SummaryFeeds() = default;
  virtual void Subscribe(int32_t service, Map map, const std::string& symbol, nbrt::Observer* observer) = 0;
  virtual void Unsubscribe(int32_t service, Map map, const std::string& symbol, nbrt::Observer* observer) = 0;
  // The application is shutting down: no new subscriptions of the quote service's own maps.
  virtual bool ShuttingDown() const { return false; }
  // The account whose entries of the per-account figures a summary takes (null: none).
  virtual const CurrentAccount* WorkingAccount() const = 0;
  // The security master whose NYSE list a summary's listing comes from (null: none listed).
  virtual const nborders::SecurityMasterLink* SecurityMaster() const = 0;
};

}  // namespace nbsecmaster

namespace nbsorter::SorterMessages {
enum : uint32_t { kMsgSummaryInit = 7004 };

// A complete copy of a summary's data for a new client, with the client's slot in the sender's
// observer set and that set.
class MsgSummaryInit final : public nbrt::Message, public nbsecmaster::SummaryData, public nbrt::NimbrelTrader::N_MsgClientSummaryInit {
 public:
  static constexpr size_t kBlock = 4096;
  // In a block of the calling thread's message memory.
  static nbrt::NBPtr::buffer_ptr New();
  MsgSummaryInit() : nbrt::Message(kMsgSummaryInit) {}
  const nbrt::NimbrelTrader::N_Message* ExtensionView() const override { return this; }
  uint32_t GetMessageType() const override { return type; }
  const char* GetSymbol() const override { return symbol.c_str(); }
  nbrt::ObserverSlot sorterToken;
  std::weak_ptr<nbrt::ObserverSet> sourceSet;
};
}  // namespace nbsorter::SorterMessages

namespace nbsecmaster {

class Summary : public SummaryData, public nbrt::Observable, public nbrt::Observer, public nbrt::NimbrelTrader::N_Summary {
 public:
  enum SourceKind : int32_t { kNone = 0, kQuote = 1, kScanner = 2, kOwnerFed = 3, kNoFeeds = 4 };

  explicit Summary(const std::string& symbol);
  // Observers and the summary itself on the owner's queue (the extension interface's).
  static std::unique_ptr<Summary> SummaryForSorter(const std::string& symbol, const nbrt::Observer& owner);
  // Observers and the summary itself on that queue (a strand's).
  static std::unique_ptr<Summary> SummaryForSorter(const std::string& symbol, std::shared_ptr<nbrt::ObserverQueue> queue);
  ~Summary() override;

  // Adds the client to the observers and sends it a copy of the data (posted to the summary's
  // own thread when called elsewhere).
  void AddClient(nbrt::ObserverSlot client);

  // Quote and scanner kinds subscribe through the feeds handed here (null: nothing), kept for
  // the unsubscription; the owner-fed and no-feed kinds take none.
  void Subscribe(int32_t kind, std::shared_ptr<SummaryFeeds> feeds);
  void Unsubscribe();
  int32_t SourceKindOf() const { return sourceKind_; }

  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "Summary " + symbol; }
  // The extension interface's observable pair: its own observer set. A summary for a refused
  // symbol tells the new observer with a quote error.
  void N_Attach(nbrt::NimbrelTrader::N_Observer* observer, const int64_t* filterCodes, int32_t count) override;
  void N_Detach(nbrt::NimbrelTrader::N_Observer* observer) override;

  // The extension view.
  bool IsAnswered() const override { return answered; }
  bool IsValid() const override { return valid; }
  const char* GetSymbol() const override { return symbol.c_str(); }
  const char* GetDescription() const override { return description.c_str(); }
  const char* GetSecurityType() const override { return securityType.c_str(); }
  bool IsListed() const override { return listed; }
  double GetLast() const override { return last; }
  double GetOpen() const override { return open; }
  double GetHigh() const override { return high; }
  double GetLow() const override { return low; }
  double GetClose() const override { return closePrice; }
  int64_t GetVolume() const override { return volume; }
  double GetPrevClose() const override { return previousClose; }
  int64_t GetAuxCount() const override { return auxCount; }
  double GetBid() const override { return bid; }
  double GetAsk() const override { return ask; }
  int32_t GetBidSize() const override { return bidSize; }
  int32_t GetAskSize() const override { return askSize; }
  char GetL1Letter() const override { return l1Letter; }
  int32_t GetBorrowable() const override { return borrowable; }
  double GetMarginRate() const override { return marginRate; }
  const char* GetPrimaryMarket() const override { return primaryMarket.c_str(); }
  double GetExtra1() const override { return extra1; }
  double GetExtra2() const override { return extra2; }
  double GetExtra3() const override { return extra3; }
  int64_t GetExtra4() const override { return extra4; }
  double GetExtra5() const override { return extra5; }
  double GetExtra6() const override { return extra6; }
  int32_t GetExtra7() const override { return extra7; }
  int32_t GetExtra8() const override { return extra8; }
  int64_t GetImbalancePairA() const override { return imbalancePairA; }
  int64_t GetImbalancePairB() const override { return imbalancePairB; }
  int64_t GetImbalanceFigure1() const override { return imbalanceFigure1; }
  int64_t GetImbalanceFigure2() const override { return imbalanceFigure2; }
  int64_t GetImbalanceFigure3() const override { return imbalanceFigure3; }
  double GetImbalancePrice1() const override { return imbalancePrice1; }
  char GetImbalanceLetter1() const override { return imbalanceLetter1; }
  char GetImbalanceLetter2() const override { return imbalanceLetter2; }
  double GetImbalancePrice2() const override { return imbalancePrice2; }
  double GetImbalancePrice3() const override { return imbalancePrice3; }
  double GetImbalancePrice4() const override { return imbalancePrice3; }  // the third again
  double GetImbalancePrice5() const override { return imbalancePrice5; }
  double GetImbalancePrice6() const override { return imbalancePrice6; }
  int64_t GetImbalanceTimeSeconds() const override { return imbalanceTime / 10000000; }
  double GetExtra9() const override { return extra9; }
  char GetL1Letter2() const override { return l1Letter2; }
  const nbrt::NimbrelTrader::N_Chart* GetChart() const override { return &chart; }
  double GetHighN(int32_t n) const override { return WindowHigh(n); }
  double GetLowN(int32_t n) const override { return WindowLow(n); }
  double GetCloseN(int32_t n) const override { return WindowClose(n); }
  int64_t GetVolumeN(int32_t n) const override { return WindowVolume(n); }
  double GetChangeN(int32_t n) const override { return WindowChange(n); }
  double GetChangePercentN(int32_t n) const override { return WindowChangePercent(n); }
  int32_t GetTrendN(int32_t n) const override { return WindowTrend(n); }
  double GetRangeN(int32_t n) const override { return WindowRange(n); }
  double GetRangePercentN(int32_t n) const override { return IntradayMinuteStats::RangePercent(*this, n); }
  double GetAveragePerMinuteN(int32_t n) const override { return IntradayMinuteStats::AveragePerMinute(*this, n); }
  int32_t GetLastTradeSize() const override { return lastTradeSize; }
  int32_t GetLastTradeTime() const override { return lastTradeTime; }
  int32_t GetUpdateTime() const override { return updateTime; }
  double GetOpenChange() const override { return open - previousClose; }
  double GetOpenChangePercent() const override { return PercentOfPreviousClose(open); }
  double GetBidChange() const override { return bid - previousClose; }
  double GetAskChange() const override { return ask - previousClose; }
  double GetExtra1Change() const override { return extra1 - previousClose; }
  double GetExtra1ChangePercent() const override { return PercentOfPreviousClose(extra1); }
  double GetExtra5Change() const override { return extra5 - previousClose; }
  double GetExtra6Change() const override { return extra6 - previousClose; }
  double GetIndicationPrice1() const override { return indicationPrice1; }
  double GetIndicationPrice2() const override { return indicationPrice2; }
  int32_t GetIndicationCount() const override { return indicationCount; }
  int32_t GetRoundLot() const override { return roundLot; }
  char GetLuldLetter() const override { return luldLetter; }
  double GetLuldPriceLow() const override { return luldPriceLow; }
  double GetLuldPriceHigh() const override { return luldPriceHigh; }

  // The window figures of the extension view: N from 1 to 60 is window N - 1, else the day's.
  double WindowHigh(int32_t n) const;
  double WindowLow(int32_t n) const;
  double WindowClose(int32_t n) const;
  int64_t WindowVolume(int32_t n) const;
  double WindowChange(int32_t n) const;
  double WindowChangePercent(int32_t n) const;
  int32_t WindowTrend(int32_t n) const;
  double WindowRange(int32_t n) const;

 private:
  // (price - previousClose) x 100 / previousClose, 0 without a previous close.
  double PercentOfPreviousClose(double price) const {
    return previousClose != 0 ? (price - previousClose) * 100 / previousClose : 0;
  }
  void OnL1(const nbrt::Message* m);
  void OnL1Update(const nbrt::Message* m);
  void OnChartUpdate(const nbrt::Message* m);
  void UpdateWindows(double price, double hi, double lo, int64_t size);
  void RecomputeWindows();
  void MakeSymData();
  void Broadcast(const nbrt::Message* m);
  void BroadcastError();  // a new quote error for the symbol to the observers
  void Feeds(bool subscribe);
  // The working account's entries of the per-account figures (none: 25.0 and -1).
  double WorkingAccountEntry(const std::unordered_map<std::string, double>& map) const;
  int32_t WorkingAccountIndex(const std::map<std::string, uint8_t>& map) const;

  Summary(const std::string& symbol, std::shared_ptr<nbrt::ObserverQueue> queue);
  void Init(const std::string& symbol);
  void AddClientHere(const nbrt::ObserverSlot& client);

  nbrt::ObserverSlot sorterToken_;  // from a MsgSummaryInit
  std::weak_ptr<nbrt::ObserverSet> sourceSet_;
  int32_t sourceKind_ = kNone;
  std::shared_ptr<SummaryFeeds> feeds_;
};

}  // namespace nbsecmaster
