#include "ui/quote/BlockTradeSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Business/orders/SymData.h"
#include "runtime/TextHelpers.h"
#include "ui/grid/GridCells.h"
#include "ui/grid/TimePatterns.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nborders::IsTestSymbol;
using nborders::SecurityMasterLink;

using nbui::grid::CellTicks;
using nbui::grid::CellTime;
using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;
using nbui::grid::MakeCharCell;
using nbui::grid::MakePriceCell;
using nbui::grid::RowData;
using nbui::grid::SizeCell;
using nbui::grid::StringCell;
using nbui::grid::SymbolRowMixin;
using nbui::grid::TimeFormatCell;
using nbui::grid::TimePatternHMS;
namespace GridColor = nbui::grid::GridColor;
using nbconfig::Value;
using nbconfig::ValueAtomic;
using nbconfig::ValueText;
using nbconfig::rgb_color;
namespace RandFMessages = nbquotes::RandFMessages;
using nbrt::OptionDescription;
using nbrt::ParseDouble;

namespace nbui::quote {

namespace BlockTradeColumns {
const ColumnIDPtr COL_SYMBOL = ColumnID::Get("COL_SYMBOL");
const ColumnIDPtr COL_VOLUME = ColumnID::Get("COL_VOLUME");
const ColumnIDPtr COL_TRADE_TIME = ColumnID::Get("COL_TRADE_TIME");
const ColumnIDPtr COL_PRICE = ColumnID::Get("COL_PRICE");
const ColumnIDPtr COL_EXCHANGE = ColumnID::Get("COL_EXCHANGE");
const ColumnIDPtr COL_TOTAL_VOLUME = ColumnID::Get("COL_TOTAL_VOLUME");
const ColumnIDPtr COL_PREV_CLOSE = ColumnID::Get("COL_PREV_CLOSE");
const ColumnIDPtr COL_TRADE_CONDITION = ColumnID::Get("COL_TRADE_CONDITION");
const ColumnIDPtr COL_OPEN_INTEREST = ColumnID::Get("COL_OPEN_INTEREST");
const ColumnIDPtr COL_STRIKE = ColumnID::Get("COL_STRIKE");
const ColumnIDPtr COL_EXPIRATION = ColumnID::Get("COL_EXPIRATION");
const ColumnIDPtr COL_CALL_PUT = ColumnID::Get("COL_CALL_PUT");
const ColumnIDPtr COL_UNDERLIER = ColumnID::Get("COL_UNDERLIER");
const ColumnIDPtr COL_PREV_OPEN_INTEREST = ColumnID::Get("COL_PREV_OPEN_INTEREST");
const ColumnIDPtr COL_DAYS_UNTIL_EXP = ColumnID::Get("COL_DAYS_UNTIL_EXP");
const ColumnIDPtr COL_UNDERLIER_PRICE = ColumnID::Get("COL_UNDERLIER_PRICE");
}  // namespace BlockTradeColumns

namespace {

void BtEscapeKey(std::string& out, std::string_view key) {
  for (char c : key) {
    if (c == '\\' || c == ':' || c == '*') out += '\\';
    out += c;
  }
}

// Splits at every unescaped sep; escapes stay in the pieces.
std::vector<std::string_view> BtSplitUnescaped(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
      continue;
    }
    if (text[i] == sep) {
      out.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(text.substr(start));
  return out;
}

bool BtReadColour(std::string_view t, uint32_t& v) {
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  return ec == std::errc() && p == t.data() + t.size() && !t.empty();
}

}  // namespace

}  // namespace nbui::quote

using nbui::quote::BlockTradeColorMap;
using nbui::quote::BtEscapeKey;
using nbui::quote::BtReadColour;
using nbui::quote::BtSplitUnescaped;

std::string ValueText<BlockTradeColorMap>::Write(const BlockTradeColorMap& v) {
  std::string out;
  for (const auto& [key, spec] : v) {
    if (!out.empty()) out += '*';
    BtEscapeKey(out, key);
    out += ':' + std::to_string(spec.text) + ',' + std::to_string(spec.back);
  }
  return out;
}

BlockTradeColorMap ValueText<BlockTradeColorMap>::Read(std::string_view t) {
  BlockTradeColorMap out;
  if (t.empty() || t == "EMPTY") return out;
  for (std::string_view piece : BtSplitUnescaped(t, '*')) {
    std::vector<std::string_view> parts = BtSplitUnescaped(piece, ':');
    if (parts.size() < 2) continue;
    std::string key;
    for (size_t i = 0; i < parts[0].size(); ++i) {
      if (parts[0][i] == '\\' && i + 1 < parts[0].size()) ++i;
      key += parts[0][i];
    }
    std::string_view rest = piece.substr(parts[0].size() + 1);
    GraphicsUnits::color_spec spec;
    size_t comma = rest.find(',');
    if (comma == std::string_view::npos || rest.find(',', comma + 1) != std::string_view::npos ||
        !BtReadColour(rest.substr(0, comma), spec.text) || !BtReadColour(rest.substr(comma + 1), spec.back))
      spec = {};
    out.emplace(std::move(key), spec);  // the first of repeated keys wins
  }
  return out;
}

