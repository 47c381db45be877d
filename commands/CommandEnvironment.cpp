/*
 * Holds what one command run knows, in two caches: one keyed by name, the other by name and
 * symbol. A getter returns the stored entry or works the value out, mostly from the group, the
 * manager or other getters, and stores it, so later steps of the run agree with earlier ones. The
 * group leads to the quote, the quote to the quote list, and the list to the symbol. The setters
 * store only their own entries, so they belong before the first read of anything derived from
 * them.
 */
#include "commands/CommandEnvironment.h"

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/EcnOrderIterator.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "Business/marketdata/QuoteRegistry.h"
#include "Business/marketdata/QuoteSelection.h"
#include "commands/CommandManager.h"
#include "config/QVConfig.h"

using nbui::frame::Group;
using nbui::frame::GroupMember;
using nbui::frame::GroupMemberWindow;

using nbaccounts::Account;
using nbaccounts::FindQuoteSelection;
using nbaccounts::GetQuoteSelection;
using nbaccounts::Position;
using nbconfig::QVConfig;
using nbmarketdata::GetTierSize;
using nbmarketdata::Quote;
using nbmarketdata::QuoteSelection;
using nbmarketdata::QuoteSelectionEntry;
using nbmarketdata::QuoteSelectionImpl;
using nbbusiness::Application;

