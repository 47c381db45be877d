#pragma once
// Mixed into rows that carry a symbol: sends it to the focused window's link group and
// records it in the recent-symbols list, fetching an option's symbol data when needed.
#include <functional>
#include <memory>
#include <string>

namespace nbui::frame {
class Group;
class GroupManager;
class GroupMember;
class QVBaseWnd;
}  // namespace nbui::frame
namespace nbaccounts { class SymDataRequest; }
namespace nborders { struct SymData; }

namespace nbui::grid {

class SymbolRowMixin {
 public:
  using Callback = std::function<void(nbui::frame::GroupMember*)>;

  explicit SymbolRowMixin(std::string symbol = {}) : symbol(std::move(symbol)) {}
  virtual ~SymbolRowMixin() = default;

  void SetSymHere(const std::string& symbol, Callback callback);
  void SetSymHereDefault() { SetSymHere(symbol, {}); }
  void OnSymSelected();

  // The group symbols go to: the focused tool window's group, else group 0 of the groups of
  // the window whose row acts (else of the tool window the focus is in).
  using GroupSource = std::function<std::shared_ptr<nbui::frame::Group>()>;
  static GroupSource& TargetGroup();
  // While it lives, the rows acting on this thread are the window's (its list's clicks, keys
  // and selections).
  class ActingWindow {
   public:
    explicit ActingWindow(nbui::frame::QVBaseWnd* window);
    ~ActingWindow();
    ActingWindow(const ActingWindow&) = delete;
    ActingWindow& operator=(const ActingWindow&) = delete;

   private:
    nbui::frame::QVBaseWnd* before_;
  };

  std::string symbol;
  std::shared_ptr<nbaccounts::SymDataRequest> pending;

 private:
  // Asks for the symbol's data (joining a pending request) and runs done when it arrives.
  using DataCallback = std::function<void(const std::shared_ptr<const nborders::SymData>&)>;
  void RequestData(const std::string& symbol, DataCallback done);
};

}  // namespace nbui::grid
