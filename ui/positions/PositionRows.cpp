/*
 * Builds the rows of a positions window and keeps its totals. A PositionRow carries one position
 * and its menu commands, sum rows add up the positions that pass their test, and divider rows
 * separate the groups. Sums are incremental: LayOut fixes the columns, PositionShares remembers
 * what a position last contributed, and Enter or Leave moves the cells by the difference, so
 * LayOut must come before either. PositionFigures saves working out a position's shares again when
 * several sum rows take it. Clicks on group rows go to ClickGroup, which selects the position rows
 * they cover.
 */
#include "ui/positions/PositionRows.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/Closeout.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/UnderlierGroup.h"
#include "Business/alerts/MessagesCache.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/orders/SymData.h"
#include "Business/secmaster/MarketData.h"
#include "config/ConfigRecords.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTest.h"
#include "platform/gui/Menu.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/PathBuilder.h"
#include "ui/draw/layer_base.h"
#include "ui/grid/GridCells.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"

namespace NBPtr = nbrt::NBPtr;

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbaccounts::Account;
using nbaccounts::ClosePositionConfirmed;
using nbaccounts::Position;
using nbaccounts::ScaleOrderShares;
using nborders::IsTestSymbol;
using nborders::SymData;
using nborders::UnderlierSymbolOf;
namespace AccountMessages = nbaccounts::AccountMessages;

