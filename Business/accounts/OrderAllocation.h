#pragma once
// How the working orders of one symbol on one side of the book split between closing the
// position and opening a new one (short sale management), and the small description of a
// prospective order that the buying-power check takes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Business/orders/Order.h"

namespace nborders {
struct SymData;
}  // namespace nborders

namespace nbaccounts {

class Account;
class PositionOwner;

// One order, one leg of a complex order, or a new order not yet placed.
struct DiffLeg {
  // A new order: all its shares open.
  DiffLeg(std::string symbol, double price, int32_t shares, char side, const std::string& orderType);
  // A working order (leg 0) or leg i (from 1) of a complex order.
  DiffLeg(std::shared_ptr<nborders::Order> order, std::string symbol, int32_t legIndex, char side, bool isStop);

  int32_t GetShares() const;
  // A sort key more than a price: 999999999 for an order that executes at once.
  double GetPrice() const;
  // optionSSMReplace: the owner's "OptionSSMReplace" (an opening option order keeps closing shares).
  void SetAllocation(int32_t close, int32_t open, int32_t positionBefore, bool optionSSMReplace);
  // Appends the leg's line to text, hands the allocation to the order and cancels what has
  // to be replaced.
  void Describe(std::string& text, nborders::cancel_type cancelType, PositionOwner* owner);
  // Stores the position the order leaves behind (positionBefore plus or minus its shares) in
  // the order, or in its leg's entry of legFills; true when that changed the stored figure.
  bool StoreProjection();
  // Tells the owner's observers that the order changed.
  void NotifyOrderChange(PositionOwner* owner) const;

  std::shared_ptr<nborders::Order> order;
  std::string symbol;
  double price = 0;
  int32_t legIndex = 0;
  int32_t shares = 0;
  int32_t closeShares = 0;
  int32_t openShares = 0;
  int32_t positionBefore = 0;
  char side = 'B';
  bool isStop = false;
};

class ComplexOrderDiff {
 public:
  // buySide: buy orders and sell stops; otherwise sell orders and buy stops.
  ComplexOrderDiff(PositionOwner* account, bool buySide, std::string symbol, size_t capacity);

  void AddLeg(DiffLeg leg) { legs.push_back(std::move(leg)); }
  // Puts the legs in decision order: single-leg orders by price (descending on the buy side)
  // then key; complex legs after them, legs marked 1 first, then by key.
  void Sort();
  // Splits the legs in decision order against the position's shares.
  void Allocate(int32_t position);
  // Describes every leg, applies the allocation and logs under "Short Sale Mgmt" when a line
  // was added.
  void Report(nborders::cancel_type cancelType);
  // Stores every allocated leg's projected position in its order and tells the owner's
  // observers of each order whose figure changed; no order is cancelled or re-sized.
  void StoreProjections();

  std::vector<DiffLeg> legs;
  std::vector<DiffLeg*> order;
  std::string symbol;
  PositionOwner* account;
  bool buySide;
};

// A prospective order for the buying-power check.
struct OrderDesc {
  static std::shared_ptr<OrderDesc> Make(Account* account, std::shared_ptr<const nborders::SymData> symData, char side,
                                         int32_t shares, double price, char flag, int64_t secondValue);

  std::shared_ptr<const nborders::SymData> symData;
  double price = 0;
  int64_t secondValue = 0;
  Account* account = nullptr;
  int32_t shares = 0;
  char side = 'B';
  char flag = 0;
};

}  // namespace nbaccounts
