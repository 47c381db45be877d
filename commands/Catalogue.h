#pragma once
// The built-in command catalogue that QVConfig::Init registers in the commands section, in its
// fixed order: rows made from legacy ids, route commands with their variants, and the command
// objects (order-entry window keys, modifier locks, developer commands, account selection,
// option cancels). User-interface thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace nbconfig {
class QVConfig;
}  // namespace nbconfig

namespace nbcommands {

class QVConfigCommands;

// One row of the catalogue tables: a legacy row, or a route command when routeText is set.
struct CatalogueRow {
  const char* name;
  uint16_t id;
  int8_t listener;
  int8_t category;
  int32_t order;
  const char* text;     // the description, or its suffix after a venue alias; null: none
  const char* aliasOf;  // the venue whose display alias starts the description
  int32_t permission;
  const char* rights;  // a rights flag whose permission id is the row's permission
  uint8_t marker;
  uint8_t scope;
  const char* routeText = nullptr;
  bool switch1 = false;
  bool switch2 = false;
  int8_t transform = 0;  // 1 "Stop", 2 "SOESInside"
};

// What the catalogue's commands reach outside the commands library; the program installs them.
struct CatalogueHooks {
  // QVOptionsDlg::IsTabAvailable for the configuration the command is permitted for; unset:
  // every settings tab is offered.
  std::function<bool(uint32_t tabId, nbconfig::QVConfig* config)> tabAvailable;
  // The developer test functions by name; a missing one logs one line naming itself.
  std::map<std::string, std::function<void()>> developer;
  // Posts a call to the main frame's queue ("SubscriptionCount"); unset: runs it at once.
  std::function<void(std::function<void()>)> postToMainFrame;
  // The subscription count the main frame reports.
  std::function<void()> subscriptionCount;
  static CatalogueHooks& Instance();
};

// The numbers of registrations the last RegisterBuiltInCatalogue call asked for.
struct CatalogueTally {
  int legacy = 0;    // rows made from legacy ids, the settings tabs included
  int objects = 0;   // command objects made here
  int routes = 0;    // route registrations (each adds its variants)
  int settingsTabs = 0;
};

// Registers every catalogue row in the section, in the catalogue's order.
CatalogueTally RegisterBuiltInCatalogue(QVConfigCommands& section);

// The names of the developer commands, in registration order.
const std::vector<std::string>& DeveloperCommandNames();

// The catalogue tables in registration order: A up to the window commands, B the tier size
// commands, C the closeouts and cancels.
struct CatalogueRows {
  const CatalogueRow* rows;
  size_t count;
  const CatalogueRow* begin() const { return rows; }
  const CatalogueRow* end() const { return rows + count; }
};
CatalogueRows CatalogueRowsBeforeTabs();
CatalogueRows CatalogueTierRows();
CatalogueRows CatalogueCloseoutAndCancelRows();

}  // namespace nbcommands
