#pragma once
// The client's picture of one symbol: its level 1 figures, its level 2 montage, the direct
// books and per-source lists of its detail, its recent prints and a few statistics. A quote
// is shared: windows, market data objects, orders and positions hold it; the registries
// hand it out and purge it when nobody else holds it. It is bound to the thread that made
// it and changes only there, through its message handler, broadcasting each applied
// message to its own observers.
#include <array>
#include <atomic>
#include <functional>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Business/marketdata/CircularVector.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/MMQuote.h"
#include "Business/marketdata/QuoteDetail.h"
#include "Business/marketdata/QuoteRegistry.h"
#include "runtime/Observable.h"
#include "runtime/Observer.h"

namespace nbnet::InternalMessages {
struct MsgConnectionLost;
}  // namespace nbnet::InternalMessages
namespace nbquotes::QuoteMessages {
class MsgMmidWithSymbol;
class MsgRspError;
class MsgRspGreeks;
class MsgRspIndicationUpdate;
class MsgRspL1;
class MsgRspL1Change;
class MsgRspL1Update;
class MsgRspL2;
class MsgRspL2Update;
class MsgRspLULD;
class MsgRspOptionChain;
class MsgRspOptionInfo;
class MsgRspOptionLevel1Static;
class MsgRspOptionLevel1Update;
class MsgRspOptionTradeStatic;
class MsgRspOptionTradeUpdate;
class MsgRspOrderImbalance;
class MsgRspTRADE;
class MsgRspTRADEClosingReport;
class MsgRspTRADECorrection;
class MsgRspTRADEUpdate;
}  // namespace nbquotes::QuoteMessages
namespace nbquotes {
class ServiceQuote;
}  // namespace nbquotes
namespace nborders { struct SymData; }

namespace nbmarketdata {

class QuoteFullView;
namespace FullQuoteMessages {
class MsgGeneralOp;
class MsgGlobalQuoteDataUpdate;
}  // namespace FullQuoteMessages

// One print of the quote's ring (newest first, at most 100), stamped with the inside market
// of its arrival. History prints carry no inside: bid 0, ask 999999999, sizes 0, status ' '.
struct Trade final : nbrt::NimbrelTrader::N_Trade {
  double price = 0;
  int32_t size = 0;
  int32_t insidePosition = 0;  // against the inside, -2 below the bid to 2 above the ask
  int64_t time = 0;            // 100-ns ticks since 1970
  int32_t reserved = 0;
  std::string market;
  double bid = 0;
  int32_t bidSize = 0;
  double ask = 0;
  int32_t askSize = 0;
  char marketStatus = ' ';
  int32_t flags = 0;  // the print's flags, 2 added for a new low, 4 for a new high
  std::string condition = "    ";

  Trade() = default;
  Trade(std::string_view condition, double price, int32_t size, int32_t insidePosition, int64_t time, double bid,
        int32_t bidSize, double ask, int32_t askSize, char marketStatus, int32_t reserved, std::string_view market,
        int32_t flags)
      : price(price), size(size), insidePosition(insidePosition), time(time), reserved(reserved), market(market),
        bid(bid), bidSize(bidSize), ask(ask), askSize(askSize), marketStatus(marketStatus), flags(flags),
        condition(condition) {}
  Trade(const Trade&) = default;
  Trade& operator=(const Trade&) = default;
  // A copy with another inside position.
  Trade(const Trade& other, int32_t position) : Trade(other) { insidePosition = position; }

  // The extension view of the print.
  double GetPrice() const override { return price; }
  int32_t GetSize() const override { return size; }
  int32_t GetFlags() const override { return flags; }
  int64_t GetTimeSeconds() const override { return time / 10'000'000; }
  const char* GetMarket() const override { return market.c_str(); }
  // The first character of the condition that is not a blank; ' ' when there is none.
  char GetSaleCondition() const override {
    for (char c : condition)
      if (c != ' ') return c;
    return ' ';
  }
};

class Quote : public nbrt::Observer, public nbrt::Observable, public std::enable_shared_from_this<Quote> {
 public:
  static constexpr double kNoAsk = 999999999.0;

  // Made with the market data host its subscriptions, rights and logs come from.
  explicit Quote(MarketDataHost& host, std::string name = std::string());
  // Made with a host the quote keeps alive (a registry's, which may go before the quote).
  explicit Quote(std::shared_ptr<MarketDataHost> host, std::string name = std::string());
  ~Quote() override;

  // The host the quote was made with.
  MarketDataHost& Host() const { return host_; }

