#include "ui/news/InstallNewsWindows.h"

#include "Business/Application.h"
#include "Business/news/ServiceTickerAlert.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "ui/news/NBNewsCastWnd.h"
#include "ui/news/NBNewsStoryWnd.h"
#include "ui/news/QVNewsWnd2.h"
#include "ui/news/QVTickerAlertWnd2.h"
#include "ui/news/TickerAlertCache.h"

using nbrt::Observable;

using nbconfig::QVConfig;

using nbbusiness::Application;
namespace nbui::news {

void InstallNewsWindows() {
  InstallNewsWnd();
  InstallNewsStoryWnd();
  InstallNewsCastWnd();
  InstallTickerAlertWnd();
  TickerAlertCacheEnvironment& env = TickerAlertCacheEnvironment::Instance();
  env.service = []() -> Observable* {
    Application* app = Application::Get();
    return app ? app->TickerAlertService() : nullptr;
  };
  env.start = []() -> std::shared_ptr<void> {
    Application* app = Application::Get();
    return app && app->TickerAlertService() ? app->StartService(app->TickerAlertService()) : nullptr;
  };
  // One ticker alert cache for the process, entitled by the logged-in trader's rights.
  env.entitled = [](const std::string& name) {
    QVConfig* config = QVConfig::current;
    return config && config->Rights().HasEntitlement(name);
  };
}

}  // namespace nbui::news
