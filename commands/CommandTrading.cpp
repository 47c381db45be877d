/*
 * Turns a trading command's settings into pending orders, checks them against the configured
 * warnings, asks the user where needed and sends them. Init assembles this as a chain of small
 * components that keep a raw pointer to their command; a refusal is returned as a result object,
 * and null means no objection. The components share the run's environment: the first call of
 * GetPendingOrders stores the list there, and the checks, the dialog and the send then work on the
 * same order objects. Prices come through getters keyed by symbol, so a value already in the
 * environment wins over the Calc methods.
 */
#include "commands/CommandTrading.h"

#include <cmath>
#include <optional>

#include "Business/accounts/Account.h"
#include "Business/accounts/OrderAllocation.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/accounts/Position.h"
#include "Business/orders/Order.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/SymData.h"
#include "commands/CommandCustom.h"
#include "commands/CommandSizeEval.h"
#include "commands/CommandTradingPrices.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigCommandSettings.h"
#include "config/QVConfigTrading.h"

using nbaccounts::Account;
using nbaccounts::ConfirmationList;
using nbaccounts::OrderConfirmer;
using nbaccounts::OrderDesc;
using nbaccounts::Position;
namespace OrderWarnings = nbaccounts::OrderWarnings;

using nbconfig::CommandSettingsOf;
using nbconfig::CommandSize;
using nbconfig::QVConfig;
using nbconfig::QVConfigCommandSettings;
using nbconfig::QVConfigTrading;
using nbconfig::TradingOf;
using nbconfig::ValueCommandSize;
using nbconfig::ValueDouble;
using nbmarketdata::Quote;

namespace nbcommands {

namespace {

bool IsBuyingLetter(char side) { return side == 'B' || side == 'C' || side == 'F'; }

// The warnings' kind of a symbol: 1 an option, 2 an index, 0 an equity; options and indexes
// use the option thresholds.
bool UsesOptionWarnings(const std::string& symbol) {
  // Only the first character decides; an empty symbol falls under the equity thresholds.
  return !symbol.empty() && (symbol[0] == '!' || symbol[0] == '.');
}

std::string DescSymbol(const OrderDesc& d) { return d.symData ? d.symData->symbol : std::string(); }

// Stops a run that has no quotes to trade before any order is built. Commands whose RequiresTarget
// is false pass without quotes.
class TargetCheckComponent : public CommandComponent {
 public:
  explicit TargetCheckComponent(CommandTrading* c) : command_(c) {}
  ExecutedPtr Run(CommandEnvironment& env) override {
    if (command_->RequiresTarget()) {
      auto quotes = env.GetQuotes();
      if (!quotes || quotes->empty()) return std::make_shared<NoTargetError>();
    }
    return nullptr;
  }

 private:
  CommandTrading* command_;
};

class BuildPendingComponent : public CommandComponent {
 public:
  explicit BuildPendingComponent(CommandTrading* c) : command_(c) {}
  ExecutedPtr Run(CommandEnvironment& env) override {
    // The returned list is dropped on purpose: the call matters because it stores the list in the
    // environment for the later components.
    command_->GetPendingOrders(env);
    return nullptr;
  }

 private:
  CommandTrading* command_;
};

// Whether a warning refuses orders of either kind (options or others) in the settings.
bool WarningMayRefuse(QVConfig* config, int32_t (*enabled)(QVConfig* config, bool isOption)) {
  // Level 2 is the setting that refuses an order. Both kinds are asked because the symbols are not
  // known yet at this point.
  return enabled(config, false) == 2 || enabled(config, true) == 2;
}

// Refuses the whole run at the first order whose own size, or the position it would lead to,
// breaks a limit set to refuse. Nothing has been sent by then, so no part of the batch goes out.
class SizeDisallowOrderComponent : public CommandComponent {
 public:
  explicit SizeDisallowOrderComponent(CommandTrading* c) : command_(c) {}
  ExecutedPtr Run(CommandEnvironment& env) override {
    // Orders are described only for a warning that can refuse them.
    QVConfig* config = env.GetConfig();
    if (!WarningMayRefuse(config, OrderWarnings::QuantityEnabled) && !WarningMayRefuse(config, OrderWarnings::ProjectedPositionEnabled))
      return nullptr;
    for (const auto& d : *command_->GetOrderDescriptions(env)) {
      if (!d) continue;
      const std::string symbol = DescSymbol(*d);
      const bool option = UsesOptionWarnings(symbol);
      const bool order = OrderWarnings::QuantityEnabled(config, option) == 2 && OrderWarnings::IsLargeQuantity(config, option, d->shares);
      // The position stays null when the order has no account or the account holds none of the
      // symbol; the projected check receives that null.
      std::shared_ptr<Position> position = d->account ? d->account->FindPosition(symbol) : nullptr;
      const bool projected = OrderWarnings::ProjectedPositionEnabled(config, option) == 2 &&
                             OrderWarnings::IsLargeProjectedPosition(config, option, position, IsBuyingLetter(d->side), d->shares);
      if (!order && !projected) continue;
      // The reason starts with a comma because GetErrorText appends it directly to "Created No
      // Orders". With both limits broken the text ends in "Created No Orders, max position size,
      // max order size exceeded".
      return std::make_shared<SizeExceededInOrder>(std::string(projected ? ", max position size" : "") +
                                                   (order ? ", max order size" : "") + " exceeded");
    }
    return nullptr;
  }

