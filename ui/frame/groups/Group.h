#pragma once
// Window groups: numbered groups that carry a symbol (and an attribute per group index) to
// their members, to the groups that follow them and, through the published records, to local
// programs. The manager keeps the table of live groups, the focus group, activation and
// cycling, and the stored symbols and links. Groups run on the user-interface thread; a
// member's SetSymbol may come from any thread and is applied on the member's own thread.
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "runtime/Message.h"
#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"
#include "runtime/Schedulable.h"

namespace plat { class CWnd; }
namespace nbui::grid { class QVColumnedWnd2; }
namespace nbsecmaster {
class IndexQuote;
class SecurityMaster;
}  // namespace nbsecmaster
namespace nbrt {
class Observer;
}  // namespace nbrt
namespace nbmarketdata {
class MarketDataHost;
class Quote;
}  // namespace nbmarketdata
namespace nbconfig { class QVConfig; }
namespace nbaccounts { class SymDataRequest; }
namespace nbbusiness { class Application; }


namespace nbui::frame {

class Group;
class GroupManager;
class GroupMember;
class GroupMemberImpl;
class GroupMemberWindow;
class GroupMemberWindowImpl;
class GroupMemberSupporting;
class GroupManagerImpl;
class ServiceControl;

}  // namespace nbui::frame

namespace nbui::frame::GroupMessages {
constexpr uint32_t kGroupChange = 18009;

// Posted to the members of a group and of the groups that follow it.
struct MsgGroupChange : nbrt::Message {
  enum Kind { kDeactivated = 0, kActivated = 1, kMemberAdded = 2, kMemberRemoved = 3, kSymbolChanged = 4 };
  MsgGroupChange(std::shared_ptr<nbui::frame::Group> g, int k) : nbrt::Message(kGroupChange), group(std::move(g)), kind(k) {}
  std::shared_ptr<nbui::frame::Group> group;
  int kind;
};
}  // namespace nbui::frame::GroupMessages

namespace nbui::frame {

// Where members' deferred symbol applications go and what time it is (100-ns ticks). The
// observer's own delayed post and the system clock unless a test sets its own.
using GroupPoster = std::function<void(nbrt::Observer* target, std::function<void()> fn, int64_t delayTicks)>;
GroupPoster& GroupDelayedPoster();
std::function<int64_t()>& GroupClock();

class GroupMember {
 public:
  // The member's deferred work runs on the calling thread's strand.
  GroupMember();
  GroupMember(const GroupMember&) = delete;
  GroupMember& operator=(const GroupMember&) = delete;
  // Leaves its group.
  virtual ~GroupMember();

  virtual std::string GetMemberClass() { return "defmemclass"; }
  virtual int64_t GetGroupIndex() { return 0; }
  virtual void SetGroupIndex(int64_t) {}
  // Leaves the old group, takes the new group's symbol and joins it; nothing for the same group.
  virtual void SetGroup(std::shared_ptr<Group> group);
  virtual void OnGroupSymbol() {}
  virtual void ApplyLinkMode() {}
  virtual void FocusMember() {}
  virtual void OnGroupActivated() {}
  virtual void OnGroupDeactivated() {}
  virtual std::string GetDetailName() { return {}; }
  virtual std::string GetMemberName() { return {}; }
  virtual bool IsMemberActive() { return false; }
  virtual int64_t GetSymbolDelay() { return 0; }
  virtual int GetLinkOrder() { return -1; }
  virtual GroupMemberWindow* GetMemberWindow() { return nullptr; }
  // The member as a grid window; null for every other member.
  virtual nbui::grid::QVColumnedWnd2* AsColumnedWindow() { return nullptr; }
  virtual GroupMemberSupporting* GetSymbolSource() { return nullptr; }
  virtual bool IsUnderlierMember() { return true; }
  // Quote windows whose cycling flag is off are passed over by flagged-only activation.
  virtual bool IsUnflaggedQuoteWindow() { return false; }

  std::shared_ptr<Group> GetGroup() const { return group_; }
  // The applied symbol and attribute (member's thread).
  const std::string& GetSymbol() const { return symbol_; }
  const std::string& GetSubSymbol() const { return subSymbol_; }
  // Schedules the change: applied on the member's thread, at once after a quiet period of
  // GetSymbolDelay, else when the delay has passed (only the latest pending pair is applied).
  // From another thread the call itself is posted to the member's thread.
  void SetSymbol(const std::string& symbol, const std::string& subSymbol,
                 const std::function<void(GroupMember*)>& callback);
  // Activates the member's group or brings the member forward; moves default indexes.
  void Activate();
  // The observer the member's deferred work runs on.
  nbrt::Observer& MemberObserver();

