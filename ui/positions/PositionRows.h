#pragma once
// The rows of the positions window: one shared PositionRow per position (made and refreshed by
// the position cache), the sum rows that total the positions passing their test (the window's
// "All", "Long" and "Short", one per account and one per underlier of an account), and the
// divider and blank rows around the account and underlier groups. Account and underlier
// grouping are read through two small interfaces reached by the row's class. User-interface
// thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "ui/draw/BitmapBits.h"
#include "ui/grid/RowData.h"
#include "ui/grid/SymbolRowMixin.h"
#include "ui/grid/rowlayout/KeyedRowData.h"
#include "ui/grid/rowlayout/SymbolRowData.h"
#include "ui/grid/rowlayout/SumPopulaters.h"
#include "ui/grid/rowlayout/SymbolRowLayout.h"

namespace nbaccounts {
class Account;
class Position;
}  // namespace nbaccounts
namespace nbbusiness { class Application; }
namespace nbalerts { class MessageLog; }
namespace nbui::grid { class QVColumnedWnd2; }
namespace nborders { struct SymData; }
namespace nbconfig { class QVConfig; }

namespace nbui::positions {

using PositionPtr = std::shared_ptr<nbaccounts::Position>;
using SymDataPtr = std::shared_ptr<const nborders::SymData>;

// Row commands (the grid hands them to the row under the menu).
constexpr int32_t kCmdPhantomAdd = 18925, kCmdPhantomRemove = 18926, kCmdPhantomClose = 18927,
                  kCmdHide = 18928, kCmdClose25 = 18929, kCmdClose50 = 18930, kCmdClose75 = 18931,
                  kCmdClose100 = 18932;
constexpr uint32_t kPlainText = 0x1000000, kDimmedText = 0x100000E, kLabelText = 0x1000019;
constexpr uint32_t kMessagesClass = 0x1000018;

// What the rows reach outside; tests replace them.
struct PositionRowHooks {
  static PositionRowHooks& Instance();
  void Reset();
  // Asks and, when confirmed, closes the fraction of the position (nothing for mock accounts).
  std::function<void(const PositionPtr& position, double fraction)> confirmAndClose;
};

// The menu marks of the positions window whose row menu is open: whether the hide command
// applies to several selected rows and whether the row the menu was opened on was hidden.
struct PositionMenuMarks {
  bool severalRows = false;
  bool menuRowHidden = false;
};
// Weak: the marks of a window that has closed are gone, and the hide command then acts on
// its own row alone.
std::weak_ptr<PositionMenuMarks>& OpenRowMenuMarks();

class AccountGrouping {
 public:
  virtual ~AccountGrouping() = default;
  virtual nbaccounts::Account* GetAccount() const = 0;
  // Inside the account's block, smaller first.
  virtual int32_t GroupRank() const = 0;
  virtual bool IsAccountLevel() const = 0;
  virtual bool IsAccountSum() const { return false; }
  // The row's grouping part; null for rows of other classes.
  static AccountGrouping* Cast(nbui::grid::RowData* row);
};

class UnderlierGrouping : public AccountGrouping {
 public:
  // Compared by identity.
  virtual SymDataPtr GetUnderlier() const = 0;
  // 0 to 4; a row whose state is not 0 is painted as a band of that style.
  virtual int32_t GetDisplayState() const { return 0; }
  virtual void SetDisplayState(int32_t state) {}
  virtual bool HasDisplayState() const { return false; }
  static UnderlierGrouping* Cast(nbui::grid::RowData* row);
};

// Kind 2.
bool IsMockAccount(const nbaccounts::Account* account);
// The underlier a position is grouped under: its underlier group's, else its own data's.
SymDataPtr UnderlierOf(const nbaccounts::Position& position);
// The underlier symbol of symbol data: an option's underlying symbol, else its own symbol.
std::string UnderlierSymbolText(const SymDataPtr& data);
// 0x100000E when the position is hidden or has neither shares nor phantom shares.
uint32_t PositionTextColor(const nbaccounts::Position& position);
// Hides or unhides a position: its symbol in or out of its account's "HiddenPositions", the
// flag, the messages line "SYM hidden" / "SYM unhidden" and a position change for the
// account's observers. The trader's configuration keeps the list of an account without one.
void SetPositionHidden(const PositionPtr& position, bool hide, nbconfig::QVConfig* traderConfig,
                       nbalerts::MessageLog* messages);
// The closeout entries of a position: (label and shares, command) for the fractions whose
// shares grow strictly; empty for a flat position.
std::vector<std::pair<std::string, int32_t>> CloseoutEntries(const PositionPtr& position);

class PositionRow : public nbui::grid::KeyedRowData<PositionPtr>,
                    public nbui::grid::SymbolRowMixin,
                    public UnderlierGrouping,
                    public nbcommon::nb_adt::algebra_case<nbui::grid::RowData, PositionRow> {
 public:
  // The session: its account count names the account in the row's menu (null: none); the
  // message log its lines go to (null: they are dropped).
  PositionRow(PositionPtr position, nbbusiness::Application* session, nbalerts::MessageLog* messages);

  // RowData
  uint32_t GetTextColor() const override { return PositionTextColor(*key); }
  void OnDoubleClick() override { SetSymHereDefault(); }
  void OnSelected() override { OnSymSelected(); }
  void OnCommand(int32_t command, const std::string& arguments) override;
  void AddMenuItems(plat::CMenu* menu, int32_t& position) override;

  // UnderlierGrouping
  nbaccounts::Account* GetAccount() const override;
  int32_t GroupRank() const override { return 100; }
  bool IsAccountLevel() const override { return false; }
  SymDataPtr GetUnderlier() const override { return UnderlierOf(*key); }
  int32_t GetDisplayState() const override { return displayState; }
  void SetDisplayState(int32_t state) override { displayState = state; }
  bool HasDisplayState() const override { return true; }

  // Phantom shares by change (only with "UserRightsPhantom").
  void ChangePhantomShares(int32_t change);
  // Hides or unhides the position as the open menu's marks say.
  void HideOrUnhide();

  nbui::grid::SymbolRowData symbolRow;
  uint32_t lastTextColor = kPlainText;
  int32_t displayState = 0;

 private:
  nbbusiness::Application* session_;
  nbalerts::MessageLog* messages_;
};

// The columns a window's sum rows total, with a stamp that changes with them: a sum row laid
// out for a stamp compares the stamp alone. Each column's sum populater is looked up once.
class SumColumns {
 public:
  struct Column {
    nbui::grid::ColumnIDPtr id;
    nbui::grid::SymbolRowLayoutDetails::SumCellPopulater* populater = nullptr;
    const nbui::grid::SymbolRowLayoutDetails::KeptShareSum* kept = nullptr;
    // The column's place among the kept sums (`PositionFigures`), or -1.
    int32_t figure = -1;
  };
  SumColumns() = default;
  // Columns without a sum populater are left out; a new stamp unless `columns` is what the
  // set holds now.
  void Assign(const nbui::grid::SymbolRowLayoutDetails::ColumnSet& columns);
  const nbui::grid::SymbolRowLayoutDetails::ColumnSet& Set() const { return set_; }
  const std::vector<Column>& Columns() const { return columns_; }
  size_t KeptCount() const { return kept_; }
  // Never 0 once assigned.
  uint64_t Stamp() const { return stamp_; }

