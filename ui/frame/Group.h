#pragma once
// Window groups, least form: numbered groups that carry a symbol (and an attribute per group
// index) to their members, leaders and followers, group indexes handed out per member class,
// and the manager's table. The groups-and-linking work widens these classes (focus, trace
// lines, quotes, persistence, published records, deferred symbols).
// User-interface thread only.
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

class Group;
class GroupMemberWindow;
class GroupMemberSupporting;
class Message;

class GroupMember {
 public:
  GroupMember() = default;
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
  virtual GroupMemberSupporting* GetSymbolSource() { return nullptr; }
  virtual bool IsUnderlierMember() { return true; }

  std::shared_ptr<Group> GetGroup() const { return group_; }
  const std::string& GetSymbol() const { return symbol_; }
  const std::string& GetSubSymbol() const { return subSymbol_; }
  // Applies the symbol at once (the deferred form comes with the groups work), then
  // OnGroupSymbol and the callback.
  void SetSymbol(const std::string& symbol, const std::string& subSymbol,
                 const std::function<void(GroupMember*)>& callback);
  // Activates the member's group (least: nothing beyond the group's own state).
  void Activate() {}

 private:
  std::shared_ptr<Group> group_;
  std::string symbol_;
  std::string subSymbol_;
};

// A member that is a window: it takes commands on behalf of its group.
class GroupMemberWindow {
 public:
  virtual ~GroupMemberWindow() = default;
  virtual void SendCommand(int id) {}
};

// A member that is a symbol source of its group (quote windows, watchlists).
class GroupMemberSupporting {
 public:
  virtual ~GroupMemberSupporting() = default;
  virtual GroupMember* GetGroupMember() { return nullptr; }
};

class Group : public std::enable_shared_from_this<Group> {
 public:
  explicit Group(int number) : number_(number) {}
  int GetNumber() const { return number_; }
  const std::string& GetSymbol() const { return symbol_; }
  // Sets the symbol and the attribute of an index (0: the default index) and hands them to
  // every member and follower.
  void SetSymbol(const std::string& symbol, int64_t index, const std::string& attribute,
                 const std::function<void(GroupMember*)>& callback);
  std::string& GetAttribute(int64_t index);
  void AddMember(GroupMember* member);
  void RemoveMember(GroupMember* member);
  const std::set<GroupMember*>& GetMembers() const { return members_; }
  bool HasSourceMembers() const { return !sourceMembers_.empty(); }
  // The non-empty detail names joined by ",", then " (symbol)" when there is a symbol.
  std::string GetMemberNames() const;
  // g follows this group (nothing when both are numbered groups with symbol sources).
  void AddFollower(const std::shared_ptr<Group>& g);
  void RemoveFollower(const std::shared_ptr<Group>& g);
  std::list<std::shared_ptr<Group>> GetLeaders();
  std::list<std::shared_ptr<Group>> GetFollowers();
  void LeaveLeaders();
  int64_t AllocateGroupIndex(const std::string& memberClass);
  void RegisterGroupIndex(const std::string& memberClass, int64_t index);
  void ReleaseGroupIndex(const std::string& memberClass, int64_t index);
  bool IsSoleMemberGroup() const { return number_ != 0 && members_.size() == 1; }
  int64_t GetDefaultIndex() const { return defaultIndex_; }
  void ApplyLinkModes();
  // Posts the message (its counted block) to every member of the group that is an observer.
  static void NotifyMembers(const std::shared_ptr<Group>& group, const Message* message);
  // Objects kept with the group under a key of two texts (a kind and a name); none: empty.
  std::shared_ptr<void> FindObject(const std::string& kind, const std::string& name) const;
  void SetObject(const std::string& kind, const std::string& name, std::shared_ptr<void> object);

 private:
  static void Purge(std::list<std::weak_ptr<Group>>& list);

  int number_;
  std::string symbol_;
  int64_t defaultIndex_ = 1;
  std::unordered_map<int64_t, std::string> attributes_;
  std::set<GroupMember*> members_;
  std::set<GroupMember*> sourceMembers_;
  std::list<std::weak_ptr<Group>> followers_;
  std::list<std::weak_ptr<Group>> leaders_;
  std::unordered_map<std::string, std::set<int64_t>> indexesByClass_;
  std::map<std::pair<std::string, std::string>, std::shared_ptr<void>> objects_;
};

class GroupManager {
 public:
  static GroupManager& Instance();
  // The live group of that number, else a new one under it; a negative number makes a new group.
  std::shared_ptr<Group> GetGroup(int number);
  std::shared_ptr<Group> GetGroupZero() { return GetGroup(0); }
  // A group under the first number from 1 that no live group holds.
  std::shared_ptr<Group> NewGroup();
  // Live numbered groups in number order whose member names are not empty and do not
  // mention "Ticker Alert" (only groups with symbol sources when asked), each with the text
  // position ":" names.
  std::list<std::pair<std::weak_ptr<Group>, std::string>> ListGroupDetails(bool onlyWithSources);
  // Forgets every group (tests).
  void Reset();

 private:
  std::shared_ptr<Group> group0_;
  std::map<int, std::weak_ptr<Group>> groups_;
};