namespace nbui::quote {

bool ParseBlockTradeOptionSymbol(std::string_view s, BlockTradeRecord& record) {
  const size_t k = s.find('/');
  if (s.empty() || k == std::string_view::npos || s.size() <= k + 7) return false;
  std::string_view expiry = s.substr(k + 1, 6);
  if (expiry.size() == 6) {
    record.expiration = std::string(expiry.substr(2, 2)) + '/' + std::string(expiry.substr(4, 2)) + '/' +
                        std::string(expiry.substr(0, 2));
  } else {
    record.expiration = std::string(expiry);
  }
  record.callPut = s[k + 7];
  record.strike = ParseDouble(s.substr(k + 8)) / 100;
  return true;
}

BlockTradeRecord StockBlockTrade(const RandFMessages::MsgRspBlockTradeStockUpdate& m) {
  BlockTradeRecord r;
  r.symbol = m.text;
  r.size = m.number1;
  r.time = m.time;
  r.price = m.price1;
  r.exchange = m.text2;
  r.totalVolume = m.number2;
  r.primaryMarket = m.market;
  return r;
}

bool OptionBlockTrade(const RandFMessages::MsgRspBlockTradeOptionUpdate& m, BlockTradeRecord& r) {
  r = BlockTradeRecord();
  if (!ParseBlockTradeOptionSymbol(m.text, r)) return false;
  r.isStock = false;
  r.symbol = m.text;
  r.underlier = m.text2;
  r.size = m.number[0];
  r.totalVolume = m.number[1];
  r.openInterest = m.number[2];
  r.price = m.price[0];
  r.prevClose = m.price[1];
  r.exchange = r.primaryMarket = m.market;
  r.time = m.time;
  r.condition = m.code;
  r.prevOpenInterest = m.number5;
  r.daysToExpiration = m.number6;
  r.underlierPrice = m.price5;
  return true;
}

std::vector<std::pair<const char*, Value*>> BlockTradeSettings::Entries() {
  return {{"EXCLUDED_CENTERS", &excludedCenters}, {"PM", &primaryMarkets},
          {"MIN_SHARES", &minShares},              {"MAX_SHARES", &maxShares},
          {"MIN_CONTRACTS", &minContracts},        {"MAX_CONTRACTS", &maxContracts},
          {"MIN_PRICE", &minPrice},                {"MAX_PRICE", &maxPrice},
          {"SHARE_COLOR_COUNT", &shareColorCount}, {"SHARE_COLOR_FG", &shareColorFg},
          {"SHARE_COLOR_BG", &shareColorBg},       {"SYMBOLS_COLORS", &symbolsColors},
          {"MARKETS_COLORS", &marketsColors},      {"FIXED_COUNT", &fixedCount},
          {"FIXED_SHARES", &fixedShares},          {"FIXED_ON_SYMBOL", &fixedOnSymbol},
          {"FIXED_ON_SIZE", &fixedOnSize},         {"SYMBOL_AND_SIZE", &symbolAndSize},
          {"FIXED_SYMBOLS", &fixedSymbols}};
}

namespace {

template <class T>
void BtDefault(ValueAtomic<T>& v, T def) {
  v.defaultValue = def;
  v.Set(std::move(def), true);
}

}  // namespace

void BlockTradeSettings::SetDefaults(const std::set<std::string>& defaultExcludedCenters) {
  BtDefault(excludedCenters, defaultExcludedCenters);
  BtDefault(primaryMarkets, std::set<std::string>{"NYSE", "NSDQ", "AMEX", "ARCA", "BATS", "IEXG"});
  BtDefault(minShares, 10000);
  BtDefault(maxShares, 999999999);
  BtDefault(minContracts, 0);
  BtDefault(maxContracts, 0);
  BtDefault(minPrice, 0.0);
  BtDefault(maxPrice, 1000000.0);
  BtDefault(shareColorCount, 0);
  BtDefault(shareColorFg, rgb_color(0xFFFFFF));
  BtDefault(shareColorBg, rgb_color(0));
  BtDefault(symbolsColors, BlockTradeColorMap{});
  BtDefault(marketsColors, BlockTradeColorMap{});
  BtDefault(fixedCount, 0);
  BtDefault(fixedShares, 0);
  BtDefault(fixedOnSymbol, false);
  BtDefault(fixedOnSize, false);
  BtDefault(symbolAndSize, false);
  BtDefault(fixedSymbols, std::set<std::string>{});
}

bool BlockTradeSettings::Qualifies(const BlockTradeRecord& r, const SecurityMasterLink& master) const {
  bool ok = true;
  if (!excludedCenters.value.empty() && !r.exchange.empty()) ok = !excludedCenters.value.count(r.exchange);
  bool sizeOk;
  if (r.isStock) {
    ok = ok && !IsTestSymbol(r.symbol) && primaryMarkets.value.count(r.primaryMarket) &&
         master.CheckQuotePermission(r.symbol, r.primaryMarket);
    sizeOk = minShares.value >= 1 && minShares.value <= r.size && r.size <= maxShares.value;
  } else {
    ok = ok && !IsTestSymbol(r.underlier);
    sizeOk = minContracts.value >= 1 && minContracts.value <= r.size && r.size <= maxContracts.value;
  }
  // A price that is no number fails both comparisons.
  const bool priceOk = minPrice.value <= r.price && r.price <= maxPrice.value;
  return ok && sizeOk && priceOk;
}

bool BlockTradeSettings::GoesToFixedArea(const BlockTradeRecord& r) const {
  if (fixedCount.value <= 0) return false;
  const bool bySize = fixedOnSize.value && r.Shares() >= fixedShares.value;
  const bool bySymbol = fixedOnSymbol.value && fixedSymbols.value.count(r.symbol);
  return symbolAndSize.value ? bySize && bySymbol : bySize || bySymbol;
}

GraphicsUnits::color_spec BlockTradeColors::For(const std::string& symbol, const std::string& exchange,
                                                int64_t shares) const {
  if (shareColorCount != 0 && shares >= shareColorCount) return {shareColorFg, shareColorBg};
  if (auto it = symbolColors.find(symbol); it != symbolColors.end()) return it->second;
  if (auto it = marketColors.find(exchange); it != marketColors.end()) return it->second;
  return {GridColor::kText, GridColor::kBackground};
}

BlockTradeRow::BlockTradeRow(const BlockTradeRecord& r, std::shared_ptr<const BlockTradeColors> colors)
    : RowData(0, true),
      SymbolRowMixin(r.symbol),
      displaySymbol(r.isStock ? r.symbol : OptionDescription(r.symbol, r.underlier)),
      exchange(r.exchange),
      size(r.size),
      totalVolume(r.totalVolume),
      isOption(r.callPut != ' '),
      colors(std::move(colors)) {
  using namespace BlockTradeColumns;
  const std::pair<int32_t, int32_t> decimals{2, 4};
  SetCell(COL_SYMBOL, std::make_shared<StringCell>(displaySymbol));
  SetCell(COL_VOLUME, std::make_shared<SizeCell>(r.size));
  SetCell(COL_TRADE_TIME, std::make_shared<TimeFormatCell>(CellTime{CellTicks(r.time)}, &TimePatternHMS));
  SetCell(COL_PRICE, MakePriceCell(r.price, decimals));
  SetCell(COL_EXCHANGE, std::make_shared<StringCell>(r.exchange));
  SetCell(COL_TOTAL_VOLUME, std::make_shared<SizeCell>(r.totalVolume));
  if (!isOption) return;
  SetCell(COL_PREV_CLOSE, MakePriceCell(r.prevClose, decimals));
  SetCell(COL_TRADE_CONDITION, std::make_shared<StringCell>(r.condition));
  SetCell(COL_OPEN_INTEREST, std::make_shared<SizeCell>(static_cast<int64_t>(std::round(r.openInterest))));
  SetCell(COL_STRIKE, MakePriceCell(r.strike, decimals));
  SetCell(COL_EXPIRATION, std::make_shared<StringCell>(r.expiration));
  SetCell(COL_CALL_PUT, MakeCharCell(r.callPut));
  SetCell(COL_UNDERLIER, std::make_shared<StringCell>(r.underlier));
  SetCell(COL_DAYS_UNTIL_EXP, std::make_shared<SizeCell>(r.daysToExpiration));
  SetCell(COL_PREV_OPEN_INTEREST, std::make_shared<SizeCell>(r.prevOpenInterest));
  SetCell(COL_UNDERLIER_PRICE, MakePriceCell(r.underlierPrice, decimals));
}

uint32_t BlockTradeRow::GetTextColor() const {
  if (!colors) return GridColor::kText;
  return colors->For(symbol, exchange, isOption ? int64_t{size} * 100 : size).text;
}

uint32_t BlockTradeRow::GetBackgroundColor() const {
  if (!colors) return GridColor::kBackground;
  return colors->For(symbol, exchange, isOption ? int64_t{size} * 100 : size).back;
}

}  // namespace nbui::quote