namespace nbcommands {

namespace {
const std::string kGroup = "GROUP";
const std::string kGroupMember = "GROUPMEMBER";
// Used in both caches: alone it names the run's quote, with a symbol that symbol's quote. The tier
// key is shared in the same way.
const std::string kQuote = "QUOTE";
const std::string kQuotes = "QUOTES";
const std::string kAccount = "ACCOUNT";
const std::string kSymbol = "SYMBOL";
const std::string kTier = "TIER";

uint32_t TierOf(const std::shared_ptr<Quote>& quote) {
  if (!quote) return 100;
  return static_cast<uint32_t>(GetTierSize(quote->symbol));
}
}  // namespace

// The entries are inserted one by one, so this object builds its own nodes and shares none with
// the source.
CommandEnvironment::CommandEnvironment(const CommandEnvironment& other) { CopyEntries(other); }

CommandEnvironment& CommandEnvironment::operator=(const CommandEnvironment& other) {
  // Without this test, assigning an environment to itself would clear the entries it is about to
  // copy.
  if (this == &other) return *this;
  // Both maps have to be emptied before the arena is released, since their nodes would otherwise
  // point into freed memory.
  values_.clear();
  perSymbol_.clear();
  arena_.release();  // nothing lives in it now
  CopyEntries(other);
  return *this;
}

void CommandEnvironment::CopyEntries(const CommandEnvironment& other) {
  config_ = other.config_;
  marketData_ = other.marketData_;
  manager_ = other.manager_;
  for (const auto& [key, value] : other.values_) Slot(key) = value;
  for (const auto& [key, value] : other.perSymbol_) SymbolSlot(key.first, key.second) = value;
}

// One search: a missing key goes in at the place the search found.
CommandValue& CommandEnvironment::Slot(std::string_view key) {
  auto it = values_.lower_bound(key);
  if (it == values_.end() || std::string_view(it->first) != key)
    it = values_.emplace_hint(it, std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple());
  return it->second;
}

CommandValue& CommandEnvironment::SymbolSlot(std::string_view key, std::string_view symbol) {
  const SymbolKeyView wanted{key, symbol};
  auto it = perSymbol_.lower_bound(wanted);
  // The search already guarantees that the found key is not less than the wanted one, so if the
  // wanted key is not less either, the two are equal.
  if (it == perSymbol_.end() || perSymbol_.key_comp()(wanted, it->first))
    it = perSymbol_.emplace_hint(it, std::piecewise_construct, std::forward_as_tuple(key, symbol),
                                 std::forward_as_tuple());
  return it->second;
}

void CommandEnvironment::SetGroup(std::shared_ptr<Group> group, GroupMember* member) {
  Store(kGroup, std::move(group));
  Store(kGroupMember, member);
}

void CommandEnvironment::SetQuoteAndAccount(std::shared_ptr<Quote> quote, Account* account) {
  Store(kQuote, std::move(quote));
  Store(kAccount, account);
}

void CommandEnvironment::SetGroupOrDefault(const CommandEnvironment& source, std::shared_ptr<Group> group,
                                           GroupMember* member) {
  // The source's manager is only a stand-by; one already set here stays.
  if (!manager_) manager_ = source.manager_;
  if (manager_) {
    CommandGroupHost& groups = manager_->Groups();
    // The order is the given group, then the member's own, then group 0. Without a manager a null
    // group is stored, and GetGroup will return that null.
    if (!group && member) group = groups.MemberGroup(member);
    if (!group) group = groups.GroupNumbered(0);
  }
  SetGroup(std::move(group), member);
  CopyOriginalTypes(source);
}

void CommandEnvironment::CopyContext(const CommandEnvironment& source) {
  // Only the starting points are copied. Symbol, tier and the per-symbol entries are left to be
  // worked out here. A key the source lacks leaves this object's entry alone.
  for (const std::string* key : {&kGroup, &kGroupMember, &kQuote, &kQuotes, &kAccount}) {
    auto it = source.values_.find(*key);
    if (it != source.values_.end()) Slot(*key) = it->second;
  }
  // As with the keys, a source that lacks one of these does not erase the one held here.
  if (source.config_.Handed()) config_ = source.config_;
  if (source.marketData_) marketData_ = source.marketData_;
  if (source.manager_) manager_ = source.manager_;
}

void CommandEnvironment::CopyOriginalTypes(const CommandEnvironment& source) {
  for (std::string_view key : {"strOriginalType", "strOriginalSecondaryType"}) {
    auto it = source.values_.find(key);
    if (it != source.values_.end()) Slot(key) = it->second;
  }
}

std::shared_ptr<Group> CommandEnvironment::GetGroup() {
  // A stored null counts as found, because Find answers with a pointer to the entry. Absence is
  // thus remembered too.
  if (auto* g = Find<std::shared_ptr<Group>>(kGroup)) return *g;
  return Store(kGroup, std::shared_ptr<Group>());
}

GroupMember* CommandEnvironment::GetGroupMember() {
  if (auto* m = Find<GroupMember*>(kGroupMember)) return *m;
  return Store<GroupMember*>(kGroupMember, nullptr);
}

Account* CommandEnvironment::GetAccount() {
  if (auto* a = Find<Account*>(kAccount)) return *a;
  return Store(kAccount, manager_ ? manager_->SelectedOrDefaultAccount() : nullptr);
}

std::shared_ptr<Quote> CommandEnvironment::GetQuote() {
  if (auto* q = Find<std::shared_ptr<Quote>>(kQuote)) return *q;
  std::shared_ptr<Group> group = GetGroup();
  // Nothing is stored here, so a group set later can still supply the quote.
  if (!group) return nullptr;
  return Store(kQuote, manager_ ? manager_->Groups().CurrentQuote(group) : nullptr);
}

CommandEnvironment::QuoteListPtr CommandEnvironment::GetQuotes() {
  // The result is never null: a stored null list is treated as missing and replaced, which lets
  // callers dereference it without a test.
  if (auto* list = Find<QuoteListPtr>(kQuotes); list && *list) return *list;
  auto list = std::make_shared<QuoteList>();
  std::shared_ptr<Quote> quote = GetQuote();
  // A quote without valid level 1 data is left out, so the list can be empty although GetQuote
  // returns one.
  if (quote && quote->l1Valid) list->push_back(quote);
  // Seeds the per-symbol cache, so GetSymbolQuote hands out this same object without asking the
  // host.
  for (const auto& q : *list) StoreForSymbol(kQuote, q->symbol, q);
  return Store(kQuotes, list);
}

std::string CommandEnvironment::GetSymbol() {
  return Get<std::string>(kSymbol, [](CommandEnvironment& env) -> std::string {
    QuoteListPtr quotes = env.GetQuotes();
    if (quotes->empty()) return {};
    // "MULTIPLE" is a marker, not a symbol to look up. It arises only from a list stored under
    // QUOTES from elsewhere, as GetQuotes builds lists of one at most.
    return quotes->size() == 1 ? quotes->front()->symbol : "MULTIPLE";
  });
}

std::shared_ptr<Quote> CommandEnvironment::GetSymbolQuote(const std::string& symbol) {
  if (auto* q = FindForSymbol<std::shared_ptr<Quote>>(kQuote, symbol)) return *q;
  std::shared_ptr<Quote> found;
  // The returned pointer is a temporary; the list stays alive through the QUOTES entry. GetQuotes
  // must therefore store what it returns, and the loop must not replace that entry.
  for (const auto& q : *GetQuotes())
    if (q && q->symbol == symbol) {
      found = q;
      break;
    }
  if (!found) {
    // The environment's own market data host goes before the manager's. With neither, the quote
    // stays null.
    if (nbmarketdata::MarketDataHost* host = marketData_ ? marketData_ : manager_ ? manager_->MarketData() : nullptr)
      found = host->Quotes().Get(symbol, true);
  }
  // A failed search is stored as well and is not repeated during the run.
  return StoreForSymbol(kQuote, symbol, found);
}

uint32_t CommandEnvironment::GetTier() {
  return Cached<uint32_t>(kTier, [&] { return TierOf(GetQuote()); });
}

uint32_t CommandEnvironment::GetSymbolTier(const std::string& symbol) {
  return CachedForSymbol<uint32_t>(kTier, symbol, [&] { return TierOf(GetSymbolQuote(symbol)); });
}

int32_t CommandEnvironment::GetWeight(const std::string& symbol) {
  // The weight is 1 unless an entry was stored for the symbol beforehand.
  return CachedForSymbol<int32_t>("WEIGHT", symbol, [] { return 1; });
}

std::shared_ptr<Position> CommandEnvironment::GetPosition(const std::string& symbol) {
  return CachedForSymbol<std::shared_ptr<Position>>("POSITION", symbol, [&] {
    Account* account = GetAccount();
    // Without an account an empty position is stored, so an account set afterwards does not change
    // the answer for this symbol.
    return account ? account->FindPosition(symbol) : std::shared_ptr<Position>();
  });
}

GroupMemberWindow* CommandEnvironment::MemberWindow(const std::string& key, bool level2) {
  if (auto* w = Find<GroupMemberWindow*>(key)) return *w;
  // Returns without storing, so the search can still succeed once a manager is set.
  if (!manager_) return nullptr;
  CommandGroupHost& groups = manager_->Groups();
  GroupMemberWindow* window = nullptr;
  if (GroupMember* member = GetGroupMember()) window = groups.MemberWindow(member, level2);
  // Then the group's search, then group 0's (also when the group's search finds none).
  std::shared_ptr<Group> group = window ? nullptr : GetGroup();
  if (group) window = groups.GroupWindow(group, level2);
  if (!window) {
    std::shared_ptr<Group> fallback = groups.GroupNumbered(0);
    // The comparison avoids searching group 0 a second time when it is the run's own group.
    if (fallback && fallback != group) window = groups.GroupWindow(fallback, level2);
  }
  return Store(key, window);
}

GroupMemberWindow* CommandEnvironment::GetGroupMemberWindow() { return MemberWindow("GROUPMEMBERWINDOW", false); }

GroupMemberWindow* CommandEnvironment::GetGroupMemberLevel2() { return MemberWindow("GROUPMEMBERLEVEL2", true); }

std::shared_ptr<QuoteSelection> CommandEnvironment::GetQuoteSelection(const std::string& symbol) {
  return GetGroupQuoteSelection(*this, symbol);
}

bool CommandEnvironment::ClearQuoteSelections() { return nbcommands::ClearQuoteSelections(*this); }

std::shared_ptr<QuoteSelection> GetGroupQuoteSelection(CommandEnvironment& env, const std::string& symbol) {
  return GetQuoteSelection(env.GetGroup(), symbol);
}

// Clears the selected entries for each quote of the run and returns true if at least one entry was
// cleared. Without a group there is nothing to clear.
bool ClearQuoteSelections(CommandEnvironment& env) {
  std::shared_ptr<Group> group = env.GetGroup();
  if (!group) return false;
  std::vector<std::string> symbols;
  for (const auto& quote : *env.GetQuotes()) symbols.push_back(quote->symbol);
  bool any = false;
  for (const std::string& symbol : symbols) {
    std::shared_ptr<QuoteSelection> selection = FindQuoteSelection(group, symbol);
    QuoteSelectionImpl* impl = selection ? selection->Impl().get() : nullptr;
    if (!impl) continue;
    bool cleared = false;
    for (auto it = impl->entries.begin(); it != impl->entries.end();) {
      QuoteSelectionEntry& entry = it->second;
      // Only entries in state 1 are touched; the others keep their state and generation.
      if (entry.state != 1) {
        ++it;
        continue;
      }
      entry.state = impl->currentState;
      cleared = true;
      // Deselected in the current generation: nothing left to remember.
      it = entry.generation == impl->currentGeneration ? impl->entries.erase(it) : std::next(it);
    }
    // A symbol with no cleared entry schedules no notification; otherwise there is one per symbol,
    // however many entries changed.
    if (!cleared) continue;
    impl->ScheduleNotification();
    any = true;
  }
  return any;
}

QVConfig* CommandEnvironment::GetConfig() const { return config_.Get(); }

}  // namespace nbcommands
