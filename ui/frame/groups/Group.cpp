/*
 * Keeps sets of windows on a common symbol and carries symbol changes, messages and the focus from
 * one set to those linked to it. A change enters at SetSymbol, from a window, the stored settings
 * or a control request; it updates the group, asks for permission, stores the result, calls the
 * members and then repeats for the followers. The permission answer comes back through
 * OnSymbolChecked, which attaches the quotes. The manager's map and the links between groups hold
 * weak pointers, so a group lives as long as something else owns it, such as the manager's hold on
 * group 0 and the focus group. Group 0 mirrors the focus group: Activate links the two in both
 * directions. After a layout is loaded, ReattachAfterLayout must restore links before it
 * renumbers, because the stored links are keyed by number.
 */
#include "ui/frame/groups/Group.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "Business/Application.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/SymData.h"
#include "Business/secmaster/IndexQuote.h"
#include "Business/secmaster/OptionSymbol.h"
#include "Business/secmaster/SecurityMaster.h"
#include "config/QVConfig.h"
#include "config/QVConfigGroups.h"
#include "config/QVConfigMMBoxes.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Wnd.h"
#include "net/InternalMessages.h"
#include "ui/frame/groups/IControlPortHost.h"
#include "ui/frame/groups/ServiceControl.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;
using nbrt::ObserverRef;

