/*
 * Translates stored block trade settings into positions in fixed pick lists, and translates the
 * user's picks back. Each list pairs a shown text with a number, and the choice objects keep only
 * an index, where -1 means the stored number is not in the list. Load fills an object from the
 * settings and Save writes it back, skipping a listed number whose index is out of range. Load
 * should therefore run before Save, because the sets and flags are written unconditionally. The
 * design choices also keep their switches consistent and can report what is incomplete.
 */
#include "ui/quote/BlockTradeFilterChoices.h"

#include <charconv>

using nbconfig::ValueLong;

namespace nbui::quote {
// The -1 of "No Equities" is a stored value, found at index 9. It is not the -1 that
// BlockTradeChoiceIndex returns for a number it cannot find.
const std::vector<BlockTradeChoice>& BlockTradeMinShares() {
  static const std::vector<BlockTradeChoice> list = {
      {"10,000", 10000},   {"15,000", 15000},   {"20,000", 20000},       {"25,000", 25000},   {"50,000", 50000},
      {"100,000", 100000}, {"250,000", 250000}, {"500,000", 500000}, {"1,000,000", 1000000}, {"No Equities", -1}};
  return list;
}

// Each limit is one below an entry in the minimum list, such as 19,999 below 20,000. Load compares
// with the "No max" number literally, so the two must change together.
const std::vector<BlockTradeChoice>& BlockTradeMaxShares() {
  static const std::vector<BlockTradeChoice> list = {{"19,999", 19999},   {"24,999", 24999},   {"49,999", 49999},
                                                     {"99,999", 99999},   {"499,999", 499999}, {"999,999", 999999},
                                                     {"No max", 999999999}};
  return list;
}

const std::vector<BlockTradeChoice>& BlockTradeMinContracts() {
  static const std::vector<BlockTradeChoice> list = {{"100", 100},     {"150", 150},     {"200", 200},
                                                     {"250", 250},     {"500", 500},     {"1,000", 1000},
                                                     {"2,500", 2500},  {"5,000", 5000},  {"10,000", 10000},
                                                     {"No Options", -1}};
  return list;
}

// These are the share maximums divided by 100 and rounded down, as 24,999 becomes 249. Load
// depends on this when it derives contracts from shares.
const std::vector<BlockTradeChoice>& BlockTradeMaxContracts() {
  static const std::vector<BlockTradeChoice> list = {{"199", 199},     {"249", 249},     {"499", 499},
                                                     {"999", 999},     {"4,999", 4999},  {"9,999", 9999},
                                                     {"No max", 999999999}};
  return list;
}

const std::vector<BlockTradeChoice>& BlockTradeMinPrice() {
  static const std::vector<BlockTradeChoice> list = {{"No min", 0},   {"1.00", 1},     {"5.00", 5},
                                                     {"10.00", 10},   {"25.00", 25},   {"50.00", 50},
                                                     {"100.00", 100}, {"250.00", 250}, {"500.00", 500}};
  return list;
}

const std::vector<BlockTradeChoice>& BlockTradeMaxPrice() {
  static const std::vector<BlockTradeChoice> list = {{"0.99", 0.99},     {"4.99", 4.99},     {"9.99", 9.99},
                                                     {"24.99", 24.99},   {"49.99", 49.99},   {"99.99", 99.99},
                                                     {"249.99", 249.99}, {"499.99", 499.99}, {"No max", 1000000.0}};
  return list;
}

// The comparison is exact, so a stored number must equal a list entry: 20000 shares gives index 2,
// while 12000 gives -1.
int BlockTradeChoiceIndex(const std::vector<BlockTradeChoice>& list, double v) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].value == v) return static_cast<int>(i);
  return -1;
}

void BlockTradeFilterChoices::Load(const BlockTradeSettings& s, const std::vector<std::string>& offeredMarkets,
                                   bool options) {
  optionsPermitted = options;
  excluded.clear();
  // The marker entry is not a real center, so it is kept out of the choices; Save puts it back.
  for (const std::string& center : s.excludedCenters.value)
    if (center != BlockTradeSettings::kInitialized) excluded.push_back(center);
  const int32_t minS = s.minShares.value, maxS = s.maxShares.value;
  if (options) {
    // Zero contracts means none were stored, and the share limits are used instead: 25000 shares
    // gives 250 contracts, and 49999 gives 499. "No max" is carried over undivided, because
    // 9999999 is not in the list.
    const int32_t minC = s.minContracts.value != 0 ? s.minContracts.value : minS / 100;
    const int32_t maxC = s.maxContracts.value != 0 ? s.maxContracts.value : maxS == 999999999 ? 999999999 : maxS / 100;
    minContracts = BlockTradeChoiceIndex(BlockTradeMinContracts(), minC);
    maxContracts = BlockTradeChoiceIndex(BlockTradeMaxContracts(), maxC);
  }
  minShares = BlockTradeChoiceIndex(BlockTradeMinShares(), minS);
  maxShares = BlockTradeChoiceIndex(BlockTradeMaxShares(), maxS);
  minPrice = BlockTradeChoiceIndex(BlockTradeMinPrice(), s.minPrice.value);
  maxPrice = BlockTradeChoiceIndex(BlockTradeMaxPrice(), s.maxPrice.value);
  primaryMarkets.clear();
  for (const std::string& m : offeredMarkets) primaryMarkets.emplace_back(m, s.primaryMarkets.value.count(m) != 0);
}

