#pragma once
// A configuration's sections by name, for a file that reads its sections and nothing else of
// the root: it includes this and the sections' own headers, not config/QVConfig.h. Each answers
// what the root's accessor of the same name does (QVConfig::Rights(), ...; CommandsLinkOf is
// QVConfig::Commands()), or null for no configuration; the sections made in the current
// configuration only are null elsewhere.

namespace nbconfig {

class QVConfig;
class QVConfigSettings;
class QVConfigRights;
class QVConfigServers;
class QVConfigTest;
class QVConfigTrading;
class QVConfigLinking;
class QVConfigLayout;
class QVConfigQuotes;
class QVConfigCommandSettings;
class QVConfigMMBoxes;
class QVConfigWindows;
class QVConfigStyle;
class QVConfigOptionDefaults;
class QVConfigCommandsLink;

QVConfigSettings* SettingsOf(QVConfig* config);
QVConfigRights* RightsOf(QVConfig* config);
QVConfigServers* ServersOf(QVConfig* config);
QVConfigTest* TestOf(QVConfig* config);
QVConfigTrading* TradingOf(QVConfig* config);
QVConfigLinking* LinkingOf(QVConfig* config);
QVConfigLayout* LayoutOf(QVConfig* config);
QVConfigQuotes* QuotesOf(QVConfig* config);
QVConfigCommandSettings* CommandSettingsOf(QVConfig* config);
QVConfigMMBoxes* MMBoxesOf(QVConfig* config);
QVConfigWindows* WindowsOf(QVConfig* config);
QVConfigStyle* StyleOf(QVConfig* config);
QVConfigOptionDefaults* OptionDefaultsOf(QVConfig* config);
QVConfigCommandsLink* CommandsLinkOf(QVConfig* config);

}  // namespace nbconfig