namespace nbui::frame {

using nbaccounts::SymDataRequest;
using nborders::SymData;
using nbconfig::QVConfig;
using nbconfig::QVConfigGroups;
using plat::CWnd;
using nbnet::MakeMessage;
using nbnet::MessageOf;
using nbbusiness::AppLog;

using nbrt::Schedulable;

using nbmarketdata::Quote;

using nbsecmaster::IndexQuote;
using nbsecmaster::NormalizeOptionSymbol;
using nbsecmaster::SecurityMaster;

namespace {

// A snapshot for loops that call into members: a member may join or leave the group from inside
// the call, which would invalidate an iterator on the set itself. The pointers are not owned.
std::vector<GroupMember*> Copy(const std::set<GroupMember*>& set) { return {set.begin(), set.end()}; }

std::shared_ptr<Group> Locked(const std::weak_ptr<Group>& w) { return w.lock(); }

std::string Trimmed(std::string_view text) {
  const char* blanks = " \t\r\n";
  size_t b = text.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  size_t e = text.find_last_not_of(blanks);
  return std::string(text.substr(b, e - b + 1));
}

// Blank, unreadable or out-of-range text gives 0, which callers take as group 0 or the default
// index. Text after the digits is ignored, so " 12x" gives 12.
int ReadNumber(std::string_view text) {
  std::string t = Trimmed(text);
  try {
    return t.empty() ? 0 : std::stoi(t);
  } catch (...) {
    return 0;
  }
}

}  // namespace

// ---- GroupImpl ----

GroupImpl::GroupImpl(Group* owner, GroupManager* manager, int number) : owner(owner), manager(manager), number(number) {
  // The default conversions. FindMember receives toWindow or toSource together with findWindow or
  // findSource, so one search serves both kinds of member; the latter two repeat the search in
  // another group and give null when there is none.
  memberFilter = [](GroupMember* m) { return m; };
  toWindow = [](GroupMember* m) { return m->GetMemberWindow(); };
  toSource = [](GroupMember* m) { return m->GetSymbolSource(); };
  findWindow = [this](const std::shared_ptr<Group>& fallback) -> GroupMemberWindow* {
    return fallback ? fallback->FindWindow() : nullptr;
  };
  findSource = [this](const std::shared_ptr<Group>& fallback) -> GroupMemberSupporting* {
    return fallback ? fallback->FindSource() : nullptr;
  };
  // One callback object serves all checks of this group. It reports the symbol that was checked,
  // so the handler can tell an answer for an earlier symbol from one for the present symbol.
  checkCallback = std::make_shared<std::function<void(const std::string&, bool)>>(
      [this](const std::string& symbol, bool permitted) { OnSymbolChecked(symbol, permitted); });
}

// Receives the permission answer, possibly before SetSymbol has returned: the manager's default
// check answers at once when it has no security master. A refusal attaches no quote, but the
// members' link modes are still applied.
void GroupImpl::OnSymbolChecked(const std::string& checked, bool permitted) {
  if (!manager) return;
  nbmarketdata::MarketDataHost& host = manager->MarketData();
  // The symbol may have changed while the check was under way; an answer for the former one must
  // not put its quote on the group.
  if (permitted && checked == symbol) {
    if (symbol.empty()) {
      quote.reset();
      indexQuote.reset();
      // Without a symbol both main quotes go. A symbol that starts with '.' is served by an index
      // quote and any other by a normal quote, and setting one clears the other.
      attributeQuotes.erase(defaultIndex);
    } else if (symbol[0] == '.') {
      quote.reset();
      indexQuote = IndexQuote::Get(symbol, host);
    } else {
      quote = host.Quotes().Get(symbol, true);
      indexQuote.reset();
    }
  }
  // The lookup creates an empty entry when the default index has no attribute yet. An empty
  // attribute has no quote, so any quote kept for that index is dropped.
  const std::string& attribute = attributes[defaultIndex];
  if (attribute.empty())
    attributeQuotes.erase(defaultIndex);
  else if (permitted)
    attributeQuotes[defaultIndex] = host.Quotes().Get(attribute, true);
  owner->ApplyLinkModes();
}

// Prefers an active member, then one whose publishing window is visible. Another group is asked
// only when this set is empty: a set with members but no match gives null. The set is ordered by
// pointer, so the choice between two equal matches has no meaning.
template <class T>
T* GroupImpl::FindMember(const std::set<GroupMember*>& set, const std::function<T*(GroupMember*)>& convert,
                         const std::function<T*(const std::shared_ptr<Group>&)>& fallback) {
  if (!set.empty()) {
    for (GroupMember* m : set)
      if (m->IsMemberActive()) return convert(m);
    for (GroupMember* m : set)
      if (GroupMemberWindow* w = m->GetMemberWindow())
        if (CWnd* wnd = w->GetPublishingWindow(); wnd && wnd->IsWindowVisible()) return convert(m);
    return nullptr;
  }
  if (!this->manager) return nullptr;
  auto& manager = *this->manager->impl;
  if (number != 0) {
    // Ends the chain of fallbacks. With group 5 in focus, an empty group 3 asks group 0, an empty
    // group 0 asks group 5, and an empty group 5 stops here instead of asking group 0 again.
    if (manager.focusGroup.get() == owner) return nullptr;
    return fallback(manager.group0);
  }
  return fallback(manager.focusGroup);
}

// ---- Group ----

Group::Group(GroupManager& manager, int number) : impl(std::make_unique<GroupImpl>(this, &manager, number)) {}

Group::~Group() = default;

// Links are weak, so a destroyed group leaves an expired entry behind; the lists are cleared of
// these before they are read or extended.
void Group::Purge(std::list<std::weak_ptr<Group>>& list) {
  list.remove_if([](const std::weak_ptr<Group>& g) { return g.expired(); });
}

void Group::Trace(const std::string& text) const {
 GroupManager* manager = impl->manager;
  if (manager && manager->trace) manager->trace("GROUP " + std::to_string(impl->number) + ":", text);
}

// The message carries a shared pointer to this group, so the group must already be owned by one:
// this can't run in its constructor or destructor. Members of linked groups receive the message
// too.
void Group::Notify(int kind) {
  auto message = MakeMessage<GroupMessages::MsgGroupChange>(shared_from_this(), kind);
  NotifyMembers(shared_from_this(), MessageOf(message));
}

// Index 0 stands for the group's default index. A missing entry is created empty, so reading
// through this also adds to the map. Don't keep the reference across SetSymbol, which may replace
// the whole map.
std::string& Group::GetAttribute(int64_t index) { return impl->attributes[index ? index : impl->defaultIndex]; }

// Sets the symbol and the attribute at one index, then passes both on to members and followers.
// The new state is stored before anyone is called. That ends the recursion when two groups follow
// each other: the call that comes back finds nothing changed and returns early.
void Group::SetSymbol(std::string_view symbolView, int64_t index, std::string_view attributeView,
                      const std::function<void(GroupMember*)>& callback) {
  if (!impl->manager) return;
  GroupManager& manager = *impl->manager;
  GroupManagerImpl& mi = *manager.impl;
  // Counts nested SetSymbol calls over the groups of this manager. When the outermost call ends,
  // by return or exception, the announced mark is cleared, so a symbol spreading through followers
  // is announced once while a later change to the same symbol is announced again.
  struct Depth {
    GroupManagerImpl& m;
    explicit Depth(GroupManagerImpl& m) : m(m) { ++m.propagationDepth; }
    ~Depth() {
      if (--m.propagationDepth == 0) m.announced = false;
    }
  } depth(mi);
  // A member called below may let go of the last other owner of this group.
  auto keep = shared_from_this();
  GroupImpl& d = *impl;
  // Copied because the view may point into a group's own symbol, which can change during the calls
  // below.
  const std::string symbol(symbolView);
  d.selectionState.Clear();
  if (!index) index = d.defaultIndex;
  // An empty attribute means "not given". On symbol A with "X" at index 1, setting A again without
  // an attribute keeps "X"; setting B without one starts from empty, and the remembered attributes
  // of B are filled in further down.
  std::string newAttribute = !attributeView.empty() ? std::string(attributeView)
                             : symbol == d.symbol    ? d.attributes[index]
                                                     : std::string();
  // Nothing changed, so nothing is stored or announced. A caller with a callback still needs its
  // answer, so the members here and in the direct followers get their present symbol once more.
  if (symbol == d.symbol && newAttribute == d.attributes[index]) {
    if (callback) {
      // Collected before the first call because a member may change the sets. The shared pointers
      // keep the followers alive until the loop ends.
      std::vector<std::pair<std::shared_ptr<Group>, GroupMember*>> all;
      for (GroupMember* m : d.members) all.emplace_back(keep, m);
      for (const auto& f : GetFollowers())
        for (GroupMember* m : f->impl->members) all.emplace_back(f, m);
      for (const auto& [g, m] : all) m->SetSymbol(g->GetSymbol(), g->GetAttribute(m->GetGroupIndex()), callback);
    }
    return;
  }
  if (!mi.announced || mi.lastAnnouncedSymbol != symbol) {
    Notify(GroupMessages::MsgGroupChange::kSymbolChanged);
    mi.lastAnnouncedSymbol = symbol;
    mi.announced = true;
  }
  Trace("Symbol changing: " + d.symbol + "->" + symbol);
  // Attributes are remembered by symbol and shared by the manager's groups. A group that leaves A
  // with "X" at index 1 finds "X" there again when it, or another group, returns to A.
  auto& memory = mi.attributeMemory;
  if (symbol != d.symbol) {
    for (const auto& [i, text] : d.attributes)
      if (!text.empty()) memory[d.symbol][i] = text;
    d.symbol = symbol;
    // Written to the memory first, so that the map loaded just below already contains the new
    // attribute next to the remembered ones.
    if (!newAttribute.empty()) memory[symbol][index] = newAttribute;
    auto it = memory.find(symbol);
    d.attributes = it == memory.end() ? std::unordered_map<int64_t, std::string>{} : it->second;
    d.attributeQuotes.clear();
  } else if (d.attributes[index] != newAttribute) {
    // With the symbol unchanged, only the quote of the changed index is out of date; those of the
    // other indexes stay.
    d.attributeQuotes.erase(index);
    d.attributes[index] = newAttribute;
  }
  // The former quotes go at once, so none stands beside the new symbol while permission is being
  // checked. OnSymbolChecked puts the new ones in place.
  d.quote.reset();
  d.indexQuote.reset();
  if (manager.checkSymbol) manager.checkSymbol(d.symbol, d.checkCallback);
  // Group 0 is not stored here, since it repeats what another group shows.
  if (d.number != 0) {
    if (QVConfig* config = manager.config ? manager.config() : nullptr; config && config->Groups()) {
      auto& groups = *config->Groups();
      // A group without source members has its symbol stored in any case. One with source members
      // needs MMB_RememberStock to be on; otherwise an empty symbol is stored and its secondary
      // symbols are removed.
      bool remember = !HasSourceMembers() || (config->MMBoxes() && config->MMBoxes()->MMB_RememberStock.value);
      auto symbols = groups.GR_Symbols.value;
      auto spots = groups.GR_OptionSpotSymbols.value;
      symbols[d.number] = remember ? d.symbol : std::string();
      // Mend: the group's stored secondary symbols are replaced by its current ones. Only
      // adding them under keys not yet present would keep the first symbol ever stored for a
      // slot, and a later login would bring back another stock's secondary symbols.
      for (auto it = spots.begin(); it != spots.end();)
        it = it->first.first == d.number ? spots.erase(it) : std::next(it);
      if (remember)
        for (const auto& [i, text] : d.attributes) spots[{d.number, static_cast<int32_t>(i)}] = text;
      groups.GR_Symbols.Set(std::move(symbols), true);
      groups.GR_OptionSpotSymbols.Set(std::move(spots), true);
    }
  }
  // Taken before the members are called, so the followers are those linked at this moment and stay
  // alive until they have been served.
  auto followers = GetFollowers();
  // Members may show different attributes of the same symbol: each gets the one at its own index,
  // or at the default index if its own is 0.
  for (GroupMember* m : Copy(d.members)) m->SetSymbol(d.symbol, GetAttribute(m->GetGroupIndex()), callback);
  for (const auto& f : followers) {
    f->impl->defaultIndex = d.defaultIndex;
    // Loops over a copy, because a follower that leads back here may touch this group's
    // attributes. There is one call per index, so a follower takes over the whole set and not just
    // the index that changed.
    for (const auto& [i, text] : std::unordered_map<int64_t, std::string>(d.attributes))
      f->SetSymbol(d.symbol, i, text, callback);
  }
}

// Adding a member twice neither announces it nor sends it the symbol again. The window and source
// sets are filled by their own conversions, independent of the member filter. The sets hold raw
// pointers, so a member must be removed before it is destroyed.
void Group::AddMember(GroupMember* m) {
  if (!m) return;
  GroupImpl& d = *impl;
  if (d.memberFilter(m) && !d.members.count(m)) {
    d.members.insert(m);
    Notify(GroupMessages::MsgGroupChange::kMemberAdded);
    m->SetSymbol(d.symbol, GetAttribute(m->GetGroupIndex()), nullptr);
  }
  if (d.toWindow(m)) d.windowMembers.insert(m);
  if (d.toSource(m)) d.sourceMembers.insert(m);
  Trace(m->GetMemberName() + " added to group");
  ApplyLinkModes();
}

// The member must still be alive, as its name is traced at the end. It leaves the sets before the
// notice goes out, so this group no longer reaches it.
void Group::RemoveMember(GroupMember* m) {
  GroupImpl& d = *impl;
  d.members.erase(m);
  d.windowMembers.erase(m);
  d.sourceMembers.erase(m);
  // A group being destroyed has no shared owner left to name in a message.
  if (!weak_from_this().expired()) Notify(GroupMessages::MsgGroupChange::kMemberRemoved);
  Trace(m->GetMemberName() + " removed from group");
  ApplyLinkModes();
}

void Group::ApplyLinkModes() {
  if (!impl->manager || !impl->manager->impl->notifications) return;
  // The loop runs over a copy, so each entry is checked against the real set: applying the mode to
  // one member may have removed a later one.
  for (GroupMember* m : Copy(impl->members))
    if (impl->members.count(m)) m->ApplyLinkMode();
}

// Gives this group and those reached through followers, at any distance. Groups may follow each
// other, and the failed insert is what stops the walk from going round.
std::set<std::shared_ptr<Group>> Group::GetLinkedGroups() {
  std::set<std::shared_ptr<Group>> out;
  std::vector<std::shared_ptr<Group>> todo{shared_from_this()};
  while (!todo.empty()) {
    auto g = todo.back();
    todo.pop_back();
    if (!out.insert(g).second) continue;
    for (auto& f : g->GetFollowers()) todo.push_back(f);
  }
  return out;
}

// Gives text such as "Chart,Orders (ABC)". The symbol is added only after a name, so an empty
// result means no member has a name; ListGroupDetails relies on this to leave such a group out.
std::string Group::GetMemberNames() const {
  std::string names;
  for (GroupMember* m : impl->members) {
    std::string name = m->GetDetailName();
    if (name.empty()) continue;
    if (!names.empty()) names += ",";
    names += name;
  }
  if (!names.empty() && !impl->symbol.empty()) names += " (" + impl->symbol + ")";
  return names;
}

// Chooses the member to focus, tells the members, ties group 0 to this group and makes it the
// focus group. Returns false, with focus and links untouched, for group 0, for a group without
// members and when no member qualifies; callers then try another group.
bool Group::Activate(bool forceFront, bool onlyFlaggedQuotes) {
  GroupImpl& d = *impl;
  if (!d.manager) return false;
  GroupManager& manager = *d.manager;
  if (manager.trace) manager.trace("GROUP FOCUS:", "Number: " + std::to_string(d.number) + " Symbol: " + d.symbol);
  auto previous = manager.impl->focusGroup;
  if (d.number == 0 || d.members.empty()) return false;
  GroupMember* winner = nullptr;
  int best = 0;
  bool winnerActive = false;
  for (GroupMember* m : d.members) {
    bool active = m->IsMemberActive();
    // The lowest order wins and a negative one is left out. Orders 3, 1 and -1 give the member
    // with 1; if the member with 3 is active it counts as 0 and wins. An active member qualifies
    // even if its own order is negative.
    int order = active ? 0 : m->GetLinkOrder();
    if (order < 0 || (onlyFlaggedQuotes && m->IsUnflaggedQuoteWindow())) continue;
    if (!winner || order < best) {
      winner = m;
      best = order;
      winnerActive = active;
    }
  }
  if (!winner) return false;
  if (best > 0 && (!winnerActive || forceFront)) {
    winner->FocusMember();
    d.selectionState.Clear();
  }
  for (GroupMember* m : Copy(d.members)) m->OnGroupActivated();
  auto self = shared_from_this();
  if (previous != self) {
    // Group 0 is moved from the group that had the focus to this one. It first leaves its leaders,
    // and then drops its numbered followers that have source members.
    auto zero = manager.GetGroupZero();
    if (previous) previous->RemoveFollower(zero);
    zero->LeaveLeaders();
    for (bool again = true; again;) {
      again = false;
      // Each pass reads the list afresh after a removal, until no such follower is left.
      for (const auto& f : zero->GetFollowers())
        if (f->GetNumber() != 0 && f->HasSourceMembers()) {
          zero->RemoveFollower(f);
          again = true;
          break;
        }
    }
    // Group 0 takes over the index, symbol and attributes before the two groups are linked, so
    // these calls are not sent back to this group.
    zero->impl->defaultIndex = d.defaultIndex;
    for (const auto& [i, text] : std::unordered_map<int64_t, std::string>(d.attributes))
      zero->SetSymbol(d.symbol, i, text, nullptr);
    if (self != zero) {
      zero->AddFollower(self);
      AddFollower(zero);
    }
  }
  // Comes after the linking because SetFocusGroup spreads the default index over the linked
  // groups, which must include group 0 by then.
  manager.SetFocusGroup(self);
  return true;
}

// Makes a one-way link, entered on both sides: here as a follower, there as a leader. Linking
// twice adds nothing. For both directions the call is made on each group, as Activate does.
void Group::AddFollower(const std::shared_ptr<Group>& g) {
  if (!g || g.get() == this) return;
  // Two numbered groups that both have source members are not linked; group 0 is exempt, so it can
  // be tied to any focus group.
  if (impl->number != 0 && g->impl->number != 0 && HasSourceMembers() && g->HasSourceMembers()) return;
  Purge(g->impl->leaders);
  auto self = shared_from_this();
  if (std::none_of(g->impl->leaders.begin(), g->impl->leaders.end(), [&](auto& w) { return w.lock() == self; }))
    g->impl->leaders.push_back(self);
  Purge(impl->followers);
  if (std::none_of(impl->followers.begin(), impl->followers.end(), [&](auto& w) { return w.lock() == g; }))
    impl->followers.push_back(g);
}

// Removes both entries of the one-way link and leaves a link in the other direction alone. Does
// nothing if the groups are not linked.
void Group::RemoveFollower(const std::shared_ptr<Group>& g) {
  if (!g) return;
  auto self = shared_from_this();
  auto& leaders = g->impl->leaders;
  auto l = std::find_if(leaders.begin(), leaders.end(), [&](auto& w) { return w.lock() == self; });
  if (l != leaders.end()) leaders.erase(l);
  auto& followers = impl->followers;
  auto f = std::find_if(followers.begin(), followers.end(), [&](auto& w) { return w.lock() == g; });
  if (f != followers.end()) followers.erase(f);
}

std::list<std::shared_ptr<Group>> Group::GetLeaders() {
  Purge(impl->leaders);
  std::list<std::shared_ptr<Group>> out;
  for (auto& w : impl->leaders)
    if (auto g = w.lock()) out.push_back(g);
  return out;
}

// Returns shared pointers in a new list, so a caller may change links while looping over it and
// the groups stay alive meanwhile.
std::list<std::shared_ptr<Group>> Group::GetFollowers() {
  Purge(impl->followers);
  std::list<std::shared_ptr<Group>> out;
  for (auto& w : impl->followers)
    if (auto g = w.lock()) out.push_back(g);
  return out;
}

// Each removal also shortens this group's own list of leaders, which is why the list is read again
// until it is empty.
void Group::LeaveLeaders() {
  for (auto leaders = GetLeaders(); !leaders.empty(); leaders = GetLeaders())
    leaders.front()->RemoveFollower(shared_from_this());
}

// Makes the index the default in the linked groups too and sends the symbol again to members it
// concerns. Passing the present index is not idle: SetFocusGroup does so to refresh members. Index
// 0 is ignored, as it already means "the default".
void Group::SetDefaultIndex(int64_t index) {
  if (index == 0) return;
  GroupImpl& d = *impl;
  const int64_t old = d.defaultIndex;
  d.defaultIndex = index;
  std::set<std::shared_ptr<Group>> all = GetLinkedGroups();
  // Group 0 stands for the focus group, so a change made there must also reach the groups linked
  // to the focus group.
  if (d.number == 0 && d.manager)
    if (auto focus = d.manager->impl->focusGroup) {
      auto more = focus->GetLinkedGroups();
      all.insert(more.begin(), more.end());
    }
  for (const auto& g : all) {
    g->impl->defaultIndex = index;
    for (GroupMember* m : Copy(g->impl->members)) {
      int64_t mi = m->GetGroupIndex();
      if (!mi) mi = index;
      // Going from 1 to 2, members with index 0, 1 or 2 get the symbol again, and one fixed to 3
      // is left alone.
      if (mi == old || mi == index) m->SetSymbol(d.symbol, GetAttribute(m->GetGroupIndex()), nullptr);
    }
  }
}

// Hands out the lowest free number, counted separately for each member class: with 1, 2 and 4
// taken the result is 3. It stays taken until ReleaseGroupIndex.
int64_t Group::AllocateGroupIndex(const std::string& memberClass) {
  auto& used = impl->indexesByClass[memberClass];
  int64_t i = 1;
  while (used.count(i)) ++i;
  used.insert(i);
  return i;
}

// Marks an index a member already has, so AllocateGroupIndex won't hand it out again. Zero and
// negative values are not recorded.
void Group::RegisterGroupIndex(const std::string& memberClass, int64_t index) {
  if (index > 0) impl->indexesByClass[memberClass].insert(index);
}

void Group::ReleaseGroupIndex(const std::string& memberClass, int64_t index) {
  if (index == 0) return;
  auto it = impl->indexesByClass.find(memberClass);
  if (it == impl->indexesByClass.end()) return;
  it->second.erase(index);
  if (it->second.empty()) impl->indexesByClass.erase(it);
}

// For group 0 this is the state of its first live follower, or its own if it has none. The result
// is a reference into that group and is valid only while something keeps the group alive. The
// argument must not be null.
GroupSelectionState& Group::GetPrimaryState(const std::shared_ptr<Group>& group) {
  if (group->impl->number == 0)
    for (const auto& f : group->GetFollowers()) return f->impl->selectionState;
  return group->impl->selectionState;
}

GroupMemberWindow* Group::FindWindow() {
  return impl->FindMember<GroupMemberWindow>(impl->windowMembers, impl->toWindow, impl->findWindow);
}

GroupMemberSupporting* Group::FindSource() {
  return impl->FindMember<GroupMemberSupporting>(impl->sourceMembers, impl->toSource, impl->findSource);
}

// Index 0 means the group's default index, and a negative one reaches members of any index. With
// index 2 in a group whose default is 2, members with index 2 and those with 0 are reached.
// Members that are not observers are skipped.
void Group::NotifyMembersOfIndex(const std::shared_ptr<Group>& group, int64_t index, const Message* message) {
  if (!group || message == nullptr) return;
  if (!index) index = group->impl->defaultIndex;
  for (const auto& g : group->GetLinkedGroups())
    for (GroupMember* member : g->impl->members) {
      int64_t mi = member->GetGroupIndex();
      if (index >= 0 && (mi ? mi : g->impl->defaultIndex) != index) continue;
      auto* observer = dynamic_cast<Observer*>(member);
      if (observer == nullptr) continue;
      NBPtr::buffer_ptr item(message->buffer_from_this());
      // Once the post is accepted, the reference belongs to the receiver and the pointer gives it
      // up; if it is refused, the pointer still holds the reference and drops it at the end of the
      // loop body.
      if (item && ObserverRef(*observer).Post(item.get())) item.release();
    }
}

void Group::NotifyMembers(const std::shared_ptr<Group>& group, const Message* message) {
  NotifyMembersOfIndex(group, -1, message);
}

std::shared_ptr<void> Group::FindObject(const std::string& kind, const std::string& name) const {
  auto it = impl->objects.find({kind, name});
  return it == impl->objects.end() ? nullptr : it->second;
}

// A null object removes the entry. The stored pointer carries no type, so whoever reads it must
// cast to the type that was stored under the same kind and name.
void Group::SetObject(const std::string& kind, const std::string& name, std::shared_ptr<void> object) {
  if (object)
    impl->objects[{kind, name}] = std::move(object);
  else
    impl->objects.erase({kind, name});
}

// ---- GroupManager ----

GroupManager::GroupManager(nbmarketdata::MarketDataHost& marketData, std::shared_ptr<ServiceControl> controlService)
    : impl(std::make_unique<GroupManagerImpl>(this)), marketData_(&marketData) {
  config = [] { return static_cast<QVConfig*>(nullptr); };  // none until the owner hands its own
  trace = [](const std::string& category, const std::string& text) { AppLog(category, text); };
  // Without a session or a security master the symbol is refused at once, inside the call, so a
  // waiting group still gets its answer.
  checkSymbol = [this](const std::string& symbol, const std::shared_ptr<std::function<void(const std::string&, bool)>>& cb) {
    if (SecurityMaster* master = session_ ? session_->GetSecurityMaster() : nullptr)
      master->CheckSymbolPermission(symbol, cb);
    else
      (*cb)(symbol, false);
  };
  // Finds the symbol an option belongs to. If the data is missing or invalid, done is not called,
  // and a group waiting for it keeps its present symbol.
  optionData = [this](const std::string& option, std::function<void(const std::string&)> done) {
    auto request = SymDataRequest::Make(option, [done](const std::shared_ptr<const SymData>& data) {
      if (!data || !data->valid) return;
      done(data->option ? data->option->underlierSymbol : data->symbol);
    });
    // The manager holds the request while it runs; the next request or Reset replaces or drops it.
    impl->pendingSymbolRequest = request;
    request->Start();
  };
  SetControlService(std::move(controlService));
}

GroupManager::GroupManager(nbmarketdata::MarketDataHost& marketData, const nbbusiness::Application& session)
    : GroupManager(marketData) {
  // Set after the other constructor has run, which is early enough because checkSymbol reads it at
  // each call. The session is not owned and must outlive the manager.
  session_ = &session;
}

GroupManager::~GroupManager() {
  // The service holds a plain pointer to the impl as its observer, so it is detached before
  // anything is taken down.
  SetControlService(nullptr);
  // A group kept past its manager (by a window or a command) reaches it no more.
  for (const auto& [n, w] : impl->groups)
    if (auto g = w.lock()) g->impl->manager = nullptr;
  impl->activationTask.reset();
}

// The old service is detached in full before the new one is attached, so the impl never observes
// two. Null is allowed and leaves the manager without a service. The two request kinds are those
// HandleMessage deals with.
void GroupManager::SetControlService(std::shared_ptr<ServiceControl> service) {
  impl->controlAttachment = {};
  if (impl->controlService) impl->controlService->SetGroupsObserver(nullptr);
  impl->controlService = std::move(service);
  if (impl->controlService) impl->controlService->SetGroupsObserver(impl.get());
  if (impl->controlService)
    impl->controlAttachment =
        impl->controlService->AttachReturningAttachment(impl.get(), {Control::kReqSymbolChange, Control::kReqCopyData});
}

bool GroupManager::NotificationsEnabled() const { return impl->notifications; }
void GroupManager::EnableNotifications(bool on) { impl->notifications = on; }

// A negative number asks for a new group. A known number gives its group while that is alive;
// otherwise a new one is made, and a positive number then takes its stored symbol. The map doesn't
// keep the group alive, so the caller must hold the result.
std::shared_ptr<Group> GroupManager::GetGroup(int number) {
  if (number < 0) return NewGroup();
  if (auto it = impl->groups.find(number); it != impl->groups.end())
    if (auto g = it->second.lock()) return g;
  auto g = std::make_shared<Group>(*this, number);
  // Entered in the map before the stored symbol is applied, so a lookup of the same number during
  // those calls finds this group and doesn't make a second one.
  impl->groups[number] = g;
  if (number == 0) {
    // The manager owns group 0 itself, as it must last even when no window uses it.
    impl->group0 = g;
    return g;
  }
  TakeStoredSymbol(*g);
  return g;
}

void GroupManager::TakeStoredSymbol(Group& g) {
  QVConfig* c = config ? config() : nullptr;
  if (!c || !c->Groups() || g.GetNumber() <= 0) return;
  const int number = g.GetNumber();
  const auto& groups = *c->Groups();
  auto it = groups.GR_Symbols.value.find(number);
  const std::string symbol = it == groups.GR_Symbols.value.end() ? std::string() : it->second;
  // A copy, because SetSymbol rewrites this very setting and erases the group's entries from it
  // while the loop below still needs them.
  auto spots = groups.GR_OptionSpotSymbols.value;
  g.SetSymbol(symbol, 0, {}, nullptr);
  for (const auto& [key, text] : spots)
    if (key.first == number) g.SetSymbol(symbol, key.second, text, nullptr);
}

void GroupManager::TakeStoredSymbols() {
  // A group the closed windows left alive (the focus group is held by the manager) would give
  // the loaded windows of its number today's symbol: each takes what the layout stored for it.
  std::vector<std::shared_ptr<Group>> live;
  // The groups are collected first, so that the calls that follow don't run while the map is being
  // walked.
  for (const auto& [n, w] : impl->groups)
    if (n > 0)
      if (auto g = w.lock()) live.push_back(std::move(g));
  for (const auto& g : live) TakeStoredSymbol(*g);
}

// Takes the lowest number that has no stored links, no live group and no stored symbol, so a new
// group doesn't take over the settings of one whose windows are not open. With links stored for 1,
// group 2 alive and an empty symbol stored for 3, the result is 3.
std::shared_ptr<Group> GroupManager::NewGroup() {
  QVConfig* c = config ? config() : nullptr;
  const QVConfigGroups* stored = c ? c->Groups() : nullptr;
  for (int n = 1;; ++n) {
    if (stored && stored->GR_Deps.value.count(n)) continue;
    if (auto it = impl->groups.find(n); it != impl->groups.end() && !it->second.expired()) continue;
    if (stored)
      if (auto it = stored->GR_Symbols.value.find(n); it != stored->GR_Symbols.value.end() && !it->second.empty())
        continue;
    auto g = std::make_shared<Group>(*this, n);
    impl->groups[n] = g;
    return g;
  }
}

std::shared_ptr<Group> GroupManager::GetFocusGroup() const { return impl->focusGroup; }

// Null is allowed and leaves no focus group. The old group is told while it is still the focus
// group, and both sides are refreshed after the change. This doesn't link groups or focus a
// window; Activate does that first.
void GroupManager::SetFocusGroup(std::shared_ptr<Group> g) {
  auto old = impl->focusGroup;
  if (old && old != g) {
    old->Notify(GroupMessages::MsgGroupChange::kDeactivated);
    old->impl->selectionState.Clear();
    for (GroupMember* m : Copy(old->impl->members)) m->OnGroupDeactivated();
  }
  // Held weakly, so remembering the last group doesn't keep it alive. ActivateFocusGroup and the
  // cycling return to it when there is no focus group.
  if (old) impl->previousFocus = old;
  impl->focusGroup = g;
  if (g) {
    g->SetDefaultIndex(g->GetDefaultIndex());
    g->Notify(GroupMessages::MsgGroupChange::kActivated);
  } else {
    auto zero = GetGroupZero();
    zero->SetDefaultIndex(zero->GetDefaultIndex());
  }
  // The group that was left is refreshed last, with the new focus already in force, so its members
  // act on the new state.
  auto back = old ? old : GetGroupZero();
  back->SetDefaultIndex(back->GetDefaultIndex());
}

// Activates the first candidate that accepts and stops there. A group needs a member with a
// positive link order to be tried, so one that offers nothing to focus is passed over.
bool GroupManager::ActivateAnyGroup(const std::list<std::shared_ptr<Group>>& candidates) {
  for (const auto& g : candidates) {
    if (!g) continue;
    bool eligible = std::any_of(g->impl->members.begin(), g->impl->members.end(),
                                [](GroupMember* m) { return m->GetLinkOrder() > 0; });
    if (eligible && g->Activate(false, true)) return true;
  }
  return false;
}

namespace {
// The layer's focus is a window that takes keys, in the active window.
bool WindowTakesKeys() {
  CWnd* focus = CWnd::GetFocus();
  CWnd* top = focus ? focus->GetTopLevelParent() : nullptr;
  return top && top == CWnd::GetActiveWindow() && focus->IsWindowVisible() && focus->IsWindowEnabled();
}

// The cycling candidates, in order (backward puts each in front); the focus group last.
std::list<std::shared_ptr<Group>> CycleCandidates(GroupManagerImpl& m, bool forward) {
  // Leaving group 0 aside, with groups 1 to 5 and the focus on 3, forward gives 4, 5, 1, 2, 3.
  // Backward adds the same groups at the front and gives 2, 1, 5, 4, 3. The focus group comes
  // last, so it is chosen again only if no other accepts.
  std::list<std::shared_ptr<Group>> list;
  auto add = [&](const std::shared_ptr<Group>& g) {
    if (!g) return;
    if (forward)
      list.push_back(g);
    else
      list.push_front(g);
  };
  int a = m.focusGroup ? m.focusGroup->GetNumber() : 0;
  // Without a focus group the previous one is added first, so forward cycling starts with it,
  // while backward cycling reaches it at the end.
  if (!m.focusGroup) add(m.previousFocus.lock());
  for (auto it = m.groups.upper_bound(a); it != m.groups.end(); ++it) add(Locked(it->second));
  bool below = std::any_of(m.groups.begin(), m.groups.lower_bound(a), [](auto& e) { return !e.second.expired(); });
  if (below)
    for (auto it = m.groups.begin(); it != m.groups.end() && it->first < a; ++it) add(Locked(it->second));
  if (m.focusGroup) list.push_back(m.focusGroup);
  return list;
}
}  // namespace

void GroupManager::CycleGroupsForward() {
  if (!ActivateAnyGroup(CycleCandidates(*impl, true))) SetFocusGroup(nullptr);
}

void GroupManager::CycleGroupsBackward() {
  if (!ActivateAnyGroup(CycleCandidates(*impl, false))) SetFocusGroup(nullptr);
}

// An unknown number makes a group for the length of this call. It has no members, so Activate
// refuses it, the focus goes back to the current group, and the empty group ends with its last
// pointer.
void GroupManager::ActivateGroupNumber(int number) {
  auto g = GetGroup(number);
  if (!g->Activate(false, false)) ActivateFocusGroup();
}

// Tries the focus group, then the previous one, then whichever group cycling finds. If none
// accepts, the manager is left without a focus group.
void GroupManager::ActivateFocusGroup() {
  if (auto focus = impl->focusGroup; focus && focus->Activate(true, false)) {
    Group::GetPrimaryState(focus).Clear();
    return;
  }
  if (auto previous = impl->previousFocus.lock(); previous && previous->Activate(true, false)) return;
  CycleGroupsForward();
}

bool GroupManager::ScheduleActivation() {
  // Mend: an activation that comes due while a modal box runs (the frame's activation just
  // before a confirmation opened) would focus a window behind the box and take the keyboard
  // from it, so that Return meant for the box reached a montage. It waits for the last box
  // to close.
  // Mend: it was dropped, and only the frame's own activation at the close scheduled it
  // again, so one asked for otherwise (the layout restored at logon, a ticket closed) was
  // lost with a box up that the frame did not own: no window had the keys after it. Owed,
  // it runs after the last box, unless a window has the keys by then (the box's owner, a
  // ticket, got them back and keeps them).
  impl->activationOwed = false;
  // The task is made once and scheduled again on later calls. Reset drops it, and the next call
  // makes a new one.
  if (!impl->activationTask) {
    impl->activationTask = std::make_shared<Schedulable>([this] {
      if (plat::ModalLoopRunning()) {
        impl->activationOwed = true;
        // The task may come due several times while boxes are open; the mark makes sure that just
        // one wait is registered.
        if (!std::exchange(impl->activationAwaitsBoxes, true))
          plat::WhenModalLoopsEnd([this, task = std::weak_ptr<Schedulable>(impl->activationTask)] {
            // The task is held weakly because Reset or the manager's end may drop it before the
            // last box closes. The lock then fails and nothing here touches the manager.
            if (const auto t = task.lock()) {
              impl->activationAwaitsBoxes = false;
              t->Schedule();
            }
          });
        return;
      }
      // The check for a window with the keys applies only to an owed activation; one that was not
      // put off goes ahead even if some window has the keys. The mark is cleared either way.
      if (std::exchange(impl->activationOwed, false) && WindowTakesKeys()) return;
      ActivateFocusGroup();
    });
  }
  return impl->activationTask->Schedule();
}

// The nine group commands must have consecutive ids: kCmdGroup1 + 2 activates group 3. Returns
// false for other ids, so the caller can look for another handler.
bool GroupManager::OnCommand(unsigned id) {
  if (id >= kCmdGroup1 && id <= kCmdGroup9) {
    ActivateGroupNumber(static_cast<int>(id - kCmdGroup1 + 1));
    return true;
  }
  if (id == kCmdGroupNext) {
    CycleGroupsForward();
    return true;
  }
  if (id == kCmdGroupPrev) {
    CycleGroupsBackward();
    return true;
  }
  return false;
}

std::list<std::pair<std::weak_ptr<Group>, std::string>> GroupManager::ListGroupDetails(bool onlyWithSources) {
  std::list<std::pair<std::weak_ptr<Group>, std::string>> out;
  for (const auto& [n, w] : impl->groups) {
    auto g = w.lock();
    if (!g || n <= 0 || (onlyWithSources && !g->HasSourceMembers())) continue;
    std::string text = g->GetMemberNames();
    if (text.empty() || text.find("Ticker Alert") != std::string::npos) continue;
    // The prefix is the position in the result, not the group's number: if groups 2 and 5 are
    // listed, their texts start with "0:" and "1:".
    out.emplace_back(g, std::to_string(out.size()) + ":" + text);
  }
  return out;
}

// Forgets the groups, the focus, the remembered attributes and any waiting activation. The control
// service and the notification switch stay as they are.
void GroupManager::Reset() {
  impl->focusGroup.reset();
  impl->previousFocus.reset();
  impl->group0.reset();
  impl->groups.clear();
  impl->pendingSymbolRequest.reset();
  impl->announced = false;
  impl->lastAnnouncedSymbol.clear();
  // A pending activation goes with the groups it was for.
  impl->activationTask.reset();
  impl->activationOwed = false;
  impl->activationAwaitsBoxes = false;
  impl->attributeMemory.clear();
}

// ---- GroupManagerImpl ----

GroupManagerImpl::GroupManagerImpl(GroupManager* owner) : owner(owner) {}

// Handles the two control requests: a copy request goes to the service's host, and a symbol change
// goes to the group it names. Other messages are ignored.
void GroupManagerImpl::HandleMessage(const Message* message) {
  if (message && message->type == Control::kReqCopyData) {
    const auto& data = static_cast<const Control::MsgReqCopyData&>(*message);
    if (controlService) controlService->Host().CopyData(data.data, data.text);
    return;
  }
  if (!message || message->type != Control::kReqSymbolChange) return;
  const auto& request = static_cast<const Control::MsgReqSymbolChange&>(*message);
  std::string_view ref = request.groupReference;
  size_t comma = ref.find(',');
  // "3,2" means group 3, index 2, and "3" alone means the group's default index. An empty
  // reference gives group 0, and a negative number makes GetGroup create a new group.
  const int number = ReadNumber(ref.substr(0, comma));
  const int64_t index = comma == std::string_view::npos ? 0 : ReadNumber(ref.substr(comma + 1));
  std::string option = NormalizeOptionSymbol(request.symbol);
  auto g = owner->GetGroup(number);
  if (!g) return;
  if (!option.empty()) {
    if (!owner->optionData) return;
    // Option lookups may be answered out of order. An answer is used only if no later option
    // request has been made, so a slow one can't replace a newer choice. The captured pointer
    // keeps the group alive until then.
    const uint64_t number = ++optionRequestNumber;
    owner->optionData(option, [this, number, g, index, option](const std::string& underlier) {
      if (number != optionRequestNumber) return;
      // The group shows the underlying symbol, and the option becomes the attribute at the
      // requested index. If no underlying symbol is known, the option serves as both.
      g->SetSymbol(underlier.empty() ? option : underlier, index, option, nullptr);
    });
    return;
  }
  g->SetSymbol(Trimmed(request.symbol), index, {}, nullptr);
}

// Closes gaps and keeps the order: groups 2, 5 and 7 become 1, 2 and 3. Dead groups drop out and
// group 0 keeps its number. True means that settings stored by number are out of date and must be
// saved again.
bool GroupManagerImpl::CompactNumbers() {
  bool changed = false;
  std::map<int, std::weak_ptr<Group>> out;
  int next = 1;
  for (const auto& [n, w] : groups) {
    auto g = w.lock();
    if (n <= 0) {
      if (g) out[n] = w;
      continue;
    }
    if (!g) continue;
    if (g->impl->number != next) {
      g->impl->number = next;
      changed = true;
    }
    out[next++] = g;
  }
  groups = std::move(out);
  return changed;
}

// Links only groups that are alive and creates none for a stored number. The save at the end
// replaces the stored links with those really made, so links to absent groups and ones AddFollower
// refused are gone afterwards.
void GroupManagerImpl::RestoreLinks() {
  QVConfig* c = owner->config ? owner->config() : nullptr;
  if (c && c->Groups()) {
    auto deps = c->Groups()->GR_Deps.value;
    for (const auto& [n, followers] : deps) {
      auto it = groups.find(n);
      auto g = it == groups.end() ? nullptr : it->second.lock();
      if (!g) continue;
      for (int f : followers) {
        auto ft = groups.find(f);
        if (auto fg = ft == groups.end() ? nullptr : ft->second.lock()) g->AddFollower(fg);
      }
    }
  }
  SaveGroups();
}

// Writes the links, symbols and attributes of the live groups and replaces what was stored, so
// entries of groups that are gone disappear.
void GroupManagerImpl::SaveGroups() {
  QVConfig* c = owner->config ? owner->config() : nullptr;
  if (!c || !c->Groups()) return;
  std::map<int32_t, std::set<int32_t>> deps;
  std::map<int32_t, std::string> symbols;
  std::map<std::pair<int32_t, int32_t>, std::string> spots;
  std::set<int64_t> indexes;
  std::vector<std::shared_ptr<Group>> live;
  for (const auto& [n, w] : groups)
    if (auto g = w.lock()) live.push_back(g);
  for (const auto& g : live)
    for (GroupMember* m : g->impl->members)
      if (int64_t i = m->GetGroupIndex()) indexes.insert(i);
  for (const auto& g : live) {
    const int n = g->GetNumber();
    std::set<int32_t> followers;
    for (const auto& f : g->GetFollowers()) {
      // The link between group 0 and the focus group follows the focus and is made anew by
      // Activate, so it is not stored in either direction.
      bool focusLink = (g == group0 && f == focusGroup) || (g == focusGroup && f == group0);
      if (!focusLink) followers.insert(f->GetNumber());
    }
    deps[n] = std::move(followers);
    symbols[n] = g->GetSymbol();
    for (int64_t i : indexes)
      if (auto it = g->impl->attributes.find(i); it != g->impl->attributes.end() && !it->second.empty())
        spots[{n, static_cast<int32_t>(i)}] = it->second;
  }
  auto& stored = *c->Groups();
  stored.GR_Deps.Set(std::move(deps), true);
  stored.GR_Symbols.Set(std::move(symbols), true);
  stored.GR_OptionSpotSymbols.Set(std::move(spots), true);
}

// Run once the layout's windows have joined their groups. Links come first, because they are
// stored under the numbers the groups had when saved, which CompactNumbers may change.
void GroupManagerImpl::ReattachAfterLayout() {
  RestoreLinks();
  auto applyAll = [this] {
    owner->EnableNotifications(true);
    // Works on a copy of the map, since a member applying its link mode may ask the manager for a
    // group and so add to it.
    for (const auto& [n, w] : std::map<int, std::weak_ptr<Group>>(groups))
      if (auto g = w.lock()) g->ApplyLinkModes();
  };
  applyAll();
  // Switched off during the renumbering so that ApplyLinkModes does nothing until the numbers are
  // final and saved; if any number changed, the modes are applied a second time.
  owner->EnableNotifications(false);
  if (CompactNumbers()) {
    SaveGroups();
    applyAll();
  }
  owner->EnableNotifications(true);
}

}  // namespace nbui::frame
