// Ticket editing: the handlers of the drawn controls, the classic controls' change notices,
// the arrow steps, the smart price lookup, the merge of a setting record into the ticket and
// the window's settings-text overrides.
#include <cmath>
#include <cstdlib>

#include "Business/accounts/Account.h"
#include "Business/accounts/Position.h"
#include "Business/marketdata/Quote.h"
#include "Business/orderentry/OrderEntryBinders.h"
#include "Business/orders/Order.h"
#include "Business/orders/SymData.h"
#include "commands/CommandManager.h"
#include "commands/CommandSmart.h"
#include "commands/CommandSmart07.h"
#include "commands/QVConfigCommands.h"
#include "config/ConfigText.h"
#include "config/QVConfig.h"
#include "runtime/DpiPoints.h"
#include "config/QVConfigMMBoxes.h"
#include "runtime/PriceTolerance.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/EditSpin.h"
#include "ui/controls/QVComboCtrl.h"
#include "ui/draw/ClickText.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/base/Increments.h"
#include "ui/orderentry/MouseStylePopup.h"
#include "ui/orderentry/OrderEntryWndMakers.h"
#include "ui/orderentry/QVOrderEntryWnd2.h"

using nbui::frame::ConfiguredSizeIncrement;
using nbui::frame::IncrementCombination;
using nbui::frame::QVBaseWnd2;

using nbaccounts::Account;
using nbaccounts::OrderModifier;
using nbaccounts::OrderModifierValues;
using nbaccounts::Position;
using nborders::Order;
using nbconfig::QVConfig;
using nbconfig::Rp;
using nbconfig::Value;
namespace cfgtext = nbconfig::cfgtext;
using plat::CWnd;
using plat::RECT;
using nbui::controls::QVComboCtrl;
using nbcommands::Command;
using nbcommands::CommandManager;
using nbcommands::CommandSmart;
using nbcommands::CommandSmart07;
using nbcommands::QVConfigCommands;

