// The complex order entry's option legs: finding options in the chain, the default strike,
// contracts, the two order modes, strategy sides, and the leg rows (entry row, resolving,
// removing, reversing, resetting).
#include <cmath>

#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/quotes/SubscriptionMap.h"
#include "Business/secmaster/IndexQuote.h"
#include "Business/secmaster/MarketData.h"
#include "Business/secmaster/OptionSymbol.h"
#include "runtime/PriceTolerance.h"
#include "ui/controls/EditHighlightGroup.h"
#include "ui/controls/EditRadio.h"
#include "ui/controls/EditSpin.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/WindowService.h"
#include "ui/options/coe/COEInternal.h"
#include "ui/options/coe/NBComplexOptionOrderEntryImpl.h"

using nborders::OptionInfo;
using nborders::SymData;

using nbui::draw::ClickText;
using nbui::controls::EditDrop;

namespace nbui::options {

using nbrt::kPriceTolerance;

using nbmarketdata::MarketDataHost;

using nbsecmaster::FormatExpiryDate;
namespace MarketData = nbsecmaster::MarketData;

namespace {

// One bit for each part that names an option: type 1, expiration 2, strike 4 and contract 8,
// together 15. ApplyLegChoice sets them one at a time, AddLeg all at once, and CheckLegRow looks
// for another option on an existing leg only while all four are set.
constexpr uint16_t kAllChoices = 0x0F;

// Any owning pointer to an element.
template <class Pointer>
void AttachElement(COEWindowHost* window, const Pointer& e) {
  // Does nothing without an element, a window or the window's element service, so the callers that
  // use it need no checks of their own.
  if (e && window && window->ElementService()) e->AttachTo(window->ElementService());
}

}  // namespace

// ---- finding options

std::shared_ptr<const SymData> NBComplexOptionOrderEntryImpl::FindOption(const std::string& symbol) const {
  // Uses find so that an unknown symbol gives null and adds no entry. Callers test for null, and
  // for a missing option or root, before reading contract terms.
  auto it = optionsBySymbol.find(symbol);
  return it == optionsBySymbol.end() ? nullptr : it->second;
}

// Scans the whole chain and keeps the closest candidate: kind 0 is the next later expiration at
// the same strike, 1 the next higher strike and 2 the next lower strike, both at the same
// expiration. With strikes 95, 100, 105 and 110, kind 1 from 100 gives 105 and kind 2 gives 95.
// Null when there is no such option or the kind is out of range.
std::shared_ptr<const SymData> NBComplexOptionOrderEntryImpl::FindNeighbourOption(
    const std::shared_ptr<const SymData>& option, int kind) const {
  if (!option || !option->option || kind < 0 || kind > 2) return nullptr;
  const OptionInfo& o = *option->option;
  // An option without a root counts as 100 shares with a multiplier of 100, so it can still match
  // options whose root says the same.
  auto shares = [](const OptionInfo& i) { return i.root ? i.root->contractSize : 100; };
  auto multiplier = [](const OptionInfo& i) { return i.root ? i.root->premiumMultiplier : 100.0; };
  std::shared_ptr<const SymData> best;
  for (const auto& [key, data] : optionsByKey) {
    if (!data || !data->option) continue;
    const OptionInfo& c = *data->option;
    // A neighbour must have the same contract size, multiplier and put/call letter; otherwise a
    // step along the chain could land on a contract of other terms.
    if (shares(c) != shares(o) || multiplier(c) != multiplier(o) || c.putCall != o.putCall) continue;
    const OptionInfo* b = best ? best->option.get() : nullptr;
    switch (kind) {
      case 0:
        if (c.strike == o.strike && c.expiry > o.expiry && (!b || c.expiry < b->expiry)) best = data;
        break;
      case 1:
        // The tolerance keeps a strike that differs only by rounding from being taken as its own
        // neighbour.
        if (c.expiry == o.expiry && c.strike > o.strike + kPriceTolerance &&
            (!b || c.strike < b->strike - kPriceTolerance))
          best = data;
        break;
      case 2:
        if (c.expiry == o.expiry && c.strike < o.strike - kPriceTolerance &&
            (!b || c.strike > b->strike + kPriceTolerance))
          best = data;
        break;
    }
  }
  return best;
}

// For an index the live data object comes first, then a stored value that is not zero; all else
// falls back to the last price. The result can be zero, which PickDefaultStrike reads as no price
// known.
double NBComplexOptionOrderEntryImpl::UnderlierPrice() const {
  if (underlierIsIndex && underlierIndexData) return underlierIndexData->Data().value;
  if (underlierIsIndex && underlierIndexValue != 0) return underlierIndexValue;
  return underlierLast;
}

// Returns true only when it has selected an item. A strike already selected is left alone, so
// calling this again does not override a choice.
bool NBComplexOptionOrderEntryImpl::PickDefaultStrike(int leg) {
  if (leg < 0 || leg >= MaxLegs) return false;
  EditDrop& drop = *legStrikeDrops[leg];
  if (!drop.GetSelectedKey().empty() || optionsBySymbol.empty()) return false;
  const double price = UnderlierPrice();
  const std::vector<EditDrop::Entry>& items = drop.Impl().itemOrder;
  // Without a price there is nothing to be near to, so an enabled item is picked by position in
  // the list; a negative position means there is none to pick.
  if (std::fabs(price) < kPriceTolerance) {
    const int at = coentry::PickMiddleOut(static_cast<int>(items.size()), [&](int i) { return items[i].enabled; });
    if (at < 0) return false;
    drop.SelectItem(items[at]);
    return true;
  }
  std::shared_ptr<const SymData> nearest;
  double distance = 0;
  // Looks for the strike nearest the price at the row's expiration, or at any expiration while the
  // row has none (0). With a price of 101.30 and strikes 100 and 105 the distances are 1.30 and
  // 3.70, so 100 wins. On a tie the first one met stays, because the comparison is strict.
  for (const auto& [key, data] : optionsByKey) {
    if (!data || !data->option) continue;
    if (legExpirations[leg] != 0 && data->option->expiry != legExpirations[leg]) continue;
    const double d = std::fabs(data->option->strike - price);
    if (!nearest || d < distance) {
      nearest = data;
      distance = d;
    }
  }
  if (!nearest) return false;
  // The item is found by its caption, so this format must stay the one the strike list is filled
  // with; a strike that is not in the list selects nothing.
  const std::string text = coentry::FormatDecimals(nearest->option->strike, 2, 2);
  for (const EditDrop::Entry& e : items)
    if (e.caption == text) {
      drop.SelectItem(e);
      return true;
    }
  return false;
}

// Moves the strike list to the area of the price without setting the row's strike value. It takes
// the highest strike below the price and goes four entries further. With strikes 90 to 120 in
// steps of 5 and a price of 101, that is 100 at index 2, then 120 at index 6.
void NBComplexOptionOrderEntryImpl::ShowStrikeNearUnderlier(int leg) {
  if (leg < 0 || leg >= MaxLegs) return;
  const double price = UnderlierPrice();
  int at = -1;
  double distance = 99999.99;
  for (size_t i = 0; i < strikeValues.size(); ++i)
    if (strikeValues[i] < price && price - strikeValues[i] < distance) {
      distance = price - strikeValues[i];
      at = static_cast<int>(i);
    }
  // No strike lies below the price, as when the price is still zero, and the list stays where it
  // is.
  if (at < 0) return;
  // The test keeps the index in range: with 7 strikes only indexes 0 to 2 move, to 6 at most. The
  // last four stay as found. strikeTexts must run parallel to strikeValues.
  if (at < static_cast<int>(strikeValues.size()) - 4) at += 4;
  legStrikeDrops[leg]->ShowKey(strikeTexts[at]);
}

// Scans the keys instead of looking one up, because the strike is compared within a tolerance,
// which an exact map lookup can't do. An empty result means no such option; CheckLegRow then
// refuses the choice.
std::string NBComplexOptionOrderEntryImpl::FindOptionSymbol(int64_t expiration, double strike, char callPut,
                                                            const std::string& root) const {
  for (const auto& [key, data] : optionsByKey) {
    const auto& [e, k, cp, r] = key;
    if (e == expiration && std::fabs(k - strike) <= kPriceTolerance && cp == callPut && r == root) return data->symbol;
  }
  return {};
}

// Gives the caption of a contract and its position: the index in contractRoots plus one, or 0 for
// a root not listed there. The root comes from the option passed in, else from the one found by
// symbol, else it is the default root.
std::pair<std::string, int> NBComplexOptionOrderEntryImpl::ContractCaption(const std::shared_ptr<const SymData>& option,
                                                                           const std::string& symbol,
                                                                           const std::string& defaultRoot) const {
  std::shared_ptr<const SymData> known = option ? option : symbol.empty() ? nullptr : FindOption(symbol);
  const OptionInfo* info = known ? known->option.get() : nullptr;
  const std::string root = info && info->root ? info->root->root : defaultRoot;
  const int index = coentry::PositionOf(contractRoots, root);
  const int position = index < 0 ? 0 : index + 1;
  // The underlier's own root is the standard contract, with or without the leading dot: for the
  // underlier ".XYZ" both ".XYZ" and "XYZ" give "Std".
  if (root == underlierSymbol || (!underlierSymbol.empty() && underlierSymbol[0] == '.' && root == coentry::WithoutDot(underlierSymbol)))
    return {"Std", position};
  // With no option known, the size comes from the first chain entry that has this root, and stays
  // 0 when there is none.
  int32_t shares = info && info->root ? info->root->contractSize : 0;
  if (!info) {
    auto it = contractRootSet.find(root);
    for (const auto& [key, data] : optionsByKey)
      if (std::get<3>(key) == root && data->option && data->option->root) {
        shares = data->option->root->contractSize;
        break;
      }
    (void)it;
  }
  const std::string name = window ? window->ContractSizeName(shares) : std::string();
  // The form is name, blank, root, as in "Mini XYZ"; ApplyLegChoice splits a chosen contract at
  // the first blank, so the two must be changed together. Without a name the root stands alone.
  return {name.empty() ? root : name + " " + root, position};
}

// Sets the defaults of 100 first, so an order without legs, or with a first leg not found in the
// chain, keeps them. AllLegsShareContract compares with these two fields and so needs this to have
// run for the current first leg.
void NBComplexOptionOrderEntryImpl::SetContractFromFirstLeg() {
  contractMultiplier = 100.0;
  contractShares = 100;
  if (legCount <= 0) return;
  if (auto d = FindOption(legOptionSymbols[0]); d && d->option && d->option->root) {
    contractShares = d->option->root->contractSize;
    contractMultiplier = d->option->root->premiumMultiplier;
  }
}

// Starts at the second leg, as the first one supplied the values compared with. Legs whose option
// or root is unknown are passed over, so true means that no known leg differs.
bool NBComplexOptionOrderEntryImpl::AllLegsShareContract() const {
  for (int i = 1; i < legCount; ++i) {
    auto d = FindOption(legOptionSymbols[i]);
    if (!d || !d->option || !d->option->root) continue;
    if (d->option->root->contractSize != contractShares || d->option->root->premiumMultiplier != contractMultiplier)
      return false;
  }
  return true;
}

// ---- modes

void NBComplexOptionOrderEntryImpl::SetOrderMode(int32_t mode) {
  // The previous mode is recorded even when the mode stays the same; the return below then leaves
  // the layout, the setting and the legs untouched.
  previousOrderMode = orderMode;
  orderMode = mode;
  if (previousOrderMode == mode) return;
  orderModeRadio->Select(mode);
  // While this is set, RemoveLeg neither moves rows up nor detaches the controls of the old entry
  // row. It matters on the way to several legs, where ShowMultiLegLayout calls ResetOrder, which
  // removes the leg. It has to be cleared again before legs are removed one by one.
  changingOrderMode = true;
  if (mode == coentry::kSingle)
    ShowSingleLegLayout();
  else
    ShowMultiLegLayout();
  orderModeSetting.Set(mode == coentry::kSingle ? "1" : "2", true);
  changingOrderMode = false;
  if (window) window->ApplyAndRepaint();
}

// Cuts the order down to its first leg: the other rows, the ratio and the equity leg are emptied
// and their controls detached. The two layout flags make a second call for the same layout do
// nothing.
void NBComplexOptionOrderEntryImpl::ShowSingleLegLayout() {
  if (singleLayoutShown) return;
  singleLayoutShown = true;
  multiLayoutShown = false;
  savedSpreadDrop->Detach();
  strategyDrop->Detach();  // a disabled drop still draws
  legRatioTexts[0].clear();
  // Counts the entry row below the last leg too, since it has controls and may hold a half-made
  // choice. With two legs, rows is 3 and the loop clears rows 1 and 2. It needs the old legCount,
  // which is cut only afterwards.
  const int rows = legCount < MaxLegs ? legCount + 1 : legCount;
  for (int r = 1; r < rows; ++r) {
    for (auto* d : {legTypeDrops[r].get(), legExpirationDrops[r].get(), legStrikeDrops[r].get(),
                    legContractDrops[r].get(), legSideDrops[r].get()}) {
      d->Select("");
      d->Detach();
    }
    legRatioSpins[r]->SetText("");
    legRatioSpins[r]->Detach();
    legPriceSpins[r]->SetText("");
    legPriceSpins[r]->Detach();
    legButtons[r]->Detach();
    ClearRow(r, true);
  }
  pricesDerived = false;
  // Disarmed so that emptying the net price box does not count as a price typed by the user.
  priceEditArmed = false;
  SetQuantityText(std::to_string(defaultQuantity));
  SetPriceText("", false);
  priceEditArmed = true;
  routeChosenByUser = false;
  if (legCount > 0) legCount = 1;
  // AddLeg opens an entry row only while legCount is below this limit. With a limit of 1 the first
  // leg brings the count to 1, and no second row appears.
  legRowLimit = 1;
  legRatios[0] = 0;
  legRatioTexts[0].clear();
  legRatioSpins[0]->SetText("");
  legRatioSpins[0]->Detach();
  if (window) window->LayoutRows();
  if (hasEquityLeg) {
    for (auto* e : {equitySideDrop.get(), equitySharesDrop.get()}) {
      e->Select("");
      e->Detach();
    }
    equityPriceSpin->SetText("");
    equityPriceSpin->Detach();
    equitySideText.clear();
    equitySharesText.clear();
    equityPriceText.clear();
    equitySide = equityShares = 0;
    equityPrice = 0;
    equityPriceFromBid = equityPriceFromAsk = equityPriceFromMid = false;
    equityLegButton->Label() = "Add Equity Leg";
    hasEquityLeg = false;
  }
  for (auto* b : {resetButton.get(), reverseButton.get(), equityLegButton.get(), saveAsButton.get()}) b->Detach();
}

void NBComplexOptionOrderEntryImpl::ShowMultiLegLayout() {
  if (multiLayoutShown) return;
  multiLayoutShown = true;
  singleLayoutShown = false;
  // Raised again so that AddLeg can open an entry row below a new leg.
  legRowLimit = MaxLegs;
  AttachElement(window, savedSpreadDrop);
  AttachElement(window, strategyDrop);
  strategyDrop->SetVisible(true);
  AttachElement(window, legRatioSpins[0]);
  if (legCount > 0) {
    legRatios[0] = 1;
    legRatioTexts[0] = "1";
    legRatioSpins[0]->SetText("1");
  }
  // A single leg is carried over by loading it anew. Symbol, side and price are copied first
  // because ResetOrder clears the row they sit in. The price goes back last, since a change of
  // side can empty a leg's price.
  if (legCount == 1) {
    const std::string symbol = legOptionSymbols[0];
    const int32_t side = legSides[0];
    const std::string price = legPriceTexts[0];
    ResetOrder(false);
    if (window) window->LoadLegs({symbol}, {1});
    if (side > 0) HandleMenuSelection(coentry::SideCaption(side, plainSides), coentry::kLegSideId, 0, side);
    if (!price.empty()) SetLegPriceText(price, coentry::kLegPriceId);
  }
  for (auto* b : {resetButton.get(), reverseButton.get(), equityLegButton.get(), saveAsButton.get()})
    if (window && window->ElementService()) b->AttachTo(window->ElementService());
}

// ---- strategies and derived prices

void NBComplexOptionOrderEntryImpl::ResetStrategyChoice() {
  // Side changes end up here through ApplyLegChoice. Without this test, setting the sides of a
  // strategy would drop the very strategy being applied.
  if (applyingStrategy) return;
  strategyDrop->SetTextColor(disabledColor);
  // An index of -1 means that no strategy is chosen.
  strategyIndex = -1;
  strategyText.clear();
  strategyChoiceEnabled = false;
  strategyDrop->SetEnabledKeys({"nothing"});
  strategyDrop->Select("Strategies");
}

// Turns the chosen strategy into leg sides, ratios and, where the plan has one, an equity leg. The
// legs must already be in their rows, because the plan is worked out from their type, strike and
// expiration.
void NBComplexOptionOrderEntryImpl::ApplyStrategySides() {
  if (hasEquityLeg && strategyIndex > 2) ToggleEquityLeg(equityLegButton.get());
  // Emptied first, so that the return below, for legs that yield no plan, leaves no earlier plan
  // behind to price from.
  strategyPricePlan = coentry::StrategyPlan{};
  std::vector<coentry::StrategyLegIn> legs;
  for (int i = 0; i < legCount; ++i) legs.push_back({legCallPut[i], legStrikes[i], legExpirations[i]});
  const coentry::StrategyPlan plan = coentry::PlanStrategy(strategyIndex, legs);
  if (plan.sides.empty()) return;
  // The equity leg takes the share count of one contract of the first leg: a contract size of 100
  // selects "100". If the size is unknown this stays 0 and the equity leg's shares are not set
  // here.
  int32_t shares = 0;
  if (plan.equityLeg && legCount > 0)
    if (auto d = FindOption(legOptionSymbols[0]); d && d->option && d->option->root) shares = d->option->root->contractSize;
  if (plan.equityLeg) {
    if (!hasEquityLeg) ToggleEquityLeg(equityLegButton.get());
    OnMenuCommand(coentry::EquitySideCaption(plan.equitySide), coentry::kEquitySideKey + plan.equitySide);
    if (shares > 0) {
      equitySharesDrop->Select(std::to_string(shares));
      equitySharesText = std::to_string(shares);
      equityShares = shares;
    }
  }
  // Works by row: entry i of the sides and of the ratios belongs to leg i, so the plan must keep
  // the order in which the legs were passed in.
  for (size_t i = 0; i < plan.sides.size(); ++i) {
    const int32_t side = plan.sides[i];
    HandleMenuSelection(coentry::SideCaption(side, plainSides), coentry::kLegSideId, static_cast<int32_t>(i), side);
    SetLegRatioText(std::to_string(plan.ratios[i]), coentry::kLegRatioId + static_cast<int32_t>(i));
  }
  // Stored only once the sides and ratios are in place, so that the legs are not priced from a
  // plan that is half applied.
  strategyPricePlan = plan;
  // The window prices the legs from the plan once their quotes are in.
  if (window) window->SetWindowTimer(coentry::kTimerLegPriceFill, 400);
}

// Called when legs, sides or ratios change, because derived prices belong to the order as it was.
// A stop order keeps its derived prices.
void NBComplexOptionOrderEntryImpl::ClearDerivedPrices() {
  if (!pricesDerived || orderIsStop) return;
  equityPriceSpin->SetTextColor(static_cast<COLORREF>(textColor.value.value));
  // pricesDerived is still true at this point, so if the price edit leads back here it would start
  // the same edit again; the guard stops that.
  if (!priceEditGuard_) {
    priceEditGuard_ = true;
    OnLegPriceEdited("", coentry::kLegPriceId);
    priceEditGuard_ = false;
  }
  pricesDerived = false;
  priceSpin->SetTextColor(plainPriceColor);
  if (window) window->ApplyAndRepaint();
}

// ---- leg rows

void NBComplexOptionOrderEntryImpl::ClearRow(int r, bool dropQuote) {
  // Empties a row's values and controls, except the contract drop and autoPrice, which callers set
  // themselves where needed. It does not change legCount.
  if (r < 0 || r >= MaxLegs) return;
  // Unregisters this object from the quote before the pointer is dropped. RemoveLeg passes false
  // for its freed row, whose quote has by then moved up a row or been detached.
  if (dropQuote && legQuotes[r]) legQuotes[r]->Detach(this);
  legQuotes[r].reset();
  legOptionSymbols[r].clear();
  legSides[r] = legRatios[r] = 0;
  legCallPut[r] = 0;
  legExpirations[r] = 0;
  legStrikes[r] = legPrices[r] = legBids[r] = legAsks[r] = legMids[r] = legLasts[r] = 0;
  legPriceFromBid[r] = legPriceFromAsk[r] = legPriceFromMid[r] = false;
  legPriceFilled[r] = false;
  legExpirationTexts[r].clear();
  legStrikeTexts[r].clear();
  legSideTexts[r].clear();
  legRatioTexts[r].clear();
  legPriceTexts[r].clear();
  legContractTexts[r].clear();
  legChoiceFlags[r] = 0;
  // The values are cleared even when the row has no controls yet.
  if (legTypeDrops[r]) {
    for (auto* d : {legTypeDrops[r].get(), legExpirationDrops[r].get(), legStrikeDrops[r].get(), legSideDrops[r].get()})
      d->Select("");
    legRatioSpins[r]->SetText("");
    legPriceSpins[r]->SetText("");
  }
}

namespace {

// The values of one row that move with it.
struct RowValues {
  std::string symbol, expirationText, strikeText, root, sideText, ratioText, priceText;
  int64_t expiration = 0;
  double strike = 0, price = 0, bid = 0, ask = 0, mid = 0, last = 0;
  char callPut = 0;
  int32_t side = 0, ratio = 0;
  bool fromBid = false, fromAsk = false, fromMid = false;
  uint16_t flags = 0;
  std::shared_ptr<MarketData::Data> quote;
};

}  // namespace

// Turns the entry row, at index legCount, into a leg and opens the next entry row. It does not set
// the option symbol; CheckLegRow stores that in the row first. With all rows in use the call is
// ignored.
void NBComplexOptionOrderEntryImpl::AddLeg(char callPut, int64_t expiration, double strike, const std::string& root,
                                           int32_t contractSizeCode) {
  const int r = legCount;
  if (r >= MaxLegs) return;
  ClearDerivedPrices();
  legExpirations[r] = expiration;
  legExpirationTexts[r] = FormatExpiryDate(expiration);
  legStrikes[r] = strike;
  legStrikeTexts[r] = coentry::FormatDecimals(strike, 2, 2);
  legContractTexts[r] = root;
  legCallPut[r] = callPut;
  if (window) window->ClearRowMark(r);
  // Only an order of several legs has ratios; in single mode the ratio stays 0 and its box empty.
  if (orderMode == coentry::kMultiple) {
    legRatioSpins[r]->SetText("1");
    legRatios[r] = 1;
    legRatioTexts[r] = "1";
  }
  legExpirationDrops[r]->Select(legExpirationTexts[r]);
  legStrikeDrops[r]->Select(legStrikeTexts[r]);
  legContractDrops[r]->Select(ContractCaption(nullptr, legOptionSymbols[r], root).first);
  legTypeDrops[r]->Select(callPut == 'C' ? "Call" : "Put");
  // The row is complete, so a later change of a single part is enough for CheckLegRow to look up
  // the new option.
  legChoiceFlags[r] = kAllChoices;
  legCount = r + 1;
  if (legCount < legRowLimit) {
    const int n = legCount;
    AttachElement(window, legButtons[n]);
    for (auto* d : {&legTypeDrops[n], &legExpirationDrops[n], &legStrikeDrops[n], &legContractDrops[n], &legSideDrops[n]})
      AttachElement(window, *d);
    AttachElement(window, legRatioSpins[n]);
    AttachElement(window, legPriceSpins[n]);
    legStrikes[n] = 0;
    legStrikeDrops[n]->Select("");
    legContractDrops[n]->Select("");
    // The lists are filled before the strike list is moved, so that there are entries to move to.
    FillLegLists(n);
    ShowStrikeNearUnderlier(n);
  }
  (void)contractSizeCode;
  if (window) window->LayoutRows();
  legsChanged = true;
  SetStatusText("");
  if (window) window->ScheduleApply();
}

// Takes leg k out, moves the legs below it up by one and makes the freed row the new entry row.
// With legs A, B and C, removing row 0 puts B in row 0 and C in row 1; row 2 is cleared for entry,
// and row 3, the old entry row, is cleared and detached.
void NBComplexOptionOrderEntryImpl::RemoveLeg(int k) {
  if (k < 0 || k >= legCount) return;
  ClearDerivedPrices();
  const int oldCount = legCount;
  std::shared_ptr<MarketData::Data> removed = legQuotes[k];
  if (removed) removed->Detach(this);
  legQuotes[k].reset();
  // Ends the watch on the option's static data if it is for this leg. This must come before the
  // rows move, as it compares with the symbol still in row k. During shutdown the quote service is
  // no longer called.
  if (legWatchQuote && watchedSymbol_ == legOptionSymbols[k]) {
    legWatchQuote->Set()->RemoveAll(Slot());
    MarketDataHost& env = marketData;
    if (!env.ShuttingDown())
      if (auto service = env.QuoteService())
        if (auto map = service->Map("optionInfoStatic")) map->Unsubscribe(watchedSymbol_, this, 1);
    legWatchQuote.reset();
    watchedSymbol_.clear();
  }
  int bottom = k;
  // During a mode change nothing moves up: ResetOrder removes from the last leg down, so no leg
  // sits below the one being removed.
  if (!changingOrderMode) {
    for (int r = k; r + 1 < oldCount; ++r) {
      const int f = r + 1;
      legOptionSymbols[r] = legOptionSymbols[f];
      legExpirations[r] = legExpirations[f];
      legExpirationTexts[r] = legExpirationTexts[f];
      legStrikes[r] = legStrikes[f];
      legStrikeTexts[r] = legStrikeTexts[f];
      legContractTexts[r] = legContractTexts[f];
      legCallPut[r] = legCallPut[f];
      legSides[r] = legSides[f];
      legSideTexts[r] = legSideTexts[f];
      legRatios[r] = legRatios[f];
      legRatioTexts[r] = legRatioTexts[f];
      legPrices[r] = legPrices[f];
      legPriceTexts[r] = legPriceTexts[f];
      legBids[r] = legBids[f];
      legAsks[r] = legAsks[f];
      legMids[r] = legMids[f];
      legLasts[r] = legLasts[f];
      legPriceFromBid[r] = legPriceFromBid[f];
      legPriceFromAsk[r] = legPriceFromAsk[f];
      legPriceFromMid[r] = legPriceFromMid[f];
      legPriceFilled[r] = legPriceFilled[f];
      autoPrice[r] = autoPrice[f];
      legChoiceFlags[r] = legChoiceFlags[f];
      // The quote object itself moves with its leg. It must not be detached here, or the leg would
      // stop getting updates in its new row.
      legQuotes[r] = legQuotes[f];
      legQuotes[f].reset();
      legExpirationDrops[r]->Select(legExpirationTexts[r]);
      legStrikeDrops[r]->Select(legStrikeTexts[r]);
      legContractDrops[r]->Select(ContractCaption(nullptr, legOptionSymbols[r], legContractTexts[r]).first);
      legTypeDrops[r]->Select(legCallPut[r] == 'C' ? "Call" : legCallPut[r] ? "Put" : "");
      legSideDrops[r]->Select(legSideTexts[r]);
      legRatioSpins[r]->SetText(legRatioTexts[r]);
      legPriceSpins[r]->SetText(legPriceTexts[r]);
      bottom = f;
    }
  }
  // The freed bottom row; its quote moved up with its leg (or was detached above).
  legQuotes[bottom].reset();
  ClearRow(bottom, false);
  // The freed row fills in its own price again, unless both price bases are negative.
  autoPrice[bottom] = buyPriceBasis >= 0 || sellPriceBasis >= 0;
  // oldCount is the index of the old entry row. With all rows in use there was none, and the index
  // would lie past the arrays.
  if (bottom + 1 < MaxLegs && oldCount < MaxLegs) ClearRow(oldCount, true);
  if (!changingOrderMode) {
    legHighlightGroups[bottom]->SetHighlightAll(true);
    if (orderMode == coentry::kMultiple && oldCount >= 1 && oldCount <= 3) {
      const int old = oldCount;
      legHighlightGroups[old]->SetHighlightAll(false);
      legButtons[old]->Detach();
      for (auto* d : {legTypeDrops[old].get(), legExpirationDrops[old].get(), legStrikeDrops[old].get(),
                      legContractDrops[old].get(), legSideDrops[old].get()})
        d->Detach();
      legRatioSpins[old]->Detach();
      legPriceSpins[old]->Detach();
    }
  }
  // Falls by one for each leg removed, which is what ends the loop in ResetOrder.
  legCount = oldCount - 1;
  SetStatusText("");
  if (window) window->ScheduleApply();
}

// The row is found by comparing button pointers, the entry row included. On a leg the button
// removes it; on the entry row it only discards the choices made so far, as that row is not
// counted in legCount.
bool NBComplexOptionOrderEntryImpl::OnLegButton(ClickText* button) {
  const int rows = legCount < MaxLegs ? legCount + 1 : legCount;
  for (int r = 0; r < rows; ++r) {
    if (legButtons[r].get() != button) continue;
    if (r < legCount) {
      RemoveLeg(r);
    } else {
      ClearRow(r, true);
      // ClearRow leaves the contract drop alone, so it is emptied here.
      legContractDrops[r]->Select("");
      ShowStrikeNearUnderlier(r);
    }
    break;
  }
  if (button) button->Invalidate();
  if (window) window->ScheduleApply();
  return true;
}

// The row is the distance of the identifier from kLegRatioId. An empty text stays empty with a
// ratio of 0, while "0" or a text that does not start with a number becomes "1", so a ratio that
// has been typed is not zero.
void NBComplexOptionOrderEntryImpl::SetLegRatioText(const std::string& text, int32_t identifier) {
  const int r = identifier - coentry::kLegRatioId;
  if (r < 0 || r >= MaxLegs) return;
  std::string t = text;
  int32_t value = 0;
  if (!t.empty()) {
    value = static_cast<int32_t>(std::strtol(t.c_str(), nullptr, 10));
    if (value == 0) {
      t = "1";
      value = 1;
    }
  }
  legRatioSpins[r]->SetText(t);
  legRatioTexts[r] = t;
  legRatios[r] = value;
  ClearDerivedPrices();
  if (window) window->ScheduleApply();
}

// Swaps buy and sell on the equity leg and on every row that has a side. A price taken from the
// ask or the bid is taken again from the opposite one; a price from the mid stays.
bool NBComplexOptionOrderEntryImpl::OnReverse(ClickText* button) {
  if (!reverseEnabled) {
    if (button) button->Invalidate();
    return true;
  }
  // The reverse ends a typed net price, one still in the box's editor too.
  DropNetPriceEdit();
  ClearDerivedPrices();
  if (hasEquityLeg && equitySide > 0) {
    const bool nowSell = equitySide == coentry::kEquityBuy;
    equitySide = nowSell ? coentry::kEquitySell : coentry::kEquityBuy;
    equitySideText = nowSell ? "Sell" : "Buy";
    // MaxLegs, one past the last leg row, stands for the equity leg here. Mark 0 is clicked when a
    // leg priced from the ask now sells, mark 1 when one priced from the bid now buys.
    if (nowSell && equityPriceFromAsk && window) window->ClickPriceMark(MaxLegs, 0);
    if (!nowSell && equityPriceFromBid && window) window->ClickPriceMark(MaxLegs, 1);
    equitySideDrop->Select(equitySideText);
  }
  // The entry row counts as well, since a side may be chosen there before the option is complete.
  const int rows = legCount < MaxLegs ? legCount + 1 : legCount;
  for (int r = 0; r < rows; ++r) {
    if (legSides[r] <= 0) continue;
    // Plain sides know just two codes, kBuyOpen and kSellClose, which swap. Otherwise opening
    // stays opening and closing stays closing: kBuyOpen swaps with kSellOpen, kBuyClose with
    // kSellClose. Reversing twice therefore gives the first side back.
    int32_t to;
    if (plainSides)
      to = legSides[r] == coentry::kBuyOpen ? coentry::kSellClose : coentry::kBuyOpen;
    else
      to = legSides[r] == coentry::kBuyOpen ? coentry::kSellOpen : legSides[r] == coentry::kBuyClose ? coentry::kSellClose
                                               : legSides[r] == coentry::kSellClose ? coentry::kBuyClose : coentry::kBuyOpen;
    legSides[r] = to;
    legSideTexts[r] = coentry::SideCaption(to, plainSides);
    legSideDrops[r]->Select(legSideTexts[r]);
    // Relies on the order of the side codes, with the sells from kSellClose upwards.
    // ApplyLegChoice splits them by number too.
    const bool sells = to >= coentry::kSellClose;
    if (sells && legPriceFromAsk[r] && window) window->ClickPriceMark(r, 0);
    if (!sells && legPriceFromBid[r] && window) window->ClickPriceMark(r, 1);
  }
  // ClearDerivedPrices leaves the derived prices of a stop order in place; the net price then
  // changes its sign, 1.25 becoming -1.25.
  if (pricesDerived) {
    netPrice = -netPrice;
    priceText = coentry::FormatDecimals(netPrice, 2, 4);
    WriteNetPriceBox(priceText);
  }
  // The sides were written directly, not through ApplyLegChoice, so the strategy choice has to be
  // dropped here.
  ResetStrategyChoice();
  if (window) window->ScheduleApply();
  if (button) button->Invalidate();
  return true;
}

// Empties the order. With full false the drop lists and the order type stay, as when the mode
// changes; with full true the lists, the window's figures and the ready flags go as well.
void NBComplexOptionOrderEntryImpl::ResetOrder(bool full) {
  const COLORREF tc = static_cast<COLORREF>(textColor.value.value);
  for (int r = 0; r < MaxLegs; ++r) {
    legPriceFromBid[r] = legPriceFromAsk[r] = legPriceFromMid[r] = false;
    if (pricesDerived) legPriceSpins[r]->SetTextColor(tc);
    if (full) {
      legStrikeDrops[r]->Select("");
      legContractDrops[r]->Select("");
    }
  }
  equityPriceFromBid = equityPriceFromAsk = equityPriceFromMid = false;
  if (pricesDerived) equityPriceSpin->SetTextColor(tc);
  // Cleared before the legs go, so that ClearDerivedPrices returns at once in each RemoveLeg and
  // starts no price edit. The colours it would have restored are set above.
  pricesDerived = false;
  while (legCount > 0) RemoveLeg(legCount - 1);
  // Row 0 is now the entry row and may hold a half-made choice even if there was no leg to remove.
  ClearRow(0, true);
  legContractDrops[0]->Select("");
  ShowStrikeNearUnderlier(0);
  // ClearRow has just emptied the root. A partial reset keeps the chain, so the standard root goes
  // back in; after a full reset CheckLegRow fills it in once the other parts are chosen.
  legContractTexts[0] = full ? std::string() : coentry::WithoutDot(underlierSymbol);
  if (full) {
    chainReady = underlierQuoteSeen = reverseEnabled = goEnabled = saveEnabled = false;
    legsChanged = true;
    orderIsMarket = orderIsStop = false;
    equityPrice = stopPrice = 0;
    netTotal = 0;
    if (window) window->ClearWindowFigures();
    for (int r = 0; r < MaxLegs; ++r) {
      legExpirationDrops[r]->SetItems({});
      legStrikeDrops[r]->SetItems({});
      legContractDrops[r]->SetItems({EditDrop::Entry("Std", coentry::kLegContractId + r)});
      if (window) window->ClearRowMark(r);
    }
    if (!orderTypeNames.empty()) {
      // A default position past the end of the list falls back to the first order type.
      const int at = defaultOrderTypeIndex < static_cast<int>(orderTypeNames.size()) ? defaultOrderTypeIndex : 0;
      HandleMenuSelection(orderTypeNames[at], coentry::kOrderTypeKey, -1, at);
    }
  }
  if (hasEquityLeg) ToggleEquityLeg(equityLegButton.get());
  // The boxes are rewritten with the price edit disarmed, so that the empty net price does
  // not count as typed.
  priceEditArmed = false;
  SetQuantityText(std::to_string(defaultQuantity));
  SetPriceText("", false);
  priceEditArmed = true;
  // A net price still being typed keeps its mark, so the reset does not take the box away from the
  // user.
  if (!NetPriceBeingTyped()) netPriceTyped = false;
  routeChosenByUser = false;
  if (window) window->ClearOrderText();
  if (!singleRoutes.empty() && singleRouteIndex < static_cast<int>(singleRoutes.size()))
    HandleMenuSelection(singleRoutes[singleRouteIndex], coentry::kRouteKey, -1, singleRouteIndex);
  const int at = coentry::TifPositionOfCode(defaultTifCode);
  if (at < static_cast<int>(tifNames.size())) OnMenuCommand(tifNames[at], coentry::kTifKey + at);
}

// ---- the leg kinds of HandleMenuSelection

void NBComplexOptionOrderEntryImpl::ApplyLegChoice(const std::string& c, int32_t kind, int32_t r, int32_t i) {
  // Writes one choice into row r: c is the caption and i the position in the list, or the code for
  // a side. The value being replaced goes into the undo record, from which CheckLegRow, which has
  // to run next, tells whether anything really changed.
  if (r < 0 || r >= MaxLegs) return;
  LegChoiceUndo undo;
  undo.kind = kind;
  switch (kind) {
    case coentry::kLegTypeId:
      legTypeDrops[r]->Select(c);
      undo.letter = legCallPut[r];
      // Keeps the first letter, "Call" giving 'C' and "Put" giving 'P', which is the form the
      // chain keys are compared with. An empty caption gives 0, not chosen.
      legCallPut[r] = c.empty() ? 0 : c[0];
      legChoiceFlags[r] |= 1;
      break;
    case coentry::kLegExpirationId:
      legExpirationDrops[r]->Select(c);
      legExpirationTexts[r] = c;
      undo.expiration = legExpirations[r];
      // A position outside the list gives 0, which CheckLegRow takes as no expiration chosen.
      legExpirations[r] = i >= 0 && i < static_cast<int>(expirationValues.size()) ? expirationValues[i] : 0;
      legChoiceFlags[r] |= 2;
      break;
    case coentry::kLegStrikeId:
      legStrikeDrops[r]->Select(c);
      legStrikeTexts[r] = c;
      undo.strike = legStrikes[r];
      // A strike that was typed and has no list position is read from its text.
      legStrikes[r] = i >= 0 && i < static_cast<int>(strikeValues.size()) ? strikeValues[i] : coentry::ParseNumber(c);
      legChoiceFlags[r] |= 4;
      break;
    // Separates what is shown from the root used for the search. "Mini XYZ" shows "Mini" and
    // searches "XYZ", "Std" searches the underlier's root, and a single word serves as both.
    case coentry::kLegContractId: {
      std::string shown = c, root = c;
      if (c == "Standard" || c == "Std") {
        root = underlierSymbol;
        shown = "Std";
      } else if (const size_t blank = c.find(' '); blank != std::string::npos) {
        shown = c.substr(0, blank);
        root = c.substr(blank + 1);
      }
      shown = coentry::WithoutDot(shown);
      root = coentry::WithoutDot(root);
      undo.root = legContractTexts[r];
      legContractTexts[r] = root;
      legContractDrops[r]->Select(shown);
      legChoiceFlags[r] |= 8;
      break;
    }
    case coentry::kLegSideId: {
      // A side chosen by its number alone (a modified order's legs, a populated set) shows
      // its caption as a choice from the list would.
      const std::string caption = c.empty() ? coentry::SideCaption(i, plainSides) : c;
      legSideDrops[r]->Select(caption);
      legSideTexts[r] = caption;
      const int32_t before = legSides[r];
      legSides[r] = i;
      // Choosing the same side again keeps the derived prices and the strategy.
      if (before != i) {
        // A price the refresh filled for the other side (a sell's bid) is the new side's to fill.
        if (legPriceFilled[r] && (before <= 2) != (i <= 2)) RefillLegPrice(r, false);
        ClearDerivedPrices();
        ResetStrategyChoice();
      }
      // Returns without touching lastUndo_, because a side does not decide which option the leg
      // is.
      return;
    }
    default: return;
  }
  lastUndo_ = undo;
}

// Takes back the part chosen last by emptying it; the earlier value is not restored. Its flag goes
// too, so CheckLegRow waits for a new choice. The contract goes back to the standard one and keeps
// its flag, as a root is then still chosen. The row must be in range; CheckLegRow has tested it.
void NBComplexOptionOrderEntryImpl::UndoLegChoice(int r) {
  switch (lastUndo_.kind) {
    case coentry::kLegTypeId:
      legTypeDrops[r]->Select("");
      legCallPut[r] = 0;
      legChoiceFlags[r] &= ~1;
      break;
    case coentry::kLegExpirationId:
      legExpirationDrops[r]->Select("");
      legExpirations[r] = 0;
      legExpirationTexts[r].clear();
      legChoiceFlags[r] &= ~2;
      break;
    case coentry::kLegStrikeId:
      legStrikeDrops[r]->Select("");
      legStrikes[r] = 0;
      legStrikeTexts[r].clear();
      legChoiceFlags[r] &= ~4;
      ShowStrikeNearUnderlier(r);
      break;
    case coentry::kLegContractId:
      legContractDrops[r]->Select("Std");
      legContractTexts[r] = coentry::WithoutDot(underlierSymbol);
      break;
    default: break;
  }
}

// Runs after a choice. On the entry row it adds a leg once the parts name an option in the chain;
// on an existing leg it switches to the option now named. If there is none, the last choice is
// undone with a message and a beep.
void NBComplexOptionOrderEntryImpl::CheckLegRow(int32_t kind, int r) {
  if (r < 0 || r >= MaxLegs) return;
  auto refuse = [&] {
    SetStatusText("There is no option available for the values chosen.");
    if (window) window->Beep();
  };
  if (r == legCount) {
    // The strike is tested by its text and the other two by value. The contract may be missing,
    // since the standard one is filled in below.
    const bool three = legCallPut[r] != 0 && legExpirations[r] != 0 && !legStrikeTexts[r].empty();
    if (three && legContractTexts[r].empty()) {
      legContractTexts[r] = coentry::WithoutDot(underlierSymbol);
      legContractDrops[r]->Select("Std");
    }
    if (!three || legContractTexts[r].empty()) return;
    const std::string symbol = FindOptionSymbol(legExpirations[r], legStrikes[r], legCallPut[r], legContractTexts[r]);
    if (!symbol.empty() && optionsBySymbol.count(symbol)) {
      // Must be stored before AddLeg, which reads the symbol for the contract caption and does not
      // set it.
      legOptionSymbols[r] = symbol;
      WatchLegSymbol(symbol);
      const auto d = FindOption(symbol);
      AddLeg(legCallPut[r], legExpirations[r], legStrikes[r], legContractTexts[r],
             d && d->option && d->option->root ? d->option->root->contractTypeCode : 0);
    } else {
      refuse();
      UndoLegChoice(r);
    }
    return;
  }
  // Relies on the identifiers from kLegTypeId to kLegContractId being consecutive. Other kinds,
  // such as a side, don't change the option.
  if (kind < coentry::kLegTypeId || kind > coentry::kLegContractId || r >= legCount) return;
  if ((legChoiceFlags[r] & kAllChoices) != kAllChoices) return;
  const std::string symbol = FindOptionSymbol(legExpirations[r], legStrikes[r], legCallPut[r], legContractTexts[r]);
  if (symbol.empty() || !optionsBySymbol.count(symbol)) {
    refuse();
    // The leg stays in the order, but without symbol, quote or figures, so that it does not go on
    // showing prices of an option that is no longer chosen.
    if (legQuotes[r]) legQuotes[r]->Detach(this);
    legQuotes[r].reset();
    legOptionSymbols[r].clear();
    legBids[r] = legAsks[r] = legMids[r] = legLasts[r] = 0;
    UndoLegChoice(r);
    return;
  }
  // Choosing the same value again keeps the quote and the price. After an undone type, expiration
  // or strike the stored value is 0, so choosing even the earlier one counts as a change and
  // brings the quote back.
  const bool changed =
      (lastUndo_.kind == coentry::kLegTypeId && lastUndo_.letter != legCallPut[r]) ||
      (lastUndo_.kind == coentry::kLegExpirationId && lastUndo_.expiration != legExpirations[r]) ||
      (lastUndo_.kind == coentry::kLegStrikeId && std::fabs(lastUndo_.strike - legStrikes[r]) > kPriceTolerance) ||
      (lastUndo_.kind == coentry::kLegContractId && lastUndo_.root != legContractTexts[r]);
  if (!changed) return;
  // Detached from the old option first, otherwise its updates could still arrive for a row that
  // shows another one.
  if (legQuotes[r]) legQuotes[r]->Detach(this);
  legOptionSymbols[r] = symbol;
  legQuotes[r] = std::make_shared<MarketData::Data>(marketData, symbol);
  legQuotes[r]->Attach(this, MarketData::FieldMaskOf({MarketData::FieldMask::kLevel1, MarketData::FieldMask::kTrades}));
  RefillLegPrice(r, true);
}

// Empties the leg's price so that the refresh can fill it again. After a change of side newOption
// is false and the bid, ask, mid and last stay, as they are still those of the same option.
void NBComplexOptionOrderEntryImpl::RefillLegPrice(int r, bool newOption) {
  if (r < 0 || r >= MaxLegs) return;
  legPriceSpins[r]->SetText("");
  legPriceTexts[r].clear();
  legPrices[r] = 0;
  legPriceFromBid[r] = legPriceFromAsk[r] = legPriceFromMid[r] = false;
  legPriceFilled[r] = false;
  // The old option's figures would fill it at once with another contract's price.
  if (newOption) legBids[r] = legAsks[r] = legMids[r] = legLasts[r] = 0;
  // Turns automatic pricing back on for the row even if it was off, unless both bases are
  // negative.
  autoPrice[r] = buyPriceBasis >= 0 || sellPriceBasis >= 0;
  ArmRefresh();
}

}  // namespace nbui::options
