/*
 * Turns the bytes of the quote connection into message buffers and outgoing messages into request
 * text. The text path undoes delimiter compression, looks up the two-byte tag and hands a field
 * reader to one parser; the binary path picks one of five routines that read fixed offsets. The
 * login reply sets the server version and field compression that select the layouts, and
 * compressed updates are read against caches left by earlier messages, so messages must be parsed
 * in arrival order. Parsers throw on bad input, and the two entry points catch it, log the message
 * and return an empty buffer. Session events, clocks and logging go through the host, while list
 * replies are gathered by key in messageData.
 */
#include "Business/quotes/ServiceQuoteDetails.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "net/InternalMessages.h"
#include "Business/quotes/QuoteRequests.h"
#include "platform/core/Clock.h"
#include "runtime/TimeZoneInfo.h"
#include "runtime/Utf8.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

using nbnet::DelimitedAndBinaryServiceDetails;
using nbnet::EditMessage;
using nbnet::FieldReader;
using nbnet::MarketCodeTable;
using nbnet::Service;
using nbnet::ServiceDetails;

using nbrt::ConvertTime;
using nbrt::DaysFromCivil;
using nbrt::DecodeUtf8;
using nbrt::UtcTimeZone;
using nbrt::kTicksPerDay;
using nbrt::kTicksPerMinute;

namespace nbquotes {

using namespace QuoteMessages;

namespace {

// In ticks, the unit ArmHeartbeat takes. ParseHeartbeatReply arms with it, so the delay runs from
// the reply and not from the send.
constexpr int64_t kHeartbeatDelay = 150'000'000;

// The one way a parser here gives up on a message by itself. parseMessage and parseBinaryMessage
// catch the exception, so a bad message is logged and dropped without ending the connection's
// parsing.
[[noreturn]] void Fail(const char* what) { throw std::runtime_error(what); }

// Announced entry counts: never negative, never more room than the bytes left can fill
// (each entry takes at least minBytes); the entries themselves still have to be read.
template <class V>
void ReserveFor(V& list, int32_t count, size_t remaining, size_t minBytes) {
  // Must come before the cast below: -1 turned into size_t would be the largest possible count.
  if (count < 0) Fail("Negative count");
  // With a count of 1,000,000, 80 bytes left and 8 bytes an entry, this reserves 80 / 8 + 1 = 11
  // places. The list can still grow, so a low estimate costs only a reallocation.
  list.reserve(std::min(static_cast<size_t>(count), remaining / minBytes + 1));
}

// Passes over n fields, each with its closing separator. Zero or a negative n skips nothing, which
// lets callers pass a difference such as e - 6 without checking it first.
void SkipFields(QuoteFieldReader& r, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    r.SkipField();
    r.ExpectSeparator();
  }
}

// The test for optional trailing fields: parsers ask it before reading on, and fields that a
// shorter message leaves out keep the defaults of the message type.
bool More(QuoteFieldReader& r) { return !r.AtMessageEnd(); }

// A correlated list reply: its key, a count we do not trust, then one name a field; empty
// names are skipped. Returns the key.
template <class Add>
std::string ReadNameList(QuoteFieldReader& r, Add add) {
  // The loop runs to the end of the message instead of by the announced count, so a wrong count
  // neither cuts the list short nor makes the reader run past it.
  std::string key;
  r.ReadString(key); r.ExpectSeparator();
  r.ReadInt(); r.ExpectSeparator();
  while (More(r)) {
    std::string s;
    r.ReadString(s);
    if (!s.empty()) add(std::move(s));
    // A separator is required only when something follows, so the last name may end the message
    // with or without one.
    if (More(r)) r.ExpectSeparator();
  }
  return key;
}
// The field at the cursor is empty (guarded against a cursor past the data).
bool EmptyField(QuoteFieldReader& r) { return r.AtMessageEnd() || r.AtFieldEnd(); }

// The wire writes 0 for a sequence or level that is not given. The message carries kAbsent
// instead, which DropEcnUpdate tests for.
int32_t OrAbsent(int32_t v) { return v == 0 ? kAbsent : v; }

// A compressed update leaves the ask size empty when it equals the bid size.
int32_t ReadAskSize(QuoteFieldReader& r, bool compressed, int32_t bidSize) {
  // With a bid size of 300, an empty field gives an ask size of 300, while a written value is
  // taken as it stands. The bid size must therefore be read first.
  return compressed && EmptyField(r) ? bidSize : r.ReadInt();
}

// "value:group:value:group" into a map of group to value.
void ReadMargins(std::string_view f, std::unordered_map<std::string, double>& out) {
  // The value comes before its group: "0.25:A:0.5:B" gives A 0.25 and B 0.5. A group named twice
  // keeps the later value.
  while (!f.empty()) {
    size_t c1 = f.find(':');
    std::string_view value = f.substr(0, c1);
    // A value with no group after it has no key to be stored under, so it is left out.
    if (c1 == std::string_view::npos) break;
    f.remove_prefix(c1 + 1);
    size_t c2 = f.find(':');
    std::string_view group = f.substr(0, c2);
    out[std::string(group)] = FieldReader::ParseDouble(value);
    if (c2 == std::string_view::npos) break;
    f.remove_prefix(c2 + 1);
  }
}

// "number:account:number:account[:number]" into account to borrow code.
void ReadBorrow(std::string_view f, std::map<std::string, uint8_t>& out) {
  // The codes do not follow the wire numbers in order: 1 becomes 0, 2 stays 2, 3 becomes 1, and
  // everything else becomes 255.
  auto code = [](int64_t n) -> uint8_t { return n == 1 ? 0 : n == 2 ? 2 : n == 3 ? 1 : 255; };
  while (!f.empty()) {
    size_t c1 = f.find(':');
    int64_t n = FieldReader::ParseInt(f.substr(0, c1));
    // A number with no account after it is filed under the key "****": "1:ABC:3" gives ABC code 0
    // and "****" code 1. A text that ends in a colon after the account adds no such entry.
    if (c1 == std::string_view::npos) {
      out["****"] = code(n);
      break;
    }
    f.remove_prefix(c1 + 1);
    size_t c2 = f.find(':');
    out[std::string(f.substr(0, c2))] = code(n);
    if (c2 == std::string_view::npos) break;
    f.remove_prefix(c2 + 1);
  }
}

// Hours and minutes of a "hh:mm[:...]" text (missing parts 0).
void HourMinute(std::string_view t, int64_t& h, int64_t& m) {
  // "09:30:15" gives 9 and 30, and whatever follows the second colon is ignored. A text without a
  // colon is taken as hours alone.
  size_t c1 = t.find(':');
  h = FieldReader::ParseInt(t.substr(0, c1));
  m = 0;
  if (c1 == std::string_view::npos) return;
  std::string_view rest = t.substr(c1 + 1);
  m = FieldReader::ParseInt(rest.substr(0, rest.find(':')));
}

uint32_t U32(const char* p) { return nbnet::ReadLE32(p); }
// Binary prices are signed 32-bit counts of ten-thousandths: 1,234,500 becomes 123.45. The cast to
// int32_t comes before the one to double so that a negative price keeps its sign.
double BinPrice(const char* p) {
  return static_cast<double>(static_cast<int32_t>(U32(p))) * 100.0 / 1'000'000.0;
}
// Text of at most four bytes, ended by a zero byte when it is shorter. A full four-byte name has
// no terminator, hence the bound in the loop.
std::string Four(const char* p) {
  size_t n = 0;
  while (n < 4 && p[n]) ++n;
  return std::string(p, n);
}

}  // namespace

// The parser state and the host are handed in by the owner; ServiceQuoteImpl is such a host and
// holds such a state. The expansion buffer is allocated once and used again for each compressed
// message, so a view into it from ReadSpan holds only until the next message is expanded.
ServiceQuoteDetails::ServiceQuoteDetails(Service* service, QuoteParserHost& host, QuoteParserState& state)
    : DelimitedAndBinaryServiceDetails(service),
      nightMode(state.nightMode),
      host_(host),
      state_(state),
      decompressBuffer_(new char[kDecompressBufferSize]) {}

// ---- session and framing ----------------------------------------------------------------

void ServiceQuoteDetails::OnConnected() {
  // Compressed fields are read against values cached from earlier messages. Those of the last
  // connection mean nothing to the new one, so they go before its first message can be parsed.
  state_.ResetCaches();
  // The connection is reported before its login goes out, so that every observer hears of it
  // ahead of the replies it brings: a login reply taken before the notice of its connection
  // was forgotten by the maps, and the imbalance markets were never asked for.
  DelimitedAndBinaryServiceDetails::OnConnected();
  // The order of the two host calls matters: the first takes the session settings and posts the
  // login, the second sets up what rests on them, such as the permitted ECNs that ParseECNList
  // filters by.
  host_.OnConnecting();
  host_.OnConnected();
}

void ServiceQuoteDetails::OnChangingServers() { host_.OnChangingServers(); }

void ServiceQuoteDetails::OnDisconnecting() {
  // The remembered regulatory shares belong to the connection that sent them. Kept over a
  // reconnect, they would be attached to the new connection's ordinary imbalances until a
  // regulatory one replaced them.
  imbalanceTable.clear();
  host_.OnDisconnecting();
}

// The transport reports the close from its side thread: the service state is restored on
// the service's strand by the host.
void ServiceQuoteDetails::OnClosed() {
  DelimitedAndBinaryServiceDetails::OnClosed();
  host_.OnClosed();
}

// A host setting of -1 means that it has no wish of its own, and the base class's size is used.
int32_t ServiceQuoteDetails::GetReceiveBufferSetting() {
  int32_t n = host_.ReceiveBufferSetting();
  return n == -1 ? DelimitedAndBinaryServiceDetails::GetReceiveBufferSetting() : n;
}

// Builds the context anew for each request, so the clock and the day are those of the moment of
// sending. The correlation state and messageData are lent by pointer; the latter is the same store
// in which ParseBegin, ParseEnd and the list parsers collect replies by key.
bool ServiceQuoteDetails::Serialize(const Message* message, std::string& out) {
  QuoteRequestContext ctx;
  ctx.now = host_.Now();
  ctx.currentDay = host_.CurrentUtcDay();
  ctx.exchangeZone = &host_.ExchangeZone();
  ctx.correlation = &state_.correlation;
  ctx.correlated = &messageData;
  ctx.log = [this](const std::string& c, const std::string& t) { host_.Log(c, t); };
  return SerializeQuoteRequest(message, out, ctx);
}

ServiceDetails::Extracted ServiceQuoteDetails::ExtractMessage(const char* begin, const char* end) {
  // A binary frame opens with "&B" and a little-endian 16-bit length that counts the whole frame.
  // A length below the header cannot be right: 3, for instance, would not even cover the four
  // bytes looked at here. With fewer than four bytes received there is no length to judge yet, and
  // the base class decides.
  if (end - begin >= 4 && begin[0] == '&' && begin[1] == 'B' && nbnet::ReadLE16(begin + 2) < kBinaryHeader) {
    host_.Log("ERROR PARSING BINARY QUOTE MESSAGE",
              "Binary message length " + std::to_string(nbnet::ReadLE16(begin + 2)) + " below its header");
    Extracted r;
    r.used = nbnet::kMalformedFrame;
    return r;
  }
  return DelimitedAndBinaryServiceDetails::ExtractMessage(begin, end);
}

