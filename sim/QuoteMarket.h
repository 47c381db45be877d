#pragma once
// A deterministic synthetic market from a seed: random-walk level 1 updates, trades, ECN
// book updates and market maker updates over a few symbols. Every event is kept, so a
// test can compare what a client parsed with what was sent; the final state reads back
// as a checksum.
#include <cstdint>
#include <string>
#include <vector>

#include "sim/QuoteWire.h"

namespace nbsim::quote {

struct MarketEvent {
  enum Kind {
    Level1, Trade, Ecn, Level2, Book, EcnBook, Index, OrderImbalance, Band,
    OptionQuote, OptionTrade, Greeks, OptionInformation, Chart, Halt, Resume, IndicationUpdate
  } kind = Level1;
  L1Update l1;
  TradeUpdate trade;
  EcnUpdate ecn;
  L2Update l2;
  // Books: level 2 ("2R", up to 200 market makers a side) or one ECN's levels ("ER").
  std::string symbol, ecnName;
  char source = 'Q';
  std::vector<BookEntry> bids, asks;
  std::vector<EcnLevel> ecnBids, ecnAsks;
  double index[5] = {};
  std::string indexText1, indexText2;
  Imbalance imbalance;
  char bandIndicator = ' ';
  double band1 = 0, band2 = 0;
  // Options: the option symbol in symbol; two prices, two numbers, greeks, trade fields.
  double optionPrice[2] = {};
  int32_t optionNumber[2] = {};
  double greeks[6] = {};
  int64_t count = 0;
  int64_t timeSeconds = 0;
  std::string market;
  // Option information: contract size against multiplier, expiry as YYYYMMDD.
  int32_t contractSize = 0, multiplier = 0, expiry = 0;
  // Chart: session start and bars with gaps; halt reason and time text.
  int hour = 9, minute = 30;
  std::vector<ChartBar> bars;
  std::string reason, timeText;
};

class QuoteMarket {
 public:
  explicit QuoteMarket(uint64_t seed, std::vector<std::string> symbols = {"AAPL", "MSFT", "IBM", "XYZ"});

  // The next event of the walk; with updatesOnly false, books, indexes, imbalances and
  // price bands come in between.
  MarketEvent Next();
  bool updatesOnly = false;
  // The wire form of an event: text through the encoder, or binary.
  static std::string Encode(Encoder& encoder, const MarketEvent& e, bool binary);
  // Checksum of the current prices, sizes and volumes of every symbol.
  uint64_t Checksum() const;

 private:
  struct Symbol {
    std::string name;
    int64_t bidTicks = 0;  // price in ten-thousandths
    int64_t spreadTicks = 100;
    int64_t lastTicks = 0;
    int64_t volume = 0;
    int32_t sequence = 0;
    int64_t time = 1'700'000'000;
  };
  uint64_t Random();
  int64_t Uniform(int64_t lo, int64_t hi);

  uint64_t state_;
  std::vector<Symbol> symbols_;
};

}  // namespace nbsim::quote
