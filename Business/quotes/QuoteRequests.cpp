#include "Business/quotes/QuoteRequests.h"

#include <algorithm>
#include <cstdio>

#include "net/InternalMessages.h"
#include "net/MessageDataMap.h"
#include "runtime/TimeZoneInfo.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

using nbnet::EditMessage;
using nbnet::RequestTextMessage;

using nbrt::DateTimeParts;
using nbrt::MarketTimeZone;
using nbrt::kTicksPerMinute;

namespace nbquotes {

namespace QuoteMessages {

namespace {

void Int(std::string& out, int64_t v) { out += std::to_string(v); }

// "hh:mm" in US Eastern time of the chart start: the day's start for -1, else range minutes
// back but not before the day's start.
void ChartStart(std::string& out, int32_t range, const QuoteRequestContext& ctx) {
  int64_t start = ctx.currentDay;
  if (range != -1) start = std::max(ctx.currentDay, ctx.now - static_cast<int64_t>(range) * kTicksPerMinute);
  DateTimeParts t = DateTimeParts::FromUtc(start, ctx.exchangeZone ? *ctx.exchangeZone : MarketTimeZone());
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02u:%02u", static_cast<unsigned>(t.time.hours % 24),
                static_cast<unsigned>(t.time.minutes % 60));
  out += buf;
}

int64_t NextSequence(QuoteRequestContext& ctx) {
  static int64_t fallback = 1;
  int64_t& counter = ctx.correlation ? *ctx.correlation : fallback;
  return ++counter;
}

}  // namespace

NBPtr::buffer_ptr MakeBookRequest(uint32_t id, std::string_view key, std::string_view mmid, int32_t count, char market) {
  NBPtr::buffer_ptr p = NewQuoteMessage<MsgReqQuote>(nullptr, id, key);
  if (auto* m = EditMessage<MsgReqQuote>(p)) {
    m->mmid.assign(mmid);
    m->count = count;
    m->market = market;
  }
  return p;
}

NBPtr::buffer_ptr MakeCountedRequest(uint32_t id, std::string_view key, int32_t count, int32_t range) {
  NBPtr::buffer_ptr p = NewQuoteMessage<MsgReqQuote>(nullptr, id, key);
  if (auto* m = EditMessage<MsgReqQuote>(p)) {
    m->count = count;
    m->range = range;
  }
  return p;
}

bool IsWireSafeKey(std::string_view key) {
  return std::none_of(key.begin(), key.end(), [](char c) {
    auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F || b >= 0x80 || c == '|' || c == '@';
  });
}

std::string_view UnsafeRequestText(const Message* message) {
  if (!message) return {};
  if (!IsWireSafeKey(message->text)) return message->text;
  if (auto* q = dynamic_cast<const MsgReqQuote*>(message); q && !IsWireSafeKey(q->mmid)) return q->mmid;
  if (auto* l = dynamic_cast<const MsgReqSymbolList*>(message); l && !IsWireSafeKey(l->listName)) return l->listName;
  return {};
}

std::string EscapeLoginText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\' || c == '|' || c == '@') out += '\\';
    out += c;
  }
  return out;
}

