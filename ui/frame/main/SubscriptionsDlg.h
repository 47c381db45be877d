#pragma once
// The subscriptions dialog: one tree of who observes whom (every account and service with
// the observers attached to it) and of the subscription maps of the quote, scanner ("S_")
// and risers-and-fallers ("R_") services, each key with its subscriber count and the
// observers behind it. Each observer set and map is read on its own thread and handed back
// to the dialog in posted calls, dropped once the dialog has gone. Two buttons drop the
// quote or the executor connections.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Button.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/TreeCtrl.h"
#include "runtime/ObserverSet.h"

namespace nbbusiness {
class Application;
}  // namespace nbbusiness
namespace nbrt {
class Observable;
}  // namespace nbrt
namespace nbnet {
class Service;
}  // namespace nbnet
namespace nbquotes {
class SubscriptionMap;
}  // namespace nbquotes

namespace nbui::frame {

// What the dialog lists and acts on.
struct SubscriptionSources {
  // The maps of one service under a prefix; an absent service lists nothing.
  struct MapGroup {
    std::string prefix;
    bool present = false;
    std::vector<std::shared_ptr<nbquotes::SubscriptionMap>> maps;
  };
  nbnet::Service* quote = nullptr;
  // Subscribes the dialog to the quote service's connection notices (empty during shutdown).
  std::function<nbrt::attachment(const nbrt::Observer*)> subscribeInternal;
  std::vector<nbnet::Service*> executors;
  std::vector<nbrt::Observable*> observables;
  std::vector<MapGroup> mapGroups;

  static SubscriptionSources FromApplication(nbbusiness::Application& app);
};

class SubscriptionsDlg : public plat::CDialog, public nbrt::Observer {
 public:
  static constexpr UINT kTemplateId = 1120;
  static constexpr int kTree = 11061;
  static constexpr int kDisconnectExecutor = 10222;
  static constexpr int kDisconnectQuote = 10223;

  explicit SubscriptionsDlg(SubscriptionSources sources, plat::CWnd* parent = nullptr);
  ~SubscriptionsDlg() override;
  SubscriptionsDlg(const SubscriptionsDlg&) = delete;
  SubscriptionsDlg& operator=(const SubscriptionsDlg&) = delete;

  BOOL OnInitDialog() override;
  void OnSize(UINT type, int cx, int cy);
  void OnDisconnectQuote();
  void OnDisconnectExecutor();
  void OnNcDestroy();
  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "SubscriptionsDlg"; }

  // The tree's texts, two spaces of indent per level (tests).
  std::vector<std::string> TreeLines() const;
  plat::CTreeCtrl& Tree() { return tree_; }
  static const plat::DialogTemplate& Template();

  DECLARE_MESSAGE_MAP()

 private:
  void DisableButton(plat::CButton& button);
  void InsertDescription(plat::HTREEITEM parent, const nbrt::ObserverDescriptionList& list);
  // Posts fn to the dialog's own thread; dropped once the dialog has gone.
  void PostBack(std::function<void(SubscriptionsDlg&)> fn);
  void ListMap(const std::shared_ptr<nbquotes::SubscriptionMap>& map, plat::HTREEITEM item);
  void DescribeSet(const std::shared_ptr<nbrt::ObserverSet>& set, plat::HTREEITEM item);

  SubscriptionSources sources_;
  nbrt::attachment internal_;
  plat::CButton disconnectExecutor_;
  plat::CButton disconnectQuote_;
  plat::CTreeCtrl tree_;
};

}  // namespace nbui::frame
