/*
 * Answers the alerter's questions from the application's current state, looking up services and
 * configuration at each call, so a missing one yields null, a default or no action. Warnings go to
 * the application's sink when one is set.
 */
#include "Business/AppAlerterHost.h"

#include <set>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/orders/ServiceExecutor.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/quotes/SubscriptionMap.h"
#include "config/QVConfig.h"
#include "config/ServiceConfig.h"
#include "config/Value.h"

using nbrt::Observer;

using nbaccounts::Account;
using nborders::ServiceExecutor;

using nbconfig::QVConfig;
using nbconfig::Value;
using nbquotes::ServiceQuote;
using nbquotes::SubscriptionMap;
using nbnet::MessageAlerter;
using nbnet::Service;

namespace nbbusiness {

Service* AppAlerterHost::QuoteService() { return app_.QuoteService(); }

void AppAlerterHost::SubscribeAllQuote(Observer* observer) {
  if (ServiceQuote* quote = app_.QuoteService())
    if (std::shared_ptr<SubscriptionMap> map = quote->Map("internal")) map->SubscribeAll(observer);
}

void AppAlerterHost::UnsubscribeAllQuote(Observer* observer) {
  if (ServiceQuote* quote = app_.QuoteService())
    if (std::shared_ptr<SubscriptionMap> map = quote->Map("internal")) map->UnsubscribeAll(observer);
}

Service* AppAlerterHost::ConfigService() { return &app_.GetConfigService(); }

bool AppAlerterHost::Setting(const std::string& key) {
  if (QVConfig* config = app_.CurrentConfig())
    if (auto* value = dynamic_cast<Value*>(config->Find(key))) {
      // Only the first character counts: "1" and "10" are on, "0", "05" and empty text are off. A
      // missing configuration or key, or an entry that is no Value, takes the alerter's default
      // instead.
      std::string text = value->ToText();
      return !text.empty() && text[0] != '0';
    }
  return MessageAlerter::DefaultSetting(key);
}

bool AppAlerterHost::IsShuttingDown() { return Application::IsShuttingDown(); }

void AppAlerterHost::PostToUIThread(std::function<void()> task) {
  app_.DefaultStrand()->Post([alive = std::weak_ptr<int>(alive_), task = std::move(task)] {
    // Tested when the task runs, not when it is posted, since the host may go in between.
    if (!alive.expired()) task();
  });
}

void AppAlerterHost::ShowWarningBox(const std::string& text, std::function<void()> closed) {
  app_.Log("Connection Alert", text);
  if (app_.warningSink)
    app_.warningSink(text, std::move(closed));
  else
    closed();
}

std::vector<std::shared_ptr<Service>> AppAlerterHost::ExecutorServices() {
  // Accounts often share an executor; the set lists each service once, so three accounts on one
  // executor give one entry.
  std::set<Service*> seen;
  // The application's own executor service, which every trading account is given: an
  // account takes it on its own thread, after the alerter may already have looked.
  if (ServiceExecutor* own = app_.ExecutorService()) seen.insert(own);
  auto note = [&](const Account& a) {
    if (a.executor) seen.insert(a.executor);
  };
  note(app_.DefaultAccount());
  for (const auto& [id, account] : app_.Accounts()) note(*account);
  std::vector<std::shared_ptr<Service>> out;
  // The aliasing constructor with an empty owner gives a pointer that deletes nothing and keeps
  // nothing alive: use_count() is 0 though get() is not null. It must not be used after the
  // application releases the service.
  for (Service* s : seen) out.emplace_back(std::shared_ptr<Service>(), s);  // not owned
  return out;
}

}  // namespace nbbusiness