 private:
  nbui::grid::SymbolRowLayoutDetails::ColumnSet set_;
  std::vector<Column> columns_;
  size_t kept_ = 0;
  uint64_t stamp_ = 0;
};

// A position's shares of the kept sums of a column set, worked out once for all the sums the
// position enters in a pass. The caller resets it whenever the position may have changed.
class PositionFigures {
 public:
  // The shares in the columns' `figure` order.
  const nbui::grid::SymbolRowLayoutDetails::MemberShare* SharesOf(const SumColumns& columns, const PositionPtr& position);
  void Reset() { position_ = nullptr; }

 private:
  const nbaccounts::Position* position_ = nullptr;
  uint64_t stamp_ = 0;
  std::vector<nbui::grid::SymbolRowLayoutDetails::MemberShare> shares_;
};

// The positions a sum row keeps: each one's shares of the row's kept columns, one record of
// `Width()` shares a position, and whether the row counts it now, found by the position's
// address in one open-addressed table; a record keeps its position alive. A position keeps its
// record while it is counted or holds a share.
class PositionShares {
 public:
  struct Entry {
    const nbaccounts::Position* position = nullptr;
    uint32_t record = 0;
    bool counted = false;
  };
  // The position's entry, or null; good until the next Enter or Erase.
  Entry* Find(const nbaccounts::Position* position);
  // The position's entry, made (not counted, no share held) when it had none.
  Entry* Enter(const PositionPtr& position);
  nbui::grid::SymbolRowLayoutDetails::MemberShare* SharesOf(const Entry& entry) { return shares_.data() + entry.record * width_; }
  void Erase(Entry* entry);
  // Asks for the memory the position's entry or a record's shares will be read from.
  void Expect(const nbaccounts::Position* position) const;
  void Expect(const nbui::grid::SymbolRowLayoutDetails::MemberShare* record) const;
  // Empties the table; records are `width` shares from now on.
  void Clear(size_t width);
  // Adds shares not held at the end of every record.
  void Widen(size_t width);
  size_t Width() const { return width_; }
  size_t Size() const { return size_; }