 private:
  CommandTrading* command_;
};

// The price counterpart of the size check: distance from the inside market, volume and spread,
// each counted only when its warning is set to refuse for the order's kind.
class PriceDisallowOrderCombonent : public CommandComponent {
 public:
  explicit PriceDisallowOrderCombonent(CommandTrading* c) : command_(c) {}
  ExecutedPtr Run(CommandEnvironment& env) override {
    QVConfig* config = env.GetConfig();
    if (!WarningMayRefuse(config, OrderWarnings::PriceAwayEnabled) && !WarningMayRefuse(config, OrderWarnings::VolumeEnabled) &&
        !WarningMayRefuse(config, OrderWarnings::SpreadEnabled))
      return nullptr;
    auto descriptions = command_->GetOrderDescriptions(env);
    if (descriptions->empty()) return nullptr;
    auto quotes = env.GetQuotes();
    std::shared_ptr<Quote> quote = quotes && !quotes->empty() ? quotes->front() : nullptr;
    if (!quote) return nullptr;
    for (const auto& d : *descriptions) {
      if (!d) continue;
      const bool option = UsesOptionWarnings(DescSymbol(*d));
      const bool buying = IsBuyingLetter(d->side);
      const bool depth =
          OrderWarnings::PriceAwayEnabled(config, option) == 2 &&
          OrderWarnings::IsPriceAwayFromInside(config, option, buying, d->price, quote->bid, quote->ask, d->flag == 'X',
                                               d->price == 0);
      const bool volume = OrderWarnings::VolumeEnabled(config, option) == 2 && OrderWarnings::IsLowVolume(config, option, quote->volume);
      const bool spread = OrderWarnings::SpreadEnabled(config, option) == 2 &&
                          OrderWarnings::IsWideSpread(config, option, buying, d->price, quote->bid, quote->ask);
      if (!depth && !volume && !spread) continue;
      return std::make_shared<PriceExceededInOrder>(std::string(depth ? ", price depth" : "") +
                                                    (volume ? ", min volume" : "") + (spread ? ", max spread" : "") +
                                                    " exceeded");
    }
    return nullptr;
  }

 private:
  CommandTrading* command_;
};

// Asks the user once for the whole batch. A first pass finds out whether a question is needed at
// all, and only then does a second pass collect the dialog's rows.
class PendingConfirmComponent : public CommandComponent {
 public:
  explicit PendingConfirmComponent(CommandTrading* c) : command_(c) {}
  ExecutedPtr Run(CommandEnvironment& env) override {
    // A cheap way out: when no order can carry a warning and the settings ask for no confirmation,
    // the rows are never made.
    if (!command_->PendingOrdersMayWarn() && !command_->NeedsOrderConfirmation(env)) return nullptr;
    bool any = false;
    int32_t kinds = 0;
    for (const auto& pending : *command_->GetPendingOrders(env)) {
      if (!pending) continue;
      // An empty optional means the order has nothing to show, while 0 means it has rows but no
      // warning. Rows without a warning lead to a dialog only when the settings demand
      // confirmation.
      if (std::optional<int32_t> k = pending->ConfirmationKinds()) {
        any = true;
        kinds |= *k;
      }
    }
    if (!any || (kinds == 0 && !command_->NeedsOrderConfirmation(env))) return nullptr;
    // The dialog's rows, every one filled.
    Account* account = nullptr;
    ConfirmationList joined;
    // The dialog takes a single account, so the last order that yields a description or an order
    // decides which one is passed.
    for (const auto& pending : *command_->GetPendingOrders(env)) {
      if (!pending) continue;
      // The order's description names the account; a pending cancel has the order instead.
      if (auto desc = pending->MakeOrderDesc())
        account = desc->account;
      else if (auto order = pending->GetOrder())
        account = order->account;
      for (const auto& details : pending->GetConfirmation())
        if (details) joined.push_back(details);
    }
    if (!OrderConfirmer::Instance().ShowOrderConfirmDialog(joined, account)) return std::make_shared<ConfirmationDenied>();
    return nullptr;
  }

