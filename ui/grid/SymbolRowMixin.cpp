/*
 * Sends a row's symbol to a window group and records it among the recent symbols. SetSymHere finds
 * the target through TargetGroup and gives an option to the group together with its underlier,
 * asking for the option's data through RequestData when the table lacks it. The acting window is
 * kept per thread and set for the lifetime of an ActingWindow object.
 */
#include "ui/grid/SymbolRowMixin.h"

#include "Business/Application.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/orders/SymData.h"
#include "platform/gui/Wnd.h"
#include "ui/draw/PseudoSymbolRegistry.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/base/QVBaseWnd.h"

using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::QVBaseWnd;

using nbaccounts::SymDataRequest;
using nborders::SymData;
using nborders::SymbolDataTable;
namespace nbui::grid {
using plat::CWnd;
using nbui::draw::PseudoSymbolRegistry;
using nbbusiness::AppLog;
namespace {

// A leading exclamation mark tells option texts from plain symbols.
bool IsOptionText(const std::string& s) { return !s.empty() && s[0] == '!'; }

// The underlier of known option data; empty when the data is not there.
std::string UnderlierOf(const std::shared_ptr<const SymData>& data) {
  // The underlier named by the option itself wins over the linked underlier record; an empty
  // result means it is not known.
  if (!data || data->symbol.empty()) return {};
  if (data->option && !data->option->underlierSymbol.empty()) return data->option->underlierSymbol;
  if (data->underlier) return data->underlier->symbol;
  return {};
}

// The focused tool window's group, else group 0 of the acting window's groups, else of the
// groups of the tool window the focus is in; none outside tool windows.
thread_local QVBaseWnd* t_acting = nullptr;

std::shared_ptr<Group> FocusedGroup() {
  CWnd* focus = CWnd::GetFocus();
  if (auto* tool = dynamic_cast<QVBaseWnd*>(focus))
    if (auto group = tool->GetGroup()) return group;
  // An acting window takes precedence over the walk up from the focus, but not over a focused tool
  // window that has a group.
  if (QVBaseWnd* acting = t_acting) return acting->Context().Groups().GetGroupZero();
  for (CWnd* w = focus; w; w = w->GetParent())
    if (auto* tool = dynamic_cast<QVBaseWnd*>(w)) return tool->Context().Groups().GetGroupZero();
  return nullptr;
}

}  // namespace

// The previous window is kept and restored by the destructor, so these objects may nest as long as
// they end in reverse order.
SymbolRowMixin::ActingWindow::ActingWindow(QVBaseWnd* window) : before_(t_acting) { t_acting = window; }
SymbolRowMixin::ActingWindow::~ActingWindow() { t_acting = before_; }

// Returned by reference so that the source can be replaced; an empty source means no target group.
SymbolRowMixin::GroupSource& SymbolRowMixin::TargetGroup() {
  static GroupSource source = FocusedGroup;
  return source;
}

void SymbolRowMixin::RequestData(const std::string& sym, DataCallback done) {
  auto callback = [done = std::move(done)](const std::shared_ptr<const SymData>& data) {
    // Replies without a symbol are dropped, so done is not called for them and need not test for
    // null.
    if (data && !data->symbol.empty()) done(data);
  };
  if (pending && !pending->Completed()) {
    pending->AddCallback(std::move(callback));
    return;
  }
  pending = SymDataRequest::Make(sym, std::move(callback));
  pending->Start();
}

void SymbolRowMixin::SetSymHere(const std::string& sym, Callback callback) {
  if (sym.empty()) return;
  std::shared_ptr<Group> group = TargetGroup() ? TargetGroup()() : nullptr;
  if (group) {
    if (IsOptionText(sym)) {
      auto data = SymbolDataTable::Find(sym);
      if (std::string under = UnderlierOf(data); !under.empty()) {
        group->SetSymbol(under, 0, sym, callback);
      } else if (sym != group->GetSymbol()) {
        // The reply may come after the group is gone, so the callback holds it weakly and does
        // nothing if the lock fails.
        std::weak_ptr<Group> weakGroup = group;
        RequestData(sym, [weakGroup, sym, callback](const std::shared_ptr<const SymData>& arrived) {
          auto g = weakGroup.lock();
          std::string under = UnderlierOf(arrived);
          if (g && !under.empty()) g->SetSymbol(under, 0, sym, callback);
        });
      }
    } else if (sym != group->GetSymbol()) {
      // Reached only when the symbol differs; setting the same one again is skipped and the
      // callback is then not passed on.
      group->SetSymbol(sym, 0, "", callback);
    }
  }
  AppLog("StockEnter:", sym);
}

void SymbolRowMixin::OnSymSelected() {
  auto& recent = PseudoSymbolRegistry::Instance();
  if (!symbol.empty()) {
    // Plain symbols count as known without a lookup; an option does only when the table holds its
    // data.
    const bool known = !IsOptionText(symbol) || SymbolDataTable::Find(symbol) != nullptr;
    if (known) {
      recent.Add(symbol);
    } else {
      RequestData(symbol, [](const std::shared_ptr<const SymData>& data) { PseudoSymbolRegistry::Instance().Add(data->symbol); });
    }
  }
  recent.Add(symbol);
}

}  // namespace nbui::grid
