#pragma once
// The price levels of one direct (ECN) book of a quote: the raw levels as the market sent
// them, the levels aggregated at the quote's price scale and the shown levels limited to
// the configured depth, with the best levels as they were before the last message.
#include <cstdint>
#include <map>
#include <string>

namespace nbrt {
class Message;
}  // namespace nbrt
namespace nbquotes::QuoteMessages {
class MsgRspECN;
class MsgRspECNUpdate;
}  // namespace nbquotes::QuoteMessages

namespace nbmarketdata {

struct DirectBookRawLevel {
  double price = 0;
  int32_t size = 0;
  int32_t extra = static_cast<int32_t>(0x80000000u);  // not given
};

struct DirectBookShownLevel {
  double price = 0;  // the rounded price
  int32_t size = 0;  // the raw sizes inside the rounded price
  int32_t extra = static_cast<int32_t>(0x80000000u);
  double extremePrice = 0;  // the best raw price inside: highest bid, lowest ask
};

class DirectBookLevels {
 public:
  static constexpr int32_t kNoExtra = static_cast<int32_t>(0x80000000u);
  using RawMap = std::map<double, DirectBookRawLevel>;
  using ShownMap = std::map<double, DirectBookShownLevel>;

  DirectBookLevels(std::string symbol, std::string market);

  // A full book (3213) or one level (3214); other messages are ignored.
  void Apply(const nbrt::Message* message, bool& bidChanged, bool& askChanged);
  void SetLevel(bool isBid, double price, int32_t size, bool& changed, int32_t extra);
  void UpdateShown(bool isBid, double price, int32_t sizeDelta, int32_t extra);
  void Rebuild();

  const DirectBookRawLevel& BestBid() const;
  const DirectBookShownLevel& BestShownBid() const;
  const DirectBookRawLevel& BestAsk() const;
  const DirectBookShownLevel& BestShownAsk() const;
  static void AddShownLevel(ShownMap& shown, const DirectBookShownLevel& level);

  static const DirectBookRawLevel& EmptyRawLevel();
  static const DirectBookShownLevel& EmptyShownLevel();

  std::string symbol;
  std::string market;
  RawMap bidLevels;
  ShownMap shownBids;
  ShownMap roundedBids;
  RawMap askLevels;
  ShownMap shownAsks;
  ShownMap roundedAsks;
  DirectBookRawLevel previousBestBid;
  DirectBookShownLevel previousBestShownBid;
  DirectBookRawLevel previousBestAsk;
  DirectBookShownLevel previousBestShownAsk;
  bool sizesInLots = true;
  int32_t priceScale = 100;
  int64_t depth = 0;

 private:
  // The key of the map lying strictly within the tolerance of price; end() when none.
  template <class Map>
  static typename Map::iterator FindNear(Map& map, double price);
};

}  // namespace nbmarketdata