using nbui::grid::COL_ACCOUNTDESC;
using nbui::grid::COL_ACCOUNTID;
using nbui::grid::COL_SYMBOL;
using nbui::grid::CellDrawContext;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpec;
using nbui::grid::DrawDividerLabel;
using nbui::grid::KeyedRowData;
using nbui::grid::QVColumnedWnd2;
using nbui::grid::RowData;
using nbui::grid::RowDrawArgs;
using nbui::grid::StringCell;
using nbui::grid::SymbolRowMixin;
namespace GridColor = nbui::grid::GridColor;
namespace SymbolRowLayoutDetails = nbui::grid::SymbolRowLayoutDetails;
using nbconfig::ConfigValueBool;
using nbconfig::DatedPhantom;
using nbconfig::DatedSize;
using nbconfig::QVConfig;
using nbconfig::QVConfigRights;
using nbconfig::QVConfigSettings;
using plat::CMenu;
using plat::MF_DISABLED;
using plat::MF_GRAYED;
using plat::MF_POPUP;
using plat::MF_STRING;
using plat::POINT;
using plat::RECT;
using nbui::draw::BitsView;
using nbui::draw::InterpolateColor;
using nbbusiness::Application;
namespace nbui::positions {

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::GetScreenDpi;

namespace nb_adt = nbcommon::nb_adt;

namespace MarketData = nbsecmaster::MarketData;

using nbalerts::MessagesCache;

namespace {

// The account's configuration, else the trader's (null: none).
QVConfig* ConfigOf(const Account* account, QVConfig* trader) {
  if (account && account->config) return account->config.get();
  return trader;
}

// The trader's configuration of the session (null: none).
QVConfig* TraderConfigOf(const Application* session) { return session ? session->CurrentConfig() : nullptr; }

// A missing session or configuration counts as no right, so the commands guarded by this do
// nothing without one.
bool SessionRight(const Application* session, ConfigValueBool QVConfigRights::*right) {
  QVConfig* c = TraderConfigOf(session);
  return c && (c->Rights().*right).value;
}

// Rows that carry a symbol-row part keep it; the others get a plain text cell.
void PutText(RowData& row, const ColumnIDPtr& column, const std::string& text) {
  row.SetCell(column, std::make_shared<StringCell>(text));
}

// The sorted table of the row classes with a grouping part.
template <class Part>
Part* CastBy(RowData* row) {
  if (!row) return nullptr;
  using Caster = Part* (*)(RowData*);
  struct Entry {
    const nb_adt::case_tag* tag;
    Caster cast;
  };
  // Built once, from the listed classes that derive from Part. A new row class with a grouping
  // part must be added here, or Cast returns null for it and SelectedAccountFilter lets its rows
  // through.
  static const std::vector<Entry> table = [] {
    std::vector<Entry> t;
    auto add = [&t]<class R>(R*) {
      // The cast through R adjusts the pointer to the Part base, whose offset can differ from
      // class to class.
      if constexpr (std::is_base_of_v<Part, R>)
        t.push_back({nb_adt::algebra_case<RowData, R>::Tag(), [](RowData* r) -> Part* { return static_cast<R*>(r); }});
    };
    add(static_cast<AccountDividerRow*>(nullptr));
    add(static_cast<UnderlierDividerRow*>(nullptr));
    add(static_cast<PositionRow*>(nullptr));
    add(static_cast<UnderlierSumRow*>(nullptr));
    add(static_cast<AccountBlankRow*>(nullptr));
    add(static_cast<AccountSumRow*>(nullptr));
    // std::less orders pointers to unrelated objects reliably, which a plain < need not do. The
    // sort and the search below must use the same order.
    std::sort(t.begin(), t.end(), [](const Entry& a, const Entry& b) { return std::less<>()(a.tag, b.tag); });
    return t;
  }();
  const auto it = std::lower_bound(table.begin(), table.end(), row->kindTag,
                                   [](const Entry& e, const nb_adt::case_tag* tag) { return std::less<>()(e.tag, tag); });
  return it != table.end() && it->tag == row->kindTag ? it->cast(row) : nullptr;
}

}  // namespace

PositionRowHooks& PositionRowHooks::Instance() {
  // The object is not deleted, so the hooks stay usable while other statics are destroyed at exit.
  static PositionRowHooks* hooks = [] {
    auto* h = new PositionRowHooks();
    h->Reset();
    return h;
  }();
  return *hooks;
}

void PositionRowHooks::Reset() {
  confirmAndClose = [](const PositionPtr& position, double fraction) { ClosePositionConfirmed(position, fraction); };
}

// The marks belong to whoever opens the row menu. Once they are gone, lock() gives null and
// HideOrUnhide toggles its row without regard to a selection.
std::weak_ptr<PositionMenuMarks>& OpenRowMenuMarks() {
  static std::weak_ptr<PositionMenuMarks> marks;
  return marks;
}

AccountGrouping* AccountGrouping::Cast(RowData* row) { return CastBy<AccountGrouping>(row); }
UnderlierGrouping* UnderlierGrouping::Cast(RowData* row) { return CastBy<UnderlierGrouping>(row); }

bool IsMockAccount(const Account* account) { return account && account->kind == 2; }

// The position's group is asked first; without it the underlier is looked up from the position's
// own symbol data. Null when there is neither.
SymDataPtr UnderlierOf(const Position& position) {
  if (position.underlierGroup && position.underlierGroup->symData) return position.underlierGroup->symData;
  return position.symData ? SymData::GetUnderlier(position.symData) : nullptr;
}

std::string UnderlierSymbolText(const SymDataPtr& data) { return data ? UnderlierSymbolOf(*data) : std::string(); }

// A flat position with phantom shares is not dimmed: shares 0 and phantomShares 50 give plain text
// unless the position is hidden.
uint32_t PositionTextColor(const Position& p) {
  return p.hidden || (p.shares == 0 && p.phantomShares == 0) ? kDimmedText : kPlainText;
}

// Rounds to the nearest pixel: a normal height of 14 gives 33 at 7/3 and 5 at 1/3.
int32_t ScaledHeight(int32_t normal, double factor) { return static_cast<int32_t>(std::lround(normal * factor)); }

std::vector<std::pair<std::string, int32_t>> CloseoutEntries(const PositionPtr& position) {
  std::vector<std::pair<std::string, int32_t>> entries;
  if (!position || position->shares == 0) return entries;
  static constexpr std::pair<double, const char*> kFractions[] = {
      {0.25, "25% = "}, {0.5, "50% = "}, {0.75, "75% = "}, {1.0, "100% = "}};
  int32_t largest = 0;
  for (size_t i = 0; i < std::size(kFractions); ++i) {
    const int32_t n = std::abs(ScaleOrderShares(position, kFractions[i].first));
    // Fractions that come to nothing or repeat the last size are left out: sizes 0, 1, 1 and 2
    // give just "50% = 1" and "100% = 2". The command keeps the index of its fraction, so a
    // left-out entry does not shift the others.
    if (n <= largest) continue;
    largest = n;
    entries.emplace_back(kFractions[i].second + std::to_string(n), kCmdClose25 + static_cast<int32_t>(i));
  }
  return entries;
}

// ---- the position row

namespace {
// A position's row subscribes at its account's application.
nbmarketdata::MarketDataHost& MarketDataOf(const PositionPtr& position) {
  return position && position->account ? position->account->Services().MarketData()
                                       : nbmarketdata::NoSessionMarketData();
}
}  // namespace

// A null position is allowed for: the row gets an empty symbol and the market data host without a
// session.
PositionRow::PositionRow(PositionPtr position, Application* session, nbalerts::MessageLog* messages)
    : KeyedRowData<PositionPtr>(position, 0, true),
      SymbolRowMixin(position ? position->symbol : std::string()),
      symbolRow(std::make_shared<MarketData::Data>(MarketDataOf(position), position ? position->symbol : std::string())),
      session_(session),
      messages_(messages) {}

Account* PositionRow::GetAccount() const { return key ? key->account : nullptr; }

void PositionRow::OnCommand(int32_t command, const std::string&) {
  if (!key) return;
  switch (command) {
    case kCmdPhantomAdd:
      ChangePhantomShares(1);
      return;
    case kCmdPhantomRemove:
      ChangePhantomShares(-1);
      return;
    case kCmdPhantomClose:
      // The exact opposite brings the count to 0: with -300 phantom shares the change is 300.
      if (key->phantomShares != 0) ChangePhantomShares(-key->phantomShares);
      return;
    case kCmdHide:
      HideOrUnhide();
      return;
    case kCmdClose25:
    case kCmdClose50:
    case kCmdClose75:
    case kCmdClose100: {
      if (IsMockAccount(key->account)) return;
      static constexpr double kFraction[] = {0.25, 0.5, 0.75, 1.0};
      // The four close commands must stay consecutive and in this order, because the distance from
      // kCmdClose25 is the index into kFraction. An empty hook makes the command do nothing.
      if (auto& close = PositionRowHooks::Instance().confirmAndClose) close(key, kFraction[command - kCmdClose25]);
      return;
    }
    default:
      return;
  }
}

void PositionRow::ChangePhantomShares(int32_t change) {
  Account* account = key->account;
  if (!SessionRight(session_, &QVConfigRights::UserRightsPhantom) || !account || change == 0) return;
  // The settings store the new total, while AddMockExecution gets the change. With 200 phantom
  // shares and a change of -200 the total is 0, and the stored entry is removed rather than kept
  // at 0.
  const int32_t next = key->phantomShares + change;
  const double price = key->last;
  if (QVConfig* config = ConfigOf(account, TraderConfigOf(session_))) {
    QVConfigSettings& s = config->Settings();
    if (next != 0) {
      s.PhantomStockMap.Put(key->symbol, DatedPhantom{DatedSize::Today(), next, price});
      // Holding phantom shares brings a hidden position back, here in the settings and below
      // through the redraw flag, where 0 is the value SetPositionHidden uses for unhiding.
      s.HiddenPositions.Remove(key->symbol);
    } else {
      s.PhantomStockMap.Remove(key->symbol);
    }
  }
  if (next != 0) account->SetPositionRedrawFlag(key, 0);
  account->AddMockExecution(change, price, key->symData, 0);
}

void PositionRow::HideOrUnhide() {
  // Without an open menu the row just toggles. With several rows selected the row under the menu
  // sets the direction, so a mixed selection ends up in one state.
  const std::shared_ptr<PositionMenuMarks> marks = OpenRowMenuMarks().lock();
  const bool several = marks && marks->severalRows;
  const bool menuRowHidden = marks && marks->menuRowHidden;
  if (several && key->hidden != menuRowHidden) return;  // "Hide All Selected" leaves hidden rows, and so on
  SetPositionHidden(key, !key->hidden, TraderConfigOf(session_), messages_);
}

// The settings remember the choice, the redraw flag passes it to the account, and the message
// tells the observers. If no message can be made, the first two have already happened and nobody
// is notified.
void SetPositionHidden(const PositionPtr& position, bool hide, QVConfig* traderConfig, nbalerts::MessageLog* messages) {
  Account* account = position ? position->account : nullptr;
  if (!account) return;
  if (QVConfig* config = ConfigOf(account, traderConfig)) {
    if (hide)
      config->Settings().HiddenPositions.Put(position->symbol, DatedSize::Today());
    else
      config->Settings().HiddenPositions.Remove(position->symbol);
  }
  account->SetPositionRedrawFlag(position, hide ? 1 : 0);
  if (messages) messages->PostText(position->symbol + (hide ? " hidden" : " unhidden"), 0, kMessagesClass);
  NBPtr::buffer_ptr message = AccountMessages::MsgPositionChange::Make(position);
  if (!message) return;
  // The figures are written into the fresh message through the const_cast; this must come before
  // NotifyObservers hands it to others.
  auto* m = const_cast<AccountMessages::MsgPositionChange*>(MessageIn<AccountMessages::MsgPositionChange>(message));
  m->SetFigures(position->shares, position->phantomShares, position->tradedShares, std::string(), 0);
  account->NotifyObservers(message);
}

void PositionRow::AddMenuItems(CMenu* menu, int32_t&) {
  if (!menu || !SessionRight(session_, &QVConfigRights::UserRightsPositionsOrderEntry) || IsMockAccount(key->account))
    return;
  const auto entries = CloseoutEntries(key);
  CMenu sub;
  sub.CreatePopupMenu();
  for (const auto& [label, command] : entries) sub.AppendMenu(MF_STRING, static_cast<UINT>(command), label.c_str());
  std::string title = "Closeout " + key->symbol;
  if (key->account && session_ && session_->Accounts().size() > 1) title += " (" + key->account->name + ")";
  // With no sizes to offer the popup is still listed, but greyed. Detach gives the handle away, so
  // that sub's destructor does not destroy the menu the parent now uses.
  menu->AppendMenu(MF_POPUP | (entries.empty() ? MF_GRAYED | MF_DISABLED : 0), reinterpret_cast<uintptr_t>(sub.Detach()),
                   title.c_str());
}

// ---- sum rows

PositionSumRow::PositionSumRow(std::string n, Test t, int32_t kind, QVConfig* trader)
    : RowData(kind, false), name(std::move(n)), test(std::move(t)), trader_(trader) {
  PutText(*this, COL_SYMBOL, name);
}

void SumColumns::Assign(const SymbolRowLayoutDetails::ColumnSet& columns) {
  // An unchanged set keeps its stamp; a changed one gets a number no other SumColumns object has
  // drawn, since lastStamp is shared. Sum rows and PositionFigures can therefore compare one
  // integer instead of the set. Stamp 0 means never assigned, so the first call builds the list
  // even for an empty set.
  if (stamp_ != 0 && columns == set_) return;
  static uint64_t lastStamp = 0;
  stamp_ = ++lastStamp;
  set_ = columns;
  columns_.clear();
  kept_ = 0;
  SymbolRowLayoutDetails::Init();
  const auto& registry = SymbolRowLayoutDetails::SumPopulaters();
  for (const ColumnIDPtr& id : columns) {
    SymbolRowLayoutDetails::SumCellPopulater* p =
        SymbolRowLayoutDetails::Find(registry, SymbolRowLayoutDetails::BaseOf(id));
    if (!p) continue;
    const auto* kept = dynamic_cast<const SymbolRowLayoutDetails::KeptShareSum*>(p);
    // Kept columns are numbered in sequence and the others get -1: kept, plain, kept gives figures
    // 0, -1 and 1. The number is the place in the array that PositionFigures::SharesOf returns.
    columns_.push_back(Column{id, p, kept, kept ? static_cast<int32_t>(kept_++) : -1});
  }
}

const SymbolRowLayoutDetails::MemberShare* PositionFigures::SharesOf(const SumColumns& columns,
                                                                     const PositionPtr& position) {
  // Remembered by address and stamp, not by shares or quote, so the result fits a pass in which
  // those stay the same. The returned pointer holds until the next call, which may resize or
  // overwrite the array.
  if (position_ == position.get() && stamp_ == columns.Stamp()) return shares_.data();
  shares_.resize(columns.KeptCount());
  const int32_t weight = std::abs(position->shares);
  for (const SumColumns::Column& c : columns.Columns())
    if (c.kept) shares_[static_cast<size_t>(c.figure)] = c.kept->ShareOf(weight, position->quote, position);
  position_ = position.get();
  stamp_ = columns.Stamp();
  return shares_.data();
}

// The low four bits are dropped because aligned objects tend to share them, and the product
// spreads the rest. The mask works as a remainder because the table size is a power of two. An
// empty table has no home, so callers must see to it that slots exist.
size_t PositionShares::Home(const Position* position) const {
  const auto v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(position));
  return static_cast<size_t>((v >> 4) * 0x9E3779B97F4A7C15ull >> 17) & (slots_.size() - 1);
}