void BlockTradeFilterChoices::Save(BlockTradeSettings& s) const {
  // With the marker added, the stored set is never empty, even when no center is excluded.
  std::set<std::string> centers{BlockTradeSettings::kInitialized};
  centers.insert(excluded.begin(), excluded.end());
  s.excludedCenters.Set(centers);
  const auto pick = [](ValueLong& v, const std::vector<BlockTradeChoice>& list, int index) {
    // An index outside the list leaves the setting alone, so an unlisted 12000 survives a Load
    // followed by a Save.
    if (index >= 0 && index < static_cast<int>(list.size())) v.Set(static_cast<int32_t>(list[index].value));
  };
  pick(s.minShares, BlockTradeMinShares(), minShares);
  pick(s.maxShares, BlockTradeMaxShares(), maxShares);
  // Matches Load, which does not fill the contract indexes when options are not permitted.
  if (optionsPermitted) {
    pick(s.minContracts, BlockTradeMinContracts(), minContracts);
    pick(s.maxContracts, BlockTradeMaxContracts(), maxContracts);
  }
  if (minPrice >= 0 && minPrice < static_cast<int>(BlockTradeMinPrice().size()))
    s.minPrice.Set(BlockTradeMinPrice()[minPrice].value);
  if (maxPrice >= 0 && maxPrice < static_cast<int>(BlockTradeMaxPrice().size()))
    s.maxPrice.Set(BlockTradeMaxPrice()[maxPrice].value);
  std::set<std::string> markets;
  for (const auto& [m, checked] : primaryMarkets)
    if (checked) markets.insert(m);
  s.primaryMarkets.Set(markets);
}

// The texts show shares and contracts, but the number is the share count. "N/A" must stay first,
// since ChooseSize and Complaint treat index 0 as no size.
const std::vector<BlockTradeChoice>& BlockTradeSizeThresholds() {
  static const std::vector<BlockTradeChoice> list = {
      {"N/A", 0},           {"10k/100", 10000},    {"15k/150", 15000},      {"20k/200", 20000},
      {"25k/250", 25000},   {"50k/500", 50000},    {"100k/1k", 100000},     {"250k/2.5k", 250000},
      {"500k/5k", 500000},  {"1M/10k", 1000000}};
  return list;
}

// Reads leading digits only: "12x" gives 12. Empty text, text starting with a letter or space, and
// a number too large for 32 bits all give 0.
int32_t BlockTradeDesignChoices::Count() const {
  int32_t n = 0;
  std::from_chars(countText.data(), countText.data() + countText.size(), n);
  return n;
}

void BlockTradeDesignChoices::Load(const BlockTradeSettings& s) {
  countText = s.fixedCount.value > 0 ? std::to_string(s.fixedCount.value) : std::string();
  symbols = s.fixedSymbols.value;
  sizeIndex = BlockTradeChoiceIndex(BlockTradeSizeThresholds(), s.fixedShares.value);
  onSymbol = s.fixedOnSymbol.value;
  onSize = s.fixedOnSize.value;
  andMode = s.symbolAndSize.value;
}

void BlockTradeDesignChoices::Save(BlockTradeSettings& s) const {
  s.fixedCount.Set(Count());
  if (sizeIndex >= 0 && sizeIndex < static_cast<int>(BlockTradeSizeThresholds().size()))
    s.fixedShares.Set(static_cast<int32_t>(BlockTradeSizeThresholds()[sizeIndex].value));
  s.fixedOnSymbol.Set(onSymbol);
  s.fixedOnSize.Set(onSize);
  s.symbolAndSize.Set(andMode);
  s.fixedSymbols.Set(symbols);
}

// Choosing a size switches the size criterion on, and index 0 switches it off. "And" mode needs
// both criteria, so it is left as well, while onSymbol keeps its value.
void BlockTradeDesignChoices::ChooseSize(int index) {
  sizeIndex = index;
  onSize = index != 0;
  if (index == 0 && andMode) ToggleAndOr();
}

// Entering "and" mode switches both criteria on; leaving it keeps them as they are.
void BlockTradeDesignChoices::ToggleAndOr() {
  andMode = !andMode;
  if (andMode) onSymbol = onSize = true;
}

// Returns the first problem found, or an empty text when there is none. The count is checked
// before the details, so a missing count hides a missing symbol list.
std::string BlockTradeDesignChoices::Complaint() const {
  const int32_t n = Count();
  if ((onSymbol || onSize) && n == 0) return "The fixed (non-scrollable) size is not defined.";
  if (n > 0 && !onSymbol && !onSize) return "There are no fixed trades criteria defined.";
  if (onSymbol && symbols.empty()) return "'Use symbols' is selected but there are no\r\nsymbols defined.";
  if (onSize && sizeIndex == 0) return "'Use trade size' is selected but there is no\r\ntrade size defined.";
  return {};
}

}  // namespace nbui::quote
