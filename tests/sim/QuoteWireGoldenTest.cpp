// The golden vector table, simulator side: the rows marked for the encoders come out of
// them byte for byte from their expected records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "QuoteGoldenTable.h"
#include "sim/QuoteWire.h"

namespace q = nbsim::quote;

namespace {

// Reads a golden row's expected values by key, so the builders below can turn them into the
// records that Encode hands to the encoder under test. A missing key is no error: it reads as an
// empty string, as zero or as the caller's default, so a field where absence matters must be asked
// for with Has. It keeps a reference, so the row must outlive it.
struct Fields {
  const GoldenRow& row;
  // The first entry with the key wins if a key is repeated.
  std::string S(const std::string& k) const {
    for (auto& [key, v] : row.expect)
      if (key == k) return v;
    return {};
  }
  bool Has(const std::string& k) const {
    for (auto& [key, v] : row.expect)
      if (key == k) return true;
    return false;
  }
  double D(const std::string& k) const { return std::atof(S(k).c_str()); }
  int64_t N(const std::string& k) const { return std::atoll(S(k).c_str()); }
  char C(const std::string& k, char def = 0) const { return S(k).empty() ? def : S(k)[0]; }
};

// An empty string gives no parts, and a separator at the end adds no empty last part, while empty
// parts in between are kept: "1,,2" gives three parts, "1," only one.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::stringstream ss(s);
  std::string part;
  while (std::getline(ss, part, sep)) out.push_back(part);
  return out;
}
// Only "-" means none; an absent field arrives as an empty string and becomes 0, a real value.
int32_t Seq(const std::string& s) { return s == "-" ? q::kNone : std::atoi(s.c_str()); }

q::L1Update L1(const Fields& f) {
  q::L1Update m;
  m.symbol = f.S("sym");
  m.tick = f.C("c1", 'N');
  m.bid = f.D("bid");
  m.ask = f.D("ask");
  m.bidSize = static_cast<int32_t>(f.N("bs"));
  m.askSize = static_cast<int32_t>(f.N("as"));
  // Presence decides here, not the value: a row with a volume of 0 still has its trade part, a row
  // without the key has none.
  m.hasTrade = f.Has("vol");
  m.tick2 = f.C("c2", 'N');
  m.last = f.D("last");
  m.volume = f.N("vol");
  m.hasExtra = f.Has("cnt1");
  for (int i = 0; i < 5; ++i) m.p[i] = f.D("p" + std::to_string(i + 1));
  m.n1 = static_cast<int32_t>(f.N("n1"));
  m.n2 = static_cast<int32_t>(f.N("n2"));
  m.count = f.N("cnt1");
  m.change = f.D("chg");
  return m;
}

q::TradeUpdate Trade(const Fields& f) {
  q::TradeUpdate m;
  m.symbol = f.S("sym");
  m.price = f.D("price");
  m.size = static_cast<int32_t>(f.N("size"));
  m.flags = static_cast<int32_t>(f.N("flags"));
  // The table holds ticks of 100 ns and the record whole seconds, so the division drops any
  // fraction: 345,000,000,000 becomes 34,500.
  m.timeSeconds = f.N("time") / 10'000'000;
  m.market = f.S("mkt");
  m.secondPrice = f.D("p2");
  m.condition = f.S("cond");
  m.secondMarket = f.S("mkt2");
  return m;
}

q::L2Update L2(const Fields& f) {
  q::L2Update m;
  m.symbol = f.S("sym");
  m.mmid = f.S("mm");
  m.bid = f.D("bid");
  m.ask = f.D("ask");
  m.bidSize = static_cast<int32_t>(f.N("bs"));
  m.askSize = static_cast<int32_t>(f.N("as"));
  std::string c = f.S("cond");
  // At most four conditions are taken; a shorter string leaves the remaining places at the
  // record's defaults.
  for (int i = 0; i < 4 && i < static_cast<int>(c.size()); ++i) m.cond[i] = c[i];
  m.sequence = Seq(f.S("seq"));
  return m;
}

q::EcnUpdate Ecn(const Fields& f) {
  q::EcnUpdate m;
  m.symbol = f.S("sym");
  m.ecn = f.S("mm");
  m.side = f.C("side");
  m.price = f.D("price");
  m.size = static_cast<int32_t>(f.N("size"));
  m.level = Seq(f.S("level"));
  return m;
}

// Parses one side of an ECN book, price:size:level separated by commas: "10.5:300:-" is 300 at
// 10.5 with no level. Each entry needs all three parts, as they are indexed without a check; an
// empty string is an empty side.
std::vector<q::EcnLevel> Levels(const std::string& s) {
  std::vector<q::EcnLevel> out;
  for (auto& e : Split(s, ',')) {
    auto p = Split(e, ':');
    out.push_back({std::atof(p[0].c_str()), std::atoi(p[1].c_str()), Seq(p[2])});
  }
  return out;
}

