#pragma once
// The per-symbol market data object that grid rows, option, chart and order windows attach
// to. Each observer attaches with a mask of wanted fields; the object subscribes exactly the
// feeds the union of the masks needs, folds every message of those feeds into its figures
// (level 1, trades, the level 2 book, option values against the underlier, greeks,
// imbalance, tier size) and hands the message on unchanged to every attached observer. It
// embeds a summary that sees its own-symbol messages first. Bound to the thread that made it.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Business/orders/SymData.h"
#include "Business/secmaster/Summary.h"
#include "runtime/Message.h"
#include "runtime/Observable.h"
#include "runtime/Observer.h"

namespace nbmarketdata {
class MarketDataHost;
}  // namespace nbmarketdata

namespace nbquotes::QuoteMessages {
class MsgRspOptionInfo;
}  // namespace nbquotes::QuoteMessages

namespace nbsecmaster {

namespace MarketData {

// Field positions 0 to 16 in one word (bit n = position n).
class FieldMask {
 public:
  static constexpr int32_t kPositions = 17;
  enum Position : int32_t {
    kLevel1 = 0,
    kLevel1Snapshot = 1,
    kBook = 2,
    kTrades = 3,
    kTradesSnapshot = 4,
    kTierSize = 7,
    kOptionInfo = 8,
    kOptionChain = 9,
    kUnderlier = 10,
    kGreeks = 11,
    kMarketStatus = 12,
    kIndex = 13,
    kImbalance = 14,
    kChart = 15,
    kIndications = 16,
  };

  FieldMask() = default;
  // One position; throws std::out_of_range ("invalid bitset position") above 16.
  explicit FieldMask(int32_t position);

  static FieldMask FromBits(uint32_t bits) { return FieldMask(Raw{bits & kAllBits}); }
  uint32_t Bits() const { return bits_; }
  bool Has(int32_t position) const { return position >= 0 && position < kPositions && (bits_ >> position) & 1u; }
  bool Empty() const { return bits_ == 0; }
  FieldMask operator|(FieldMask o) const { return FromBits(bits_ | o.bits_); }
  FieldMask operator^(FieldMask o) const { return FromBits(bits_ ^ o.bits_); }
  FieldMask& operator|=(FieldMask o) { return *this = *this | o; }
  bool operator==(const FieldMask& o) const = default;

 private:
  static constexpr uint32_t kAllBits = (1u << kPositions) - 1;
  struct Raw {
    uint32_t bits;
  };
  explicit FieldMask(Raw r) : bits_(r.bits) {}
  uint32_t bits_ = 0;
};

// Every listed position; throws like FieldMask for a position above 16.
FieldMask FieldMaskOf(std::initializer_list<int32_t> positions);

class Data;

namespace detail {

// A copy of one market maker's level 2 quote.
struct BookEntry {
  std::string mmid;
  double price = 0;
  bool hidden = false;
  char condition = 0;  // the second condition character
  int32_t size = 0;
  int32_t sequence = 0;
};

struct DataImpl {
  static constexpr double kNoAsk = 999999999.0;
  using Book = std::multimap<double, BookEntry>;
  using BookIndex = std::unordered_map<std::string, Book::iterator>;

  explicit DataImpl(Data* owner, const std::string& symbol);

