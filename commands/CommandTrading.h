#pragma once
// Trading commands' parameters held as plain typed values: confirmation, side, price base,
// shave, time in force, the two sizes and the standard-shave switch.
#include <cstdint>
#include <string>

#include "commands/Command.h"
#include "config/ValueAtomic.h"

// What a trading command hands to an order ticket.
struct OrderEntryTarget {
  int32_t side = 0;  // 1 bid, -1 offer, 0 none
  double price = 0;
  CommandSize size;
  std::vector<std::string> texts = std::vector<std::string>(1);
};

class CommandConfirmable : public Command {
 public:
  std::string GetType() const override { return "Confirmable"; }
  bool Confirm() const { return confirm_.value; }
  bool SetConfirm(bool v) { return confirm_.Set(v, true); }
  // Set when a closeout runs the command with closeout confirmation on.
  bool IsCloseout() const { return closeout_; }
  void SetCloseout(bool v) { closeout_ = v; }
  // Set while a stop runs the command (it was confirmed when the stop was made).
  bool IsRunningFromStop() const { return fromStop_; }
  void SetRunningFromStop(bool v) { fromStop_ = v; }

 protected:
  ValueBool confirm_{false};
  bool closeout_ = false;
  bool fromStop_ = false;
};

class CommandTrading : public CommandConfirmable {
 public:
  std::string GetType() const override { return "Confirmable"; }
  void Init() override;
  // The order letter; the blank means none.
  virtual char OrderLetter() const { return ' '; }

  bool GetBid() const { return bid_.value; }
  bool SetBid(bool v) { return bid_.Set(v, true); }
  int32_t PriceBase() const { return priceBase_.value; }
  bool SetPriceBase(int32_t v) { return priceBase_.Set(v, true); }
  double Shave() const { return shave_.value; }
  bool SetShave(double v) { return shave_.Set(v, true); }
  uint32_t TimeInForce() const { return tif_.value; }
  bool SetTimeInForce(uint32_t v) { return tif_.Set(v, true); }
  const CommandSize& Size1() const { return size1_.value; }
  const CommandSize& Size2() const { return size2_.value; }
  bool SetSize1(const CommandSize& v) { return size1_.Set(v, true); }
  bool SetSize2(const CommandSize& v) { return size2_.Set(v, true); }
  // The first text field: an order-type display text such as "Stop Limit".
  const std::string& FirstText() const { return firstText_; }
  void SetFirstText(std::string text) { firstText_ = std::move(text); }

 protected:
  std::string firstText_;
  ValueBool bid_{true};
  ValueLong priceBase_{0};
  ValueDouble shave_{0.0};
  ValueUInt tif_{99999};
  ValueCommandSize size1_{CommandSize{}};
  ValueCommandSize size2_{CommandSize{}};
};

class CommandTradingSimple : public CommandTrading {
 public:
  std::string GetType() const override { return "TradingSimple"; }
  void Init() override;
  bool StandardShave() const { return standardShave_.value; }
  bool SetStandardShave(bool v) { return standardShave_.Set(v, true); }
  // Hands side, price base and size to an order ticket.
  virtual void FillOrderEntry(OrderEntryTarget& target, CommandEnvironment& env) const;
  // The command's size in shares for a symbol: a fixed quantity, or tiers of 100 shares;
  // the sizes that need buying power or prices come with the order commands (0 here).
  virtual int32_t GetSize(const std::string& symbol, CommandEnvironment& env) const;

 protected:
  ValueBool standardShave_{false};
};