 private:
  friend class GroupMemberImpl;
  void SetSymbolHere(const std::string& symbol, const std::string& subSymbol,
                     const std::function<void(GroupMember*)>& callback);
  void ApplyPending();

  std::shared_ptr<Group> group_;
  std::string symbol_;
  std::string subSymbol_;
  // Pending change: touched only on the member's thread.
  std::string pendingSymbol_;
  std::string pendingSubSymbol_;
  std::function<void(GroupMember*)> pendingCallback_;
  bool pending_ = false;
  int64_t lastChangeTicks_ = 0;
  std::unique_ptr<GroupMemberImpl, void (*)(GroupMemberImpl*)> impl_;
};

// A member that is not a window: hands each new symbol to a callable.
class FunctionalGroupMember : public GroupMember {
 public:
  explicit FunctionalGroupMember(std::function<void(const std::string&)> callback = {})
      : callback(std::move(callback)) {}
  void OnGroupSymbol() override;
  int64_t GetSymbolDelay() override { return delayMs; }

  std::function<void(const std::string&)> callback;
  std::string lastSymbol;
  int64_t delayMs = 0;
};

// A member that is a window: takes commands on behalf of its group and may publish a record
// for local programs (the records file, see GroupRecords.h).
class GroupMemberWindow {
 public:
  GroupMemberWindow();
  virtual ~GroupMemberWindow();
  virtual void SendCommand(int id) {}
  virtual GroupMember* GetGroupMember() { return dynamic_cast<GroupMember*>(this); }
  // The member's window (named apart from CWnd::GetWindow, which windows also inherit).
  virtual plat::CWnd* GetPublishingWindow() { return nullptr; }
  // The X11 id of the window's top level (0 off X11 or without a window).
  virtual uint64_t GetPublishedWindowId();
  // The login name its records carry: the user of the session the window opens in (none:
  // empty).
  virtual std::string RecordUser() const { return {}; }
  // Creates or updates the member record; nothing without a window.
  void PublishGroup();
  // Creates or updates the application record with the control port of the main frame.
  void PublishApplication();
  GroupMemberWindowImpl* InfoWindow() const { return infoWindow_.get(); }

  // The control port the main frame keeps (-1 while none); set when the control service binds.
  static int ControlPort();
  static void SetControlPort(int port);

 private:
  std::unique_ptr<GroupMemberWindowImpl> infoWindow_;
};

// A member that is a symbol source of its group (quote windows, watchlists).
class GroupMemberSupporting {
 public:
  struct BookEntry {
    double price = 0;
    std::string mmid;
    bool side = false;
    bool valid = false;
  };
  virtual ~GroupMemberSupporting() = default;
  virtual GroupMember* GetGroupMember() { return dynamic_cast<GroupMember*>(this); }
  // The neighbouring entry of the source's book; none in the base.
  virtual BookEntry StepBookEntry(const BookEntry&, bool /*forward*/) { return {}; }
};

// The shared selection of a group's windows (their contents are theirs).
struct GroupSelectionState {
  std::map<std::string, std::string> primary;
  std::map<std::string, std::string> secondary;
  void Clear() {
    primary.clear();
    secondary.clear();
  }
};

class GroupImpl {
 public:
  GroupImpl(Group* owner, GroupManager* manager, int number);
  void OnSymbolChecked(const std::string& symbol, bool permitted);
  // The active member converted, else the first with a visible window; else the fallback group's.
  template <class T>
  T* FindMember(const std::set<GroupMember*>& set, const std::function<T*(GroupMember*)>& convert,
                const std::function<T*(const std::shared_ptr<Group>&)>& fallback);

