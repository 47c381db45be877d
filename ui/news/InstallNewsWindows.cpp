#include "ui/news/InstallNewsWindows.h"

#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "ui/news/NBNewsCastWnd.h"
#include "ui/news/NBNewsStoryWnd.h"
#include "ui/news/QVNewsWnd2.h"
#include "ui/news/QVTickerAlertWnd2.h"
#include "ui/news/TickerAlertCache.h"

using nbconfig::QVConfig;

namespace nbui::news {

void InstallNewsWindows() {
  InstallNewsWnd();
  InstallNewsStoryWnd();
  InstallNewsCastWnd();
  InstallTickerAlertWnd();
  TickerAlertCacheEnvironment& env = TickerAlertCacheEnvironment::Instance();
  // One ticker alert cache for the process, entitled by the logged-in trader's rights.
  env.entitled = [](const std::string& name) {
    QVConfig* config = QVConfig::current;
    return config && config->Rights().HasEntitlement(name);
  };
}

}  // namespace nbui::news
