/*
 * Makes a repeatable stream of market events from a seed and turns them into wire form. Next picks
 * one symbol, moves its price and fills one event from that symbol's state; its choices come from
 * the single generator behind Random and Uniform, so the number and order of draws decide
 * everything that follows. Encode is separate and leaves the market as it is, so one event can be
 * sent as text or binary. Checksum reduces the state the events left behind to one number, for
 * comparing two runs.
 */
#include "sim/QuoteMarket.h"

#include <cstdio>

namespace nbsim::quote {

namespace {
// Level 2 entries draw from all eight names; trades and option prints take only the first six.
const char* const kMakers[] = {"NSDQ", "NYSE", "ARCA", "AMEX", "BATS", "PHLX", "GSCO", "MSCO"};
const char* const kEcns[] = {"ARCA", "ISLD", "EDGX", "BATS"};
// Prices are kept as whole ten-thousandths, so the walk adds up without rounding, and become
// doubles only here: 1,234,500 ticks is 123.45.
double Px(int64_t ticks) { return static_cast<double>(ticks) / 10000.0; }
}  // namespace

QuoteMarket::QuoteMarket(uint64_t seed, std::vector<std::string> symbols) : state_(seed) {
  for (std::string& name : symbols) {
    Symbol s;
    s.name = std::move(name);
    // The draw times 100 keeps the opening bid on a whole cent, between 5,000 and 500,000 ticks.
    s.bidTicks = Uniform(50, 5000) * 100;  // 5 to 500 dollars
    s.lastTicks = s.bidTicks;
    symbols_.push_back(std::move(s));
  }
}

// The SplitMix64 generator: the state moves on by a constant and a mixed copy is returned. An
// extra draw anywhere shifts the whole sequence after it, and with it the events a seed gives.
uint64_t QuoteMarket::Random() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Both ends are included, and hi must not be below lo: a range of zero would divide by zero.
// Uniform(-5, 5) takes a remainder by 11, 0 to 10, and so gives -5 to 5.
int64_t QuoteMarket::Uniform(int64_t lo, int64_t hi) {
  return lo + static_cast<int64_t>(Random() % static_cast<uint64_t>(hi - lo + 1));
}

MarketEvent QuoteMarket::Next() {
  // Needs at least one symbol, as the remainder is taken by their number.
  Symbol& s = symbols_[Random() % symbols_.size()];
  // Mostly whole cents, sometimes ten-thousandths.
  int64_t step = Uniform(-5, 5) * (Random() % 8 == 0 ? 1 : 100);
  // A step that would bring the bid to a cent (100 ticks) or less is dropped and the price stays
  // for this event, so the walk cannot reach zero.
  if (s.bidTicks + step > 100) s.bidTicks += step;
  s.spreadTicks = Uniform(1, 10) * 100;
  MarketEvent e;
  if (!updatesOnly) {
    // Thirteen of the 32 values make one of the rarer events and return; the other 19 go on to the
    // four common updates below. With updatesOnly set this draw is not made, so the two settings
    // give different sequences from one seed.
    switch (Random() % 32) {
      case 0: {
        e.kind = MarketEvent::Book;
        e.symbol = s.name;
        e.source = Random() % 2 ? 'Q' : 'N';
        // Entries are numbered on from the symbol's last sequence, through the bids and then the
        // asks. The last number is stored back after the loops, so the next level 2 update
        // continues from it.
        int32_t seq = s.sequence;
        for (auto* side : {&e.bids, &e.asks}) {
          int64_t n = Uniform(0, 200);
          for (int64_t i = 0; i < n; ++i) {
            BookEntry b;
            char id[8];
            std::snprintf(id, sizeof id, "M%03d", static_cast<int>(Uniform(0, 62)));
            b.mmid = Random() % 4 ? std::string(kMakers[Random() % 8]) : std::string(id);
            // Three entries share each price: entries 0 to 2 are at the best price, 3 to 5 one
            // cent away, 6 to 8 two cents away.
            int64_t off = (i / 3) * 100;
            b.price = Px(side == &e.bids ? s.bidTicks - off : s.bidTicks + s.spreadTicks + off);
            b.size = static_cast<int32_t>(Uniform(1, 10) * 100);
            b.condition = Random() % 6 == 0 ? 'L' : 'R';
            b.sequence = ++seq;
            side->push_back(b);
          }
        }
        s.sequence = seq;
        return e;
      }
      case 1: {
        e.kind = MarketEvent::EcnBook;
        e.symbol = s.name;
        e.ecnName = kEcns[Random() % 4];
        // Drawn once for the whole book: either both sides number their levels from 1, or every
        // level carries kNone.
        bool levels = Random() % 2;
        for (auto* side : {&e.ecnBids, &e.ecnAsks}) {
          int64_t n = Uniform(0, 20);
          for (int64_t i = 0; i < n; ++i) {
            int64_t off = i * 100;
            EcnLevel l;
            l.price = Px(side == &e.ecnBids ? s.bidTicks - off : s.bidTicks + s.spreadTicks + off);
            l.size = static_cast<int32_t>(Uniform(1, 30) * 100);
            l.level = levels ? static_cast<int32_t>(i + 1) : kNone;
            side->push_back(l);
          }
        }
        return e;
      }
      case 2: {
        e.kind = MarketEvent::Index;
        e.symbol = ".SPX";
        // Values between 4,000 and 6,000, drawn afresh each time; the index does not follow the
        // stocks' walk.
        for (double& v : e.index) v = Px(Uniform(40'000'000, 60'000'000));
        e.indexText1 = "I";
        e.indexText2 = Random() % 2 ? "X" : "";
        return e;
      }
      case 3: {
        e.kind = MarketEvent::OrderImbalance;
        Imbalance& m = e.imbalance;
        m.symbol = s.name;
        m.a = static_cast<int32_t>(Uniform(0, 100'000));
        m.b = static_cast<int32_t>(Uniform(0, 100'000));
        m.presence = Random() % 2 ? '+' : '-';
        m.number = static_cast<int32_t>(Uniform(0, 9));
        m.hasPrice = m.hasCross = true;
        m.price1 = Px(s.bidTicks);
        m.char1 = "BS"[Random() % 2];
        m.kind = Random() % 2 ? '1' : '0';
        m.cross = "OCHQS"[Random() % 5];  // opening, closing, halt, and the two IPO kinds
        m.price2 = Px(s.bidTicks + 100);
        m.x = Px(s.bidTicks - 200);
        m.y = Px(s.bidTicks + 200);
        return e;
      }
      case 4: {
        e.kind = MarketEvent::Band;
        e.symbol = s.name;
        e.bandIndicator = "ABC"[Random() % 3];
        // The band lies 5% either side of the bid, and the integer division cuts it to a whole
        // cent: a bid of 123,400 ticks gives 117,230, cut to 117,200, which is 11.72.
        e.band1 = Px(s.bidTicks * 95 / 100 / 100 * 100);
        e.band2 = Px(s.bidTicks * 105 / 100 / 100 * 100);
        return e;
      }
      case 5:
      case 6:
      case 7:
      case 8: {
        // Options on .SPX: SPX (contract size 150 against multiplier 100) and SPXW, four
        // decimal strikes, some already expired.
        const char* root = Random() % 2 ? "SPX" : "SPXW";
        int strike = static_cast<int>(Uniform(98, 102)) * 50;
        bool expired = Random() % 5 == 0;
        char sym[64];
        std::snprintf(sym, sizeof sym, "!%s/%s%c%d.%04d", root, expired ? "261201" : "261218", Random() % 2 ? 'C' : 'P',
                      strike, static_cast<int>(Uniform(0, 1)) * 5000);
        e.symbol = sym;
        int which = static_cast<int>(Random() % 4);
        if (which == 0) {
          e.kind = MarketEvent::OptionQuote;
          e.optionPrice[0] = Px(Uniform(100, 50'000) * 100);
          e.optionPrice[1] = e.optionPrice[0] + 0.1;
          e.optionNumber[0] = static_cast<int32_t>(Uniform(1, 500));
          e.optionNumber[1] = static_cast<int32_t>(Uniform(1, 500));
        } else if (which == 1) {
          e.kind = MarketEvent::OptionTrade;
          e.optionPrice[0] = Px(Uniform(100, 50'000) * 100);
          e.optionNumber[0] = static_cast<int32_t>(Uniform(1, 100));
          e.timeSeconds = s.time;
          e.count = Uniform(0, 100'000);
          e.market = kMakers[Random() % 6];
        } else if (which == 2) {
          e.kind = MarketEvent::Greeks;
          for (double& g : e.greeks) g = Px(Uniform(-10'000, 10'000));
        } else {
          e.kind = MarketEvent::OptionInformation;
          e.contractSize = std::string(root) == "SPX" ? 150 : 100;
          e.multiplier = 100;
          // The same flag chose the date in the symbol, so the two agree: 261201 there is 20261201
          // here.
          e.expiry = expired ? 20261201 : 20261218;
          e.optionPrice[0] = strike;
        }
        return e;
      }
      case 9: {
        e.kind = MarketEvent::Chart;
        e.symbol = s.name;
        e.hour = 9;
        e.minute = 30;
        // Minutes count from midnight: 9 * 60 + 30 = 570. The loop adds before it makes a bar, so
        // the earliest one is at 571.
        int32_t minute = 570;
        int64_t price = s.bidTicks / 100 * 100;  // whole cents: the compressed bars carry hundredths
        for (int i = 0; i < 30; ++i) {
          minute += static_cast<int32_t>(Random() % 4 == 0 ? Uniform(2, 5) : 1);  // gaps now and then
          ChartBar b;
          b.minute = minute;
          b.p[0] = Px(price);
          b.p[1] = Px(price + 300);
          b.p[2] = Px(price - 200);
          price += Uniform(-3, 3) * 100;
          b.p[3] = Px(price);
          b.volume = Uniform(1, 50) * 100;
          // The reader fills the gap minutes with empty bars.
          if (!e.bars.empty())
            for (int32_t m = e.bars.back().minute + 1; m < minute; ++m) {
              // Only the minute is set, the rest stays at its default. With a bar at 575 and the
              // next at 578, bars for 576 and 577 go in first, which keeps the list without a
              // missing minute.
              ChartBar gap;
              gap.minute = m;
              e.bars.push_back(gap);
            }
          e.bars.push_back(b);
        }
        return e;
      }
      case 10:
        e.kind = MarketEvent::Halt;
        e.symbol = s.name;
        e.reason = Random() % 2 ? "LUDP" : "T1";
        e.timeText = "10:" + std::to_string(Uniform(10, 59)) + ":00";
        return e;
      case 11:
        e.kind = MarketEvent::Resume;
        e.symbol = s.name;
        e.timeText = "10:" + std::to_string(Uniform(10, 59)) + ":30";
        return e;
      case 12:
        e.kind = MarketEvent::IndicationUpdate;
        e.symbol = s.name;
        e.optionPrice[0] = Px(s.bidTicks - 500);
        e.optionPrice[1] = Px(s.bidTicks + 500);
        e.optionNumber[0] = static_cast<int32_t>(Uniform(0, 9));
        return e;
      default:
        break;
    }
  }
  switch (Random() % 4) {
    case 0: {
      e.kind = MarketEvent::Level1;
      L1Update& m = e.l1;
      m.symbol = s.name;
      m.tick = "UDN"[Random() % 3];
      m.bid = Px(s.bidTicks);
      m.ask = Px(s.bidTicks + s.spreadTicks);
      m.bidSize = static_cast<int32_t>(Uniform(1, 50) * 100);
      m.askSize = Random() % 3 == 0 ? m.bidSize : static_cast<int32_t>(Uniform(1, 5000));
      // The trade part repeats the symbol's last price and volume as they stand; only the Trade
      // case below changes them.
      if (Random() % 2) {
        m.hasTrade = true;
        m.tick2 = "UDN"[Random() % 3];
        m.last = Px(s.lastTicks);
        m.volume = s.volume;
      }
      break;
    }
    case 1: {
      e.kind = MarketEvent::Trade;
      TradeUpdate& m = e.trade;
      // Prints fall on a whole cent from the bid up to the ask: a spread of 300 ticks gives an
      // offset of 0 to 3 cents. Volume and time only grow here or stay, so later events of the
      // symbol report them in order.
      s.lastTicks = s.bidTicks + Uniform(0, s.spreadTicks / 100) * 100;
      int32_t size = static_cast<int32_t>(Random() % 4 == 0 ? Uniform(1, 99) : Uniform(1, 20) * 100);
      s.volume += size;
      s.time += Uniform(0, 3);
      m.symbol = s.name;
      m.price = Px(s.lastTicks);
      m.size = size;
      m.flags = static_cast<int32_t>(Random() % 8);
      m.timeSeconds = s.time;
      m.market = kMakers[Random() % 6];
      break;
    }
    case 2: {
      e.kind = MarketEvent::Ecn;
      EcnUpdate& m = e.ecn;
      m.symbol = s.name;
      m.ecn = kEcns[Random() % 4];
      m.side = Random() % 2 ? 'B' : 'S';
      m.price = Px(m.side == 'B' ? s.bidTicks : s.bidTicks + s.spreadTicks);
      m.size = static_cast<int32_t>(Uniform(0, 30) * 100);
      m.level = Random() % 3 == 0 ? kNone : static_cast<int32_t>(Uniform(1, 20));
      break;
    }
    default: {
      e.kind = MarketEvent::Level2;
      L2Update& m = e.l2;
      m.symbol = s.name;
      m.mmid = kMakers[Random() % 8];
      m.bid = Px(s.bidTicks - Uniform(0, 5) * 100);
      m.ask = Px(s.bidTicks + s.spreadTicks + Uniform(0, 5) * 100);
      m.bidSize = static_cast<int32_t>(Uniform(1, 10) * 100);
      m.askSize = static_cast<int32_t>(Uniform(1, 10) * 100);
      m.cond[0] = Random() % 5 == 0 ? 'L' : 'R';
      m.sequence = ++s.sequence;
      break;
    }
  }
  return e;
}

// The kinds without a binary branch come out as text even when binary is asked for.
std::string QuoteMarket::Encode(Encoder& encoder, const MarketEvent& e, bool binary) {
  switch (e.kind) {
    case MarketEvent::Level1:
      if (binary) {
        // Works on a copy because both flags are forced on: the caller's event keeps its own flags
        // and can still be compared with what a client parsed.
        L1Update m = e.l1;  // the binary form carries every field
        m.hasTrade = m.hasExtra = true;
        return Encoder::BinaryL1Update(m);
      }
      return encoder.EncodeL1Update(e.l1);
    case MarketEvent::Trade: return binary ? Encoder::BinaryTradeUpdate(e.trade) : encoder.EncodeTradeUpdate(e.trade);
    case MarketEvent::Ecn: return binary ? Encoder::BinaryEcnUpdate(e.ecn) : encoder.EncodeEcnUpdate(e.ecn);
    case MarketEvent::Level2: return binary ? Encoder::BinaryL2Update(e.l2) : encoder.EncodeL2Update(e.l2);
    case MarketEvent::Book: return encoder.EncodeBook(e.symbol, e.source, e.bids, e.asks);
    case MarketEvent::EcnBook:
      return binary ? Encoder::BinaryEcnBook(e.symbol, e.ecnName, e.ecnBids, e.ecnAsks)
                    : encoder.EncodeEcnBook(e.symbol, e.ecnName, e.ecnBids, e.ecnAsks);
    case MarketEvent::Index: return encoder.EncodeIndex(e.symbol, e.index, e.indexText1, e.indexText2);
    case MarketEvent::OrderImbalance: return encoder.EncodeImbalance(e.imbalance);
    case MarketEvent::Band: return LuldBand(e.symbol, e.bandIndicator, e.band1, e.band2);
    case MarketEvent::OptionQuote:
      return OptionLevel1Update(e.symbol, e.optionPrice[0], e.optionPrice[1], e.optionNumber[0], e.optionNumber[1]);
    // The exchange goes out as its one-character code if the encoder has one, else under its own
    // name. The count comes before the lookup, as operator[] on a map would add an entry for an
    // unknown name.
    case MarketEvent::OptionTrade:
      return OptionTradeUpdate(e.symbol, e.optionPrice[0], e.optionNumber[0], e.timeSeconds, e.count,
                               encoder.exchangeCodes.count(e.market) ? std::string(1, encoder.exchangeCodes[e.market])
                                                                     : e.market,
                               'A', 0);
    case MarketEvent::Greeks: return GreeksUpdate(e.symbol, e.greeks);
    case MarketEvent::OptionInformation:
      return OptionInfo(e.symbol, "SPX", "Index option", 'E', e.optionPrice[0], e.contractSize, e.multiplier, 0, e.expiry,
                        0.05, 0, 0);
    case MarketEvent::Chart: return encoder.EncodeChart(e.symbol, e.hour, e.minute, e.bars);
    case MarketEvent::Halt: return Halted(e.symbol, e.reason, e.timeText);
    case MarketEvent::Resume: return Resumed(e.symbol, e.timeText);
    case MarketEvent::IndicationUpdate:
      return Indication(e.symbol, e.optionPrice[0], e.optionPrice[1], e.optionNumber[0]);
  }
  return {};
}

// Folds the symbols into one hash byte by byte, lowest byte first, so both the values and the
// order of the symbols count. The spread and the time are not part of it, so two runs that differ
// only there give the same number.
uint64_t QuoteMarket::Checksum() const {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) {
    for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xFF)) * 1099511628211ull;
  };
  for (const Symbol& s : symbols_) {
    for (char c : s.name) mix(static_cast<unsigned char>(c));
    mix(static_cast<uint64_t>(s.bidTicks));
    mix(static_cast<uint64_t>(s.lastTicks));
    mix(static_cast<uint64_t>(s.volume));
    mix(static_cast<uint64_t>(s.sequence));
  }
  return h;
}

}  // namespace nbsim::quote
