#include "commands/Catalogue.h"

#include <array>
#include <string_view>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "commands/CommandManager.h"
#include "commands/CommandMisc.h"
#include "commands/CommandOEW.h"
#include "commands/CommandOptions.h"
#include "commands/QVConfigCommands.h"
#include "commands/QVPermissions.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"
#include "runtime/TimeInForce.h"

using nbaccounts::Account;

using nbconfig::ConfigValueBool;
using nbconfig::QVConfig;
using nbconfig::QVConfigRights;
using nbrt::kTifSettingDay;
using nbbusiness::Application;

namespace nbcommands {

namespace {
const ConfigValueBool* CatalogueRightsFlag(QVConfigRights& r, std::string_view name) {
  const std::array<std::pair<std::string_view, const ConfigValueBool*>, 12> flags = {{
      {"UserRightsSmartOrders", &r.UserRightsSmartOrders},
      {"UserRightsMarketOnCloseOrders", &r.UserRightsMarketOnCloseOrders},
      {"UserRightsNBPTKeys", &r.UserRightsNBPTKeys},
      {"UserRightsNBPDKeys", &r.UserRightsNBPDKeys},
      {"UserRightsNBPFKeys", &r.UserRightsNBPFKeys},
      {"UserRightsNASDAQPegged", &r.UserRightsNASDAQPegged},
      {"UserRightsKeyboardMapping", &r.UserRightsKeyboardMapping},
      {"UserRightsDQuoteOrders", &r.UserRightsDQuoteOrders},
      {"UserRightsDQuoteBBJJOrders", &r.UserRightsDQuoteBBJJOrders},
      {"UserRightsPalette", &r.UserRightsPalette},
      {"UserRightsPhantom", &r.UserRightsPhantom},
      {"UserRightsHtmlTestWnd", &r.UserRightsHtmlTestWnd},
  }};
  for (const auto& [flagName, flag] : flags)
    if (flagName == name) return flag;
  return nullptr;
}

int32_t CatalogueRightsPermission(QVConfig* root, const char* rights) {
  const ConfigValueBool* flag = root ? CatalogueRightsFlag(root->Rights(), rights) : nullptr;
  return flag ? QVPermissions::GetOrAddId(flag) : QVPermissions::kInvert;  // an unknown flag never holds
}

int32_t CatalogueRowPermission(QVConfig* root, const CatalogueRow& row) {
  return row.rights ? CatalogueRightsPermission(root, row.rights) : row.permission;
}

// The venue's display alias, read once while the catalogue is registered.
std::string CatalogueRowText(QVConfig* root, const CatalogueRow& row) {
  if (!row.text) return {};
  if (!row.aliasOf) return row.text;
  std::string alias;
  if (root && root->NeighbourHooks().marketAlias) alias = root->NeighbourHooks().marketAlias(row.aliasOf);
  if (alias.empty()) alias = row.aliasOf;
  return alias + row.text;
}

void RegisterCatalogueRows(QVConfigCommands& section, CatalogueRows rows, CatalogueTally& tally) {
  QVConfig* root = section.Root();
  for (const CatalogueRow& row : rows) {
    const int32_t permission = CatalogueRowPermission(root, row);
    if (row.routeText) {
      ++tally.routes;
      QVConfigCommands::RouteTransform transform;
      if (row.transform == 1)
        transform = [](std::shared_ptr<CommandCustom> c) {
          c->SetTimeInForce(kTifSettingDay);
          c->AddOrderType("X");
          return c;
        };
      else if (row.transform == 2)
        transform = [](std::shared_ptr<CommandCustom> c) {
          c->SetPriceBase(4);
          return c;
        };
      section.AddRouteCommand(row.name, row.routeText, row.order, permission, row.switch1, row.switch2,
                              std::move(transform));
      continue;
    }
    ++tally.legacy;
    section.AddBuiltInCommand(row.name, row.id, row.listener, row.category, row.order, CatalogueRowText(root, row),
                              permission, row.marker, row.scope);
  }
}

struct CatalogueTabRow {
  const char* name;
  uint16_t id;
  int8_t category;
};
constexpr std::array<CatalogueTabRow, 29> kCatalogueTabRows = {{
    {"*ADMIN*", 10353, 2},        {"Admin", 10353, 10},          {"About", 10352, 2},
    {"Accounts", 10367, 2},       {"Alerts", 10368, 2},          {"Custom Orders", 10356, 2},
    {"CustomOrders", 10356, 10},  {"Design", 10382, 2},          {"ECN Orders", 10357, 2},
    {"ECNOrders", 10357, 10},     {"Order Popup", 10371, 2},     {"Keyboard", 10360, 2},
    {"KeyboardMapping", 10360, 10}, {"Linking", 10362, 2},       {"MM Boxes", 10365, 2},
    {"MMBoxes", 10365, 10},       {"PasswordChange", 10367, 2},  {"MKXT", 10364, 2},
    {"Risers & Fallers", 10374, 2}, {"RisersAndFallers", 10374, 10}, {"Smart Orders", 10375, 2},
    {"Super Smart", 11279, 2},    {"SmartOrders", 10375, 10},    {"TickerAlert", 10378, 2},
    {"Tier Sizes", 10379, 2},     {"TierSizes", 10379, 10},      {"Trading", 10381, 2},
    {"Watchlists", 10383, 2},     {"Windows", 10384, 2},
}};

void RegisterCatalogueTabs(QVConfigCommands& section, CatalogueTally& tally) {
  for (const CatalogueTabRow& row : kCatalogueTabRows) {
    const uint32_t tab = row.id;
    const int32_t permission = QVPermissions::RegisterPredicate([tab](QVConfig* config) {
      const auto& available = CatalogueHooks::Instance().tabAvailable;
      return !available || available(tab, config);
    });
    ++tally.legacy;
    ++tally.settingsTabs;
    section.AddBuiltInCommand(row.name, row.id, 1, row.category, 10200, std::string(), permission, 0, 0);
  }
}

// Sets or clears bits of "ForcedModifiers" of the configuration the run is handed.
std::shared_ptr<Command> ModifierLockCommand(const std::string& name, uint32_t bit, bool on) {
  return MakeCommand<CommandMisc>(name, [bit, on](CommandEnvironment& env) {
    QVConfig* config = env.GetConfig();
    if (!config) return;
    auto& forced = config->Trading().ForcedModifiers;
    const uint32_t next = on ? (forced.value | bit) : (forced.value & ~bit);
    if (next != forced.value) forced.Set(next, true);
  });
}

// A bound command acts only while its listing condition holds (the test mode can be switched
// off after it was bound).
void RunDeveloperFunction(const CommandEnvironment& env, const std::string& name, int32_t permission) {
  if (!QVPermissions::IsPermitted(env.GetConfig(), permission)) {
    if (CommandOutput* output = Output(env)) output->Log("Developer", name + ": not permitted now");
    return;
  }
  const auto& developer = CatalogueHooks::Instance().developer;
  if (auto it = developer.find(name); it != developer.end() && it->second) {
    it->second();
    return;
  }
  if (CommandOutput* output = Output(env)) output->Log("Developer", name + ": no such developer function in this build");
}

// Selects the account after (or before) the current one among the run's session's accounts
// ordered by id; after the last comes the first. Nothing when the current one is not listed.
void StepSelectedAccount(CommandEnvironment& env, bool forward) {
  Application* app = env.Manager() ? env.Manager()->Session() : nullptr;
  if (!app) return;
  Account* current = app->SelectedAccount();
  if (!current) current = &app->DefaultAccount();
  const auto& accounts = app->Accounts();
  auto it = accounts.begin();
  while (it != accounts.end() && it->second.get() != current) ++it;
  if (it == accounts.end()) return;
  if (forward) {
    if (++it == accounts.end()) it = accounts.begin();
  } else {
    if (it == accounts.begin()) it = accounts.end();
    --it;
  }
  app->SelectAccount(it->second.get());
}

void AddCatalogueObject(QVConfigCommands& section, CatalogueTally& tally, const std::string& name,
               std::shared_ptr<Command> command, int32_t category, int32_t order, int32_t permission,
               uint8_t scope = 0) {
  ++tally.objects;
  section.AddCommand(name, std::move(command), category, order, std::string(), permission, 0, scope);
}
}  // namespace

CatalogueHooks& CatalogueHooks::Instance() {
  static CatalogueHooks hooks;
  return hooks;
}

const std::vector<std::string>& DeveloperCommandNames() {
  static const std::vector<std::string> names = {
      "TestMarketSubscription", "TestLogSorter", "PerfLog", "ZeroBP", "AdminLogoff", "SessionLostLogoff",
      "PeriodicTest", "ChainTest", "AllocPrint", "PhoneLogoff", "WebLogoff", "Restart", "ReloadAccounts",
      "DelayedRefresh", "FakeNight", "FakeQSLogoff", "FakeExecutorLogoff", "ThreadDebug", "UnitTests",
      "UnitTestsScratch", "MarginRateUpdate", "FakeShortLocate", "TimeL1L2", "DisplayL1L2Stats"};
  return names;
}

CatalogueTally RegisterBuiltInCatalogue(QVConfigCommands& section) {
  CatalogueTally tally;
  QVConfig* root = section.Root();
  RegisterCatalogueRows(section, CatalogueRowsBeforeTabs(), tally);
  RegisterCatalogueTabs(section, tally);
  RegisterCatalogueRows(section, CatalogueTierRows(), tally);

  for (int32_t i = 0; i < 14; ++i)
    AddCatalogueObject(section, tally, CommandOEWKey::TypeName(i), MakeCommand<CommandOEWKey>(i), 11, 10500 + i, 0);
  struct Lock {
    const char* name;
    uint32_t bit;
    bool on;
  };
  constexpr std::array<Lock, 6> kLocks = {{{"CommandShiftLockOn", 1, true},
                                           {"CommandShiftLockOff", 1, false},
                                           {"CommandAltLockOn", 4, true},
                                           {"CommandAltLockOff", 4, false},
                                           {"CommandCtrlLockOn", 2, true},
                                           {"CommandCtrlLockOff", 2, false}}};
  for (size_t i = 0; i < kLocks.size(); ++i)
    AddCatalogueObject(section, tally, kLocks[i].name, ModifierLockCommand(kLocks[i].name, kLocks[i].bit, kLocks[i].on), 11,
              10514 + static_cast<int32_t>(i), 0);

  RegisterCatalogueRows(section, CatalogueCloseoutAndCancelRows(), tally);

  for (const std::string& name : DeveloperCommandNames())
    AddCatalogueObject(section, tally, name,
                       MakeCommand<CommandMisc>(name, [name](CommandEnvironment& env) {
                         RunDeveloperFunction(env, name, QVPermissions::kTestMode);
                       }), 1,
                       11900, QVPermissions::kTestMode);
  AddCatalogueObject(section, tally, "SubscriptionCount", MakeCommand<CommandMisc>("SubscriptionCount", [] {
              const CatalogueHooks& hooks = CatalogueHooks::Instance();
              if (!hooks.subscriptionCount) return;
              if (hooks.postToMainFrame)
                hooks.postToMainFrame(hooks.subscriptionCount);
              else
                hooks.subscriptionCount();
            }),
            1, 11900, 0);
  const int32_t browserTest = CatalogueRightsPermission(root, "UserRightsHtmlTestWnd");
  AddCatalogueObject(section, tally, "BrowserTest",
                     MakeCommand<CommandMisc>("BrowserTest", [browserTest](CommandEnvironment& env) {
                       RunDeveloperFunction(env, "BrowserTest", browserTest);
                     }),
                     1, 11900, browserTest);

  AddCatalogueObject(section, tally, "SelectNextAccount", MakeCommand<CommandMisc>("SelectNextAccount", [](CommandEnvironment& env) { StepSelectedAccount(env, true); }),
            1, 12000, 0);
  AddCatalogueObject(section, tally, "SelectPrevAccount",
            MakeCommand<CommandMisc>("SelectPrevAccount", [](CommandEnvironment& env) { StepSelectedAccount(env, false); }), 1, 12001, 0);

  constexpr std::array<const char*, 8> kOptionCancels = {
      "CancelOptionBuys",    "CancelOptionSells",     "CancelNewestOptionOrder", "CancelOldestOptionOrder",
      "CancelOptionBestBid", "CancelOptionBestOffer", "CancelAllForOption",      "CancelAllNonGTCForOption"};
  for (size_t kind = 0; kind < kOptionCancels.size(); ++kind)
    AddCatalogueObject(section, tally, kOptionCancels[kind],
              MakeCommand<CommandOptions>(kOptionCancels[kind],
                                          [kind](CommandManager& manager) {
                                            CommandOptions::RunOptionCancel(manager, static_cast<int32_t>(kind));
                                          }),
              3, 12100, QVPermissions::kOptions, 1);
  return tally;
}

}  // namespace nbcommands
