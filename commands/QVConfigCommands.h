#pragma once
// The commands section of the logged-in trader's configuration: the stored smart and super
// smart orders, site applications, key tables, user, option and window commands; and its
// run-time side: the catalogue of registered commands, the lookups by name, description and
// key, the command lists of the pages, the route commands and the key tables it builds into
// key maps 1 and 11 with the system-wide hot key. User-interface thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "commands/Catalogue.h"
#include "commands/CommandCustom.h"
#include "commands/CommandSmart.h"
#include "commands/CommandSmart07.h"
#include "commands/CommandManager.h"
#include "commands/CommandWrapper.h"
#include "commands/OL2CommandDef.h"
#include "config/ConfigValueSTLMap.h"
#include "config/QVConfigCommandsLink.h"
#include "config/QVConfigHandlers.h"
#include "config/QVKeyStroke.h"

namespace nbconfig {

// Texts of the section's map keys and elements.
template <>
struct MapCodec<QVKeyStroke> {
  static std::string Write(QVKeyStroke v) { return v.ToText(); }
  static QVKeyStroke Read(std::string_view t) { return QVKeyStroke::FromText(t); }
};
template <>
struct MapCodec<std::shared_ptr<nbcommands::Command>> {
  static std::string Write(const std::shared_ptr<nbcommands::Command>& v) { return v ? v->ToText() : std::string(); }
  static std::shared_ptr<nbcommands::Command> Read(std::string_view t) { return nbcommands::CommandManager::CreateCommand(t); }
};
template <>
struct MapCodec<nbcommands::OL2CommandDef> {
  static std::string Write(const nbcommands::OL2CommandDef& v) { return v.ToText(); }
  static nbcommands::OL2CommandDef Read(std::string_view t) { return nbcommands::OL2CommandDef::FromText(t); }
};

// A stored smart order: the definition text of the command; a text that does not make a
// command of the class gives a new one with default parameters. Changes compare objects.
template <class T>
struct ValueText<std::shared_ptr<T>> {
  static std::string Write(const std::shared_ptr<T>& v) { return v ? v->ToText() : std::string(); }
  static std::shared_ptr<T> Read(std::string_view t) {
    if (auto made = std::dynamic_pointer_cast<T>(nbcommands::CommandManager::CreateCommand(t))) return made;
    return nbcommands::MakeCommand<T>();
  }
  static bool Differs(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) { return a != b; }
};

}  // namespace nbconfig

namespace nbcommands {

class OptionWindowHost;

// A stored smart order; one read from a row takes the market sets it still follows from the
// quotes section of the configuration holding it.
class ConfigValueCommandSmart : public nbconfig::ConfigValueAtomic<std::shared_ptr<CommandSmart>> {
 public:
  ConfigValueCommandSmart(nbconfig::QVConfigParent* parent, std::string_view key)
      : ConfigValueAtomic(parent, nbconfig::kCatRoutes, key, nullptr, true, true, true) {}
  void ParseRow(nbconfig::RowFields fields) override;
};
class ConfigValueCommandSmart07 : public nbconfig::ConfigValueAtomic<std::shared_ptr<CommandSmart07>> {
 public:
  ConfigValueCommandSmart07(nbconfig::QVConfigParent* parent, std::string_view key)
      : ConfigValueAtomic(parent, nbconfig::kCatRoutes, key, nullptr, true, true, true) {}
};

// A table of named commands; a smart command read from a row takes its market sets as a
// stored smart order does.
class ConfigValueCommandTable : public nbconfig::ConfigValueSTLMap<std::string, std::shared_ptr<Command>> {
 public:
  using ConfigValueSTLMap::ConfigValueSTLMap;
  void ParseRow(nbconfig::RowFields fields) override;
};

using KeyTable = std::map<nbconfig::QVKeyStroke, std::string>;
using CommandTable = std::map<std::string, std::shared_ptr<Command>>;
using WrapperPtr = std::shared_ptr<CommandWrapper>;

// What the section reaches outside the configuration: the system-wide hot key (the hook
// library), the main frame's window and the site-application pages. Tests install their own.
struct CommandsSectionHooks {
  // XQJKBHook_RemoveKeyboardHook and XQJKBHook_SetKeyboardHook.
  std::function<void()> removeHotKey;
  std::function<void(void* window, unsigned virtualKey, int alt, int ctrl, int shift, unsigned commandId)> setHotKey;
  // The main frame's window handle; null while there is none.
  std::function<void*()> mainFrameWindow;
  // Application::OpenSiteApplications with the page of a site application.
  std::function<void(const std::string& page)> openSiteApplications;
};

class QVConfigCommands : public nbconfig::QVConfigCommandsLink {
 public:
  static constexpr unsigned kHotKeyCommand = 30000;
  static constexpr const char* kHotKeyName = "Show Application When Hidden";

