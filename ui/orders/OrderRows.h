#pragma once
// The orders window's rows: one per order, one per leg of a complex order (under its order's
// row), one per client-side supervised order, and the account divider. The order rows share
// one command handler and one comparison (OrderRowBase); every row offers its order
// operations (IOrderOperations) and its account (HasAccount). Rows are made and refreshed by
// the order cache, on the user-interface thread; every window shows the same row objects.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Business/accounts/PendingSupervisor.h"
#include "ui/grid/RowData.h"
#include "ui/grid/SymbolRowMixin.h"
#include "ui/grid/rowlayout/KeyedRowData.h"
#include "ui/orders/OrderColumns.h"
#include "ui/orders/OrderTexts.h"

namespace nbaccounts { class Account; }
namespace nbbusiness { class Application; }
namespace nbalerts { class MessageLog; }
namespace plat { class CMenu; class CWnd; }
namespace nborders { class Order; }
namespace nbaccounts { class OrderSupervisor; }
namespace nbcommands { class CommandManager; }
namespace nbui::frame { class IWindowManager; }

namespace nbui::orders {

class OrderRow;

// What the rows reach of the session they show: its accounts and links, the command manager
// their cancels run through and the window manager over whose main frame their questions open.
// Each outlives the rows; a null one is none (no accounts, no cancels, questions unparented).
struct OrderRowSession {
  nbbusiness::Application* app = nullptr;
  nbcommands::CommandManager* commands = nullptr;
  nbui::frame::IWindowManager* windows = nullptr;
  nbalerts::MessageLog* messages = nullptr;  // where the rows' lines go (none: dropped)
};

// The key of a leg row: a complex order and the leg's number, counting from 1.
struct ComplexLeg {
  ComplexLeg(std::shared_ptr<nborders::Order> order, int32_t legNumber) : order(std::move(order)), legNumber(legNumber) {}
  std::shared_ptr<nborders::Order> order;
  int32_t legNumber;
};

// The account side of a row: its account, its rank among rows of one account (a divider
// first) and whether it stands for the account itself.
class HasAccount {
 public:
  virtual ~HasAccount() = default;
  virtual nbaccounts::Account* GetAccount() const = 0;
  virtual int32_t GroupRank() const = 0;
  virtual bool IsAccountLevel() const = 0;
};

using OrderSet = std::set<std::shared_ptr<nborders::Order>>;
using SupervisorSet = std::set<std::shared_ptr<nbaccounts::OrderSupervisor>>;

// What the window and the command handler do with an order row.
class IOrderOperations : public nbaccounts::OrderModifierCallback {
 public:
  virtual bool CanFill() = 0;
  virtual bool CanManualCancel() = 0;
  virtual void Fill() = 0;
  virtual void ManualCancel() = 0;
  virtual bool CanCancel() = 0;
  virtual bool CancelsWholeOrder() = 0;
  virtual void Cancel(const std::string& reason) = 0;
  virtual bool CanModify() = 0;
  virtual void Modify(const std::string& reason) = 0;
  virtual bool CanReprice() = 0;
  virtual void Reprice(double price) = 0;
  virtual bool CanNudgePrice() = 0;
  virtual void NudgePrice(double delta) = 0;
  virtual int64_t GetSequence() const = 0;
  virtual int64_t GetTime() const = 0;
  virtual void CollectKey(OrderSet& orders, SupervisorSet& supervisors) = 0;
  // The inputs of the row colour rule (a leg row's are its order row's).
  virtual OrderColorInputs ColorInputs() const = 0;
  // The symbol whose position's inside the reprices take.
  virtual const std::string& RowSymbol() const = 0;
  virtual nbaccounts::Account* OperationsAccount() const = 0;
};

// What the rows reach outside themselves; each entry has a working default, tests replace them.
struct OrderRowHooks {
  // Whether a modification window of the kind is open (option: the complex order window).
  std::function<bool(bool option)> modificationOpen;
  // The "Fill shares?" question on the user-interface thread over the parent window (null:
  // none): the shares in, the shares out; false for "Cancel".
  std::function<bool(int32_t& shares, plat::CWnd* parent)> askFillShares;
  // Runs a task on the user-interface thread (the main frame's queue).
  std::function<void(std::function<void()> task)> postToUi;
  // Now in 100-ns ticks.
  std::function<int64_t()> now;
  static OrderRowHooks& Instance();
  // Back to the working defaults, as before the orders windows installed their entries.
  void Reset();
};

// Answers the row's operations and account part, or null for rows of other kinds.
IOrderOperations* OrderOperationsOf(nbui::grid::RowData* row);
HasAccount* HasAccountOf(nbui::grid::RowData* row);

// The common part of the three order rows: the key, the symbol, the account part, the
// command handler and the comparison (by time, then sequence, then key address).
template <class K>
class OrderRowBase : public nbui::grid::KeyedRowData<std::shared_ptr<K>>,
                     public nbui::grid::SymbolRowMixin,
                     public IOrderOperations,
                     public HasAccount {
 public:
  // The session the row shows (see OrderRowSession).
  OrderRowBase(std::shared_ptr<K> key, std::string symbol, const OrderRowSession& session)
      : nbui::grid::KeyedRowData<std::shared_ptr<K>>(std::move(key), 0, true),
        nbui::grid::SymbolRowMixin(std::move(symbol)),
        session_(session.app),
        rowSession_(session) {}

  void OnCommand(int32_t command, const std::string&) override;
  int CompareSequence(const nbui::grid::RowData& other) const override;
  void OnDoubleClick() override { SetSymHereDefault(); }
  void OnSelected() override { OnSymSelected(); }
  const std::string& RowSymbol() const override { return symbol; }
  nbaccounts::Account* OperationsAccount() const override { return GetAccount(); }
  int32_t GroupRank() const override { return 100; }
  bool IsAccountLevel() const override { return false; }

 protected:
  // Stores the row's cell of a column and keeps it at hand for the refresh.
  void Put(ordercols::Col column, nbui::grid::CellPtr cell) {
    cells_[static_cast<size_t>(column)] = cell.get();
    this->SetCell(ordercols::AllOrderColumns()[static_cast<size_t>(column)], std::move(cell));
  }
  // The typed cell of a column, or null when the row has none of that class.
  template <class C>
  C* CellAt(ordercols::Col column) const {
    nbui::grid::CellData* cell = cells_[static_cast<size_t>(column)];
    return cell && nbcommon::nb_adt::is<C>(*cell) ? static_cast<C*>(cell) : nullptr;
  }

 protected:
  nbbusiness::Application* session_;
  OrderRowSession rowSession_;

 private:
  // The cells the row made, by column (the row owns them through its cell map).
  std::array<nbui::grid::CellData*, static_cast<size_t>(ordercols::Col::Count)> cells_{};
};

// The price step of a command id (0 when the id is no step), in dollars.
double PriceStepOf(int32_t command);

class OrderRow : public OrderRowBase<nborders::Order>, public nbcommon::nb_adt::algebra_case<nbui::grid::RowData, OrderRow> {
 public:
  OrderRow(std::shared_ptr<nborders::Order> order, const OrderRowSession& session);
  ~OrderRow() override;

