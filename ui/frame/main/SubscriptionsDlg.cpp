/*
 * Shows a tree of observables and subscription maps with the observers below them, and two buttons
 * that disconnect the quote service and the executors. SubscriptionSources gathers the pointers
 * and maps; OnInitDialog inserts the top-level items and posts a job to each observer set or map.
 * That job builds the description and posts it back to the dialog's queue, where the lower levels
 * are inserted, so they arrive after their top-level item. Connection messages switch the buttons,
 * and OnNcDestroy takes back the registrations made in OnInitDialog.
 */
#include "ui/frame/main/SubscriptionsDlg.h"

#include <algorithm>
#include <map>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/orders/ServiceExecutor.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/quotes/ServiceRandF.h"
#include "Business/quotes/SubscriptionMap.h"
#include "net/InternalMessages.h"
#include "net/Service.h"
#include "runtime/DpiPoints.h"
#include "runtime/Observable.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observable;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverDescriptionList;
using nbrt::ObserverSet;

namespace nbui::frame {

using nborders::ServiceExecutor;
using plat::CButton;
using plat::CDialog;
using plat::CWnd;
using plat::DialogTemplate;
using plat::GetFocus;
using plat::HTREEITEM;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::ServiceQuote;
using nbquotes::ServiceRandF;
using nbquotes::SubscriptionEntries;
using nbquotes::SubscriptionEntry;
using nbquotes::SubscriptionMap;
using nbbusiness::Application;
using nbrt::ObserverQueue;
using nbrt::ObserverSlot;
namespace InternalMessages = nbnet::InternalMessages;
using nbnet::Service;
using nbnet::ServiceHold;

namespace DpiPoints = nbrt::DpiPoints;

BEGIN_MESSAGE_MAP(SubscriptionsDlg, CDialog)
  ON_WM_SIZE()
  ON_BN_CLICKED(SubscriptionsDlg::kDisconnectQuote, &SubscriptionsDlg::OnDisconnectQuote)
  ON_WM_NCDESTROY()
  ON_BN_CLICKED(SubscriptionsDlg::kDisconnectExecutor, &SubscriptionsDlg::OnDisconnectExecutor)
END_MESSAGE_MAP()

SubscriptionSources SubscriptionSources::FromApplication(Application& app) {
  SubscriptionSources s;
  ServiceQuote* quote = app.QuoteService();
  s.quote = quote;
  // Stays empty without a quote service, which OnInitDialog tests before calling it. Shutdown is
  // checked at the time of the call, not here, and then yields an empty attachment.
  if (quote)
    s.subscribeInternal = [quote](const Observer* o) {
      return Application::IsShuttingDown() ? attachment() : quote->InternalSubscription(o);
    };
  if (ServiceExecutor* executor = app.ExecutorService()) s.executors.push_back(executor);
  s.observables.push_back(&app.DefaultAccount());
  for (const auto& [name, account] : app.Accounts())
    if (account) s.observables.push_back(account.get());
  // Held for this thread while the dialog reads them: the application keeps its services
  // while a modal dialog of the frame runs.
  for (const ServiceHold& hold : Service::AllServices()) s.observables.push_back(&*hold);
  // The present flag is kept apart from the maps: a service that has no maps still lets the
  // listing go on, while an absent one ends it.
  auto quoteMaps = [](const char* prefix, ServiceQuote* service) {
    MapGroup g{prefix, service != nullptr, {}};
    if (service) service->GetSubscriptionMaps(g.maps);
    return g;
  };
  // The order of these three groups decides what is listed: without a scanner service, for
  // example, the "R_" maps are left out even if their service exists.
  s.mapGroups.push_back(quoteMaps("", quote));
  s.mapGroups.push_back(quoteMaps("S_", app.ScannerService()));
  MapGroup randf{"R_", app.RandFService() != nullptr, {}};
  if (ServiceRandF* r = app.RandFService()) r->GetSubscriptionMaps(randf.maps);
  s.mapGroups.push_back(std::move(randf));
  return s;
}

const DialogTemplate& SubscriptionsDlg::Template() {
  // Built and registered once, on the first call. The constructor hands its address to CDialog, so
  // it has to be an object that outlives the call.
  static const DialogTemplate tmpl = [] {
    DialogTemplate t;
    t.style = 0x92CF0040;
    t.title = "Subscriptions";
    t.cx = 142;
    t.cy = 147;
    t.fontFace = L"Microsoft Sans Serif";
    t.pointSize = 10;
    // The tree takes the top 134 of 147 units and the buttons the last 12, from 135. OnSize later
    // moves the buttons but leaves them the size given here.
    t.items = {
        {"SysTreeView32", "Tree1", kTree, WS_VISIBLE | WS_BORDER | WS_TABSTOP | 0x17, 0, 0, 142, 134},
        {"BUTTON", "Disconnect Quote", kDisconnectQuote, WS_VISIBLE | WS_TABSTOP, 0, 135, 58, 12},
        {"BUTTON", "Disconnect Executor", kDisconnectExecutor, WS_VISIBLE | WS_TABSTOP, 58, 135, 65, 12},
    };
    plat::RegisterDialogTemplate(kTemplateId, t);
    return t;
  }();
  return tmpl;
}

SubscriptionsDlg::SubscriptionsDlg(SubscriptionSources sources, CWnd* parent)
    : CDialog(&Template(), parent), sources_(std::move(sources)) {
  SetControlObject(kTree, &tree_);
  SetControlObject(kDisconnectQuote, &disconnectQuote_);
  SetControlObject(kDisconnectExecutor, &disconnectExecutor_);
}

SubscriptionsDlg::~SubscriptionsDlg() = default;

// Runs fn later, from the dialog's own queue. The window may have been destroyed by then, in which
// case fn is dropped.
void SubscriptionsDlg::PostBack(std::function<void(SubscriptionsDlg&)> fn) {
  Observer::PostFunctionTo(Queue(), Slot(), [this, fn = std::move(fn)] {
    if (GetSafeHwnd()) fn(*this);
  });
}

BOOL SubscriptionsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!Application::IsShuttingDown() && sources_.subscribeInternal) internal_ = sources_.subscribeInternal(this);
  for (Service* executor : sources_.executors)
    if (executor) executor->Set()->AddSlot(Slot(), {ObserverSet::kAll});
  // Both buttons start enabled; the connection messages move them from then on.
  disconnectQuote_.EnableWindow(TRUE);
  disconnectExecutor_.EnableWindow(TRUE);
  tree_.SetBkColor(0x000000);
  tree_.SetTextColor(0xFFFFFF);

  // Observers: every observable once, in address order.
  std::vector<Observable*> observables = sources_.observables;
  // unique removes only neighbouring duplicates, hence the sort. The default account, for one, can
  // also be among the named accounts and would otherwise be listed twice.
  std::sort(observables.begin(), observables.end());
  observables.erase(std::unique(observables.begin(), observables.end()), observables.end());
  for (Observable* o : observables) {
    if (!o) continue;
    auto* asObserver = dynamic_cast<Observer*>(o);
    HTREEITEM item = tree_.InsertItem(asObserver ? asObserver->GetName() : std::string("OBSERVABLE"));
    DescribeSet(o->Set(), item);
  }

  // Subscriptions: an absent service ends the section, the ones after it are not listed.
  for (const SubscriptionSources::MapGroup& group : sources_.mapGroups) {
    if (!group.present) break;
    for (const auto& map : group.maps) {
      if (!map) continue;
      HTREEITEM item = tree_.InsertItem(group.prefix + map->GetMapName());
      ListMap(map, item);
    }
  }
  return TRUE;
}