// Undoes delimiter compression in one pass. A byte below 0x80 stands for itself, 0x80 to 0x89 for
// a run of 1 to 10 separators, and a higher byte for a character with one separator after it. The
// bytes 'A', 0xB1, 0x81 become "A1|||": A, then 1 and a separator, then two separators. The
// returned length does not count the closing '@'.
size_t ServiceQuoteDetails::ExpandDelimiters(const char* data, size_t length, char* out, size_t cap) {
  size_t n = 0;
  for (size_t i = 0; i < length; ++i) {
    // Plain char may be signed, and a byte such as 0xB1 would then compare as negative and pass
    // for an ordinary character.
    auto b = static_cast<unsigned char>(data[i]);
    size_t step = b < 0x80 ? 1 : b <= 0x89 ? static_cast<size_t>(b - 0x7F) : 2;
    // Reaching cap counts as too long, because one byte must stay free for the '@' written after
    // the loop.
    if (n + step >= cap) throw std::runtime_error("Delimiter decompressed message too long.");
    if (b < 0x80) {
      out[n++] = static_cast<char>(b);
    } else if (b <= 0x89) {
      std::memset(out + n, '|', step);
      n += step;
    } else {
      out[n++] = static_cast<char>(b - 0x80);
      out[n++] = '|';
    }
  }
  // The end mark the field reader relies on just past the data, as in the group copies of
  // ParseL2Grouped.
  out[n] = '@';
  return n;
}

// Milliseconds from the start of the current UTC day to the receipt of the data: 09:30 UTC gives
// 34,200,000. As a side effect it refreshes the day kept in the parser state, and it does so first
// because the subtraction uses it.
int32_t ServiceQuoteDetails::ReceiveMs() {
  state_.currentDay = host_.CurrentUtcDay();
  return static_cast<int32_t>((host_.ReceiveTime() - state_.currentDay) / plat::kTicksPerMs);
}

// Takes the day number as midnight on the exchange's own clock and converts that to UTC ticks. In
// a zone five hours behind UTC the result is 05:00 UTC of that day. Going through the zone rules
// keeps this right on both sides of a daylight-saving change.
int64_t ServiceQuoteDetails::ExchangeDayStart(int64_t dayNumber) {
  return ConvertTime(dayNumber * kTicksPerDay, host_.ExchangeZone(), UtcTimeZone());
}

NBPtr::buffer_ptr ServiceQuoteDetails::parseMessage(const char* data, size_t length) {
  std::string_view text(data, length);
  try {
    // The test is on what was requested, not on the flags of the login reply, because the reply
    // itself has to be expanded before those flags can be read.
    if (state_.delimiterCompressionRequested) {
      length = ExpandDelimiters(data, length, decompressBuffer_.get(), kDecompressBufferSize);
      data = decompressBuffer_.get();
      // From here on the log lines show the expanded text. If the expansion throws, this line is
      // not reached and the raw bytes are logged.
      text = std::string_view(data, length);
    }
  } catch (const std::exception&) {
    host_.Log("ERROR PARSING QUOTE MESSAGE", std::string(text));
    return {};
  }
  // A message too short to hold a tag gets id 0, the same as an unknown tag, and this also keeps
  // length - 2 below from wrapping round.
  uint32_t id = length >= 2 ? state_.Lookup(std::string_view(data, 2)) : 0;
  if (id == 0) {
    host_.Log("UNKNOWN QUOTE MESSAGE", std::string(text));
    return {};
  }
  QuoteFieldReader r(data + 2, length - 2, true);
  // A zero day start counts as none, and the reader then keeps its own.
  if (int64_t dayStart = host_.BlockDayStart()) r.SetDayStart(dayStart);
  try {
    return Dispatch(id, r, data, length);
  } catch (const std::exception&) {
    host_.Log("ERROR PARSING QUOTE MESSAGE", std::string(text));
    return {};
  }
}

// Control passes here once for each text message, with the reader just behind the tag. The raw
// data is handed on only to the parsers that log it or need the tag itself. An empty result means
// there is nothing to deliver, which is the normal end for code tables, heartbeat requests and
// shutdown notices.
NBPtr::buffer_ptr ServiceQuoteDetails::Dispatch(uint32_t id, QuoteFieldReader& r, const char* data, size_t length) {
  switch (id) {
    case kReqHeartbeat: return ParseHeartbeatRequest(r);
    case kRspHeartbeat: return ParseHeartbeatReply(r);
    case kRspLogin: return ParseLogin(r, data, length);
    case kRejLogin: return RejLoginNew();
    case kReqLogoff: return ParseLogoff(r);
    case kRspQuoteShutdown: return ParseShutdown(r);
    case kRspError: return ParseError(r);
    case kRspDirectQuotesLost: return ParseDirectQuotesLost(r);
    case kRspBegin: return ParseBegin(r);
    case kRspEnd: return ParseEnd(r);
    // The status is part of the tag: its second character is the letter, so several tags lead to
    // this one id.
    case kRspMarketStatus: return ParseMarketStatus(data[1], data, length);
    case QuoteMessages::kRspMarketCodes: return ParseCodeTable(r, state_.exchangeCodes);
    case kRspEcnCodes: return ParseCodeTable(r, state_.ecnCodes);
    case kRspL1: return ParseL1(r);
    case kRspL1Change: return ParseL1Change(r);
    case kRspL1Update: return ParseL1Update(r);
    case kRspL1InsideUpdate: return ParseL1Inside(r);
    case kRspLULD: return ParseLULD(r);
    case kRspStockHalted: return ParseHalted(r, data, length);
    case kRspStockResumed: return ParseResumed(r, data, length);
    case kRspL2: return ParseL2(r, false);
    case kRspL2Refresh: return ParseL2(r, true);
    case kRspL2Grouped: return ParseL2Grouped(r, false);
    case kRspL2RefreshGrouped: return ParseL2Grouped(r, true);
    case kRspL2Update: return ParseL2Update(r);
    case kRspECN: return ParseECN(r);
    case kRspECNUpdate: return ParseECNUpdate(r);
    case kRspPosMan: return ParsePosMan(r);
    case kRspECNList: return ParseECNList(r);
    case kRspTRADE: return ParseTrade(r);
    case kRspTRADEUpdate: return ParseTradeUpdate(r);
    case kRspTRADECorrection: return ParseTradeCorrection(r);
    case kRspTRADEClosingReport: return ParseTradeClosing(r);
    case kRspChartSnapshot: return ParseChartSnapshot(r);
    case kRspChartUpdate: return ParseChartUpdate(r);
    case kRspIndex: return ParseIndex(r);
    case kRspIndexUpdate: return ParseIndexUpdate(r);
    case kRspOrderImbalance: return ParseImbalance(r);
    case kRspIndicationUpdate: return ParseIndication(r);
    case kRspSymbolList: return ParseSymbolList(r, false);
    case kRspSymbolListRefresh: return ParseSymbolList(r, true);
    case kRspSymbolListUpdate: return ParseSymbolListUpdate(r);
    case kRspOptionChain: return ParseOptionChain(r);
    case kRspOptionChainChange: return ParseOptionChainChange(r);
    case kRspOptionInfo: return ParseOptionInfo(r);
    case kRspOptionLevel1Static: return ParseOptionL1Static(r);
    case kRspOptionLevel1Update: return ParseOptionL1Update(r);
    case kRspOptionTradeStatic: return ParseOptionTradeStatic(r);
    case kRspOptionTradeUpdate: return ParseOptionTradeUpdate(r);
    // Both greeks messages share a parser; the id tells it which message to make and whether a
    // separator follows the last value.
    case kRspGreeksSnapshot: return ParseGreeks(r, kRspGreeksSnapshot);
    case kRspGreeksUpdate: return ParseGreeks(r, kRspGreeksUpdate);
    default: return {};  // "&W", "&B" and the ignored "TI", "TJ", "TA", "TB"
  }
}

// ---- session ---------------------------------------------------------------------------

NBPtr::buffer_ptr ServiceQuoteDetails::RejLoginNew() { return MsgRejLogin::New(host_.Group(), GetService()); }

