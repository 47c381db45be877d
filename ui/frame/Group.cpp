#include "ui/frame/Group.h"

#include <algorithm>
#include <vector>

#include "runtime/Message.h"
#include "runtime/Observer.h"

GroupMember::~GroupMember() {
  if (group_) group_->RemoveMember(this);
}

void GroupMember::SetGroup(std::shared_ptr<Group> group) {
  if (group == group_) return;
  if (group_) group_->RemoveMember(this);
  group_ = std::move(group);
  if (!group_) return;
  SetSymbol(group_->GetSymbol(), group_->GetAttribute(GetGroupIndex()), nullptr);
  group_->AddMember(this);
}

void GroupMember::SetSymbol(const std::string& symbol, const std::string& subSymbol,
                            const std::function<void(GroupMember*)>& callback) {
  symbol_ = symbol;
  subSymbol_ = subSymbol;
  OnGroupSymbol();
  if (callback) callback(this);
}

void Group::Purge(std::list<std::weak_ptr<Group>>& list) {
  list.remove_if([](const std::weak_ptr<Group>& g) { return g.expired(); });
}

std::string& Group::GetAttribute(int64_t index) { return attributes_[index ? index : defaultIndex_]; }

void Group::SetSymbol(const std::string& symbol, int64_t index, const std::string& attribute,
                      const std::function<void(GroupMember*)>& callback) {
  if (!index) index = defaultIndex_;
  const std::string newAttribute = !attribute.empty() ? attribute : symbol == symbol_ ? attributes_[index] : std::string();
  if (symbol == symbol_ && newAttribute == attributes_[index]) {
    if (callback)
      for (GroupMember* m : std::vector<GroupMember*>(members_.begin(), members_.end()))
        m->SetSymbol(symbol, GetAttribute(m->GetGroupIndex()), callback);
    return;
  }
  if (symbol != symbol_) attributes_.clear();
  symbol_ = symbol;
  attributes_[index] = newAttribute;
  auto followers = GetFollowers();
  for (GroupMember* m : std::vector<GroupMember*>(members_.begin(), members_.end()))
    m->SetSymbol(symbol_, GetAttribute(m->GetGroupIndex()), callback);
  for (const auto& f : followers) {
    f->defaultIndex_ = defaultIndex_;
    for (const auto& [i, text] : std::unordered_map<int64_t, std::string>(attributes_)) f->SetSymbol(symbol_, i, text, callback);
  }
}

void Group::AddMember(GroupMember* m) {
  if (!m) return;
  members_.insert(m);
  if (m->GetSymbolSource()) sourceMembers_.insert(m);
  ApplyLinkModes();
}

void Group::RemoveMember(GroupMember* m) {
  members_.erase(m);
  sourceMembers_.erase(m);
  ApplyLinkModes();
}

void Group::ApplyLinkModes() {
  for (GroupMember* m : std::vector<GroupMember*>(members_.begin(), members_.end()))
    if (members_.count(m)) m->ApplyLinkMode();
}

std::string Group::GetMemberNames() const {
  std::string names;
  for (GroupMember* m : members_) {
    std::string name = m->GetDetailName();
    if (name.empty()) continue;
    if (!names.empty()) names += ",";
    names += name;
  }
  if (!names.empty() && !symbol_.empty()) names += " (" + symbol_ + ")";
  return names;
}

void Group::AddFollower(const std::shared_ptr<Group>& g) {
  if (!g || g.get() == this) return;
  if (number_ != 0 && g->number_ != 0 && HasSourceMembers() && g->HasSourceMembers()) return;
  Purge(g->leaders_);
  auto self = shared_from_this();
  if (std::none_of(g->leaders_.begin(), g->leaders_.end(), [&](auto& w) { return w.lock() == self; }))
    g->leaders_.push_back(self);
  Purge(followers_);
  if (std::none_of(followers_.begin(), followers_.end(), [&](auto& w) { return w.lock() == g; }))
    followers_.push_back(g);
}

