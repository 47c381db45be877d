#include "Business/AppAlerterHost.h"

#include "Business/Application.h"
#include "config/QVConfig.h"
#include "config/ServiceConfig.h"
#include "config/Value.h"

Service* AppAlerterHost::ConfigService() { return &app_.GetConfigService(); }

bool AppAlerterHost::Setting(const std::string& key) {
  if (QVConfig* config = app_.CurrentConfig())
    if (auto* value = dynamic_cast<Value*>(config->Find(key))) {
      std::string text = value->ToText();
      return !text.empty() && text[0] != '0';
    }
  return MessageAlerter::DefaultSetting(key);
}

bool AppAlerterHost::IsShuttingDown() { return Application::IsShuttingDown(); }

void AppAlerterHost::PostToUIThread(std::function<void()> task) { app_.DefaultStrand()->Post(std::move(task)); }

void AppAlerterHost::ShowWarningBox(const std::string& text) {
  app_.Log("Connection Alert", text);
  if (app_.warningSink) app_.warningSink(text);
}
