#pragma once
// Encoders of the simulated quote server: what the server sends for each kind of market
// data, in plain or update (field-compressed) mode, protocol version 1 or 2, with
// delimiter compression and as "&B" binary messages. The encoder keeps the previous values
// that update mode leaves out, per kind, like the server does per connection.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nbsim::quote {

constexpr int32_t kNone = static_cast<int32_t>(0x80000000u);

struct L1Update {
  std::string symbol;
  char tick = 'N';
  double bid = 0, ask = 0;
  int32_t bidSize = 0, askSize = 0;
  bool hasTrade = false;  // last, volume, second tick letter
  char tick2 = 'N';
  double last = 0;
  int64_t volume = 0;
  bool hasExtra = false;  // price 1 to 5, numbers, count
  double p[5] = {};
  int32_t n1 = 0, n2 = 0;
  int64_t count = 0;
  double change = 0;
};

struct TradeUpdate {
  std::string symbol;
  double price = 0;
  int32_t size = 0;
  int32_t flags = 0;
  int64_t timeSeconds = 0;
  std::string market;  // four letters
  double secondPrice = 0;
  std::string condition;
  std::string secondMarket;  // binary only
};

struct EcnUpdate {
  std::string symbol, ecn;
  char side = 'B';
  double price = 0;
  int32_t size = 0;
  int32_t level = kNone;
};

struct L2Update {
  std::string symbol, mmid;
  double bid = 0, ask = 0;
  int32_t bidSize = 0, askSize = 0;
  char cond[4] = {'R', 'N', 'N', 'R'};
  int32_t sequence = kNone;
};

struct BookEntry {
  std::string mmid;
  double price = 0;
  int32_t size = 0;
  char condition = 'R';
  int32_t sequence = kNone;
};

struct EcnLevel {
  double price = 0;
  int32_t size = 0;
  int32_t level = kNone;
};

struct ChartBar {
  double p[4] = {};
  int64_t volume = 0;
  int32_t minute = 0;
};

struct Imbalance {
  std::string symbol;
  int32_t a = 0, b = 0;
  char presence = '+';
  int32_t number = 0;
  bool hasPrice = false, hasCross = false;
  double price1 = 0;
  char char1 = ' ', kind = '0', cross = ' ';
  double price2 = 0, x = 0, y = 0;
};

// A level 1 snapshot ("1R"); blocks says how many of the two optional blocks are sent.
struct L1Snapshot {
  std::string symbol, levelText = "L1";
  std::vector<std::pair<double, std::string>> margins;  // requirement, group
  char status = 'F';
  double last = 0, high = 0, low = 0;
  int64_t volume = 0;
  double price[12] = {};
  double prevClose = 0;
  std::string securityType = "E";
  double bid = 0, ask = 0;
  int32_t bidSize = 0, askSize = 0;
  std::string primaryMarket = "NSDQ";  // sent as its code letter
  int64_t count[6] = {};
  int32_t roundLot = 100;
  double open = 0, close = 0;
  char char1 = 'A', char2 = 'B';
  std::vector<std::pair<int, std::string>> borrow;  // code number, account (empty: every account, last)
  int32_t number[2] = {};
  std::string date;  // YYYYMMDD
  int blocks = 2;
};

// Option trade entry of an "MC" message.
struct OptionTradeEntry {
  double priceA = 0, priceB = 0, priceC = 0;
  int32_t number1 = 0, number2 = 0;
  int64_t timeSeconds = 0;
  std::string market;
  char condition = ' ';
};

// Decimal text of a price without trailing zeros ("10.5", "300", "-0.25").
std::string Price(double v);

class Encoder {
 public:
  bool update = false;  // field compression
  int version = 2;
  // Code tables the server compresses names with (name to code letter).
  std::map<std::string, char> exchangeCodes, ecnCodes;
  // The listing market's letter in level 1 snapshots: the configuration's primary market codes.
  std::map<std::string, char> primaryCodes;

  Encoder();
  // A new connection: previous values forgotten.
  void Reset();

  std::string EncodeL1Update(const L1Update& m);
  std::string EncodeTradeUpdate(const TradeUpdate& m);
  std::string EncodeEcnUpdate(const EcnUpdate& m);
  std::string EncodeL2Update(const L2Update& m);
  // "2R" in the form of the encoder's version.
  std::string EncodeBook(const std::string& symbol, char source, const std::vector<BookEntry>& bids,
                         const std::vector<BookEntry>& asks);
  std::string EncodeEcnBook(const std::string& symbol, const std::string& ecn, const std::vector<EcnLevel>& bids,
                            const std::vector<EcnLevel>& asks);
  // "HR" in version 2 with minute indexes; bars of an empty minute are left out.
  std::string EncodeChart(const std::string& symbol, int hour, int minute, const std::vector<ChartBar>& bars);
  std::string EncodeIndex(const std::string& symbol, const double p[5], const std::string& t1, const std::string& t2);
  std::string EncodeImbalance(const Imbalance& m);
  std::string EncodeGreeks(const std::string& symbol, const double values[6]);
  // "22" rows (one market maker's bid and ask) in the encoder's version; the ask entry
  // shares the bid entry's code, condition and sequence.
  std::string EncodeRefresh(const std::string& symbol, char source, const std::vector<BookEntry>& bids,
                            const std::vector<BookEntry>& asks);
  // The grouped forms "2r" (bids and asks) and "23" (rows).
  static std::string EncodeBookGrouped(const std::string& symbol, char source, const std::vector<BookEntry>& bids,
                                       const std::vector<BookEntry>& asks);
  static std::string EncodeRefreshGrouped(const std::string& symbol, char source, const std::vector<BookEntry>& bids,
                                          const std::vector<BookEntry>& asks);
  // "TR" in the encoder's version: ticks of price, size, flags, time and market.
  std::string EncodeTrades(const std::string& symbol, const std::vector<TradeUpdate>& ticks);