  // The commands section of the current configuration; null when there is none.
  static QVConfigCommands* current;
  static CommandsSectionHooks& Hooks();

  explicit QVConfigCommands(nbconfig::QVConfig* root);
  ~QVConfigCommands() override;

  // Registration.
  void RegisterCommand(const std::string& name, std::shared_ptr<Command> command);
  WrapperPtr AddToCatalogue(const std::string& name, const std::string& description, int32_t category, int32_t order,
                            uint8_t marker = 0, int32_t scope = 0);
  void AddCommand(const std::string& name, std::shared_ptr<Command> command, int32_t category, int32_t order,
                  const std::string& description, int32_t permission, uint8_t marker = 0, int32_t scope = 0);
  void AddBuiltInCommand(const std::string& name, uint16_t legacyId, int32_t listener, int32_t category,
                         int32_t order, const std::string& description, int32_t permission, uint8_t marker = 0,
                         int32_t scope = 0);
  // Route commands: up to eighteen custom order commands of a venue or order type.
  using RouteTransform = std::function<std::shared_ptr<CommandCustom>(std::shared_ptr<CommandCustom>)>;
  void AddRouteCommand(const std::string& name, const std::string& routeText, int32_t order, int32_t permission,
                       bool switch1, bool switch2, RouteTransform transform);
  void AddRouteCommand(const std::string& name, const std::string& routeText, int32_t order, int32_t permission,
                       bool switch1, bool switch2) {
    AddRouteCommand(name, routeText, order, permission, switch1, switch2, nullptr);
  }
  void AddRouteCommand(const std::string& name, int32_t order, int32_t permission) {
    AddRouteCommand(name, name, order, permission, true, false, nullptr);
  }

  // Lookup.
  std::shared_ptr<Command> FindCommand(const std::string& name);
  std::shared_ptr<Command> FindByDisplayText(const std::string& text) const;
  std::pair<nbconfig::QVKeyStroke, bool> GetKeyForCommand(const std::string& name) const;
  WrapperPtr MakeCommandWrapper(const std::string& name);
  std::set<WrapperPtr> ListCommands(int32_t category);

  // Window commands.
  void SetWindowCommand(const std::string& name, std::shared_ptr<Command> command);
  void SetWindowAccessCommand(const std::string& name, std::shared_ptr<Command> command);
  bool DeleteWindowCommand(const std::string& name);

  // List-order-entry commands.
  bool RemoveListOrderEntryCommand(const std::string& name);
  void SyncListOrderEntryCommands();
  const CommandTable& ListOrderEntryCommands() const { return loeCommands_; }

  // Key tables into key maps 1 and 11, and the hot key.
  void RebuildKeyTables() override;
  void RemoveStoredKey(nbconfig::QVKeyStroke code) override;
  std::vector<std::string> OptionCommandNames() const override;
  // The option command definitions by name.
  const std::map<std::string, OL2CommandDef>& GetOL2CommandMap() const { return UserOptCommandStrings.value; }
  // Every open options quote window of the host re-applies its settings (its hot-button bar
  // among them).
  static void OL2CommandsChanged(OptionWindowHost& windows);
  // The default keys, the mappable keys and the built-in catalogue, once; then the stored key
  // tables bind over the defaults.
  void InitCatalogue() override;
  bool CatalogueBuilt() const { return catalogueBuilt_; }
  const CatalogueTally& Tally() const { return tally_; }

