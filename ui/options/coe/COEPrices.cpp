// The complex order entry's prices: the spread's market price, the diagram's inputs once a
// second, and the net, leg and equity price boxes with the mode that says which was typed.
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "Business/marketdata/Quote.h"
#include "Business/secmaster/IndexQuote.h"
#include "Business/secmaster/MarketData.h"
#include "runtime/Schedulable.h"
#include "ui/controls/EditSpin.h"
#include "ui/options/coe/COEInternal.h"
#include "ui/options/coe/NBComplexOptionOrderEntryImpl.h"

using nborders::OptionInfo;
using nborders::SymData;

using nbconfig::ValueRgb;
using plat::RECT;
namespace nbui::options {

namespace MarketData = nbsecmaster::MarketData;

using nboptions::OptionProfitLoss;

namespace {

// The quote's figures; the multiplier of its symbol data (the chain's record of the option,
// else what the market data learnt), 1 without one.
coentry::LegQuoteFigures FiguresOf(const MarketData::Data* quote, const std::shared_ptr<const SymData>& known = nullptr) {
  coentry::LegQuoteFigures f;
  if (!quote) return f;
  const MarketData::detail::DataImpl& d = *quote->impl;
  f.bid = d.bid;
  f.ask = d.ask;
  f.altBid = d.staticBid;
  f.altAsk = d.staticAsk;
  f.last = d.last;
  f.multiplier = 1.0;
  const OptionInfo* info = known && known->option ? known->option.get() : d.optionInfo.get();
  if (info && info->root) f.multiplier = coentry::SafeMultiplier(info->root->premiumMultiplier);
  return f;
}

}  // namespace

double NBComplexOptionOrderEntryImpl::SpreadPrice(bool natural) const {
  std::vector<coentry::SpreadLegValue> legs;
  for (int i = 0; i < legCount; ++i) {
    if (!legQuotes[i]) continue;
    legs.push_back({legSides[i] < coentry::kSellClose, legRatios[i], FiguresOf(legQuotes[i].get(), FindOption(legOptionSymbols[i]))});
  }
  std::optional<coentry::SpreadLegValue> equity;
  if (hasEquityLeg && equityQuote) equity = coentry::SpreadLegValue{equitySide == coentry::kEquityBuy, equityShares, FiguresOf(equityQuote.get())};
  return coentry::SpreadPrice(natural, orderMode == coentry::kSingle, legs, equity);
}

OptionProfitLoss NBComplexOptionOrderEntryImpl::BuildProfitLoss() const {
  coentry::ProfitLossInputs in;
  in.show = showDiagram.value;
  in.orderMode = orderMode;
  in.pricesDerived = pricesDerived;
  in.orderIsMarket = orderIsMarket;
  in.netTotal = pricesDerived ? quantity * netPrice : netTotal;
  in.marketNetTotal = marketNetTotal;
  in.buyTotal = buyTotal;
  in.sellTotal = sellTotal;
  in.quantity = quantity;
  in.netPrice = netPrice;
  in.contractMultiplier = contractMultiplier;
  in.contractShares = contractShares;
  in.hasEquityLeg = hasEquityLeg;
  in.equitySide = equitySide;
  in.equityShares = equityShares;
  for (int i = 0; i < legCount; ++i) {
    coentry::ProfitLossOptionLeg leg;
    leg.side = legSides[i];
    const auto d = FindOption(legOptionSymbols[i]);
    leg.known = d && d->option;
    if (leg.known) {
      leg.callPut = d->option->putCall == 'C' ? 'C' : 'P';
      leg.strike = d->option->strike;
      if (d->option->root) {
        leg.sharesPerContract = d->option->root->contractSize;
        leg.multiplier = d->option->root->premiumMultiplier;
      }
    }
    leg.ratio = orderMode == coentry::kSingle ? 1 : legRatios[i];
    in.legs.push_back(leg);
  }
  in.underlierLast = equityQuote ? equityQuote->impl->summary.last : 0;
  if (in.underlierLast == 0) in.underlierLast = underlierLast;
  return coentry::BuildProfitLoss(in);
}

PLVisualParams NBComplexOptionOrderEntryImpl::BuildVisualParams() const {
  PLVisualParams p;
  const RECT client = window ? window->ClientRect() : RECT{0, 0, 0, 0};
  const auto [top, bottom] = window ? window->DiagramBand() : std::pair<int, int>{0, 0};
  p.width = std::max<int32_t>(0, client.right - client.left);
  p.height = std::max<int32_t>(0, bottom - top);
  auto colour = [](const ValueRgb& v) { return static_cast<COLORREF>(v.value.value); };
  p.textColor = colour(textColor);
  p.backColor = colour(backColor);
  p.gridColor = colour(foreColor);
  p.hoverTextColor = colour(accentColor);
  p.frameColor = colour(headerBackColor);
  p.curveColor = colour(headerTextColor);
  p.goodColor = colour(goodColor);
  p.badColor = colour(badColor);
  p.fontFace = textFontFace.value;
  p.fontSize = textFontSize.Points();
  p.showPriceReadout = showProfitCrosshair.value;
  p.showLevelReadout = showPriceCrosshair.value;
  p.margin = 10.0;
  p.lineWidth = 2.0;
  return p;
}

void NBComplexOptionOrderEntryImpl::UpdateDiagram() {
  if (!window || !window->DiagramShown()) return;
  const double scale = coentry::DiagramScale(contractShares, contractMultiplier);
  double price = underlierIsIndex && underlierIndexData ? underlierIndexData->Data().value
                 : underlierData                        ? underlierData->last
                                                        : underlierLast;
  price *= scale;
  if (price == 0 && equityQuote) price = equityQuote->impl->summary.last * scale;
  const RECT client = window->ClientRect();
  const auto [top, bottom] = window->DiagramBand();
  window->UpdateDiagData(RECT{client.left, top, client.right, bottom},
                         std::make_shared<const PLVisualParams>(BuildVisualParams()),
                         std::make_shared<const OptionProfitLoss>(BuildProfitLoss()), price);
  if (diagramTimer) diagramTimer->ScheduleAfter(coentry::kDiagramPeriod);
}

// ---- the price boxes

void NBComplexOptionOrderEntryImpl::OnPriceTyped(const std::string&) {
  if (priceEditArmed) {
    for (int r = 0; r < MaxLegs; ++r) {
      legPriceFromBid[r] = legPriceFromAsk[r] = legPriceFromMid[r] = false;
      legPriceSpins[r]->SetTextColor(plainPriceColor);
    }
    equityPriceFromBid = equityPriceFromAsk = equityPriceFromMid = false;
    equityPriceSpin->SetTextColor(plainPriceColor);
    pricesDerived = true;
  }
  if (orderIsMarket) {
    orderIsMarket = false;
    SelectDefaultOrderType();
  }
}

// Mend: the net price box's text is the order's as it is typed. Only its commit (Return, the
// box losing the focus, Go) used to reach the order, so the amount and the diagram kept the
// earlier price while the trader typed, and an edit ended without its commit left the
// override at that earlier price, which Go then sent.
void NBComplexOptionOrderEntryImpl::FollowTypedNetPrice(const std::string& text) {
  if (!priceSpin || !priceSpin->Impl().editing || !pricesDerived || text == priceText) return;
  // The box opened on a market order shows "Market" until the trader types a price.
  if (std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c) != 0; })) return;
  netPriceTyped = true;
  priceText = text;
  netPrice = coentry::ParseNumber(text);
  if (!window) return;
  window->RecomputeTotals();
  UpdateDiagram();
}