 private:
  CommandTrading* command_;
};

class PendingCheckComponent : public CommandComponent {
 public:
  explicit PendingCheckComponent(CommandTrading* c) : command_(c) {}
  ExecutedPtr Run(CommandEnvironment& env) override {
    // An empty list is an error only for commands that insist on orders; for the others, creating
    // none is a normal outcome.
    if (command_->RequiresOrders() && command_->GetPendingOrders(env)->empty())
      return std::make_shared<NoOrdersCreated>();
    return nullptr;
  }

 private:
  CommandTrading* command_;
};

class PendingSendComponent : public CommandComponent {
 public:
  explicit PendingSendComponent(CommandTrading* c) : command_(c) {}
  ExecutedPtr Run(CommandEnvironment& env) override {
    auto result = std::make_shared<OrdersExecuted>();
    double pegOffset = 0;
    // The offset stays 0 unless the command is a custom one of type PPEG, and an offset of 0 or
    // less takes the plain Send below.
    if (auto* custom = dynamic_cast<CommandCustom*>(command_); custom && custom->OrderTypeCode() == "PPEG")
      pegOffset = custom->PegOffset();
    for (const auto& pending : *command_->GetPendingOrders(env)) {
      if (!pending) continue;
      // This must come before the send, since it prepares the order to write the held trace lines
      // once it is sent.
      pending->LogSendingWhenSent(command_->IsTraced(), &command_->HeldTraceLines());
      if (pegOffset > 0)
        pending->SendWithSecondaryPrice(pegOffset);
      else
        pending->Send();
      result->sent.push_back(pending);
    }
    return result;
  }

