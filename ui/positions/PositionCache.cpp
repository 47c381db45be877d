/*
 * Turns account, quote and configuration messages into row changes for the attached windows.
 * HandleMessage passes the affected positions to AddPosition, PositionChanged and PositionRemoved,
 * which sort them into pending sets, and ArmFlush schedules one Flush for the burst. Flush applies
 * removals, then adds, then updates, and forwards changed rows. A position without a row goes
 * round twice: the update creates its row, AddRow offers it again, and a nested Flush fills its
 * cells in full. The three entry methods keep the sets consistent, so new code should go through
 * them.
 */
#include "ui/positions/PositionCache.h"

#include <algorithm>
#include <iterator>

#include "Business/Application.h"
#include "Business/ApplicationMessages.h"
#include "Business/alerts/MessagesCache.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/Position.h"
#include "Business/marketdata/MarketDataMessages.h"
#include "Business/orders/Order.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/quotes/SubscriptionMap.h"
#include "config/ConfigValue.h"
#include "config/QVConfig.h"
#include "config/QVConfigMessages.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "runtime/Message.h"
#include "ui/grid/Thermograph.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"

using nbrt::Message;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverSet;

namespace ApplicationMessages = nbbusiness::ApplicationMessages;
using nbaccounts::Account;
using nbaccounts::Position;
namespace AccountMessages = nbaccounts::AccountMessages;