void NBComplexOptionOrderEntryImpl::SelectDefaultOrderType() {
  if (orderTypeNames.empty()) return;
  const int at = defaultOrderTypeIndex < static_cast<int>(orderTypeNames.size()) ? defaultOrderTypeIndex : 0;
  HandleMenuSelection(orderTypeNames[at], coentry::kOrderTypeKey, -1, at);
}

// Mend: the box was written before the price was stored, and writing it hid its open editor,
// whose focus loss committed the typed text through a nested call; the outer call then stored
// its own price under the typed one the box showed, and Go sent a price the trader did not see.
// The editor is now closed without its commit before the write, or, for a text the trader did
// not ask for, the typed price stands.
void NBComplexOptionOrderEntryImpl::SetPriceText(const std::string& text, bool asked) {
  if (!asked && NetPriceBeingTyped()) {
    KeepTypedNetPrice();
    return;
  }
  OnPriceTyped(text);
  WriteNetPriceBox(text);
  priceText = text;
  netPrice = coentry::ParseNumber(text);
  if (window) window->ScheduleApply();
}

void NBComplexOptionOrderEntryImpl::WriteNetPriceBox(const std::string& text) {
  if (!priceSpin) return;
  DropNetPriceEdit();
  priceSpin->SetText(text);
}

void NBComplexOptionOrderEntryImpl::DropNetPriceEdit() {
  if (!priceSpin || !priceSpin->Impl().editing) return;
  nbui::controls::EditSpinImpl& box = priceSpin->Impl();
  box.editing = false;
  if (box.edit->GetSafeHwnd()) box.edit->ShowWindow(SW_HIDE);
  if (box.Attached()) box.ShowFrame(box.highlighted);
  box.Invalidate();
}

