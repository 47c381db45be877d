#pragma once
// One fill (or one position carried in from the previous day) of one symbol in one account;
// the ledger of a position's open lots matched first in, first out; and one fill with the
// record of the lots it closed.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Clock.h"
#include "runtime/NimbrelTraderExecution.h"

namespace nbaccounts {
class Account;
}  // namespace nbaccounts

namespace nborders {

struct SymData;

class Execution : public nbrt::NimbrelTrader::N_Execution, public std::enable_shared_from_this<Execution> {
 public:
  // A blank execution at the current time.
  Execution(std::shared_ptr<const SymData> symData, nbaccounts::Account* account);
  Execution(const Execution& other);
  Execution& operator=(const Execution& other);
  virtual ~Execution() = default;

  static std::shared_ptr<Execution> FromReport(int32_t orderId, int32_t orderKey, char side, int64_t time,
                                               char fromHiddenLeg, char reportFlag, char openClose,
                                               std::shared_ptr<const SymData> symData, nbaccounts::Account* account,
                                               int32_t sequence);
  static std::shared_ptr<Execution> FromValues(int32_t orderId, int32_t signedShares, double price, bool isClose,
                                               std::shared_ptr<const SymData> symData, nbaccounts::Account* account,
                                               int32_t sequence);
  // The running count of fills of the process.
  static int32_t NextSequence();
  // A symbol's margin rate for an account (its margin group, by its security master): the
  // accounts hand it in (the orders library cannot see the account); without it the rates are
  // the symbol's own figure for the default group.
  using MarginRateLookup = double (*)(const nbaccounts::Account& account, const SymData* data, bool isShort);
  static void SetMarginRateLookup(MarginRateLookup lookup);

  double GetPrice() const;
  double GetAltPrice() const;
  double GetMarginRequirement(bool isShort) const;
  void ReduceShares(uint32_t n);
  double GetSignedValue() const;
  double GetSignedCostValue() const;
  const std::string& Symbol() const;

  // Extension view.
  int32_t GetOrderKey() const override { return orderKey; }
  int64_t GetTimeSeconds() const override { return time / plat::kTicksPerSecond; }
  int64_t GetTimeOfDayMs() const override;
  const char* GetSymbol() const override { return Symbol().c_str(); }
  char GetSide() const override { return side; }
  int32_t GetShares() const override { return shares; }
  const char* GetMarket() const override { return market.c_str(); }
  const char* GetContra() const override { return contra.c_str(); }
  char GetLiquidity() const override { return liquidity; }
  bool IsOvernight() const override { return isOvernight; }
  double GetAmount() const override { return amount; }
  double GetExecutionPrice() const override { return isOvernight ? GetAltPrice() : GetPrice(); }
  double GetBPValue() const override { return bpValue; }
  int32_t GetVersion() const override { return 1; }

  std::string market;
  std::string contra;
  std::shared_ptr<const SymData> symData;
  int64_t time = 0;
  nbaccounts::Account* account = nullptr;
  double costAmount = 0;
  double bpValue = 0;
  double amount = 0;
  double refPrice = 0;
  float marginLong = 100;
  float marginShort = 100;
  int32_t closedBy = -1;
  int32_t sequence = 0;
  int32_t orderId = 0;
  int32_t orderKey = 0;
  int32_t shares = 0;
  char side = ' ';
  char liquidity = ' ';
  char openClose = 0;
  char reportFlag = 1;
  char fromHiddenLeg = 0;
  bool isOvernight = false;
  bool isOpening = true;
};

// The buying-power model's position record, as far as the lot replay reads it.
namespace MatchExecutionHandler {

class ExecutionOperation {
 public:
  explicit ExecutionOperation(std::shared_ptr<Execution> execution);

  std::shared_ptr<Execution> source;
  Execution lotExecution;
  int32_t remaining = 0;
  double taken = 0;
  std::unordered_map<int32_t, double> takes;
  int32_t takeCount = 0;
};

}  // namespace MatchExecutionHandler

class PositionLots {
 public:
  PositionLots(std::shared_ptr<const SymData> symData, nbaccounts::Account* account);
  PositionLots(const PositionLots&) = delete;
  PositionLots& operator=(const PositionLots&) = delete;

  void Add(const Execution& execution);
  void PopFront();
  void AddToLists(const std::shared_ptr<Execution>& execution);

  std::shared_ptr<const SymData> symData;
  std::list<Execution> lots;
  std::list<Execution>::iterator overnightStart;
  nbaccounts::Account* account = nullptr;
  int32_t netShares = 0;
  std::vector<std::shared_ptr<Execution>> all;
  std::vector<std::shared_ptr<Execution>> closedLots;
  std::vector<std::shared_ptr<Execution>> buys;
  std::vector<std::shared_ptr<Execution>> sells;
};

// The process-wide blank execution an end iterator yields.
const Execution& BlankExecution();

// Iterators of the extension interface over an order's fills. The begin and end objects stand
// at the list's current ends (a list that grows moves its end); copies made by Clone walk.
class api_exec_iterator : public nbrt::NimbrelTrader::N_ExecutionListIterator {
 public:
  using List = std::vector<std::shared_ptr<Execution>>;
  api_exec_iterator(const List* list, size_t index) : list_(list), index_(index) {}
  N_ExecutionListIterator* Clone() const override { return new api_exec_iterator(list_, Index()); }
  void Next() override { ++index_; }
  void Prev() override { --index_; }
  const nbrt::NimbrelTrader::N_Execution* Get() const override;
  bool Equals(const N_ExecutionListIterator& other) const override;

 protected:
  virtual size_t Index() const { return index_; }
  const List* list_;
  size_t index_;
};

class api_begin_exec_iterator : public api_exec_iterator {
 public:
  explicit api_begin_exec_iterator(const List* list) : api_exec_iterator(list, 0) {}
  void Next() override {}
  void Prev() override {}
};

class api_end_exec_iterator : public api_exec_iterator {
 public:
  explicit api_end_exec_iterator(const List* list) : api_exec_iterator(list, list ? list->size() : 0) {}
  void Next() override {}
  void Prev() override {}

 protected:
  size_t Index() const override { return list_ ? list_->size() : 0; }
};

// Iterators over a position's open lots.
class api_matched_exec_iterator : public nbrt::NimbrelTrader::N_ExecutionListIterator {
 public:
  using List = std::list<Execution>;
  api_matched_exec_iterator(const List* list, List::const_iterator at) : list_(list), at_(at) {}
  N_ExecutionListIterator* Clone() const override { return new api_matched_exec_iterator(list_, At()); }
  void Next() override { ++at_; }
  void Prev() override { --at_; }
  const nbrt::NimbrelTrader::N_Execution* Get() const override;
  bool Equals(const N_ExecutionListIterator& other) const override;

 protected:
  virtual List::const_iterator At() const { return at_; }
  const List* list_;
  List::const_iterator at_;
};

class api_begin_matched_exec_iterator : public api_matched_exec_iterator {
 public:
  explicit api_begin_matched_exec_iterator(const PositionLots& lots)
      : api_matched_exec_iterator(&lots.lots, lots.lots.begin()) {}
  void Next() override {}
  void Prev() override {}

 protected:
  List::const_iterator At() const override { return list_->begin(); }
};

class api_end_matched_exec_iterator : public api_matched_exec_iterator {
 public:
  explicit api_end_matched_exec_iterator(const PositionLots& lots)
      : api_matched_exec_iterator(&lots.lots, lots.lots.end()) {}
  void Next() override {}
  void Prev() override {}

 protected:
  List::const_iterator At() const override { return list_->end(); }
};

}  // namespace nborders
