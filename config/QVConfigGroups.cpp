#include "config/QVConfigGroups.h"

#include "config/QVConfig.h"

namespace nbconfig {

QVConfigGroups::QVConfigGroups(QVConfig* root) : QVConfigBase(root) {
  for (ConfigValue* v : std::initializer_list<ConfigValue*>{&GR_Deps, &GR_OptionSymbols, &GR_Symbols, &GR_OptionSpotSymbols}) {
    v->SetSendMode(ConfigSend::kLocal);
    root->Register(v);
  }
}

}  // namespace nbconfig
