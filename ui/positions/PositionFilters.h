#pragma once
// The row filters of the positions window. Each hides (-1) or lets pass (0); the position
// filters read a position row's position and pass every other row.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "ui/grid/RowFilterTemplates.h"
#include "ui/positions/PositionRows.h"

namespace nbaccounts { class Account; }

namespace nbui::positions {

using PositionFilter = nbui::grid::KeyedRowFilter<PositionPtr>;

class HiddenFilter : public PositionFilter {
 protected:
  int VoteOn(const PositionPtr& p) override;
};

// Flat positions: with showClosed those of mock accounts, without it those without phantom shares.
class ClosedFilter : public PositionFilter {
 public:
  bool showClosed = false;

 protected:
  int VoteOn(const PositionPtr& p) override;
};

// Flat positions with phantom shares.
class PhantomFilter : public PositionFilter {
 protected:
  int VoteOn(const PositionPtr& p) override;
};

class LongFilter : public PositionFilter {
 protected:
  int VoteOn(const PositionPtr& p) override;
};

class ShortFilter : public PositionFilter {
 protected:
  int VoteOn(const PositionPtr& p) override;
};

// Stock only: no option ("!") and no future ("/").
class EquityFilter : public PositionFilter {
 protected:
  int VoteOn(const PositionPtr& p) override;
};

class OptionFilter : public PositionFilter {
 protected:
  int VoteOn(const PositionPtr& p) override;
};

class FutureFilter : public PositionFilter {
 protected:
  int VoteOn(const PositionPtr& p) override;
};

// Positions whose link symbol (an option's underlying symbol from the symbol table, else the
// symbol) is one of the linked symbols.
class PosLinkFilter : public PositionFilter {
 public:
  static std::string LinkSymbolOf(const nbaccounts::Position& position);
  std::set<std::string> symbols;

 protected:
  int VoteOn(const PositionPtr& p) override;
};

// The window's account choice over the account-grouped rows: only the selected account's
// rows; account-level rows only while grouping by account with no account selected and the
// account has position rows in the window (its sum row only with "Summarize All").
class SelectedAccountFilter : public nbui::grid::RowFilter {
 public:
  struct Entry {
    std::shared_ptr<AccountSumRow> sumRow;
    int32_t shownPositions = 0;
  };
  SelectedAccountFilter();
  int Vote(const std::shared_ptr<nbui::grid::RowData>& row) override;
  // The entry of the account, made when missing.
  Entry& EntryOf(nbaccounts::Account* account) { return accounts[account]; }

  std::unordered_map<nbaccounts::Account*, Entry> accounts;
  nbaccounts::Account* account = nullptr;
  bool groupByAccount = true;
  bool summarizeAll = false;
  bool showMock = true;
};

}  // namespace nbui::positions
