#pragma once
// What the connection-lost alerter reads of the application: its services, the three
// warning settings of the current configuration, the shutting-down flag and the
// user-interface thread, where warnings are shown.
#include <memory>

#include "net/MessageAlerter.h"

namespace nbbusiness {

class Application;

class AppAlerterHost : public nbnet::MessageAlerterHost {
 public:
  explicit AppAlerterHost(Application& app) : app_(app) {}
  // The executor services the application's accounts use (held by the application).
  std::vector<std::shared_ptr<nbnet::Service>> ExecutorServices() override;
  nbnet::Service* QuoteService() override;
  nbnet::Service* ConfigService() override;
  bool Setting(const std::string& key) override;
  bool IsShuttingDown() override;
  // The quote service passes its connection messages on through its internal map.
  void SubscribeAllQuote(nbrt::Observer* observer) override;
  void UnsubscribeAllQuote(nbrt::Observer* observer) override;
  void PostToUIThread(std::function<void()> task) override;
  void ShowWarningBox(const std::string& text, std::function<void()> closed) override;

 private:
  Application& app_;
  // Tasks posted to the interface thread outlive the host when the application goes with a
  // warning still queued: they run only while this lives (both on the interface thread).
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace nbbusiness