void NBComplexOptionOrderEntryImpl::CommitNetPriceText(const std::string& text) {
  if (text != priceText && std::none_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c) != 0; }))
    netPriceTyped = true;
  SetPriceText(text);
}

bool NBComplexOptionOrderEntryImpl::NetPriceBeingTyped() const {
  return priceSpin && priceSpin->Impl().editing && priceSpin->Impl().edit->GetSafeHwnd();
}

void NBComplexOptionOrderEntryImpl::KeepTypedNetPrice() { KeepNetPrice(priceSpin->GetText()); }

void NBComplexOptionOrderEntryImpl::KeepNetPrice(const std::string& typed) {
  // "Market" in a market order's box is no price.
  if (std::any_of(typed.begin(), typed.end(), [](unsigned char c) { return std::isalpha(c) != 0; })) return;
  if (!NetPriceBeingTyped() && priceSpin->GetText() != typed) priceSpin->SetText(typed);
  const bool armed = priceEditArmed;
  priceEditArmed = true;
  OnPriceTyped(typed);
  priceEditArmed = armed;
  netPriceTyped = true;
  priceText = typed;
  netPrice = coentry::ParseNumber(typed);
  if (window) window->ScheduleApply();
}

std::optional<std::string> NBComplexOptionOrderEntryImpl::TraderNetPrice() const {
  if (!netPriceTyped || !priceSpin) return std::nullopt;
  return NetPriceBeingTyped() ? priceSpin->GetText() : priceText;
}

void NBComplexOptionOrderEntryImpl::StepPrice(double amount) {
  if (orderIsMarket) orderIsMarket = false;
  netPrice = std::max(0.0, netPrice + amount);
  priceText = coentry::FormatDecimals(netPrice, 2, 4);
  WriteNetPriceBox(priceText);
  OnPriceTyped("");
  if (window) window->ScheduleApply();
}

int NBComplexOptionOrderEntryImpl::OnLegPriceEdited(const std::string& text, int32_t identifier) {
  if (pricesDerived) {
    const COLORREF tc = static_cast<COLORREF>(textColor.value.value);
    for (auto& s : legPriceSpins) s->SetTextColor(tc);
    if (orderIsMarket) {
      orderIsMarket = false;
      SelectDefaultOrderType();
    }
    if (!priceEditGuard_) {
      priceEditGuard_ = true;
      OnEquityPriceEdited(text, coentry::kEquityPriceId);
      priceEditGuard_ = false;
    }
    pricesDerived = false;
    if (window) window->ScheduleApply();
    return 0;
  }
  const int r = identifier - coentry::kLegPriceId;
  if (r < 0 || r >= MaxLegs) return 0;
  legPriceFromBid[r] = legPriceFromAsk[r] = legPriceFromMid[r] = false;
  return window ? window->InvalidatePriceMarks(r) : 0;
}

void NBComplexOptionOrderEntryImpl::SetLegPriceText(const std::string& text, int32_t identifier) {
  OnLegPriceEdited(text, identifier);
  const double value = coentry::ParseNumber(text);
  const std::string shown = coentry::FormatDecimals(value, 2, 2);
  const int r = identifier - coentry::kLegPriceId;
  if (r < 0 || r >= MaxLegs) return;
  legPriceSpins[r]->SetText(shown);
  legPriceTexts[r] = shown;
  legPrices[r] = value;
  legPriceFilled[r] = false;
  if (window) window->ScheduleApply();
}

void NBComplexOptionOrderEntryImpl::OnEquityPriceEdited(const std::string& text, int32_t) {
  if (pricesDerived) {
    equityPriceSpin->SetTextColor(static_cast<COLORREF>(textColor.value.value));
    if (orderIsMarket) {
      orderIsMarket = false;
      SelectDefaultOrderType();
    }
    if (!priceEditGuard_) {
      priceEditGuard_ = true;
      OnLegPriceEdited(text, coentry::kLegPriceId);
      priceEditGuard_ = false;
    }
    pricesDerived = false;
    if (window) window->ScheduleApply();
    return;
  }
  equityPriceFromBid = equityPriceFromAsk = equityPriceFromMid = false;
}

void NBComplexOptionOrderEntryImpl::SetEquityPriceText(const std::string& text, int32_t identifier) {
  OnEquityPriceEdited(text, identifier);
  const double value = coentry::ParseNumber(text);
  std::string t = text;
  if (value < 1 && !t.empty() && t[0] == '.') t = "0" + t;
  equityPriceSpin->SetText(t);
  equityPriceText = t;
  equityPrice = value;
  if (window) window->ScheduleApply();
}

}  // namespace nbui::options
