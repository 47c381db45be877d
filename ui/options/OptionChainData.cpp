/*
 * Turns a full option chain into a grouped, sorted response and then into the rows that an options
 * montage shows. BuildChainResponse files each option under expiration, strike and root and
 * collects the choices for the three filters. PlanLines resolves the typed filters against those
 * choices, walks the chain once and writes calls, puts and terms as three parallel row lists. The
 * filter types convert to and from the texts of the selection boxes, and PlanLines compares those
 * same texts, so the fixed wordings serve as keys as well as labels. The walk and IsStrikeInRange
 * both depend on the chain's sort order.
 */
#include "ui/options/OptionChainData.h"

#include <algorithm>
#include <cmath>

#include "Business/secmaster/OptionChain.h"
#include "Business/secmaster/OptionSymbol.h"
#include "config/DelimitedReader.h"
#include "config/DelimitedWriter.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TextHelpers.h"

using nborders::OptionInfo;

using nbconfig::DelimitedReader;
using nbconfig::DelimitedWriter;
namespace cfgtext = nbconfig::cfgtext;
namespace nbui::options {

using nbrt::AppendFixed;
using nbrt::ParseDouble;
using nbrt::kPriceTolerance;

using nbsecmaster::ClassifyOptionStrategy;
using nbsecmaster::FormatExpiryDate;
using nbsecmaster::FullOptionChain;
using nbsecmaster::ParseExpiryDate;
using enum nbsecmaster::OptionStrategy;

namespace optionchain {

namespace {
constexpr const char* kAllDates = "All Dates";
constexpr const char* kNearDate = "Near Date";
constexpr const char* kNearMonth = "Near Month";
constexpr const char* kAllPrices = "All Prices";
constexpr const char* kNearMoney = "Near Money";
}  // namespace

// ---- filters

DateFilter DateFilter::Parse(std::string_view text) {
  // The fixed choices carry tick values far below those of real expirations, which puts them at
  // the head of the sorted choices. PlanLines counts on exactly three entries standing there.
  if (text == kAllDates) return {0, 0};
  if (text == kNearDate) return {10'000'000, 1};
  if (text == kNearMonth) return {20'000'000, 2};
  return {ParseExpiryDate(text, 22), 3};
}

std::string DateFilter::ToString() const {
  switch (kind) {
    case 0: return kAllDates;
    case 1: return kNearDate;
    case 2: return kNearMonth;
    default: return FormatExpiryDate(ticks);
  }
}

PriceFilter PriceFilter::Parse(std::string_view text) {
  if (text == kAllPrices) return {0, 0};
  if (text == kNearMoney) return {1, -1e-7};
  return {2, ParseDouble(text)};
}

std::string PriceFilter::ToString() const {
  if (kind == 0) return kAllPrices;
  if (kind == 1) return kNearMoney;
  std::string out;
  AppendFixed(out, price, 2, 4);
  return out;
}

bool Root::operator<(const Root& o) const {
  if (kind != o.kind) return kind < o.kind;
  if (contractType != o.contractType) {
    // Contract type 0 sorts after every other.
    if (contractType == 0) return false;
    // Within one kind, contract types 5, 0 and 2 come out as 2, 5, 0; the root's text decides only
    // between equal types.
    if (o.contractType == 0) return true;
    return contractType < o.contractType;
  }
  return root < o.root;
}

std::string Root::ToString(const TypeNames& names) const {
  if (kind == 0) return "All";
  if (kind == 1) return "Standard";
  // Root ABC of type 4 reads "Weekly ABC" when the type is named Weekly, "ABC (4)" when it has no
  // name; with type 0 it is plain "ABC". ParseRoot takes these forms apart again, so a change here
  // has to be made there too.
  if (contractType == 0) return root;
  const std::string name = names ? names(contractType) : std::string();
  if (!name.empty()) return name + " " + root;
  return root + " (" + std::to_string(contractType) + ")";
}

std::string Root::SelectedText(const TypeNames& names) const {
  if (kind == 0) return "All";
  if (kind == 1) return "Standard";
  const std::string name = names && contractType ? names(contractType) : std::string();
  return name.empty() ? root : name;
}

std::string Root::Store() const {
  std::string out;
  // Load reads the three values in this same order with the same separator; changing either side
  // alone makes saved roots unreadable.
  DelimitedWriter w(out, U' ');
  w.Append(kind).Append(contractType).Append(root);
  return out;
}

Root Root::Load(std::string_view text) {
  Root r;
  DelimitedReader reader(text, U' ');
  reader.Read(r.kind);
  reader.Read(r.contractType);
  reader.Read(r.root);
  return r;
}

Root ParseRoot(std::string_view text, const ChainResponse& response) {
  if (text.empty() || text == "All") return {};
  if (text == "Standard") return {"", 1, 0};
  std::string name(text);
  // "ABC (4)" is cut at the bracket and "Weekly ABC" after its first blank, both giving ABC. The
  // first choice with that root text is returned, with its kind and contract type; if the chain
  // has none, the result is the "All" root.
  if (size_t open = name.find(" ("); open != std::string::npos && name.back() == ')') {
    name.resize(open);
  } else if (size_t blank = name.find(' '); blank != std::string::npos) {
    size_t after = name.find_first_not_of(' ', blank);
    name = after == std::string::npos ? std::string() : name.substr(after);
  }
  for (const Root& choice : response.rootChoices)
    if (choice.root == name) return choice;
  return {};
}

// ---- the response

std::shared_ptr<ChainResponse> BuildChainResponse(const FullOptionChain& full) {
  auto response = std::make_shared<ChainResponse>();
  response->symbol = full.underlier;
  for (const auto& option : full.options) {
    if (!option) continue;
    const bool standard = option->IsStandardRoot();
    ChainKey key;
    key.expiry = option->expiry;
    key.strike = option->strike;
    // Standard roots leave the name empty, so they are grouped as kind 1 and not by their text. An
    // option without a root gets contract type 0.
    key.root.kind = standard ? 1 : 2;
    key.root.root = standard || !option->root ? std::string() : option->root->root;
    key.root.contractType = option->root ? option->root->contractTypeCode : 0;
    key.option = option;
    auto [it, inserted] = response->chain.try_emplace(key);
    (option->putCall == 'C' ? it->second.first : it->second.second).push_back(option);
    response->dateChoices.insert({option->expiry, 3});
    response->priceChoices.insert({2, option->strike});
    response->rootChoices.insert(key.root);
  }
  // Added even for an empty chain, so a count of dates above three means that there is at least
  // one real expiration.
  for (const char* text : {kAllDates, kNearDate, kNearMonth}) response->dateChoices.insert(DateFilter::Parse(text));
  for (const char* text : {kAllPrices, kNearMoney}) response->priceChoices.insert(PriceFilter::Parse(text));
  response->rootChoices.insert({"", 0, 0});
  response->rootChoices.insert({"", 1, 0});
  return response;
}

bool IsStrikeInRange(Chain::const_iterator current, Chain::const_iterator first, Chain::const_iterator end,
                     double reference, int32_t strikeCount) {
  // An odd count gives the extra strike to the upper side: 5 becomes 2 below and 3 at or above.
  // With strikes 90, 95, 100, 105, 110, 115 and reference 101, the strikes 95 to 115 pass. Strike
  // 90 fails because 90, 95 and 100 make three on the lower side.
  const int32_t below = strikeCount / 2, above = strikeCount - below;
  // The tolerance puts a strike equal to the reference on the upper side in spite of rounding.
  const double limit = reference - kPriceTolerance;
  const int64_t expiry = current->first.expiry;
  const Root& root = current->first.root;
  auto sameGroup = [&](const ChainKey& k) { return k.expiry == expiry && k.root == root; };
  int32_t count = 0;
  double counted = 0;
  // Neighbouring entries with the same strike count once. This works because strikes ascend within
  // a group of one expiration and root.
  auto countStrike = [&](double strike) {
    if (strike != counted) {
      ++count;
      counted = strike;
    }
  };
  if (current->first.strike < limit) {
    if (below <= 0) return false;
    for (auto it = current; it != end && sameGroup(it->first) && it->first.strike <= limit; ++it) {
      countStrike(it->first.strike);
      if (count > below) return false;
    }
    return true;
  }
  // Walks down from the current strike to the reference, counting what lies between. The test for
  // the first entry comes before the step, since an iterator must not be moved in front of the
  // beginning.
  for (auto it = current;; --it) {
    if (!sameGroup(it->first) || it->first.strike < limit) break;
    countStrike(it->first.strike);
    if (count > above) return false;
    if (it == first) break;
  }
  return count <= above;
}

// ---- strategies

const StrategyItem kStrategyItems[11] = {
    {31670, "Covered Call", kCoveredCall},       {31671, "Protective Put", kProtectivePut},
    {31672, "Covered Put", kCoveredPut},         {31673, "Debit Spread", kDebitSpread},
    {31674, "Credit Spread", kCreditSpread},     {31675, "Long Straddle", kLongStraddle | kShortStraddle},
    {31677, "Short Straddle", kLongStraddle | kShortStraddle},
    {31676, "Long Strangle", kLongStrangle | kShortStrangle},
    {31678, "Short Strangle", kLongStrangle | kShortStrangle},
    {31679, "Long Butterfly", kLongButterfly},   {31692, "Calendar Spread", kCalendarSpread}};

// The three vectors run in parallel: one position describes one leg. Null options are left out of
// all of them, and anything but 'C' counts as a put.
int32_t ClassifyStrategy(const OptionList& options) {
  std::vector<int64_t> expiries;
  std::vector<char> types;
  std::vector<double> strikes;
  bool index = false;
  for (const auto& o : options) {
    if (!o) continue;
    expiries.push_back(o->expiry);
    types.push_back(o->putCall == 'C' ? 'C' : 'P');
    strikes.push_back(o->strike);
    const std::string head = o->symbol.substr(0, o->symbol.find('/'));
    index = !head.empty() && head[0] == '.';
  }
  return ClassifyOptionStrategy(expiries, types, strikes, index);
}

// The value -1 has every bit set and would match every item, so it is ruled out along with 0. An
// item with two bits is enabled by either, which is why long and short straddle appear together.
bool StrategyEnabled(int32_t flags, const StrategyItem& item) { return flags != 0 && flags != -1 && (flags & item.bits) != 0; }

// ---- the line plan

namespace {
// Marks a row as the end of its block. Blocks are numbered 1 for the first row, 2 for a middle
// one, 3 for the last and 4 for a row that is both first and last. Closing a row again changes
// nothing, and the index kNone is out of range and ignored.
void Close(std::vector<PlanRow>& rows, size_t index) {
  if (index >= rows.size()) return;
  int32_t& block = rows[index].block;
  block = (block == 1 || block == 4) ? 4 : 3;
}
constexpr size_t kNone = static_cast<size_t>(-1);
}  // namespace

LinePlan PlanLines(ChainResponse& response, const PlanInputs& in) {
  LinePlan plan;
  // The expiration filter; a typed date snaps to the next expiration on or after it.
  plan.selectedDate = DateFilter::Parse(in.expText);
  if (in.expText != kNearDate && in.expText != kAllDates && in.expText != kNearMonth) {
    const int64_t typed = ParseExpiryDate(in.expText, 1);
    // The choices are sorted, so the first hit is the nearest. If every expiration lies before the
    // typed date, the date as parsed stays selected.
    for (const DateFilter& d : response.dateChoices)
      if (d.ticks >= typed) {
        plan.selectedDate = d;
        break;
      }
  }
  plan.price = PriceFilter::Parse(in.strText);
  Root selectedRoot = in.selectedRoot;
  // The selection becomes a choice itself, so the boxes can show it. This changes the caller's
  // response, and the additions are still there the next time it is planned.
  response.dateChoices.insert(plan.selectedDate);
  response.priceChoices.insert(plan.price);

  plan.effectiveDate = plan.selectedDate;
  if (plan.selectedDate.ToString() == kNearDate) {
    // With All Dates, Near Date, Near Month and two expirations there are five choices, and the
    // fourth is the earliest expiration. Just the effective date changes; the box goes on showing
    // "Near Date".
    if (response.dateChoices.size() > 3)
      plan.effectiveDate = *std::next(response.dateChoices.begin(), 3);
    else
      plan.effectiveDate = DateFilter::Parse(kAllDates);
  }
  for (const DateFilter& d : response.dateChoices) plan.dateItems.push_back(d.ToString());
  plan.dateText = plan.selectedDate.ToString();
  for (const PriceFilter& p : response.priceChoices) plan.priceItems.push_back(p.ToString());
  plan.priceText = plan.price.ToString();

  // The root: a named root of a contract type falls to the chain's root of that type.
  Root effective = selectedRoot.kind <= 1 ? selectedRoot : Root{"", 1, 0};
  bool typeMatched = false;
  Root byType;
  for (const Root& choice : response.rootChoices) {
    if (!typeMatched && selectedRoot.kind == 2 && selectedRoot.contractType != 0 &&
        choice.contractType == selectedRoot.contractType) {
      typeMatched = true;
      byType = choice;
    }
    if (choice == selectedRoot) effective = choice;
    plan.rootItems.push_back(choice.ToString(in.typeNames));
  }
  // A match by contract type outranks an exact match, and the first root of that type wins.
  // Without either match, a named root falls back to Standard.
  if (typeMatched) selectedRoot = effective = byType;
  plan.selectedRoot = selectedRoot;
  plan.effectiveRoot = effective;
  plan.rootText = effective.SelectedText(in.typeNames);

  const double underlier =
      !in.underlierAttached ? 0 : (in.underlierLast == 0 ? in.underlierClose : in.underlierLast);
  const bool nearOrAll = plan.priceText == kNearMoney || plan.priceText == kAllPrices;
  // A typed price takes the underlier's place for choosing strikes and placing separators; the
  // in-the-money marks further down still use the underlier.
  const double reference = nearOrAll ? underlier : plan.price.price;
  const std::string effectiveDateText = plan.effectiveDate.ToString();

  bool anyGroup = false, firstLine = true;
  int64_t lastExpiry = 0;
  Root lastRoot;
  int lastSide = -1;
  size_t lastTerm = kNone, lastCallInMoney = kNone, lastPutInMoney = kNone;
  const Chain& chain = response.chain;
  for (auto it = chain.begin(); it != chain.end(); ++it) {
    const ChainKey& key = it->first;
    if (effectiveDateText == kNearMonth) {
      if (key.expiry > in.now + kNearMonthTicks) continue;
    } else if (effectiveDateText != kAllDates) {
      if (plan.effectiveDate.kind != 3 || key.expiry != plan.effectiveDate.ticks) continue;
    }
    if (effective.kind != 0 && !(key.root == effective)) continue;
    if (plan.priceText != kAllPrices && !IsStrikeInRange(it, chain.begin(), chain.end(), reference, in.strikeCount))
      continue;

    const OptionList& calls = it->second.first;
    const OptionList& puts = it->second.second;
    const std::shared_ptr<const OptionInfo>& model = !calls.empty() ? calls.front() : (puts.empty() ? nullptr : puts.front());
    // Scales prices for contracts whose size differs from their premium multiplier. Size 200 with
    // multiplier 100 gives 2, so a reference of 50 is compared with strikes as 100 and strike 95
    // lies below it. A missing root or a zero multiplier leaves the factor at 1.
    double factor = 1.0;
    if (model && model->root && model->root->premiumMultiplier != 0)
      factor = model->root->contractSize / model->root->premiumMultiplier;
    const double adjusted = factor * reference;
    const int side = adjusted > key.strike ? 0 : (adjusted < key.strike ? 1 : 2);
    const bool newGroup = !anyGroup || key.expiry != lastExpiry || key.root != lastRoot;
    bool separated = false;
    // A separator goes before each new expiration or root and wherever the strikes cross the
    // reference. In a first group with strikes 95, 100, 105 and reference 100, all three rows get
    // one: 1/6 high at the top, then 1/9 twice. It is added to all three lists to keep their
    // indexes aligned.
    if (newGroup || side != lastSide) {
      // A block of terms runs through the whole group, so crossing the reference closes just the
      // blocks of calls and puts.
      if (newGroup) Close(plan.terms, lastTerm);
      Close(plan.calls, lastCallInMoney);
      Close(plan.puts, lastPutInMoney);
      const double height = !anyGroup ? 1.0 / 6 : (newGroup ? 1.0 / 3 : 1.0 / 9);
      PlanRow separator;
      separator.separator = true;
      separator.heightFactor = height;
      plan.calls.push_back(separator);
      plan.puts.push_back(separator);
      plan.terms.push_back(separator);
      separated = true;
    }
    anyGroup = true;
    lastExpiry = key.expiry;
    lastRoot = key.root;
    lastSide = side;

    const double money = factor * underlier;
    // The shorter side is filled up with rows without an option, so that call, put and term of one
    // line share an index.
    const size_t lines = std::max(calls.size(), puts.size());
    for (size_t i = 0; i < lines; ++i) {
      const int32_t chainBlock = (separated && i == 0) || firstLine ? 1 : 2;
      const int32_t termBlock = (newGroup && i == 0) || firstLine ? 1 : 2;
      firstLine = false;
      PlanRow call;
      call.block = chainBlock;
      if (i < calls.size()) {
        call.option = calls[i];
        call.inTheMoney = money > key.strike;
      }
      if (call.option && side == 0) lastCallInMoney = plan.calls.size();
      plan.calls.push_back(call);
      PlanRow put;
      put.block = chainBlock;
      if (i < puts.size()) {
        put.option = puts[i];
        put.inTheMoney = key.strike > money;
      }
      if (put.option && side == 1) lastPutInMoney = plan.puts.size();
      plan.puts.push_back(put);

      PlanRow term;
      term.expiry = key.option ? key.option->expiry : key.expiry;
      term.strike = key.option ? key.option->strike : key.strike;
      term.block = termBlock;
      term.callColour = term.putColour = kTermColour;
      if (in.termColours) {
        // A strike within the tolerance of the underlier keeps the neutral colour on both sides.
        if (money > key.strike + kPriceTolerance) {
          term.callColour = kInTheMoneyColour;
          term.putColour = kOutOfTheMoneyColour;
        } else if (key.strike - kPriceTolerance > money) {
          term.callColour = kOutOfTheMoneyColour;
          term.putColour = kInTheMoneyColour;
        }
      }
      lastTerm = plan.terms.size();
      plan.terms.push_back(term);
    }
  }
  // The last group has no successor whose separator would close its terms, so that is done here.
  // For an empty plan the index is still kNone and nothing happens.
  Close(plan.terms, lastTerm);
  return plan;
}

}  // namespace optionchain

}  // namespace nbui::options