 private:
  size_t Home(const nbaccounts::Position* position) const;
  void Grow();
  std::vector<Entry> slots_;
  std::vector<nbui::grid::SymbolRowLayoutDetails::MemberShare> shares_;
  std::vector<PositionPtr> held_;  // a record's position
  std::vector<uint32_t> free_;
  size_t width_ = 0, size_ = 0;
};

// A row totalling the positions its test passes over the window's shown columns.
class PositionSumRow : public nbui::grid::RowData {
 public:
  using Test = std::function<bool(const PositionPtr& position)>;
  // The trader configuration is the window's, whose "TestStockStats" the row follows (it
  // outlives the row; null: test symbols stay out).
  PositionSumRow(std::string name, Test test, int32_t kind, nbconfig::QVConfig* trader);

  // The position's share of the sums: in when it passes the test (and is no test symbol
  // while the trader's "TestStockStats" is off), out otherwise; true when a cell changed.
  bool Include(const nbui::grid::SymbolRowLayoutDetails::ColumnSet& columns, const PositionPtr& position);
  bool Exclude(const nbui::grid::SymbolRowLayoutDetails::ColumnSet& columns, const PositionPtr& position);
  // New cells for the columns, then every position row of rows that passes the test.
  bool Rebuild(const nbui::grid::SymbolRowLayoutDetails::ColumnSet& columns, const std::vector<std::shared_ptr<nbui::grid::RowData>>& rows);
  // The same over a stamped set; `figures`, when given, holds the position's shares for the
  // sums it enters one after another.
  bool Include(const SumColumns& columns, const PositionPtr& position, PositionFigures* figures = nullptr);
  bool Exclude(const SumColumns& columns, const PositionPtr& position);
  bool Rebuild(const SumColumns& columns, const std::vector<std::shared_ptr<nbui::grid::RowData>>& rows);
  // Asks ahead for the memory an Include or Exclude of the position reads first.
  void Expect(const nbaccounts::Position* position) const;

  std::string name;
  Test test;