  bool RefreshCells() override;
  uint32_t GetTextColor() const override;
  void AddMenuItems(plat::CMenu* menu, int32_t& position) override;

  // OrderModifierCallback
  bool IsOrderDone(nbaccounts::OrderModifier&) override;
  bool IsOrderLive(nbaccounts::OrderModifier&) override;
  bool CancelForReplace(nbaccounts::OrderModifier& modifier) override;
  void Finish(nbaccounts::OrderModifier& modifier, const std::string& text) override;
  std::shared_ptr<nborders::Order> GetOrder(nbaccounts::OrderModifier&) override { return key; }

  // IOrderOperations
  bool CanFill() override;
  bool CanManualCancel() override;
  void Fill() override;
  void ManualCancel() override;
  bool CanCancel() override;
  bool CancelsWholeOrder() override;
  void Cancel(const std::string& reason) override;
  bool CanModify() override;
  void Modify(const std::string& reason) override;
  bool CanReprice() override;
  void Reprice(double price) override;
  bool CanNudgePrice() override;
  void NudgePrice(double delta) override;
  int64_t GetSequence() const override;
  int64_t GetTime() const override;
  void CollectKey(OrderSet& orders, SupervisorSet& supervisors) override;
  OrderColorInputs ColorInputs() const override;

  // HasAccount
  nbaccounts::Account* GetAccount() const override;

  // Takes part in a modification: holds it and is its first participant until it ends.
  void JoinModification(std::shared_ptr<nbaccounts::OrderModifier> modifier);
  const std::shared_ptr<nbaccounts::OrderModifier>& Modification() const { return modifier_; }

  // The leg rows, leg i at index i - 1.
  std::vector<std::shared_ptr<nbui::grid::RowData>>& LegRows() { return children; }
  bool IsComplex() const;

