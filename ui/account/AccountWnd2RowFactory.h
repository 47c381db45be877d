#pragma once
// The row kinds of the account window: the figures each identifier shows, the process-wide
// factory registry (filled on first use, user-interface thread) and the catalogue of rows a
// user may add with their permission categories and the preset "Equities Default".
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Business/orders/BPAmount.h"
#include "ui/account/AccountWnd2Rows.h"
#include "ui/account/AccountWnd2RowIds.h"
#include "ui/grid/LayoutColumnedWnd2.h"

namespace nbaccounts { class Account; }

namespace nbui::account {

class AccountWnd2RowFactory {
 public:
  virtual ~AccountWnd2RowFactory() = default;
  virtual std::shared_ptr<AccountWnd2Row> Make(QVAccountWnd2Impl* impl, const AccountWnd2Spec& spec) const = 0;

  // Registers every factory once.
  static void Init();
  // A divider, else the factory of the identifier, else that of its base, else a caption-only
  // line; the line takes the order number and its value cell is right aligned.
  static std::shared_ptr<AccountWnd2Row> Create(QVAccountWnd2Impl* impl, const AccountWnd2Spec& spec, int32_t order);
  static const AccountWnd2RowFactory* Find(const nbui::grid::ColumnIDPtr& id);
};

template <class Row, class Getter>
class RowFactory1 : public AccountWnd2RowFactory {
 public:
  explicit RowFactory1(Getter getter) : getter_(std::move(getter)) {}
  std::shared_ptr<AccountWnd2Row> Make(QVAccountWnd2Impl* impl, const AccountWnd2Spec& spec) const override {
    return std::make_shared<Row>(impl, spec, getter_);
  }

 private:
  Getter getter_;
};

template <class Row, class GetterA, class Separator, class GetterB>
class RowFactory3 : public AccountWnd2RowFactory {
 public:
  RowFactory3(GetterA first, Separator separator, GetterB second)
      : first_(std::move(first)), separator_(std::move(separator)), second_(std::move(second)) {}
  std::shared_ptr<AccountWnd2Row> Make(QVAccountWnd2Impl* impl, const AccountWnd2Spec& spec) const override {
    return std::make_shared<Row>(impl, spec, first_, separator_, second_);
  }

 private:
  GetterA first_;
  Separator separator_;
  GetterB second_;
};

// Permission categories of the catalogue (every set bit must pass).
namespace AccountWnd2Category {
constexpr int32_t kAlways = 0;
constexpr int32_t kTest = 0x1000000;
constexpr int32_t kEquity = 0x2000000;
constexpr int32_t kTestEquity = 0x3000000;
constexpr int32_t kOptions = 0x8000000;
constexpr int32_t kGreeks = 0x10000000;
constexpr int32_t kPortfolioMargin = 0x42000000;
// The registered condition of the night-trading right.
int32_t NightRight();
}  // namespace AccountWnd2Category

struct AccountWnd2CatalogEntry {
  AccountWnd2Spec spec;
  int32_t category = 0;
};

class AccountWnd2RowCatalog {
 public:
  static constexpr const char* kEquitiesDefault = "Equities Default";
  AccountWnd2RowCatalog();
  std::map<nbui::grid::ColumnIDPtr, AccountWnd2CatalogEntry, nbui::grid::ColumnIDNameLess> entries;
  std::map<std::string, AccountWnd2Specs> presets;
  std::map<std::string, int32_t> presetCategories;
};

// The figures of the rows, read from the account as it stands.
namespace accountfigures {
// What the lines sum over the account's positions and underlier groups, from one walk of
// each: every sum in the order and form of the account's own getter for it, so that the
// figures are the same to the last bit.
struct PositionTotals {
  nborders::BPAmount open, closed;                      // GetOpenPL, GetClosedPL
  nborders::BPAmount longValue, shortValue;             // GetLongValue, GetShortValue
  nborders::BPAmount netDollarValue;                    // GetNetDollarValue
  nborders::BPAmount longMarked, shortMarked;           // marked P&L of the long and short positions
  nborders::BPAmount longDollar, shortDollar;           // dollar value of the long and short positions
  nborders::BPAmount value, dollar;                     // position and dollar value of every position
  nborders::BPCount addedExecutions, removedExecutions;  // liquidity executions, options apart
  nborders::BPCount winners, losers;
  nborders::BPAmount gains, losses;
  double delta = 0, gamma = 0, theta = 0, rho = 0, vega = 0;
};
PositionTotals ComputeTotals(const nbaccounts::Account& a);
// The totals of the account: while a TotalsScope of it lives, computed once for the scope.
const PositionTotals& Totals(const nbaccounts::Account& a);
// One refresh of the lines: the walks over the positions run once, not once per line.
class TotalsScope {
 public:
  explicit TotalsScope(const nbaccounts::Account* account);
  ~TotalsScope();
  TotalsScope(const TotalsScope&) = delete;
  TotalsScope& operator=(const TotalsScope&) = delete;
};

nborders::BPAmount MarkedPL(const nbaccounts::Account& a);
nborders::BPAmount EstimatedFee(const nbaccounts::Account& a);
// P - fee on components 0, 1 and 3; component 2 as 0 - 3.
nborders::BPAmount EstimatedNet(const nborders::BPAmount& p, const nborders::BPAmount& fee);
double MarkedAverage(const nbaccounts::Account& a);
double ClosedAverage(const nbaccounts::Account& a);
nborders::BPAmount LongMarkedPL(const nbaccounts::Account& a);
nborders::BPAmount ShortMarkedPL(const nbaccounts::Account& a);
nborders::BPAmount LongDollarValue(const nbaccounts::Account& a);
nborders::BPAmount ShortDollarValue(const nbaccounts::Account& a);
// Shares in the equity component, contracts in the option component.
nborders::BPCount QuantityTraded(const nbaccounts::Account& a);
double OvernightBPInUse(const nbaccounts::Account& a);
double OvernightBPModification(const nbaccounts::Account& a);
nborders::BPAmount PortfolioMargin(const nbaccounts::Account& a, double factor);
}  // namespace accountfigures

// "{:%F}", and "... is not a valid date" after an invalid one.
std::string TradeDateText(const std::chrono::year_month_day& date);

}  // namespace nbui::account