PositionShares::Entry* PositionShares::Find(const Position* position) {
  if (slots_.empty() || !position) return nullptr;
  const size_t mask = slots_.size() - 1;
  // Linear probing: the search ends at the position or at the first free slot, and there is one
  // because Enter leaves at least a quarter of the slots free. The returned pointer is good until
  // the next Enter or Erase, which may move entries.
  for (size_t i = Home(position);; i = (i + 1) & mask) {
    if (slots_[i].position == position) return &slots_[i];
    if (!slots_[i].position) return nullptr;
  }
}

PositionShares::Entry* PositionShares::Enter(const PositionPtr& position) {
  if (Entry* found = Find(position.get())) return found;
  // With 16 slots the 13th entry gives 13 * 4 = 52 > 48 and doubles the table. An empty table
  // gives 4 > 0 and gets its first 16 slots.
  if ((size_ + 1) * 4 > slots_.size() * 3) Grow();
  uint32_t record;
  // Shares lie in numbered records apart from the slots, so entries can move without copying them,
  // and freed numbers are used again first. held_ owns the position, so its address cannot come to
  // mean another one while it is the key.
  if (!free_.empty()) {
    record = free_.back();
    free_.pop_back();
    held_[record] = position;
  } else {
    record = static_cast<uint32_t>(held_.size());
    held_.push_back(position);
    shares_.resize(held_.size() * width_);
  }
  size_t i = Home(position.get());
  while (slots_[i].position) i = (i + 1) & (slots_.size() - 1);
  slots_[i] = Entry{position.get(), record, false};
  ++size_;
  return &slots_[i];
}

