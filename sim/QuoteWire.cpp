#include "sim/QuoteWire.h"

#include "sim/peers/StreamBuilders.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>

namespace nbsim::quote {

namespace {

std::string I(int64_t v) { return std::to_string(v); }

// An update-mode amount: hundredths as they stand, 'A' ten-thousandths, 'B' negative ones.
std::string Delta(double d) {
  double h = d * 100;
  double hr = std::round(h);
  if (std::fabs(h - hr) < 1e-6) return I(static_cast<int64_t>(hr));
  auto t = static_cast<int64_t>(std::llround(d * 10000));
  return t >= 0 ? "A" + I(t) : "B" + I(-t);
}

// An update-mode size: lots of 100, or 'A' and shares.
std::string Lots(int64_t n) { return n % 100 == 0 ? I(n / 100) : "A" + I(n); }

bool Same(double a, double b) { return std::fabs(a - b) < 1e-9; }

void Le16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
void Le32(std::string& s, int64_t v) {
  auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) s += static_cast<char>((u >> (8 * i)) & 0xFF);
}
void BinPx(std::string& s, double p) { Le32(s, std::llround(p * 10000)); }
void Fixed(std::string& s, const std::string& text, size_t n) {
  std::string t = text.substr(0, n);
  t.resize(n, '\0');
  s += t;
}
std::string BinHeader(const char* tag, const std::string& symbol) {
  std::string s = "&B";
  Le16(s, 0);
  s += tag;
  s += std::string(2, '\0');
  Fixed(s, symbol, 12);
  return s;
}
std::string BinClose(std::string s) {
  s[2] = static_cast<char>(s.size() & 0xFF);
  s[3] = static_cast<char>(s.size() >> 8);
  return s;
}

}  // namespace