 private:
  void BuildCells();
  void LeaveModification();
  bool testModeCells_ = false;
  std::shared_ptr<nbaccounts::OrderModifier> modifier_;
  bool notifying_ = false;
};

class OrderLegRow : public OrderRowBase<ComplexLeg>, public nbcommon::nb_adt::algebra_case<nbui::grid::RowData, OrderLegRow> {
 public:
  OrderLegRow(std::shared_ptr<ComplexLeg> leg, const OrderRowSession& session);

  bool RefreshCells() override;
  uint32_t GetTextColor() const override;
  void AddMenuItems(plat::CMenu* menu, int32_t& position) override;

  bool CanFill() override;
  bool CanManualCancel() override { return false; }
  void Fill() override;
  void ManualCancel() override;
  bool CanCancel() override { return false; }
  bool CancelsWholeOrder() override;
  void Cancel(const std::string& reason) override;
  bool CanModify() override { return false; }
  void Modify(const std::string&) override {}
  bool CanReprice() override { return false; }
  void Reprice(double) override {}
  bool CanNudgePrice() override { return false; }
  void NudgePrice(double) override {}
  int64_t GetSequence() const override { return key->legNumber; }
  int64_t GetTime() const override;
  void CollectKey(OrderSet&, SupervisorSet&) override {}
  OrderColorInputs ColorInputs() const override;

  nbaccounts::Account* GetAccount() const override;

  // The order row the leg hangs under, or null.
  OrderRow* ParentOrderRow() const;

 private:
  void BuildCells();
};

class OrderSupervisorRow : public OrderRowBase<nbaccounts::OrderSupervisor>,
                           public nbcommon::nb_adt::algebra_case<nbui::grid::RowData, OrderSupervisorRow> {
 public:
  OrderSupervisorRow(std::shared_ptr<nbaccounts::OrderSupervisor> supervisor, const OrderRowSession& session);

  bool RefreshCells() override;
  uint32_t GetTextColor() const override;
  void AddMenuItems(plat::CMenu* menu, int32_t& position) override;

  bool CanFill() override { return false; }
  bool CanManualCancel() override { return false; }
  void Fill() override {}
  void ManualCancel() override {}
  bool CanCancel() override;
  bool CancelsWholeOrder() override { return false; }
  void Cancel(const std::string& reason) override;
  bool CanModify() override { return false; }
  void Modify(const std::string&) override {}
  bool CanReprice() override;
  void Reprice(double price) override;
  bool CanNudgePrice() override { return false; }
  void NudgePrice(double delta) override;
  int64_t GetSequence() const override;
  int64_t GetTime() const override;
  void CollectKey(OrderSet& orders, SupervisorSet& supervisors) override;
  OrderColorInputs ColorInputs() const override;

  nbaccounts::Account* GetAccount() const override;

 private:
  void BuildCells();
  std::string TypeText() const;
  bool testModeCells_ = false;
};

// Heads one account's rows while the window groups by account: a rule and the account's
// description (else its id); 4/3 of the normal height.
class AccountDividerRow : public nbui::grid::RowData, public HasAccount, public nbcommon::nb_adt::algebra_case<nbui::grid::RowData, AccountDividerRow> {
 public:
  explicit AccountDividerRow(std::shared_ptr<nbaccounts::Account> account);
  void DrawRow(const nbui::grid::RowDrawArgs& args) override;
  uint32_t GetTextColor() const override { return 0x1000019; }
  int32_t GetHeight(int32_t normal) const override;
  nbaccounts::Account* GetAccount() const override { return account_.get(); }
  int32_t GroupRank() const override { return 50; }
  bool IsAccountLevel() const override { return true; }
  std::string Caption() const;

 private:
  std::shared_ptr<nbaccounts::Account> account_;
};

// The values of the modification ticket from an order: prices as the ticket holds them (a
// stop limit's limit first), the order's type caption, active shares.
nbaccounts::OrderInfoValues OrderInfoValuesOf(const nborders::Order& order);
// The working side of the modification from those values.
nbaccounts::OrderModifierValues ModifierValuesOf(const nbaccounts::OrderInfoValues& values, int32_t timeInForce);

// Shows "Fill shares?" on the user-interface thread over the session's main frame and, on
// "Yes", asks the account for the manual fill. Any thread. The account is held while the
// question waits; an account that has logged off by then (or left the session) sends nothing;
// no session, nothing is asked.
void ConfirmAndSendManualFill(const OrderRowSession& session, nbaccounts::Account* account, int32_t referenceId,
                              int32_t shares, int32_t legNumber);

}  // namespace nbui::orders
