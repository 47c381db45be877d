#pragma once
// The base of every command that makes orders: side, price base and offset, secondary price
// base and offset, commission, time in force and the opening and closing size rules; the
// getters that look into the run's environment before computing (so callers may preset any
// value and each is computed once per run and symbol), and the chain of components that
// builds the pending orders, refuses disallowed sizes and prices, confirms and sends.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "commands/CommandConfirmable.h"
#include "config/ValueAtomic.h"
#include "runtime/TimeInForce.h"

namespace nbaccounts {
class PendingOrder;
struct OrderDesc;
}  // namespace nbaccounts

namespace nbcommands {

// The run ended before building orders because there was nothing to trade (silent).
class NoTargetError : public ExecutedCommand {};
class ConfirmationDenied : public ExecutedCommand {
 public:
  std::string GetErrorText() const override { return description + " Confirm Rejected"; }
};
class NoOrdersCreated : public ExecutedCommand {
 public:
  std::string GetErrorText() const override { return description + " Created No Orders"; }
};
class SizeExceededInOrder : public ExecutedCommand {
 public:
  explicit SizeExceededInOrder(std::string r) : reason(std::move(r)) {}
  std::string GetErrorText() const override { return description + " Created No Orders" + reason; }
  std::string reason;
};
class PriceExceededInOrder : public ExecutedCommand {
 public:
  explicit PriceExceededInOrder(std::string r) : reason(std::move(r)) {}
  std::string GetErrorText() const override { return description + " Created No Orders" + reason; }
  std::string reason;
};
class OrdersExecuted : public ExecutedCommand {
 public:
  std::vector<std::shared_ptr<nbaccounts::PendingOrder>> sent;
};

class CommandTrading : public CommandConfirmable {
 public:
  using PendingList = std::vector<std::shared_ptr<nbaccounts::PendingOrder>>;
  using PendingListPtr = std::shared_ptr<PendingList>;
  using DescList = std::vector<std::shared_ptr<nbaccounts::OrderDesc>>;
  using DescListPtr = std::shared_ptr<DescList>;

  explicit CommandTrading(std::string_view name = {}) : CommandConfirmable(name) {}
  void Init() override;
  // The trace lines wait for the orders this command sends (it sends them when it does not
  // confirm itself).
  bool TraceWaitsForSend() const override { return !confirmsItself_; }

  bool AdjustPrice(CommandEnvironment& env, double step) override;
  bool AdjustSecondaryPrice(CommandEnvironment& env, double step) override;
  bool AdjustSize(CommandEnvironment& env, int32_t amount, bool absolute) override;
  bool SetThrough(double value) override;

  // A fixed price (base 19), or a market order (base 18) for 0.
  virtual bool SetShave(double value);
  virtual bool IsBuy() const { return buy_.value; }
  // 'B', 'C' and 'F' buy; the custom command keeps the letter too.
  virtual bool SetBuy(char side);
  virtual bool NeedsOrderConfirmation(CommandEnvironment& env);
  // False when no pending order of the command can carry a warning row: without the
  // confirmation setting the rows are then not made for the question.
  virtual bool PendingOrdersMayWarn() const { return true; }
  virtual DescListPtr CollectOrderDescriptions(CommandEnvironment& env);
  virtual bool RequiresTarget() const { return true; }
  virtual bool RequiresOrders() const { return false; }
  virtual PendingList CreatePendingOrders(CommandEnvironment& env, const std::shared_ptr<nbmarketdata::Quote>& target);
  virtual bool CalcShouldSend(CommandEnvironment&, const std::string&) { return true; }
  virtual int32_t CalcDisplayDigits(CommandEnvironment& env);
  virtual double CalcRoundingIncrement(CommandEnvironment& env, const std::string& symbol);
  virtual bool CalcSide(CommandEnvironment&, const std::string&) { return IsBuy(); }
  virtual double CalcShave(CommandEnvironment&, const std::string&) { return 0; }
  virtual double CalcShave2(CommandEnvironment&, const std::string&) { return 0; }
  virtual double CalcPrice(CommandEnvironment& env, const std::string& symbol);
  virtual double CalcSecondaryPrice(CommandEnvironment& env, const std::string& symbol);
  virtual bool UsesPriceBase() const { return true; }
  virtual bool PricesOppositeSide() const { return false; }

