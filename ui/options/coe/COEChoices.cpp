// The complex order entry's list choices: routing an entry's identifier to its kind, the
// order terms (time in force, route, order type, strategy, equity side), the symbol box, the
// quantity and the equity leg button.
#include <cstdlib>

#include "config/QVConfig.h"
#include "ui/controls/EditSpin.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/WindowService.h"
#include "ui/options/coe/COEInternal.h"
#include "ui/options/coe/NBComplexOptionOrderEntryImpl.h"

using nbui::draw::ClickText;

namespace nbui::options {

using nbrt::kTifGoodTillCanceled;

// Turns a list identifier into a kind, a leg and a position for HandleMenuSelection. The ranges
// are tested from the highest start down, so each test needs only a lower bound and their order
// matters. Identifiers from 281 to 310 and below 191 are ignored.
void NBComplexOptionOrderEntryImpl::OnMenuCommand(const std::string& caption, int32_t id) {
  int32_t kind, leg = 0, index;
  if (id >= 900000) {
    kind = coentry::kLegSideId;
  } else if (id >= 800000) {
    kind = coentry::kLegContractId;
  } else if (id >= 700000) {
    kind = coentry::kLegStrikeId;
  } else if (id >= 600000) {
    kind = coentry::kLegExpirationId;
  } else if (id >= 500000) {
    kind = coentry::kLegTypeId;
  } else if (id >= 1200) {
    kind = coentry::kEquitySideKey;
  } else if (id >= 400) {
    kind = coentry::kStrategyKey;
  } else if (id >= 311) {
    kind = coentry::kSavedSpreadKey;
  } else if (id >= 281) {
    return;
  } else if (id >= 251) {
    kind = coentry::kOrderTypeKey;
  } else if (id >= 221) {
    kind = coentry::kRouteKey;
  } else if (id >= 191) {
    kind = coentry::kTifKey;
  } else {
    return;
  }
  // Leg identifiers carry the leg in the thousands: 703012 lies in the strike range and gives leg
  // 3, position 12. This needs each leg constant to be a thousandth of its range's start.
  if (kind >= coentry::kLegTypeId && kind <= coentry::kLegSideId) {
    const int32_t base = kind * 1000;
    leg = (id - base) / 1000;
    index = id % 1000;
  } else {
    // For the order terms the kind constant doubles as the first identifier of its range, so the
    // difference is the position in the list.
    index = id - kind;
  }
  HandleMenuSelection(caption, kind, leg, index);
}

// Applies one choice to the control, its text and its value together. A negative leg makes the
// choice quietly: the status text stays, and the common end neither marks the legs changed nor
// schedules an apply.
void NBComplexOptionOrderEntryImpl::HandleMenuSelection(const std::string& c, int32_t kind, int32_t leg, int32_t i) {
  if (leg >= 0) SetStatusText("");
  switch (kind) {
    case coentry::kTifKey:
      if (i < 0 || i >= static_cast<int>(tifCodes.size())) return;
      tifDrop->Select(c);
      tifName = c;
      tifCode = tifCodes[i];
      tifIndex = i;
      // Good till canceled brings its own route, replacing the current one, provided that
      // gtcRouteIndex lies inside singleRoutes.
      if (tifCode == kTifGoodTillCanceled && gtcRouteIndex < static_cast<int>(singleRoutes.size())) {
        routeName = singleRoutes[gtcRouteIndex];
        routeIndex = gtcRouteIndex;
        routeDrop->Select(routeName);
      }
      break;
    case coentry::kRouteKey:
      // OnMenuCommand passes leg 0 for a route, so 0 stands for the user's own choice; a caller
      // with another leg value sets the route without that mark.
      if (leg == 0) routeChosenByUser = true;
      routeDrop->Select(c);
      routeName = c;
      routeIndex = i;
      break;
    case coentry::kOrderTypeKey: {
      // Read before orderTypeIndex is overwritten, since the stop price box is switched by
      // comparing the old type with the new one.
      const int previous = orderTypeIndex;
      orderTypeDrop->Select(c);
      orderTypeName = c;
      orderTypeIndex = i;
      if (i > coentry::kStop && previous < coentry::kStopLimit) {
        if (window && window->ElementService()) stopPriceSpin->AttachTo(window->ElementService());
        stopPriceSpin->Enable();
      } else if (i <= coentry::kStop && previous > coentry::kStop) {
        stopPriceSpin->Disable();
        stopPriceSpin->SetText("");
        stopPriceText.clear();
        stopPrice = 0;
        stopPriceSpin->Detach();
      }
      // These comparisons, like those for the stop price box, rest on the numeric order of the
      // order type constants.
      orderIsMarket = i == coentry::kMarket;
      orderIsStop = i > coentry::kMarket;
      const COLORREF tc = static_cast<COLORREF>(textColor.value.value);
      if (i == coentry::kMarket) {
        WriteNetPriceBox("Market");
        // Clearing the flags of all rows, not just the counted ones, also stops HandleMarketData
        // from rewriting leg prices at each quote update.
        for (int r = 0; r < MaxLegs; ++r) {
          legPriceFromBid[r] = legPriceFromAsk[r] = legPriceFromMid[r] = false;
          legPriceSpins[r]->SetTextColor(plainPriceColor);
        }
        equityPriceFromBid = equityPriceFromAsk = equityPriceFromMid = false;
        equityPriceSpin->SetTextColor(plainPriceColor);
      } else if (i == coentry::kLimit) {
        // Derived prices keep their current colour; only prices that are not derived return to the
        // normal text colour.
        if (!pricesDerived) {
          for (auto& s : legPriceSpins) s->SetTextColor(tc);
          equityPriceSpin->SetTextColor(tc);
        }
      } else {
        OnPriceTyped("");
      }
      break;
    }
    // Returns instead of breaking, so the common end of this method does not run for a saved
    // spread.
    case coentry::kSavedSpreadKey: HandleSavedSpreadChoice(c, leg, i); return;
    case coentry::kStrategyKey:
      if (!strategyChoiceEnabled) return;
      // Raised while the sides are applied, because ToggleEquityLeg would otherwise reset the
      // strategy that has just been chosen.
      applyingStrategy = true;
      strategyIndex = i;
      strategyDrop->Select(c);
      strategyText = c;
      ApplyStrategySides();
      applyingStrategy = false;
      break;
    case coentry::kEquitySideKey: {
      const std::string caption = c.empty() ? coentry::EquitySideCaption(i) : c;
      equitySideDrop->Select(caption);
      equitySideText = caption;
      const int32_t before = equitySide;
      equitySide = i;
      // Choosing the same side again keeps the derived prices and the strategy; a real change
      // makes both out of date.
      if (before != i) {
        ClearDerivedPrices();
        ResetStrategyChoice();
      }
      break;
    }
    case coentry::kLegTypeId:
    case coentry::kLegExpirationId:
    case coentry::kLegStrikeId:
    case coentry::kLegContractId:
    case coentry::kLegSideId: ApplyLegChoice(c, kind, leg, i); break;
    default: return;
  }
  // The entry row below the legs may now name an option; a changed leg is resolved again.
  if (kind >= coentry::kLegTypeId && kind <= coentry::kLegSideId && leg >= 0) CheckLegRow(kind, leg);
  if (leg >= 0) {
    legsChanged = true;
    if (window) window->ScheduleApply();
  }
}

// Expands a stock shortcut when a configuration exists, and sets the group's symbol only if it
// differs. Empty text leaves the symbol alone. Identifiers from kQuietSymbolId upward schedule no
// apply.
void NBComplexOptionOrderEntryImpl::OnSymbolEntered(const std::string& text, int32_t identifier) {
  if (!text.empty()) {
    const std::string expanded = Config() ? Config()->ExpandStockShortcut(text) : text;
    if (window && expanded != window->GroupSymbol()) window->SetGroupSymbol(expanded);
  }
  if (identifier < coentry::kQuietSymbolId && window) window->ScheduleApply();
}

void NBComplexOptionOrderEntryImpl::SetQuantityText(const std::string& text) {
  std::string t = text;
  long v = t.empty() ? 0 : std::strtol(t.c_str(), nullptr, 10);
  // Empty text, text without a leading number, zero and negative values all become 1, in the box
  // as well as in the number.
  if (t.empty() || v <= 0) {
    t = "1";
    v = 1;
  }
  quantitySpin->SetText(t);
  quantityText = t;
  quantity = static_cast<int32_t>(v);
  if (window) window->ScheduleApply();
}

void NBComplexOptionOrderEntryImpl::StepQuantity(int32_t amount) {
  // An amount of at least one contract's shares is converted to contracts: with 100 shares per
  // contract, 500 becomes 5 and 250 becomes 2. A smaller amount counts as contracts already.
  // Testing for a positive contractShares also avoids a division by zero.
  if (contractShares > 0 && std::abs(amount) >= contractShares) amount /= contractShares;
  // The quantity never steps below 1: 3 with a step of -5 gives 1.
  quantity = quantity + amount > 0 ? quantity + amount : 1;
  quantityText = std::to_string(quantity);
  quantitySpin->SetText(quantityText);
  ArmRefresh();
}

// Adds or removes the equity leg. Either way the derived prices no longer fit, and the strategy is
// reset unless it is the strategy being applied. For an index nothing changes.
bool NBComplexOptionOrderEntryImpl::ToggleEquityLeg(ClickText* button) {
  if (underlierIsIndex) return true;
  hasEquityLeg = !hasEquityLeg;
  ClearDerivedPrices();
  if (!applyingStrategy) ResetStrategyChoice();
  if (hasEquityLeg) {
    if (window && window->ElementService()) {
      equitySideDrop->AttachTo(window->ElementService());
      equitySharesDrop->AttachTo(window->ElementService());
      equityPriceSpin->AttachTo(window->ElementService());
    }
    equitySideDrop->Enable();
    equitySharesDrop->Enable();
    equityPriceSpin->Enable();
    equityLegButton->Label() = "Remove Equity Leg";
    equitySharesText = std::to_string(contractShares);
    equitySharesDrop->Select(equitySharesText);
    equityShares = contractShares;
    // Slot MaxLegs of autoPrice, just past the option legs, belongs to the equity leg. It is on
    // when a buy or sell price basis is set, that is, not negative.
    autoPrice[MaxLegs] = buyPriceBasis >= 0 || sellPriceBasis >= 0;
  } else {
    equitySideDrop->Disable();
    equitySharesDrop->Disable();
    equityPriceSpin->Disable();
    equityLegButton->Label() = "Add Equity Leg";
    // Texts, numbers and price flags are cleared together, so a leg added later starts from
    // contractShares with no side or price left over.
    equitySideDrop->Select("");
    equitySharesDrop->Select("");
    equityPriceSpin->SetText("");
    equitySharesText.clear();
    equityPriceText.clear();
    equitySideText.clear();
    equityShares = 0;
    equityPrice = 0;
    equitySide = 0;
    equityPriceFromBid = equityPriceFromAsk = equityPriceFromMid = false;
    equitySideDrop->Detach();
    equitySharesDrop->Detach();
    equityPriceSpin->Detach();
    autoPrice[MaxLegs] = false;
  }
  if (button) button->Invalidate();
  if (window) window->ScheduleApply();
  return true;
}

bool NBComplexOptionOrderEntryImpl::UsesPlainSides() const { return plainSides; }

// Shows the number that was read, not the text, so empty text appears as 0. Derived prices are
// cleared only when the share count really changes.
void NBComplexOptionOrderEntryImpl::OnEquitySharesChosen(const std::string& text) {
  const int32_t shares = text.empty() ? 0 : static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
  const std::string shown = std::to_string(shares);
  equitySharesDrop->Select(shown);
  equitySharesText = shown;
  if (shares != equityShares) {
    equityShares = shares;
    ClearDerivedPrices();
  }
  if (window) window->ScheduleApply();
}

// Keeps the text as given, clears the derived prices even for an equal number, and schedules no
// apply, unlike OnEquitySharesChosen.
void NBComplexOptionOrderEntryImpl::OnEquitySharesChanged(const std::string& text) {
  equitySharesDrop->Select(text);
  equitySharesText = text;
  equityShares = text.empty() ? 0 : static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
  ClearDerivedPrices();
}

}  // namespace nbui::options