  Data* owner;
  std::string symbol;
  nbrt::ObserverSlot sorterToken;
  bool hasLevel1 = false;
  bool hasBook = false;
  bool hasTrades = false;
  double last = 0;
  int32_t tradeFlags = 0;  // bit 0 sets the last price, bit 1 a new low, bit 2 a new high
  int32_t lastSize = 0;
  int64_t lastTime = 0;
  double netChange = 0;
  char tick = 'N';
  double low = 0, high = 0;
  double previousClose = 0;
  std::string description;
  double open = 0, closePrice = 0;
  std::string securityType;
  std::unordered_map<std::string, double> marginByGroup;
  bool changeFlag = false;
  char l1Letter = ' ';
  int32_t borrowable = -1;
  std::unordered_map<std::string, int32_t> borrowableByGroup;
  int64_t volume = 0;
  char marketStatus = 'N';
  double bid = 0, ask = kNoAsk;
  double staticBid = 0, staticAsk = kNoAsk;
  int32_t bidSize = 0, askSize = 0;
  Book bookBids, bookAsks;
  BookIndex bidsByMmid, asksByMmid;
  double bookBestBid = 0, bookBestAsk = kNoAsk;
  int32_t tierSize = -1;
  uint8_t symbolClass = 0;  // 1 option, 2 index, 0 other
  std::vector<std::string> optionChain;
  std::shared_ptr<const nborders::OptionInfo> optionInfo;
  int32_t optionStaticA = 0, optionStaticB = 0;
  double underlierPrice = 0, optionPrice = 0, timeValue = 0, intrinsicValue = 0, moneyness = 0;
  double underlierClose = 0, underlierLast = 0;
  int32_t imbalanceA = 0, imbalanceB = 0, imbalanceC = 0;
  int64_t imbalanceTime = 0;
  double snapshotLast = 0, snapshotHigh = 0, snapshotLow = 0;
  int64_t snapshotVolume = 0;
  int64_t auxCount = 0;
  std::string primaryMarket;
  double extra1 = 0, extra2 = 0, extra3 = 0;
  int64_t extra4 = 0;
  double extra5 = 0, extra6 = 0;
  int32_t extra7 = 0, extra8 = 0;
  double greeks[6] = {0, 1.0, 0, 0, 0, 0};
  Summary summary;
  FieldMask unionMask;
  std::map<nbrt::Observer*, FieldMask> observerMasks;

  void RecomputeNetChange();
  void ComputeOptionValues();
  void ApplyBookEntry(const BookEntry& entry, bool isBid);
  void ComputeBestPrices();
  void ClearBook();
};

}  // namespace detail

class Data : public nbrt::Observer, public nbrt::Observable, public std::enable_shared_from_this<Data> {
 public:
  // Subscribes at the quote service of its host, which outlives it.
  Data(nbmarketdata::MarketDataHost& host, const std::string& symbol);
  ~Data() override;

  // The observer receives every message the object passes on; the mask decides what is
  // subscribed. Attaching again replaces the mask (the observer still gets each message once).
  void Attach(nbrt::Observer* observer, FieldMask mask);
  void Detach(nbrt::Observer* observer);

  const std::string& GetSymbol() const { return impl->symbol; }
  // The host it subscribes at: its makers' registry and quote service.
  nbmarketdata::MarketDataHost& Host() const { return host_; }
  int32_t GetBorrowableForGroup(const std::string& group) const;
  double GetMoneyness() const { return impl->moneyness; }
  int32_t GetDecimals() const;
  // Empty before level 1 figures; an option's own data made from the underlier's when given.
  std::shared_ptr<const nborders::SymData> GetSymData(const std::shared_ptr<const nborders::SymData>& underlier) const;

  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "MarketData:" + impl->symbol; }

  bool underlierWanted = false;
  bool underlierSubscribed = false;
  bool errorSeen = false;
  std::unique_ptr<detail::DataImpl> impl;

 private:
  nbmarketdata::MarketDataHost& host_;
  void ApplyUnion();
  void SetPosition(int32_t position, bool subscribe);
  void SubscribeUnderlier();
  void UnsubscribeUnderlier();
  void HandleOwn(const nbrt::Message* message);
  void HandleOwnError();
  void HandleOwnOptionInfo(const nbquotes::QuoteMessages::MsgRspOptionInfo& message);
  void HandleUnderlier(const nbrt::Message* message);
  void Broadcast(const nbrt::Message* message);
};

}  // namespace MarketData

}  // namespace nbsecmaster