  // Both make every route command still waiting for its first use.
  const CommandTable& BuiltInCommands() const {
    MakeAllPendingRoutes();
    return builtIn_;
  }
  const std::map<std::string, WrapperPtr>& Registrations() const {
    MakeAllPendingRoutes();
    return catalogue_->registrations;
  }

  // The settings, in declaration order (set up in the constructor: initialisers here cost
  // every includer's compile).
  ConfigValueCommandSmart SmartOrder1_New2;
  ConfigValueCommandSmart SmartOrder2_New2;
  ConfigValueCommandSmart SmartOrder3_New2;
  ConfigValueCommandSmart07 SuperSmartOrder1;
  ConfigValueCommandSmart07 SuperSmartOrder2;
  nbconfig::ConfigValueSTLMap<std::string, std::string> SiteApp;
  nbconfig::ConfigValueSTLMap<nbconfig::QVKeyStroke, std::string> CommandMap;
  nbconfig::ConfigValueSTLMap<nbconfig::QVKeyStroke, std::string> PopupCommandMap;
  ConfigValueCommandTable UserCommands;
  ConfigValueCommandTable UserOptCommandVals;
  nbconfig::ConfigValueSTLMap<std::string, OL2CommandDef> UserOptCommandStrings;
  ConfigValueCommandTable WindowCommands;
  ConfigValueCommandTable WindowAccessCmds;

 private:
  // The system-wide hot key of "Show Application When Hidden", the last step of every rebuild
  // of the main key map: removed, then installed again when the command has a key and the
  // main frame's window exists.
  void InstallHotKey();
  // A route command is catalogued at once and made on its first use: most are never run.
  struct RouteRow;
  struct PendingRoute {
    std::shared_ptr<const RouteRow> row;
    std::string description;
    int32_t permission;
    uint8_t variant;
  };
  struct Catalogue {
    std::map<std::string, WrapperPtr> registrations;
    std::map<std::string, PendingRoute> pendingRoutes;
    std::map<std::string, std::function<std::shared_ptr<Command>()>> factories;
    std::map<std::string, std::set<nbconfig::QVKeyStroke>> keysByName;
    std::set<nbconfig::QVKeyStroke> boundKeys;
  };
  static std::shared_ptr<Command> Entry(const CommandTable& table, const std::string& name);
  // Removes a key from "CommandMap" and the first "PopupCommandMap" entry naming the command.
  void RemoveKeys(const std::string& name, bool popupToo);
  void RebuildMainMap();
  void RebuildPopupMap();
  bool Permitted(const Command& command);
  // Makes the waiting route command of that name into the built-in table and its catalogue
  // record; null when none waits under it.
  std::shared_ptr<Command> MakePendingRoute(const std::string& name) const;
  void MakeAllPendingRoutes() const;

  bool catalogueBuilt_ = false;
  CatalogueTally tally_;
  mutable CommandTable builtIn_;  // route commands are made into it on first use
  CommandTable loeCommands_;
  std::unique_ptr<Catalogue> catalogue_;
  std::vector<std::pair<nbconfig::ConfigValue*, nbconfig::ConfigCallbackHolder>> callbacks_;
  std::weak_ptr<nbconfig::QVConfigHandlersImpl> handlers_;
};

// The site applications of the configuration's "SiteApp" as catalogued commands.
void AddSiteAppCommands(nbconfig::QVConfig* config);

// Registers the commands section's factory with the configuration and the key maps' command
// services; the program and the tests call it once before the configuration is made.
void RegisterCommandsLibrary();

}  // namespace nbcommands
