/*
 * Gives quote traffic its in-memory form: plain records with public fields that a producer fills
 * in and a type id that tells the receiver which class it holds. Many of them also implement a
 * read-only view interface from nbrt::NimbrelTrader, whose getters read the same fields and hand
 * out pointers into the message, so such a pointer lasts no longer than the message and the field
 * behind it. Books, trades and chart bars are exposed as a first pointer, a last pointer and a
 * byte stride. Requests are made by static New functions, several of which share one class and
 * differ only in id. Symbol lists and option chains go through the correlated interfaces, where
 * NewCorrelatedReply makes a message and OfferPart feeds it.
 */
#pragma once
// The quote messages: every message the quote server sends, the requests the builders
// make, the subscription change record and the service address update. Each pooled class
// lives in a counted block of its size class (New); the correlated replies and the
// begin/end/shutdown messages are built on the stack.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "net/MessageDataMap.h"
#include "platform/core/Clock.h"
#include "runtime/Message.h"
#include "runtime/NBPtr.h"
#include "runtime/NimbrelTraderMessageViews.h"
#include "runtime/ObserverSlot.h"
#include "runtime/PooledMessage.h"

namespace nbrt {
class MemGroup;
class Observer;
}  // namespace nbrt
namespace nbnet {
class Service;
}  // namespace nbnet
namespace nborders {
// Forward declarations are enough here because std::shared_ptr can hold an incomplete type. Code
// that reads the records behind symData or optionInfo needs their full definitions.
struct SymData;
struct OptionInfo;
}  // namespace nborders

