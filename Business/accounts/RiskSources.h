/*
 * Defines how a rule obtains the number it compares: options are parsed into RiskSourceOptions, a
 * RiskSource is asked for a RiskValue, and the caller checks valid before using value. Most
 * concrete sources differ only in the function pointer they hold and in the conditions under which
 * they decline to answer. Those reading account figures do so through RiskFigureScope, which a
 * caller opens around an evaluation to avoid repeated sums; without one they still work, but
 * compute each time. Because sources hold no state of an evaluation, the same object can serve
 * many rules.
 */
#pragma once
// Risk sources: named, stateless readers of one figure of an account, a position or a
// position's underlier group, restricted to the instrument kinds a rule's options select.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Business/orders/BPAmount.h"

namespace nbaccounts {

// Forward declarations suffice because this header uses these types only by pointer or reference.
class Account;
class Position;
class UnderlierGroup;

// A rule's options after the source name: kinds, minimum and maximum, session.
struct RiskSourceOptions {
  // The options exactly as given, including those Parse ignored.
  std::vector<std::string> texts;
  // With all three kinds false, as in a default-constructed object, Select gives 0. Parse does not
  // leave them that way.
  bool futures = false;
  bool equities = false;
  bool options = false;
  // Tells an explicit minimum of 0 from none at all, for which AccAwaySource applies its own
  // default.
  bool hasMinimum = false;
  double minimum = 0;
  bool hasMaximum = false;
  double maximum = 0;
  // Set together with preMarket or postMarket. Sources other than AccMrktStatusSource do not check
  // the session and see just the restriction to equities.
  bool sessionRestricted = false;
  bool preMarket = false;
  bool postMarket = false;

  // Does not reject input: unknown texts are skipped and unreadable numbers become 0.
  static RiskSourceOptions Parse(const std::vector<std::string>& texts);
  // The sum of the selected kinds' components.
  double Select(const nborders::BPAmount& figure) const;
  double Select(const nborders::BPCount& count) const;
};

// A default-constructed value is invalid, so "return {}" is how a source says it has no answer.
// The 0 it carries must not be compared with a threshold.
struct RiskValue {
  double value = 0;
  bool valid = false;
};

// Used through pointers to const, so an implementation must keep per-rule and per-evaluation state
// elsewhere.
class RiskSource {
 public:
  virtual ~RiskSource() = default;
  virtual const std::string& GetName() const = 0;
  // Either argument may be null: account sources ignore the position, position sources ignore the
  // account, and each answers invalid when the one it needs is missing.
  virtual RiskValue GetValue(const Account* account, const std::shared_ptr<Position>& position,
                             const RiskSourceOptions& options) const = 0;
  // The value in fixed notation with two decimals.
  virtual std::string GetValueText(const Account* account, const std::shared_ptr<Position>& position,
                                   const RiskSourceOptions& options, double value) const;
};

// The source behind the name "NULL", the default source name of a rule text; it has no value to
// compare.
class NullSource : public RiskSource {
 public:
  const std::string& GetName() const override;
  RiskValue GetValue(const Account*, const std::shared_ptr<Position>&, const RiskSourceOptions&) const override {
    return {};
  }
};

// A name no registered source carries: never valid.
class HolderSource : public RiskSource {
 public:
  // Keeps the unknown name so that GetName can still report what was asked for.
  explicit HolderSource(std::string name) : name_(std::move(name)) {}
  const std::string& GetName() const override { return name_; }
  RiskValue GetValue(const Account*, const std::shared_ptr<Position>&, const RiskSourceOptions&) const override {
    return {};
  }

 private:
  std::string name_;
};

// Supplies the name for the sources below and stays abstract, leaving GetValue to them.
class StandardSource : public RiskSource {
 public:
  explicit StandardSource(std::string name) : name_(std::move(name)) {}
  const std::string& GetName() const override { return name_; }

 private:
  std::string name_;
};

// The account figures the sources read (sums over the account's positions where the account
// keeps no figure of its own).
namespace RiskFigures {
// These share one signature per record type, so their addresses can serve both as accessors and as
// cache keys in RiskFigureScope.
nborders::BPAmount MarkedPL(const Account& a);
nborders::BPAmount OpenPL(const Account& a);
nborders::BPAmount ClosedPL(const Account& a);
nborders::BPAmount HighestClosedPL(const Account& a);
nborders::BPAmount Value(const Account& a);
nborders::BPAmount LongValue(const Account& a);
nborders::BPAmount ShortValue(const Account& a);
nborders::BPAmount DollarValue(const Account& a);
nborders::BPAmount LongDollarValue(const Account& a);
nborders::BPAmount ShortDollarValue(const Account& a);
nborders::BPAmount NetDollarValue(const Account& a);
nborders::BPAmount Equity(const Account& a);
nborders::BPAmount RunningBalance(const Account& a);
nborders::BPCount SharesTraded(const Account& a);
nborders::BPCount OpenPositions(const Account& a);
nborders::BPCount LongOpenPositions(const Account& a);
nborders::BPCount ShortOpenPositions(const Account& a);
}  // namespace RiskFigures

// Account figures are sums over the positions: while a scope is open (one evaluation, on the
// account's thread) each is computed once.
class RiskFigureScope {
 public:
  // Meant to be a local variable: its lifetime is the period of caching. The account must outlive
  // it.
  explicit RiskFigureScope(const Account* account);
  ~RiskFigureScope();
  // A copy would restore the enclosing scope a second time on destruction, so copying is disabled.
  RiskFigureScope(const RiskFigureScope&) = delete;
  RiskFigureScope& operator=(const RiskFigureScope&) = delete;
  // The overload follows from the record type that the accessor returns.
  static nborders::BPAmount Get(nborders::BPAmount (*fn)(const Account&), const Account& account);
  static nborders::BPCount Get(nborders::BPCount (*fn)(const Account&), const Account& account);

