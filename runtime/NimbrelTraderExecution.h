#pragma once
// Extension views of executions: what the extension interface reads of a fill, and the
// iterators over lists of fills, in slot order.
#include <cstdint>

namespace nbrt::NimbrelTrader {

class N_Execution {
 public:
  virtual int32_t GetOrderKey() const = 0;
  virtual int64_t GetTimeSeconds() const = 0;
  virtual int64_t GetTimeOfDayMs() const = 0;
  virtual const char* GetSymbol() const = 0;
  virtual char GetSide() const = 0;
  virtual int32_t GetShares() const = 0;
  virtual const char* GetMarket() const = 0;
  virtual const char* GetContra() const = 0;
  virtual char GetLiquidity() const = 0;
  virtual bool IsOvernight() const = 0;
  virtual double GetAmount() const = 0;
  virtual double GetExecutionPrice() const = 0;
  virtual double GetBPValue() const = 0;
  virtual int32_t GetVersion() const = 0;

 protected:
  ~N_Execution() = default;
};

class N_ExecutionListIterator {
 public:
  virtual ~N_ExecutionListIterator() = default;
  virtual N_ExecutionListIterator* Clone() const = 0;
  virtual void Next() = 0;
  virtual void Prev() = 0;
  virtual const N_Execution* Get() const = 0;
  virtual bool Equals(const N_ExecutionListIterator& other) const = 0;
};

}  // namespace nbrt::NimbrelTrader