  // Observer.
  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override;

  // Changes the symbol and moves every subscription to it.
  void SetSymbol(const std::string& newSymbol);
  // Drops every subscription of the quote.
  void Release();
  bool IsValid() const { return symData != nullptr && l1Valid; }
  // A level 2 snapshot has come since the last reset and the montage holds entries.
  bool IsBookValid() const { return bookValid && !(bids.empty() && asks.empty()); }
  // A diagnostic snapshot, as the (first, second) texts of its log entries.
  std::vector<std::pair<std::string, std::string>> DumpEntries() const;
  bool SetTierSize(int32_t size);
  static bool SetTierSize(const std::string& symbol, int32_t size);
  // The tier size the symbol had before a change that is not saved: remembered once, put back
  // when the quote changes symbol (RestoreTierSize, run by SetSymbol).
  void RememberTierSize();
  bool RestoreTierSize();

  // Posts a tier-size notice to the observers watching the symbol's tier size.
  static void PostTierSizeToWatchers(const std::string& symbol, const nbrt::NBPtr::buffer_ptr& notice);

  // Prices.
  std::array<int32_t, 2> GetPricePrecision() const;
  std::array<int32_t, 2> GetDecimals() const;
  double GetPriceForMarket(const std::string& market) const;
  int64_t GetTimeForMarket(const std::string& market) const;
  bool HasPrintedOnMarket(const std::string& market) const;
  // Empty when the name has no entry in the host's current record (the quote's own registry's,
  // for the members).
  static std::string FindListedName(MarketDataHost& host, const std::string& name);
  static std::string FindAlias(MarketDataHost& host, const std::string& name);
  std::string FindListedName(const std::string& name) const;
  std::string FindAlias(const std::string& name) const;
  // The margin requirement percent of the symbol for a margin group code (100 without data).
  double GetMarginRequirement(std::string_view group, bool flag) const;
  double RoundPrice(double price, bool isBid) const;
  int32_t GetBorrowableFor(const std::string& accountName) const;
  const std::vector<std::string>& GetOptionSymbols();
  static bool UnwatchTierSize(const std::string& symbol, const nbrt::Observer* observer);
  static void WatchTierSize(const std::string& symbol, const nbrt::Observer* observer);

  // Position code of an entry's change against the inside; -1 when nothing changed.
  int32_t ComputePosManCode(double previousBid, double bid, double previousAsk, double ask, bool isBid,
                            double previousPrice, double newPrice, double previousSize, double newSize,
                            double& figure1, double& figure2) const;

  // Book maintenance and message handling.
  void ResetMarketData();
  // 10000 for the security type "O", else the process-wide default; a change reconfigures
  // the direct books.
  void UpdatePriceScale();
  void RecomputeInside();
  // While crossed entries are hidden: marks the montage entries crossed by a newer entry of
  // a source list or a direct book.
  void MarkCrossedEntries();
  int CompareEntries(const MMQuote& a, const MMQuote& b) const;
  // Level 1 figures; on a canonical quote without book they are the inside.
  void SetInsideFromLevel1(double bid, int32_t bidSize, double ask, int32_t askSize);
  int UpsertSourceBid(char source, const MMQuote& entry, double& oldPrice, int32_t& oldLots, bool compare);
  int UpsertSourceAsk(char source, const MMQuote& entry, double& oldPrice, int32_t& oldLots, bool compare);
  // Direct books in the montage, after the global record's depth table.
  void UpdateDirectBook(const std::string& name);
  void EnableDirectBook(const std::string& name);
  void DisableDirectBook(const std::string& name);
  void RefreshDirectBooks();
  // Prints: the ring (newest first, at most 100), the per-market figures and the volume at
  // price; a print's position against the inside (-2 to 2).
  void AddPrint(const Trade& print);
  int PrintPosition(double price) const;
  // A position event (code 0 to 24 a position code, 25 a print, 26 a book change) to the
  // quote's observers.
  void NotifyPositionEvent(int32_t code, const std::string& mmid, bool isBid, double figure1, double figure2,
                           bool withSymbol = true);
  // Upserts an entry into a montage list; the result tells what changed.
  int UpsertEntry(const MMQuote& entry, MMQuoteList& list, double& oldPrice, int32_t& oldLots, bool remember,
                  bool compare);
  // Book ordering and insertion: a copy of the entry goes before the first entry it does
  // not sort after (the newest first among equals); remember makes it the side's last
  // inserted entry.
  MMQuoteList::iterator InsertEntry(const MMQuote& entry, MMQuoteList& list, MMQuoteList::iterator position,
                                    bool remember);

