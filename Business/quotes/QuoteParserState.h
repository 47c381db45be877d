#pragma once
// What the quote parser keeps and reads: the tag table, the per-connection values, the five
// update compression caches, the market code tables, the permitted ECN names, the current
// day and night mode (owned by the quote service state), and the one interface through
// which the parser reads from and posts to its service.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "net/FieldReader.h"
#include "runtime/NBPtr.h"

namespace nbrt {
class MemGroup;
}  // namespace nbrt
namespace nborders {
struct SymData;
struct OptionInfo;
}  // namespace nborders
namespace nbrt {
struct TimeZoneInfo;
}  // namespace nbrt

namespace nbquotes {

namespace QuoteMessages {
class MsgRspOptionInfo;
}

// The test switch that drops about one ECN update in ten. Written by the configuration,
// read on the quote service strands.
void SetQuoteDrops(bool on);
bool QuoteDropsOn();

// Everything the parser needs of its quote service.
class QuoteParserHost {
 public:
  virtual ~QuoteParserHost() = default;
  virtual const std::string& ServiceName() const = 0;
  // Memory group of the service's messages (null: the calling thread's).
  virtual nbrt::MemGroup* Group() { return nullptr; }
  // UTC ticks at which the transport last received data.
  virtual int64_t ReceiveTime() = 0;
  // UTC ticks now.
  virtual int64_t Now() = 0;
  // Midnight of the current exchange day (UTC ticks) and its day number since 1970.
  virtual int64_t CurrentUtcDay() = 0;
  virtual int32_t CurrentDayNumber() = 0;
  // The exchange time zone, for exchange dates.
  virtual const nbrt::TimeZoneInfo& ExchangeZone() = 0;
  // The status letter of the service's market status map.
  virtual char MarketStatusLetter() = 0;
  // The primary market code table of the user's configuration.
  virtual const nbnet::MarketCodeTable& PrimaryMarketCodes() = 0;
  virtual void Log(const std::string& category, const std::string& text) = 0;

  // After a login reply: the connection's options, the transport marked logged in, and the
  // night-mode flag copied into the service state (posted, runs after the current message).
  virtual void SetLoginOptions(bool fieldCompression, int32_t version) = 0;
  virtual void SetLoggedIn() = 0;
  virtual void PostNightMode(bool nightMode) = 0;
  // A heartbeat reply for the server's "FQ", to be sent at once.
  virtual void SendHeartbeatReply(nbrt::NBPtr::buffer_ptr reply) = 0;
  // Runs the heartbeat check after delay ticks unless one is already pending.
  virtual void ArmHeartbeat(int64_t delayTicks) = 0;
  // The permitted names of an ECN list: the service rebuilds its ECN book maps and posts
  // the list to itself.
  virtual void EcnListReceived(const std::set<std::string>& names) = 0;
  // Margin requirements of a symbol for the security master; its answer.
  virtual bool SetMarginMap(const std::string& symbol, const std::unordered_map<std::string, double>& margins) = 0;
  // The symbol record an option information reply refers to (null when none).
  virtual std::shared_ptr<const nborders::SymData> FindSymData(const std::string& symbol) = 0;
  // The shared option information of an option information reply (null when none is kept).
  virtual std::shared_ptr<const nborders::OptionInfo> OptionInfoFromReply(const QuoteMessages::MsgRspOptionInfo&) { return nullptr; }

  // The codec's session steps, filled in by the quote service. Connecting: the settings of
  // the login read and the login posted; connected: after the connection notice. Closed
  // comes from the transport's side thread.
  virtual void OnConnecting() {}
  virtual void OnConnected() {}
  virtual void OnChangingServers() {}
  virtual void OnDisconnecting() {}
  virtual void OnClosed() {}
  // The UTC start of the Eastern day of the block being parsed, that time-of-day fields
  // count from; 0: the current market day.
  virtual int64_t BlockDayStart() { return 0; }
  // The receive socket buffer size; -1: the transport's default.
  virtual int32_t ReceiveBufferSetting() { return -1; }
};

namespace ServiceQuoteImplCaches {

struct TRADEUpdateCompressionCache {
  std::string symbol, market;
  double price = 0, secondPrice = 0;
  int64_t time = 0;  // kept across symbols
  void Reset() { *this = {}; }
  void NewSymbol(std::string_view s) {
    int64_t t = time;
    Reset();
    symbol.assign(s);
    time = t;
  }
};

struct L2UpdateCompressionCache {
  std::string symbol, mmid;
  double price1 = 0, price2 = 0;
  int32_t number = 0;  // kept across symbols
  void Reset() { *this = {}; }
  void NewSymbol(std::string_view s) {
    int32_t n = number;
    Reset();
    symbol.assign(s);
    number = n;
  }
};

struct ECNUpdateCompressionCache {
  std::string symbol, market;
  double price = 0;
  char side = ' ';
  int32_t level = 0;  // kept across symbols
  void Reset() { *this = {}; }
  void NewSymbol(std::string_view s) {
    int32_t l = level;
    Reset();
    symbol.assign(s);
    level = l;
  }
};

struct InsideUpdateCompressionCache {
  std::string symbol;
  double price1 = 0, price2 = 0;
  void Reset() { *this = {}; }
  void NewSymbol(std::string_view s) {
    Reset();
    symbol.assign(s);
  }
};

struct L1UpdateCompressionCache {
  std::string symbol;
  double bid = 0, ask = 0, third = 0;
  void Reset() { *this = {}; }
  void NewSymbol(std::string_view s) {
    Reset();
    symbol.assign(s);
  }
};

}  // namespace ServiceQuoteImplCaches

// The parser's part of the quote service state.
struct QuoteParserState {
  QuoteParserState();

  // Built-in market code tables.
  static nbnet::MarketCodeTable BuiltInExchangeCodes();
  static nbnet::MarketCodeTable BuiltInEcnCodes();
  void RestoreCodeTables();
  // A new connection: every cache forgets its symbol and values.
  void ResetCaches();
  // Id of a tag (0 when unknown); tags are case-sensitive.
  uint32_t Lookup(std::string_view tag) const {
    if (tag.size() != 2) return 0;
    return fastTags_[static_cast<unsigned char>(tag[0]) << 8 | static_cast<unsigned char>(tag[1])];
  }

  std::map<std::string, uint32_t> tagTable;
  int64_t heartbeatRoundTrip = -1;
  int32_t serverVersion = 0;
  int32_t lastHeartbeatSentMs = 0;
  bool fieldCompressionActive = false;
  bool delimiterCompressionRequested = false;
  ServiceQuoteImplCaches::TRADEUpdateCompressionCache tradeCache;
  ServiceQuoteImplCaches::L2UpdateCompressionCache l2Cache;
  ServiceQuoteImplCaches::ECNUpdateCompressionCache ecnCache;
  ServiceQuoteImplCaches::InsideUpdateCompressionCache insideCache;
  ServiceQuoteImplCaches::L1UpdateCompressionCache l1Cache;
  std::set<std::string> ecnNames;
  nbnet::MarketCodeTable ecnCodes;
  nbnet::MarketCodeTable exchangeCodes;
  std::set<std::string> permittedEcns;
  int64_t currentDay = 0;
  bool nightMode = false;
  // Sequence numbers of correlated requests; the first one sent carries 2.
  int64_t correlation = 1;
  // Start of the day of the last chart snapshot; unset until one arrives.
  int64_t chartDayBase = 0;
  bool chartDayBaseSet = false;

 private:
  std::array<uint16_t, 65536> fastTags_{};
};

}  // namespace nbquotes
