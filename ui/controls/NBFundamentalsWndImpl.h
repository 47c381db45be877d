#pragma once
// The fundamentals window's record of its exchange with the page: the page-event listener
// (a callable the HTML layer calls with the event's type and data, which reaches the window
// only while the window's observer lives), the layout, the loaded symbol and the tab.
#include <functional>
#include <memory>
#include <string>

#include "config/ValueAtomic.h"
#include "runtime/ObserverSlot.h"

namespace nbui::frame { class Layout; }
namespace nbrt {
class Observer;
}  // namespace nbrt

namespace nbui::controls {

// What the record calls on its window.
class FundamentalsPageEvents {
 public:
  virtual void OnPageEvent(const std::string& type, const std::string& data) = 0;

 protected:
  ~FundamentalsPageEvents() = default;
};

// The listener registered on the page's documents for "nbevent".
class PageEventListener {
 public:
  using Function = std::function<void(const std::string& type, const std::string& data)>;
  explicit PageEventListener(Function fn) : function_(std::move(fn)) {}
  void Fire(const std::string& type, const std::string& data) const {
    if (function_) function_(type, data);
  }

 private:
  Function function_;
};

// A shared pointer with the status of the operation that filled it.
struct ListenerRef {
  static constexpr int32_t kNoInterface = static_cast<int32_t>(0x80004002);
  static constexpr int32_t kPointer = static_cast<int32_t>(0x80004003);
  std::shared_ptr<PageEventListener> pointer;
  int32_t status = kNoInterface;
};

class NBFundamentalsWndImpl {
 public:
  // owner: the window; observer: its observer part, whose handle guards every call.
  NBFundamentalsWndImpl(FundamentalsPageEvents* owner, const nbrt::Observer& observer);
  ~NBFundamentalsWndImpl();
  NBFundamentalsWndImpl(const NBFundamentalsWndImpl&) = delete;
  NBFundamentalsWndImpl& operator=(const NBFundamentalsWndImpl&) = delete;

  // The function the listener runs: calls the owner while its observer lives.
  static PageEventListener::Function MakeFunction(FundamentalsPageEvents* owner, const nbrt::Observer& observer);

  ListenerRef listener;
  std::shared_ptr<frame::Layout> layout;
  FundamentalsPageEvents* owner;
  std::string loadedSymbol;
  nbconfig::ValueString tab{""};  // the tab last selected in the page; saved with the window's settings under "T"
};

}  // namespace nbui::controls
