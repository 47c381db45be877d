#include "ui/controls/NBFundamentalsWndImpl.h"

#include "runtime/Observer.h"

using nbrt::ObserverState;
using nbrt::Observer;

using nbrt::ObserverSlot;

namespace nbui::controls {

PageEventListener::Function NBFundamentalsWndImpl::MakeFunction(FundamentalsPageEvents* owner,
                                                                 const Observer& observer) {
  // A handle already being released gives no reference: the function then calls nothing.
  ObserverSlot handle;
  if (observer.Slot().State() != nullptr) handle = observer.Slot();
  return [owner, handle = std::move(handle)](const std::string& type, const std::string& data) {
    const ObserverState* state = handle.State();
    if (state != nullptr && state->observer != nullptr) owner->OnPageEvent(type, data);
  };
}

NBFundamentalsWndImpl::NBFundamentalsWndImpl(FundamentalsPageEvents* owner, const Observer& observer)
    : owner(owner) {
  auto made = std::make_shared<PageEventListener>(MakeFunction(owner, observer));
  listener.pointer = std::move(made);
  listener.status = listener.pointer ? 0 : ListenerRef::kPointer;
}

NBFundamentalsWndImpl::~NBFundamentalsWndImpl() {
  tab.value.clear();
  tab.defaultValue.clear();
  loadedSymbol.clear();
  layout.reset();
  // A document still holding the listener keeps it; it calls nothing once the observer is gone.
  if (!listener.pointer) listener.status = ListenerRef::kPointer;
  listener.pointer.reset();
}

}  // namespace nbui::controls