void PositionShares::Erase(Entry* entry) {
  const size_t mask = slots_.size() - 1;
  size_t i = static_cast<size_t>(entry - slots_.data());
  const uint32_t record = entry->record;
  // Reset now, because Enter gives the record out again without clearing it.
  std::fill_n(shares_.begin() + static_cast<std::ptrdiff_t>(record * width_), width_, SymbolRowLayoutDetails::MemberShare());
  held_[record].reset();
  free_.push_back(record);
  // The entries after the hole move back unless their home lies cyclically in (hole, slot].
  for (size_t j = (i + 1) & mask; slots_[j].position; j = (j + 1) & mask) {
    const size_t home = Home(slots_[j].position);
    // In a table of 16 with the hole at 14 and an entry in slot 1: home 15 stays, as a search from
    // 15 does not pass the hole; home 13 moves to 14, or Find would stop at the hole and miss it.
    const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
    if (stays) continue;
    slots_[i] = slots_[j];
    i = j;
  }
  slots_[i] = Entry();
  --size_;
}

void PositionShares::Clear(size_t width) {
  slots_.clear();
  shares_.clear();
  held_.clear();
  free_.clear();
  size_ = 0;
  width_ = width;
}

// Records lie end to end, so a new width moves all but the first: a0 a1 b0 b1 at width 2 becomes
// a0 a1 _ b0 b1 _ at width 3, with empty shares in the gaps. Pointers into the old records are
// invalid afterwards.
void PositionShares::Widen(size_t width) {
  if (width <= width_) return;
  std::vector<SymbolRowLayoutDetails::MemberShare> wider(held_.size() * width);
  for (size_t r = 0; r < held_.size(); ++r)
    std::copy_n(shares_.begin() + static_cast<std::ptrdiff_t>(r * width_), width_,
                wider.begin() + static_cast<std::ptrdiff_t>(r * width));
  shares_ = std::move(wider);
  width_ = width;
}