std::string Price(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.6f", v);
  std::string s = b;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

Encoder::Encoder() {
  exchangeCodes = {{"AMEX", 'A'}, {"BOSX", 'B'}, {"NATX", 'C'}, {"ADFN", 'D'}, {"INDP", 'E'}, {"GBEX", 'G'},
                   {"ISEX", 'I'}, {"TTRF", 'L'}, {"CHEX", 'M'}, {"NYSE", 'N'}, {"PAFC", 'P'}, {"CTSF", 'S'},
                   {"NSDQ", 'T'}, {"OTCB", 'U'}, {"PINK", 'u'}, {"CBSX", 'W'}, {"PHLX", 'X'}, {"BATS", 'Z'}};
  ecnCodes = {{"ARCA", 'A'}, {"BATS", 'B'}, {"BTRD", 'D'}, {"FLOW", 'F'}, {"GBEX", 'G'},
              {"ISLD", 'I'}, {"OPEN", 'O'}, {"ATTN", 'T'}, {"EDGA", 'U'}, {"EDGX", 'X'}};
  primaryCodes = {{"OTCB", 'u'}, {"NSDQ", 'Q'}, {"NYSE", 'N'}, {"AMEX", 'A'},
                  {"BATS", 'Z'}, {"ARCA", 'P'}, {"PAFC", 'P'}, {"IEXG", 'V'}};
}

void Encoder::Reset() {
  l1_ = {};
  trade_ = {};
  ecn_ = {};
  l2_ = {};
}

std::string Encoder::Code(const std::string& name, const std::map<std::string, char>& table) const {
  auto it = table.find(name);
  return it == table.end() ? name : std::string(1, it->second);
}

std::string Encoder::EncodeL1Update(const L1Update& m) {
  bool repeated = update && m.symbol == l1_.symbol;
  if (update && !repeated) l1_ = {m.symbol, 0, 0};
  std::string s = "1U" + (repeated ? std::string() : m.symbol) + "|";
  s += (update && m.tick == 'N' ? std::string() : std::string(1, m.tick)) + "|";
  if (update)
    s += (repeated ? Delta(m.bid - l1_.bid) : Price(m.bid)) + "|" +
         (repeated ? Delta(m.ask - l1_.ask) : Delta(m.ask - m.bid)) + "|";
  else
    s += Price(m.bid) + "|" + Price(m.ask) + "|";
  s += I(m.bidSize) + "|";
  s += update && m.askSize == m.bidSize ? std::string() : I(m.askSize);
  l1_.bid = m.bid;
  l1_.ask = m.ask;
  auto fromBid = [&](double v) { return Same(v, m.bid) ? std::string() : Delta(v - m.bid); };
  if (m.hasTrade) {
    if (update)
      s += "|" + (m.tick2 == 'N' ? std::string() : std::string(1, m.tick2)) + "|" + fromBid(m.last) + "|" + I(m.volume);
    else {
      s += "|" + fromBid(m.last) + "|" + I(m.volume);
      if (m.hasExtra || m.tick2 != 'N') s += "|" + std::string(1, m.tick2);
    }
    if (m.hasExtra) {
      s += "|" + fromBid(m.p[0]) + "|" + fromBid(m.p[1]) + "|" + Delta(m.bid - m.p[2]) + "|" + Delta(m.p[3] - m.bid) +
           "|" + I(m.n1) + "|" + I(m.n2) + "|" + Delta(m.p[4] - m.bid) + "|" + I(m.count) + "|";
      if (!Same(m.change, 0)) s += Delta(m.change) + "|";
    }
  }
  return s + "@";
}

std::string Encoder::EncodeTradeUpdate(const TradeUpdate& m) {
  bool repeated = update && m.symbol == trade_.symbol;
  if (update && !repeated) {
    int64_t t = trade_.time;
    trade_ = {};
    trade_.symbol = m.symbol;
    trade_.time = t;
  }
  std::string s = "TU" + (repeated ? std::string() : m.symbol) + "|";
  if (update) {
    s += (repeated ? Delta(m.price - trade_.price) : Price(m.price)) + "|";
    s += (m.size == 100 ? std::string() : Lots(m.size)) + "|";
    s += ((m.flags & 7) == 1 ? std::string() : I(m.flags & 7)) + "|";
    int64_t prev = trade_.time / 10'000'000;
    if (trade_.time != 0 && m.timeSeconds == prev)
      s += "|";
    else if (trade_.time != 0 && m.timeSeconds > prev)
      s += I(m.timeSeconds - prev) + "|";
    else
      s += "A" + I(m.timeSeconds) + "|";
    if (m.timeSeconds != 0) trade_.time = m.timeSeconds * 10'000'000;
    s += repeated && m.market == trade_.market ? std::string() : Code(m.market, exchangeCodes);
  } else {
    char t[32];
    int64_t sec = ((m.timeSeconds % 86400) + 86400) % 86400;
    std::snprintf(t, sizeof t, "%02d:%02d:%02d", static_cast<int>(sec / 3600), static_cast<int>(sec / 60 % 60),
                  static_cast<int>(sec % 60));
    s += Price(m.price) + "|" + I(m.size) + "|" + I(m.flags & 7) + "|0|" + t + "|" + m.market;
  }
  if (!Same(m.secondPrice, 0) || !m.condition.empty()) {
    s += "||";
    s += update && repeated ? Delta(m.secondPrice - trade_.second) : Price(m.secondPrice);
    if (!m.condition.empty()) s += "|" + m.condition;
  }
  trade_.price = m.price;
  trade_.second = m.secondPrice;
  trade_.market = m.market;
  return s + "@";
}

std::string Encoder::EncodeEcnUpdate(const EcnUpdate& m) {
  bool repeated = update && m.symbol == ecn_.symbol;
  if (update && !repeated) {
    int32_t level = ecn_.level;
    ecn_ = {};
    ecn_.symbol = m.symbol;
    ecn_.level = level;
  }
  std::string s = "EU";
  if (update) {
    bool implied = repeated ? m.ecn == ecn_.ecn : m.ecn == "ARCA";
    s += (implied ? std::string() : Code(m.ecn, ecnCodes)) + "|";
    s += (repeated ? std::string() : m.symbol) + "|";
    s += (repeated && m.side == ecn_.side ? std::string() : std::string(1, m.side)) + "|";
    s += (repeated ? (Same(m.price, ecn_.price) ? std::string() : Delta(m.price - ecn_.price)) : Price(m.price)) + "|";
    s += Lots(m.size) + "|";
    if (m.level == kNone)
      s += "A0";
    else if (m.level != ecn_.level)
      s += I(static_cast<int64_t>(m.level) - ecn_.level);
    if (m.level != kNone) ecn_.level = m.level;
  } else {
    s += m.ecn + "|" + m.symbol + "|" + std::string(1, m.side) + "|" + Price(m.price) + "|" + I(m.size) + "|" +
         I(m.level == kNone ? 0 : m.level);
  }
  ecn_.ecn = m.ecn;
  ecn_.side = m.side;
  ecn_.price = m.price;
  return s + "@";
}

std::string Encoder::EncodeL2Update(const L2Update& m) {
  bool repeated = update && m.symbol == l2_.symbol;
  if (update && !repeated) {
    int32_t seq = l2_.sequence;
    l2_ = {};
    l2_.symbol = m.symbol;
    l2_.sequence = seq;
  }
  std::string s = "2U" + (repeated ? std::string() : m.symbol) + "|";
  auto ch = [&](char c, char implied) { return update && c == implied ? std::string() : std::string(1, c); };
  if (update) {
    s += (repeated && m.mmid == l2_.mmid ? std::string() : Code(m.mmid, exchangeCodes)) + "|";
    s += (repeated ? Delta(m.bid - l2_.bid) : Price(m.bid)) + "|";
    s += (repeated ? Delta(m.ask - l2_.ask) : Delta(m.ask - m.bid)) + "|";
  } else {
    s += m.mmid + "|" + Price(m.bid) + "|" + Price(m.ask) + "|";
  }
  s += I(m.bidSize) + "|" + (update && m.askSize == m.bidSize ? std::string() : I(m.askSize)) + "|";
  s += ch(m.cond[0], 'R') + "|" + ch(m.cond[1], 'N') + "|" + ch(m.cond[2], 'N') + "|";
  if (update) {
    if (m.sequence == kNone)
      s += "A0";
    else if (m.sequence != l2_.sequence)
      s += I(static_cast<int64_t>(m.sequence) - l2_.sequence);
    if (m.sequence != kNone) l2_.sequence = m.sequence;
  } else {
    s += I(m.sequence == kNone ? 0 : m.sequence);
  }
  s += "|" + ch(m.cond[3], 'R');
  l2_.mmid = m.mmid;
  l2_.bid = m.bid;
  l2_.ask = m.ask;
  return s + "@";
}

std::string Encoder::EncodeBook(const std::string& symbol, char source, const std::vector<BookEntry>& bids,
                                const std::vector<BookEntry>& asks) {
  std::string s = "2R" + symbol + "|";
  if (version <= 1) {
    for (const auto* side : {&bids, &asks}) {
      s += I(static_cast<int64_t>(side->size())) + "|";
      for (const BookEntry& e : *side)
        s += e.mmid + "|" + Price(e.price) + "|" + I(e.size) + "|" + std::string(1, e.condition) + "|";
    }
    return s + "@";
  }
  s += "2|" + std::string(1, source) + "|";
  double prevPrice = 0;
  int32_t prevSeq = 0;
  std::string prevCode;
  bool first = true;
  for (const auto* side : {&bids, &asks}) {
    s += I(static_cast<int64_t>(side->size())) + "|6|";
    for (const BookEntry& e : *side) {
      if (update) {
        s += (!first && e.mmid == prevCode ? std::string() : Code(e.mmid, exchangeCodes)) + "|";
        s += Delta(e.price - prevPrice) + "|" + Lots(e.size) + "|";
        s += (e.condition == 'L' ? "L" : "") + std::string("|");
        if (e.sequence == kNone)
          s += "A0|";
        else
          s += (e.sequence == prevSeq ? std::string() : I(static_cast<int64_t>(e.sequence) - prevSeq)) + "|";
        s += (e.condition == 'R' ? std::string() : std::string(1, e.condition)) + "|";
      } else {
        s += e.mmid + "|" + Price(e.price) + "|" + I(e.size) + "|" + (e.condition == 'L' ? "L" : "R") + "|" +
             I(e.sequence == kNone ? 0 : e.sequence) + "|" + std::string(1, e.condition) + "|";
      }
      first = false;
      prevCode = e.mmid;
      prevPrice = e.price;
      if (e.sequence != kNone) prevSeq = e.sequence;
    }
  }
  return s + "@";
}

std::string Encoder::EncodeEcnBook(const std::string& symbol, const std::string& ecn, const std::vector<EcnLevel>& bids,
                                   const std::vector<EcnLevel>& asks) {
  const bool u = update && version > 1;
  std::string s = "ER";
  if (version > 1)
    s += symbol + "|" + ecn + "|2|";
  else
    s += ecn + "|" + symbol + "|";
  double prevPrice = 0;
  int32_t prevLevel = 0;
  for (const auto* side : {&bids, &asks}) {
    bool levels = false;
    for (const EcnLevel& l : *side) levels = levels || l.level != kNone;
    int fields = version > 1 && levels ? 3 : 2;
    s += I(static_cast<int64_t>(side->size())) + "|";
    if (version > 1) s += I(fields) + "|";
    for (const EcnLevel& l : *side) {
      if (u) {
        double d = l.price - prevPrice;
        s += (Same(d, 0.01) ? std::string() : Delta(d)) + "|" + Lots(l.size) + "|";
      } else {
        s += Price(l.price) + "|" + I(l.size) + "|";
      }
      if (fields == 3) {
        if (!u)
          s += I(l.level == kNone ? 0 : l.level) + "|";
        else if (l.level == kNone)
          s += "A0|";
        else
          s += (l.level == prevLevel ? std::string() : I(static_cast<int64_t>(l.level) - prevLevel)) + "|";
        if (l.level != kNone) prevLevel = l.level;
      }
      prevPrice = l.price;
    }
  }
  return s + "@";
}

std::string Encoder::EncodeChart(const std::string& symbol, int hour, int minute, const std::vector<ChartBar>& bars) {
  const bool u = update && version > 1;
  char start[16];
  std::snprintf(start, sizeof start, "%02d:%02d", hour, minute);
  std::string s = "HR" + symbol + "|" + (version > 1 ? "2|" : "") + start + "|" + (version > 1 ? "6|" : "");
  double prevP4 = 0;
  int32_t next = hour * 60 + minute;
  for (const ChartBar& b : bars) {
    bool empty = b.volume == 0 && b.p[0] == 0 && b.p[1] == 0 && b.p[2] == 0 && b.p[3] == 0;
    if (empty) continue;  // the reader fills the gap
    if (u) {
      s += I(std::llround((b.p[0] - prevP4) * 100)) + "|";
      for (int i = 1; i < 4; ++i) s += I(std::llround((b.p[i] - b.p[0]) * 100)) + "|";
      s += Lots(b.volume) + "|";
    } else {
      for (double p : b.p) s += Price(p) + "|";
      s += I(b.volume) + "|";
    }
    if (version > 1) s += I(b.minute) + "|";
    prevP4 = b.p[3];
    next = b.minute + 1;
  }
  (void)next;
  return s + "@";
}

std::string Encoder::EncodeIndex(const std::string& symbol, const double p[5], const std::string& t1,
                                 const std::string& t2) {
  return "DR" + symbol + "|" + Price(p[0]) + "|" + Price(p[1]) + "|" + t1 + "|" + Price(p[2]) + "|" + Price(p[3]) + "|" +
         Price(p[4]) + "|" + t2 + "@";
}

std::string Encoder::EncodeImbalance(const Imbalance& m) {
  std::string s = "MG" + m.symbol + "|" + I(m.a) + "|" + I(m.b) + "|" + std::string(1, m.presence) + "|" + I(m.number) + "|";
  if (m.hasPrice || m.hasCross) s += Price(m.price1) + "|";
  if (m.hasCross)
    s += std::string(1, m.char1) + "|" + std::string(1, m.kind) + "|" + std::string(1, m.cross) + "|" + Price(m.price2) +
         "|" + Price(m.x) + "|" + Price(m.y) + "|";
  return s + "@";
}

std::string Encoder::EncodeGreeks(const std::string& symbol, const double v[6]) {
  return "MK" + symbol + "|" + Price(v[0]) + "|" + Price(v[1]) + "|" + Price(v[2]) + "|" + Price(v[4]) + "|" +
         Price(v[3]) + "|" + Price(v[5]) + "@";
}

std::string Encoder::EncodeRefresh(const std::string& symbol, char source, const std::vector<BookEntry>& bids,
                                   const std::vector<BookEntry>& asks) {
  std::string s = "22" + symbol + "|";
  size_t rows = std::min(bids.size(), asks.size());
  if (version <= 1) {
    s += I(static_cast<int64_t>(rows)) + "|";
    for (size_t i = 0; i < rows; ++i)
      s += bids[i].mmid + "|" + Price(bids[i].price) + "|" + I(bids[i].size) + "|" + Price(asks[i].price) + "|" +
           I(asks[i].size) + "|" + std::string(1, bids[i].condition) + "|";
    return s + "@";
  }
  s += "2|" + std::string(1, source) + "|" + I(static_cast<int64_t>(rows)) + "|8|";
  double prevBid = 0, prevAsk = 0;
  int32_t prevSeq = 0;
  for (size_t i = 0; i < rows; ++i) {
    const BookEntry& b = bids[i];
    const BookEntry& a = asks[i];
    if (update) {
      s += (i > 0 && b.mmid == bids[i - 1].mmid ? std::string() : Code(b.mmid, exchangeCodes)) + "|";
      s += Delta(b.price - prevBid) + "|" + Lots(b.size) + "|" + Delta(a.price - prevAsk) + "|" + Lots(a.size) + "|";
      s += (b.condition == 'L' ? "L" : "") + std::string("|");
      s += (b.sequence == kNone ? std::string("A0") : "A" + I(b.sequence)) + "|";
      s += (b.condition == 'R' ? std::string() : std::string(1, b.condition)) + "|";
    } else {
      s += b.mmid + "|" + Price(b.price) + "|" + I(b.size) + "|" + Price(a.price) + "|" + I(a.size) + "|" +
           (b.condition == 'L' ? "L" : "R") + "|" + I(b.sequence == kNone ? 0 : b.sequence) + "|" +
           std::string(1, b.condition) + "|";
    }
    prevBid = b.price;
    prevAsk = a.price;
    if (b.sequence != kNone) prevSeq = b.sequence;
  }
  (void)prevSeq;
  return s + "@";
}

namespace {
std::string Group(const BookEntry& e) {
  return "|" + e.mmid + "|" + Price(e.price) + "|" + I(e.size) + "|" + std::string(1, e.condition) +
         (e.sequence == kNone ? std::string() : "|" + I(e.sequence)) + "#";
}
}  // namespace

std::string Encoder::EncodeBookGrouped(const std::string& symbol, char source, const std::vector<BookEntry>& bids,
                                       const std::vector<BookEntry>& asks) {
  std::string s = "2r" + symbol + "|" + std::string(1, source) + "|" + I(static_cast<int64_t>(bids.size()));
  for (const BookEntry& e : bids) s += Group(e);
  s += "|" + I(static_cast<int64_t>(asks.size()));
  for (const BookEntry& e : asks) s += Group(e);
  return s + "@";
}

std::string Encoder::EncodeRefreshGrouped(const std::string& symbol, char source, const std::vector<BookEntry>& bids,
                                          const std::vector<BookEntry>& asks) {
  size_t rows = std::min(bids.size(), asks.size());
  std::string s = "23" + symbol + "|" + std::string(1, source) + "|" + I(static_cast<int64_t>(rows));
  for (size_t i = 0; i < rows; ++i) {
    const BookEntry& b = bids[i];
    s += "|" + b.mmid + "|" + Price(b.price) + "|" + I(b.size) + "|" + Price(asks[i].price) + "|" + I(asks[i].size) +
         "|" + std::string(1, b.condition) + (b.sequence == kNone ? std::string() : "|" + I(b.sequence)) + "#";
  }
  return s + "@";
}

std::string Encoder::EncodeTrades(const std::string& symbol, const std::vector<TradeUpdate>& ticks) {
  std::string s = "TR" + symbol + "|";
  if (version <= 1) {
    s += I(static_cast<int64_t>(ticks.size()));
    for (const TradeUpdate& t : ticks) {
      char tod[32];
      int64_t sec = ((t.timeSeconds % 86400) + 86400) % 86400;
      std::snprintf(tod, sizeof tod, "%02d:%02d:%02d", static_cast<int>(sec / 3600), static_cast<int>(sec / 60 % 60),
                    static_cast<int>(sec % 60));
      s += "|" + Price(t.price) + "|" + I(t.size) + "|" + I(t.flags & 7) + "|x|" + tod;
    }
    return s + "@";
  }
  const int fields = update ? 8 : 9;  // price, size, flags, [ignored], time, market, skipped, second, condition
  s += "1|" + I(static_cast<int64_t>(ticks.size())) + "|" + I(fields) + "|";
  double prevPrice = 0, prevSecond = 0;
  int64_t prevTime = 0;
  std::string prevMarket = "0XXX";
  for (const TradeUpdate& t : ticks) {
    if (update) {
      s += Delta(t.price - prevPrice) + "|" + (t.size == 100 ? std::string() : Lots(t.size)) + "|" +
           ((t.flags & 7) == 1 ? std::string() : I(t.flags & 7)) + "|";
      s += (prevTime != 0 && t.timeSeconds == prevTime ? std::string() : "A" + I(t.timeSeconds)) + "|";
      s += (t.market == prevMarket ? std::string() : Code(t.market, exchangeCodes)) + "|";
      s += "|" + Delta(t.secondPrice - prevSecond) + "|" + t.condition + "|";
    } else {
      char tod[32];
      int64_t sec = ((t.timeSeconds % 86400) + 86400) % 86400;
      std::snprintf(tod, sizeof tod, "%02d:%02d:%02d", static_cast<int>(sec / 3600), static_cast<int>(sec / 60 % 60),
                    static_cast<int>(sec % 60));
      s += Price(t.price) + "|" + I(t.size) + "|" + I(t.flags & 7) + "|x|" + tod + "|" + t.market + "||" +
           Price(t.secondPrice) + "|" + t.condition + "|";
    }
    prevPrice = t.price;
    prevSecond = t.secondPrice;
    prevTime = t.timeSeconds;
    prevMarket = t.market;
  }
  return s + "@";
}

std::string Encoder::BinaryTradeUpdate(const TradeUpdate& m) {
  std::string s = BinHeader("TU", m.symbol);
  BinPx(s, m.price);
  Le32(s, m.size);
  Le32(s, m.flags & 7);
  Le32(s, m.timeSeconds);
  Fixed(s, m.market, 4);
  Le32(s, 0);
  if (!Same(m.secondPrice, 0) || !m.secondMarket.empty()) BinPx(s, m.secondPrice);
  if (!m.secondMarket.empty()) Fixed(s, m.secondMarket, 4);
  return BinClose(s);
}

std::string Encoder::BinaryL1Update(const L1Update& m) {
  std::string s = BinHeader("1U", m.symbol);
  s += m.tick;
  s += m.tick2;
  s += std::string(2, '\0');
  BinPx(s, m.bid);
  BinPx(s, m.ask);
  Le32(s, m.bidSize);
  Le32(s, m.askSize);
  BinPx(s, m.last);
  Le32(s, m.volume);
  for (int i = 0; i < 4; ++i) BinPx(s, m.p[i]);
  Le32(s, m.n1);
  Le32(s, m.n2);
  BinPx(s, m.p[4]);
  Le32(s, m.count);
  if (!Same(m.change, 0)) BinPx(s, m.change);
  return BinClose(s);
}

std::string Encoder::BinaryL2Update(const L2Update& m) {
  std::string s = BinHeader("2U", m.symbol);
  Fixed(s, m.mmid, 4);
  BinPx(s, m.bid);
  BinPx(s, m.ask);
  Le32(s, m.bidSize);
  Le32(s, m.askSize);
  Le32(s, m.sequence == kNone ? 0 : m.sequence);
  s += m.cond[1];
  s += m.cond[2];
  s += m.cond[3];
  s += m.cond[0];
  return BinClose(s);
}

std::string Encoder::BinaryEcnUpdate(const EcnUpdate& m) {
  std::string s = BinHeader("EU", m.symbol);
  Fixed(s, m.ecn, 4);
  s += m.side;
  s += std::string(3, '\0');
  BinPx(s, m.price);
  Le32(s, m.size);
  Le32(s, m.level == kNone ? 0 : m.level);
  return BinClose(s);
}

std::string Encoder::BinaryEcnBook(const std::string& symbol, const std::string& ecn, const std::vector<EcnLevel>& bids,
                                   const std::vector<EcnLevel>& asks) {
  std::string s = BinHeader("ER", symbol);
  Fixed(s, ecn, 4);
  Le32(s, 2);
  for (const auto* side : {&bids, &asks}) {
    bool levels = false;
    for (const EcnLevel& l : *side) levels = levels || l.level != kNone;
    Le32(s, static_cast<int64_t>(side->size()));
    Le32(s, levels ? 3 : 2);
    for (const EcnLevel& l : *side) {
      BinPx(s, l.price);
      Le32(s, l.size);
      if (levels) Le32(s, l.level == kNone ? 0 : l.level);
    }
  }
  return BinClose(s);
}

std::string LoginReply(const std::string& t1, const std::string& t2, int32_t flags, const std::string& t3, int version,
                       const std::string& t4, const std::string& settings) {
  std::string s = "OR" + t1 + "|" + t2 + "|" + I(flags) + "|" + t3 + "|";
  if (version > 0) {
    s += I(version) + "|x|";
    if (!t4.empty()) {
      s += t4 + "|";
      if (!settings.empty()) s += settings + "|";
    }
  }
  return s + "@";
}
std::string LoginRejected() { return "OS@"; }
std::string Logoff(const std::string& reason) { return "OT" + reason + "@"; }
std::string MarketStatus(char letter) { return std::string("&") + letter + "@"; }
std::string Error(const std::string& symbol, const std::string& text) { return "&E" + symbol + "|" + text + "@"; }
std::string DirectQuotesLost(const std::string& symbol) { return "&X" + symbol + "@"; }
std::string HeartbeatRequest(uint64_t stamp) { return "FQ" + std::to_string(stamp) + "@"; }
std::string HeartbeatReply(uint64_t stamp, uint64_t peer) {
  return "FR" + std::to_string(stamp) + "|" + std::to_string(peer) + "|@";
}
std::string LuldBand(const std::string& symbol, char indicator, double b1, double b2) {
  return "LU" + symbol + "|" + std::string(1, indicator) + "|" + Price(b1) + "|" + Price(b2) + "@";
}
std::string Shutdown(const std::string& t1, const std::string& t2) { return "NA" + t1 + "|" + t2 + "|@"; }
std::string CodeTable(const char* tag, const std::map<char, std::string>& codes) {
  std::string s = tag;
  for (auto& [code, name] : codes) s += (s.size() > 2 ? ";" : "") + std::string(1, code) + "," + name;
  return s + "@";
}
std::string EcnList(const std::vector<std::string>& names) {
  std::string s = "LR";
  for (const std::string& n : names) s += n + "|";
  return s + "|@";
}
namespace {
std::string Margins(const L1Snapshot& m) {
  std::string s;
  for (auto& [v, g] : m.margins) s += (s.empty() ? "" : ":") + Price(v) + ":" + g;
  return s;
}
std::string Borrow(const L1Snapshot& m) {
  std::string s;
  for (auto& [n, account] : m.borrow) s += (s.empty() ? "" : ":") + I(n) + (account.empty() ? "" : ":" + account);
  return s;
}
}  // namespace

std::string L1SnapshotText(const L1Snapshot& m, const std::map<std::string, char>& codes) {
  auto code = codes.find(m.primaryMarket);
  std::string s = "1R" + m.symbol + "|" + m.levelText + "|" + Margins(m) + "|" + std::string(1, m.status) + "|" +
                  Price(m.last) + "|" + Price(m.high) + "|" + Price(m.low) + "|" + I(m.volume) + "|" + Price(m.price[0]) +
                  "|" + Price(m.prevClose) + "|" + m.securityType + "|" + Price(m.bid) + "|" + Price(m.ask) + "|" +
                  I(m.bidSize) + "|" + I(m.askSize) + "|" +
                  (code == codes.end() ? m.primaryMarket : std::string(1, code->second)) + "|x|" + I(m.count[0]) + "|" +
                  I(m.roundLot) + "|" + Price(m.open) + "|" + Price(m.close) + "|" + std::string(1, m.char1) + "|" +
                  Borrow(m) + "|";
  if (m.blocks >= 1) {
    s += std::string(1, m.char2) + "|";
    for (int i = 1; i <= 4; ++i) s += Price(m.price[i]) + "|";
    s += I(m.count[1]) + "|" + Price(m.price[5]) + "|" + Price(m.price[6]) + "|" + I(m.number[0]) + "|" +
         I(m.number[1]) + "|" + Price(m.price[7]) + "|" + Price(m.price[8]) + "|" + I(m.count[2]) + "|" +
         Price(m.price[9]) + "|" + Price(m.price[10]) + "|" + I(m.count[3]) + "|";
  }
  if (m.blocks >= 2) s += I(m.count[4]) + "|" + Price(m.price[11]) + "|" + I(m.count[5]) + "|" + m.date + "|";
  return s + "@";
}

std::string L1ChangeText(const L1Snapshot& m) {
  return "1T" + m.symbol + "|" + m.levelText + "|" + Margins(m) + "|" + Price(m.prevClose) + "|" + Price(m.open) + "|" +
         Price(m.low) + "|" + Price(m.high) + "|" + I(m.volume) + "|" + m.securityType + "|" + std::string(1, m.char1) +
         "|x|" + Borrow(m) + "|" + Price(m.close) + "|" + std::string(1, m.char2) + "|" + Price(m.price[0]) + "|" +
         Price(m.price[1]) + "|@";
}

std::string OptionLevel1Static(const std::string& symbol, const double p[4], int32_t n1, int32_t n2,
                               const std::string& market1, const std::string& market2) {
  return "MA" + symbol + "|" + Price(p[0]) + "|" + Price(p[1]) + "|" + I(n1) + "|" + I(n2) + "|" + market1 + "|" +
         market2 + "|" + Price(p[2]) + "|" + Price(p[3]) + "|@";
}

std::string OptionTradesStatic(const std::string& symbol, const double p[6], int64_t count1, int32_t n1, int32_t n2,
                               int64_t timeSeconds, const std::string& text, int32_t n3, int64_t count2, int32_t n4,
                               const std::vector<OptionTradeEntry>& trades) {
  std::string s = "MC" + symbol + "|";
  for (int i = 0; i < 6; ++i) s += Price(p[i]) + "|";
  s += I(count1) + "|" + I(n1) + "|" + I(n2) + "|" + I(timeSeconds) + "|" + text + "|15|" + I(n3) + "|" + I(count2) + "|" +
       I(n4) + "|" + I(static_cast<int64_t>(trades.size())) + "|";
  if (!trades.empty()) {
    s += "8|";
    for (const OptionTradeEntry& t : trades)
      s += Price(t.priceA) + "|" + I(t.number1) + "|" + I(t.timeSeconds) + "|" + t.market + "|" +
           std::string(1, t.condition) + "|" + I(t.number2) + "|" + Price(t.priceB) + "|" + Price(t.priceC) + "|";
  }
  return s + "@";
}

std::string SymbolListRefreshPart(const std::string& key, const std::vector<std::string>& symbols) {
  std::string s = "SS" + key + "|" + I(static_cast<int64_t>(symbols.size())) + "|";
  for (const std::string& sym : symbols) s += sym + "|";
  return s + "@";
}

std::string InsideUpdate(const std::string& symbol, char c, double p1, double p2) {
  return "1I" + symbol + "|" + std::string(1, c) + "|" + Price(p1) + "|" + Price(p2) + "@";
}
std::string TradeCorrection(const std::string& symbol, const double p[3], int64_t count) {
  return "TC" + symbol + "|" + Price(p[0]) + "|" + Price(p[1]) + "|" + Price(p[2]) + "|" + I(count) + "@";
}
std::string TradeClosing(const std::string& symbol, const double p[4], int64_t count) {
  return "TZ" + symbol + "|" + Price(p[0]) + "|" + Price(p[1]) + "|" + Price(p[2]) + "|" + Price(p[3]) + "|" + I(count) +
         "@";
}
std::string IndexUpdate(const std::string& symbol, double p1, double p2) {
  return "DU" + symbol + "|" + Price(p1) + "|" + Price(p2) + "@";
}
std::string Indication(const std::string& symbol, double p1, double p2, int32_t number) {
  return "TE" + symbol + "|" + Price(p1) + "|" + Price(p2) + "|" + I(number) + "@";
}
std::string SymbolListUpdate(const std::string& member, const std::string& list, bool add) {
  return "SU" + member + "|" + list + "|" + (add ? "+" : "-") + "@";
}
std::string OptionChainChange(const std::string& root, const std::string& option, char change) {
  return "MW" + root + "|" + option + "|" + std::string(1, change) + "@";
}
std::string OptionLevel1Update(const std::string& symbol, double p1, double p2, int32_t n1, int32_t n2) {
  return "MB" + symbol + "|" + Price(p1) + "|" + Price(p2) + "|" + I(n1) + "|" + I(n2) + "|@";
}
std::string GreeksUpdate(const std::string& symbol, const double v[6]) {
  return "ML" + symbol + "|" + Price(v[0]) + "|" + Price(v[1]) + "|" + Price(v[2]) + "|" + Price(v[4]) + "|" +
         Price(v[3]) + "|" + Price(v[5]) + "|@";
}
std::string ChartUpdate(const std::string& symbol, int hour, int minute, const double p[4], int64_t volume) {
  char t[16];
  std::snprintf(t, sizeof t, "%02d:%02d", hour, minute);
  return "HU" + symbol + "|" + t + "|" + Price(p[0]) + "|" + Price(p[1]) + "|" + Price(p[2]) + "|" + Price(p[3]) + "|" +
         I(volume) + "@";
}
std::string PositionQuote(const std::string& symbol, char direction, double p1, double p2, int32_t n1, int32_t n2,
                          const std::string& mmid, int32_t n3) {
  char d = direction == 'D' ? '-' : direction == 'U' ? '+' : direction == 'N' ? ' ' : direction;
  return "PU" + symbol + "|x|" + std::string(1, d) + "|" + Price(p1) + "|" + Price(p2) + "|" + I(n1) + "|" + I(n2) + "|" +
         mmid + "|" + I(n3) + "@";
}
std::string OptionInfo(const std::string& option, const std::string& t1, const std::string& t2, char c1, double p1,
                       int32_t n1, int32_t n2, int32_t n3, int32_t expiry, double p2, int32_t n4, int32_t n5) {
  return "MR" + option + "|" + t1 + "|" + t2 + "|" + std::string(1, c1) + "|" + Price(p1) + "|" + I(n1) + "|" + I(n2) +
         "|" + I(n3) + "|" + I(expiry) + "|" + Price(p2) + "|" + I(n4) + "|" + I(n5) + "|||@";
}
std::string OptionTradeUpdate(const std::string& option, double price, int32_t size, int64_t timeSeconds, int64_t count,
                              const std::string& market, char condition, int32_t number) {
  return "MD" + option + "|" + Price(price) + "|" + I(size) + "|" + I(timeSeconds) + "|" + I(count) + "|" + market + "|" +
         std::string(1, condition) + "|" + I(number) + "|@";
}
std::string Halted(const std::string& symbol, const std::string& reason, const std::string& time) {
  return "PH" + symbol + "|" + reason + "|" + time + "@";
}
std::string Resumed(const std::string& symbol, const std::string& time) { return "PR" + symbol + "|" + time + "@"; }
std::string Begin(const std::string& key, int32_t parts) { return "&1" + key + "|" + I(parts) + "|@"; }
std::string End(const std::string& key) { return "&2" + key + "@"; }
namespace {
std::string Part(const char* tag, const std::string& key, const std::vector<std::string>& items) {
  std::string s = tag + key + "|" + I(static_cast<int64_t>(items.size())) + "|";
  for (const std::string& i : items) s += i + "|";
  return s + "@";
}
}  // namespace
std::string SymbolListPart(const std::string& key, const std::vector<std::string>& symbols) {
  return Part("SR", key, symbols);
}
std::string OptionChainPart(const std::string& key, const std::vector<std::string>& options) {
  return Part("MY", key, options);
}

std::string FaultBytes(Fault fault) {
  switch (fault) {
    case Fault::UnknownTag: return "ZQwhat|is|this@";
    case Fault::MissingSeparator: return "1UAAPL|U|10.5@";
    case Fault::CountBeyondEntries: return "2RAAPL|2|Q|500|6|T|1|1|R|1|R|@";
    case Fault::OversizeExpansion: return "&EX" + std::string(120'000, '\x89') + "@";
    case Fault::BinaryLengthZero: return std::string("&B\0\0TU", 6) + std::string(20, '\0');
    case Fault::BinaryLengthShort: return std::string("&B\x0c\0TU", 6) + std::string(20, '\0');
  }
  return {};
}

std::string ZlibBlock(const std::string& messages) { return CompressedBlock(messages); }

std::string CompressDelimiters(const std::string& message) {
  std::string out;
  size_t n = message.size();
  if (n && message[n - 1] == '@') --n;
  for (size_t i = 0; i < n;) {
    auto c = static_cast<unsigned char>(message[i]);
    if (c == '|') {
      size_t run = 1;
      while (run < 10 && i + run < n && message[i + run] == '|') ++run;
      out += static_cast<char>(0x7F + run);
      i += run;
    } else if (c >= 0x0A && c < 0x80 && i + 1 < n && message[i + 1] == '|' && (i + 2 >= n || message[i + 2] != '|')) {
      // A character with a single separator; before a run the run takes the separators.
      out += static_cast<char>(0x80 + c);
      i += 2;
    } else {
      out += static_cast<char>(c);
      ++i;
    }
  }
  return out + "@";
}

}  // namespace nbsim::quote