void Group::RemoveFollower(const std::shared_ptr<Group>& g) {
  if (!g) return;
  auto self = shared_from_this();
  auto l = std::find_if(g->leaders_.begin(), g->leaders_.end(), [&](auto& w) { return w.lock() == self; });
  if (l != g->leaders_.end()) g->leaders_.erase(l);
  auto f = std::find_if(followers_.begin(), followers_.end(), [&](auto& w) { return w.lock() == g; });
  if (f != followers_.end()) followers_.erase(f);
}

std::list<std::shared_ptr<Group>> Group::GetLeaders() {
  Purge(leaders_);
  std::list<std::shared_ptr<Group>> out;
  for (auto& w : leaders_)
    if (auto g = w.lock()) out.push_back(g);
  return out;
}

std::list<std::shared_ptr<Group>> Group::GetFollowers() {
  Purge(followers_);
  std::list<std::shared_ptr<Group>> out;
  for (auto& w : followers_)
    if (auto g = w.lock()) out.push_back(g);
  return out;
}

void Group::LeaveLeaders() {
  for (auto leaders = GetLeaders(); !leaders.empty(); leaders = GetLeaders()) leaders.front()->RemoveFollower(shared_from_this());
}

int64_t Group::AllocateGroupIndex(const std::string& memberClass) {
  auto& used = indexesByClass_[memberClass];
  int64_t i = 1;
  while (used.count(i)) ++i;
  used.insert(i);
  return i;
}

void Group::RegisterGroupIndex(const std::string& memberClass, int64_t index) {
  if (index > 0) indexesByClass_[memberClass].insert(index);
}

void Group::ReleaseGroupIndex(const std::string& memberClass, int64_t index) {
  if (index == 0) return;
  auto it = indexesByClass_.find(memberClass);
  if (it == indexesByClass_.end()) return;
  it->second.erase(index);
  if (it->second.empty()) indexesByClass_.erase(it);
}

GroupManager& GroupManager::Instance() {
  static GroupManager manager;
  return manager;
}

std::shared_ptr<Group> GroupManager::GetGroup(int number) {
  if (number < 0) return NewGroup();
  if (auto it = groups_.find(number); it != groups_.end())
    if (auto g = it->second.lock()) return g;
  auto g = std::make_shared<Group>(number);
  groups_[number] = g;
  if (number == 0) group0_ = g;
  return g;
}

std::shared_ptr<Group> GroupManager::NewGroup() {
  for (int n = 1;; ++n) {
    auto it = groups_.find(n);
    if (it != groups_.end() && !it->second.expired()) continue;
    auto g = std::make_shared<Group>(n);
    groups_[n] = g;
    return g;
  }
}

std::list<std::pair<std::weak_ptr<Group>, std::string>> GroupManager::ListGroupDetails(bool onlyWithSources) {
  std::list<std::pair<std::weak_ptr<Group>, std::string>> out;
  for (const auto& [n, w] : groups_) {
    auto g = w.lock();
    if (!g || n <= 0 || (onlyWithSources && !g->HasSourceMembers())) continue;
    std::string text = g->GetMemberNames();
    if (text.empty() || text.find("Ticker Alert") != std::string::npos) continue;
    out.emplace_back(g, std::to_string(out.size()) + ":" + text);
  }
  return out;
}

void GroupManager::Reset() {
  group0_.reset();
  groups_.clear();
}

void Group::NotifyMembers(const std::shared_ptr<Group>& group, const Message* message) {
  if (!group || message == nullptr) return;
  for (GroupMember* member : group->GetMembers()) {
    auto* observer = dynamic_cast<Observer*>(member);
    if (observer == nullptr) continue;
    NBPtr::buffer_ptr item(message->buffer_from_this());
    if (item && ObserverRef(*observer).Post(item.get())) item.release();
  }
}

std::shared_ptr<void> Group::FindObject(const std::string& kind, const std::string& name) const {
  auto it = objects_.find({kind, name});
  return it == objects_.end() ? nullptr : it->second;
}

void Group::SetObject(const std::string& kind, const std::string& name, std::shared_ptr<void> object) {
  if (object)
    objects_[{kind, name}] = std::move(object);
  else
    objects_.erase({kind, name});
}