void PositionShares::Grow() {
  std::vector<Entry> old = std::move(slots_);
  // The home slot depends on the table size, so the entries are placed anew. Their record numbers
  // go along, and the shares stay where they are.
  slots_.assign(old.empty() ? 16 : old.size() * 2, Entry());
  for (const Entry& s : old)
    if (s.position) {
      size_t i = Home(s.position);
      while (slots_[i].position) i = (i + 1) & (slots_.size() - 1);
      slots_[i] = s;
    }
}

// A dropped column stays in the list as inactive and a new one goes to the end, because a column's
// index in sumColumns_ is also its place in each record. Removing or sorting entries would give
// shares to the wrong columns.
void PositionSumRow::LayOut(const std::vector<SumColumns::Column>& columns) {
  for (SumColumn& c : sumColumns_) {
    c.active = false;
    c.figure = -1;
  }
  for (const SumColumns::Column& column : columns) {
    auto known = std::find_if(sumColumns_.begin(), sumColumns_.end(),
                              [&](const SumColumn& c) { return c.column == column.id; });
    if (known == sumColumns_.end())
      known = sumColumns_.insert(sumColumns_.end(),
                                 SumColumn{column.id, column.populater, column.kept, GetCell(column.id), false, -1});
    known->active = true;
    known->figure = column.figure;
  }
  shares_.Widen(sumColumns_.size());
}

void PositionSumRow::LayOut(const SymbolRowLayoutDetails::ColumnSet& columns) {
  if (laidOutValid_ && columns == laidOut_) return;
  SumColumns stamped;
  stamped.Assign(columns);
  LayOut(stamped.Columns());
  laidOut_ = columns;
  laidOutValid_ = true;
  // The temporary list's stamp is of no use to later callers, who bring their own; 0 makes the
  // next call by stamp lay out again.
  laidOutStamp_ = 0;
}

void PositionSumRow::LayOut(const SumColumns& columns) {
  // Two zeros mean two unknown layouts, not equal ones, so they do not count as a match.
  if (laidOutStamp_ == columns.Stamp() && laidOutStamp_ != 0) return;
  LayOut(columns.Columns());
  laidOut_ = columns.Set();
  laidOutValid_ = true;
  laidOutStamp_ = columns.Stamp();
}

// Test symbols stay out of the totals unless the trader's configuration lets them in; with no such
// configuration they stay out.
bool PositionSumRow::Takes(const PositionPtr& position) const {
  const bool in = test && test(position);
  const bool testStats = trader_ && trader_->Test().TestStockStats.value;
  if (!testStats && IsTestSymbol(position->symbol)) return false;
  return in;
}

// Takes the position out of the active columns: kept ones by moving the recorded share to an empty
// one, the others through the populater's Remove. The entry must not be used after this call,
// since it may have been erased.
bool PositionSumRow::Leave(PositionShares::Entry& entry, const PositionPtr& position) {
  entry.counted = false;
  SymbolRowLayoutDetails::MemberShare* record = shares_.SharesOf(entry);
  bool changed = false, stillHeld = false;
  for (size_t k = 0; k < sumColumns_.size(); ++k) {
    SumColumn& c = sumColumns_[k];
    if (!c.active || !c.cell) {
      stillHeld |= record[k].held;
    } else if (c.kept) {
      changed |= c.kept->Move(*c.cell, record[k], SymbolRowLayoutDetails::MemberShare());
      record[k] = SymbolRowLayoutDetails::MemberShare();
    } else {
      changed |= c.populater->Remove(c.cell, c.column, position->symbol, 1, nullptr, position, nullptr);
    }
  }
  // Shares in columns not asked for now stay, as a cell keeps its members while not summed.
  if (!stillHeld) shares_.Erase(&entry);
  return changed;
}

void PositionShares::Expect(const Position* position) const {
  // A hint to the processor with no effect on results; it lets a caller announce a position before
  // it is looked up. The empty table is left out because Home needs slots.
  if (!slots_.empty() && position) __builtin_prefetch(&slots_[Home(position)]);
}

void PositionShares::Expect(const SymbolRowLayoutDetails::MemberShare* record) const {
  // Every line of the record asked for at once: the walk over its shares then waits for none.
  const auto first = reinterpret_cast<uintptr_t>(record) & ~uintptr_t{63};
  // A record of 100 bytes at 0x1030 ends at 0x1094, so the lines at 0x1000, 0x1040 and 0x1080 are
  // asked for. The last argument of the prefetch says that the line will be written.
  const auto end = reinterpret_cast<uintptr_t>(record + width_);
  for (uintptr_t line = first; line < end; line += 64) __builtin_prefetch(reinterpret_cast<const void*>(line), 1);
}

void PositionSumRow::Expect(const Position* position) const { shares_.Expect(position); }