std::vector<q::BookEntry> Entries(const std::string& s) {
  std::vector<q::BookEntry> out;
  for (auto& e : Split(s, ',')) {
    auto p = Split(e, ':');
    // The fourth part of an entry (p[3]) is not passed on, so an entry needs six parts although
    // five reach the encoder.
    out.push_back({p[0], std::atof(p[1].c_str()), std::atoi(p[2].c_str()), p[4][0], Seq(p[5])});
  }
  return out;
}

std::vector<double> Doubles(const std::string& s) {
  std::vector<double> out;
  for (auto& e : Split(s, ',')) out.push_back(std::atof(e.c_str()));
  return out;
}

// Picks the encoder by the two-letter tag of the expected wire text, so the row itself names the
// message to build. A tag with no branch gives an empty string, which then fails the comparison
// with the row's wire.
std::string Encode(const GoldenRow& row, q::Encoder& enc) {
  Fields f{row};
  if (row.Has("bin")) {
    // In a binary row the tag follows four leading bytes; a text row starts with it.
    std::string tag = row.wire.substr(4, 2);
    if (tag == "TU") return q::Encoder::BinaryTradeUpdate(Trade(f));
    if (tag == "1U") return q::Encoder::BinaryL1Update(L1(f));
    if (tag == "2U") return q::Encoder::BinaryL2Update(L2(f));
    if (tag == "EU") return q::Encoder::BinaryEcnUpdate(Ecn(f));
    if (tag == "ER") return q::Encoder::BinaryEcnBook(f.S("sym"), f.S("mm"), Levels(f.S("bids")), Levels(f.S("asks")));
    return {};
  }
  std::string tag = row.wire.substr(0, 2);
  if (tag == "1U") return enc.EncodeL1Update(L1(f));
  if (tag == "TU") return enc.EncodeTradeUpdate(Trade(f));
  if (tag == "2U") return enc.EncodeL2Update(L2(f));
  if (tag == "EU") return enc.EncodeEcnUpdate(Ecn(f));
  if (tag == "ER") return enc.EncodeEcnBook(f.S("sym"), f.S("mm"), Levels(f.S("bids")), Levels(f.S("asks")));
  if (tag == "2R") return enc.EncodeBook(f.S("sym"), f.C("src"), Entries(f.S("bids")), Entries(f.S("asks")));
  if (tag == "22") return enc.EncodeRefresh(f.S("sym"), f.C("src"), Entries(f.S("bids")), Entries(f.S("asks")));
  if (tag == "2r") return q::Encoder::EncodeBookGrouped(f.S("sym"), f.C("src"), Entries(f.S("bids")), Entries(f.S("asks")));
  if (tag == "23")
    return q::Encoder::EncodeRefreshGrouped(f.S("sym"), f.C("src"), Entries(f.S("bids")), Entries(f.S("asks")));
  if (tag == "1I") return q::InsideUpdate(f.S("sym"), f.C("c1"), f.D("p1"), f.D("p2"));
  // The temporary vector lives until the end of this return expression, so its pointer is valid
  // for the whole call.
  if (tag == "TC") return q::TradeCorrection(f.S("sym"), Doubles(f.S("p")).data(), f.N("count"));
  if (tag == "TZ") return q::TradeClosing(f.S("sym"), Doubles(f.S("p")).data(), f.N("count"));
  if (tag == "DU") {
    auto p = Doubles(f.S("p"));
    return q::IndexUpdate(f.S("sym"), p[0], p[1]);
  }
  if (tag == "TE") {
    auto p = Doubles(f.S("p"));
    return q::Indication(f.S("sym"), p[0], p[1], static_cast<int32_t>(f.N("num")));
  }
  if (tag == "SU") return q::SymbolListUpdate(f.S("member"), f.S("sym"), f.S("add") == "1");
  if (tag == "MW") return q::OptionChainChange(f.S("sym"), f.S("opt"), f.C("chg"));
  if (tag == "MB") {
    auto p = Doubles(f.S("p"));
    auto n = Doubles(f.S("n"));
    return q::OptionLevel1Update(f.S("sym"), p[0], p[1], static_cast<int32_t>(n[0]), static_cast<int32_t>(n[1]));
  }
  if (tag == "ML") return q::GreeksUpdate(f.S("sym"), Doubles(f.S("g")).data());
  if (tag == "LU") return q::LuldBand(f.S("sym"), f.C("ind"), f.D("b1"), f.D("b2"));
  if (tag == "HR") {
    std::vector<q::ChartBar> bars;
    for (auto& b : Split(f.S("bars"), ',')) {
      auto p = Split(b, ':');
      // A bar is minute, four prices and volume, joined by colons, so the prices are parts 1 to 4
      // and the volume part 5.
      q::ChartBar bar;
      bar.minute = std::atoi(p[0].c_str());
      for (int i = 0; i < 4; ++i) bar.p[i] = std::atof(p[1 + i].c_str());
      bar.volume = std::atoll(p[5].c_str());
      bars.push_back(bar);
    }
    // The session start as minutes of the exchange day (the table's day is in standard time).
    int64_t minuteOfDay = (f.N("start") - f.N("day") * 86400) / 60 - 300;
    // A start 52,200 seconds into the day is minute 870, less 300 is 570, which goes out as hour
    // 9, minute 30.
    return enc.EncodeChart(f.S("sym"), static_cast<int>(minuteOfDay / 60), static_cast<int>(minuteOfDay % 60), bars);
  }
  if (tag == "DR") {
    std::vector<double> p = Doubles(f.S("p"));
    return enc.EncodeIndex(f.S("sym"), p.data(), f.S("t1"), f.S("t2"));
  }
  if (tag == "MG") {
    q::Imbalance m;
    m.symbol = f.S("sym");
    m.kind = f.C("kind", '0');
    // Kind '1' takes its two numbers from another key than the other kinds do.
    auto pair = Doubles(m.kind == '1' ? f.S("pair2") : f.S("pair1"));
    m.a = static_cast<int32_t>(pair[0]);
    m.b = static_cast<int32_t>(pair[1]);
    m.presence = f.C("pres");
    m.number = static_cast<int32_t>(f.N("num"));
    auto p = Doubles(f.S("p"));
    m.hasPrice = m.hasCross = true;
    m.char1 = f.C("c1");
    m.cross = f.C("cross");
    m.price1 = p[0];
    m.price2 = p[1];
    bool qs = m.cross == 'Q' || m.cross == 'S';
    // Both variants share one price list: crosses Q and S use its third and fourth numbers, the
    // others the fifth and sixth, so those rows need six.
    m.x = qs ? p[2] : p[4];
    m.y = qs ? p[3] : p[5];
    return enc.EncodeImbalance(m);
  }
  if (tag == "MK") {
    auto g = Doubles(f.S("g"));
    return enc.EncodeGreeks(f.S("sym"), g.data());
  }
  if (tag == "OS") return q::LoginRejected();
  if (tag == "OT") return q::Logoff(f.S("reason"));
  if (tag[0] == '&' && f.Has("status")) return q::MarketStatus(f.C("status"));
  if (tag == "&E") return q::Error(f.S("sym"), f.S("err"));
  if (tag == "&X") return q::DirectQuotesLost(f.S("sym"));
  if (tag == "FR") return q::HeartbeatReply(f.N("stamp"), f.N("peer"));
  // Parsed as unsigned, since an answer above the signed 64-bit maximum would not survive N.
  if (tag == "FQ") return q::HeartbeatRequest(std::strtoull(f.S("answer").c_str(), nullptr, 10));
  return {};
}