 private:
  nbconfig::QVConfig* trader_;
  // A summed column as the row keeps it: its cell (null until a member enters it) and, for a
  // kept sum, the shares' place in the records (other sums' cells keep their own members).
  struct SumColumn {
    nbui::grid::ColumnIDPtr column;
    nbui::grid::SymbolRowLayoutDetails::SumCellPopulater* populater = nullptr;
    const nbui::grid::SymbolRowLayoutDetails::KeptShareSum* kept = nullptr;
    nbui::grid::CellPtr cell;
    bool active = false;  // in the columns last asked for
    int32_t figure = -1;  // its place among the stamped set's kept sums
  };
  // The columns the row sums for `columns`: each one met since the cells were made stays, its
  // members' shares kept, while only those in `columns` are active.
  void LayOut(const nbui::grid::SymbolRowLayoutDetails::ColumnSet& columns);
  void LayOut(const SumColumns& columns);
  void LayOut(const std::vector<SumColumns::Column>& columns);
  // Whether the position belongs in the sums now.
  bool Takes(const PositionPtr& position) const;
  // The counted position's shares moved to their figures now (from `figures` when given, else
  // worked out here), after the layout.
  bool Enter(const PositionPtr& position, PositionFigures* figures, const SumColumns* columns);
  // The position out of the sums, after the layout.
  bool Leave(PositionShares::Entry& entry, const PositionPtr& position);

  std::vector<SumColumn> sumColumns_;
  nbui::grid::SymbolRowLayoutDetails::ColumnSet laidOut_;
  bool laidOutValid_ = false;
  uint64_t laidOutStamp_ = 0;  // 0: not laid out for a stamped set
  PositionShares shares_;
};

class WindowSumRow : public PositionSumRow, public nbcommon::nb_adt::algebra_case<nbui::grid::RowData, WindowSumRow> {
 public:
  using PositionSumRow::PositionSumRow;
};

class AccountSumRow : public PositionSumRow, public AccountGrouping, public nbcommon::nb_adt::algebra_case<nbui::grid::RowData, AccountSumRow> {
 public:
  AccountSumRow(std::shared_ptr<nbaccounts::Account> account, nbconfig::QVConfig* trader);
  void DrawRow(const nbui::grid::RowDrawArgs& args) override;
  int32_t GetHeight(int32_t normal) const override;
  void OnCellClick(nbui::grid::QVColumnedWnd2* wnd, int32_t column, const nbui::grid::ColumnSpec& spec, plat::POINT pt, const plat::RECT& cell,
                   uint32_t keys) override;
  nbaccounts::Account* GetAccount() const override { return account.get(); }
  int32_t GroupRank() const override { return 150; }
  bool IsAccountLevel() const override { return true; }
  bool IsAccountSum() const override { return true; }

