/*
 * Forwards each free function to the accessor of a QVConfig, with a null configuration giving a
 * null section instead of a dereference. Because the full class is included here, callers compile
 * against the forward declarations alone. Callers get raw pointers and no ownership.
 */
#include "config/QVConfigSections.h"

#include "config/QVConfig.h"

namespace nbconfig {

QVConfigSettings* SettingsOf(QVConfig* config) { return config ? &config->Settings() : nullptr; }
QVConfigRights* RightsOf(QVConfig* config) { return config ? &config->Rights() : nullptr; }
QVConfigServers* ServersOf(QVConfig* config) { return config ? &config->Servers() : nullptr; }
QVConfigTest* TestOf(QVConfig* config) { return config ? &config->Test() : nullptr; }
QVConfigTrading* TradingOf(QVConfig* config) { return config ? &config->Trading() : nullptr; }
// From here down the accessors return pointers, not references, and these pass through unchanged.
// A valid configuration can therefore still give null, so test the result.
QVConfigLinking* LinkingOf(QVConfig* config) { return config ? config->Linking() : nullptr; }
QVConfigLayout* LayoutOf(QVConfig* config) { return config ? config->Layout() : nullptr; }
QVConfigQuotes* QuotesOf(QVConfig* config) { return config ? config->Quotes() : nullptr; }
QVConfigCommandSettings* CommandSettingsOf(QVConfig* config) { return config ? config->CommandSettings() : nullptr; }
QVConfigMMBoxes* MMBoxesOf(QVConfig* config) { return config ? config->MMBoxes() : nullptr; }
QVConfigWindows* WindowsOf(QVConfig* config) { return config ? config->Windows() : nullptr; }
QVConfigStyle* StyleOf(QVConfig* config) { return config ? config->Style() : nullptr; }
QVConfigOptionDefaults* OptionDefaultsOf(QVConfig* config) { return config ? config->OptionDefaults() : nullptr; }
QVConfigCommandsLink* CommandsLinkOf(QVConfig* config) { return config ? config->Commands() : nullptr; }

}  // namespace nbconfig
