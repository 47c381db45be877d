#pragma once
// Money and counts split by the kind of security they come from (equity, a second amount
// kept apart, option), and the leg and execution records the buying-power model reads.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace nborders {

struct SymData;
class Execution;

class BPAmount {
 public:
  // Kinds: 0 all, 1 equity, 2 second amount, 3 option.
  enum Kind : int { kAll = 0, kEquity = 1, kSecond = 2, kOption = 3 };

  BPAmount() = default;
  // 3 for option symbols ('!'), otherwise 1 ('.' indexes count as equity).
  static int KindOf(std::string_view symbol) { return !symbol.empty() && symbol[0] == '!' ? kOption : kEquity; }
  static BPAmount ForSymbol(std::string_view symbol, double amount);
  static BPAmount Max(const BPAmount& a, const BPAmount& b);

  void Set(int kind, double value);
  double Get(int kind) const;
  bool ExceedsPositive(const BPAmount& other) const;
  void Scale(double factor);
  BPAmount Scaled(double factor) const {
    BPAmount a = *this;
    a.Scale(factor);
    return a;
  }
  // Components 0, 1 and 3 joined by '/'.
  std::string ToString() const;
  // The same text appended.
  void AppendText(std::string& out) const;

  double& operator[](size_t i) { return c[i]; }
  double operator[](size_t i) const { return c[i]; }
  bool IsValid() const { return valid != 0; }

  std::array<double, 4> c{0, 0, 0, 0};
  uint8_t valid = 0;
};

// Counts following kinds 1, 2 and 3.
struct BPCount {
  static BPCount ForSymbol(std::string_view symbol);
  int32_t equity = 0;
  int32_t second = 0;
  int32_t option = 0;
};

// One leg of a prospective or complex order in buying-power form.
struct OrderLeg {
  OrderLeg() = default;
  OrderLeg(char side, int32_t shares, double price, double limitPrice, double referencePrice,
           std::shared_ptr<const SymData> symData, int32_t legValue);

  std::shared_ptr<const SymData> symData;
  double bpPrice = 0;
  double price = 0;
  double limitPrice = 0;
  int32_t shares = 0;
  int32_t legValue = 0;
  char side = 'B';
};

// One execution as the buying-power model sees it.
class ModelExec {
 public:
  ModelExec(std::shared_ptr<Execution> execution, std::string underlier, double quantity, double value1,
            double value2, double value3, double value4, int32_t count1, int32_t count2, char letter,
            char priceMode);

  std::shared_ptr<Execution> execution;
  std::string underlier;
  double price = 0;
  double quantity = 0;
  double value1 = 0, value2 = 0, value3 = 0, value4 = 0;
  double extra = 0;
  int64_t id = 0;
  int32_t orderId = 0;
  int32_t count1 = 0, count2 = 0;
  char letter = 0;
  char side = 'B';
  char priceMode = 0;

 private:
  static std::atomic<int64_t> nextId_;
};

// Buy-like sides: 'B', 'C' and 'F'.
inline bool IsBuySide(char side) { return ((side - 'B') & 0xFA) == 0 && side != 'G'; }

}  // namespace nborders