 private:
  CommandTrading* command_;
};

QVConfigTrading* TradingSettings(QVConfig* c) { return c ? TradingOf(c) : nullptr; }

}  // namespace

// The static inside the function is created on first use, so the hook can be installed at any time
// without depending on the order in which source files are initialised. It is returned by
// reference so that installing is a plain assignment; callers must test it for empty before
// calling.
std::function<void(int32_t)>& CurrentQuoteWindowSetTierSize() {
  static std::function<void(int32_t)> hook;
  return hook;
}

// Fields are copied one by one, so a field added to the class must be added here too, or copies
// silently get its default.
CommandTrading::CommandTrading(const CommandTrading& other)
    : CommandConfirmable(other),
      originalType_(other.originalType_),
      originalSecondaryType_(other.originalSecondaryType_),
      buy_(other.buy_),
      priceBase_(other.priceBase_),
      through_(other.through_),
      priceBase2_(other.priceBase2_),
      through2_(other.through2_),
      commission_(other.commission_),
      tif_(other.tif_),
      openingSize_(other.openingSize_),
      closingSize_(other.closingSize_),
      priceFixed_(other.priceFixed_) {}

// Registers the parameters and builds the chain. It calls the virtual SkipPendingConfirm, so it
// has to run on the fully constructed object and not from this class's constructor.
void CommandTrading::Init() {
  CommandConfirmable::Init();
  RegisterParameter("BID", &buy_);
  RegisterParameter("PB", &priceBase_);
  RegisterParameter("THROUGH", &through_);
  RegisterParameter("PB2", &priceBase2_);
  RegisterParameter("THROUGH2", &through2_);
  RegisterParameter("COMMISSION", &commission_);
  RegisterParameter("TIF", &tif_);
  RegisterParameter("OCS", &openingSize_);
  RegisterParameter("CCS", &closingSize_);
  // A command that confirms itself keeps its parameters but gets none of the components below, so
  // it must build and send its orders by itself.
  if (confirmsItself_) return;
  // The order matters: targets are checked before orders are built, and both refusals come before
  // the dialog so that the user is not asked about an order that would be refused anyway. An empty
  // list passes the dialog step silently and is then caught by the pending check.
  AddPreComponent(std::make_unique<TargetCheckComponent>(this));
  AddPreComponent(std::make_unique<BuildPendingComponent>(this));
  AddCheckComponent(std::make_unique<SizeDisallowOrderComponent>(this));
  AddCheckComponent(std::make_unique<PriceDisallowOrderCombonent>(this));
  if (!SkipPendingConfirm()) AddCheckComponent(std::make_unique<PendingConfirmComponent>(this));
  AddCheckComponent(std::make_unique<PendingCheckComponent>(this));
  AddPostComponent(std::make_unique<PendingSendComponent>(this));
}

// Shared by the primary and secondary offset. Returns false and leaves the offset alone when the
// step would not change it.
bool CommandTrading::StepOffset(CommandEnvironment& env, double step, ValueDouble& offset, int32_t base) {
  double tick = 0.01;
  // Steps of 98 and -98 mean one tick up or down, so only they need the quote. With no quote or
  // several, the tick stays 0.01.
  if (step == 98 || step == -98) {
    auto quotes = env.GetQuotes();
    if (quotes && quotes->size() == 1) tick = TradingPrices::MinimumTick(quotes->front().get());
  }
  auto next = TradingPrices::SteppedOffset(offset.value, step, GetRoundingIncrement(env), tick, UsesPriceBase(), base);
  if (!next) return false;
  return offset.Set(*next, true);
}

bool CommandTrading::AdjustPrice(CommandEnvironment& env, double step) {
  return StepOffset(env, step, through_, priceBase_.value);
}

bool CommandTrading::AdjustSecondaryPrice(CommandEnvironment& env, double step) {
  return StepOffset(env, step, through2_, priceBase2_.value);
}

// An absolute amount replaces both sizes; a relative one moves only sizes that already hold a
// plain number (kind 2).
bool CommandTrading::AdjustSize(CommandEnvironment& env, int32_t amount, bool absolute) {
  QVConfigTrading* trading = TradingSettings(env.GetConfig());
  const bool changesTier = trading && trading->OrderPopupChangesTier.value;
  const auto& setTier = CurrentQuoteWindowSetTierSize();
  if (absolute) {
    bool changed = openingSize_.Set(CommandSize(2, amount), true);
    // Set stands on the left of the || so that it runs even when the opening size has already
    // changed.
    changed = closingSize_.Set(CommandSize(2, amount), true) || changed;
    if (changesTier && setTier) setTier(amount);
    return changed;
  }
  QVConfigCommandSettings* cs = env.GetConfig() ? CommandSettingsOf(env.GetConfig()) : nullptr;
  // The setting is unsigned, so it is capped before the cast; a huge value would otherwise turn
  // negative. A result of 0 falls back to the tier and then to 100.
  int32_t jump = cs ? static_cast<int32_t>(std::min<uint32_t>(cs->SJump.value, INT32_MAX)) : 0;
  if (jump <= 0) jump = static_cast<int32_t>(env.GetTier());
  if (jump <= 0) jump = 100;
  bool changed = false;
  for (ValueCommandSize* size : {&openingSize_, &closingSize_}) {
    if (size->value.kind != 2) continue;
    const int32_t current = static_cast<int32_t>(std::min(size->value.amount, 2147483647.0));
    const int32_t next = TradingPrices::RelativeSize(current, amount, jump);
    changed = size->Set(CommandSize(2, next), true) || changed;
    // Called once per numeric size, so when both sizes are numeric the window ends up with the
    // closing size's value.
    if (changesTier && setTier) setTier(next);
  }
  return changed;
}

// Without a price base the value is the price itself, so it may not be negative. With a base it is
// an offset and keeps its sign, except that a fixed price already set to something other than 0 is
// held at 0 or above.
bool CommandTrading::SetThrough(double value) {
  if (!UsesPriceBase()) {
    if (value < 0) value = 0;
  } else if (priceBase_.value == TradingPrices::kFixedBase && through_.value != 0 && value < 0) {
    value = 0;
  }
  return through_.Set(value, true);
}

bool CommandTrading::SetShave(double value) {
  bool changed = through_.Set(value, true);
  // As above, the Set call comes first so that it cannot be skipped. A value of 0 selects the
  // market base, for which PriceFunction gives a price of 0.
  changed = priceBase_.Set(value != 0 ? TradingPrices::kFixedBase : TradingPrices::kMarketBase, true) || changed;
  priceFixed_ = true;
  return changed;
}

bool CommandTrading::SetBuy(char side) { return buy_.Set(IsBuyingLetter(side), true); }

// Looks at the settings first and at the orders only when the answer depends on them, since
// describing the orders also builds them if that has not happened yet.
bool CommandTrading::NeedsOrderConfirmation(CommandEnvironment& env) {
  QVConfigTrading* trading = TradingSettings(env.GetConfig());
  if (!trading) return false;
  if (trading->OrderConfirm.value) return true;
  const bool options = trading->OptionsConfirm.value, sellToOpen = trading->SellToOpenConfirm.value;
  if (!options && !sellToOpen) return false;
  for (const auto& d : *GetOrderDescriptions(env)) {
    if (!d) continue;
    const std::string symbol = DescSymbol(*d);
    // Only symbols starting with '!' count as options here, a narrower test than
    // UsesOptionWarnings, which also takes '.'.
    if (symbol.empty() || symbol[0] != '!') continue;
    if (options) return true;
    if (IsBuyingLetter(d->side)) continue;
    std::shared_ptr<Position> position = d->account ? d->account->FindPosition(symbol) : nullptr;
    const int64_t shares = position ? position->shares : 0;
    const int64_t pendingShares = position ? position->pendingBuyShares - position->pendingSellShares : 0;
    // A sale opens a short position when nothing is held or when it exceeds what remains after
    // pending orders. Holding 5 with 3 pending to sell, a sale of 3 gives 5 - 3 - 3 = -1 and asks;
    // a sale of 2 gives 0 and does not.
    if (shares < 1 || shares + pendingShares - d->shares < 0) return true;
  }
  return false;
}

// Pending orders without a description, such as cancels, are left out, so positions in this list
// need not match those in the pending list.
CommandTrading::DescListPtr CommandTrading::CollectOrderDescriptions(CommandEnvironment& env) {
  auto list = std::make_shared<DescList>();
  for (const auto& pending : *GetPendingOrders(env))
    if (pending)
      if (auto d = pending->MakeOrderDesc()) list->push_back(std::move(d));
  return list;
}

// The base command creates nothing; derived commands override this. GetPendingOrders calls it once
// with a null target and then once per quote.
CommandTrading::PendingList CommandTrading::CreatePendingOrders(CommandEnvironment&, const std::shared_ptr<Quote>&) {
  return {};
}

int32_t CommandTrading::CalcDisplayDigits(CommandEnvironment& env) {
  auto quotes = env.GetQuotes();
  if (quotes && quotes->size() == 1 && quotes->front()) return quotes->front()->GetPricePrecision()[0];
  return 3;
}

double CommandTrading::CalcRoundingIncrement(CommandEnvironment& env, const std::string& symbol) {
  if (originalType_ == "Done Trade") return TradingPrices::RoundingIncrementFor(nullptr, true);
  std::shared_ptr<Quote> quote = env.GetSymbolQuote(symbol);
  return TradingPrices::RoundingIncrementFor(quote.get(), false);
}

// Gets side, extra offset and increment through the caching getters, then prices from the base and
// rounds in the side's direction. For a buy with base 8, an ask of 10.05 and a through of 0.02 the
// result is 10.07.
double CommandTrading::CalcPrice(CommandEnvironment& env, const std::string& symbol) {
  bool side = GetSide(env, symbol);
  int32_t base = priceBase_.value;
  // Both the base and the side are flipped. Codes such as 1 and 2 name a fixed side and need the
  // swap, while codes such as 8 are resolved by side and follow the flipped flag.
  if (PricesOppositeSide()) {
    base = TradingPrices::OppositeBase(base);
    side = !side;
  }
  // Here the through value is the complete price and is returned without rounding.
  if (!UsesPriceBase()) return through_.value;
  const double extra = GetShave(env, symbol);
  std::shared_ptr<Quote> quote = env.GetSymbolQuote(symbol);
  const double increment = GetRoundingIncrement(env, symbol);
  const double raw = TradingPrices::PriceFunction(side, env.GetAccount(), quote.get(), base, through_.value, extra);
  return TradingPrices::RoundToIncrement(side, raw, increment);
}

double CommandTrading::CalcSecondaryPrice(CommandEnvironment& env, const std::string& symbol) {
  const bool side = GetSide(env, symbol);
  const double extra = GetShave2(env, symbol);
  std::shared_ptr<Quote> quote = env.GetSymbolQuote(symbol);
  const double raw =
      TradingPrices::PriceFunction(side, env.GetAccount(), quote.get(), priceBase2_.value, through2_.value, extra);
  return TradingPrices::RoundToIncrement(side, raw, GetRoundingIncrement(env, symbol));
}

// This and the getters below compute at most once per run and symbol. The key strings are a
// contract with callers that preset values, so renaming one makes its preset go unnoticed.
bool CommandTrading::GetSide(CommandEnvironment& env, const std::string& symbol) {
  return env.CachedForSymbol<bool>("BID", symbol, [&] { return CalcSide(env, symbol); });
}

double CommandTrading::GetShave(CommandEnvironment& env, const std::string& symbol) {
  return env.CachedForSymbol<double>("SHAVE", symbol, [&] { return CalcShave(env, symbol); });
}

double CommandTrading::GetShave2(CommandEnvironment& env, const std::string& symbol) {
  return env.CachedForSymbol<double>("SHAVE2", symbol, [&] { return CalcShave2(env, symbol); });
}

double CommandTrading::GetPrice(CommandEnvironment& env, const std::string& symbol) {
  return env.CachedForSymbol<double>("PRICE", symbol, [&] { return CalcPrice(env, symbol); });
}

double CommandTrading::GetSecondaryPrice(CommandEnvironment& env, const std::string& symbol) {
  return env.CachedForSymbol<double>("SECONDARYPRICE", symbol, [&] { return CalcSecondaryPrice(env, symbol); });
}

bool CommandTrading::GetShouldSend(CommandEnvironment& env, const std::string& symbol) {
  return env.CachedForSymbol<bool>("SEND", symbol, [&] { return CalcShouldSend(env, symbol); });
}

double CommandTrading::GetRoundingIncrement(CommandEnvironment& env, const std::string& symbol) {
  return env.CachedForSymbol<double>("ROUND", symbol, [&] { return CalcRoundingIncrement(env, symbol); });
}

// The increment for the run as a whole, stored under the key without a symbol. It is that of the
// only quote, or 0.0001 when there is no single quote to take it from.
double CommandTrading::GetRoundingIncrement(CommandEnvironment& env) {
  if (double* v = env.Find<double>("ROUND")) return *v;
  auto quotes = env.GetQuotes();
  const double increment = quotes && quotes->size() == 1 && quotes->front()
                               ? GetRoundingIncrement(env, quotes->front()->symbol)
                               : 0.0001;
  return env.Store<double>("ROUND", increment);
}

int32_t CommandTrading::GetDisplayDigits(CommandEnvironment& env) {
  return env.Cached<int32_t>("DISPDIGITS", [&] { return CalcDisplayDigits(env); });
}

std::string CommandTrading::GetOriginalType(CommandEnvironment& env) const {
  if (std::string* v = env.Find<std::string>("strOriginalType")) return *v;
  return originalType_;
}

std::string CommandTrading::GetOriginalSecondaryType(CommandEnvironment& env) const {
  if (std::string* v = env.Find<std::string>("strOriginalSecondaryType")) return *v;
  return originalSecondaryType_;
}

// Builds the list once per run. Later calls must return the same list, since building again would
// create new orders that differ from those checked and confirmed.
CommandTrading::PendingListPtr CommandTrading::GetPendingOrders(CommandEnvironment& env) {
  if (PendingListPtr* v = env.Find<PendingListPtr>("PENDING"); v && *v) return *v;
  // The call with a null target is for orders that do not depend on a quote. An override that
  // ignores its target would add its orders again for every quote.
  auto list = std::make_shared<PendingList>(CreatePendingOrders(env, nullptr));
  if (auto quotes = env.GetQuotes())
    for (const auto& quote : *quotes) {
      PendingList more = CreatePendingOrders(env, quote);
      list->insert(list->end(), more.begin(), more.end());
    }
  return env.Store<PendingListPtr>("PENDING", list);
}

CommandTrading::DescListPtr CommandTrading::GetOrderDescriptions(CommandEnvironment& env) {
  if (DescListPtr* v = env.Find<DescListPtr>("PENDING_DESC"); v && *v) return *v;
  return env.Store<DescListPtr>("PENDING_DESC", CollectOrderDescriptions(env));
}

}  // namespace nbcommands