using nbui::grid::COL_NET_CLOSEDPL;
using nbui::grid::COL_NET_MARKEDPL;
using nbui::grid::COL_NET_OPENPL;
using nbui::grid::COL_POS_SIZE_LIMIT;
using nbui::grid::ColumnIDPtr;
using nbui::grid::MasterRowContainer;
using nbui::grid::RowContainer;
using nbui::grid::RowData;
using nbui::grid::SymbolActivityThermographColumnImpl;
using nbui::grid::SymbolRowMixin;
using nbconfig::QVConfig;
namespace AppMessages = nbconfig::AppMessages;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::ServiceQuote;
using nbquotes::SubscriptionMap;
using nbbusiness::Application;
namespace nbui::positions {

namespace nb_adt = nbcommon::nb_adt;

namespace MarketData = nbsecmaster::MarketData;

using positions::PositionPtr;
using positions::PositionRow;

namespace {

// The pointer is weak and so does not keep the cache alive; lock() gives null once the last holder
// has let go.
std::weak_ptr<PositionCache>& Global() {
  static std::weak_ptr<PositionCache> cache;
  return cache;
}

constexpr const char* kRateKeys[] = {"PLBaseRate", "PLRemoveRate", "PLAddRate",
                                     "PLBaseRateOpt", "PLRemoveRateOpt", "PLAddRateOpt"};

bool IsRateKey(const std::string& key) {
  return std::any_of(std::begin(kRateKeys), std::end(kRateKeys), [&](const char* k) { return key == k; });
}

// The quote service's maps every change of market status and login comes through.
std::vector<std::shared_ptr<SubscriptionMap>> QuoteMaps(Application* app) {
  // A null application, a missing quote service and a missing map just shorten the list, so the
  // constructor can join whatever comes back without more checks.
  std::vector<std::shared_ptr<SubscriptionMap>> maps;
  ServiceQuote* quotes = app ? app->QuoteService() : nullptr;
  if (!quotes) return maps;
  for (const char* name : {"internal", "MarketStatus"})
    if (auto map = quotes->Map(name)) maps.push_back(std::move(map));
  return maps;
}

// HandleMessage takes the text of these messages as a symbol and looks it up in the observed
// accounts; a type that is not listed is dropped there.
bool IsQuoteUpdate(uint32_t type) {
  using namespace QuoteMessages;
  switch (type) {
    case kRspL1: case kRspL1Update: case kRspL1Change: case kRspTRADE: case kRspTRADEUpdate:
    case kRspOrderImbalance: case kRspIndicationUpdate: case kRspChartSnapshot: case kRspChartUpdate:
    case kNotifyTierSize:
      return true;
    default:
      return false;
  }
}

}  // namespace

// A cache made for another session is not reused: the global pointer moves to a new one, and the
// old one lives on while its holders keep it. The caller must hold the result, since the global
// pointer alone would let the cache go at once.
std::shared_ptr<PositionCache> PositionCache::Get(Application* session) {
  std::shared_ptr<PositionCache> cache = Global().lock();
  if (!cache || cache->session_ != session) {
    cache = Observer::make_shared_d<PositionCache>(session);
    Global() = cache;
  }
  return cache;
}

std::shared_ptr<PositionCache> PositionCache::Find() { return Global().lock(); }

QVConfig* PositionCache::TraderConfig() const { return session_ ? session_->CurrentConfig() : nullptr; }

// A flat position can still qualify: shares 0 with tradedShares 200 is enough. In an account of
// kind 2 even a position with three zeros does.
bool PositionCache::Qualifies(const Position& p) {
  return p.shares != 0 || p.phantomShares != 0 || p.tradedShares != 0 || (p.account && p.account->kind == 2);
}

// The row maker captures the parameter and not the member, because rows is declared before
// session_ and is therefore built before it.
PositionCache::PositionCache(Application* session)
    : rows([session](const PositionPtr& p) {
        return std::make_shared<PositionRow>(p, session, session ? &session->Messages() : nullptr);
      }),
      flushTask([this] { Flush(); }),
      rescanTask([this] { Rescan(); }),
      session_(session) {
  if (Application* app = session_) {
    appAttachment_ = app->Subscribe(this);
    for (const auto& [id, account] : app->Accounts()) ObserveAccount(account);
  }
  // An account may use the trader's configuration as its own. observed_ holds the addresses
  // already attached to, so that one change is not delivered twice.
  if (QVConfig* trader = TraderConfig(); trader && observed_.insert(trader).second)
    attachments_.push_back(trader->AttachReturningAttachment(this, {ObserverSet::kAll}));
  // From here on the row set reports to this object. Positions that exist already are not offered
  // here but left to the scheduled rescan.
  rows.Attach(this);
  rescanTask.Schedule();
  if (!Application::IsShuttingDown()) {
    for (const auto& map : QuoteMaps(session_))
      if (map->SubscribeAll(this)) {
        quoteMapsJoined = true;
        joinedMaps_.push_back(map);
      }
  }
}

PositionCache::~PositionCache() {
  // The subscriptions are ended first, so that no message comes in while the members are torn
  // down. joinedMaps_ holds just the maps that accepted the subscription; during shutdown they are
  // not touched.
  if (quoteMapsJoined && !Application::IsShuttingDown())
    for (const auto& map : joinedMaps_) map->UnsubscribeAll(this);
  attachments_.clear();
  appAttachment_ = attachment();
  // The rows leave without the hooks: nobody is told any more.
  rows.Detach(this);
  // A row can be held elsewhere and outlive the cache, so its market data must stop naming the
  // cache as listener.
  for (const auto& [position, row] : rows.Rows()) row->symbolRow.Detach(this);
}

// Accounts are told apart by name, observed objects by address. False means null or a known name,
// and callers then do not offer the positions again.
bool PositionCache::ObserveAccount(const std::shared_ptr<Account>& account) {
  if (!account || attachedAccounts.count(account->name)) return false;
  attachedAccounts.insert(account->name);
  accounts_.push_back(account);
  if (observed_.insert(account.get()).second)
    attachments_.push_back(account->AttachReturningAttachment(this, {ObserverSet::kAll}));
  if (QVConfig* config = account->config.get(); config && observed_.insert(config).second)
    attachments_.push_back(config->AttachReturningAttachment(this, {ObserverSet::kAll}));
  return true;
}

void PositionCache::AttachWindow(RowContainer* container) {
  if (!container) return;
  // The rows go straight to this container; forwarding them would send them again to the windows
  // that already have them.
  for (const auto& [position, row] : rows.Rows()) container->AddRow(row);
  AddChild(container);
}

void PositionCache::DetachWindow(RowContainer* container) { RemoveChild(container); }

void PositionCache::AddRow(const std::shared_ptr<RowData>& row) {
  ForwardToChildren1(row);
  // A new row still has cells to fill. Offering its position puts it into pendingAdds, and the
  // next flush runs UpdateAll on the row.
  if (row && nb_adt::is<PositionRow>(*row)) AddPosition(static_cast<PositionRow&>(*row).key);
}

void PositionCache::RemoveRow(const std::shared_ptr<RowData>& row) {
  ForwardToChildren2(row);
  if (row && nb_adt::is<PositionRow>(*row)) static_cast<PositionRow&>(*row).symbolRow.Detach(this);
}

bool& PositionCache::TimedFlush() {
  static bool timed = true;
  return timed;
}

// The first change of a burst sets the time and later ones do not move it: changes at 0, 40 and 90
// ms are applied together at about 100 ms. With the timed run off the flag is still set, and
// somebody must call Flush.
void PositionCache::ArmFlush() {
  if (flushArmed) return;
  flushArmed = true;
  ++flushArms;
  if (TimedFlush()) flushTask.ScheduleAfter(kFlushDelay);
}

// An offered position lands in pendingAdds and pendingUpdates. Flush needs both: the add refills a
// row that exists, the update creates one that does not.
void PositionCache::AddPosition(const PositionPtr& position) {
  if (!position || deletedPositions.count(position) || !Qualifies(*position)) return;
  pendingAdds.insert(position);
  PositionChanged(position);
}

void PositionCache::PositionChanged(const PositionPtr& position) {
  if (!position || !Qualifies(*position)) return;
  ArmFlush();
  // A position deleted since the last flush must not come back through a late order or quote
  // message: going on would cancel its pending removal.
  if (deletedPositions.count(position)) return;
  pendingRemovals.erase(position);
  pendingUpdates.insert(position);
}

void PositionCache::PositionRemoved(const PositionPtr& position) {
  if (!position) return;
  // Mend: a deleted position's row leaves whether the position still qualifies or not: a row
  // must never outlive its position's place in the account.
  if (!Qualifies(*position) && !rows.Find(position)) return;
  ArmFlush();
  // Flush removes before it updates, so a position left in pendingUpdates would have its row made
  // again right after the removal.
  pendingUpdates.erase(position);
  pendingAdds.erase(position);
  pendingRemovals.insert(position);
}

// With changedOnly the positions go into pendingUpdates alone, which recomputes the columns in
// use; otherwise they are offered in full.
void PositionCache::OfferAll(bool includeMock, bool changedOnly) {
  Application* app = session_;
  if (!app) return;
  for (const auto& [id, account] : app->Accounts()) {
    if (!account || (!includeMock && account->kind == 2)) continue;
    const auto positions = account->positions;  // a copy: offering may reach the account
    for (const auto& [symbol, position] : positions)
      if (changedOnly)
        PositionChanged(position);
      else
        AddPosition(position);
  }
}

void PositionCache::RefreshAll() { OfferAll(false, true); }

void PositionCache::Rescan() { OfferAll(true, false); }

void PositionCache::AttachMockAccounts() {
  QVConfig* trader = TraderConfig();
  Application* app = session_;
  if (!trader || !app) return;
  for (const std::string& name : trader->Settings().MockAccounts.Keys()) {
    if (attachedAccounts.count(name)) continue;
    auto it = app->Accounts().find(name);
    // A name in the settings may have no account in the session yet. It is skipped without being
    // marked, so a later call can still attach it.
    if (it == app->Accounts().end() || !ObserveAccount(it->second)) continue;
    const std::shared_ptr<Account>& account = it->second;
    const auto positions = account->positions;
    for (const auto& [symbol, position] : positions) AddPosition(position);
  }
}

void PositionCache::HandleMessage(const Message* message) {
  if (!message) return;
  switch (message->type) {
    case AccountMessages::kOrderChange: {
      const auto& m = static_cast<const AccountMessages::MsgOrderChange&>(*message);
      PositionPtr position = m.position;
      // An order message without a position is traced through its account and symbol. No match
      // leaves null, which PositionChanged ignores.
      if (!position && m.order && m.order->account) position = m.order->account->FindPosition(m.order->symbol);
      PositionChanged(position);
      return;
    }
    case AccountMessages::kPositionChange:
      PositionChanged(static_cast<const AccountMessages::MsgPositionChange&>(*message).position);
      return;
    case AccountMessages::kPositionRedraw:
      PositionChanged(static_cast<const AccountMessages::MsgPositionRedraw&>(*message).position);
      return;
    case AccountMessages::kPositionDeleted: {
      const PositionPtr& position = static_cast<const AccountMessages::MsgPositionDeleted&>(*message).position;
      if (!position) return;
      deletedPositions.insert(position);
      PositionRemoved(position);
      return;
    }
    case AccountMessages::kAccountHistoryReceived:
      rescanTask.Schedule();
      return;
    case QuoteMessages::kRspLogin:
    case QuoteMessages::kRspMarketStatus:
      ArmFlush();
      return;
    case AppMessages::kMsgConfigChange: {
      const auto& m = static_cast<const AppMessages::MsgConfigChange&>(*message);
      if (!m.value) return;
      if (IsRateKey(m.value->Key())) {
        // The rates matter here for the three net columns; with none of them in use, walking the
        // accounts would be wasted work.
        if (columnsInUse.count(COL_NET_MARKEDPL) || columnsInUse.count(COL_NET_OPENPL) ||
            columnsInUse.count(COL_NET_CLOSEDPL))
          RefreshAll();
        return;
      }
      QVConfig* trader = TraderConfig();
      // Compared by address and not by key, so the same setting in an account's own configuration
      // causes no refresh.
      if (trader && m.value == &trader->Trading().ShortPositionSizeLimit && columnsInUse.count(COL_POS_SIZE_LIMIT))
        RefreshAll();
      return;
    }
    case ApplicationMessages::kAccountAdded: {
      // Mend: an account that logs in after the cache was made is observed too and its
      // positions offered; unobserved, they would stay out of every positions window.
      const auto& m = static_cast<const ApplicationMessages::MsgAccountAdded&>(*message);
      if (!m.account || !ObserveAccount(m.account)) return;
      const auto positions = m.account->positions;
      for (const auto& [symbol, position] : positions) AddPosition(position);
      return;
    }
    default:
      break;
  }
  if (!IsQuoteUpdate(message->type)) return;
  // The message names a symbol but no account, so each observed account is asked for it. Accounts
  // that are gone have left an expired pointer, which is skipped.
  for (const auto& weak : accounts_)
    if (const std::shared_ptr<Account> account = weak.lock())
      if (PositionPtr position = account->FindPosition(message->text)) PositionChanged(position);
}

void PositionCache::Flush() {
  ++flushRuns;
  // Cleared before the work, so that a change made during the flush can arm the next one.
  flushArmed = false;
  // The sets are moved out first, so changes that arrive while rows are updated collect in the
  // members and not in the sets being walked. The content of a moved-from set is unspecified,
  // hence the explicit clears.
  const std::set<PositionPtr> removals = std::move(pendingRemovals), adds = std::move(pendingAdds),
                              updates = std::move(pendingUpdates);
  pendingRemovals.clear();
  pendingAdds.clear();
  pendingUpdates.clear();
  for (const PositionPtr& p : removals) rows.Remove(p);
  for (const PositionPtr& p : adds) {
    std::shared_ptr<PositionRow> row = rows.Find(p);
    // On its first round a new position has no row; it is in updates as well, and the row is made
    // there.
    if (!row) continue;
    row->symbolRow.UpdateAll(this, columnsInUse, MarketData::FieldMask());
    ForwardToChildren3(row);
  }
  for (const PositionPtr& p : updates) {
    std::shared_ptr<PositionRow> row = rows.FindOrCreate(p);
    if (!row) continue;
    bool changed = row->symbolRow.UpdateCells(columnsInUse, 0, *row, p);
    const uint32_t colour = positions::PositionTextColor(*p);
    // Hiding a position may alter no cell, so the colour is compared too; otherwise the windows
    // would keep drawing the old one.
    if (colour != row->lastTextColor) {
      row->lastTextColor = colour;
      changed = true;
    }
    if (changed) ForwardToChildren3(row);
  }
  // Rows created above have put their positions into pendingAdds through AddRow. Running again at
  // once fills them now and not after another delay; the recursion ends when a round leaves
  // nothing pending.
  if (!pendingUpdates.empty() || !pendingAdds.empty() || !pendingRemovals.empty()) Flush();
  // Kept longer, the marks would shut out a position that is opened again.
  deletedPositions.clear();
}

std::shared_ptr<SymbolActivityThermographColumnImpl> PositionCache::GetThermographColumn() {
  // Held weakly, so the column lives while somebody uses it, and the next call after that builds a
  // new one.
  if (auto column = thermographColumn.lock()) return column;
  auto key = [](const std::shared_ptr<RowData>& row) {
    const auto* mixin = dynamic_cast<const SymbolRowMixin*>(row.get());
    return mixin ? mixin->symbol : std::string();
  };
  auto side = [](const std::shared_ptr<RowData>& row) {
    if (!row || !nb_adt::is<PositionRow>(*row)) return true;
    const PositionPtr& p = static_cast<PositionRow&>(*row).key;
    return !p || p->shares >= 0;
  };
  auto column = std::make_shared<SymbolActivityThermographColumnImpl>(static_cast<MasterRowContainer*>(this), key, side,
                                                                      session_ ? &session_->MarketData() : nullptr);
  thermographColumn = column;
  return column;
}

// Counts the users of a column: the first call gives 1 and true, a second gives 2 and false.
// RemoveColumnUse goes back the same way, to 1 with false and then to 0 with true, when the column
// leaves columnsInUse.
bool PositionCache::AddColumnUse(const ColumnIDPtr& column) {
  if (auto it = columnUse.find(column); it != columnUse.end()) {
    ++it->second;
    return false;
  }
  columnUse.emplace(column, 1);
  columnsInUse.insert(column);
  return true;
}

bool PositionCache::RemoveColumnUse(const ColumnIDPtr& column) {
  auto it = columnUse.find(column);
  if (it == columnUse.end()) return false;
  if (--it->second >= 1) return false;
  columnUse.erase(it);
  columnsInUse.erase(column);
  return true;
}

}  // namespace nbui::positions