  // Binary forms.
  static std::string BinaryTradeUpdate(const TradeUpdate& m);
  static std::string BinaryL1Update(const L1Update& m);
  static std::string BinaryL2Update(const L2Update& m);
  static std::string BinaryEcnUpdate(const EcnUpdate& m);
  static std::string BinaryEcnBook(const std::string& symbol, const std::string& ecn, const std::vector<EcnLevel>& bids,
                                   const std::vector<EcnLevel>& asks);

 private:
  struct L1State {
    std::string symbol;
    double bid = 0, ask = 0;
  } l1_;
  struct TradeState {
    std::string symbol, market;
    double price = 0, second = 0;
    int64_t time = 0;
  } trade_;
  struct EcnState {
    std::string symbol, ecn;
    char side = ' ';
    double price = 0;
    int32_t level = 0;
  } ecn_;
  struct L2State {
    std::string symbol, mmid;
    double bid = 0, ask = 0;
    int32_t sequence = 0;
  } l2_;
  std::string Code(const std::string& name, const std::map<std::string, char>& table) const;
};

// Session messages.
std::string LoginReply(const std::string& t1, const std::string& t2, int32_t flags, const std::string& t3, int version,
                       const std::string& t4, const std::string& settings);
std::string LoginRejected();
std::string Logoff(const std::string& reason);
std::string MarketStatus(char letter);
std::string Error(const std::string& symbol, const std::string& text);
std::string DirectQuotesLost(const std::string& symbol);
std::string HeartbeatRequest(uint64_t stamp);
std::string HeartbeatReply(uint64_t stamp, uint64_t peer);
std::string LuldBand(const std::string& symbol, char indicator, double band1, double band2);
std::string Shutdown(const std::string& text1, const std::string& text2);
// "MS" (market maker codes) or "MT" (ECN codes): code letter and name pairs.
std::string CodeTable(const char* tag, const std::map<char, std::string>& codes);
// "LR": the ECN names, ended by an empty name.
std::string EcnList(const std::vector<std::string>& names);
std::string L1SnapshotText(const L1Snapshot& m, const std::map<std::string, char>& codes);
// "1T": the level 1 change from the same record (close, char 2, price 1 and 2 included).
std::string L1ChangeText(const L1Snapshot& m);
std::string OptionLevel1Static(const std::string& symbol, const double p[4], int32_t n1, int32_t n2,
                               const std::string& market1, const std::string& market2);
std::string OptionTradesStatic(const std::string& symbol, const double p[6], int64_t count1, int32_t n1, int32_t n2,
                               int64_t timeSeconds, const std::string& text, int32_t n3, int64_t count2, int32_t n4,
                               const std::vector<OptionTradeEntry>& trades);
// "SS": a refresh part of a symbol list.
std::string SymbolListRefreshPart(const std::string& key, const std::vector<std::string>& symbols);
std::string InsideUpdate(const std::string& symbol, char c, double p1, double p2);
std::string TradeCorrection(const std::string& symbol, const double p[3], int64_t count);
std::string TradeClosing(const std::string& symbol, const double p[4], int64_t count);
std::string IndexUpdate(const std::string& symbol, double p1, double p2);
std::string Indication(const std::string& symbol, double p1, double p2, int32_t number);
std::string SymbolListUpdate(const std::string& member, const std::string& list, bool add);
std::string OptionChainChange(const std::string& root, const std::string& option, char change);
std::string OptionLevel1Update(const std::string& symbol, double p1, double p2, int32_t n1, int32_t n2);
std::string GreeksUpdate(const std::string& symbol, const double values[6]);
std::string ChartUpdate(const std::string& symbol, int hour, int minute, const double p[4], int64_t volume);
std::string PositionQuote(const std::string& symbol, char direction, double p1, double p2, int32_t n1, int32_t n2,
                          const std::string& mmid, int32_t n3);
// "MR": option information; expiry as YYYYMMDD (0 for none).
std::string OptionInfo(const std::string& option, const std::string& t1, const std::string& t2, char c1, double p1,
                       int32_t n1, int32_t n2, int32_t n3, int32_t expiry, double p2, int32_t n4, int32_t n5);
// "MD": an option trade; time in seconds since 1970, market as its four letters.
std::string OptionTradeUpdate(const std::string& option, double price, int32_t size, int64_t timeSeconds, int64_t count,
                              const std::string& market, char condition, int32_t number);
std::string Halted(const std::string& symbol, const std::string& reason, const std::string& time);
std::string Resumed(const std::string& symbol, const std::string& time);
// Correlated replies: begin, symbol list parts, option chain parts, end.
std::string Begin(const std::string& key, int32_t parts);
std::string End(const std::string& key);
std::string SymbolListPart(const std::string& key, const std::vector<std::string>& symbols);
std::string OptionChainPart(const std::string& key, const std::vector<std::string>& options);

// Broken input the server sends on demand.
enum class Fault {
  UnknownTag,          // a tag outside the table
  MissingSeparator,    // a level 1 update cut after its bid
  CountBeyondEntries,  // a book announcing more entries than it carries
  OversizeExpansion,   // a compressed message that expands past 1 MB
  BinaryLengthZero,    // "&B" with a total length of 0
  BinaryLengthShort,   // "&B" with a total length below its header
};
std::string FaultBytes(Fault fault);

// A zlib block (0xA5, 32-bit length, zlib data, 'Z') holding whole messages.
std::string ZlibBlock(const std::string& messages);

// The delimiter-compressed form of a text message ('@' kept as it is).
std::string CompressDelimiters(const std::string& message);

}  // namespace nbsim::quote
