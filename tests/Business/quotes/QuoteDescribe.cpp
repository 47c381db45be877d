/*
 * Turns a decoded quote message into a map of short keys and printed values, so that a parsed
 * record can be compared as text with a golden row or with another parse. Describe first writes
 * the fields shared by all messages, then finds the concrete record type and adds that type's own
 * fields. Numbers, optional values and arrays go through Num, Seq and Join from the header, and
 * book entries through two local list writers. The keys and number formats are a contract with the
 * table's expected column, so changing one changes which rows match.
 */
#include "QuoteDescribe.h"

using nbrt::Message;

namespace QuoteMessages = nbquotes::QuoteMessages;

using namespace QuoteMessages;

namespace quote_test {

namespace {
// A zero character becomes an empty text, so an unset field does not put a NUL byte into the
// result.
std::string Ch(char c) { return c ? std::string(1, c) : std::string(); }
// Joins the entries in book order as maker:price:size:L flag:condition:sequence. An entry of MMAA
// at 10.01 for 3 lots with condition L and no sequence reads "MMAA:10.01:3:1:L:-".
std::string L2List(const std::vector<MsgRspL2::MMQuote>& l) {
  std::string out;
  for (const auto& q : l)
    out += (out.empty() ? "" : ",") + q.mmid + ":" + Num(q.price) + ":" + Num(q.size) + ":" + (q.isL ? "1" : "0") + ":" +
           Ch(q.condition) + ":" + Seq(q.sequence);
  return out;
}
// Writes price:size:level per entry. Two bids, the second with no level, could read
// "10.5:300:1,10.4:200:-".
std::string EcnList(const std::vector<MsgRspECN::ECNQuote>& l) {
  std::string out;
  for (const auto& q : l) out += (out.empty() ? "" : ",") + Num(q.price) + ":" + Num(q.size) + ":" + Seq(q.level);
  return out;
}
}  // namespace

// The casts are tried in order and the first match wins, so a record type derived from another
// would have to be tested before its base. A type with no branch here yields just id, sym and key.
std::map<std::string, std::string> Describe(const Message& msg) {
  std::map<std::string, std::string> d;
  d["id"] = std::to_string(msg.type);
  d["sym"] = msg.text;
  // Room for "0x", the 16 digits of a 64-bit value and the terminator, 19 bytes at most. The cast
  // makes the argument match the %llx format.
  char key[32];
  std::snprintf(key, sizeof key, "0x%llx", static_cast<unsigned long long>(msg.key));
  d["key"] = key;
  if (auto* m = dynamic_cast<const MsgRspL1Update*>(&msg)) {
    d["c1"] = Ch(m->char1); d["c2"] = Ch(m->char2);
    d["bid"] = Num(m->bid); d["ask"] = Num(m->ask); d["bs"] = Num(m->bidSize); d["as"] = Num(m->askSize);
    d["last"] = Num(m->last); d["vol"] = Num(m->volume);
    for (int i = 0; i < 5; ++i) d["p" + std::to_string(i + 1)] = Num(m->price[i]);
    d["n1"] = Num(m->number[0]); d["n2"] = Num(m->number[1]); d["cnt1"] = Num(m->count1);
    d["chg"] = Num(m->priceChange); d["ms"] = Num(m->receiveMs);
  } else if (auto* m = dynamic_cast<const MsgRspL1*>(&msg)) {
    d["status"] = Ch(m->status); d["last"] = Num(m->last); d["high"] = Num(m->high); d["low"] = Num(m->low);
    d["vol"] = Num(m->volume); d["prev"] = Num(m->prevClose); d["bid"] = Num(m->bid); d["ask"] = Num(m->ask);
    d["bs"] = Num(m->bidSize); d["as"] = Num(m->askSize); d["pm"] = m->primaryMarket; d["lot"] = Num(m->roundLot);
    d["open"] = Num(m->open); d["close"] = Num(m->close); d["date"] = std::to_string(m->date);
    // The keys count from one while the arrays count from zero, so cnt6 is count[5] and p12 is
    // price[11]. The other elements of these arrays are not described.
    d["mflag"] = m->marginFlag ? "1" : "0"; d["cnt6"] = Num(m->count[5]); d["p12"] = Num(m->price[11]);
    // Copied into an ordered map so the text is sorted by name, whatever order the record's own
    // container iterates in. The borrow list below is written in its container's order.
    std::map<std::string, double> margins(m->margins.begin(), m->margins.end());
    std::string s;
    for (auto& [k, v] : margins) s += (s.empty() ? "" : ",") + k + ":" + Num(v);
    d["margins"] = s;
    // The same string is reused for the next list, so without this the borrow text would start
    // with the margins.
    s.clear();
    for (auto& [k, v] : m->borrow) s += (s.empty() ? "" : ",") + k + ":" + std::to_string(v);
    d["borrow"] = s;
  } else if (auto* m = dynamic_cast<const MsgRspL1Change*>(&msg)) {
    d["prev"] = Num(m->prevClose); d["open"] = Num(m->open); d["low"] = Num(m->low); d["high"] = Num(m->high);
    d["vol"] = Num(m->volume); d["close"] = Num(m->close); d["c1"] = Ch(m->char1); d["c2"] = Ch(m->char2);
    d["mflag"] = m->marginFlag ? "1" : "0";
    std::string s;
    for (auto& [k, v] : m->borrow) s += (s.empty() ? "" : ",") + k + ":" + std::to_string(v);
    d["borrow"] = s;
  } else if (auto* m = dynamic_cast<const MsgRspL1InsideUpdate*>(&msg)) {
    d["c1"] = Ch(m->char1); d["p1"] = Num(m->price1); d["p2"] = Num(m->price2);
  } else if (auto* m = dynamic_cast<const MsgRspLULD*>(&msg)) {
    d["ind"] = Ch(m->indicator); d["b1"] = Num(m->band1); d["b2"] = Num(m->band2);
  } else if (auto* m = dynamic_cast<const MsgRspStockHalted*>(&msg)) {
    d["reason"] = m->reason; d["time"] = Num(m->time);
  } else if (auto* m = dynamic_cast<const MsgRspStockResumed*>(&msg)) {
    d["time"] = Num(m->time);
  } else if (auto* m = dynamic_cast<const MsgRspL2*>(&msg)) {
    d["src"] = Ch(m->source); d["bids"] = L2List(m->bids); d["asks"] = L2List(m->asks);
  } else if (auto* m = dynamic_cast<const MsgRspL2Update*>(&msg)) {
    d["mm"] = m->mmid; d["bid"] = Num(m->bid); d["ask"] = Num(m->ask); d["bs"] = Num(m->bidSize);
    d["as"] = Num(m->askSize); d["L"] = m->isL ? "1" : "0";
    // Takes the whole range of characters, so a zero character stays in the text here, unlike with
    // Ch.
    d["cond"] = std::string(m->condition.begin(), m->condition.end()); d["seq"] = Seq(m->sequence);
    d["x1"] = Num(m->extra1); d["x2"] = Num(m->extra2);
  } else if (auto* m = dynamic_cast<const MsgRspECN*>(&msg)) {
    d["mm"] = m->mmid; d["bids"] = EcnList(m->bids); d["asks"] = EcnList(m->asks);
  } else if (auto* m = dynamic_cast<const MsgRspECNUpdate*>(&msg)) {
    d["mm"] = m->mmid; d["side"] = Ch(m->side); d["price"] = Num(m->price); d["size"] = Num(m->size);
    // Seq prints "-" for an absent level, which keeps it apart from a real level of 0.
    d["level"] = Seq(m->level);
  } else if (auto* m = dynamic_cast<const MsgRspPosMan*>(&msg)) {
    d["dir"] = Ch(m->direction); d["mm"] = m->mmid; d["n"] = Join(m->number);
  } else if (auto* m = dynamic_cast<const MsgRspECNList*>(&msg)) {
    std::string s;
    for (auto& n : m->names) s += (s.empty() ? "" : ",") + n;
    d["names"] = s;
  } else if (auto* m = dynamic_cast<const MsgRspTRADE*>(&msg)) {
    std::string full, psf;
    for (auto& t : m->ticks) {
      // The time is cut to whole seconds: 12'345'678'901 ticks print as 1234. The shorter psf form
      // holds just price, size and flags, so a row can check the ticks without stating times or
      // markets.
      full += (full.empty() ? "" : ",") + Num(t.price) + ":" + Num(t.size) + ":" + Num(t.flags) + ":" +
              Num(t.time / 10'000'000) + ":" + t.market + ":" + Num(t.secondPrice) + ":" + t.condition;
      psf += (psf.empty() ? "" : ",") + Num(t.price) + ":" + Num(t.size) + ":" + Num(t.flags);
    }
    d["ticks"] = full;
    d["tickpsf"] = psf;
  } else if (auto* m = dynamic_cast<const MsgRspTRADEUpdate*>(&msg)) {
    // This time stays in ticks, unlike the times of the snapshot's ticks above, so a row must give
    // the full value.
    d["price"] = Num(m->price); d["size"] = Num(m->size); d["flags"] = Num(m->flags); d["time"] = Num(m->time);
    d["mkt"] = m->market; d["cond"] = m->condition; d["p2"] = Num(m->secondPrice);
    d["oos"] = m->outOfSession ? "1" : "0"; d["mkt2"] = m->secondMarket;
  } else if (auto* m = dynamic_cast<const MsgRspTRADECorrection*>(&msg)) {
    d["p"] = Join(m->price); d["count"] = Num(m->count);
  } else if (auto* m = dynamic_cast<const MsgRspTRADEClosingReport*>(&msg)) {
    d["p"] = Join(m->price); d["count"] = Num(m->count);
  } else if (auto* m = dynamic_cast<const MsgRspChartSnapshot*>(&msg)) {
    d["day"] = Num(m->tradingDay); d["start"] = Num(m->sessionStart / 10'000'000);
    std::string s;
    // One bar is minute, four prices and volume. Minute 570 could read
    // "570:10:10.5:9.9:10.2:1200".
    for (auto& b : m->bars)
      s += (s.empty() ? "" : ",") + Num(b.minute) + ":" + Num(b.price[0]) + ":" + Num(b.price[1]) + ":" +
           Num(b.price[2]) + ":" + Num(b.price[3]) + ":" + Num(b.volume);
    d["bars"] = s;
  } else if (auto* m = dynamic_cast<const MsgRspChartUpdate*>(&msg)) {
    d["minute"] = Num(m->minute); d["bt"] = Num(m->barTime / 10'000'000); d["vol"] = Num(m->volume);
    d["p"] = Join(m->price);
  } else if (auto* m = dynamic_cast<const MsgRspIndex*>(&msg)) {
    d["p"] = Num(m->price1) + "," + Num(m->price2) + "," + Num(m->price3) + "," + Num(m->price4) + "," + Num(m->price5);
    d["t1"] = m->text1; d["t2"] = m->text2;
  } else if (auto* m = dynamic_cast<const MsgRspIndexUpdate*>(&msg)) {
    d["p"] = Num(m->price1) + "," + Num(m->price2);
  } else if (auto* m = dynamic_cast<const MsgRspOrderImbalance*>(&msg)) {
    // Both pairs are printed, so counts that land in the wrong one show up. A regulatory report of
    // 700 and 800 gives pair1 "0,0" and pair2 "700,800".
    d["pair1"] = Num(m->buyShares) + "," + Num(m->sellShares);
    d["pair2"] = Num(m->regBuyShares) + "," + Num(m->regSellShares); d["pres"] = Ch(m->signFlag);
    d["num"] = Num(m->volume); d["c1"] = Ch(m->crossType); d["kind"] = Ch(m->regulatory); d["cross"] = Ch(m->market);
    // The six prices keep fixed places, and unset ones print as 0. A report on 'N' with reference
    // 10.5 and prices 11, 12 and 13 gives "10.5,11,0,0,12,13".
    d["p"] = Num(m->referencePrice) + "," + Num(m->clearingPrice) + "," + Num(m->nearPrice) + "," + Num(m->farPrice) + "," +
             Num(m->continuousBookClearingPrice) + "," + Num(m->closingOnlyClearingPrice);
    d["rt"] = Num(m->time);
  } else if (auto* m = dynamic_cast<const MsgRspIndicationUpdate*>(&msg)) {
    d["p"] = Num(m->price1) + "," + Num(m->price2); d["num"] = Num(m->number);
  } else if (auto* m = dynamic_cast<const MsgRspSymbolListUpdate*>(&msg)) {
    d["member"] = m->member; d["add"] = m->add ? "1" : "0";
  } else if (auto* m = dynamic_cast<const MsgRspOptionChainChange*>(&msg)) {
    d["opt"] = m->option; d["chg"] = Ch(m->change);
  } else if (auto* m = dynamic_cast<const MsgRspOptionInfo*>(&msg)) {
    d["expiry"] = Num(m->expiry); d["n"] = Join(m->number);
  } else if (auto* m = dynamic_cast<const MsgRspOptionLevel1Static*>(&msg)) {
    d["p"] = Join(m->price); d["m1"] = m->market1; d["m2"] = m->market2;
  } else if (auto* m = dynamic_cast<const MsgRspOptionLevel1Update*>(&msg)) {
    d["p"] = Join(m->price); d["n"] = Join(m->number);
  } else if (auto* m = dynamic_cast<const MsgRspOptionTradeStatic*>(&msg)) {
    // Just the number of trades is described, not their contents.
    d["trades"] = std::to_string(m->trades.size()); d["n3"] = Num(m->number3); d["cnt2"] = Num(m->count2);
    d["n4"] = Num(m->number4);
  } else if (auto* m = dynamic_cast<const MsgRspOptionTradeUpdate*>(&msg)) {
    d["price"] = Num(m->price); d["size"] = Num(m->size); d["mkt"] = m->market;
  } else if (auto* m = dynamic_cast<const MsgRspGreeks*>(&msg)) {
    d["g"] = Join(m->values);
  } else if (auto* m = dynamic_cast<const MsgRspLogin*>(&msg)) {
    // fc shows the flag bit of value 4, the one that turns field compression on: flags 4 or 6 give
    // "1", flags 3 gives "0".
    d["version"] = Num(m->version); d["fc"] = (m->flags & 4) ? "1" : "0"; d["night"] = m->nightMode ? "1" : "0";
    std::string s;
    // A setting contains '=' itself. The table reader splits at the first '=', so
    // "settings=NightMode=0" still yields the value "NightMode=0".
    for (auto& [k, v] : m->settings) s += (s.empty() ? "" : ",") + k + "=" + v;
    d["settings"] = s;
  } else if (auto* m = dynamic_cast<const MsgReqLogoff*>(&msg)) {
    d["reason"] = m->reason;
  } else if (auto* m = dynamic_cast<const MsgRspMarketStatus*>(&msg)) {
    d["status"] = Ch(m->status);
  } else if (auto* m = dynamic_cast<const MsgRspError*>(&msg)) {
    d["err"] = m->error;
  } else if (auto* m = dynamic_cast<const MsgRspHeartbeat*>(&msg)) {
    // std::to_string has overloads for unsigned values. Num has only double and signed ones,
    // between which an unsigned argument would be ambiguous.
    d["stamp"] = std::to_string(m->stamp); d["peer"] = std::to_string(m->peerStamp);
  }
  return d;
}

}  // namespace quote_test