namespace nbquotes {

namespace QuoteMessages {

// The lowest int32_t, -2147483648. It is the starting value of book levels and sequences, so that
// a 0 that was really filled in stays distinct from no value.
constexpr int32_t kAbsent = static_cast<int32_t>(0x80000000u);
// Day count to 100-ns ticks.
constexpr int64_t DaysToTicks(int64_t days) { return days * 864'000'000'000LL; }

// Constructors pass these numbers to nbrt::Message as the type. KeyFor also places one in the
// upper half of a 64-bit filter key, which is why the underlying type is fixed at 32 bits.
enum Id : uint32_t {
  kRspError = 3000, kReqHeartbeat = 3001, kRspHeartbeat = 3002, kRspBegin = 3003, kRspEnd = 3004,
  kReqLogin = 3010, kRspLogin = 3011, kRejLogin = 3012, kReqLogoff = 3013, kRspQuoteShutdown = 3015,
  kRspCompressed = 3016, kRspBinary = 3017,
  kReqIndexStatic = 3101, kRspIndex = 3104, kRspIndexUpdate = 3105,
  kRspECN = 3213, kRspECNUpdate = 3214, kRspDirectQuotesLost = 3215,
  kReqL1Static = 3220, kRspL1 = 3223, kRspL1Update = 3224, kRspL1InsideUpdate = 3225, kRspL1Change = 3228,
  kRspL2 = 3233, kRspL2Grouped = 3234, kRspL2Update = 3235, kRspL2Refresh = 3236, kRspL2RefreshGrouped = 3237,
  kReqTRADEStatic = 3240, kRspTRADE = 3243, kRspTRADEUpdate = 3244, kRspTRADECorrection = 3245,
  kRspTRADEClosingReport = 3246, kRspPosMan = 3261,
  kRspMarketStatus = 3301, kRspStockHalted = 3302, kRspStockResumed = 3303, kRspOrderImbalance = 3304,
  kRspECNList = 3307, kReqSymbolList = 3313, kRspSymbolList = 3314, kRspSymbolListUpdate = 3315,
  kRspSymbolListRefresh = 3316, kRspMarketCodes = 3321, kRspEcnCodes = 3322,
  kReqImbalances = 3323, kReqImbalancesCancel = 3324, kReqIndication = 3325, kReqIndicationCancel = 3326,
  kRspIndicationUpdate = 3327, kRspLULD = 3328,
  kReqOptionChain = 3501, kRspOptionChain = 3502, kRspOptionInfo = 3504, kRspOptionLevel1Static = 3505,
  kRspOptionLevel1Update = 3506, kRspOptionTradeStatic = 3507, kRspOptionTradeUpdate = 3508,
  kRspGreeksSnapshot = 3512, kRspGreeksUpdate = 3513, kRspOptionChainChange = 3514,
  kRspChartSnapshot = 3602, kRspChartUpdate = 3604,
};

// ---- session -------------------------------------------------------------------------

class MsgRspError final : public nbrt::Message, public nbrt::NimbrelTrader::N_MsgError {
 public:
  // The second argument is the size class of the block the object lives in, so it has to be looked
  // at again whenever fields are added.
  NB_POOLED(MsgRspError, 128)
  MsgRspError() : nbrt::Message(kRspError) {}
  NB_VIEW_BASE
  const char* GetErrorText() const override { return error.c_str(); }
  // GetErrorText returns a pointer into this string; assigning to it or releasing the message ends
  // that pointer.
  std::string error;
};

class MsgReqHeartbeat final : public nbrt::Message {
 public:
  NB_POOLED(MsgReqHeartbeat, 128)
  explicit MsgReqHeartbeat(uint64_t stamp = 0) : nbrt::Message(kReqHeartbeat), stamp(stamp) {}
  uint64_t stamp;  // ms since the exchange day began
};

class MsgRspHeartbeat final : public nbrt::Message {
 public:
  NB_POOLED(MsgRspHeartbeat, 128)
  MsgRspHeartbeat(uint64_t stamp = 0, uint64_t peerStamp = 0)
      : nbrt::Message(kRspHeartbeat), stamp(stamp), peerStamp(peerStamp) {}
  uint64_t stamp;
  uint64_t peerStamp;
};

// The part count is also reachable through MessagePartCount, so a receiver can ask for
// AnnouncedParts without knowing this class.
class MsgRspBegin final : public nbrt::Message, public nbnet::MessagePartCount {
 public:
  // Within key(std::move(key)) the inner name is the parameter, so the argument is moved into the
  // member. Arguments taken by value and moved like this cost no second copy of the text.
  MsgRspBegin(std::string key, int32_t count) : nbrt::Message(kRspBegin), key(std::move(key)), count(count) {}
  int32_t AnnouncedParts() const override { return count; }
  // This string hides the numeric filter key that nbrt::Message also calls key. Code working on a
  // MsgRspBegin gets the text, while code working through the base class gets the number.
  std::string key;
  int32_t count;
};

class MsgRspEnd final : public nbrt::Message {
 public:
  explicit MsgRspEnd(std::string key) : nbrt::Message(kRspEnd), key(std::move(key)) {}
  // Hides the base class's numeric key in the same way as in MsgRspBegin.
  std::string key;
};

class MsgReqLogin final : public nbrt::Message {
 public:
  NB_POOLED(MsgReqLogin, 256)
  MsgReqLogin() : nbrt::Message(kReqLogin) {}
  std::string clientCode, traderId, third, applicationName, version;
  uint32_t flags = 0;
  int32_t protocolLevel = 2;
};

class MsgRspLogin final : public nbrt::Message {
 public:
  NB_POOLED(MsgRspLogin, 512)
  explicit MsgRspLogin(nbnet::Service* service = nullptr) : nbrt::Message(kRspLogin), service(service) {}
  std::array<std::string, 4> texts;
  int32_t flags = 0;
  int32_t version = 0;
  // An ordered map, so settings are walked in name order and a name occurs once.
  std::map<std::string, std::string> settings;
  bool nightMode = false;
  // A plain pointer that this message does not delete. It is null when no service was given, so
  // test it before use, and the service has to outlive the readers of the message.
  nbnet::Service* service;
};

class MsgRejLogin final : public nbrt::Message {
 public:
  NB_POOLED(MsgRejLogin, 128)
  explicit MsgRejLogin(nbnet::Service* service = nullptr) : nbrt::Message(kRejLogin), service(service) {}
  nbnet::Service* service;
};

class MsgReqLogoff final : public nbrt::Message {
 public:
  NB_POOLED(MsgReqLogoff, 128)
  explicit MsgReqLogoff(std::string reason = {}, nbnet::Service* service = nullptr)
      : nbrt::Message(kReqLogoff), reason(std::move(reason)), service(service) {}
  std::string reason;
  // Not owned, and null by default, as in MsgRspLogin.
  nbnet::Service* service;
};

class MsgRspQuoteShutdown final : public nbrt::Message {
 public:
  MsgRspQuoteShutdown() : nbrt::Message(kRspQuoteShutdown) {}
  std::string text1, text2;
};

class MsgRspDirectQuotesLost final : public nbrt::Message, public nbrt::NimbrelTrader::N_MsgDirectQuotesLost {
 public:
  NB_POOLED(MsgRspDirectQuotesLost, 128)
  MsgRspDirectQuotesLost() : nbrt::Message(kRspDirectQuotesLost) {}
  NB_VIEW_BASE
};

class MsgRspMarketStatus final : public nbrt::Message, public nbrt::NimbrelTrader::N_MsgMarketStatus {
 public:
  NB_POOLED(MsgRspMarketStatus, 128)
  MsgRspMarketStatus(char status = 0, nbnet::Service* service = nullptr)
      : nbrt::Message(kRspMarketStatus), status(status), service(service) {}
  NB_VIEW_BASE
  char GetStatus() const override { return status; }
  // Stays binary 0 until a status is set; that is not the digit '0'.
  char status;
  nbnet::Service* service;
};

// ---- level 1, halts, bands -------------------------------------------------------------

class MsgRspL1 final : public nbrt::Message, public nbrt::NimbrelTrader::N_MsgL1 {
 public:
  // The largest size class in use here, since the strings, both maps and the price and count
  // arrays are members of one object. Map nodes and long texts are allocated separately and do not
  // count toward it.
  NB_POOLED(MsgRspL1, 1024)
  MsgRspL1() : nbrt::Message(kRspL1) {}
  NB_VIEW_BASE
  double GetBid() const override { return bid; }
  double GetAsk() const override { return ask; }
  int32_t GetBidSize() const override { return bidSize; }
  int32_t GetAskSize() const override { return askSize; }
  double GetLast() const override { return last; }
  double GetHigh() const override { return high; }
  double GetLow() const override { return low; }
  int64_t GetVolume() const override { return volume; }
  double GetPrevClose() const override { return prevClose; }
  double GetOpen() const override { return open; }
  double GetClose() const override { return close; }
  // Never null: an unset market comes back as an empty text.
  const char* GetPrimaryMarket() const override { return primaryMarket.c_str(); }
  char GetMarketStatus() const override { return status; }
  int32_t GetRoundLot() const override { return roundLot; }

  std::string levelText;
  std::unordered_map<std::string, double> margins;  // group to requirement
  bool marginFlag = false;
  char status = 0;
  double last = 0, high = 0, low = 0;
  int64_t volume = 0;
  double prevClose = 0;
  std::string securityType;
  double bid = 0, ask = 0;
  int32_t bidSize = 0, askSize = 0;
  std::string primaryMarket;
  std::string listingCode;  // the listing market's one-letter code as sent, before primaryMarket's mapping
  // Starts at 100, not 0, so a reader that divides by the round lot has a usable number even when
  // none was filled in.
  int32_t roundLot = 100;
  double open = 0, close = 0;
  char char1 = 0, char2 = 0;
  // The "****" entry is an ordinary map key. Looking up an account does not find it, so it takes a
  // lookup of its own.
  std::map<std::string, uint8_t> borrow;  // account ("****": every account) to code
  std::array<double, 12> price{};         // price 1 to 12 at index 0 to 11
  std::array<int64_t, 6> count{};         // count 1 to 6
  std::array<int32_t, 2> number{};
  // The year sits in the low 16 bits, the month in the next 8 and the day on top. 15 March 2024 is
  // 2024 | 3 << 16 | 15 << 24, or 0x0F0307E8. Because the day has the highest bits, comparing two
  // of these numbers does not order them by date; unpack them first.
  uint32_t date = 0;  // year | month << 16 | day << 24
  int32_t receiveMs = 0;
};

// Carries the slower-moving part of MsgRspL1 and has no bid, ask or last. A value that was not
// filled in reads as 0, and no field tells it apart from a 0 that was.
class MsgRspL1Change final : public nbrt::Message, public nbrt::NimbrelTrader::N_MsgL1Change {
 public:
  NB_POOLED(MsgRspL1Change, 512)
  MsgRspL1Change() : nbrt::Message(kRspL1Change) {}
  NB_VIEW_BASE
  double GetPrevClose() const override { return prevClose; }
  double GetOpen() const override { return open; }
  double GetLow() const override { return low; }
  double GetHigh() const override { return high; }
  int64_t GetVolume() const override { return volume; }
  double GetClose() const override { return close; }

  std::string levelText;
  std::unordered_map<std::string, double> margins;
  bool marginFlag = false;
  double prevClose = 0, open = 0, low = 0, high = 0;
  int64_t volume = 0;
  std::string securityType;
  // Both start as binary 0 when the class is constructed directly, while MakeMsgRspL1Change hands
  // the message out with char1 set to the digit '0'. Code that tests char1 must allow for the way
  // the message was made.
  char char1 = 0, char2 = 0;
  std::map<std::string, uint8_t> borrow;
  double close = 0, price1 = 0, price2 = 0;
};

// A level 1 change with empty maps and texts, char 1 '0' and the other numbers and flags 0,
// in a block of group (null: the calling thread's); empty when no block can be had.
nbrt::NBPtr::buffer_ptr MakeMsgRspL1Change(nbrt::MemGroup* group = nullptr);

class MsgRspL1Update final : public nbrt::Message, public nbrt::NimbrelTrader::N_MsgL1Update {
 public:
  NB_POOLED(MsgRspL1Update, 256)
  MsgRspL1Update() : nbrt::Message(kRspL1Update) {}
  NB_VIEW_BASE
  double GetBid() const override { return bid; }
  double GetAsk() const override { return ask; }
  int32_t GetBidSize() const override { return bidSize; }
  int32_t GetAskSize() const override { return askSize; }
  double GetLast() const override { return last; }
  int64_t GetVolume() const override { return volume; }
  // The tick is char1, so an update in which nobody set it answers 'N'.
  char GetTick() const override { return char1; }
  int32_t GetReceiveTimeMs() const override { return receiveMs; }

  // The default is the letter 'N', unlike the characters in MsgRspL1 and MsgRspL1Change, which
  // start as binary 0.
  char char1 = 'N', char2 = 'N';
  double bid = 0, ask = 0;
  int32_t bidSize = 0, askSize = 0;
  double last = 0;
  int64_t volume = 0;
  // Number n is at index n - 1, so price 5 is price[4]. No view getter returns these; they are
  // read from the concrete class.
  std::array<double, 5> price{};  // price 1 to 5
  std::array<int32_t, 2> number{};
  int64_t count1 = 0;
  double priceChange = 0;
  int32_t receiveMs = 0;
};

// Implements no view interface, so its fields can be read only by code that knows this class.
class MsgRspL1InsideUpdate final : public nbrt::Message {
 public:
  NB_POOLED(MsgRspL1InsideUpdate, 128)
  MsgRspL1InsideUpdate() : nbrt::Message(kRspL1InsideUpdate) {}
  char char1 = 0;
  double price1 = 0, price2 = 0;
};

class MsgRspLULD final : public nbrt::Message, public nbrt::NimbrelTrader::N_MsgLULD {
 public:
  NB_POOLED(MsgRspLULD, 128)
  MsgRspLULD() : nbrt::Message(kRspLULD) {}
  NB_VIEW_BASE
  char GetIndicator() const override { return indicator; }
  // Bands are numbered from 1. GetBand(1) gives band1 and GetBand(2) gives band2, while 0, 3 or a
  // negative number gives 0, which looks the same as a band that was not set.
  double GetBand(int32_t i) const override { return i == 1 ? band1 : i == 2 ? band2 : 0; }
  char indicator = 0;
  double band1 = 0, band2 = 0;
};

class MsgRspStockHalted final : public nbrt::Message, public nbrt::NimbrelTrader::N_MsgStockHalted {
 public:
  NB_POOLED(MsgRspStockHalted, 256)
  MsgRspStockHalted() : nbrt::Message(kRspStockHalted) {}
  NB_VIEW_BASE
  const char* GetReason() const override { return reason.c_str(); }
  // Integer division drops the fraction. At 10,000,000 ticks to the second, the rate DaysToTicks
  // implies, a time of 25,000,000 answers 2. Code that needs the exact moment reads the field time
  // instead.
  int64_t GetTimeSeconds() const override { return time / plat::kTicksPerSecond; }
  std::string reason;
  int64_t time = 0;
};

class MsgRspStockResumed final : public nbrt::Message, public nbrt::NimbrelTrader::N_MsgStockResumed {
 public:
  NB_POOLED(MsgRspStockResumed, 128)
  MsgRspStockResumed() : nbrt::Message(kRspStockResumed) {}
  NB_VIEW_BASE
  int64_t GetTimeSeconds() const override { return time / plat::kTicksPerSecond; }
  int64_t time = 0;
};

// ---- books ------------------------------------------------------------------------------

// Messages that carry a market maker or ECN code. The ECN book messages (3213, 3214) route
// by it: their filter key holds the code's first four bytes (zero-padded) low and the id
// high. The others keep the id as their key, so the maps that take every market maker's
// level 2 updates and position events receive them.
class MsgMmidWithSymbol : public nbrt::Message {
 public:
  // Leaves the code empty and the filter key as the base class made it; SetMmid supplies both.
  explicit MsgMmidWithSymbol(uint32_t id) : nbrt::Message(id) {}
  // The way to set the code, because the filter key is derived from it. Writing mmid directly
  // would leave the key of an ECN book message on its old value.
  void SetMmid(std::string code) {
    // Has to come before the key is computed: KeyFor reads mmid, and after the move the parameter
    // no longer holds the text.
    mmid = std::move(code);
    // For an ECN book message the result combines id and code; for any other type it is the bare
    // id, whatever the code says.
    key = RoutesByCode(type) ? KeyFor(mmid, type) : type;
  }
  // The one place that decides which ids have code-specific keys. Adding an id here changes the
  // key of its messages, so whoever looks them up by bare id must change as well.
  static bool RoutesByCode(uint32_t id) { return id == kRspECN || id == kRspECNUpdate; }
  // Static, so code without a message can work out the same key. Code "ABCD" with id 3213 (0x0C8D)
  // gives 0x00000C8D44434241, the first letter being in the lowest byte. "AB" gives a low half of
  // 0x00004241. "ABCD" and "ABCDE" give the same key, so a receiver that must tell them apart
  // compares mmid too.
  static uint64_t KeyFor(std::string_view code, uint32_t id) {
    uint32_t low = 0;
    // The step through unsigned char matters where char is signed: a byte of 0x80 or more would
    // otherwise be widened with ones and overwrite the places of the later bytes. The size test
    // ends the loop early for short codes, leaving the rest zero.
    for (size_t i = 0; i < 4 && i < code.size(); ++i) low |= static_cast<uint32_t>(static_cast<unsigned char>(code[i])) << (8 * i);
    // The id is widened before the shift, because shifting a 32-bit value by 32 is undefined.
    return (static_cast<uint64_t>(id) << 32) | low;
  }
  std::string mmid;
};

// Left open for derivation so that the refresh can reuse the whole book layout and all getters and
// differ in its id.
class MsgRspL2 : public nbrt::Message, public nbrt::NimbrelTrader::N_MsgL2Refresh {
 public:
  NB_POOLED(MsgRspL2, 256)
  class MMQuote final : public nbrt::NimbrelTrader::N_MsgL2::N_MMQuote {
   public:
    const char* GetMarketMaker() const override { return mmid.c_str(); }
    double GetPrice() const override { return price; }
    bool IsL() const override { return isL; }
    char GetCondition() const override { return condition; }
    int32_t GetSize() const override { return size; }
    int32_t GetSequence() const override { return sequence; }
    std::string mmid;
    double price = 0;
    bool isL = false;
    char condition = 0;
    int32_t size = 0;
    // Tells an entry without a sequence from one whose sequence is 0.
    int32_t sequence = kAbsent;
  };

  MsgRspL2() : nbrt::Message(kRspL2) {}
  NB_VIEW_BASE
  char GetBookSource() const override { return source; }
  int32_t GetBidCount() const override { return static_cast<int32_t>(bids.size()); }
  int32_t GetAskCount() const override { return static_cast<int32_t>(asks.size()); }
  // Null for an empty side. The pointer has the interface type, whose size is not that of MMQuote,
  // so ++ on it would land inside an entry. Advance by GetEntryStride bytes instead: with a stride
  // of 64, the third bid starts 128 bytes after the first.
  const N_MMQuote* GetFirstBid() const override { return bids.empty() ? nullptr : &bids.front(); }
  const N_MMQuote* GetFirstAsk() const override { return asks.empty() ? nullptr : &asks.front(); }
  // Points at the last entry itself, not one past it, so a walk must include it. With a single bid
  // it equals GetFirstBid.
  const N_MMQuote* GetLastBid() const override { return bids.empty() ? nullptr : &bids.back(); }
  const N_MMQuote* GetLastAsk() const override { return asks.empty() ? nullptr : &asks.back(); }
  // The size of the concrete entry as compiled here. Readers should take it from this call and not
  // assume a number.
  int32_t GetEntryStride() const override { return sizeof(MMQuote); }
  // Decided by the type id, so the shared getter answers correctly for both classes.
  bool IsRefresh() const override { return type == kRspL2Refresh; }

  char source = 0;  // 0: not sent
  // Entries must lie contiguously for the stride to work. Growing a vector can move its entries,
  // so fill both sides before handing out any pointer.
  std::vector<MMQuote> bids, asks;

 protected:
  // Protected, so only a derived class can choose another id; other code gets kRspL2.
  explicit MsgRspL2(uint32_t id) : nbrt::Message(id) {}
};
// Stops the build when the layout changes. On a 64-bit target with a 32-byte std::string the parts
// are 8 for the virtual table pointer, 32 for mmid, 8 for price and 12 for the flag, condition and
// two integers with their padding. That is 60, rounded up to 64 for the alignment of double.
static_assert(sizeof(MsgRspL2::MMQuote) == 64, "level 2 entry stride");

// Adds no data. A cast to MsgRspL2 succeeds for this class too, so tell the two apart by type or
// IsRefresh.
class MsgRspL2Refresh final : public MsgRspL2 {
 public:
  NB_POOLED(MsgRspL2Refresh, 256)
  MsgRspL2Refresh() : MsgRspL2(kRspL2Refresh) {}
};

// Its id is not one that RoutesByCode accepts, so SetMmid stores the market maker but leaves the
// filter key equal to the id.
class MsgRspL2Update final : public MsgMmidWithSymbol, public nbrt::NimbrelTrader::N_MsgL2Update {
 public:
  NB_POOLED(MsgRspL2Update, 256)
  MsgRspL2Update() : MsgMmidWithSymbol(kRspL2Update) {}
  NB_VIEW_BASE
  const char* GetMarketMaker() const override { return mmid.c_str(); }
  double GetBid() const override { return bid; }
  double GetAsk() const override { return ask; }
  int32_t GetBidSize() const override { return bidSize; }
  int32_t GetAskSize() const override { return askSize; }
  bool IsL() const override { return isL; }
  // Conditions are numbered from 1: GetCondition(2) reads condition[1], which is 'N' by default. A
  // number outside 1 to 4 gives binary 0 and does not touch the array.
  char GetCondition(int32_t i) const override { return i >= 1 && i <= 4 ? condition[i - 1] : 0; }
  int32_t GetSequence() const override { return sequence; }
  double bid = 0, ask = 0;
  int32_t bidSize = 0, askSize = 0;
  bool isL = false;
  std::array<char, 4> condition{'R', 'N', 'N', 'R'};
  int32_t sequence = kAbsent;
  // These start at -1, while sequence starts at kAbsent, so a test for a value that was not filled
  // in has to use the matching marker.
  int32_t extra1 = -1, extra2 = -1;
};

class MsgRspECN final : public MsgMmidWithSymbol, public nbrt::NimbrelTrader::N_MsgECN {
 public:
  NB_POOLED(MsgRspECN, 256)
  class ECNQuote final : public nbrt::NimbrelTrader::N_MsgECN::N_ECNQuote {
   public:
    // Needed because the three-argument constructor below suppresses the implicit default one.
    ECNQuote() = default;
    ECNQuote(double price, int32_t size, int32_t level) : price(price), size(size), level(level) {}
    double GetPrice() const override { return price; }
    int32_t GetSize() const override { return size; }
    int32_t GetLevel() const override { return level; }
    double price = 0;
    int32_t size = 0;
    int32_t level = kAbsent;
  };
  MsgRspECN() : MsgMmidWithSymbol(kRspECN) {}
  NB_VIEW_BASE
  const char* GetEcn() const override { return mmid.c_str(); }
  int32_t GetBidCount() const override { return static_cast<int32_t>(bids.size()); }
  int32_t GetAskCount() const override { return static_cast<int32_t>(asks.size()); }
  // Same walking rule as for the level 2 book: null when the side is empty, and steps of
  // GetLevelStride bytes, not pointer increments.
  const N_ECNQuote* GetFirstBid() const override { return bids.empty() ? nullptr : &bids.front(); }
  const N_ECNQuote* GetFirstAsk() const override { return asks.empty() ? nullptr : &asks.front(); }
  const N_ECNQuote* GetLastBid() const override { return bids.empty() ? nullptr : &bids.back(); }
  const N_ECNQuote* GetLastAsk() const override { return asks.empty() ? nullptr : &asks.back(); }
  int32_t GetLevelStride() const override { return sizeof(ECNQuote); }
  // The two sides are independent, so one may be empty while the other has levels; test each
  // before walking it.
  std::vector<ECNQuote> bids, asks;
};
// On a 64-bit target this is 8 for the virtual table pointer, 8 for price and 4 each for size and
// level, with no padding left. Even a one-byte field would make the entry 32 bytes and fail here.
static_assert(sizeof(MsgRspECN::ECNQuote) == 24, "ECN level stride");

// Holds one level of one side, where MsgRspECN holds whole sides. Its key depends on the code, so
// SetMmid has to run before the message is routed.
class MsgRspECNUpdate final : public MsgMmidWithSymbol, public nbrt::NimbrelTrader::N_MsgECNUpdate {
 public:
  NB_POOLED(MsgRspECNUpdate, 256)
  MsgRspECNUpdate() : MsgMmidWithSymbol(kRspECNUpdate) {}
  NB_VIEW_BASE
  const char* GetEcn() const override { return mmid.c_str(); }
  char GetSide() const override { return side; }
  double GetPrice() const override { return price; }
  int32_t GetSize() const override { return size; }
  int32_t GetLevel() const override { return level; }
  // Binary 0 until set, so neither side is implied by default.
  char side = 0;
  double price = 0;
  int32_t size = 0;
  int32_t level = kAbsent;
};

// Not routed by code although it carries one: its key stays the id, and a receiver interested in
// one market maker compares mmid. It has no view interface.
class MsgRspPosMan final : public MsgMmidWithSymbol {
 public:
  NB_POOLED(MsgRspPosMan, 256)
  MsgRspPosMan() : MsgMmidWithSymbol(kRspPosMan) {}
  char direction = 0;
  double price1 = 0, price2 = 0;
  std::array<int32_t, 3> number{};
  // Set by the quote that makes the event, not carried on the wire: the side (true for the
  // bid) and the two figures of the position code.
  bool side = false;
  double figure1 = 0, figure2 = 0;
};

class MsgRspECNList final : public nbrt::Message, public nbrt::NimbrelTrader::N_MsgECNList {
 public:
  NB_POOLED(MsgRspECNList, 256)
  class const_api_iterator final : public N_ECNListIterator {
   public:
    // Keeps a pointer to the message's own set, so the iterator must not be used after the message
    // is gone.
    const_api_iterator(const std::set<std::string>* names, std::set<std::string>::const_iterator at)
        : names_(names), at_(at) {}
    // The end position has no element to read, so it answers an empty text.
    const char* GetName() const override { return at_ == names_->end() ? "" : at_->c_str(); }
    // Stops at the end. Calling it too often does no harm, but a loop that waits for anything
    // other than Equals with the end iterator would not finish.
    void Next() override {
      if (at_ != names_->end()) ++at_;
    }
    // Stops at the first name. In an empty set begin and end coincide, so neither direction moves.
    void Previous() override {
      if (at_ != names_->begin()) --at_;
    }
    // The cast gives null for a null argument or another iterator class, and the answer is then
    // false. The sets are compared before the positions, because comparing iterators of two
    // different containers is undefined.
    bool Equals(const N_ECNListIterator* other) const override {
      auto* o = dynamic_cast<const const_api_iterator*>(other);
      return o && o->names_ == names_ && o->at_ == at_;
    }
    // Frees an iterator that came from Make. Call it exactly once for each iterator, and never on
    // one that was not created with new.
    void Destroy() override { delete this; }

   private:
    const std::set<std::string>* names_;
    std::set<std::string>::const_iterator at_;
  };
  struct const_api_begin_iterator {
    static const_api_iterator* Make(const std::set<std::string>& s) { return new const_api_iterator(&s, s.begin()); }
  };
  struct const_api_end_iterator {
    static const_api_iterator* Make(const std::set<std::string>& s) { return new const_api_iterator(&s, s.end()); }
  };

  MsgRspECNList() : nbrt::Message(kRspECNList) {}
  NB_VIEW_BASE
  int32_t GetCount() const override { return static_cast<int32_t>(names.size()); }
  // Allocates a new iterator on every call, and the caller owns it until Destroy.
  N_ECNListIterator* GetBegin() const override { return const_api_begin_iterator::Make(names); }
  // Also allocates, so fetch the end once before a loop; calling this in the loop condition would
  // create an iterator per pass, each needing its own Destroy.
  N_ECNListIterator* GetEnd() const override { return const_api_end_iterator::Make(names); }
  // A set keeps the names sorted and unique: a name inserted twice is counted once by GetCount,
  // and iteration follows the alphabet, not the order of arrival.
  std::set<std::string> names;
};

// ---- trades and charts ----------------------------------------------------------------

class MsgRspTRADE final : public nbrt::Message, public nbrt::NimbrelTrader::N_MsgTrade {
 public:
  NB_POOLED(MsgRspTRADE, 128)
  class TradeTick final : public nbrt::NimbrelTrader::N_MsgTrade::N_TradeTick {
   public:
    double GetPrice() const override { return price; }
    int32_t GetSize() const override { return size; }
    int32_t GetFlags() const override { return flags; }
    // Whole seconds with the fraction dropped, so several ticks within one second answer the same
    // number; the field time keeps them apart.
    int64_t GetTimeSeconds() const override { return time / plat::kTicksPerSecond; }
    const char* GetMarket() const override { return market.c_str(); }
    char GetCondition() const override {
      // Takes the first character that is not a blank: "  T" gives 'T'. A text that is empty or
      // all blanks falls through to the blank below. GetConditionText returns the text with its
      // blanks in place.
      for (char c : condition)
        if (c != ' ') return c;
      return ' ';
    }
    const char* GetConditionText() const override { return condition.c_str(); }
    double GetSecondPrice() const override { return secondPrice; }
    double price = 0;
    int32_t size = 0;
    int32_t flags = 0;
    int64_t time = 0;
    std::string market;
    std::string condition;
    double secondPrice = 0;
  };
  MsgRspTRADE() : nbrt::Message(kRspTRADE) {}
  NB_VIEW_BASE
  int32_t GetTickCount() const override { return static_cast<int32_t>(ticks.size()); }
  // Null when there are no ticks; otherwise advance by GetTickStride bytes, as TradeTick is larger
  // than the interface it is seen through.
  const N_TradeTick* GetFirstTick() const override { return ticks.empty() ? nullptr : &ticks.front(); }
  const N_TradeTick* GetLastTick() const override { return ticks.empty() ? nullptr : &ticks.back(); }
  int32_t GetTickStride() const override { return sizeof(TradeTick); }
  std::vector<TradeTick> ticks;
};
// On a 64-bit target with 32-byte strings: 8 for the virtual table pointer, 8 for price, 8 for
// size and flags, 8 for time, 64 for the two strings and 8 for the second price, 104 in all.
static_assert(sizeof(MsgRspTRADE::TradeTick) == 104, "trade tick stride");

// One trade held directly in the message, with the fields of a TradeTick and two more. There is no
// single-character condition getter here, so a reader gets the text and skips blanks itself.
class MsgRspTRADEUpdate final : public nbrt::Message, public nbrt::NimbrelTrader::N_MsgTradeUpdate {
 public:
  NB_POOLED(MsgRspTRADEUpdate, 256)
  MsgRspTRADEUpdate() : nbrt::Message(kRspTRADEUpdate) {}
  NB_VIEW_BASE
  double GetPrice() const override { return price; }
  int32_t GetSize() const override { return size; }
  int32_t GetFlags() const override { return flags; }
  int64_t GetTimeSeconds() const override { return time / plat::kTicksPerSecond; }
  const char* GetMarket() const override { return market.c_str(); }
  const char* GetConditionText() const override { return condition.c_str(); }
  double GetSecondPrice() const override { return secondPrice; }
  bool IsOutOfSession() const override { return outOfSession; }
  double price = 0;
  int32_t size = 0;
  int32_t flags = 0;
  int64_t time = 0;
  std::string market;
  std::string condition;
  double secondPrice = 0;
  bool outOfSession = false;
  std::string secondMarket;  // binary form only
};

class MsgRspTRADECorrection final : public nbrt::Message, public nbrt::NimbrelTrader::N_MsgTradeCorrection {
 public:
  NB_POOLED(MsgRspTRADECorrection, 128)
  MsgRspTRADECorrection() : nbrt::Message(kRspTRADECorrection) {}
  NB_VIEW_BASE
  double GetPrice(int32_t i) const override { return i >= 1 && i <= 3 ? price[i - 1] : 0; }
  int64_t GetCount() const override { return count; }
  // GetPrice(1) reads index 0 and GetPrice(3) index 2. Any other number answers 0, the same as a
  // price that was not set.
  std::array<double, 3> price{};
  int64_t count = 0;
};

class MsgRspTRADEClosingReport final : public nbrt::Message, public nbrt::NimbrelTrader::N_MsgTradeClosingReport {
 public:
  NB_POOLED(MsgRspTRADEClosingReport, 256)
  MsgRspTRADEClosingReport() : nbrt::Message(kRspTRADEClosingReport) {}
  NB_VIEW_BASE
  double GetPrice(int32_t i) const override { return i >= 1 && i <= 4 ? price[i - 1] : 0; }
  int64_t GetCount() const override { return count; }
  // Numbered from 1 to 4 by GetPrice, one more than the correction has.
  std::array<double, 4> price{};
  int64_t count = 0;
};

using ChartBar = nbrt::NimbrelTrader::N_ChartBar;

class MsgRspChartSnapshot final : public nbrt::Message, public nbrt::NimbrelTrader::N_MsgChartSnapshot {
 public:
  NB_POOLED(MsgRspChartSnapshot, 256)
  MsgRspChartSnapshot() : nbrt::Message(kRspChartSnapshot) {}
  NB_VIEW_BASE
  int32_t GetTradingDay() const override { return tradingDay; }
  // Seconds here, ticks in the field sessionStart: code that compares the two forms has to convert
  // one of them.
  int64_t GetSessionStartSeconds() const override { return sessionStart / plat::kTicksPerSecond; }
  int32_t GetBarCount() const override { return static_cast<int32_t>(bars.size()); }
  const ChartBar* GetFirstBar() const override { return bars.empty() ? nullptr : &bars.front(); }
  const ChartBar* GetLastBar() const override { return bars.empty() ? nullptr : &bars.back(); }
  // The bars are of the interface's own type, so this is simply the size of that type as compiled
  // here.
  int32_t GetBarStride() const override { return sizeof(ChartBar); }
  // DaysToTicks turns such a day count into ticks: day 1 becomes 864,000,000,000.
  int32_t tradingDay = 0;  // days since 1970
  int64_t sessionStart = 0;
  std::vector<ChartBar> bars;
};

class MsgRspChartUpdate final : public nbrt::Message, public nbrt::NimbrelTrader::N_MsgChartUpdate {
 public:
  NB_POOLED(MsgRspChartUpdate, 256)
  MsgRspChartUpdate() : nbrt::Message(kRspChartUpdate) {}
  NB_VIEW_BASE
  int64_t GetBarTimeSeconds() const override { return barTime / plat::kTicksPerSecond; }
  int32_t GetMinute() const override { return minute; }
  // Five prices, numbered from 1; 0, 6 and other numbers outside the range answer 0.
  double GetPrice(int32_t i) const override { return i >= 1 && i <= 5 ? price[i - 1] : 0; }
  int64_t GetVolume() const override { return volume; }
  // In ticks; GetBarTimeSeconds divides it down to whole seconds.
  int64_t barTime = 0;
  int32_t minute = 0;
  std::array<double, 5> price{};
  int64_t volume = 0;
};

// ---- indexes, imbalances, indications ------------------------------------------------

class MsgRspIndexBase : public nbrt::Message {
 public:
  explicit MsgRspIndexBase(uint32_t id) : nbrt::Message(id) {}
  // The two prices that the full index message and its update have in common. They live here so
  // that code can handle either message through this base.
  double price1 = 0, price2 = 0;
};

class MsgRspIndex final : public MsgRspIndexBase, public nbrt::NimbrelTrader::N_MsgIndex {
 public:
  NB_POOLED(MsgRspIndex, 256)
  MsgRspIndex() : MsgRspIndexBase(kRspIndex) {}
  NB_VIEW_BASE
  double GetPrice(int32_t i) const override {
    // A switch and not an array access, because prices 1 and 2 are in the base class and 3 to 5 in
    // this one. Unknown numbers answer 0.
    switch (i) {
      case 1: return price1;
      case 2: return price2;
      case 3: return price3;
      case 4: return price4;
      case 5: return price5;
      default: return 0;
    }
  }
  // Only 2 selects text2. Every other number, 0 and 3 included, gives text1, unlike GetPrice,
  // which answers 0 for a number it does not know.
  const char* GetText(int32_t i) const override { return i == 2 ? text2.c_str() : text1.c_str(); }
  double price3 = 0, price4 = 0, price5 = 0;
  std::string text1, text2;
};

// Has just the two prices of the base, so GetPrice(3) answers 0 here while the full message has a
// third price.
class MsgRspIndexUpdate final : public MsgRspIndexBase, public nbrt::NimbrelTrader::N_MsgIndexUpdate {
 public:
  NB_POOLED(MsgRspIndexUpdate, 128)
  MsgRspIndexUpdate() : MsgRspIndexBase(kRspIndexUpdate) {}
  NB_VIEW_BASE
  double GetPrice(int32_t i) const override { return i == 1 ? price1 : i == 2 ? price2 : 0; }
};

class MsgRspOrderImbalance final : public nbrt::Message, public nbrt::NimbrelTrader::N_MsgOrderImbalance {
 public:
  NB_POOLED(MsgRspOrderImbalance, 256)
  MsgRspOrderImbalance() : nbrt::Message(kRspOrderImbalance) {}
  NB_VIEW_BASE
  bool IsSignPlus() const override { return signFlag == '+'; }
  char GetRegulatory() const override { return regulatory; }
  // Widened from the 32-bit field on return, so the wider result type does not mean the field can
  // hold more than 2,147,483,647 shares.
  int64_t GetRegBuyShares() const override { return regBuyShares; }
  int64_t GetRegSellShares() const override { return regSellShares; }
  int64_t GetBuyShares() const override { return buyShares; }
  int64_t GetSellShares() const override { return sellShares; }
  int64_t GetVolume() const override { return volume; }
  double GetReferencePrice() const override { return referencePrice; }
  char GetCrossType() const override { return crossType; }
  char GetMarket() const override { return market; }
  double GetClearingPrice() const override { return clearingPrice; }
  // The getters do not look at the market. Read GetMarket first: near and far prices belong to 'Q'
  // and 'S', the continuous book and closing-only prices to the others.
  double GetNearPrice() const override { return nearPrice; }
  double GetFarPrice() const override { return farPrice; }
  double GetContinuousBookClearingPrice() const override { return continuousBookClearingPrice; }
  double GetClosingOnlyClearingPrice() const override { return closingOnlyClearingPrice; }
  // Whole seconds, truncated toward zero.
  int64_t GetTime() const override { return time / plat::kTicksPerSecond; }
  // A copy in its own block of group.
  static nbrt::NBPtr::buffer_ptr Copy(nbrt::MemGroup* group, const MsgRspOrderImbalance& record);

  int32_t buyShares = 0;   // ordinary reports only
  int32_t sellShares = 0;
  int32_t volume = 0;
  double referencePrice = 0;
  // IsSignPlus is true for '+' alone, so the default '-' and any other character count as not
  // plus.
  char signFlag = '-';
  char regulatory = '0';  // '1' for a regulatory report
  // A blank means not filled in, whereas many characters elsewhere start as binary 0; a test for
  // zero would not catch it.
  char crossType = ' ';
  char market = ' ';
  int32_t regBuyShares = 0;  // the symbol's last regulatory pair
  int32_t regSellShares = 0;
  double clearingPrice = 0;
  double nearPrice = 0;  // markets 'Q' and 'S'
  double farPrice = 0;
  double continuousBookClearingPrice = 0;  // the other markets
  double closingOnlyClearingPrice = 0;
  int64_t time = 0;  // 100 ns ticks
};

class MsgRspIndicationUpdate final : public nbrt::Message, public nbrt::NimbrelTrader::N_MsgIndicationUpdate {
 public:
  NB_POOLED(MsgRspIndicationUpdate, 128)
  MsgRspIndicationUpdate() : nbrt::Message(kRspIndicationUpdate) {}
  NB_VIEW_BASE
  double GetPrice(int32_t i) const override { return i == 1 ? price1 : i == 2 ? price2 : 0; }
  int32_t GetNumber() const override { return number; }
  // A copy in a block of the calling thread's group.
  static nbrt::NBPtr::buffer_ptr Copy(const MsgRspIndicationUpdate& update);
  // GetPrice numbers these from 1 and answers 0 for anything but 1 and 2.
  double price1 = 0, price2 = 0;
  int32_t number = 0;
};

// ---- symbol lists and option chains (assembled from correlated parts) -----------------

class MsgRspSymbolList : public nbrt::Message, public nbnet::MessageCorrelatedStart, public nbnet::MessageCorrelatedReply {
 public:
  NB_POOLED(MsgRspSymbolList, 256)
  MsgRspSymbolList() : nbrt::Message(kRspSymbolList) {}
  nbrt::NBPtr::buffer_ptr NewCorrelatedReply() const override;
  // The part arrives as the base class and by const reference, so an implementation finds out what
  // it holds and copies what it wants to keep.
  void OfferPart(const nbrt::Message& part) override;
  static nbrt::NBPtr::buffer_ptr Copy(nbrt::MemGroup* group, const MsgRspSymbolList& list);
  // A form of Copy with a single argument, usable where a function of just the list is called for;
  // it passes a null group.
  static nbrt::NBPtr::buffer_ptr CopyHere(const MsgRspSymbolList& list) { return Copy(nullptr, list); }
  std::string listName;
  // Duplicates, within one part or across several, collapse into one entry, and no order is kept.
  // A reader that needs a sorted list must sort a copy.
  std::unordered_set<std::string> symbols;

 protected:
  // Lets the refresh below set its own id while other code is held to kRspSymbolList.
  explicit MsgRspSymbolList(uint32_t id) : nbrt::Message(id) {}
};

// Differs from its base in the id alone, so a cast to MsgRspSymbolList succeeds for both; look at
// type to tell a refresh from a first list.
class MsgRspSymbolListRefresh final : public MsgRspSymbolList {
 public:
  MsgRspSymbolListRefresh() : MsgRspSymbolList(kRspSymbolListRefresh) {}
};

class MsgRspSymbolListUpdate final : public nbrt::Message {
 public:
  NB_POOLED(MsgRspSymbolListUpdate, 256)
  MsgRspSymbolListUpdate() : nbrt::Message(kRspSymbolListUpdate) {}
  std::string member;  // the list key is the message's name
  bool add = false;
};

class MsgRspOptionChain final : public nbrt::Message, public nbnet::MessageCorrelatedStart, public nbnet::MessageCorrelatedReply {
 public:
  NB_POOLED(MsgRspOptionChain, 128)
  MsgRspOptionChain() : nbrt::Message(kRspOptionChain) {}
  nbrt::NBPtr::buffer_ptr NewCorrelatedReply() const override;
  void OfferPart(const nbrt::Message& part) override;
  static nbrt::NBPtr::buffer_ptr Copy(const MsgRspOptionChain& chain);
  // A vector, unlike the set in MsgRspSymbolList: order is kept and a repeated option stays
  // repeated.
  std::vector<std::string> options;
};

class MsgRspOptionChainChange final : public nbrt::Message {
 public:
  NB_POOLED(MsgRspOptionChainChange, 128)
  MsgRspOptionChainChange() : nbrt::Message(kRspOptionChainChange) {}
  std::string option;
  // Binary 0 until set, so a message that nobody filled in names no kind of change.
  char change = 0;
};

class MsgRspOptionInfo final : public nbrt::Message {
 public:
  NB_POOLED(MsgRspOptionInfo, 256)
  MsgRspOptionInfo() : nbrt::Message(kRspOptionInfo) {}
  // A copy in group; the symbol record is shared, not copied.
  static nbrt::NBPtr::buffer_ptr Copy(nbrt::MemGroup* group, const MsgRspOptionInfo& info);
  std::string text1, text2;
  char char1 = 0;
  double price1 = 0, price2 = 0;
  std::array<int32_t, 5> number{};
  int64_t expiry = 0;  // start of the expiry day, UTC ticks; 0 when none
  // Const, because copies of the message point to the same record: a change made through one would
  // show in all of them. May be null, as nothing sets it by default.
  std::shared_ptr<const nborders::SymData> symData;
  // The process-wide option information the reply describes (the parser's host makes it).
  std::shared_ptr<const nborders::OptionInfo> optionInfo;
};

class MsgRspOptionLevel1Static final : public nbrt::Message {
 public:
  NB_POOLED(MsgRspOptionLevel1Static, 256)
  MsgRspOptionLevel1Static() : nbrt::Message(kRspOptionLevel1Static) {}
  std::array<double, 4> price{};
  std::array<int32_t, 2> number{};
  std::string market1, market2;
};

class MsgRspOptionLevel1Update final : public nbrt::Message {
 public:
  NB_POOLED(MsgRspOptionLevel1Update, 128)
  MsgRspOptionLevel1Update() : nbrt::Message(kRspOptionLevel1Update) {}
  std::array<double, 2> price{};
  std::array<int32_t, 2> number{};
};

// A plain value without a view interface, so a vector of these is walked with ordinary indexing
// and needs no stride.
struct OptionTrade {
  std::string market;
  double priceA = 0, priceB = 0, priceC = 0;
  int64_t time = 0;
  int32_t number1 = 0, number2 = 0;
  char condition = 0;
};

class MsgRspOptionTradeStatic final : public nbrt::Message {
 public:
  NB_POOLED(MsgRspOptionTradeStatic, 256)
  MsgRspOptionTradeStatic() : nbrt::Message(kRspOptionTradeStatic) {}
  std::array<double, 6> price{};
  int64_t count1 = 0, count2 = 0;
  int32_t number1 = 0, number2 = 0, number3 = 0, number4 = 0;
  int64_t time1 = 0;
  std::string text1;
  // Empty by default; the totals and prices above are separate fields and are not computed from
  // these entries.
  std::vector<OptionTrade> trades;
};

class MsgRspOptionTradeUpdate final : public nbrt::Message {
 public:
  NB_POOLED(MsgRspOptionTradeUpdate, 256)
  MsgRspOptionTradeUpdate() : nbrt::Message(kRspOptionTradeUpdate) {}
  double price = 0;
  int32_t size = 0;
  int64_t time = 0;
  int64_t count = 0;
  std::string market;
  char condition = 0;
  int32_t number = 0;
};

// The maker passes the id, so one class can stand for both the snapshot and the update of the
// greeks; a receiver reads type to know which it has.
class MsgRspGreeks final : public nbrt::Message {
 public:
  // States the block size directly, as the classes built with NewQuoteMessage below also do. It
  // must be large enough for the object.
  static constexpr size_t kBlock = 128;
  explicit MsgRspGreeks(uint32_t id) : nbrt::Message(id) {}
  std::array<double, 6> values{};  // wire order 1, 2, 3, 5, 4, 6
};

// ---- requests made by the builders --------------------------------------------------

class MsgReqKeyed final : public nbrt::Message {
 public:
  static constexpr size_t kBlock = 128;
  // The parameter key hides the numeric filter key of the base class here. Its characters are
  // copied into text, so the caller's buffer may go away as soon as the constructor returns.
  MsgReqKeyed(uint32_t id, std::string_view key, int32_t count = 0) : nbrt::Message(id), count(count) { text.assign(key); }
  int32_t count;  // trades snapshot only
};

// Only a named place for New; no object of this type travels. The receiver gets a MsgReqKeyed and
// recognises the request by its id, which holds for the two structs that follow as well.
struct MsgReqIndexStatic {
  static nbrt::NBPtr::buffer_ptr New(std::string_view key) { return NewQuoteMessage<MsgReqKeyed>(nullptr, kReqIndexStatic, key); }
};
struct MsgReqL1Static {
  static nbrt::NBPtr::buffer_ptr New(std::string_view key) { return NewQuoteMessage<MsgReqKeyed>(nullptr, kReqL1Static, key); }
};
struct MsgReqTRADEStatic {
  // The only one of the three that passes a count; the others leave it at 0.
  static nbrt::NBPtr::buffer_ptr New(std::string_view key, int32_t count) {
    return NewQuoteMessage<MsgReqKeyed>(nullptr, kReqTRADEStatic, key, count);
  }
};

// Shared by the imbalance and indication requests, so a receiver goes by type and not by class.
class MsgReqMarket final : public nbrt::Message {
 public:
  static constexpr size_t kBlock = 128;
  MsgReqMarket(uint32_t id, char market) : nbrt::Message(id), market(market) {}
  char market;  // 0 when the request has no market
};

struct MsgReqImbalances {
  static nbrt::NBPtr::buffer_ptr New(char market) { return NewQuoteMessage<MsgReqMarket>(nullptr, kReqImbalances, market); }
};
// A cancel has its own id and no flag in the request, and repeats the market so that it can be
// matched to what was asked for.
struct MsgReqImbalancesCancel {
  static nbrt::NBPtr::buffer_ptr New(char market) {
    return NewQuoteMessage<MsgReqMarket>(nullptr, kReqImbalancesCancel, market);
  }
};
struct MsgReqIndication {
  // Passes '\0' because an indication request is not tied to a market; the digit '0' would look
  // like a real one.
  static nbrt::NBPtr::buffer_ptr New() { return NewQuoteMessage<MsgReqMarket>(nullptr, kReqIndication, '\0'); }
};
struct MsgReqIndicationCancel {
  static nbrt::NBPtr::buffer_ptr New() { return NewQuoteMessage<MsgReqMarket>(nullptr, kReqIndicationCancel, '\0'); }
};

class MsgReqSymbolList final : public nbrt::Message, public nbnet::MessageCorrelatedStart {
 public:
  static constexpr size_t kBlock = 128;
  // Copies the name out of the view, so the message does not depend on the caller's text.
  MsgReqSymbolList(std::string_view listName, char flag) : nbrt::Message(kReqSymbolList), listName(listName), flag(flag) {}
  static nbrt::NBPtr::buffer_ptr New(std::string_view listName, char flag) {
    return NewQuoteMessage<MsgReqSymbolList>(nullptr, listName, flag);
  }
  // Ties the request to its reply: a correlated request supplies the message for its answer, so
  // code handling it needs only the MessageCorrelatedStart interface.
  nbrt::NBPtr::buffer_ptr NewCorrelatedReply() const override;
  std::string listName;
  char flag;
};

class MsgReqOptionChain final : public nbrt::Message, public nbnet::MessageCorrelatedStart {
 public:
  static constexpr size_t kBlock = 128;
  // The root goes into the base class's text, as with MsgReqKeyed, so this class has no field of
  // its own for it.
  explicit MsgReqOptionChain(std::string_view root) : nbrt::Message(kReqOptionChain) { text.assign(root); }
  static nbrt::NBPtr::buffer_ptr New(std::string_view root) { return NewQuoteMessage<MsgReqOptionChain>(nullptr, root); }
  nbrt::NBPtr::buffer_ptr NewCorrelatedReply() const override;
};

}  // namespace QuoteMessages

namespace SubscriptionMessages {

class MsgSubscribeChange final : public nbrt::Message {
 public:
  // Lies outside the Id enumeration, whose numbers run from 3000 to 3604, so the two cannot
  // collide.
  static constexpr uint32_t kId = 7100;
  static constexpr size_t kBlock = 256;
  MsgSubscribeChange(int32_t subscribe, const nbrt::Observer* observer, int32_t flag, std::string_view key, int32_t scope,
                     std::string_view text);
  static nbrt::NBPtr::buffer_ptr New(int32_t subscribe, const nbrt::Observer* observer);
  // Takes the flag as a char, while the constructor and the field use int32_t, so a character such
  // as 'A' is stored as 65.
  static nbrt::NBPtr::buffer_ptr NewKeyed(int32_t subscribe, const nbrt::Observer* observer, char flag, std::string_view key,
                                    int32_t scope);
  // The subscription's text key, which hides the numeric filter key of nbrt::Message as in
  // MsgRspBegin.
  std::string key;
  std::string extra;  // the market of an ECN book subscription
  // Members are initialised in the order declared here, not in the order of the constructor's
  // parameters. An initialiser must not rely on a member further down.
  nbrt::ObserverSlot observer;
  int32_t subscribe;
  int32_t scope;
  int32_t flag;
};

}  // namespace SubscriptionMessages

}  // namespace nbquotes

namespace nbquotes::ConfigMessages {

class MsgReqUpdateServiceIp final : public nbrt::Message {
 public:
  static constexpr uint32_t kId = 826;
  static constexpr size_t kBlock = 256;
  MsgReqUpdateServiceIp(std::string name, std::string address, int32_t number)
      : nbrt::Message(kId), name(std::move(name)), number(number), address(std::move(address)) {}
  // Unlike the quote requests, which pass a null group, this one lets the caller choose the group.
  // The strings are taken by value and moved on, so a caller that moves its own strings in avoids
  // copying the text.
  static nbrt::NBPtr::buffer_ptr New(nbrt::MemGroup* group, std::string name, std::string address, int32_t number) {
    return NewQuoteMessage<MsgReqUpdateServiceIp>(group, std::move(name), std::move(address), number);
  }
  std::string name;
  // Stands between the two strings here but comes last in the argument lists. The constructor's
  // initialisers follow this declaration order, so keep them in step when adding a field.
  int32_t number;
  std::string address;
};

}  // namespace nbquotes::ConfigMessages