  std::string symbol;
  std::shared_ptr<std::function<void(const std::string&, bool)>> checkCallback;
  int64_t defaultIndex = 1;
  std::unordered_map<int64_t, std::string> attributes;
  GroupSelectionState selectionState;
  Group* owner;
  // The manager that made the group; null once it is gone (a group kept past it).
  GroupManager* manager;
  int number;
  std::function<GroupMember*(GroupMember*)> memberFilter;
  std::set<GroupMember*> members;
  std::function<GroupMemberWindow*(GroupMember*)> toWindow;
  std::function<GroupMemberWindow*(const std::shared_ptr<Group>&)> findWindow;
  std::set<GroupMember*> windowMembers;
  std::function<GroupMemberSupporting*(GroupMember*)> toSource;
  std::function<GroupMemberSupporting*(const std::shared_ptr<Group>&)> findSource;
  std::set<GroupMember*> sourceMembers;
  std::list<std::weak_ptr<Group>> followers;
  std::list<std::weak_ptr<Group>> leaders;
  std::shared_ptr<nbmarketdata::Quote> quote;
  std::unordered_map<int64_t, std::shared_ptr<nbmarketdata::Quote>> attributeQuotes;
  std::shared_ptr<nbsecmaster::IndexQuote> indexQuote;
  std::unordered_map<std::string, std::set<int64_t>> indexesByClass;
  std::map<std::pair<std::string, std::string>, std::shared_ptr<void>> objects;
};

class Group : public std::enable_shared_from_this<Group> {
 public:
  // The group takes its quotes from the manager's market data host; the manager outlives it
  // or lets it go.
  Group(GroupManager& manager, int number);
  ~Group();
  int GetNumber() const { return impl->number; }
  // The manager of the group (null once it is gone).
  GroupManager* Manager() const { return impl->manager; }
  const std::string& GetSymbol() const { return impl->symbol; }
  // Sets the symbol and the attribute of an index (0: the default index) and hands them to
  // every member and follower.
  void SetSymbol(std::string_view symbol, int64_t index, std::string_view attribute,
                 const std::function<void(GroupMember*)>& callback);
  std::string& GetAttribute(int64_t index);
  const std::unordered_map<int64_t, std::string>& GetAttributes() const { return impl->attributes; }
  void AddMember(GroupMember* member);
  void RemoveMember(GroupMember* member);
  const std::set<GroupMember*>& GetMembers() const { return impl->members; }
  bool HasSourceMembers() const { return !impl->sourceMembers.empty(); }
  // This group and every group reachable through followers, and the union of their members.
  std::set<std::shared_ptr<Group>> GetLinkedGroups();
  // The non-empty detail names joined by ",", then " (symbol)" when there is a symbol.
  std::string GetMemberNames() const;
  bool Activate(bool forceFront, bool onlyFlaggedQuotes);
  // g follows this group (nothing when both are numbered groups with symbol sources).
  void AddFollower(const std::shared_ptr<Group>& g);
  void RemoveFollower(const std::shared_ptr<Group>& g);
  std::list<std::shared_ptr<Group>> GetLeaders();
  std::list<std::shared_ptr<Group>> GetFollowers();
  void LeaveLeaders();
  void SetDefaultIndex(int64_t index);
  int64_t GetDefaultIndex() const { return impl->defaultIndex; }
  int64_t AllocateGroupIndex(const std::string& memberClass);
  void RegisterGroupIndex(const std::string& memberClass, int64_t index);
  void ReleaseGroupIndex(const std::string& memberClass, int64_t index);
  bool IsSoleMemberGroup() const { return impl->number != 0 && impl->members.size() == 1; }
  void ApplyLinkModes();
  // The selection state of the group's windows (group 0: its first live follower's).
  static GroupSelectionState& GetPrimaryState(const std::shared_ptr<Group>& group);
  // The window and the symbol source that commands of the group go to (may be null).
  GroupMemberWindow* FindWindow();
  GroupMemberSupporting* FindSource();
  // Posts the message (its counted block) to every member of the group and of the groups
  // that follow it that is an observer.
  static void NotifyMembers(const std::shared_ptr<Group>& group, const nbrt::Message* message);
  static void NotifyMembersOfIndex(const std::shared_ptr<Group>& group, int64_t index, const nbrt::Message* message);
  // Objects kept with the group under a key of two texts (a kind and a name); none: empty.
  std::shared_ptr<void> FindObject(const std::string& kind, const std::string& name) const;
  void SetObject(const std::string& kind, const std::string& name, std::shared_ptr<void> object);

  std::unique_ptr<GroupImpl> impl;

 private:
  friend class GroupManager;
  friend class GroupManagerImpl;
  void Notify(int kind);
  void Trace(const std::string& text) const;
  static void Purge(std::list<std::weak_ptr<Group>>& list);
};

class GroupManager {
 public:
  // The groups' quotes come from the host's registry; the host outlives the manager. The
  // manager's calls are bound to the thread that makes it. Groups of no session refuse every
  // symbol.
  explicit GroupManager(nbmarketdata::MarketDataHost& marketData, std::shared_ptr<ServiceControl> controlService = nullptr);
  // The session's groups: their symbols are checked with the session's security master (its
  // own once it has one, made at each login; none: every symbol is refused). The session
  // outlives the manager.
  GroupManager(nbmarketdata::MarketDataHost& marketData, const nbbusiness::Application& session);
  // Lets go of every live group it made.
  ~GroupManager();
  nbmarketdata::MarketDataHost& MarketData() const { return *marketData_; }