// Describes the set in a job posted to the set itself and brings the result back through the
// dialog's queue. The weak pointer keeps a waiting job from prolonging the set's life. Slot and
// queue are copied here, so the job only passes the dialog pointer on; the tree is touched solely
// in the function posted back.
void SubscriptionsDlg::DescribeSet(const std::shared_ptr<ObserverSet>& set, HTREEITEM item) {
  if (!set) return;
  std::weak_ptr<ObserverSet> weak = set;
  ObserverSlot slot = Slot();
  std::shared_ptr<ObserverQueue> queue = Queue();
  set->Post([weak, slot, queue, item, this] {
    std::shared_ptr<ObserverSet> s = weak.lock();
    if (!s) return;
    std::shared_ptr<const ObserverDescriptionList> d = s->DescribeTree();
    Observer::PostFunctionTo(queue, slot, [this, item, d] {
      if (GetSafeHwnd() && d) InsertDescription(item, *d);
    });
  });
}

// Takes the same way there and back as DescribeSet, but posts one function per entry, each adding
// a row and its observers under item.
void SubscriptionsDlg::ListMap(const std::shared_ptr<SubscriptionMap>& map, HTREEITEM item) {
  std::weak_ptr<SubscriptionMap> weak = map;
  ObserverSlot slot = Slot();
  std::shared_ptr<ObserverQueue> queue = Queue();
  map->Post([weak, slot, queue, item, this] {
    std::shared_ptr<SubscriptionMap> m = weak.lock();
    if (!m) return;
    SubscriptionEntries entries;
    m->CollectSubscriptions(entries);
    std::vector<std::pair<std::string, SubscriptionEntry>> sorted(entries.begin(), entries.end());
    // Keys that occur more than once stay in the order in which they were collected.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, entry] : sorted) {
      // An entry without observers still gets its row, with count 0 and nothing below. A key "ABC"
      // with three slots reads "ABC 3".
      const uint64_t count = entry.observers ? entry.observers->SlotCount() : 0;
      std::shared_ptr<const ObserverDescriptionList> d =
          entry.observers ? entry.observers->DescribeTree() : std::make_shared<const ObserverDescriptionList>();
      Observer::PostFunctionTo(queue, slot, [this, item, text = key + " " + std::to_string(count), d] {
        if (!GetSafeHwnd()) return;
        HTREEITEM under = tree_.InsertItem(text, item);
        if (d) InsertDescription(under, *d);
      });
    }
  });
}

