#pragma once
// Block trades: the record built for every stock or option print, the window's settings
// values with their qualification and fixed-area rules, the colour map value, and the row.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Business/quotes/RandFMessages.h"
#include "config/ValueAtomic.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/grid/ColumnID.h"
#include "ui/grid/RowData.h"
#include "ui/grid/SymbolRowMixin.h"

namespace nbui::quote {

using BlockTradeColorMap = std::map<std::string, nbui::draw::GraphicsUnits::color_spec>;

}  // namespace nbui::quote

namespace nborders {
class SecurityMasterLink;
}  // namespace nborders

namespace nbconfig {
// "KEY:text,back*KEY2:text,back"; '\' escapes '\', ':' and '*' in a key.
template <>
struct ValueText<nbui::quote::BlockTradeColorMap> : ValueTextEq<nbui::quote::BlockTradeColorMap> {
  static std::string Write(const nbui::quote::BlockTradeColorMap& v);
  static nbui::quote::BlockTradeColorMap Read(std::string_view t);
};

}  // namespace nbconfig

namespace nbui::quote {
using ValueColorMap = nbconfig::ValueAtomic<BlockTradeColorMap>;

struct BlockTradeRecord {
  std::string symbol;
  std::string exchange;
  std::string primaryMarket;
  int32_t size = 0;
  int64_t time = 0;
  double price = 0;
  int32_t totalVolume = 0;
  double prevClose = 0;
  std::string condition;
  double openInterest = 0;
  double strike = 0;
  std::string expiration;
  char callPut = ' ';
  std::string underlier;
  bool isStock = true;
  int32_t prevOpenInterest = 0;
  int32_t daysToExpiration = 0;
  double underlierPrice = 0;

  // Shares: contracts count 100 each.
  int64_t Shares() const { return isStock ? size : int64_t{size} * 100; }
};

// Expiration, call/put and strike from "!ROOT/YYMMDDCssss"; false when the symbol lacks the
// form (no '/', or fewer than seven characters after it).
bool ParseBlockTradeOptionSymbol(std::string_view symbol, BlockTradeRecord& record);
BlockTradeRecord StockBlockTrade(const nbquotes::RandFMessages::MsgRspBlockTradeStockUpdate& m);
// False when the option symbol lacks the form.
bool OptionBlockTrade(const nbquotes::RandFMessages::MsgRspBlockTradeOptionUpdate& m, BlockTradeRecord& record);

class BlockTradeSettings {
 public:
  using StringSet = nbconfig::ValueAtomic<std::set<std::string>>;

  // The marker an empty excluded list is saved with; it matches no trade center.
  static constexpr const char* kInitialized = "INITIALIZED";

  StringSet excludedCenters{{}};
  StringSet primaryMarkets{{}};
  nbconfig::ValueLong minShares{0}, maxShares{0}, minContracts{0}, maxContracts{0};
  nbconfig::ValueDouble minPrice{0}, maxPrice{0};
  nbconfig::ValueLong shareColorCount{0};
  nbconfig::ValueRgb shareColorFg{0}, shareColorBg{0};
  ValueColorMap symbolsColors{{}}, marketsColors{{}};
  nbconfig::ValueLong fixedCount{0}, fixedShares{0};
  nbconfig::ValueBool fixedOnSymbol{false}, fixedOnSize{false}, symbolAndSize{false};
  StringSet fixedSymbols{{}};

  // The settings keys and their values, in registration order.
  std::vector<std::pair<const char*, nbconfig::Value*>> Entries();
  // Every value to its default (and the value with it).
  void SetDefaults(const std::set<std::string>& defaultExcludedCenters);

  // Whether a print passes the filters. A stock needs its quote permission from the security
  // master.
  bool Qualifies(const BlockTradeRecord& record, const nborders::SecurityMasterLink& master) const;
  // Whether a shown print also goes to the fixed area.
  bool GoesToFixedArea(const BlockTradeRecord& record) const;
};

// The window's copies of the colour settings that its rows read.
struct BlockTradeColors {
  int32_t shareColorCount = 0;
  uint32_t shareColorFg = 0, shareColorBg = 0;
  BlockTradeColorMap symbolColors, marketColors;
  // Text and background of a row: size, then symbol, then trade center, else the grid's ids.
  nbui::draw::GraphicsUnits::color_spec For(const std::string& symbol, const std::string& exchange, int64_t shares) const;
};

// Column identities of the block trades grid.
namespace BlockTradeColumns {
extern const nbui::grid::ColumnIDPtr COL_SYMBOL;
extern const nbui::grid::ColumnIDPtr COL_VOLUME;
extern const nbui::grid::ColumnIDPtr COL_PRICE;
extern const nbui::grid::ColumnIDPtr COL_EXCHANGE;
extern const nbui::grid::ColumnIDPtr COL_TOTAL_VOLUME;
extern const nbui::grid::ColumnIDPtr COL_PREV_CLOSE;
extern const nbui::grid::ColumnIDPtr COL_TRADE_CONDITION;
extern const nbui::grid::ColumnIDPtr COL_OPEN_INTEREST;
extern const nbui::grid::ColumnIDPtr COL_STRIKE;
extern const nbui::grid::ColumnIDPtr COL_EXPIRATION;
extern const nbui::grid::ColumnIDPtr COL_CALL_PUT;
extern const nbui::grid::ColumnIDPtr COL_UNDERLIER;
extern const nbui::grid::ColumnIDPtr COL_PREV_OPEN_INTEREST;
extern const nbui::grid::ColumnIDPtr COL_DAYS_UNTIL_EXP;
extern const nbui::grid::ColumnIDPtr COL_TRADE_TIME;
extern const nbui::grid::ColumnIDPtr COL_UNDERLIER_PRICE;
}  // namespace BlockTradeColumns

// The symbol (the mixin's) is the record's: for an option the option symbol.
class BlockTradeRow : public nbui::grid::RowData, public nbui::grid::SymbolRowMixin {
 public:
  BlockTradeRow(const BlockTradeRecord& record, std::shared_ptr<const BlockTradeColors> colors);

  uint32_t GetTextColor() const override;
  uint32_t GetBackgroundColor() const override;
  // A double-click or the grid's activate command sends the symbol to the linked windows.
  void OnDoubleClick() override { SetSymHereDefault(); }
  void OnSelected() override { OnSymSelected(); }

  std::string displaySymbol;
  std::string exchange;
  int32_t size = 0;
  int32_t totalVolume = 0;
  bool isOption = false;
  std::shared_ptr<const BlockTradeColors> colors;
};

}  // namespace nbui::quote