namespace nbui::orderentry {

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::GetScreenDpi;
using nbrt::kPriceTolerance;

using nbmarketdata::GetTierSize;
using nbmarketdata::Quote;

using nborderentry::ApplyOrderEntrySettings;
using nborderentry::IsSellSideChar;
using nborderentry::OrderEntryDefaults;
using nborderentry::OrderEntrySetFlags;

namespace {

// The text of a classic control: its value text for spin fields, else its caption.
// A spin field's value; any other field's text.
std::string ClassicText(QVComboCtrl* c) {
  if (!c) return {};
  // A control without a window is asked for its value text too, as it has no window text to read.
  return (c->modeFlags & QVComboCtrl::kSpin) || !c->GetSafeHwnd() ? c->ValueText() : c->GetWindowTextString();
}

}  // namespace

void QVOrderEntryWnd2::OnOrderTypeChosen(const std::string& type) {
  auto& impl = Impl();
  auto& rs = impl.routeState;
  // A chosen order type ends what a route or custom command had set on the ticket.
  Ticket().overrideParams.reset();
  Ticket().orderType = type;
  if (impl.priceSpin) impl.priceSpin->Impl().disabled = (type == "Market" || type == "Trailing Stop");
  rs.stopCommandChosen = type == "Stop Command";
  if (type == "Trailing Stop") {
    // BuildOrderCommand refuses a trailing stop whose secondary price is 0, so choosing the type
    // puts in a start value, in the ticket and in the field alike.
    Ticket().secondaryPrice = 0.1;
    if (impl.stopPriceSpin) impl.stopPriceSpin->SetText("0.1");
  }
  rs.stopCommandEdited = false;
  ApplyOrderEntrySettings();
  // Works from the type just set and may change the secondary price, so the settings are applied
  // before it and again after it.
  SmartPrice();
  ApplyOrderEntrySettings();
}

void QVOrderEntryWnd2::OnPriceText(const std::string& text) {
  nborderentry::OnPriceText(Ticket(), text);
  if (impl->routeState.stopCommandChosen) impl->routeState.stopCommandEdited = true;
  ApplyOrderEntrySettings();
}

void QVOrderEntryWnd2::OnStopPriceText(const std::string& text) {
  nborderentry::OnSecondaryPriceText(Ticket(), text);
  ApplyOrderEntrySettings();
}

// The argument is ignored: the number comes from the spin field's value text, or from an empty
// text when the field does not exist. The display size and the two commission handlers do the
// same.
void QVOrderEntryWnd2::OnSizeText(const std::string&) {
  nborderentry::OnSizeText(Ticket(), impl->sizeSpin ? impl->sizeSpin->GetValueText() : std::string());
  ApplyOrderEntrySettings();
}

void QVOrderEntryWnd2::OnDisplaySizeText(const std::string&) {
  nborderentry::OnDisplaySizeText(Ticket(), impl->displaySizeSpin ? impl->displaySizeSpin->GetValueText() : std::string());
  ApplyOrderEntrySettings();
}

void QVOrderEntryWnd2::OnCommissionPerShareText(const std::string&) {
  nborderentry::OnUnitValueText(Ticket(), impl->commissionPerShareSpin ? impl->commissionPerShareSpin->GetValueText() : "");
  ApplyOrderEntrySettings();
}

void QVOrderEntryWnd2::OnCommissionText(const std::string&) {
  // With size 0 the per-share value stays as it was (OnTotalValueText).
  nborderentry::OnTotalValueText(Ticket(), impl->commissionSpin ? impl->commissionSpin->GetValueText() : "");
  ApplyOrderEntrySettings();
}

void QVOrderEntryWnd2::OnMarketChosen(const std::string& text) {
  auto& sources = impl->routeState.sources;
  // Stays the route if no entry matches or no alias source is set. An entry matches by its alias
  // or by its own text, and the first match ends the search.
  std::string market = text;
  // The market whose display alias is the text.
  if (sources.marketAlias)
    for (const auto& choice : impl->routeState.machine.params.route.entries)
      if (sources.marketAlias(choice.key) == text || choice.text == text) {
        market = choice.key;
        break;
      }
  Ticket().route = market;
  impl->routeState.stopCommandEdited = false;
  ApplyOrderEntrySettings();
  SmartPrice();
  ApplyOrderEntrySettings();
}

void QVOrderEntryWnd2::OnTifChosen(const std::string& text) {
  const auto& byText = impl->routeState.machine.params.tif.byText;
  auto it = byText.find(text);
  // A text the table does not know leaves the ticket's value as it was.
  if (it != byText.end()) Ticket().tifSeconds = it->second;
  ApplyOrderEntrySettings();
}

void QVOrderEntryWnd2::OnSymbolEntered(const std::string& text) {
  if (impl->symbolDrop) impl->symbolDrop->ShowKey(text);
  ChangeSymbol(text);
  QVConfig* config = Config();
  if (config && config->MMBoxes() && config->MMBoxes()->MMB_SaveSymbols.value) config->NoteSymbolUse(text);
}

// With a go button, or while an order is modified, the click just picks the side. Otherwise the
// click is itself the send: SendMessage runs the command before it returns, so the side must be in
// the ticket first.
void QVOrderEntryWnd2::OnSideClicked(char side) {
  Ticket().side = side;
  if (useGoButton || IsModifyMode()) {
    ScheduleSettingsApply();
    return;
  }
  SendMessage(WM_COMMAND, oew::kSend, 0);
}

void QVOrderEntryWnd2::PriceFromText(bool bid) {
  auto& button = bid ? impl->bidText : impl->askText;
  if (!button) return;
  Ticket().price = cfgtext::ParseDoubleText(button->DEText::text);
  ApplyOrderEntrySettings();
}

// Returns the signed change to add to the price, not a new price. Without a configuration the step
// is 0.01.
double QVOrderEntryWnd2::PriceIncrement(bool up, bool alt, bool shift, bool ctrl) {
  const int combination = IncrementCombination(alt, shift, ctrl);
  double step = Config() ? Config()->PriceIncrement(combination) : 0.01;
  const double price = Ticket().price;
  // A step of 99 goes to the next whole number: from 10.25, up gives 0.75 and down gives -0.25;
  // from 10.00 they give 1 and -1.
  if (step == 99) {
    if (up) return std::trunc(price) + 1 - price;
    const double fraction = price - std::trunc(price);
    // A price that is whole but for rounding error has a tiny fraction; without the tolerance a
    // step down would hardly move it.
    return std::fabs(fraction) < kPriceTolerance ? -1.0 : -fraction;
  }
  if (step == 98) {
    // One tick of the symbol: the watched quote's minimum increment.
    const double tick = impl->quote ? impl->quote->MinimumIncrement() : 0;
    step = tick > 0 ? tick : 0.01;
  }
  return up ? step : -step;
}

double QVOrderEntryWnd2::SizeIncrement(bool up, bool alt, bool shift, bool ctrl) {
  // No step set for the keys: the symbol's tier size.
  double step = static_cast<double>(ConfiguredSizeIncrement(Config(), alt, shift, ctrl));
  if (step <= 0) step = GetTierSize(Ticket().symbol);
  // The last resort, so that the result is not 0 when neither the keys nor the symbol give a size.
  if (step <= 0) step = 100;
  if (!up) return -step;
  const int32_t size = Ticket().size;
  const int32_t s = static_cast<int32_t>(step);
  // Going up from an odd size below 100 fills up to the next multiple of the step: size 30 with
  // step 100 adds 70, size 50 with step 20 adds 10. Steps down are not aligned. The test s > 0
  // keeps a step under 1, cut to 0 by the cast, out of the modulo.
  if (size < 100 && s > 0 && size % s != 0) return double(s - size % s);
  return step;
}

// Loads the secondary price from the configured command the route names: "ML" for "Super Smart",
// "AL" for "Smart", the same parameters BuildNamed writes when the order is made. The ticket stays
// as it is when there is no configuration, or the command is missing, not of the class the type
// needs, or without the parameter.
void QVOrderEntryWnd2::SmartPrice() {
  OrderEntryDefaults& t = Ticket();
  if (t.orderType != "Super Smart" && t.orderType != "Smart") return;
  QVConfig* config = Config();
  auto* commands = config ? dynamic_cast<QVConfigCommands*>(config->Commands()) : nullptr;
  if (!commands) return;
  std::shared_ptr<Command> command = commands->FindCommand(t.route);
  const bool super = t.orderType == "Super Smart";
  const bool fits = super ? dynamic_cast<CommandSmart07*>(command.get()) != nullptr
                          : dynamic_cast<CommandSmart*>(command.get()) != nullptr;
  if (!fits) return;
  if (Value* v = command->Parameter(super ? "ML" : "AL")) t.secondaryPrice = cfgtext::ParseDoubleText(v->ToText());
}

LRESULT QVOrderEntryWnd2::OnControlChanged(WPARAM wParam, LPARAM lParam) {
  if (static_cast<int64_t>(lParam) < 0) return 0;
  auto& rs = impl->routeState;
  OrderEntryDefaults& t = Ticket();
  const int id = static_cast<int>(wParam);
  QVComboCtrl* c = LegacyControl(id);
  // A case moves its control's content into the ticket. Cases that break share the apply at the
  // end, while an id not listed returns without it. The control may be null, which ClassicText
  // turns into an empty text.
  switch (id) {
    case oew::kSide:
      // A space means that no side is selected and leaves the ticket's side alone.
      if (const char side = ClassicSelectedSide(*this); side != ' ') t.side = side;
      break;
    case oew::kSize:
      nborderentry::OnSizeText(t, ClassicText(c));
      break;
    case oew::kPrice:
      t.price = cfgtext::ParseDoubleText(ClassicText(c));
      if (rs.stopCommandChosen) rs.stopCommandEdited = true;
      break;
    case oew::kMarket:
      t.route = ClassicText(c);
      rs.stopCommandEdited = false;
      ApplyOrderEntrySettings();
      // Runs after an apply with the new route; the apply below the switch then takes in the
      // secondary price it may have loaded.
      SmartPrice();
      break;
    case oew::kDvpConfirm:
      // A ticket that does not show the DVP fields carries a space, which keeps it apart from the
      // 'N' of an unchecked box.
      if (!rs.machine.params.dvpShown) t.dvpConfirm = ' ';
      else t.dvpConfirm = c && c->GetItemChecked(0) ? 'Y' : 'N';
      break;
    case oew::kDvpComments:
      t.dvpComments = ClassicText(c);
      break;
    case oew::kOrderType:
      t.orderType = ClassicText(c);
      rs.stopCommandChosen = t.orderType == "Stop Command";
      rs.stopCommandEdited = false;
      ApplyOrderEntrySettings();
      SmartPrice();
      ApplyOrderEntrySettings();
      // Leaves without the shared apply, since the settings were just applied after SmartPrice.
      return 0;
    case oew::kDisplaySize:
      nborderentry::OnDisplaySizeText(t, ClassicText(c));
      break;
    case oew::kStopPrice:
      nborderentry::OnSecondaryPriceText(t, ClassicText(c));
      break;
    case oew::kCommissionPerShare:
      nborderentry::OnUnitValueText(t, ClassicText(c));
      break;
    case oew::kCommission:
      nborderentry::OnTotalValueText(t, ClassicText(c));
      break;
    case oew::kTif: {
      const auto& byText = rs.machine.params.tif.byText;
      auto it = byText.find(ClassicText(c));
      if (it != byText.end()) t.tifSeconds = it->second;
      break;
    }
    default:
      return 0;
  }
  ApplyOrderEntrySettings();
  return 0;
}

// In general a mode of 0 leaves the ticket's value, 1 takes the record's own and another takes the
// source's; price and sizes add modes that read market data. The order of steps matters: the
// symbol selects the quote, and the side and order type steer the route, price and size after
// them. The source is passed by value because quote prices are written into it.
void QVOrderEntryWnd2::ApplySetFlags(const OrderEntrySetFlags& record, OrderEntryDefaults source, bool keepSize) {
  using M = OrderEntrySetFlags;
  OrderEntryDefaults& t = Ticket();
  const OrderEntryDefaults& own = record.values;
  t.symbol = source.symbol;
  // The position in the current account and the market data: the group's quote, the held
  // quote of the ticket's symbol, the position's, or the symbol's fixed quote when one exists.
  Account* account = CurrentAccount();
  std::shared_ptr<Position> position = account && !t.symbol.empty() ? account->FindPosition(t.symbol) : nullptr;
  std::shared_ptr<Quote> q;
  if (auto g = GetGroup(); g && g->impl->quote && g->impl->quote->symbol == t.symbol) q = g->impl->quote;
  else if (impl->quote && impl->quote->symbol == t.symbol) q = impl->quote;
  else if (position && position->quote) q = position->quote;
  else if (!t.symbol.empty()) q = Context().MarketData().Quotes().Get(t.symbol, false);
  // Without market data bid and ask are 0: no other symbol's or moment's prices carry over.
  const bool marketData = q && (q->l1Valid || q->bid != 0 || q->ask != 0);
  // A bid of 0 or an ask above kNoAsk counts as missing, and the previous one stands in for it.
  source.bidReference = marketData ? (q->bid == 0 ? q->previousBid : q->bid) : 0;
  source.askReference = marketData ? (q->ask > Quote::kNoAsk ? q->previousAsk : q->ask) : 0;
  const double bid = source.bidReference, ask = source.askReference;
  const int32_t bidSize = marketData ? q->bidSize : 100, askSize = marketData ? q->askSize : 100;
  const int32_t tierSize = t.symbol.empty() ? 100 : GetTierSize(t.symbol);
  const int32_t positionShares = position ? position->shares : 0;
  auto pick = [&](int mode, auto ownValue, auto sourceValue) { return mode == 1 ? ownValue : sourceValue; };
  if (record.modes[M::kSide] != 0) t.side = pick(record.modes[M::kSide], own.side, source.side);
  if (record.modes[M::kOrderType] != 0) t.orderType = pick(record.modes[M::kOrderType], own.orderType, source.orderType);
  // Mode 9 takes the source's route only while the ticket has the source's order type; otherwise
  // the ticket keeps its route.
  if (const int mode = record.modes[M::kRoute]; mode != 0) {
    if (mode == 1) t.route = own.route;
    else if (mode != 9 || t.orderType == source.orderType) t.route = source.route;
  }
  bool skipStop = false;
  // Must be read after the side was set above, or the modes below would use the prices and sizes
  // of the former side.
  const bool buying = !IsSellSideChar(t.side);
  switch (const int mode = record.modes[M::kPrice]) {
    case 0:
      break;
    case 1:
      t.price = own.price;
      break;
    case 3: case 4: case 5: case 6: {
      // Mode 3 is the bid and 4 the ask. Mode 5 is the ticket's own side of the market, bid when
      // buying and ask when selling, and 6 is the opposite side. With a bid of 10.00 and an ask of
      // 10.02, a buyer gets 10.00 in mode 5 and 10.02 in mode 6.
      const double p = mode == 3 ? bid : mode == 4 ? ask : (mode == 5) == buying ? bid : ask;
      t.price = t.secondaryPrice = p;
      break;
    }
    case 7:
      if (marketData && q->last > 0) t.price = t.secondaryPrice = q->last;
      break;
    case 8:
      // The midpoint goes into the source record only.
      source.price = source.secondaryPrice = (bid + ask) / 2;
      break;
    default:
      t.price = source.price;
      if (source.price > 0.0001) {
        symbolChanged = true;
        // A stop limit ticket starts with both prices at the source's price; skipStop keeps the
        // secondary price step below from overwriting that.
        if (t.orderType == "Stop Limit") {
          t.secondaryPrice = source.price;
          symbolChanged = false;
          skipStop = true;
        }
      }
  }
  // Comes after the price step, so a mode set here overrides the secondary price that price modes
  // 3 to 7 wrote.
  if (!skipStop && record.modes[M::kSecondaryPrice] != 0)
    t.secondaryPrice = pick(record.modes[M::kSecondaryPrice], own.secondaryPrice, source.secondaryPrice);
  // The last argument answers mode 7 when no last size is known: the size step passes the ticket's
  // present size, the display size step 100.
  auto sizeBy = [&](int mode, int32_t ownValue, int32_t sourceValue, int32_t fallback7) -> int32_t {
    switch (mode) {
      case 1: return ownValue;
      case 3: return bidSize;
      case 4: return askSize;
      case 5: return buying ? bidSize : askSize;
      case 6: return buying ? askSize : bidSize;
      case 7: return marketData && q->lastSize > 0 ? static_cast<int32_t>(q->lastSize) : fallback7;
      // Integer division rounds the average down to a full hundred: 300 and 400 average 350 and
      // give 300.
      case 8: return ((bidSize + askSize) / 2) / 100 * 100;
      case 12: return tierSize;
      // The sign of a short position is dropped; without a position the tier size serves.
      case 13: return positionShares != 0 ? std::abs(positionShares) : tierSize;
      default: return sourceValue;
    }
  };
  if (const int mode = record.modes[M::kSize]; mode != 0) {
    t.size = sizeBy(mode, own.size, source.size, t.size);
    if (!keepSize) {
      // Limit B while opening or adding to the position, limit A while reducing it.
      const bool adding = positionShares == 0 || (buying ? positionShares > 0 : positionShares < 0);
      const int kind = adding ? record.openingCapKind : record.closingCapKind;
      const double factor = adding ? record.openingCapAmount : record.closingCapAmount;
      double limit = -1;
      // Kind 0 multiplies the position, kind 1 the tier size, and kind 2 is a plain share count.
      // With 300 shares held, kind 0 and factor 0.5 the limit is 150, so a size of 500 drops to
      // 150 and one of 100 stays. Another kind sets no cap, and a cap does not raise the size.
      if (kind == 0) limit = factor * std::abs(positionShares);
      else if (kind == 1) limit = factor * (marketData ? tierSize : 100);
      else if (kind == 2) limit = factor;
      if (kind >= 0 && kind <= 2) {
        const double rounded = std::round(limit);
        if (rounded >= 0 && rounded < t.size) t.size = static_cast<int32_t>(rounded);
      }
    }
  }
  if (const int mode = record.modes[M::kDisplaySize]; mode != 0)
    t.displaySize = sizeBy(mode, own.displaySize, source.displaySize, 100);
  if (record.modes[M::kTif] != 0) t.tifSeconds = pick(record.modes[M::kTif], own.tifSeconds, source.tifSeconds);
  if (record.modes[M::kBidReference] != 0)
    t.bidReference = pick(record.modes[M::kBidReference], own.bidReference, source.bidReference);
  if (record.modes[M::kAskReference] != 0)
    t.askReference = pick(record.modes[M::kAskReference], own.askReference, source.askReference);
  if (record.modes[M::kSecondSymbol] != 0)
    t.secondSymbol = pick(record.modes[M::kSecondSymbol], own.secondSymbol, source.secondSymbol);
  // Taken over without a mode, so a source that has no override parameters clears the ticket's.
  t.overrideParams = source.overrideParams;
}

std::string QVOrderEntryWnd2::GetEmbedString(int version) {
  auto& s = impl->settings;
  if (s.ENSLO.value) {
    // The ticket goes into the record's values while the modes stay, and the symbol is blanked so
    // that the record does not carry one. This has to come before the base call that returns the
    // text.
    OrderEntrySetFlags enl = s.ENL.value;
    enl.values = Ticket();
    enl.values.symbol.clear();
    s.ENL.Set(enl, false);
  }
  return QVBaseWnd2::GetEmbedString(version);
}

void QVOrderEntryWnd2::SetEmbedString(int version, const std::string& text) {
  // The base call comes first, as the code below reads the settings it has parsed.
  QVBaseWnd2::SetEmbedString(version, text);
  auto& s = impl->settings;
  // A text with a login policy names the default listed market: the route of its values. Read
  // from the parsed value, not by cutting the raw text at its quotes: the values are a nested,
  // escaped field there, and the eighth cut landed on a mode ("1").
  if (text.find("ENL:") != std::string::npos) {
    const std::string& route = s.ENL.value.values.route;
    if (!route.empty()) impl->routeState.machine.defaultListedRoute = route;
  }
  // A text of an older version: fonts fitted to the client height.
  if (s.FNS.value.value == 0 || s.LFNS.value.value == 0) FitFontsToHeight();
  ApplyStyle();
  ScheduleSettingsApply();
}

void QVOrderEntryWnd2::FitFontsToHeight() {
  auto& s = impl->settings;
  RECT client{};
  if (GetSafeHwnd()) CWnd::GetClientRect(&client);
  const double points = FittedFontPoints(client.bottom - client.top, useGoButton, IsModifyMode());
  s.FNN.Set("Arial");
  s.FNS.Set(Rp(points));
  s.FNB.Set(false);
  s.FNI.Set(false);
  s.LFNN.Set("Arial");
  // The second font is 0.8 of the first: 10 points give 8.
  s.LFNS.Set(Rp(0.8 * points));
  s.LFNB.Set(false);
  s.LFNI.Set(false);
}

double FittedFontPoints(int32_t clientHeightPixels, bool useGoButton, bool modifying) {
  const int dpi = GetScreenDpi();
  // The height is brought to 96 dpi first: 300 pixels at 144 dpi count as 200.
  const double h = std::round(clientHeightPixels * 96.0 / dpi * 1000) / 1000;
  // Modifying is decided ahead of the go button, so a window with both uses 5.44.
  const double d = (!useGoButton && !modifying) ? 5.16 : modifying ? 5.44 : 6.16;
  const double f = (!useGoButton && !modifying) ? 0.64 : 0.704;
  const double pixels = std::round(DpiPoints::ToPixelsExact((h - 4) / d * f));
  // The size was rounded to whole pixels above, so the points stand for a full pixel height: 24
  // pixels at 96 dpi are 18 points.
  return std::round(pixels / dpi * 72 * 1000) / 1000;
}

void TakeQuoteTexts(OrderEntryDefaults& ticket, const Quote& quote) {
  ticket.listedMarket = quote.primaryMarket;
  ticket.quoteClass = quote.securityType;
}

void QVOrderEntryWnd2::OnInitialized() { FillAfterCreate(); }

void QVOrderEntryWnd2::FillAfterCreate() {
  if (StyleKind() == 2) {
    // The order being modified: its request record, then its order when the type is unset.
    std::shared_ptr<OrderModifier> modifier = Modifier();
    if (modifier) {
      const auto& callbacks = modifier->Callbacks();
      // The search keeps the window from being entered twice if this runs again for the same
      // modifier.
      if (std::find(callbacks.begin(), callbacks.end(), this) == callbacks.end()) modifier->AddCallback(this);
      modifier->answered = false;
    }
    if (modifier && modifier->current) {
      const OrderModifierValues& v = *modifier->current;
      OrderEntryDefaults& t = Ticket();
      t.symbol = t.secondSymbol = v.symbol;
      t.side = v.side;
      t.price = v.price;
      t.secondaryPrice = v.stopPrice;
      t.unitValue = v.commissionPerShare;
      t.totalValue = v.commission;
      t.size = v.size;
      t.displaySize = v.visibleSize;
      t.orderType = v.orderType;
      t.route = v.route;
      t.tifSeconds = v.timeInForce;
      // "Unset" in the request means the field is read from the order itself: the type is worked
      // out from its tags and price, the route is its market. If the modifier has no order,
      // "Unset" stays.
      if (t.orderType == "Unset" || t.route == "Unset") {
        if (std::shared_ptr<Order> order = modifier->GetOrder()) {
          const bool nyse =
              Context().Commands().SecurityMaster().IsNyseSymbol(t.symbol);
          if (t.orderType == "Unset")
            t.orderType = OrderTypeFromTags(order->orderType, order->price, order->route, order->market, nyse);
          if (t.route == "Unset") t.route = order->market;
        }
      }
      impl->currentSymbol = t.symbol;
      if (group && !t.symbol.empty()) group->SetSymbol(t.symbol, 0, "", nullptr);
    }
  } else {
    OrderEntryDefaults source = Ticket();
    // The ticket is its own source here, so fields whose mode asks for the source keep their
    // value; the true leaves the size caps out.
    ApplySetFlags(impl->settings.ENL.value, source, true);
    if (auto g = GetGroup(); g && !g->GetSymbol().empty()) {
      std::shared_ptr<Quote> q = g->impl->quote ? g->impl->quote : Context().MarketData().Quotes().Get(g->GetSymbol(), true);
      WatchQuote(q);
      if (q) {
        TakeQuoteTexts(Ticket(), *q);
        Ticket().bidReference = q->bid;
        Ticket().askReference = q->ask;
      }
    }
    // A popup's ticket tells its popup it is ready: the command it shows fills it from now on.
    if (StyleKind() == 3 && impl->hostPopup) impl->hostPopup->OnTicketReady();
  }
  RebuildCustomRoutes();
  OnSymbolChanged();
  ApplyOrderEntrySettings();
}

// The first matching tag decides, so the order of the tests is part of the rule: "[2][M]" gives
// "Add Only". The tag is searched with its brackets, so "X" does not match "[TRX]". The tags are
// those the command builder puts into OTYPE, so a change there has to be followed here.
std::string OrderTypeFromTags(const std::string& tags, double price, const std::string& route,
                              const std::string& market, bool nyseSymbol) {
  auto has = [&](const char* tag) { return tags.find("[" + std::string(tag) + "]") != std::string::npos; };
  if (has("2")) return "Add Only";
  if (has("1")) return "Non-Routable";
  // Price 0 tells the market form from the limit form. "[M][I]" at price 10 gives "LOC Imbalance",
  // but "Limit On Close" for an NYSE symbol, where "[I]" is not looked at.
  if (has("M")) return price == 0 ? "Market On Close" : (nyseSymbol || !has("I")) ? "Limit On Close" : "LOC Imbalance";
  if (has("O")) return price == 0 ? "Market On Open" : (nyseSymbol || !has("I")) ? "Limit On Open" : "LOO Imbalance";
  if (has("c")) return "Closing Offset";
  if (has("TRX")) return "Trailing Stop";
  if (has("X") || has("LX")) return "Stop";
  if (has("P")) return "Primary Peg";
  if (has("Q")) return "Midpoint Peg";
  if (has("A")) return "Primary Peg";
  if (has("DP")) return "Discretionary Peg";
  // Reached when no tag above matched; it is tested before the price, so this pair wins over
  // "Market" and "Limit".
  if (route == "INCA" && market == "SMRT") return "ECN Smart";
  return price == 0 ? "Market" : "Limit";
}

}  // namespace nbui::orderentry
