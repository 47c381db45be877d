#pragma once
// The windows section: settings of single tool windows (saved watchlists, order entry
// colours, addresses of outside web pages, limits of the short request window and the
// option chain, the game's best score). It owns the level-2 boxes section.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "config/ConfigValueSTLMap.h"
#include "config/QVConfigBase.h"
#include "config/QVConfigMMBoxes.h"
#include "config/Watchlist.h"

namespace nbconfig {

template <>
struct MapCodec<Watchlist> {
  static std::string Write(const Watchlist& v) { return v.ToText(); }
  static Watchlist Read(std::string_view t) { return Watchlist::Parse(t); }
};

// The saved watchlists by name: one row per watchlist (name, watchlist text).
class ConfigValueWatchlists : public ConfigValueSTLMap<std::string, Watchlist> {
 public:
  ConfigValueWatchlists(QVConfigParent* parent, std::string_view key)
      : ConfigValueSTLMap(parent, kCatUser, key, {}, true, true, true) {}

  // Tells the configuration service how the map differs from `previous`: removed names with
  // an empty text, then every watchlist. A negative selector sends as the value's own send
  // flag says, 0 sends, any other selector changes the map without sending.
  void AssignFrom(const Map& previous, int32_t selector, bool notify);
  using ConfigValueSTLMap::AssignFrom;

  void OnChanged(const Map& old, bool notify) override { AssignFrom(old, -1, notify); }
};

class QVConfigWindows : public QVConfigBase {
 public:
  explicit QVConfigWindows(QVConfig* root);
  ~QVConfigWindows() override;

  ConfigValueWatchlists Watchlists{Parent(), "Watchlists"};
  ConfigValueLong TetrisHighScore{Parent(), kCatUser, "TetrisHighScore", 0, true, true, true};

 private:
  std::unique_ptr<QVConfigMMBoxes> mmBoxes_;

 public:
  ConfigValueRgb OEClrForeground{Parent(), "OEClrForeground", rgb_color(0xC8FFC8)};
  ConfigValueRgb OEClrBackground{Parent(), "OEClrBackground", rgb_color(0x000000)};
  ConfigValueRgb OEClrText{Parent(), "OEClrText", rgb_color(0xFFFFFF)};
  ConfigValueRgb OEClrBuy{Parent(), "OEClrBuy", rgb_color(0x64FF64)};
  ConfigValueRgb OEClrSell{Parent(), "OEClrSell", rgb_color(0x3232FF)};
  ConfigValueString WebLoginUrl;
  ConfigValueString RankingsDailyUrl;
  ConfigValueString RankingsHighestUrl;
  ConfigValueString RankingsAnalystUrl;
  ConfigValueString FundamentalsUrl;
  ConfigValueString ShortRequestUrl;
  ConfigValueUInt ShortRequestInputLimit{Parent(), kCatUser, "ShortRequestInputLimit", 500, false, false, false};
  ConfigValueString SMATop10SentimentUrl;
  ConfigValueString SMABottom10SentimentUrl;
  ConfigValueString SMASentimentOdometerUrl;
  ConfigValueString SMAIntradaySentimentUrl;
  ConfigValueString SMAAccurateAccountsLongUrl;
  ConfigValueString SMAAccurateAccountsShortUrl;
  ConfigValueString CAEarningsWatcherUrl;
  ConfigValueString VerolithUrl;
  ConfigValueString AIChatUrl;
  ConfigValueString NewsCastUrl;
  ConfigValueLong ChainMaxPrices{Parent(), kCatUser, "ChainMaxPrices", 30, false, false, false};

  QVConfigMMBoxes& MMBoxes() { return *mmBoxes_; }
};

}  // namespace nbconfig