// Answers the server's heartbeat with its own stamp and our receive time in milliseconds of the
// day. The answer goes out through the host and nothing is returned, so observers do not see the
// request.
NBPtr::buffer_ptr ServiceQuoteDetails::ParseHeartbeatRequest(QuoteFieldReader& r) {
  auto stamp = static_cast<uint64_t>(r.ReadInt64());
  auto peer = static_cast<uint64_t>(ReceiveMs());
  if (NBPtr::buffer_ptr reply = MsgRspHeartbeat::New(host_.Group(), stamp, peer)) host_.SendHeartbeatReply(std::move(reply));
  return {};
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseHeartbeatReply(QuoteFieldReader& r) {
  int64_t stamp = r.ReadInt64();
  r.ExpectSeparator();
  int64_t peer = r.ReadInt64();
  r.ExpectSeparator();
  NBPtr::buffer_ptr p = MsgRspHeartbeat::New(host_.Group(), static_cast<uint64_t>(stamp), static_cast<uint64_t>(peer));
  if (!p) return {};
  // The stamp is compared with milliseconds since the start of the UTC day: a stamp of 34,200,000
  // answered at 34,200,045 is a round trip of 45.
  int64_t nowMs = (host_.Now() - host_.CurrentUtcDay()) / plat::kTicksPerMs;
  state_.heartbeatRoundTrip = nowMs - stamp;
  // Zero marks that no heartbeat is waiting for its answer. It has to be cleared before the next
  // one is armed, since the host does not send while one is unanswered.
  state_.lastHeartbeatSentMs = 0;
  host_.ArmHeartbeat(kHeartbeatDelay);
  return p;
}

// Reads four fixed fields and then optional ones, and only after all of them takes over the
// session values. A reply that fails half-way therefore does not open the session, because the
// exception leaves before the host is told anything.
NBPtr::buffer_ptr ServiceQuoteDetails::ParseLogin(QuoteFieldReader& r, const char* data, size_t length) {
  NBPtr::buffer_ptr p = MsgRspLogin::New(host_.Group(), GetService());
  auto* m = EditMessage<MsgRspLogin>(p);
  if (!m) return {};
  r.ReadString(m->texts[0]);
  r.ExpectSeparator();
  r.ReadString(m->texts[1]);
  r.ExpectSeparator();
  m->flags = r.ReadInt();
  r.ExpectSeparator();
  r.ReadString(m->texts[2]);
  r.ExpectSeparator();
  // Optional fields: the first empty one ends the reply.
  if (!EmptyField(r)) {
    // A reply that ends before this field leaves the message's default version, which then goes
    // into the state below.
    m->version = r.ReadInt();
    r.ExpectSeparator();
    if (!EmptyField(r)) {
      r.SkipField();
      r.ExpectSeparator();
      if (!EmptyField(r)) {
        r.ReadString(m->texts[3]);
        r.ExpectSeparator();
        if (!EmptyField(r)) {
          std::string_view settings = r.ReadSpan();
          r.ExpectSeparator();
          // The settings are "key=value" items split by semicolons. "NightMode=1;X" gives
          // NightMode the value 1 and X an empty value; when a key comes twice the later one
          // stays.
          while (!settings.empty()) {
            size_t semi = settings.find(';');
            std::string_view item = settings.substr(0, semi);
            size_t eq = item.find('=');
            std::string key(item.substr(0, eq));
            std::string value(eq == std::string_view::npos ? std::string_view() : item.substr(eq + 1));
            if (key == "NightMode") {
              m->nightMode = FieldReader::ParseInt(value) != 0;
              nightMode = m->nightMode;
            }
            // Two semicolons in a row, or one at the start, give an empty item, which would
            // otherwise be stored under an empty key.
            if (!item.empty()) m->settings[key] = value;
            if (semi == std::string_view::npos) break;
            settings.remove_prefix(semi + 1);
          }
        }
      }
    }
  }
  // Bit 4 is field compression, as in the login flags we send, but the server's answer decides and
  // not our wish. A reply with flags 12 switches it on, one with 8 leaves it off.
  state_.fieldCompressionActive = (m->flags & 4) != 0;
  // The parsers take a version above 1 as the newer layouts, with announced header and entry field
  // counts.
  state_.serverVersion = m->version;
  // The options go to the host before SetLoggedIn, so that whatever the accepted login releases
  // already finds this connection's compression and version.
  host_.SetLoginOptions(state_.fieldCompressionActive, m->version);
  host_.Log("QS Login Response", std::string(data, length));
  host_.SetLoggedIn();
  host_.PostNightMode(m->nightMode);
  // Takes back the mark that ParseLogoff sets, now that the server has let us in again.
  SetIsRemotelyLoggedOffDrv(false);
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseLogoff(QuoteFieldReader& r) {
  // Set before the reason is read, so the mark stands even if the reason cannot be parsed.
  SetIsRemotelyLoggedOffDrv(true);
  std::string reason;
  r.ReadString(reason);
  return MsgReqLogoff::New(host_.Group(), std::move(reason), GetService());
}

// Only logs the two texts. The message object is a local holder and no observer is told.
NBPtr::buffer_ptr ServiceQuoteDetails::ParseShutdown(QuoteFieldReader& r) {
  MsgRspQuoteShutdown m;
  r.ReadString(m.text1);
  r.ExpectSeparator();
  r.ReadString(m.text2);
  r.ExpectSeparator();
  host_.Log("QS SHUTDOWN", m.text1 + "|" + m.text2);
  return {};
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseError(QuoteFieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspError::New(host_.Group());
  auto* m = EditMessage<MsgRspError>(p);
  if (!m) return {};
  r.ReadString(m->text);
  r.ExpectSeparator();
  r.ReadString(m->error);
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseDirectQuotesLost(QuoteFieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspDirectQuotesLost::New(host_.Group());
  auto* m = EditMessage<MsgRspDirectQuotesLost>(p);
  if (!m) return {};
  r.ReadString(m->text);
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseBegin(QuoteFieldReader& r) {
  std::string key;
  r.ReadString(key);
  r.ExpectSeparator();
  int32_t count = 0;
  // The count is optional and 0 when it is left out.
  if (More(r)) {
    count = r.ReadInt();
    r.ExpectSeparator();
  }
  MsgRspBegin m(key, count);
  // Built on the stack, since the result that goes out is the one messageData returns for this
  // key, not this object.
  return messageData.Collect(m, key);
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseEnd(QuoteFieldReader& r) {
  std::string key;
  r.ReadString(key);
  MsgRspEnd m(key);
  return messageData.Collect(m, key);
}

// Makes the message from the tag's letter alone, so it needs no reader. The full text is used for
// the log line.
NBPtr::buffer_ptr ServiceQuoteDetails::ParseMarketStatus(char letter, const char* data, size_t length) {
  NBPtr::buffer_ptr p = MsgRspMarketStatus::New(host_.Group(), letter, GetService());
  if (!p) return {};
  host_.Log("MarketStatus " + host_.ServiceName(), std::string(data, length));
  return p;
}

// Replaces a whole table from "code,name;code,name" and delivers no message. "A,ONE;B,TWO" gives
// 65 the name ONE and 66 the name TWO, as the key is the first UTF-8 character of the code. The
// parsers look codes up in these tables, so a new table affects only the messages after it.
NBPtr::buffer_ptr ServiceQuoteDetails::ParseCodeTable(QuoteFieldReader& r, MarketCodeTable& table) {
  std::string rest;
  r.ReadRest(rest);
  // The list is complete and not a change to the old one: codes it does not name are gone, and an
  // empty list leaves an empty table.
  table.clear();
  std::string_view items(rest);
  while (!items.empty()) {
    size_t semi = items.find(';');
    std::string_view item = items.substr(0, semi);
    size_t comma = item.find(',');
    std::string_view code = item.substr(0, comma);
    char32_t cp = 0;
    // An item whose code does not begin with a decodable character is passed over and the rest is
    // still read. An item without a comma is kept with an empty name.
    if (!item.empty() && DecodeUtf8(code, 0, cp) != 0)
      table[static_cast<uint32_t>(cp)] = std::string(comma == std::string_view::npos ? std::string_view() : item.substr(comma + 1));
    if (semi == std::string_view::npos) break;
    items.remove_prefix(semi + 1);
  }
  return {};
}

// ---- level 1 ------------------------------------------------------------------------------

NBPtr::buffer_ptr ServiceQuoteDetails::ParseL1(QuoteFieldReader& r) {
  // The full level 1 picture of a symbol, in a fixed field order. It is read without the update
  // cache, so it neither depends on earlier messages nor alters what later compressed updates are
  // read against.
  NBPtr::buffer_ptr p = MsgRspL1::New(host_.Group());
  auto* m = EditMessage<MsgRspL1>(p);
  if (!m) return {};
  auto sep = [&] { r.ExpectSeparator(); };
  r.ReadString(m->text); sep();
  r.ReadString(m->levelText); sep();
  ReadMargins(r.ReadSpan(), m->margins); sep();
  // Called even with an empty map, unlike in ParseL1Change, because this reply states the symbol's
  // margins in full.
  m->marginFlag = host_.SetMarginMap(m->text, m->margins);
  m->status = r.ReadChar(); sep();
  m->last = r.ReadPrice(); sep();
  m->high = r.ReadPrice(); sep();
  m->low = r.ReadPrice(); sep();
  m->volume = r.ReadInt64(); sep();
  m->price[0] = r.ReadPrice(); sep();
  m->prevClose = r.ReadPrice(); sep();
  r.ReadString(m->securityType); sep();
  m->bid = r.ReadPrice(); sep();
  m->ask = r.ReadPrice(); sep();
  m->bidSize = r.ReadInt(); sep();
  m->askSize = r.ReadInt(); sep();
  {
    // The field is used twice: translated into a market name by the host's table, and kept as the
    // bare code. The span is read first since the cursor passes the field only once.
    const std::string_view code = r.ReadSpan();
    nbnet::FieldReader::ReadMarketCode(code, m->primaryMarket, host_.PrimaryMarketCodes());
    m->listingCode.assign(code);
  }
  sep();
  r.SkipField(); sep();
  m->count[0] = r.ReadInt64(); sep();
  m->roundLot = r.ReadInt(); sep();
  // A lot size of 0 on the wire is replaced by 100, so those who divide by it do not meet a zero
  // from here.
  if (m->roundLot == 0) m->roundLot = 100;
  m->open = r.ReadPrice(); sep();
  m->close = r.ReadPrice(); sep();
  m->char1 = r.ReadChar(); sep();
  ReadBorrow(r.ReadSpan(), m->borrow); sep();
  // The rest comes in two optional steps, the second within the first. A reply may stop after
  // either and is still delivered, with the missing values at their defaults.
  if (More(r)) {
    m->char2 = r.ReadChar(); sep();
    for (int i = 1; i <= 4; ++i) { m->price[i] = r.ReadPrice(); sep(); }  // price 2 to 5
    m->count[1] = r.ReadInt64(); sep();
    m->price[5] = r.ReadPrice(); sep();
    m->price[6] = r.ReadPrice(); sep();
    m->number[0] = r.ReadInt(); sep();
    m->number[1] = r.ReadInt(); sep();
    m->price[7] = r.ReadPrice(); sep();
    m->price[8] = r.ReadPrice(); sep();
    m->count[2] = r.ReadInt64(); sep();
    m->price[9] = r.ReadPrice(); sep();
    m->price[10] = r.ReadPrice(); sep();
    m->count[3] = r.ReadInt64(); sep();
    if (More(r)) {
      m->count[4] = r.ReadInt64(); sep();
      m->price[11] = r.ReadPrice(); sep();
      m->count[5] = r.ReadInt64(); sep();
      std::string_view d = r.ReadSpan(); sep();
      // Packs a YYYYMMDD text into one number: year in the low 16 bits, month in the next 8, day
      // in the top 8. "20240315" becomes 0x0F0307E8. A text of another length leaves the date
      // unset.
      if (d.size() == 8) {
        auto y = static_cast<uint32_t>(FieldReader::ParseInt(d.substr(0, 4)));
        auto mo = static_cast<uint32_t>(FieldReader::ParseInt(d.substr(4, 2)));
        auto dd = static_cast<uint32_t>(FieldReader::ParseInt(d.substr(6, 2)));
        m->date = y | (mo << 16) | (dd << 24);
      }
    }
  }
  m->receiveMs = ReceiveMs();
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseL1Change(QuoteFieldReader& r) {
  NBPtr::buffer_ptr p = MakeMsgRspL1Change(host_.Group());
  auto* m = EditMessage<MsgRspL1Change>(p);
  if (!m) return {};
  auto sep = [&] { r.ExpectSeparator(); };
  r.ReadString(m->text); sep();
  r.ReadString(m->levelText); sep();
  ReadMargins(r.ReadSpan(), m->margins); sep();
  // A change that brings no margins must not wipe those the owner already holds, so an empty map
  // is not passed on.
  if (!m->margins.empty()) m->marginFlag = host_.SetMarginMap(m->text, m->margins);
  m->prevClose = r.ReadPrice(); sep();
  m->open = r.ReadPrice(); sep();
  m->low = r.ReadPrice(); sep();
  m->high = r.ReadPrice(); sep();
  m->volume = r.ReadInt64(); sep();
  r.ReadString(m->securityType); sep();
  m->char1 = r.ReadChar(); sep();
  r.SkipField(); sep();
  // The borrow codes and, after them, the four last values are optional; a message may end before
  // either group.
  if (More(r)) {
    ReadBorrow(r.ReadSpan(), m->borrow); sep();
    if (More(r)) {
      m->close = r.ReadPrice(); sep();
      m->char2 = r.ReadChar(); sep();
      m->price1 = r.ReadPrice(); sep();
      m->price2 = r.ReadPrice(); sep();
    }
  }
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseL1Update(QuoteFieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspL1Update::New(host_.Group());
  auto* m = EditMessage<MsgRspL1Update>(p);
  if (!m) return {};
  // Whether the fields are compressed was settled by the login reply. It changes both how single
  // fields are read and, further down, their order.
  const bool u = state_.fieldCompressionActive;
  auto& c = state_.l1Cache;
  bool repeated = false;
  // In a compressed update the symbol may be given by the cached one. The callback prepares the
  // cache for a new symbol, and the repeated flag goes into the reads below, because cached prices
  // are of use only to the symbol they came from.
  r.ReadStringUpdate(u, m->text, c.symbol, [&c](const std::string& s) { c.NewSymbol(s); }, repeated);
  r.ExpectSeparator();
  r.ReadCharOr(u, m->char1, 'N');
  r.ExpectSeparator();
  r.ReadPriceUpdate(u, repeated, m->bid, c.bid, 0);
  r.ExpectSeparator();
  // The ask is coded against the bid of the same message, so the bid has to be complete before
  // this line.
  r.ReadPriceOffsetFrom(u, repeated, m->ask, m->bid, c.ask);
  r.ExpectSeparator();
  m->bidSize = r.ReadInt();
  r.ExpectSeparator();
  m->askSize = ReadAskSize(r, u, m->bidSize);
  if (More(r)) {
    r.ExpectSeparator();
    // The two layouts differ in order: compressed, the letter stands before the last price;
    // uncompressed, it follows the volume and may be missing.
    if (u) {
      r.ReadCharOr(u, m->char2, 'N');
      r.ExpectSeparator();
      r.ReadPriceDeltaEx(m->last, m->bid, m->bid);
      r.ExpectSeparator();
      m->volume = r.ReadInt64();
    } else {
      r.ReadPriceDeltaEx(m->last, m->bid, m->bid);
      r.ExpectSeparator();
      m->volume = r.ReadInt64();
      if (More(r)) {
        r.ExpectSeparator();
        m->char2 = r.ReadChar();
      }
    }
    if (More(r)) {
      r.ExpectSeparator();
      // These prices are coded against the bid and the last price read above, so the order of the
      // reads cannot be changed.
      r.ReadPriceDeltaEx(m->price[0], m->bid, m->last); r.ExpectSeparator();
      r.ReadPriceDeltaEx(m->price[1], m->bid, m->last); r.ExpectSeparator();
      r.ReadPriceBelow(m->price[2], m->bid); r.ExpectSeparator();
      r.ReadPriceAbove(m->price[3], m->bid); r.ExpectSeparator();
      m->number[0] = r.ReadInt(); r.ExpectSeparator();
      m->number[1] = r.ReadInt(); r.ExpectSeparator();
      r.ReadPriceAbove(m->price[4], m->bid); r.ExpectSeparator();
      m->count1 = r.ReadInt64(); r.ExpectSeparator();
      if (More(r)) {
        r.ReadPriceDeltaEx(m->priceChange, 0, 0);
        r.ExpectSeparator();
      }
    }
  }
  m->receiveMs = ReceiveMs();
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseL1Inside(QuoteFieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspL1InsideUpdate::New(host_.Group());
  auto* m = EditMessage<MsgRspL1InsideUpdate>(p);
  if (!m) return {};
  r.ReadString(m->text); r.ExpectSeparator();
  m->char1 = r.ReadChar(); r.ExpectSeparator();
  m->price1 = r.ReadPrice(); r.ExpectSeparator();
  m->price2 = r.ReadPrice();
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseLULD(QuoteFieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspLULD::New(host_.Group());
  auto* m = EditMessage<MsgRspLULD>(p);
  if (!m) return {};
  r.ReadString(m->text); r.ExpectSeparator();
  m->indicator = r.ReadChar(); r.ExpectSeparator();
  m->band1 = r.ReadPrice(); r.ExpectSeparator();
  m->band2 = r.ReadPrice();
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseHalted(QuoteFieldReader& r, const char* data, size_t length) {
  NBPtr::buffer_ptr p = MsgRspStockHalted::New(host_.Group());
  auto* m = EditMessage<MsgRspStockHalted>(p);
  if (!m) return {};
  r.ReadString(m->text); r.ExpectSeparator();
  r.ReadString(m->reason); r.ExpectSeparator();
  // The time is optional. A halt without one gets the host's present time, while ParseResumed
  // falls back on the time the data was received.
  if (More(r))
    r.ReadTime(m->time);
  else
    m->time = host_.Now();
  host_.Log("MarketStatus " + host_.ServiceName(), std::string(data, length));
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseResumed(QuoteFieldReader& r, const char* data, size_t length) {
  NBPtr::buffer_ptr p = MsgRspStockResumed::New(host_.Group());
  auto* m = EditMessage<MsgRspStockResumed>(p);
  if (!m) return {};
  r.ReadString(m->text); r.ExpectSeparator();
  if (More(r))
    r.ReadTime(m->time);
  else
    m->time = host_.ReceiveTime();
  host_.Log("MarketStatus " + host_.ServiceName(), std::string(data, length));
  return p;
}

// ---- books ----------------------------------------------------------------------------------

namespace {

// Header of a version 2 "2R" or "22": header field count, source letter, skipped fields.
void ReadL2Header(QuoteFieldReader& r, char& source) {
  // An empty count is taken as 2, which means the source letter and nothing more. With 4, two
  // further fields are skipped; below 2 there is no letter and the source keeps its earlier value.
  int32_t h = EmptyField(r) ? 2 : r.ReadInt();
  r.ExpectSeparator();
  if (h >= 2) {
    source = r.ReadChar();
    r.ExpectSeparator();
    SkipFields(r, h - 2);
  }
}

}  // namespace

NBPtr::buffer_ptr ServiceQuoteDetails::ParseL2(QuoteFieldReader& r, bool refresh) {
  // Reads three layouts into the same two lists. The plain message has all bids and then all asks,
  // in an old and a new form; the refresh has rows that hold a bid and an ask together, and these
  // are split into both lists.
  NBPtr::buffer_ptr p = refresh ? MsgRspL2Refresh::New(host_.Group()) : MsgRspL2::New(host_.Group());
  auto* m = EditMessage<MsgRspL2>(p);
  if (!m) return {};
  const bool u = state_.fieldCompressionActive;
  const bool v2 = state_.serverVersion > 1;
  auto sep = [&] { r.ExpectSeparator(); };
  r.ReadString(m->text); sep();
  using MMQuote = MsgRspL2::MMQuote;
  if (!refresh) {
    if (!v2) {
      // The old layout names no source, so it is set to 'Q'.
      m->source = 'Q';
      for (auto* side : {&m->bids, &m->asks}) {
        int32_t n = r.ReadInt(); sep();
        ReserveFor(*side, n, r.Left(), 8);
        for (int32_t i = 0; i < n; ++i) {
          MMQuote q;
          r.ReadString(q.mmid); sep();
          q.price = r.ReadPrice(); sep();
          q.size = r.ReadInt(); sep();
          q.condition = r.ReadChar(); sep();
          q.isL = q.condition == 'L';
          side->push_back(std::move(q));
        }
      }
      return p;
    }
    ReadL2Header(r, m->source);
    // These values are declared outside the loop over the sides on purpose: the first ask is coded
    // against the last bid, so starting afresh for the asks would shift their prices and
    // sequences.
    double prevPrice = 0;
    int32_t prevSeq = 0;
    std::string prevCode;
    bool first = true;
    for (auto* side : {&m->bids, &m->asks}) {
      const bool asks = side == &m->asks;
      int32_t n = r.ReadInt(); sep();
      // The number of fields in an entry. Six are understood; with 8 announced, the last two are
      // skipped below, so a server can add fields without breaking this reader.
      int32_t e = r.ReadInt(); sep();
      ReserveFor(*side, n, r.Left(), 6);
      for (int32_t i = 0; i < n; ++i) {
        MMQuote q;
        // Only the very first bid has no earlier row whose code it could repeat; the asks may lean
        // on the bids.
        r.ReadMarketCodeUpdate(u, asks || !first, q.mmid, prevCode, state_.exchangeCodes); sep();
        first = false;
        r.ReadPriceUpdate(u, true, q.price, prevPrice, 0); sep();
        int64_t size;
        r.ReadSizeUpdate(u, size, 0); sep();
        q.size = static_cast<int32_t>(size);
        char c1;
        r.ReadCharOr(u, c1, 'R'); sep();
        q.isL = c1 == 'L';
        int32_t seq;
        r.ReadTickIntUpdate(u, seq, prevSeq); sep();
        q.sequence = OrAbsent(seq);
        r.ReadCharOr(u, q.condition, 'R'); sep();
        SkipFields(r, e - 6);
        side->push_back(std::move(q));
      }
    }
    return p;
  }
  // "22": rows of one market maker's bid and ask.
  int32_t rows;
  int32_t rowFields = 6;
  if (v2) {
    ReadL2Header(r, m->source);
    rows = r.ReadInt(); sep();
    rowFields = r.ReadInt(); sep();
  } else {
    m->source = 'Q';
    rows = r.ReadInt(); sep();
  }
  // Each row fills one place in both lists, so both are reserved from the same count.
  ReserveFor(m->bids, rows, r.Left(), 6);
  ReserveFor(m->asks, rows, r.Left(), 6);
  // Bids and asks run side by side in the rows, so each price has its own predecessor, while the
  // code and the sequence are shared by the row.
  double prevBid = 0, prevAsk = 0;
  int32_t prevSeq = 0;
  std::string prevCode;
  for (int32_t i = 0; i < rows; ++i) {
    MMQuote b, a;
    if (v2) {
      r.ReadMarketCodeUpdate(u, i > 0, b.mmid, prevCode, state_.exchangeCodes); sep();
      r.ReadPriceUpdate(u, true, b.price, prevBid, 0); sep();
      int64_t s;
      r.ReadSizeUpdate(u, s, 0); sep();
      b.size = static_cast<int32_t>(s);
      r.ReadPriceUpdate(u, true, a.price, prevAsk, 0); sep();
      r.ReadSizeUpdate(u, s, 0); sep();
      a.size = static_cast<int32_t>(s);
      char c1;
      r.ReadCharOr(u, c1, 'R'); sep();
      b.isL = c1 == 'L';
      int32_t seq;
      r.ReadTickIntUpdate(u, seq, prevSeq); sep();
      b.sequence = OrAbsent(seq);
      r.ReadCharOr(u, b.condition, 'R'); sep();
      // Eight fields of the row are read above; anything the server announces beyond them is
      // passed over.
      SkipFields(r, rowFields - 8);
    } else {
      r.ReadString(b.mmid); sep();
      b.price = r.ReadPrice(); sep();
      b.size = r.ReadInt(); sep();
      a.price = r.ReadPrice(); sep();
      a.size = r.ReadInt(); sep();
      b.condition = r.ReadChar(); sep();
      b.isL = b.condition == 'L';
    }
    // The row gives these values once for both sides. They must be copied before the bid is moved
    // into its list, which may leave its strings empty.
    a.mmid = b.mmid;
    a.isL = b.isL;
    a.condition = b.condition;
    a.sequence = b.sequence;
    m->bids.push_back(std::move(b));
    m->asks.push_back(std::move(a));
  }
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseL2Grouped(QuoteFieldReader& r, bool refresh) {
  // The grouped books need neither the compression flag nor the caches: every entry is complete in
  // itself and ends with '#'.
  NBPtr::buffer_ptr p = refresh ? MsgRspL2Refresh::New(host_.Group()) : MsgRspL2::New(host_.Group());
  auto* m = EditMessage<MsgRspL2>(p);
  if (!m) return {};
  using MMQuote = MsgRspL2::MMQuote;
  r.ReadString(m->text); r.ExpectSeparator();
  m->source = r.ReadChar(); r.ExpectSeparator();
  // Each entry is a group up to the next '#', read by its own reader ('@' after a copy).
  auto group = [&](auto&& read) {
    std::string_view g;
    if (!r.ReadUntil('#', g)) Fail("Missing group");
    // The group is copied so that it can have its own end mark. Reading it with a separate reader
    // keeps a damaged entry from running into the next one. The buffer is a member, so its memory
    // is used again from group to group.
    groupScratch_.assign(g);
    groupScratch_ += '@';
    // The length given leaves out the '@', which has to be present just behind the data but is not
    // part of it.
    QuoteFieldReader gr(groupScratch_.data(), groupScratch_.size() - 1, true);
    read(gr);
  };
  // The sequence is the optional last field of a group; one left out and one of 0 both end as
  // kAbsent.
  auto sequence = [](QuoteFieldReader& gr) { return gr.AtMessageEnd() ? kAbsent : OrAbsent(gr.ReadInt()); };
  // A refresh has one list whose entries hold bid and ask together; the plain message has a list
  // for each side, with a separator between them.
  for (int side = 0; side < (refresh ? 1 : 2); ++side) {
    if (side == 1) r.ExpectSeparator();
    int32_t n = r.ReadInt();
    auto& list = side == 0 ? m->bids : m->asks;
    ReserveFor(list, n, r.Left(), 8);
    if (refresh) ReserveFor(m->asks, n, r.Left(), 8);
    for (int32_t i = 0; i < n; ++i) {
      group([&](QuoteFieldReader& gr) {
        MMQuote q;
        // The separator after the count, or after the '#' of the entry before, falls inside the
        // group and has to be passed first.
        gr.ExpectSeparator();
        gr.ReadString(q.mmid); gr.ExpectSeparator();
        q.price = gr.ReadPrice(); gr.ExpectSeparator();
        q.size = gr.ReadInt(); gr.ExpectSeparator();
        if (refresh) {
          MMQuote a;
          a.price = gr.ReadPrice(); gr.ExpectSeparator();
          a.size = gr.ReadInt(); gr.ExpectSeparator();
          q.condition = gr.ReadChar(); gr.ExpectSeparator();
          q.isL = q.condition == 'L';
          q.sequence = sequence(gr);
          // The shared values are copied while q still owns them; it is moved into the bid list at
          // the end of the group.
          a.mmid = q.mmid;
          a.isL = q.isL;
          a.condition = q.condition;
          a.sequence = q.sequence;
          m->asks.push_back(std::move(a));
        } else {
          q.condition = gr.ReadChar(); gr.ExpectSeparator();
          q.isL = q.condition == 'L';
          q.sequence = sequence(gr);
        }
        list.push_back(std::move(q));
      });
    }
  }
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseL2Update(QuoteFieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspL2Update::New(host_.Group());
  auto* m = EditMessage<MsgRspL2Update>(p);
  if (!m) return {};
  const bool u = state_.fieldCompressionActive;
  auto& c = state_.l2Cache;
  bool repeated = false;
  // Works as in ParseL1Update but with a cache of its own, so updates of the two kinds can
  // alternate without disturbing each other's reference values.
  r.ReadStringUpdate(u, m->text, c.symbol, [&c](const std::string& s) { c.NewSymbol(s); }, repeated);
  r.ExpectSeparator();
  std::string code;
  r.ReadMarketCodeUpdate(u, repeated, code, c.mmid, state_.exchangeCodes);
  m->SetMmid(std::move(code));
  r.ExpectSeparator();
  r.ReadPriceUpdate(u, repeated, m->bid, c.price1, 0);
  r.ExpectSeparator();
  r.ReadPriceOffsetFrom(u, repeated, m->ask, m->bid, c.price2);
  r.ExpectSeparator();
  m->bidSize = r.ReadInt();
  r.ExpectSeparator();
  m->askSize = ReadAskSize(r, u, m->bidSize);
  r.ExpectSeparator();
  // With field compression an empty letter stands for the default given here: R for the first and
  // last condition, N for the two between.
  r.ReadCharOr(u, m->condition[0], 'R');
  m->isL = m->condition[0] == 'L';
  r.ExpectSeparator();
  r.ReadCharOr(u, m->condition[1], 'N');
  r.ExpectSeparator();
  r.ReadCharOr(u, m->condition[2], 'N');
  r.ExpectSeparator();
  int32_t seq;
  r.ReadTickIntUpdate(u, seq, c.number);
  m->sequence = OrAbsent(seq);
  r.ExpectSeparator();
  r.ReadCharOr(u, m->condition[3], 'R');
  m->extra1 = m->extra2 = -1;
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseECN(QuoteFieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspECN::New(host_.Group());
  auto* m = EditMessage<MsgRspECN>(p);
  if (!m) return {};
  const bool v2 = state_.serverVersion > 1;
  // Books from an older server are read uncompressed even when the login switched compression on,
  // as only the newer layout has the compressed form.
  const bool u = state_.fieldCompressionActive && v2;
  std::string code;
  // The two versions send the symbol and the book's code in opposite order. The newer one also
  // counts its header fields, and those beyond these two are skipped.
  if (v2) {
    r.ReadString(m->text); r.ExpectSeparator();
    r.ReadString(code); r.ExpectSeparator();
    int32_t h = r.ReadInt(); r.ExpectSeparator();
    SkipFields(r, h - 2);
  } else {
    r.ReadString(code); r.ExpectSeparator();
    r.ReadString(m->text); r.ExpectSeparator();
  }
  m->SetMmid(std::move(code));
  // As in ParseL2, the previous price and level run on from the last bid to the first ask.
  double prevPrice = 0;
  int32_t prevLevel = 0;
  for (auto* side : {&m->bids, &m->asks}) {
    int32_t n = r.ReadInt(); r.ExpectSeparator();
    int32_t l = 2;
    if (v2) {
      l = r.ReadInt();
      r.ExpectSeparator();
    }
    ReserveFor(*side, n, r.Left(), 2);
    for (int32_t i = 0; i < n; ++i) {
      MsgRspECN::ECNQuote q;
      r.ReadPriceUpdate(u, true, q.price, prevPrice, 0.01); r.ExpectSeparator();
      int64_t size;
      r.ReadSizeUpdate(u, size, 0); r.ExpectSeparator();
      q.size = static_cast<int32_t>(size);
      // Two fields are price and size, and a third is the level. With 5 announced, the level is
      // read and two more are skipped; with 2, the level keeps the entry's default.
      if (l > 2) {
        int32_t level;
        r.ReadTickIntUpdate(u, level, prevLevel); r.ExpectSeparator();
        q.level = OrAbsent(level);
        SkipFields(r, l - 3);
      }
      side->push_back(q);
    }
  }
  return p;
}

// Tells whether an update is to be left out while quote drops are on: one whose number divides by
// 10, so level 20 is dropped and 21 is kept. Without a level the number is a hash of size and
// price, which makes the answer the same every time for the same update. Both the text and the
// binary parser ask it.
bool ServiceQuoteDetails::DropEcnUpdate(int32_t level, int32_t size, double price) const {
  if (!QuoteDropsOn()) return false;
  int32_t number = level;
  if (level == kAbsent) {
    double scaled = std::trunc(price * -100.0);
    // Converting a double too large for int64_t is undefined, and so is a NaN; both fail this
    // comparison and count as 0.
    int64_t t = std::fabs(scaled) < 9.0e18 ? static_cast<int64_t>(scaled) : 0;
    // For size 100 at 10.25, t is -1025 and v is 200 + 1025 = 1225. The arithmetic is unsigned so
    // that large values wrap instead of overflowing.
    auto v = static_cast<uint32_t>(2u * static_cast<uint32_t>(size) - static_cast<uint32_t>(t));
    uint32_t h = 5381;
    // Takes the four bytes of v from the lowest up, each sign-extended. For 1225 the bytes are
    // -55, 4, 0 and 0, and the result is 2,084,501,426; its last digit is 6, so that update is
    // kept.
    for (int i = 0; i < 4; ++i) h = h * 33 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(v >> (8 * i))));
    number = static_cast<int32_t>(h);
  }
  return number % 10 == 0;
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseECNUpdate(QuoteFieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspECNUpdate::New(host_.Group());
  auto* m = EditMessage<MsgRspECNUpdate>(p);
  if (!m) return {};
  const bool u = state_.fieldCompressionActive;
  auto& c = state_.ecnCache;
  std::string code;
  r.ReadString(code);
  r.ExpectSeparator();
  bool repeated = false;
  r.ReadStringUpdate(u, m->text, c.symbol, [&c](const std::string& s) { c.NewSymbol(s); }, repeated);
  r.ExpectSeparator();
  // The code is read first but expanded only here, because whether it may come from the cache
  // depends on the symbol after it being a repeated one.
  FieldReader::ExpandMarketCode(u, code, c.market, state_.ecnCodes, repeated);
  m->SetMmid(std::move(code));
  r.ReadSideUpdate(u, repeated, m->side, c.side);
  r.ExpectSeparator();
  r.ReadPriceUpdate(u, repeated, m->price, c.price, 0);
  r.ExpectSeparator();
  int64_t size;
  r.ReadSizeUpdate(u, size, 0);
  m->size = static_cast<int32_t>(size);
  r.ExpectSeparator();
  int32_t level;
  r.ReadTickIntUpdate(u, level, c.level);
  m->level = OrAbsent(level);
  // Tested only after every field is read, since the reads also bring the cache forward. Leaving
  // earlier would make the next compressed update build on old values.
  if (DropEcnUpdate(m->level, m->size, m->price)) return {};
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParsePosMan(QuoteFieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspPosMan::New(host_.Group());
  auto* m = EditMessage<MsgRspPosMan>(p);
  if (!m) return {};
  r.ReadString(m->text); r.ExpectSeparator();
  r.SkipField(); r.ExpectSeparator();
  char d = r.ReadChar(); r.ExpectSeparator();
  // The signs become letters: minus D, plus U, blank N. Any other character is passed on
  // unchanged.
  m->direction = d == '-' ? 'D' : d == '+' ? 'U' : d == ' ' ? 'N' : d;
  m->price1 = r.ReadPrice(); r.ExpectSeparator();
  m->price2 = r.ReadPrice(); r.ExpectSeparator();
  m->number[0] = r.ReadInt(); r.ExpectSeparator();
  m->number[1] = r.ReadInt(); r.ExpectSeparator();
  std::string code;
  r.ReadString(code); r.ExpectSeparator();
  m->SetMmid(std::move(code));
  m->number[2] = r.ReadInt();
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseECNList(QuoteFieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspECNList::New(host_.Group());
  auto* m = EditMessage<MsgRspECNList>(p);
  if (!m) return {};
  for (;;) {
    std::string name;
    if (r.AtMessageEnd()) break;
    r.ReadString(name);
    // An empty name ends the list, even if more text follows.
    if (name.empty()) break;
    r.ExpectSeparator();
    // Only ECNs the user is permitted to see enter the list, and the host makes its book maps from
    // this same reduced set. The permitted names must therefore be in place before the reply
    // comes.
    if (state_.permittedEcns.count(name)) m->names.insert(std::move(name));
  }
  host_.EcnListReceived(m->names);
  return p;
}

// ---- trades and charts ----------------------------------------------------------------------

NBPtr::buffer_ptr ServiceQuoteDetails::ParseTrade(QuoteFieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspTRADE::New(host_.Group());
  auto* m = EditMessage<MsgRspTRADE>(p);
  if (!m) return {};
  const bool u = state_.fieldCompressionActive;
  // Looked up once, so all ticks of the reply are marked alike. The host answers 'F' before the
  // first status message, and trades then count as in session.
  const bool outOfSession = host_.MarketStatusLetter() != 'F';
  r.ReadString(m->text);
  r.ExpectSeparator();
  if (state_.serverVersion <= 1) {
    int32_t n = r.ReadInt();
    ReserveFor(m->ticks, n, r.Left(), 6);
    for (int32_t i = 0; i < n; ++i) {
      MsgRspTRADE::TradeTick t;
      r.ExpectSeparator();
      t.price = r.ReadPrice(); r.ExpectSeparator();
      t.size = r.ReadInt(); r.ExpectSeparator();
      // Only the low three bits are kept. The lowest is also set further down for trades outside
      // the session, whatever the server sent.
      t.flags = r.ReadInt() & 7; r.ExpectSeparator();
      r.ReadChar(); r.ExpectSeparator();
      r.ReadTime(t.time);
      if (outOfSession) t.flags |= 1;
      m->ticks.push_back(std::move(t));
    }
    return p;
  }
  int32_t h = r.ReadInt(); r.ExpectSeparator();
  int32_t n = r.ReadInt(); r.ExpectSeparator();
  // The number of fields in a tick, from which the count of optional ones is worked out below.
  int32_t tf = r.ReadInt(); r.ExpectSeparator();
  SkipFields(r, h - 1);
  ReserveFor(m->ticks, n, r.Left(), 5);
  double prevPrice = 0, prevSecond = 0;
  int64_t prevTime = 0;
  std::string prevMarket;
  // An empty market in the first tick needs something to refer to: it starts as the name the
  // exchange table gives for the code "0".
  FieldReader::ReadMarketCode("0", prevMarket, state_.exchangeCodes);
  for (int32_t i = 0; i < n; ++i) {
    MsgRspTRADE::TradeTick t;
    r.ReadPriceUpdate(u, true, t.price, prevPrice, 0); r.ExpectSeparator();
    int64_t size;
    r.ReadSizeUpdate(u, size, 100); r.ExpectSeparator();
    t.size = static_cast<int32_t>(size);
    r.ReadFlags3Update(u, t.flags, 1); r.ExpectSeparator();
    // The uncompressed tick has one field more at this place. It is not used, but has to be passed
    // to keep the rest in step.
    if (!u) {
      r.SkipField();
      r.ExpectSeparator();
    }
    r.ReadTimeUpdate(u, t.time, prevTime); r.ExpectSeparator();
    r.ReadMarketCodeUpdate(u, true, t.market, prevMarket, state_.exchangeCodes); r.ExpectSeparator();
    // What remains after the fields already read: five in a compressed tick, six in an
    // uncompressed one. With 8 announced and compression on, 3 remain: one skipped, the second
    // price and the condition. Uncompressed, 2 remain and the condition is not read.
    int32_t budget = tf - (u ? 3 : 4) - 2;
    if (budget > 0) {
      r.SkipField(); r.ExpectSeparator();
      --budget;
    }
    if (budget > 0) {
      r.ReadPriceUpdate(u, true, t.secondPrice, prevSecond, 0); r.ExpectSeparator();
      --budget;
    }
    if (budget > 0) {
      r.ReadStringOr(u, t.condition, std::string()); r.ExpectSeparator();
      --budget;
    }
    SkipFields(r, budget);
    if (outOfSession) t.flags |= 1;
    m->ticks.push_back(std::move(t));
  }
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseTradeUpdate(QuoteFieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspTRADEUpdate::New(host_.Group());
  auto* m = EditMessage<MsgRspTRADEUpdate>(p);
  if (!m) return {};
  const bool u = state_.fieldCompressionActive;
  auto& c = state_.tradeCache;
  bool repeated = false;
  r.ReadStringUpdate(u, m->text, c.symbol, [&c](const std::string& s) { c.NewSymbol(s); }, repeated);
  r.ExpectSeparator();
  r.ReadPriceUpdate(u, repeated, m->price, c.price, 0);
  r.ExpectSeparator();
  int64_t size;
  r.ReadSizeUpdate(u, size, 100);
  m->size = static_cast<int32_t>(size);
  r.ExpectSeparator();
  r.ReadFlags3Update(u, m->flags, 1);
  r.ExpectSeparator();
  if (!u) {
    r.SkipField();
    r.ExpectSeparator();
  }
  r.ReadTimeUpdate(u, m->time, c.time);
  r.ExpectSeparator();
  r.ReadMarketCodeUpdate(u, repeated, m->market, c.market, state_.exchangeCodes);
  // The tail is optional field by field: one that is skipped, then the second price, then the
  // condition. The separator is taken only once it is known that something follows.
  if (More(r)) {
    r.ExpectSeparator();
    r.SkipField();
    if (More(r)) {
      r.ExpectSeparator();
      r.ReadPriceUpdate(u, repeated, m->secondPrice, c.secondPrice, 0);
      if (More(r)) {
        r.ExpectSeparator();
        r.ReadStringOr(u, m->condition, std::string());
      }
    }
  }
  m->outOfSession = host_.MarketStatusLetter() != 'F';
  if (m->outOfSession) m->flags |= 1;
  return p;
}

namespace {

// A correction and a closing report alike: the symbol, every price of the message, the count.
template <class M>
NBPtr::buffer_ptr ReadPricesAndCount(NBPtr::buffer_ptr p, QuoteFieldReader& r) {
  // Works for any message type with a text, an array of prices and a count; the size of the array
  // in the type decides how many prices are read.
  auto* m = EditMessage<M>(p);
  if (!m) return {};
  r.ReadString(m->text); r.ExpectSeparator();
  for (double& v : m->price) {
    v = r.ReadPrice();
    r.ExpectSeparator();
  }
  m->count = r.ReadInt64();
  return p;
}

}  // namespace

NBPtr::buffer_ptr ServiceQuoteDetails::ParseTradeCorrection(QuoteFieldReader& r) {
  return ReadPricesAndCount<MsgRspTRADECorrection>(MsgRspTRADECorrection::New(host_.Group()), r);
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseTradeClosing(QuoteFieldReader& r) {
  return ReadPricesAndCount<MsgRspTRADEClosingReport>(MsgRspTRADEClosingReport::New(host_.Group()), r);
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseChartSnapshot(QuoteFieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspChartSnapshot::New(host_.Group());
  auto* m = EditMessage<MsgRspChartSnapshot>(p);
  if (!m) return {};
  const bool v2 = state_.serverVersion > 1;
  const bool u = state_.fieldCompressionActive && v2;
  r.ReadString(m->text); r.ExpectSeparator();
  // The number of header fields announced; older servers send none and count as 2. Each step below
  // asks whether the header is long enough to hold the field it wants.
  int32_t h = 2;
  if (v2) {
    if (!EmptyField(r)) h = r.ReadInt();
    r.ExpectSeparator();
  }
  int64_t hours, minutes;
  HourMinute(r.ReadSpan(), hours, minutes);
  r.ExpectSeparator();
  if (h >= 3) SkipFields(r, 1);
  if (h >= 4) SkipFields(r, 1);
  // One divided by the scale is the price step of the bars: 0.01 unless the header names another.
  double scale = 100;
  if (h >= 5) {
    if (!EmptyField(r)) scale = r.ReadPrice();
    r.ExpectSeparator();
  }
  // The bars belong to the current trading day unless the header carries a date.
  int64_t day = host_.CurrentDayNumber();
  if (h >= 6) {
    std::string_view d = r.ReadSpan();
    r.ExpectSeparator();
    if (d.size() >= 6) {
      // The date is YYMMDD: "240315" is 15 March 2024. A shorter text leaves the current day in
      // place.
      int64_t y = 2000 + FieldReader::ParseInt(d.substr(0, 2));
      int64_t mo = FieldReader::ParseInt(d.substr(2, 2));
      int64_t dd = FieldReader::ParseInt(d.substr(4, 2));
      day = DaysFromCivil(y, static_cast<int32_t>(mo), static_cast<int32_t>(dd));
    }
  }
  if (h >= 7) SkipFields(r, h - 5);
  m->tradingDay = static_cast<int32_t>(day);
  // Kept for ParseChartUpdate, whose messages carry a time but no date. There is one such base for
  // all symbols, so the latest snapshot sets it.
  state_.chartDayBase = ExchangeDayStart(day);
  state_.chartDayBaseSet = true;
  m->sessionStart = state_.chartDayBase + hours * 60 * kTicksPerMinute + minutes * kTicksPerMinute;
  const int64_t startMinute = hours * 60 + minutes;
  int32_t b = 5;
  if (v2) {
    if (!EmptyField(r)) b = r.ReadInt();
    r.ExpectSeparator();
  }
  // Five fields, four prices and the volume, are the least a bar can have. With fewer the message
  // goes out with its header values and no bars.
  if (b < 5) return p;
  ChartBar prev{};
  while (!r.AtMessageEnd()) {
    ChartBar bar{};
    // The opening price is coded against the close of the bar before, and the other three prices
    // against this bar's opening price. The first bar is measured from zero.
    r.ReadScaledPrice(u, bar.price[0], prev.price[3], 1.0 / scale); r.ExpectSeparator();
    for (int i = 1; i < 4; ++i) {
      r.ReadScaledPrice(u, bar.price[i], bar.price[0], 1.0 / scale);
      r.ExpectSeparator();
    }
    r.ReadSizeUpdate(u, bar.volume, 0); r.ExpectSeparator();
    // Without a minute of its own, a bar follows the one before: in a session from 09:30, which is
    // minute 570, the third bar is 572. Gap bars are in the list too, so the count stays in step
    // with the clock.
    int64_t minute = static_cast<int64_t>(m->bars.size()) + startMinute;
    if (b >= 6) {
      if (!EmptyField(r)) minute = r.ReadInt();
      r.ExpectSeparator();
    }
    if (b >= 7) {
      r.ReadScaledPrice(u, bar.extra, prev.extra, 0.0001);
      r.ExpectSeparator();
      SkipFields(r, b - 7);
    }
    if (!m->bars.empty()) {
      int64_t last = m->bars.back().minute;
      // Mend: a bar more than a day's minutes past the last is a reader error; filling every
      // missing minute up to a wild index would build gigabytes of empty bars.
      if (minute - last > 1440) Fail("Chart minute out of range");
      // Fills the minutes without trades, so that the list has no holes: after minute 570 a bar at
      // 573 first adds 571 and 572, with prices and volume of zero.
      for (int64_t k = last + 1; k < minute; ++k) {
        ChartBar gap{};
        gap.minute = static_cast<int32_t>(k);
        m->bars.push_back(gap);
      }
    }
    bar.minute = static_cast<int32_t>(minute);
    m->bars.push_back(bar);
    // Only bars that were sent become the reference for the next one. Taking a gap bar would
    // measure the next opening price from zero.
    prev = bar;
  }
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseChartUpdate(QuoteFieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspChartUpdate::New(host_.Group());
  auto* m = EditMessage<MsgRspChartUpdate>(p);
  if (!m) return {};
  r.ReadString(m->text); r.ExpectSeparator();
  int64_t hours, minutes;
  HourMinute(r.ReadSpan(), hours, minutes);
  r.ExpectSeparator();
  // Minutes since midnight on the exchange's clock: "09:30" gives 570.
  m->minute = static_cast<int32_t>(hours * 60 + minutes);
  // Mend: before any snapshot the bar belongs to the current trading day; a day base of 0
  // would date it 1970-01-01 and the chart would place it decades off.
  int64_t base = state_.chartDayBaseSet ? state_.chartDayBase : ExchangeDayStart(host_.CurrentDayNumber());
  m->barTime = base + static_cast<int64_t>(m->minute) * kTicksPerMinute;
  for (int i = 0; i < 4; ++i) {
    m->price[i] = r.ReadPrice();
    r.ExpectSeparator();
  }
  m->volume = r.ReadInt64();
  // A fifth price may follow the volume, and a separator with nothing behind it is accepted too.
  if (More(r)) {
    r.ExpectSeparator();
    if (More(r)) m->price[4] = r.ReadPrice();
  }
  // Symbols that start with a dot get a volume of 1, whatever the server sent.
  if (!m->text.empty() && m->text[0] == '.') m->volume = 1;
  return p;
}

// ---- index, imbalance, indication, lists, options, greeks -------------------------------

NBPtr::buffer_ptr ServiceQuoteDetails::ParseIndex(QuoteFieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspIndex::New(host_.Group());
  auto* m = EditMessage<MsgRspIndex>(p);
  if (!m) return {};
  r.ReadString(m->text); r.ExpectSeparator();
  m->price1 = r.ReadPrice(); r.ExpectSeparator();
  m->price2 = r.ReadPrice(); r.ExpectSeparator();
  r.ReadString(m->text1); r.ExpectSeparator();
  m->price3 = r.ReadPrice(); r.ExpectSeparator();
  m->price4 = r.ReadPrice(); r.ExpectSeparator();
  m->price5 = r.ReadPrice();
  // The price before this may be the last field, so the separator is looked for instead of
  // demanded. The length is tested first, so that the cursor is not read at the end of the data.
  if (r.Left() > 0 && *r.Cursor() == '|') {
    r.ExpectSeparator();
    if (More(r)) r.ReadString(m->text2);
  }
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseIndexUpdate(QuoteFieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspIndexUpdate::New(host_.Group());
  auto* m = EditMessage<MsgRspIndexUpdate>(p);
  if (!m) return {};
  r.ReadString(m->text); r.ExpectSeparator();
  m->price1 = r.ReadPrice(); r.ExpectSeparator();
  m->price2 = r.ReadPrice();
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseImbalance(QuoteFieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspOrderImbalance::New(host_.Group());
  auto* m = EditMessage<MsgRspOrderImbalance>(p);
  if (!m) return {};
  r.ReadString(m->text); r.ExpectSeparator();
  // A symbol not seen before gets an entry of two zeros here, which is what an ordinary imbalance
  // then reports as its regulatory shares.
  std::array<int32_t, 2>& remembered = imbalanceTable[m->text];
  int32_t a = r.ReadInt(); r.ExpectSeparator();
  int32_t b = r.ReadInt(); r.ExpectSeparator();
  m->signFlag = r.ReadChar(); r.ExpectSeparator();
  m->volume = r.ReadInt(); r.ExpectSeparator();
  if (More(r)) {
    m->referencePrice = r.ReadPrice(); r.ExpectSeparator();
    if (More(r)) {
      m->crossType = r.ReadChar(); r.ExpectSeparator();
      m->regulatory = r.ReadChar(); r.ExpectSeparator();
      m->market = r.ReadChar(); r.ExpectSeparator();
      m->clearingPrice = r.ReadPrice(); r.ExpectSeparator();
      double p1 = r.ReadPrice(); r.ExpectSeparator();
      double p2 = r.ReadPrice(); r.ExpectSeparator();
      // The same two fields mean different things by market: near and far price for Q and S,
      // continuous and closing-only clearing price for the others. The market is read before them,
      // but they can be assigned only now.
      if (m->market == 'Q' || m->market == 'S') {
        m->nearPrice = p1;
        m->farPrice = p2;
      } else {
        m->continuousBookClearingPrice = p1;
        m->closingOnlyClearingPrice = p2;
      }
    }
  }
  // A regulatory message brings only the regulatory shares, which are remembered; an ordinary one
  // brings the others and is completed from memory. After a regulatory 500 and 200, an ordinary
  // 300 and 100 goes out with buy 300, sell 100 and regulatory 500 and 200.
  if (m->regulatory == '1') {
    remembered = {a, b};
    m->regBuyShares = a;
    m->regSellShares = b;
  } else {
    m->buyShares = a;
    m->sellShares = b;
    m->regBuyShares = remembered[0];
    m->regSellShares = remembered[1];
  }
  m->time = host_.ReceiveTime();
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseIndication(QuoteFieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspIndicationUpdate::New(host_.Group());
  auto* m = EditMessage<MsgRspIndicationUpdate>(p);
  if (!m) return {};
  r.ReadString(m->text); r.ExpectSeparator();
  m->price1 = r.ReadPrice(); r.ExpectSeparator();
  m->price2 = r.ReadPrice(); r.ExpectSeparator();
  m->number = r.ReadInt();
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseSymbolList(QuoteFieldReader& r, bool refresh) {
  // Both kinds exist as full objects and the reference picks one. Copying the refresh into a plain
  // list would lose the kind that messageData is to collect.
  MsgRspSymbolListRefresh refreshPart;
  MsgRspSymbolList plainPart;
  MsgRspSymbolList& m = refresh ? static_cast<MsgRspSymbolList&>(refreshPart) : plainPart;
  std::string key = ReadNameList(r, [&](std::string s) { m.symbols.insert(std::move(s)); });
  return messageData.Collect(m, key);
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseSymbolListUpdate(QuoteFieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspSymbolListUpdate::New(host_.Group());
  auto* m = EditMessage<MsgRspSymbolListUpdate>(p);
  if (!m) return {};
  r.ReadString(m->member); r.ExpectSeparator();
  r.ReadString(m->text); r.ExpectSeparator();
  // Only a plus sign means that the symbol joins the list; everything else, an empty field
  // included, counts as leaving it.
  m->add = r.ReadSpan() == "+";
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseOptionChain(QuoteFieldReader& r) {
  MsgRspOptionChain m;
  // The options keep the order of the wire, and a name sent twice stays in the list twice.
  std::string key = ReadNameList(r, [&](std::string s) { m.options.push_back(std::move(s)); });
  return messageData.Collect(m, key);
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseOptionChainChange(QuoteFieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspOptionChainChange::New(host_.Group());
  auto* m = EditMessage<MsgRspOptionChainChange>(p);
  if (!m) return {};
  r.ReadString(m->text); r.ExpectSeparator();
  r.ReadString(m->option); r.ExpectSeparator();
  std::string_view f = r.ReadSpan();
  // An empty field gives 0, as there is no first character to take.
  m->change = f.empty() ? 0 : f[0];
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseOptionInfo(QuoteFieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspOptionInfo::New(host_.Group());
  auto* m = EditMessage<MsgRspOptionInfo>(p);
  if (!m) return {};
  r.ReadString(m->text); r.ExpectSeparator();
  r.ReadString(m->text1); r.ExpectSeparator();
  r.ReadString(m->text2); r.ExpectSeparator();
  m->char1 = r.ReadChar(); r.ExpectSeparator();
  m->price1 = r.ReadPrice(); r.ExpectSeparator();
  for (int i = 0; i < 3; ++i) {
    m->number[i] = r.ReadInt();
    r.ExpectSeparator();
  }
  int32_t expiry = r.ReadInt(); r.ExpectSeparator();
  // The expiry is a number written as YYYYMMDD: 20240315 splits into 2024, 3 and 15 and becomes
  // the start of that day at the exchange, in UTC ticks. Zero means none was given and the field
  // keeps its default.
  if (expiry != 0)
    m->expiry = ExchangeDayStart(DaysFromCivil(expiry / 10000, expiry / 100 % 100, expiry % 100));
  m->price2 = r.ReadPrice(); r.ExpectSeparator();
  m->number[3] = r.ReadInt(); r.ExpectSeparator();
  m->number[4] = r.ReadInt(); r.ExpectSeparator();
  SkipFields(r, 2);
  // Both lookups come last because the second is given the message itself and can use every field
  // read so far, the symbol data included.
  m->symData = host_.FindSymData(m->text);
  m->optionInfo = host_.OptionInfoFromReply(*m);
  return p;
}

namespace {

// The fields an option's level 1 static and update start alike with.
template <class M>
void ReadOptionL1Head(QuoteFieldReader& r, M& m) {
  r.ReadString(m.text); r.ExpectSeparator();
  m.price[0] = r.ReadPrice(); r.ExpectSeparator();
  m.price[1] = r.ReadPrice(); r.ExpectSeparator();
  m.number[0] = r.ReadInt(); r.ExpectSeparator();
  m.number[1] = r.ReadInt(); r.ExpectSeparator();
}

}  // namespace

NBPtr::buffer_ptr ServiceQuoteDetails::ParseOptionL1Static(QuoteFieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspOptionLevel1Static::New(host_.Group());
  auto* m = EditMessage<MsgRspOptionLevel1Static>(p);
  if (!m) return {};
  ReadOptionL1Head(r, *m);
  // The two market codes, and after them two more prices, are optional; the static reply may stop
  // before either pair.
  if (More(r)) {
    r.ReadMarketCodeField(m->market1, state_.exchangeCodes); r.ExpectSeparator();
    r.ReadMarketCodeField(m->market2, state_.exchangeCodes); r.ExpectSeparator();
    if (More(r)) {
      m->price[2] = r.ReadPrice(); r.ExpectSeparator();
      m->price[3] = r.ReadPrice(); r.ExpectSeparator();
    }
  }
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseOptionL1Update(QuoteFieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspOptionLevel1Update::New(host_.Group());
  auto* m = EditMessage<MsgRspOptionLevel1Update>(p);
  if (!m) return {};
  ReadOptionL1Head(r, *m);
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseOptionTradeStatic(QuoteFieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspOptionTradeStatic::New(host_.Group());
  auto* m = EditMessage<MsgRspOptionTradeStatic>(p);
  if (!m) return {};
  r.ReadString(m->text); r.ExpectSeparator();
  for (double& v : m->price) {
    v = r.ReadPrice();
    r.ExpectSeparator();
  }
  m->count1 = r.ReadInt64(); r.ExpectSeparator();
  m->number1 = r.ReadInt(); r.ExpectSeparator();
  m->number2 = r.ReadInt(); r.ExpectSeparator();
  r.ReadDateTimeValue(m->time1); r.ExpectSeparator();
  // The reply may end here or after the next text and is then delivered without trades.
  if (!More(r)) return p;
  r.ReadString(m->text1); r.ExpectSeparator();
  if (!More(r)) return p;
  int32_t f = r.ReadInt(); r.ExpectSeparator();
  // Twelve of the announced header fields are accounted for, and what goes beyond them is read
  // here: with 14 the first two are taken, and from the fourth on they are skipped.
  for (int32_t i = 0; i < f - 12; ++i) {
    if (i == 0) m->number3 = r.ReadInt();
    else if (i == 1) m->count2 = r.ReadInt64();
    else if (i == 2) m->number4 = r.ReadInt();
    else r.SkipField();
    r.ExpectSeparator();
  }
  int32_t n = r.ReadInt(); r.ExpectSeparator();
  // Without trades the entry field count is not read.
  if (n < 1) return p;
  int32_t e = r.ReadInt(); r.ExpectSeparator();
  ReserveFor(m->trades, n, r.Left(), 8);
  // Also stops at the end of the message, so an announced count that is too high delivers the
  // trades that did arrive.
  for (int32_t i = 0; i < n && More(r); ++i) {
    OptionTrade t;
    t.priceA = r.ReadPrice(); r.ExpectSeparator();
    t.number1 = r.ReadInt(); r.ExpectSeparator();
    r.ReadDateTimeValue(t.time); r.ExpectSeparator();
    r.ReadMarketCodeField(t.market, state_.exchangeCodes); r.ExpectSeparator();
    t.condition = r.ReadChar(); r.ExpectSeparator();
    t.number2 = r.ReadInt(); r.ExpectSeparator();
    t.priceB = r.ReadPrice(); r.ExpectSeparator();
    t.priceC = r.ReadPrice(); r.ExpectSeparator();
    SkipFields(r, e - 8);
    m->trades.push_back(std::move(t));
  }
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseOptionTradeUpdate(QuoteFieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspOptionTradeUpdate::New(host_.Group());
  auto* m = EditMessage<MsgRspOptionTradeUpdate>(p);
  if (!m) return {};
  r.ReadString(m->text); r.ExpectSeparator();
  m->price = r.ReadPrice(); r.ExpectSeparator();
  m->size = r.ReadInt(); r.ExpectSeparator();
  r.ReadDateTimeValue(m->time); r.ExpectSeparator();
  m->count = r.ReadInt64(); r.ExpectSeparator();
  r.ReadMarketCodeField(m->market, state_.exchangeCodes); r.ExpectSeparator();
  m->condition = r.ReadChar(); r.ExpectSeparator();
  m->number = r.ReadInt(); r.ExpectSeparator();
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::ParseGreeks(QuoteFieldReader& r, uint32_t id) {
  NBPtr::buffer_ptr p = NewQuoteMessage<MsgRspGreeks>(host_.Group(), id);
  auto* m = EditMessage<MsgRspGreeks>(p);
  if (!m) return {};
  r.ReadString(m->text);
  r.ExpectSeparator();
  // The wire has the fourth and fifth value the other way round from the message: the fourth goes
  // to index 4, the fifth to index 3.
  static constexpr int kOrder[6] = {0, 1, 2, 4, 3, 5};
  for (int i = 0; i < 6; ++i) {
    m->values[kOrder[i]] = r.ReadPrice();
    // The last value of a snapshot ends the message without a separator, while an update has one
    // there too.
    if (i < 5 || id == kRspGreeksUpdate) r.ExpectSeparator();
  }
  return p;
}

// ---- binary ----------------------------------------------------------------------------------

NBPtr::buffer_ptr ServiceQuoteDetails::parseBinaryMessage(const char* data, size_t length) {
  // The binary counterpart of parseMessage. A frame holds "&B", a 16-bit length, the two-byte tag
  // at offset 4, the symbol in the 12 bytes from offset 8, and the body from 20. Field compression
  // and the update caches play no part here.
  std::string_view bytes(data, length);
  // A frame too short to hold the tag gets id 0 and is logged as unknown.
  uint32_t id = length >= 6 ? state_.Lookup(std::string_view(data + 4, 2)) : 0;
  NBPtr::buffer_ptr (ServiceQuoteDetails::*routine)(const char*, size_t) = nullptr;
  switch (id) {
    case kRspTRADEUpdate: routine = &ServiceQuoteDetails::BinaryTradeUpdate; break;
    case kRspL1Update: routine = &ServiceQuoteDetails::BinaryL1Update; break;
    case kRspL2Update: routine = &ServiceQuoteDetails::BinaryL2Update; break;
    case kRspECNUpdate: routine = &ServiceQuoteDetails::BinaryECNUpdate; break;
    case kRspECN: routine = &ServiceQuoteDetails::BinaryECN; break;
    default: break;
  }
  if (!routine) {
    host_.Log("UNKNOWN BINARY QUOTE MESSAGE", nbnet::BinaryMessageToText(bytes));
    return {};
  }
  try {
    // The announced length must cover the frame we were given, never more.
    if (length < 20 || nbnet::ReadLE16(data + 2) != length) Fail("Bad binary length");
    return (this->*routine)(data, length);
  } catch (const std::exception&) {
    host_.Log("ERROR PARSING BINARY QUOTE MESSAGE", nbnet::BinaryMessageToText(bytes));
    return {};
  }
}

namespace {
// The symbol ends at its first zero byte, or after 12 bytes when it fills the field.
std::string BinarySymbol(const char* data) {
  size_t n = 0;
  while (n < 12 && data[8 + n]) ++n;
  return std::string(data + 8, n);
}
// Called first in each routine with the end of its fixed part, so the fixed offsets after it lie
// within the frame. Longer frames are accepted, and optional fields are tested one by one.
void Need(size_t length, size_t n) {
  if (length < n) Fail("Binary message too short");
}
}  // namespace

NBPtr::buffer_ptr ServiceQuoteDetails::BinaryTradeUpdate(const char* data, size_t length) {
  Need(length, 44);
  NBPtr::buffer_ptr p = MsgRspTRADEUpdate::New(host_.Group());
  auto* m = EditMessage<MsgRspTRADEUpdate>(p);
  if (!m) return {};
  m->text = BinarySymbol(data);
  m->price = BinPrice(data + 20);
  m->size = static_cast<int32_t>(U32(data + 24));
  m->flags = static_cast<int32_t>(U32(data + 28) & 7);
  // Widened to 64 bits before multiplying, as the ticks of a time given in seconds do not fit in
  // 32.
  m->time = static_cast<int64_t>(U32(data + 32)) * plat::kTicksPerSecond;
  m->market.assign(data + 36, 4);
  // The second price and the second market came to the message as additions; each is read only if
  // the frame is long enough to hold it whole.
  if (length >= 48) m->secondPrice = BinPrice(data + 44);
  if (length >= 52) m->secondMarket.assign(data + 48, 4);
  m->outOfSession = host_.MarketStatusLetter() != 'F';
  if (m->outOfSession) m->flags |= 1;
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::BinaryL1Update(const char* data, size_t length) {
  Need(length, 80);
  NBPtr::buffer_ptr p = MsgRspL1Update::New(host_.Group());
  auto* m = EditMessage<MsgRspL1Update>(p);
  if (!m) return {};
  m->text = BinarySymbol(data);
  m->char1 = data[20];
  m->char2 = data[21];
  m->bid = BinPrice(data + 24);
  m->ask = BinPrice(data + 28);
  m->bidSize = static_cast<int32_t>(U32(data + 32));
  m->askSize = static_cast<int32_t>(U32(data + 36));
  m->last = BinPrice(data + 40);
  m->volume = static_cast<int32_t>(U32(data + 44));
  // Four prices in a row at offsets 48, 52, 56 and 60; the fifth stands apart at 72, behind the
  // two numbers.
  for (int i = 0; i < 4; ++i) m->price[i] = BinPrice(data + 48 + 4 * i);
  m->number[0] = static_cast<int32_t>(U32(data + 64));
  m->number[1] = static_cast<int32_t>(U32(data + 68));
  m->price[4] = BinPrice(data + 72);
  m->count1 = static_cast<int32_t>(U32(data + 76));
  if (length >= 84) m->priceChange = BinPrice(data + 80);
  m->receiveMs = ReceiveMs();
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::BinaryL2Update(const char* data, size_t length) {
  Need(length, 48);
  NBPtr::buffer_ptr p = MsgRspL2Update::New(host_.Group());
  auto* m = EditMessage<MsgRspL2Update>(p);
  if (!m) return {};
  m->text = BinarySymbol(data);
  m->SetMmid(std::string(data + 20, 4));
  m->bid = BinPrice(data + 24);
  m->ask = BinPrice(data + 28);
  m->bidSize = static_cast<int32_t>(U32(data + 32));
  m->askSize = static_cast<int32_t>(U32(data + 36));
  m->sequence = OrAbsent(static_cast<int32_t>(U32(data + 40)));
  // The order of the bytes differs from that of the array: the first condition, the one that sets
  // isL, comes last, at offset 47.
  m->condition[1] = data[44];
  m->condition[2] = data[45];
  m->condition[3] = data[46];
  m->condition[0] = data[47];
  m->isL = data[47] == 'L';
  m->extra1 = m->extra2 = -1;
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::BinaryECNUpdate(const char* data, size_t length) {
  Need(length, 40);
  NBPtr::buffer_ptr p = MsgRspECNUpdate::New(host_.Group());
  auto* m = EditMessage<MsgRspECNUpdate>(p);
  if (!m) return {};
  m->text = BinarySymbol(data);
  m->SetMmid(Four(data + 20));
  m->side = data[24];
  m->price = BinPrice(data + 28);
  m->size = static_cast<int32_t>(U32(data + 32));
  m->level = OrAbsent(static_cast<int32_t>(U32(data + 36)));
  if (DropEcnUpdate(m->level, m->size, m->price)) return {};
  return p;
}

NBPtr::buffer_ptr ServiceQuoteDetails::BinaryECN(const char* data, size_t length) {
  Need(length, 28);
  NBPtr::buffer_ptr p = MsgRspECN::New(host_.Group());
  auto* m = EditMessage<MsgRspECN>(p);
  if (!m) return {};
  m->text = BinarySymbol(data);
  m->SetMmid(Four(data + 20));
  // Where the first block starts, counted in four-byte words from offset 20. The code and this
  // number are two words themselves, so 2 is the least, placing the block at byte 28. A value with
  // the top bit set turns negative and fails the same test.
  auto n = static_cast<int32_t>(U32(data + 24));
  if (n < 2) Fail("Bad binary block offset");
  uint64_t at = 20 + 4 * static_cast<uint64_t>(n);
  // Bids and asks are two blocks of one shape: an entry count, the words in an entry, then the
  // entries. The second block begins where the entries of the first end.
  for (auto* side : {&m->bids, &m->asks}) {
    if (at + 8 > length) Fail("Binary block past the message");
    auto count = static_cast<int32_t>(U32(data + at));
    auto words = static_cast<int32_t>(U32(data + at + 4));
    at += 8;
    if (count < 0 || words < 2) Fail("Bad binary entry count");
    // Three entries of three words take 36 bytes. Both factors are below 2^31, so the 64-bit
    // product cannot wrap and slip past the check below.
    uint64_t bytes = static_cast<uint64_t>(count) * static_cast<uint64_t>(words) * 4;
    if (at + bytes > length) Fail("Binary entries past the message");
    // Only after the bounds check, so the memory asked for is limited by what the frame really
    // holds.
    side->reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      const char* e = data + at + static_cast<uint64_t>(i) * static_cast<uint64_t>(words) * 4;
      MsgRspECN::ECNQuote q(BinPrice(e), static_cast<int32_t>(U32(e + 4)), kAbsent);
      // The third word is the level if there is one. Further words are passed over, because the
      // start of an entry is computed from the announced word count.
      if (words > 2) q.level = OrAbsent(static_cast<int32_t>(U32(e + 8)));
      side->push_back(q);
    }
    at += bytes;
  }
  return p;
}

}  // namespace nbquotes