TEST(QuoteWireGoldenTest, EncodersReproduceTheTable) {
  std::vector<GoldenRow> rows = LoadGoldenRows(NB_QUOTE_GOLDEN);
  int encoded = 0;
  // One encoder serves all rows because rows of a sequence depend on what it encoded before; table
  // order therefore matters.
  q::Encoder enc;
  std::string group;
  for (const GoldenRow& row : rows) {
    if (!row.Has("enc")) continue;
    SCOPED_TRACE(row.name);
    // Rows without a seq flag each start fresh, and so does the first row of a group. With flags
    // none, a, a, b the encoder is reset before the first, second and fourth row, and the third
    // continues from the second.
    if (row.Flag("seq").empty() || row.Flag("seq") != group) enc.Reset();
    group = row.Flag("seq");
    // Set for each row after the reset, so no setting carries over from the row before.
    enc.update = row.Has("U");
    enc.version = row.Has("v2") ? 2 : 1;
    EXPECT_EQ(Encode(row, enc), row.wire);
    ++encoded;
  }
  // Without this, a table with no encoder rows would pass having compared nothing.
  EXPECT_GT(encoded, 0);
}

TEST(QuoteWireGoldenTest, DelimiterCompressionRoundTrip) {
  // A run of bars becomes one byte, 0x80 plus its length less one: six give 0x85. A single bar
  // after a character is folded into it by setting the high bit, so 'A' (0x41) becomes 0xC1.
  EXPECT_EQ(q::CompressDelimiters("A||||||A|@"), "A\x85\xC1@");
  // The expected literal is split because b, a and d are hex digits and would otherwise be read as
  // part of the \xCC escape.
  EXPECT_EQ(q::CompressDelimiters("&EAAPL|bad@"), "&EAAP\xCC" "bad@");
  // One byte covers ten bars here, so eleven need a second: 0x89 for ten, 0x80 for the last.
  EXPECT_EQ(q::CompressDelimiters("|||||||||||@"), "\x89\x80@");
}

}  // namespace