// Inserts depth first, each node before its children; a null node is skipped.
void SubscriptionsDlg::InsertDescription(HTREEITEM parent, const ObserverDescriptionList& list) {
  for (const auto& d : list) {
    if (!d) continue;
    HTREEITEM item = tree_.InsertItem(d->name, parent);
    InsertDescription(item, d->children);
  }
}

void SubscriptionsDlg::HandleMessage(const Message* message) {
  if (message->type != InternalMessages::kConnectionEstablished && message->type != InternalMessages::kConnectionLost)
    return;
  const bool up = message->type == InternalMessages::kConnectionEstablished;
  Service* from = up ? static_cast<const InternalMessages::MsgConnectionEstablished*>(message)->service
                     : static_cast<const InternalMessages::MsgConnectionLost*>(message)->service;
  CButton* button = nullptr;
  // The null test on the next branch matters: without a quote service, a message that names no
  // service would otherwise match the null quote pointer.
  if (std::find(sources_.executors.begin(), sources_.executors.end(), from) != sources_.executors.end())
    button = &disconnectExecutor_;
  else if (from && from == sources_.quote)
    button = &disconnectQuote_;
  if (!button || !button->GetSafeHwnd()) return;
  if (up)
    button->EnableWindow(TRUE);
  else
    DisableButton(*button);
}

void SubscriptionsDlg::OnDisconnectQuote() {
  if (Service* quote = sources_.quote) {
    // The logoff request is posted before Disconnect. Ownership is released only if PostCallItem
    // accepted the message; otherwise p still holds it when the block ends.
    NBPtr::buffer_ptr p = QuoteMessages::MsgReqLogoff::New(nullptr, "Manual Disconnect - Subscriptions Dialog", quote);
    if (p && quote->PostCallItem(quote->Slot(), p.get())) p.release();
    quote->Disconnect();
  }
  DisableButton(disconnectQuote_);
}

void SubscriptionsDlg::OnDisconnectExecutor() {
  for (Service* executor : sources_.executors)
    if (executor) executor->Disconnect();
  DisableButton(disconnectExecutor_);
}

void SubscriptionsDlg::DisableButton(CButton& button) {
  // A disabled window that keeps the focus swallows keyboard input, so the focus moves to the tree
  // first.
  if (GetFocus() == &button) tree_.SetFocus();
  button.EnableWindow(FALSE);
}

void SubscriptionsDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // With h at 24 and cy at 300, the tree is 274 high and the buttons start at 276, leaving a gap
  // of 2. For a cy below h + 2 the tree's height is held at 0. The handle tests cover a size
  // message that comes before the controls exist.
  const int h = DpiPoints::ToPixelsCached(24), x = DpiPoints::ToPixelsCached(116);
  if (tree_.GetSafeHwnd()) tree_.SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, cx, std::max(0, cy - h - 2), SWP_NOMOVE | SWP_NOZORDER);
  if (disconnectQuote_.GetSafeHwnd())
    disconnectQuote_.SetWindowPos(static_cast<const CWnd*>(nullptr), 0, cy - h, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  if (disconnectExecutor_.GetSafeHwnd())
    disconnectExecutor_.SetWindowPos(static_cast<const CWnd*>(nullptr), x, cy - h, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void SubscriptionsDlg::OnNcDestroy() {
  // Assigning an empty attachment gives up the internal subscription; during shutdown it is left
  // alone. The executors' slots are removed in either case.
  if (!Application::IsShuttingDown()) internal_ = attachment();
  for (Service* executor : sources_.executors)
    if (executor) executor->Set()->RemoveAll(Slot());
  CDialog::OnNcDestroy();
}

// Walks siblings in the loop and children by recursion, indenting two spaces per level, so a
// grandchild of a root item gets four. Descriptions that have not come back yet are missing from
// the result.
std::vector<std::string> SubscriptionsDlg::TreeLines() const {
  std::vector<std::string> out;
  std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM item, int depth) {
    for (; item; item = tree_.GetNextSiblingItem(item)) {
      out.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') + tree_.GetItemText(item));
      walk(tree_.GetChildItem(item), depth + 1);
    }
  };
  walk(tree_.GetRootItem(), 0);
  return out;
}

}  // namespace nbui::frame