bool PositionSumRow::Enter(const PositionPtr& position, PositionFigures* figures, const SumColumns* columns) {
  PositionShares::Entry& entry = *shares_.Enter(position);
  // Serves new and already counted positions alike: a first entry moves from an empty share, a
  // later one from the recorded share, so a position is not added twice.
  entry.counted = true;
  SymbolRowLayoutDetails::MemberShare* record = shares_.SharesOf(entry);
  shares_.Expect(record);
  const SymbolRowLayoutDetails::MemberShare* shares =
      figures && columns ? figures->SharesOf(*columns, position) : nullptr;
  // The position's figures are worked out once a column (or given); its record holds its last
  // shares, and a cell is not touched for a share that did not change.
  const int32_t weight = std::abs(position->shares);
  bool changed = false;
  for (size_t k = 0; k < sumColumns_.size(); ++k) {
    SumColumn& c = sumColumns_[k];
    if (!c.active) continue;
    if (!c.cell) {
      c.cell = c.populater->InitCell(c.column);
      // A populater may give no cell; the column is then skipped and tried again with the next
      // position.
      if (!c.cell) continue;
      SetCell(c.column, c.cell);
      changed = true;
    }
    if (c.kept) {
      // The shared figures fit because Include has laid the row out from the same columns, which
      // makes c.figure an index into that array. Without them the share is worked out here.
      const SymbolRowLayoutDetails::MemberShare now =
          shares && c.figure >= 0 ? shares[c.figure] : c.kept->ShareOf(weight, position->quote, position);
      SymbolRowLayoutDetails::MemberShare& was = record[k];
      if (was.held == now.held && was.bits == now.bits && was.weight == now.weight) continue;
      changed |= c.kept->Move(*c.cell, was, now);
      was = now;
    } else {
      changed |= c.populater->Update(c.cell, c.column, position->symbol, weight, position->quote, position, nullptr);
    }
  }
  return changed;
}

bool PositionSumRow::Exclude(const SymbolRowLayoutDetails::ColumnSet& columns, const PositionPtr& position) {
  PositionShares::Entry* entry = position ? shares_.Find(position.get()) : nullptr;
  if (!entry || !entry->counted) return false;
  // The entry stays valid across LayOut: widening reallocates the shares but leaves the slots
  // alone, and Leave fetches the record afterwards.
  LayOut(columns);
  return Leave(*entry, position);
}

bool PositionSumRow::Exclude(const SumColumns& columns, const PositionPtr& position) {
  PositionShares::Entry* entry = position ? shares_.Find(position.get()) : nullptr;
  if (!entry || !entry->counted) return false;
  LayOut(columns);
  return Leave(*entry, position);
}

bool PositionSumRow::Include(const SymbolRowLayoutDetails::ColumnSet& columns, const PositionPtr& position) {
  if (!position) return false;
  // A position that no longer passes is taken out, so one call serves any change and the caller
  // need not know whether the position was counted before.
  if (!Takes(position)) return Exclude(columns, position);
  LayOut(columns);
  return Enter(position, nullptr, nullptr);
}

bool PositionSumRow::Include(const SumColumns& columns, const PositionPtr& position, PositionFigures* figures) {
  if (!position) return false;
  if (!Takes(position)) return Exclude(columns, position);
  LayOut(columns);
  return Enter(position, figures, &columns);
}

bool PositionSumRow::Rebuild(const SymbolRowLayoutDetails::ColumnSet& columns,
                             const std::vector<std::shared_ptr<RowData>>& rows) {
  SumColumns stamped;
  stamped.Assign(columns);
  return Rebuild(stamped, rows);
}

bool PositionSumRow::Rebuild(const SumColumns& columns, const std::vector<std::shared_ptr<RowData>>& rows) {
  // What refers to the old cells goes first, as CreateRowCells sets the row up afresh. The layout
  // is marked invalid so that the first Include picks up the row's present cells through GetCell.
  sumColumns_.clear();
  laidOutValid_ = false;
  laidOutStamp_ = 0;
  shares_.Clear(0);
  bool changed = SymbolRowLayoutDetails::CreateRowCells(columns.Set(), *this);
  for (const auto& row : rows)
    if (row && nb_adt::is<PositionRow>(*row)) {
      const PositionPtr& p = static_cast<PositionRow&>(*row).key;
      if (p && test && test(p)) changed |= Include(columns, p);
    }
  return changed;
}

AccountSumRow::AccountSumRow(std::shared_ptr<Account> a, QVConfig* trader)
    : PositionSumRow(std::string(), PositionSumRow::Test(), 0, trader), account(std::move(a)) {
  Account* mine = account.get();
  // Set in the body because the base is built before account. The raw pointer stays good because
  // the row itself holds the account.
  test = [mine](const PositionPtr& p) { return p && p->account == mine; };
  PutText(*this, COL_ACCOUNTID, account ? account->name : std::string());
  PutText(*this, COL_ACCOUNTDESC, account ? account->secondaryName : std::string());
}

int32_t AccountSumRow::GetHeight(int32_t normal) const { return ScaledHeight(normal, 7.0 / 3.0); }

void AccountSumRow::DrawRow(const RowDrawArgs& args) {
  if (!args.ctx) return;
  const RECT& r = args.rowRect;
  // The row is 7/3 of a normal line, and 3/7 of it lies above the cells: a normal height of 21
  // gives a row of 49, a gap of 21 and 28 for the cells.
  const int32_t gap = static_cast<int32_t>(std::lround((r.bottom - r.top) * 3.0 / 7.0));
  const int32_t px = std::max(1, DpiPoints::ToPixelsCached(1));
  if (args.ctx->canvas) {
    const COLORREF colour =
        InterpolateColor(0.82, args.ctx->Resolve(0x100001B), args.ctx->Resolve(GridColor::kBackground));
    args.ctx->canvas->GetView().FillRectColorRef(RECT{r.left, r.top + gap - px, r.right, r.top + gap}, colour);
  }
  // A copy, so the caller's rectangle stays as it was; RowData draws the cells in what remains
  // below the rule.
  RowDrawArgs below = args;
  below.rowRect.top = r.top + gap;
  RowData::DrawRow(below);
}

