#include "commands/QVConfigCommands.h"
#include "commands/CommandsSection.h"
#include "Business/accounts/Closeout.h"
#include "commands/CloseoutCommand.h"
#include "commands/CommandLOEMappable.h"
#include "commands/CommandMisc.h"
#include "commands/CommandNamed.h"
#include "commands/CommandOptions.h"
#include "commands/DefaultKeyMaps.h"
#include "commands/KeyCommands.h"
#include "commands/QVPermissions.h"
#include "config/KeyboardMapping.h"
#include "config/QVConfig.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "hook/NimbrelHook.h"

using nborders::loe;

using nbconfig::ConfigSend;
using nbconfig::ConfigValue;
using nbconfig::ConfigValueOptionCommandDef;
using nbconfig::KeyboardMapping;
using nbconfig::QVConfig;
using nbconfig::QVConfigCommandsLink;
using nbconfig::QVKeyStroke;
using nbconfig::kCatRoutes;
using nbconfig::kCatServer;
using nbconfig::kCatUser;
namespace nbcommands {
QVConfigCommands* QVConfigCommands::current = nullptr;

QVConfigCommands* CommandsSectionOf(QVConfig* config) {
  return config ? dynamic_cast<QVConfigCommands*>(config->Commands()) : nullptr;
}

namespace {
// The configuration a section value belongs to (none while it hangs from no section).
QVConfig* HoldingConfig(const nbconfig::ConfigValue& value) {
  return value.Parent() ? value.Parent()->GetConfig() : nullptr;
}
}  // namespace

void ConfigValueCommandSmart::ParseRow(nbconfig::RowFields fields) {
  ConfigValueAtomic::ParseRow(fields);
  if (value) value->ReadConfiguredSets(HoldingConfig(*this));
}

void ConfigValueCommandTable::ParseRow(nbconfig::RowFields fields) {
  ConfigValueSTLMap::ParseRow(fields);
  if (fields.size() < 2) return;
  auto found = value.find(std::string(fields[0]));
  if (found == value.end()) return;
  if (auto smart = std::dynamic_pointer_cast<CommandSmart>(found->second)) smart->ReadConfiguredSets(HoldingConfig(*this));
}

CommandsSectionHooks& QVConfigCommands::Hooks() {
  static CommandsSectionHooks hooks{
      .removeHotKey = [] { XQJKBHook_RemoveKeyboardHook(); },
      .setHotKey =
          [](void* window, unsigned vk, int alt, int ctrl, int shift, unsigned id) {
            XQJKBHook_SetKeyboardHook(window, vk, alt, ctrl, shift, id);
          },
  };
  return hooks;
}

QVConfigCommands::QVConfigCommands(QVConfig* root)
    : QVConfigCommandsLink(root),
      SmartOrder1_New2{Parent(), "SmartOrder1_New2"},
      SmartOrder2_New2{Parent(), "SmartOrder2_New2"},
      SmartOrder3_New2{Parent(), "SmartOrder3_New2"},
      SuperSmartOrder1{Parent(), "SuperSmartOrder1"},
      SuperSmartOrder2{Parent(), "SuperSmartOrder2"},
      SiteApp{Parent(), kCatServer, "SiteApp", {}, true, true, true},
      CommandMap{Parent(), kCatRoutes, "CommandMap", {}, true, true, true},
      PopupCommandMap{Parent(), kCatRoutes, "PopupCommandMap", {}, true, true, true},
      UserCommands{Parent(), kCatRoutes, "UserCommands", {}, true, true, true},
      UserOptCommandVals{Parent(), kCatRoutes, "UserOptCommandVals", {}, true, false, true},
      UserOptCommandStrings{Parent(), kCatRoutes, "UserOptCommandStrings", {}, true, true, true},
      WindowCommands{Parent(), kCatUser, "WindowCommands", {}, true, true, true},
      WindowAccessCmds{Parent(), kCatUser, "WindowAccessCmds", {}, true, true, true},
      catalogue_(std::make_unique<Catalogue>()) {
  // Window and window-access commands are made at run time: their changes stay local.
  WindowCommands.SetSendMode(ConfigSend::kLocal);
  WindowAccessCmds.SetSendMode(ConfigSend::kLocal);

  catalogue_->factories["Smart1"] = [this] { return std::shared_ptr<Command>(SmartOrder1_New2.value); };
  catalogue_->factories["Smart2"] = [this] { return std::shared_ptr<Command>(SmartOrder2_New2.value); };
  catalogue_->factories["Smart3"] = [this] { return std::shared_ptr<Command>(SmartOrder3_New2.value); };
  catalogue_->factories["SuperSmart1"] = [this] { return std::shared_ptr<Command>(SuperSmartOrder1.value); };
  catalogue_->factories["SuperSmart2"] = [this] { return std::shared_ptr<Command>(SuperSmartOrder2.value); };

  if (!root) return;
  if (root->IsCurrent()) current = this;
  auto& handlers = root->Handlers().Impl();
  auto rebuild = handlers.AddCallback(&CommandMap, [this] { RebuildKeyTables(); });
  callbacks_.emplace_back(&CommandMap, rebuild);
  for (ConfigValue* v : std::initializer_list<ConfigValue*>{&PopupCommandMap, &UserCommands, &UserOptCommandVals,
                                                            &WindowCommands, &WindowAccessCmds}) {
    handlers.AddHandler(v, rebuild);
    callbacks_.emplace_back(v, rebuild);
  }
  ConfigValue* loe = &root->Settings().LOECommands;
  callbacks_.emplace_back(loe, handlers.AddCallback(loe, [this] { SyncListOrderEntryCommands(); }));
  callbacks_.emplace_back(&SiteApp, handlers.AddCallback(&SiteApp, [root] { AddSiteAppCommands(root); }));
  handlers_ = root->Handlers().ImplPtr();

  for (ConfigValue* v : std::initializer_list<ConfigValue*>{
           &SmartOrder1_New2, &SmartOrder2_New2, &SmartOrder3_New2, &SuperSmartOrder1, &SuperSmartOrder2, &SiteApp,
           &UserCommands, &UserOptCommandVals, &UserOptCommandStrings, &WindowCommands, &WindowAccessCmds,
           &CommandMap, &PopupCommandMap})
    root->Register(v);
}

QVConfigCommands::~QVConfigCommands() {
  if (current == this) current = nullptr;
  if (auto handlers = handlers_.lock())
    for (auto& [value, holder] : callbacks_) handlers->RemoveHandler(value, holder);
  catalogue_.reset();
  loeCommands_.clear();
  builtIn_.clear();
}

// Registration.

void QVConfigCommands::RegisterCommand(const std::string& name, std::shared_ptr<Command> command) {
  if (!command) return;
  MakePendingRoute(name);  // a catalogue record made before keeps the command it had
  command->SetName(name);
  builtIn_[name] = std::move(command);
}

WrapperPtr QVConfigCommands::AddToCatalogue(const std::string& name, const std::string& description,
                                            int32_t category, int32_t order, uint8_t marker, int32_t scope) {
  auto wrapper = std::make_shared<CommandWrapper>(name, description, category, order, FindCommand(name), marker, scope);
  if (auto [key, found] = GetKeyForCommand(name); found) wrapper->SetKey(key);
  catalogue_->registrations[name] = wrapper;
  return wrapper;
}

void QVConfigCommands::AddCommand(const std::string& name, std::shared_ptr<Command> command, int32_t category,
                                  int32_t order, const std::string& description, int32_t permission, uint8_t marker,
                                  int32_t scope) {
  if (!command) return;
  command->SetPermission(permission);
  if (!description.empty()) command->SetDescription(description);
  RegisterCommand(name, std::move(command));
  AddToCatalogue(name, description.empty() ? name : description, category, order, marker, scope);
}

void QVConfigCommands::AddBuiltInCommand(const std::string& name, uint16_t legacyId, int32_t listener,
                                         int32_t category, int32_t order, const std::string& description,
                                         int32_t permission, uint8_t marker, int32_t scope) {
  auto command = CommandManager::FromLegacyCommand(Root(), name, legacyId, listener);
  if (command) AddCommand(name, std::move(command), category, order, description, permission, marker, scope);
}

void AddSiteAppCommands(QVConfig* config) {
  auto* section = config ? dynamic_cast<QVConfigCommands*>(config->Commands()) : nullptr;
  if (!section) return;
  for (const auto& [name, page] : section->SiteApp.value) {
    auto command = MakeCommand<CommandMisc>(name, [page = page] {
      if (auto& open = QVConfigCommands::Hooks().openSiteApplications) open(page);
    });
    command->SetPermission(0);
    section->RegisterCommand(name, command);
    section->AddToCatalogue(name, name, 1, 1000, 0, 0);
  }
}

// Lookup.

std::shared_ptr<Command> QVConfigCommands::Entry(const CommandTable& table, const std::string& name) {
  auto it = table.find(name);
  return it == table.end() ? nullptr : it->second;
}

std::shared_ptr<Command> QVConfigCommands::FindCommand(const std::string& name) {
  std::shared_ptr<Command> found;
  for (const CommandTable* table : {&UserCommands.value, &UserOptCommandVals.value, &WindowCommands.value,
                                    &WindowAccessCmds.value, &loeCommands_, &builtIn_})
    if ((found = Entry(*table, name))) break;
  if (!found) found = MakePendingRoute(name);
  // Mend: a stored option order definition runs as an option command launching it. The
  // definitions' command objects are not stored, so after a login they are not there until the
  // options page is opened; as a named command a key bound to one did nothing.
  if (!found && UserOptCommandStrings.value.count(name))
    found = MakeCommand<CommandOptions>(
        name, [name](CommandManager& manager) { CommandOptions::LaunchOptionCommand(manager, name); });
  if (!found)
    if (auto it = catalogue_->factories.find(name); it != catalogue_->factories.end()) found = it->second();
  if (!found) return MakeCommand<CommandNamed>(name);
  found->SetName(name);
  return found;
}

std::shared_ptr<Command> QVConfigCommands::FindByDisplayText(const std::string& text) const {
  // The first by name of the made commands and the waiting route commands together.
  const std::string* made = nullptr;
  std::shared_ptr<Command> found;
  for (const auto& [name, command] : builtIn_)
    if (command && command->GetDescription() == text) {
      made = &name;
      found = command;
      break;
    }
  for (const auto& [name, pending] : catalogue_->pendingRoutes)
    if (pending.description == text) {
      if (!made || name < *made) return MakePendingRoute(name);
      break;
    }
  return found;
}

std::pair<QVKeyStroke, bool> QVConfigCommands::GetKeyForCommand(const std::string& name) const {
  auto it = catalogue_->keysByName.find(name);
  if (it == catalogue_->keysByName.end() || it->second.empty()) return {QVKeyStroke(), false};
  return {*it->second.begin(), true};
}

WrapperPtr QVConfigCommands::MakeCommandWrapper(const std::string& name) {
  WrapperPtr wrapper;
  auto make = [&](const std::shared_ptr<Command>& command, bool ownDescription) {
    command->SetName(name);
    wrapper = std::make_shared<CommandWrapper>(name, ownDescription ? command->GetDescription() : command->Name(), 0, 0,
                                               command, 0, 0);
  };
  if (auto c = Entry(UserCommands.value, name)) {
    make(c, false);
  } else if ((c = Entry(UserOptCommandVals.value, name))) {
    make(c, false);
  } else if ((c = Entry(WindowCommands.value, name))) {
    make(c, true);
  } else if ((c = Entry(WindowAccessCmds.value, name))) {
    make(c, true);
  } else if ((c = Entry(loeCommands_, name))) {
    make(c, false);
  } else if (auto it = catalogue_->registrations.find(name); it != catalogue_->registrations.end()) {
    MakePendingRoute(name);
    wrapper = it->second;
  }
  if (wrapper && !wrapper->hasKey)
    if (auto [key, found] = GetKeyForCommand(name); found) wrapper->SetKey(key);
  return wrapper;
}

bool QVConfigCommands::Permitted(const Command& command) {
  return QVPermissions::IsPermitted(Root(), command.GetPermission());
}

std::set<WrapperPtr> QVConfigCommands::ListCommands(int32_t category) {
  std::set<WrapperPtr> out;
  const bool all = category == 0;
  if (all || category == 9) {
    int32_t order = 0;
    for (const auto& [name, command] : UserCommands.value)
      out.insert(std::make_shared<CommandWrapper>(name, name, 9, ++order, command));
    for (const auto& [name, command] : UserOptCommandVals.value)
      out.insert(std::make_shared<CommandWrapper>(name, name, 9, ++order, command));
    for (const auto& [name, command] : loeCommands_)
      if (command) out.insert(std::make_shared<CommandWrapper>(name, name, 9, ++order, command));
  }
  if (category == 12) {
    int32_t order = 0;
    for (const auto& [name, command] : UserOptCommandVals.value)
      out.insert(std::make_shared<CommandWrapper>(name, name, 12, ++order, command, 0, 1));
  }
  if (all || category == 1)
    for (const auto& [name, command] : WindowCommands.value)
      if (command) out.insert(std::make_shared<CommandWrapper>(name, command->GetDescription(), 1, 1, command));
  if (all || category == 2)
    for (const auto& [name, command] : WindowAccessCmds.value)
      if (command) out.insert(std::make_shared<CommandWrapper>(name, command->GetDescription(), 2, 1, command));
  for (const auto& [name, wrapper] : catalogue_->registrations) {
    if (!all && wrapper->category != category) continue;
    if (!wrapper->command) MakePendingRoute(name);
    if (wrapper->command && Permitted(*wrapper->command)) out.insert(wrapper);
  }
  for (const auto& wrapper : out)
    if (!wrapper->hasKey)
      if (auto [key, found] = GetKeyForCommand(wrapper->name); found) wrapper->SetKey(key);
  return out;
}

// Window commands.

void QVConfigCommands::SetWindowCommand(const std::string& name, std::shared_ptr<Command> command) {
  if (command) command->SetName(name);
  CommandTable copy = WindowCommands.value;
  copy[name] = std::move(command);
  WindowCommands.Set(std::move(copy), true);
}

void QVConfigCommands::SetWindowAccessCommand(const std::string& name, std::shared_ptr<Command> command) {
  if (command) command->SetName(name);
  CommandTable copy = WindowAccessCmds.value;
  copy[name] = std::move(command);
  WindowAccessCmds.Set(std::move(copy), true);
}

void QVConfigCommands::RemoveKeys(const std::string& name, bool popupToo) {
  if (auto [key, found] = GetKeyForCommand(name); found) {
    KeyTable copy = CommandMap.value;
    if (copy.erase(key)) CommandMap.Set(std::move(copy), true);
  }
  if (!popupToo) return;
  KeyTable popup = PopupCommandMap.value;
  for (auto it = popup.begin(); it != popup.end(); ++it)
    if (it->second == name) {
      popup.erase(it);
      PopupCommandMap.Set(std::move(popup), true);
      break;
    }
}

bool QVConfigCommands::DeleteWindowCommand(const std::string& name) {
  for (auto* table : {&WindowCommands, &WindowAccessCmds}) {
    if (!table->value.count(name)) continue;
    RemoveKeys(name, table == &WindowCommands);
    CommandTable copy = table->value;
    copy.erase(name);
    table->Set(std::move(copy), true);
    return true;
  }
  return false;
}

// List-order-entry commands.

bool QVConfigCommands::RemoveListOrderEntryCommand(const std::string& name) {
  if (!loeCommands_.count(name)) return false;
  RemoveKeys(name, true);
  loeCommands_.erase(name);
  return true;
}

void QVConfigCommands::SyncListOrderEntryCommands() {
  QVConfig* root = Root();
  if (!root) return;
  auto& definitions = root->Settings().LOECommands;
  std::vector<std::string> stale;
  for (const auto& [name, command] : loeCommands_) {
    size_t colon = name.find(':');
    std::string definition = colon == std::string::npos ? std::string() : name.substr(colon + 1);
    if (!definitions.entries.count(definition)) stale.push_back(name);
  }
  bool created = false;
  if (root->Rights().UserRightsListOrderEntry.value)
    for (const auto& definition : definitions.Keys()) {
      std::string name = "LOE:" + definition;
      if (MakeCommandWrapper(name)) continue;
      loeCommands_[name] = MakeCommand<CommandLOEMappable>(name);
      created = true;
    }
  for (const auto& name : stale) RemoveListOrderEntryCommand(name);
  if (!stale.empty() || created) RebuildKeyTables();
}

// Key tables.

void QVConfigCommands::RebuildKeyTables() {
  QVConfig* root = Root();
  if (!root) return;
  if (root->KeyMapCount() >= 2) RebuildMainMap();
  if (root->KeyMapCount() >= 12) RebuildPopupMap();
}

void QVConfigCommands::RebuildMainMap() {
  KeyboardMapping& map = *Root()->GetKeyMap(1);
  for (QVKeyStroke code : catalogue_->boundKeys) map.Unmap(code);
  catalogue_->boundKeys.clear();
  catalogue_->keysByName.clear();
  for (const auto& [code, name] : CommandMap.value) {
    catalogue_->keysByName[name].insert(code);
    map.Map(code, FindCommand(name));
    catalogue_->boundKeys.insert(code);
    if (auto it = catalogue_->registrations.find(name); it != catalogue_->registrations.end()) it->second->SetKey(code);
  }
  InstallHotKey();
}

void QVConfigCommands::InstallHotKey() {
  auto& hooks = Hooks();
  if (hooks.removeHotKey) hooks.removeHotKey();
  auto [key, found] = GetKeyForCommand(kHotKeyName);
  void* window = found && hooks.mainFrameWindow ? hooks.mainFrameWindow() : nullptr;
  if (window && hooks.setHotKey) {
    uint32_t k = key.code;
    hooks.setHotKey(window, k >> 16, static_cast<int>((k >> 2) & 1), static_cast<int>((k >> 1) & 1),
                    static_cast<int>(k & 1), kHotKeyCommand);
  }
}

void QVConfigCommands::RebuildPopupMap() {
  KeyboardMapping& map = *Root()->GetKeyMap(11);
  map.Clear();
  for (const auto& [code, name] : PopupCommandMap.value) map.Map(code, FindCommand(name));
}

void QVConfigCommands::InitCatalogue() {
  QVConfig* root = Root();
  if (catalogueBuilt_ || !root) return;
  catalogueBuilt_ = true;
  BindDefaultKeys(*root);
  AddDefaultMappableKeys(*root);
  tally_ = RegisterBuiltInCatalogue(*this);
  RebuildKeyTables();
}

void QVConfigCommands::RemoveStoredKey(QVKeyStroke code) {
  KeyTable copy = CommandMap.value;
  if (copy.erase(code)) CommandMap.Set(std::move(copy), true);
}

std::vector<std::string> QVConfigCommands::OptionCommandNames() const {
  std::vector<std::string> names;
  for (const auto& entry : GetOL2CommandMap()) names.push_back(entry.first);
  return names;
}

void QVConfigCommands::OL2CommandsChanged(OptionWindowHost& windows) {
  for (OptionCommandWindow* window : windows.OptionWindows())
    if (window) window->ReapplySettings();
}

void RegisterCommandsLibrary() {
  QVConfigCommandsLink::SetFactory(
      [](QVConfig* root) -> std::unique_ptr<QVConfigCommandsLink> { return std::make_unique<QVConfigCommands>(root); },
      KeyCommandServicesOfCommands());
  // The option command default is held as text: stored values pass through the real form.
  ConfigValueOptionCommandDef::FormNormalizer() = [](std::string_view text) {
    return OL2CommandDef::FromText(text).ToText();
  };
}

}  // namespace nbcommands
