#pragma once
// What the open-orders list reads of an account: its orders in order-map order and its
// executions in list order. The account (Business/accounts/Account.h) implements it. Times
// are UTC in 100-ns ticks since 1970.
#include <cstdint>
#include <functional>
#include <string>

namespace nbconfig {

struct OpenOrderInfo {
  int64_t key = 0;
  std::string symbol;
  char side = ' ';
  bool closing = false;   // open/close indicator (symbols beginning with '!')
  bool noPrice = false;
  double price = 0;
  int32_t shares = 0;
  std::string market;
  std::string contra;
  int64_t enterTime = 0;
  int32_t executedShares = 0;
  int32_t activeShares = 0;
  int32_t canceledShares = 0;
  int32_t killedShares = 0;
  int32_t rejectedShares = 0;
  int64_t cancelTime = 0;  // 0: none
  std::string reference;
  int32_t timeInForce = 0;
  bool excluded = false;
};

struct ExecutionInfo {
  int64_t orderKey = 0;
  bool suppressKey = false;
  int32_t shares = 0;
  double price = 0;
  std::string reference;
  int64_t time = 0;
  std::string symbol;
  char side = ' ';
  char liquidity = ' ';
};

class OpenOrdersSource {
 public:
  virtual ~OpenOrdersSource() = default;
  // The account's switch that turns the file off.
  virtual bool OpenOrdersFileDisabled() const { return false; }
  virtual void ForEachOrder(const std::function<void(const OpenOrderInfo&)>& fn) const = 0;
  virtual void ForEachExecution(const std::function<void(const ExecutionInfo&)>& fn) const = 0;
};

}  // namespace nbconfig
