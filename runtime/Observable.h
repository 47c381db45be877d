#pragma once
// The notifying side: an Observable owns an ObserverSet and delivers call items through
// it, straight to observers on the set's strand and posted to the others.
#include <memory>
#include <vector>

#include "runtime/ObserverSet.h"

namespace nbrt {

class Strand;

class Observable {
 public:
  // The set runs on the calling thread's strand.
  Observable();
  explicit Observable(std::shared_ptr<ObserverQueue> queue);
  virtual ~Observable() = default;

  // On the posting path the item's reference moves out of the holder; on the direct
  // path the holder keeps it.
  void Notify(NBPtr::buffer_ptr& item);
  // For an item the caller keeps.
  void NotifyCopy(NimbrelTrader::N_Buffer* item);

  ObserverSlot Attach(Observer* observer, std::vector<filter_code_t> filters);
  attachment AttachReturningAttachment(Observer* observer, std::vector<filter_code_t> filters);

  const std::shared_ptr<ObserverSet>& Set() const { return set_; }

 protected:
  std::shared_ptr<ObserverSet> set_;
};

}  // namespace nbrt
