#pragma once
// The option chain window's data: the chain keyed for display (expiry, root, strike), the
// filters of its drop-downs with their texts and orders, and the line plan a rebuild makes
// from a chain and the filters (the rows of the call, term and put panes, separators and
// block positions included). No window code: the plan is applied by the window.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Business/orders/SymData.h"
#include "platform/core/Clock.h"

namespace nbsecmaster {
struct FullOptionChain;
}  // namespace nbsecmaster

namespace nbui::options {

namespace optionchain {

// Expiration filter: 0 "All Dates", 1 "Near Date", 2 "Near Month", 3 one expiration.
struct DateFilter {
  int64_t ticks = 0;  // kind 3: the expiration (UTC ticks); else a sort value
  int32_t kind = 0;

  static DateFilter Parse(std::string_view text);
  std::string ToString() const;
  bool operator<(const DateFilter& o) const { return ticks < o.ticks; }
};

// Strike filter: 0 "All Prices", 1 "Near Money", 2 one price.
struct PriceFilter {
  int32_t kind = 0;
  double price = 0;

  static PriceFilter Parse(std::string_view text);
  std::string ToString() const;
  bool operator<(const PriceFilter& o) const { return kind != o.kind ? kind < o.kind : (kind == 2 && price < o.price); }
};

// Root filter: 0 "All", 1 "Standard", 2 a named root.
struct Root {
  std::string root;
  int32_t kind = 0;
  int32_t contractType = 0;

  // Names of contract types ("OptContractTypes"); none when empty.
  using TypeNames = std::function<std::string(int32_t contractType)>;
  std::string ToString(const TypeNames& names = {}) const;
  // The text the root drop-down shows as selected.
  std::string SelectedText(const TypeNames& names = {}) const;
  // Stored form: kind, contract type and root joined by single blanks.
  std::string Store() const;
  static Root Load(std::string_view text);

  bool operator<(const Root& o) const;
  bool operator==(const Root& o) const {
    return kind == o.kind && contractType == o.contractType && root == o.root;
  }
  bool operator!=(const Root& o) const { return !(*this == o); }
};

struct ChainKey {
  int64_t expiry = 0;
  double strike = 0;
  Root root;
  std::shared_ptr<const nborders::OptionInfo> option;  // the first option under the key; not ordered by

  bool operator<(const ChainKey& o) const {
    if (expiry != o.expiry) return expiry < o.expiry;
    if (root != o.root) return root < o.root;
    return strike < o.strike;
  }
};

using OptionList = std::vector<std::shared_ptr<const nborders::OptionInfo>>;
using Chain = std::map<ChainKey, std::pair<OptionList, OptionList>>;  // calls, puts

struct ChainResponse {
  std::string symbol;
  Chain chain;
  std::set<PriceFilter> priceChoices;
  std::set<DateFilter> dateChoices;
  std::set<Root> rootChoices;
};

// Keys the chain (runs on any thread; touches only its arguments) and adds the fixed choices.
std::shared_ptr<ChainResponse> BuildChainResponse(const nbsecmaster::FullOptionChain& chain);
// The root choice a drop-down text names; "All" when none.
Root ParseRoot(std::string_view text, const ChainResponse& response);
// Whether the entry's strike is among the strikeCount / 2 distinct strikes below the
// reference or the rest at or above it, within its expiry and root.
bool IsStrikeInRange(Chain::const_iterator current, Chain::const_iterator first, Chain::const_iterator end,
                     double reference, int32_t strikeCount);

// One row of a pane in the plan.
struct PlanRow {
  bool separator = false;
  double heightFactor = 0;  // separators: 1/6, 1/3 or 1/9
  std::shared_ptr<const nborders::OptionInfo> option;  // chain rows; empty for a missing side
  bool inTheMoney = false;
  int32_t block = 2;  // 1 first of a block, 2 inside, 3 last, 4 alone
  // Term rows.
  int64_t expiry = 0;
  double strike = 0;
  uint32_t callColour = 0, putColour = 0;
};

struct PlanInputs {
  std::string expText = "Near Date", strText = "Near Money";
  int32_t strikeCount = 6;
  Root selectedRoot;
  bool underlierAttached = false;
  double underlierLast = 0, underlierClose = 0;
  int64_t now = 0;  // UTC ticks
  bool termColours = false;  // "SM"
  Root::TypeNames typeNames;
};

struct LinePlan {
  std::vector<PlanRow> calls, terms, puts;
  std::vector<std::string> dateItems, priceItems, rootItems;
  std::string dateText, priceText, rootText;
  DateFilter selectedDate, effectiveDate;
  PriceFilter price;
  Root selectedRoot, effectiveRoot;
};

// The rows the filters pass. Typed filter values are added to the response's choices.
LinePlan PlanLines(ChainResponse& response, const PlanInputs& in);

// The standard strategies of the chain's menu, in menu order, with the classification bits
// that enable each (ClassifyOptionStrategy).
struct StrategyItem {
  uint32_t command;
  const char* caption;
  int32_t bits;
};
extern const StrategyItem kStrategyItems[11];
// The classification of the options, calls first then puts; the index flag from the last.
int32_t ClassifyStrategy(const OptionList& options);
bool StrategyEnabled(int32_t flags, const StrategyItem& item);

constexpr int64_t kNearMonthTicks = 35 * 86400 * plat::kTicksPerSecond;
constexpr uint32_t kTermColour = 0x100001B, kInTheMoneyColour = 0x1000007, kOutOfTheMoneyColour = 0x100000B;

}  // namespace optionchain

}  // namespace nbui::options
