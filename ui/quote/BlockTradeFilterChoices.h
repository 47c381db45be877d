#pragma once
// What the block trades "Filters" page shows and stores: its six choice lists, the excluded
// trade centers and the primary markets, loaded from and saved to the window's settings.
#include <string>
#include <utility>
#include <vector>

#include "ui/quote/BlockTradeSettings.h"

namespace nbui::quote {

struct BlockTradeChoice {
  const char* text;
  double value;
};

// The lists in the page's order: minimum and maximum shares, contracts, price.
const std::vector<BlockTradeChoice>& BlockTradeMinShares();
const std::vector<BlockTradeChoice>& BlockTradeMaxShares();
const std::vector<BlockTradeChoice>& BlockTradeMinContracts();
const std::vector<BlockTradeChoice>& BlockTradeMaxContracts();
const std::vector<BlockTradeChoice>& BlockTradeMinPrice();
const std::vector<BlockTradeChoice>& BlockTradeMaxPrice();
// Size thresholds of the "Colors" and "Design" pages, "N/A" (0) first.
const std::vector<BlockTradeChoice>& BlockTradeSizeThresholds();
// The first entry whose value equals v; -1 for none.
int BlockTradeChoiceIndex(const std::vector<BlockTradeChoice>& list, double v);

struct BlockTradeFilterChoices {
  // Selected entries, -1 for none (the setting had a value no entry has).
  int minShares = -1, maxShares = -1, minContracts = -1, maxContracts = -1, minPrice = -1, maxPrice = -1;
  std::vector<std::string> excluded;  // the excluded list's lines
  std::vector<std::pair<std::string, bool>> primaryMarkets;  // offered markets, checked or not
  bool optionsPermitted = false;

  // Settings to page; markets are the ones the user may see, in the page's order.
  void Load(const BlockTradeSettings& s, const std::vector<std::string>& offeredMarkets, bool options);
  // Page to settings; a list without a selection leaves its value; contracts only with options.
  void Save(BlockTradeSettings& s) const;
};

// What the block trades "Design" page edits: the fixed area's count, criteria and symbols.
struct BlockTradeDesignChoices {
  std::string countText;  // the count edit; empty for a count of 0
  bool onSymbol = false, onSize = false, andMode = false;
  int sizeIndex = -1;  // in BlockTradeSizeThresholds(), -1 for none
  std::set<std::string> symbols;

  void Load(const BlockTradeSettings& s);
  void Save(BlockTradeSettings& s) const;
  // A threshold picked: "Based on trade size" follows it; "N/A" turns "and" into "or".
  void ChooseSize(int index);
  // A click on "and" or "or".
  void ToggleAndOr();
  // Why the page should not close yet (asked as a question), or empty.
  std::string Complaint() const;
  // The count edit's decimal value, 0 when empty.
  int32_t Count() const;
};

}  // namespace nbui::quote
