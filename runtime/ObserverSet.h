#pragma once
// The observers of one Observable, routed by filter code. Membership changes only on the
// set's strand; other threads send it management messages through its queue, so their
// changes and notifications reach it in the order they were made.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/Observer.h"
#include "runtime/ObserverManagement.h"

namespace nbrt {

class ObserverQueue;

// Destroying or reassigning an attachment detaches what it attached.
class attachment {
 public:
  attachment() = default;
  explicit attachment(std::function<void()> detach) : detach_(std::move(detach)) {}
  attachment(attachment&& o) noexcept : detach_(std::move(o.detach_)) { o.detach_ = nullptr; }
  attachment& operator=(attachment&& o) noexcept {
    if (this != &o) {
      Run();
      detach_ = std::move(o.detach_);
      o.detach_ = nullptr;
    }
    return *this;
  }
  attachment(const attachment&) = delete;
  attachment& operator=(const attachment&) = delete;
  ~attachment() { Run(); }
  explicit operator bool() const { return static_cast<bool>(detach_); }

 private:
  void Run() {
    if (detach_) {
      auto d = std::move(detach_);
      detach_ = nullptr;
      d();
    }
  }
  std::function<void()> detach_;
};

struct ObserverDescription {
  std::string name;
  std::vector<std::shared_ptr<const ObserverDescription>> children;
};
using ObserverDescriptionList = std::vector<std::shared_ptr<const ObserverDescription>>;

class ObserverSet final : public Observer {
 public:
  static constexpr filter_code_t kAll = -1;
  using SlotWithQueue = std::pair<ObserverSlot, std::shared_ptr<ObserverQueue>>;

  // Owned through the returned pointer, whose deleter destroys the set on its strand.
  static std::shared_ptr<ObserverSet> Create(std::shared_ptr<ObserverQueue> queue);

  // A new slot on the same observer, added under each code.
  ObserverSlot AttachHandle(const ObserverSlot& slot, std::vector<filter_code_t> filters);
  bool AddSlot(const ObserverSlot& slot, std::vector<filter_code_t> filters);
  attachment Attachment(const ObserverSlot& slot, std::vector<filter_code_t> filters);
  bool RemoveSlot(const std::shared_ptr<ObserverQueue>& queue, const ObserverSlot& slot);
  // Every slot of the slot's observer (and detached ones in the same entries).
  bool RemoveAll(const ObserverSlot& slot);

  // On the set's strand; the caller keeps its reference.
  void Dispatch(NimbrelTrader::N_Buffer* item);

  size_t SlotCount() const;
  // On the set's strand: drops the slots whose observer is gone or being destroyed.
  void RemoveDetachedSlots();
  void CollectSlots();
  void TakeSlotsFrom(ObserverSet& other, std::vector<SlotWithQueue>& out);

  std::shared_ptr<const ObserverDescriptionList> DescribeTree();

  void HandleBuffer(NimbrelTrader::N_Buffer* item) override { Dispatch(item); }
  void HandleMessage(const Message* message) override;
  std::string GetName() const override;

  explicit ObserverSet(std::shared_ptr<ObserverQueue> queue) : Observer(std::move(queue)) {}
  ~ObserverSet() override;

 private:
  struct QueueEntry {
    std::shared_ptr<ObserverQueue> queue;
    std::vector<ObserverSlot> slots;
  };
  using QueueMap = std::unordered_map<const ObserverQueue*, QueueEntry>;

  void AddDirect(const ObserverSlot& slot, const std::shared_ptr<ObserverQueue>& queue,
                 const std::vector<filter_code_t>& filters);
  void RemoveSlotDirect(const ObserverQueue* queue, const ObserverSlot& slot);
  void RemoveAllDirect(const ObserverState* state);
  void EraseEmptyCodes();
  // Moves the slots from `from` on into the set queue's release list and cuts them off.
  void ReleaseLater(std::vector<ObserverSlot>& v, std::vector<ObserverSlot>::iterator from);
  bool PostManagement(NimbrelTrader::N_Buffer* item);
  void GetDescriptionInternal(std::set<const ObserverSet*>& visited, ObserverDescriptionList& out);

  std::weak_ptr<ObserverSet> self_;
  std::unordered_map<filter_code_t, QueueMap> routing_;
};

}  // namespace nbrt