  // Re-sorting: stably by the ordering, or (reinsert) by inserting every entry again from
  // the last to the first; RepriceList first recomputes the rounded and display prices.
  // ResortAll sorts the montage and re-inserts every source list.
  void SortList(MMQuoteList& list, bool reinsert);
  void RepriceList(MMQuoteList& list, bool reinsert);
  void ResortAll();

  // The NASDAQ figures from the source 'Q' lists (skipped for a canonical quote without book).
  void RecomputeNasdaqBest();

  // Book queries over the montage.
  // The primary market's entry price ("PAFC" read as "ARCA"); 0 when it has none.
  double PrimaryMarketBid() const;
  double PrimaryMarketAsk() const;
  // The market maker's montage entry (ids compared exactly); null when absent.
  MMQuote* FindBidMM(std::string_view mmid);
  MMQuote* FindAskMM(std::string_view mmid);
  const MMQuote* FindBidMM(std::string_view mmid) const;
  const MMQuote* FindAskMM(std::string_view mmid) const;
  // Shares of the side's entries at the price or better (within a display tick), leaving out
  // hidden, crossed and preferred entries and, with an id, other market makers.
  int32_t SizeAtOrBetter(std::string_view mmid, bool isBid, double price) const;
  // Stepping through the entries a window shows. A position is an element of bids or asks
  // with the list's end; an index of kBeforeFirst stands before the first entry.
  static constexpr uint64_t kBeforeFirst = 0xFFFFFFFFu;
  // The shown entry at or after position (position moves past it); none at the end or, while
  // hidden entries are not shown, at the first hidden entry.
  MMQuote* NextShownEntry(MMQuoteList::iterator& position, MMQuoteList::iterator end) const;
  // The shown entry after the one at index (index moves to it); at the end the last one with
  // atEnd set.
  MMQuote* StepShownEntries(uint64_t& index, MMQuoteList::iterator& position, MMQuoteList::iterator end,
                            bool& atEnd) const;
  // The shown entry at index (or the last one when fewer are shown; index follows).
  MMQuote* ShownEntryAt(uint64_t& index, MMQuoteList::iterator& position, MMQuoteList::iterator end) const;

  // Level 1 block figures copied as received.
  struct Level1BlockA {
    double figure1 = 0, figure2 = 0, figure3 = 0, figure4 = 0;
    int64_t figure5 = 0;
    double figure6 = 0, figure7 = 0;
  };
  struct Level1BlockB {
    double figure1 = 0, figure2 = 0, figure3 = 0;
    int64_t figure4 = 0;
    double figure5 = 0, figure6 = 0;
    int32_t value1 = 0, value2 = 0;
    double figure7 = 0;
  };
  struct Level1BlockD {
    int64_t figure1 = 0, figure2 = 0;
    double figure3 = 0;
    int64_t figure4 = 0;
    int32_t date = 0;
  };
  struct ImbalanceBlock {
    std::array<int32_t, 5> values{};
    double figure1 = 0;
    std::array<char, 3> status{' ', ' ', ' '};
    std::array<double, 6> figures{};  // figures 2 to 7
  };
  struct IndicationBlock {
    double price1 = 0, price2 = 0;
    int32_t number = 0;
  };

  CircularVectorUInt bidUpTimes{12}, bidDownTimes{12}, askUpTimes{12}, askDownTimes{12};
  CircularVectorUInt upTimes{24}, downTimes{24};

 private:
  // Destroyed after every member the destructor's unsubscriptions reach the host through.
  std::shared_ptr<MarketDataHost> hostHold_;
  MarketDataHost& host_;

