// Group members: the deferred symbol application on the member's own thread.
#include <atomic>

#include "platform/core/Clock.h"
#include "ui/frame/groups/Group.h"

using nbrt::Observer;

namespace nbui::frame {

// The member's deferred work: bound to the thread that made the member.
class GroupMemberImpl : public Observer {
 public:
  explicit GroupMemberImpl(GroupMember* owner) : owner(owner) {}
  std::string GetName() const override { return "GroupMember"; }
  GroupMember* owner;
  // Calls posted from other threads that have not yet run on the member's thread.
  std::atomic<int> crossing{0};
};

GroupPoster& GroupDelayedPoster() {
  static GroupPoster poster = [](Observer* target, std::function<void()> fn, int64_t delay) {
    target->Post(std::move(fn), delay);
  };
  return poster;
}

std::function<int64_t()>& GroupClock() {
  static std::function<int64_t()> clock = [] { return plat::UtcNowTicks(); };
  return clock;
}

namespace {
void DeleteMemberImpl(GroupMemberImpl* impl) {
  if (!impl) return;
  impl->owner = nullptr;
  Observer::QueueDelete(impl);
}
}  // namespace

GroupMember::GroupMember() : impl_(new GroupMemberImpl(this), &DeleteMemberImpl) {}

GroupMember::~GroupMember() {
  if (group_) {
    auto group = std::move(group_);
    group->RemoveMember(this);
  }
}

Observer& GroupMember::MemberObserver() { return *impl_; }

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
  // A member whose strand has no queue (no runtime on that thread) applies at once.
  if (!impl_->Queue()) {
    symbol_ = symbol;
    subSymbol_ = subSymbol;
    OnGroupSymbol();
    if (callback) callback(this);
    return;
  }
  GroupMemberImpl* impl = impl_.get();
  // A call made after one from another thread (ordered by the caller) must not be
  // overtaken by it: while such calls wait, the member's own thread queues behind them.
  if (impl->IsOnOwnerThread() && impl->crossing.load(std::memory_order_acquire) == 0) {
    SetSymbolHere(symbol, subSymbol, callback);
    return;
  }
  // The pending fields belong to the member's thread: the call itself goes there.
  impl->crossing.fetch_add(1, std::memory_order_release);
  impl->Post([impl, symbol, subSymbol, callback] {
    impl->crossing.fetch_sub(1, std::memory_order_relaxed);
    if (impl->owner) impl->owner->SetSymbolHere(symbol, subSymbol, callback);
  });
}

void GroupMember::SetSymbolHere(const std::string& symbol, const std::string& subSymbol,
                                const std::function<void(GroupMember*)>& callback) {
  if (pending_ && symbol == pendingSymbol_ && subSymbol == pendingSubSymbol_) {
    pendingCallback_ = callback;
    return;
  }
  const int64_t now = GroupClock()();
  int64_t delay = GetSymbolDelay();
  if (now - lastChangeTicks_ > delay * plat::kTicksPerMs) delay = 0;
  lastChangeTicks_ = now;
  pendingSymbol_ = symbol;
  pendingSubSymbol_ = subSymbol;
  pending_ = true;
  pendingCallback_ = callback;
  GroupMemberImpl* impl = impl_.get();
  GroupDelayedPoster()(impl, [impl] {
    if (impl->owner) impl->owner->ApplyPending();
  }, delay * plat::kTicksPerMs);
}

void GroupMember::ApplyPending() {
  pending_ = false;
  lastChangeTicks_ = GroupClock()();
  symbol_ = pendingSymbol_;
  subSymbol_ = pendingSubSymbol_;
  OnGroupSymbol();
  if (pendingCallback_) {
    auto callback = std::move(pendingCallback_);
    pendingCallback_ = nullptr;
    callback(this);
  }
}

void GroupMember::Activate() {
  if (!IsMemberActive()) {
    if (group_ && group_->GetNumber() != 0 && group_->HasSourceMembers())
      group_->Activate(false, false);
    else
      FocusMember();
  }
  const int64_t index = GetGroupIndex();
  if (index == 0) return;
  GroupManager* manager = group_ ? group_->Manager() : nullptr;
  if (!manager) return;
  auto zero = manager->GetGroup(0);
  if (zero->GetDefaultIndex() != index) zero->SetDefaultIndex(index);
  if (group_ && group_->GetDefaultIndex() != index) group_->SetDefaultIndex(index);
}

void FunctionalGroupMember::OnGroupSymbol() {
  if (GetSymbol() == lastSymbol) return;
  lastSymbol = GetSymbol();
  callback(lastSymbol);
}

}  // namespace nbui::frame