  std::shared_ptr<nbaccounts::Account> account;
};

class UnderlierDividerRow : public nbui::grid::RowData,
                            public UnderlierGrouping,
                            public nbcommon::nb_adt::algebra_case<nbui::grid::RowData, UnderlierDividerRow> {
 public:
  UnderlierDividerRow(std::shared_ptr<nbaccounts::Account> account, SymDataPtr underlier);
  void DrawRow(const nbui::grid::RowDrawArgs&) override {}
  int32_t GetHeight(int32_t normal) const override;
  uint32_t GetTextColor() const override { return kLabelText; }
  nbaccounts::Account* GetAccount() const override { return account.get(); }
  int32_t GroupRank() const override { return 75; }
  bool IsAccountLevel() const override { return false; }
  SymDataPtr GetUnderlier() const override { return underlier; }

  std::shared_ptr<nbaccounts::Account> account;
  SymDataPtr underlier;
};

class UnderlierSumRow : public PositionSumRow,
                        public UnderlierGrouping,
                        public nbcommon::nb_adt::algebra_case<nbui::grid::RowData, UnderlierSumRow> {
 public:
  // A dashed rule: in every 5 px a dash over the first half, at y, in the colour.
  class DottedSumScore : public nbui::draw::BitmapBits {
   public:
    DottedSumScore(COLORREF colour, int32_t y) : color(colour), y(y) {}
    void Make(int32_t width, int32_t height) override;
    COLORREF color;
    int32_t y;
  };
  // The process-wide tile of (colour, y, height), made on first use.
  static std::shared_ptr<DottedSumScore> Tile(COLORREF colour, int32_t y, int32_t height);
  static size_t TileCount();

  UnderlierSumRow(std::shared_ptr<nbaccounts::Account> account, SymDataPtr underlier, nbconfig::QVConfig* trader);
  void DrawRow(const nbui::grid::RowDrawArgs& args) override;
  int32_t GetHeight(int32_t normal) const override;
  void OnCellClick(nbui::grid::QVColumnedWnd2* wnd, int32_t column, const nbui::grid::ColumnSpec& spec, plat::POINT pt, const plat::RECT& cell,
                   uint32_t keys) override;
  nbaccounts::Account* GetAccount() const override { return account.get(); }
  int32_t GroupRank() const override { return 120; }
  bool IsAccountLevel() const override { return false; }
  SymDataPtr GetUnderlier() const override { return underlier; }
  int32_t GetDisplayState() const override { return displayState; }
  void SetDisplayState(int32_t state) override { displayState = state; }
  bool HasDisplayState() const override { return true; }

  // True when the position was a member.
  bool RemoveMember(const nbaccounts::Position* position) { return members.erase(position) != 0; }

  struct AddressHash {
    size_t operator()(const nbaccounts::Position* p) const;
  };
  std::shared_ptr<nbaccounts::Account> account;
  SymDataPtr underlier;
  int32_t displayState = 0;
  std::unordered_set<const nbaccounts::Position*, AddressHash> members;
  std::shared_ptr<UnderlierDividerRow> divider;

 private:
  mutable int32_t lineHeight_ = 0;
};

class AccountDividerRow : public nbui::grid::RowData, public AccountGrouping, public nbcommon::nb_adt::algebra_case<nbui::grid::RowData, AccountDividerRow> {
 public:
  explicit AccountDividerRow(std::shared_ptr<nbaccounts::Account> account);
  void DrawRow(const nbui::grid::RowDrawArgs& args) override;
  int32_t GetHeight(int32_t normal) const override;
  uint32_t GetTextColor() const override { return kLabelText; }
  void OnCellClick(nbui::grid::QVColumnedWnd2* wnd, int32_t column, const nbui::grid::ColumnSpec& spec, plat::POINT pt, const plat::RECT& cell,
                   uint32_t keys) override;
  nbaccounts::Account* GetAccount() const override { return account.get(); }
  int32_t GroupRank() const override { return 50; }
  bool IsAccountLevel() const override { return true; }
  // The account's description, else its id.
  std::string Label() const;

  std::shared_ptr<nbaccounts::Account> account;
};

class AccountBlankRow : public nbui::grid::RowData, public AccountGrouping, public nbcommon::nb_adt::algebra_case<nbui::grid::RowData, AccountBlankRow> {
 public:
  explicit AccountBlankRow(std::shared_ptr<nbaccounts::Account> account) : nbui::grid::RowData(7, false), account(std::move(account)) {}
  nbaccounts::Account* GetAccount() const override { return account.get(); }
  int32_t GroupRank() const override { return 140; }
  bool IsAccountLevel() const override { return true; }

  std::shared_ptr<nbaccounts::Account> account;
};

// A group row's click over the window's shown position rows of the group (the account's, and
// of the underlier when one is given): Ctrl (8) toggles each, Shift (4) adds each and extends
// the range to it, a plain click selects them all or, when all are selected, clears the
// selection.
void ClickGroup(nbui::grid::QVColumnedWnd2& window, nbaccounts::Account* account, const nborders::SymData* underlier, uint32_t keys);

// round(normal × factor), halves away from zero.
int32_t ScaledHeight(int32_t normal, double factor);

}  // namespace nbui::positions