bool SerializeQuoteRequest(const Message* message, std::string& out, QuoteRequestContext& ctx) {
  const std::string& symbol = message->text;
  auto* q = dynamic_cast<const MsgReqQuote*>(message);
  auto count = [&] { return q ? q->count : 0; };
  auto simple = [&](const char* tag, const char* tail) {
    out += tag;
    out += symbol;
    out += tail;
    return true;
  };
  switch (message->type) {
    case kReqHeartbeat: {
      auto* m = static_cast<const MsgReqHeartbeat*>(message);
      out += "FQ";
      Int(out, static_cast<int64_t>(m->stamp));
      out += "|@";
      return true;
    }
    case kRspHeartbeat: {
      auto* m = static_cast<const MsgRspHeartbeat*>(message);
      out += "FR";
      Int(out, static_cast<int64_t>(m->stamp));
      out += '|';
      Int(out, static_cast<int64_t>(m->peerStamp));
      out += "|@";
      return true;
    }
    case kReqLogin: {
      auto* m = static_cast<const MsgReqLogin*>(message);
      out += "OQ" + m->clientCode + '|' + m->traderId + '|' + EscapeLoginText(m->third) + '|' + m->applicationName +
             '|' + m->version + '|';
      Int(out, m->flags);
      out += '|';
      Int(out, m->protocolLevel);
      out += '@';
      return true;
    }
    case kReqLogoff: {
      auto* m = static_cast<const MsgReqLogoff*>(message);
      size_t from = out.size();
      out += "OT" + m->reason + "|@";
      if (ctx.log) ctx.log("QS Logoff", out.substr(from));
      return true;
    }
    case kReqIndexStatic: return simple("DS", "@");
    case kReqIndexDynamic: return simple("DD", "@");
    case kReqIndexCancel: return simple("DX", "@");
    case kReqECNStatic:
    case kReqECNDynamic:
      out += message->type == kReqECNStatic ? "ES" : "ED";
      out += symbol + '|' + (q ? q->mmid : std::string()) + '|';
      Int(out, count());
      out += '@';
      return true;
    case kReqECNCancel:
      out += "EX" + symbol + '|' + (q ? q->mmid : std::string()) + '@';
      return true;
    case kReqL1Static: return simple("1S", "|N|@");
    case kReqL1Dynamic: return simple("1D", "|N|@");
    case kReqL1Cancel: return simple("1X", "|N|@");
    case kReqL1Change: return simple("1C", "@");
    case kReqL1ChangeCancel: return simple("1V", "@");
    case kReqL2Static:
    case kReqL2Dynamic:
      out += message->type == kReqL2Static ? "2S" : "2D";
      out += symbol + '|';
      Int(out, count());
      out += '|';
      if (q && q->market) out += q->market;
      out += '@';
      return true;
    case kReqL2Cancel:
      out += "2X" + symbol + '|';
      if (q && q->market) out += q->market;
      out += '@';
      return true;
    case kReqTRADEStatic:
    case kReqTRADEDynamic: {
      int32_t n = count();
      if (auto* k = dynamic_cast<const MsgReqKeyed*>(message)) n = k->count;
      out += message->type == kReqTRADEStatic ? "TS" : "TD";
      out += symbol;
      if (n != 0) {
        out += '|';
        Int(out, n);
      }
      out += '@';
      return true;
    }
    case kReqTRADECancel: return simple("TX", "@");
    case kReqPosMan: return simple("PQ", "@");
    case kReqPosManCancel: return simple("PX", "@");
    case kReqMarketStatus: out += "VD@"; return true;
    case kReqECNList: out += "LQ@"; return true;
    case kReqSymbolList: {
      auto* m = dynamic_cast<const MsgReqSymbolList*>(message);
      if (!m) return false;
      int64_t seq = NextSequence(ctx);
      out += "SQ";
      Int(out, seq);
      out += '|' + m->listName + '|';
      out += m->flag ? '1' : '0';
      out += "|1|@";
      if (ctx.correlated) ctx.correlated->Register(*message, std::to_string(seq));
      return true;
    }
    case kReqImbalances:
    case kReqImbalancesCancel: {
      auto* m = dynamic_cast<const MsgReqMarket*>(message);
      out += message->type == kReqImbalances ? "TI" : "TJ";
      if (m && m->market) out += m->market;
      out += '@';
      return true;
    }
    case kReqIndication: out += "TA0@"; return true;
    case kReqIndicationCancel: out += "TB@"; return true;
    case kReqOptionChain: {
      int64_t seq = NextSequence(ctx);
      out += "MX";
      Int(out, seq);
      out += '|' + symbol + "|@";
      if (ctx.correlated) ctx.correlated->Register(*message, std::to_string(seq));
      return true;
    }
    case kReqOptionInfo: return simple("MQ", "|@");
    case kReqGreeksStatic: return simple("MH", "|@");
    case kReqGreeksDynamic: return simple("MI", "|@");
    case kReqGreeksCancel: return simple("MJ", "|@");
    case kReqChartStatic:
    case kReqChartDynamic:
      out += message->type == kReqChartStatic ? "HS" : "HD";
      out += symbol + '|';
      ChartStart(out, q ? q->range : -1, ctx);
      out += "||";
      if (count() != 0) out += std::to_string(static_cast<uint32_t>(count()));
      out += "|@";
      return true;
    case kReqChartCancel: return simple("HX", "@");
    default: {
      auto* r = dynamic_cast<const RequestTextMessage*>(message);
      if (!r) return false;
      std::string_view t(r->request.c_str());
      out += t;
      if (t.empty() || t.back() != '@') out += '@';
      return true;
    }
  }
}

}  // namespace QuoteMessages

}  // namespace nbquotes