 private:
  // Compared by address to decide whether the cached figures apply.
  const Account* account_;
  // The scope that was innermost before this one, or null; put back by the destructor.
  RiskFigureScope* previous_;
  // A plain list is enough, as it grows by one entry per distinct figure read. Amounts and counts
  // are kept apart because their types differ.
  std::vector<std::pair<nborders::BPAmount (*)(const Account&), nborders::BPAmount>> amounts_;
  std::vector<std::pair<nborders::BPCount (*)(const Account&), nborders::BPCount>> counts_;
};

// Valid whenever there is an account, even if the figure is 0. Record must have a matching Select
// and RiskFigureScope::Get overload.
template <class Record>
class AccSource : public StandardSource {
 public:
  using Accessor = Record (*)(const Account&);
  AccSource(std::string name, Accessor accessor) : StandardSource(std::move(name)), accessor_(accessor) {}
  RiskValue GetValue(const Account* account, const std::shared_ptr<Position>&,
                     const RiskSourceOptions& options) const override {
    if (!account) return {};
    return {options.Select(RiskFigureScope::Get(accessor_, *account)), true};
  }

 private:
  Accessor accessor_;
};

// Reads an amount already split by kind, so the options pick components and need no look at the
// symbol.
class PosSource : public StandardSource {
 public:
  using Accessor = nborders::BPAmount (*)(const Position&);
  PosSource(std::string name, Accessor accessor) : StandardSource(std::move(name)), accessor_(accessor) {}
  RiskValue GetValue(const Account*, const std::shared_ptr<Position>& position,
                     const RiskSourceOptions& options) const override;

 private:
  Accessor accessor_;
};

// For figures that are a single number per position, such as a share count.
template <class Number>
class PosSourceNumVal : public StandardSource {
 public:
  using Accessor = Number (*)(const Position&);
  PosSourceNumVal(std::string name, Accessor accessor) : StandardSource(std::move(name)), accessor_(accessor) {}
  RiskValue GetValue(const Account*, const std::shared_ptr<Position>& position,
                     const RiskSourceOptions& options) const override;

 private:
  Accessor accessor_;
};

// Counts only in the session the options choose ("r" pre-market, "o" post-market).
template <class Record>
class AccMrktStatusSource : public StandardSource {
 public:
  using Accessor = Record (*)(const Account&);
  AccMrktStatusSource(std::string name, Accessor accessor) : StandardSource(std::move(name)), accessor_(accessor) {}
  RiskValue GetValue(const Account* account, const std::shared_ptr<Position>&,
                     const RiskSourceOptions& options) const override;

 private:
  Accessor accessor_;
};

// The numerator is restricted to the selected kinds, but equities and options share one
// denominator. An options-only rule thus measures option profit against the combined amount.
class AccPercentSource : public StandardSource {
 public:
  using Accessor = nborders::BPAmount (*)(const Account&);
  AccPercentSource(std::string name, Accessor numerator, Accessor denominator)
      : StandardSource(std::move(name)), numerator_(numerator), denominator_(denominator) {}
  RiskValue GetValue(const Account* account, const std::shared_ptr<Position>&,
                     const RiskSourceOptions& options) const override;
  std::string GetValueText(const Account* account, const std::shared_ptr<Position>& position,
                           const RiskSourceOptions& options, double value) const override;

 private:
  double Denominator(const Account& account, const RiskSourceOptions& options) const;
  // Declared in the order the constructor initializes them; both have the same type, so swapped
  // arguments would compile unnoticed.
  Accessor numerator_, denominator_;
};

// How far a figure is from a reference, in percent of the reference.
class AccAwaySource : public StandardSource {
 public:
  using Accessor = nborders::BPAmount (*)(const Account&);
  // With fallingBack true the value grows as current drops below reference; with false it grows as
  // current rises above it.
  AccAwaySource(std::string name, Accessor current, Accessor reference, bool fallingBack)
      : StandardSource(std::move(name)), current_(current), reference_(reference), fallingBack_(fallingBack) {}
  RiskValue GetValue(const Account* account, const std::shared_ptr<Position>&,
                     const RiskSourceOptions& options) const override;
  std::string GetValueText(const Account* account, const std::shared_ptr<Position>& position,
                           const RiskSourceOptions& options, double value) const override;

 private:
  Accessor current_, reference_;
  bool fallingBack_;
};

// Takes a function returning a plain double, so the choice of component is made in that function
// and not by the rule's options.
class UnderlyerSource : public StandardSource {
 public:
  using Function = double (*)(const UnderlierGroup&);
  UnderlyerSource(std::string name, Function fn) : StandardSource(std::move(name)), fn_(fn) {}
  RiskValue GetValue(const Account*, const std::shared_ptr<Position>& position,
                     const RiskSourceOptions&) const override;

 private:
  Function fn_;
};

// The registry every risk monitor starts with: "NULL", then the named sources.
std::vector<std::shared_ptr<const RiskSource>> MakeRiskSources();

}  // namespace nbaccounts