 public:
  std::shared_ptr<nbquotes::ServiceQuote> quoteService;
  std::string symbol;
  std::string name;
  std::shared_ptr<const nborders::SymData> symData;
  std::shared_ptr<void> symDataRequest;
  bool canonical = false;
  bool fixed = false;
  bool named = false;
  std::string l1Text;
  double last = 0;
  int32_t lastSize = 0;
  int64_t lastTime = 0;
  double previousLast = 0;
  int32_t lastFlags = 0;
  Level1BlockA level1A;
  std::string primaryMarket;
  Level1BlockB level1B;
  char level1Char = '0';
  int64_t level1C = 0;
  double high = 0, low = 0;
  double previousClose = 0;
  double openPrice = 0, closePrice = 0;
  double netChange = 0;
  int64_t volume = 0;
  ImbalanceBlock imbalance;
  IndicationBlock indication;
  std::map<double, int64_t> volumeAtPrice;  // 64-bit totals
  double previousBid = 0, l1Bid = 0, bid = 0;
  double optionFigure1 = 0;
  double highestRoundedBid = 0, bestBidDisplayPrice = 0;
  double visibleBid = 0;
  int32_t visibleBidSize = 0;
  double visibleBidDisplayPrice = 0, markedBid = 0;
  double previousAsk = 0, l1Ask = 0, ask = 0;
  double optionFigure2 = 0;
  double lowestRoundedAsk = 0, bestAskDisplayPrice = 0;
  double visibleAsk = 0;
  int32_t visibleAskSize = 0;
  double visibleAskDisplayPrice = 0;
  int32_t bidSize = 0, askSize = 0;
  int32_t roundLot = 100;
  char marketStatus = 0;
  char tick = 0;
  int32_t borrowable = 0;
  std::unordered_map<std::string, int32_t> borrowByAccount;
  char level1Char2 = ' ';
  bool hasImbalance = false;
  double nasdaqBid = 0, nasdaqVisibleBid = 0, nasdaqAsk = 0, nasdaqVisibleAsk = 0;
  char limitBandIndicator = ' ';
  double limitBandLow = 0, limitBandHigh = 0;
  int32_t optionPrintFigure1 = 0, optionPrintFigure2 = 0;
  // The greeks in the order the greeks messages store them.
  double delta = 0, greeksFactor = 1.0, gamma = 0, vega = 0, rho = 0, theta = 0;
  Level1BlockD level1D;
  MMQuote insideBid, insideAsk;
  MMQuoteList bids, asks;
  std::deque<Trade> trades;
  MMQuoteList::iterator lastInsertedBid{}, lastInsertedAsk{};
  bool hasLastInsertedBid = false, hasLastInsertedAsk = false;
  bool l1Valid = false;
  // A level 2 snapshot or refresh has arrived since the last reset.
  bool bookValid = false;
  bool halted = false;
  std::string securityType;
  int32_t priceScale = 100;
  bool listed = false;
  bool notNyse = false;
  bool canonicalWithoutBook = false;
  bool pendingError = false;
  bool subscribed = false;
  // Set by RememberTierSize; rememberedTierSize is -1 when the symbol had no size of its own.
  bool tierSizeRemembered = false;
  int32_t rememberedTierSize = -1;
  bool nyseBook = false;
  // What positions read beside the figures above: the one-letter listing market code, the
  // fallback prices and the second option pair used when an option's bid or ask is
  // missing, and the inside-update flag (set by every level 1 inside the quote takes, cleared
  // with its market data: positions take their bid and ask from level 1 updates while it is
  // set).
  std::string listingMarket;
  std::array<double, 2> fallbackPrices{};
  std::array<double, 2> secondOptionBidAsk{};
  bool insideUpdate = false;
  // The year's low and high: the level 1 snapshot's two extremes, widened by the day's low
  // and high (0 until a snapshot brings them).
  double week52Low = 0, week52High = 0;
  // The minimum price increment (tick size) the level 1 snapshot carries; 0 when unknown.
  double MinimumIncrement() const { return level1A.figure1; }
  // The circuit breaker character: the level 1 character ('0' by default; '1' while a breaker
  // is in force), which the snapshot and the change messages bring. The second level 1
  // character is the status letter behind 'N' and the tick of the colour rules, not this.
  char CircuitBreakerIndicator() const { return level1Char; }
  std::unique_ptr<QuoteDetail> detail;
  // The extension interface's view of the quote, made on first use (QuoteViews.h).
  std::unique_ptr<QuoteFullView> fullView;
  QuoteNotifier* notifier = nullptr;
  std::shared_ptr<const GlobalQuoteData> globalData;
  const GlobalQuoteData* globalRecord = nullptr;