  // The getters: the environment's value of the getter's type, else computed and stored.
  bool GetSide(CommandEnvironment& env, const std::string& symbol);
  double GetShave(CommandEnvironment& env, const std::string& symbol);
  double GetShave2(CommandEnvironment& env, const std::string& symbol);
  double GetPrice(CommandEnvironment& env, const std::string& symbol);
  double GetSecondaryPrice(CommandEnvironment& env, const std::string& symbol);
  bool GetShouldSend(CommandEnvironment& env, const std::string& symbol);
  double GetRoundingIncrement(CommandEnvironment& env, const std::string& symbol);
  double GetRoundingIncrement(CommandEnvironment& env);
  int32_t GetDisplayDigits(CommandEnvironment& env);
  std::string GetOriginalType(CommandEnvironment& env) const;
  std::string GetOriginalSecondaryType(CommandEnvironment& env) const;
  PendingListPtr GetPendingOrders(CommandEnvironment& env);
  DescListPtr GetOrderDescriptions(CommandEnvironment& env);

  int32_t PriceBase() const { return priceBase_.value; }
  bool SetPriceBase(int32_t v) { return priceBase_.Set(v, true); }
  int32_t SecondaryPriceBase() const { return priceBase2_.value; }
  bool SetSecondaryPriceBase(int32_t v) { return priceBase2_.Set(v, true); }
  double Through() const { return through_.value; }
  double Through2() const { return through2_.value; }
  bool SetThrough2(double v) { return through2_.Set(v, true); }
  double Commission() const { return commission_.value; }
  int32_t TimeInForce() const { return tif_.value; }
  bool SetTimeInForce(int32_t v) { return tif_.Set(v, true); }
  const nbconfig::CommandSize& OpeningSize() const { return openingSize_.value; }
  const nbconfig::CommandSize& ClosingSize() const { return closingSize_.value; }
  bool SetOpeningSize(const nbconfig::CommandSize& v) { return openingSize_.Set(v, true); }
  bool SetClosingSize(const nbconfig::CommandSize& v) { return closingSize_.Set(v, true); }
  bool PriceFixed() const { return priceFixed_; }
  const std::string& OriginalType() const { return originalType_; }
  void SetOriginalType(std::string v) { originalType_ = std::move(v); }
  const std::string& OriginalSecondaryType() const { return originalSecondaryType_; }
  void SetOriginalSecondaryType(std::string v) { originalSecondaryType_ = std::move(v); }

  // The names earlier callers use.
  bool GetBid() const { return IsBuy(); }
  bool SetBid(bool buy) { return SetBuy(buy ? 'B' : 'S'); }
  const nbconfig::CommandSize& Size1() const { return OpeningSize(); }
  const nbconfig::CommandSize& Size2() const { return ClosingSize(); }
  bool SetSize1(const nbconfig::CommandSize& v) { return SetOpeningSize(v); }
  bool SetSize2(const nbconfig::CommandSize& v) { return SetClosingSize(v); }
  double Shave() const { return through_.value; }
  const std::string& FirstText() const { return originalType_; }
  void SetFirstText(std::string text) { originalType_ = std::move(text); }

 protected:
  CommandTrading(const CommandTrading& other);
  bool IsStopLimit(CommandEnvironment& env) override { return GetOriginalType(env) == "Stop Limit"; }
  bool StepOffset(CommandEnvironment& env, double step, nbconfig::ValueDouble& offset, int32_t base);

  std::string originalType_ = "Unset";
  std::string originalSecondaryType_ = "Unset";
  nbconfig::ValueBool buy_{false};
  nbconfig::ValueLong priceBase_{8};
  nbconfig::ValueDouble through_{0.0};
  nbconfig::ValueLong priceBase2_{8};
  nbconfig::ValueDouble through2_{0.0};
  nbconfig::ValueDouble commission_{0.0};
  nbconfig::ValueLong tif_{nbrt::kTifSettingDay};
  nbconfig::ValueCommandSize openingSize_{nbconfig::CommandSize(1, 1.0)};
  nbconfig::ValueCommandSize closingSize_{nbconfig::CommandSize(1, 1.0)};
  bool priceFixed_ = false;
};

// The current quote window's tier size setter (installed by the quote windows; empty until then).
std::function<void(int32_t size)>& CurrentQuoteWindowSetTierSize();

}  // namespace nbcommands

// The simple trading command, for the callers that include this header for it.
#include "commands/CommandTradingSimple.h"