void AccountSumRow::OnCellClick(QVColumnedWnd2* wnd, int32_t, const ColumnSpec&, POINT, const RECT&, uint32_t keys) {
  // The null underlier makes ClickGroup take the account's shown position rows whatever their
  // underlier.
  if (wnd) ClickGroup(*wnd, account.get(), nullptr, keys);
}

UnderlierDividerRow::UnderlierDividerRow(std::shared_ptr<Account> a, SymDataPtr u)
    : RowData(0, false), account(std::move(a)), underlier(std::move(u)) {
  PutText(*this, COL_SYMBOL, UnderlierSymbolText(underlier));
}

int32_t UnderlierDividerRow::GetHeight(int32_t normal) const { return ScaledHeight(normal, 1.0 / 3.0); }

// FNV-1a over the eight bytes of the address, lowest first. The widening to 64 bits keeps the
// shifts of up to 56 valid where a pointer has just 32.
size_t UnderlierSumRow::AddressHash::operator()(const Position* p) const {
  uint64_t h = 14695981039346656037ull;
  const auto v = reinterpret_cast<uintptr_t>(p);
  for (int i = 0; i < 8; ++i) {
    h ^= (static_cast<uint64_t>(v) >> (8 * i)) & 0xFF;
    h *= 1099511628211ull;
  }
  return static_cast<size_t>(h);
}

// The divider is built from the members, as the parameters have been moved from by then; account
// and underlier must therefore stay declared before it.
UnderlierSumRow::UnderlierSumRow(std::shared_ptr<Account> a, SymDataPtr u, QVConfig* trader)
    : PositionSumRow(std::string(), PositionSumRow::Test(), 0, trader),
      account(std::move(a)),
      underlier(std::move(u)),
      members(8),
      divider(std::make_shared<UnderlierDividerRow>(account, underlier)) {
  members.max_load_factor(1.0f);
  Account* mine = account.get();
  // Underliers are compared by symbol text, so two SymData objects for the same underlier form one
  // group. The text is copied into the test and worked out once for this row.
  test = [mine, symbol = UnderlierSymbolText(underlier)](const PositionPtr& p) {
    return p && p->account == mine && UnderlierSymbolText(p->symData) == symbol;
  };
  PutText(*this, COL_SYMBOL, UnderlierSymbolText(underlier));
}

int32_t UnderlierSumRow::GetHeight(int32_t normal) const {
  // Remembered for DrawRow, which needs the normal line height but is given the rectangle of the
  // whole row.
  lineHeight_ = normal;
  return ScaledHeight(normal, 1.5);
}

namespace {
struct TileKey {
  COLORREF colour;
  int32_t y, height;
  bool operator==(const TileKey&) const = default;
};
struct TileKeyHash {
  size_t operator()(const TileKey& k) const {
    size_t h = std::hash<uint32_t>()(k.colour);
    h = h * 31 + std::hash<int32_t>()(k.y);
    return h * 31 + std::hash<int32_t>()(k.height);
  }
};
// Tiles are shared by the sum rows and kept for the life of the program; the map grows with each
// new mix of colour, y and height.
std::unordered_map<TileKey, std::shared_ptr<UnderlierSumRow::DottedSumScore>, TileKeyHash>& Tiles() {
  static auto* tiles = new std::unordered_map<TileKey, std::shared_ptr<UnderlierSumRow::DottedSumScore>, TileKeyHash>();
  return *tiles;
}
}  // namespace

void UnderlierSumRow::DottedSumScore::Make(int32_t width, int32_t height) {
  BitmapBits::Make(width, height);
  if (!pixels) return;
  // One dash in the first half of every period across the strip.
  const int32_t period = std::max(1, DpiPoints::ToPixelsCached(5));
  nbui::draw::PathBuilder path(true);
  for (int32_t x = 0; x < width; x += period) {
    path.AddSubpath({{static_cast<double>(x), static_cast<double>(y)}});
    // At a period of 5 pixels the dashes run from 0 to 2.5, from 5 to 7.5 and so on. Tile makes
    // the width a multiple of the period, so strips join without a break in the pattern.
    path.AddSegments({{x + period / 2.0, static_cast<double>(y)}});
  }
  // This gives 0.875 pixels at 96 dpi and 1.75 at 192.
  const float lineWidth = static_cast<float>(GetScreenDpi() * 0.875 / 96.0);
  nbui::draw::layer_base layer =
      nbui::draw::layer_base::FromArgbLine(lineWidth, GraphicsUnits::ToArgb(color));
  layer.AddShape(path);
  layer.Render(GetView(), RECT{0, 0, width, height}, false, false);
}