  // The live group of that number, else a new one under it with its stored symbol and
  // attributes; a negative number makes a new group.
  std::shared_ptr<Group> GetGroup(int number);
  // After a layout was loaded into the configuration: every live numbered group takes the
  // symbol and attributes stored for its number, as a group made under it at start-up would.
  void TakeStoredSymbols();
  std::shared_ptr<Group> GetGroupZero() { return GetGroup(0); }
  // A group under the first number that no live group, stored link or stored symbol holds.
  std::shared_ptr<Group> NewGroup();
  std::shared_ptr<Group> GetFocusGroup() const;
  void SetFocusGroup(std::shared_ptr<Group> g);
  bool ActivateAnyGroup(const std::list<std::shared_ptr<Group>>& candidates);
  void ActivateGroupNumber(int number);
  void CycleGroupsForward();
  void CycleGroupsBackward();
  void ActivateFocusGroup();
  // Schedules ActivateFocusGroup once on the calling (user-interface) thread; false while a
  // run is already pending. Minimising or closing the active member's frame asks for it.
  bool ScheduleActivation();
  // Live numbered groups in number order whose member names are not empty and do not
  // mention "Ticker Alert" (only groups with symbol sources when asked), each with the text
  // position ":" names.
  std::list<std::pair<std::weak_ptr<Group>, std::string>> ListGroupDetails(bool onlyWithSources);
  // Application commands: the group number keys and the cycling keys.
  static constexpr unsigned kCmdGroup1 = 30011, kCmdGroup9 = 30019, kCmdGroupNext = 30020, kCmdGroupPrev = 30021;
  // True when the command was one of them.
  bool OnCommand(unsigned id);
  // Whether the manager's groups tell their members to re-apply their link modes.
  bool NotificationsEnabled() const;
  void EnableNotifications(bool on);
  // Attaches to the control service whose symbol changes move groups.
  void SetControlService(std::shared_ptr<ServiceControl> service);
  // Forgets every group (tests).
  void Reset();

  // Seams (tests set their own): the configuration (none until the owner hands one), the trace
  // lines, the security master's permission check, and the option data of a control record
  // (answers the underlier, empty when unknown).
  std::function<nbconfig::QVConfig*()> config;
  std::function<void(const std::string& category, const std::string& text)> trace;
  std::function<void(const std::string& symbol, const std::shared_ptr<std::function<void(const std::string&, bool)>>&)>
      checkSymbol;
  std::function<void(const std::string& option, std::function<void(const std::string& underlier)> done)> optionData;

  std::unique_ptr<GroupManagerImpl> impl;

 private:
  void TakeStoredSymbol(Group& g);
  nbmarketdata::MarketDataHost* marketData_;
  const nbbusiness::Application* session_ = nullptr;
};

class GroupManagerImpl : public nbrt::Observer {
 public:
  explicit GroupManagerImpl(GroupManager* owner);
  std::string GetName() const override { return "GroupManager"; }
  // Symbol changes of local programs (the control service's records).
  void HandleMessage(const nbrt::Message* message) override;
  // Renumbers the live numbered groups 1, 2, 3 ... in number order; true when one changed.
  bool CompactNumbers();
  void RestoreLinks();
  void SaveGroups();
  void ReattachAfterLayout();

  GroupManager* owner;
  std::shared_ptr<ServiceControl> controlService;
  nbrt::attachment controlAttachment;
  std::shared_ptr<Group> group0;
  std::shared_ptr<Group> focusGroup;
  std::weak_ptr<Group> previousFocus;
  std::map<int, std::weak_ptr<Group>> groups;
  std::shared_ptr<nbaccounts::SymDataRequest> pendingSymbolRequest;
  // The announcement mark of the propagation under way: the outermost SetSymbol and the
  // followers it reaches announce a symbol once; another propagation announces again.
  int propagationDepth = 0;
  bool announced = false;
  std::string lastAnnouncedSymbol;
  // Symbol to attributes per index: what any of the manager's groups last had for a symbol.
  std::unordered_map<std::string, std::unordered_map<int64_t, std::string>> attributeMemory;
  bool notifications = false;
  // Numbers of the latest option lookups, so that only the newest moves its group.
  uint64_t optionRequestNumber = 0;
  // Runs ActivateFocusGroup; made on the first ScheduleActivation.
  std::shared_ptr<nbrt::Schedulable> activationTask;
  // Its run came due while a box ran: it runs after the last box, if no window has the keys.
  bool activationOwed = false;
  bool activationAwaitsBoxes = false;  // the run after the last box is asked for
};

}  // namespace nbui::frame