 private:
  void DropSymbolSubscriptions(const std::string& old);
  // Empties the montage and every direct book's entries, each emptied book applied again.
  void ClearBookEntries();
  // A print of a trade, stamped with the inside and market status it was taken at.
  Trade PrintAtInside(double price, int32_t size, int64_t time, const std::string& market) const;
  // Applies one message; true when the quote's observers are to see it too.
  bool ApplyMessage(const nbrt::Message& message);
  bool HandleConnectionLost(const nbnet::InternalMessages::MsgConnectionLost& lost);
  bool HandleError(const nbquotes::QuoteMessages::MsgRspError& message);
  bool HandleDirectQuote(const nbquotes::QuoteMessages::MsgMmidWithSymbol& message);
  bool HandleDirectQuotesLost(const std::string& name);
  bool HandleLevel1(const nbquotes::QuoteMessages::MsgRspL1& message);
  bool HandleLevel1Update(const nbquotes::QuoteMessages::MsgRspL1Update& message);
  bool HandleLevel1Change(const nbquotes::QuoteMessages::MsgRspL1Change& message);
  bool HandleLevel2Snapshot(const nbquotes::QuoteMessages::MsgRspL2& message);
  bool HandleLevel2Update(const nbquotes::QuoteMessages::MsgRspL2Update& message);
  bool HandleTrades(const nbquotes::QuoteMessages::MsgRspTRADE& message);
  bool HandleTradeUpdate(const nbquotes::QuoteMessages::MsgRspTRADEUpdate& message);
  bool HandleTradeCorrection(const nbquotes::QuoteMessages::MsgRspTRADECorrection& message);
  bool HandleClosingReport(const nbquotes::QuoteMessages::MsgRspTRADEClosingReport& message);
  bool HandleMarketStatus();
  bool HandleHaltChange(const nbrt::Message& message);
  bool HandleImbalance(const nbquotes::QuoteMessages::MsgRspOrderImbalance& message);
  bool HandleIndication(const nbquotes::QuoteMessages::MsgRspIndicationUpdate& message);
  bool HandleLimitBands(const nbquotes::QuoteMessages::MsgRspLULD& message);
  bool HandleOptionChain(const nbquotes::QuoteMessages::MsgRspOptionChain& message);
  bool HandleOptionInfo(const nbquotes::QuoteMessages::MsgRspOptionInfo& message);
  bool HandleOptionLevel1Static(const nbquotes::QuoteMessages::MsgRspOptionLevel1Static& message);
  bool HandleOptionLevel1Update(const nbquotes::QuoteMessages::MsgRspOptionLevel1Update& message);
  bool HandleOptionTradeStatic(const nbquotes::QuoteMessages::MsgRspOptionTradeStatic& message);
  bool HandleOptionTradeUpdate(const nbquotes::QuoteMessages::MsgRspOptionTradeUpdate& message);
  bool HandleGreeks(const nbquotes::QuoteMessages::MsgRspGreeks& message);
  bool HandleGlobalDataUpdate(const FullQuoteMessages::MsgGlobalQuoteDataUpdate& update);
  bool HandleGeneralOp(const FullQuoteMessages::MsgGeneralOp& op);
};

// 1 to 35 characters; a letter first, or '.' or '!' followed (when there is more) by a
// letter or a digit.
bool IsValidSymbol(std::string_view text);
// Tier sizes (test symbols: IsTestSymbol beside the symbol data).
int32_t GetTierSize(const std::string& symbol);
void EraseTierSize(const std::string& symbol);
// Display decimals {minimum, maximum} of a price: 4 for the security type "O" or a non-zero
// price below 1.01, else 2.
std::array<int32_t, 2> GetPriceDecimals(double price, std::string_view securityType);

// Process-wide price settings read on quote threads.
namespace QuotePriceSettings {
// 100, or 1000 while the three-decimal price setting is on.
extern std::atomic<int32_t> DefaultPriceScale;
// Book entries crossed by a higher ranked entry are hidden: the level 2 box section's
// remove-crossed-quotes flag.
extern std::atomic<bool>& hideCrossedEntries;
}  // namespace QuotePriceSettings

class MarketCodeSynonyms {
 public:
  using CodeSet = std::set<std::string, std::less<>>;
  static void Init();
  static const CodeSet& Markets();
  static CodeSet Synonyms(const std::string& code);
};

// The process clock: nanoseconds of the steady clock since the process started; never 0.
int64_t QuoteProcessNanos();

// The level 2 timing statistic of option quotes.
class QuoteLatencyStatistics {
 public:
  static void SetEnabled(bool on);
  static bool Enabled();
  static void AddUpdateDelay(double milliseconds);
  static void CountInsideDifference();
  // The report lines, through the host's message line and debug log.
  static void Report(MarketDataHost& host);
  static void LogLine(MarketDataHost& host, const std::string& text);
  // Tests: the recorded delays, and a fresh start.
  static std::vector<double> UpdateDelays();
  static void Reset();
};

}  // namespace nbmarketdata
