#pragma once
// A connection object of the completion-port transport that is itself observed
// (the application-server codec attaches to each connection).
#include <memory>

#include "runtime/Observable.h"
#include "runtime/Observer.h"

namespace nbrt {
class MemGroup;
}  // namespace nbrt

namespace nbnet {

class StreamConnection : public nbrt::Observer, public nbrt::Observable {
 public:
  StreamConnection(std::shared_ptr<nbrt::ObserverQueue> queue, std::shared_ptr<nbrt::MemGroup> group)
      : nbrt::Observer(queue), nbrt::Observable(queue), group_(std::move(group)) {}
  ~StreamConnection() override = default;

 protected:
  std::shared_ptr<nbrt::MemGroup> group_;
};

}  // namespace nbnet