std::shared_ptr<UnderlierSumRow::DottedSumScore> UnderlierSumRow::Tile(COLORREF colour, int32_t y, int32_t height) {
  auto& tiles = Tiles();
  const TileKey key{colour, y, height};
  auto it = tiles.find(key);
  if (it != tiles.end()) return it->second;
  // A strip of 64 dashes: a row's rule takes a few strips rather than a blit per dash.
  auto tile = std::make_shared<DottedSumScore>(colour, y);
  // At a period of 5 pixels the strip is 320 wide, and a rule of 1000 takes four of them.
  tile->Make(64 * std::max(1, DpiPoints::ToPixelsCached(5)), std::max(1, height));
  tiles.emplace(key, tile);
  return tile;
}

size_t UnderlierSumRow::TileCount() { return Tiles().size(); }

void UnderlierSumRow::DrawRow(const RowDrawArgs& args) {
  if (!args.ctx) return;
  const RECT& r = args.rowRect;
  // Before GetHeight has run, the line height is worked back from the row: 30 gives 20.
  const int32_t line = lineHeight_ > 0 ? lineHeight_ : ScaledHeight(r.bottom - r.top, 1.0 / 1.5);
  // g is 0.3 of the line height in tenths of a pixel, with 5 added for rounding. A line of 20
  // gives 65, so g / 10 is 6 and g / 20 is 3: the rule is inset by 18 pixels and the cells start 3
  // pixels down.
  const int32_t g = 5 + static_cast<int32_t>(10 * 0.3 * line);
  if (args.ctx->canvas) {
    const CellDrawContext& c = *args.ctx;
    const COLORREF colour = InterpolateColor(
        0.73, InterpolateColor(0.62, c.Resolve(kLabelText), c.Resolve(0x100001B)), c.Resolve(GridColor::kBackground));
    const int32_t px = std::max(1, DpiPoints::ToPixelsCached(1));
    const auto tile = Tile(colour, g / 20 - px, r.bottom - r.top);
    const BitsView& view = c.canvas->GetView();
    const int32_t inset = 3 * (g / 10), end = (r.right - r.left) - inset;
    // Only the band the dashes cross is composited; the rest of the tile is clear.
    const int32_t y = g / 20 - px, reach = 2 * px + 1;
    // With y at 2 and px at 1, reach is 3, and the band from -1 to 5 is cut to 0 to 5. An empty
    // band skips the loop below, whose last strip is cut to what is left before end.
    const int32_t bandTop = std::clamp(y - reach, 0, tile->GetHeight()), bandBottom = std::clamp(y + reach, 0, tile->GetHeight());
    for (int32_t x = inset; x < end && bandBottom > bandTop; x += tile->GetWidth())
      tile->Apply(view, r.left + x, r.top + bandTop, RECT{0, bandTop, std::min(tile->GetWidth(), end - x), bandBottom});
  }
  RowDrawArgs below = args;
  below.rowRect.top = r.top + g / 20;
  RowData::DrawRow(below);
}

void UnderlierSumRow::OnCellClick(QVColumnedWnd2* wnd, int32_t, const ColumnSpec&, POINT, const RECT&, uint32_t keys) {
  if (wnd) ClickGroup(*wnd, account.get(), underlier.get(), keys);
}

AccountDividerRow::AccountDividerRow(std::shared_ptr<Account> a) : RowData(0, false), account(std::move(a)) {}

std::string AccountDividerRow::Label() const {
  if (!account) return {};
  return account->secondaryName.empty() ? account->name : account->secondaryName;
}

int32_t AccountDividerRow::GetHeight(int32_t normal) const { return ScaledHeight(normal, 4.0 / 3.0); }

void AccountDividerRow::DrawRow(const RowDrawArgs& args) { DrawDividerLabel(args, Label(), kLabelText); }

void AccountDividerRow::OnCellClick(QVColumnedWnd2* wnd, int32_t, const ColumnSpec&, POINT, const RECT&, uint32_t keys) {
  if (wnd) ClickGroup(*wnd, account.get(), nullptr, keys);
}

void ClickGroup(QVColumnedWnd2& window, Account* account, const SymData* underlier, uint32_t keys) {
  std::vector<std::shared_ptr<RowData>> group;
  // The group comes from the rows the window shows, so a click does not select positions that are
  // not on view.
  for (const auto& [line, row] : window.GetShownRows()) {
    if (!row || !nb_adt::is<PositionRow>(*row)) continue;
    auto& p = static_cast<PositionRow&>(*row);
    if (p.GetAccount() != account) continue;
    if (underlier && p.GetUnderlier().get() != underlier) continue;
    group.push_back(row);
  }
  constexpr uint32_t kShift = 4, kControl = 8;
  // Control is tested first, so with both keys down the rows are toggled.
  if (keys & kControl) {
    for (const auto& row : group) window.ToggleRowSelection(row, true);
  } else if (keys & kShift) {
    for (const auto& row : group) {
      window.AddRowToSelection(row, true);
      window.ExtendSelectionToRow(row, true);
    }
  } else {
    // Must be read before the selection is changed. A plain click on a group that is already fully
    // selected leaves it unselected; otherwise the group is selected afresh.
    const bool all = !group.empty() && std::all_of(group.begin(), group.end(),
                                                    [&](const auto& row) { return window.IsRowSelected(row); });
    window.SelectRow(nullptr, false);
    if (!all)
      for (const auto& row : group) window.AddRowToSelection(row, true);
  }
}

}  // namespace nbui::positions
