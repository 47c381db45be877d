#pragma once
// The configuration root of one account: the top of its settings tree, the registry of its
// values, the changed set batched into change notices, the update path to the configuration
// server with its table of rows that could not be sent yet, and the observer of the
// configuration service's messages.
//
// Lifecycle of the logged-in trader's configuration (all on the user-interface thread):
//   QVConfig cfg(login, true, hosts);  // creates and registers its settings (config/QVConfigSettings.h)
//                                      // and sections; becomes QVConfig::current; loading
//   cfg.SetServiceLink(&service);  // ServiceConfig (config/ServiceConfig.h)
//   cfg.SetPassword(password);     // kept for re-login requests only, never logged or traced
//   rows (809) are applied to registered values as they arrive
//   login completion, for every account's configuration:
//     cfg.SetupBeneficial(isCurrent);  // clears loading, attaches to the service's messages
//     cfg.MigrateSettings();           // current configuration only
//     cfg.SaveCopy(); cfg.NotifyAllWatchers();
//     ... services configured ...  cfg.CallSectionsAfterLoad();
//   a later end of rows (810) tells every watcher again; at shutdown ReplayPendingRows().
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "config/ConfigSectionHosts.h"
#include "config/ConfigValue.h"
#include "runtime/Observable.h"
#include "runtime/ObserverSet.h"
#include "runtime/Observer.h"

namespace nbconfig {

class QVConfigHandlers;
class QVConfigImpl;
struct QVConfigHeld;
class ConfigScreen;
class ConfigMessageLog;
class ConfigAccounts;
class ConfigServices;
class ConfigServiceLink;
class KeyboardMapping;
struct QVKeyStroke;
class SymbolHistory;
struct QuoteWindowSettings;
struct l1FieldList;
class QVConfigSettings;
class QVConfigBase;
class QVConfigRights;
class QVConfigServers;
class QVConfigTest;
class QVConfigTrading;
class QVConfigLinking;
class QVConfigGroups;
class QVConfigLayout;
class ConfigAccount;
class QVConfigQuotes;
class QVConfigCommandSettings;
class QVConfigMMBoxes;
class QVConfigCommandsLink;
class QVConfigWindows;
class QVConfigStyle;
class QVConfigAlerts;
class QVConfigOptionDefaults;
class OpenOrdersSource;
class ConfigValueBool;
class ConfigValueLong;
template <class K>
class ConfigValueMapOf;

class QVConfig : public nbrt::Observer, public nbrt::Observable, public QVConfigParent {
 public:
  // A configuration created as current becomes QVConfig::current until it is destroyed. The
  // hosts and the account that owns the configuration (if any) outlive it; its sections reach
  // them.
  QVConfig(std::string ownerId, bool makeCurrent, ConfigSectionHosts hosts, ConfigAccount* account = nullptr);
  ~QVConfig() override;
  QVConfig(const QVConfig&) = delete;
  QVConfig& operator=(const QVConfig&) = delete;

  // The logged-in trader's configuration; null when there is none.
  static QVConfig* current;

  // QVConfigParent: the root has no parent and no key of its own.
  QVConfigParent* GetParent() const override { return nullptr; }
  QVConfig* GetConfig() override { return this; }
  const std::string& GetKey() const override { return noKey_; }
  void OnChildChanged() override {}

  // Observer: the configuration service's messages and connection events.
  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "Config"; }

  const std::string& OwnerId() const { return ownerId_; }
  ConfigAccount* Account() const { return account_; }
  // The neighbours the sections' handlers reach, handed when the root was made.
  ConfigScreen& Screen() const { return screen_; }
  ConfigMessageLog& MessageLog() const { return messageLog_; }
  ConfigAccounts& Accounts() const { return accounts_; }
  ConfigServices& Services() const { return services_; }
  // Shows the message box from the root's queue once the running handler has returned.
  void ShowMessageBoxLater(std::string text);
  bool IsCurrent() const { return isCurrent_; }

  // Registry of the tree's values by key (the first field of a row), ordered bytewise. A key
  // is held once: registering a second value under it keeps the first (and returns false).
  bool Register(ConfigValue* value);
  bool IsRegistered(const ConfigValue* value) const;
  ConfigValue* Find(const std::string& key) const;
  ConfigValue* FindValueForRow(const std::string& key) const { return Find(key); }
  const std::map<std::string, ConfigValue*>& Registry() const { return registry_; }

  // Local files. The snapshot is written at shutdown and never read. It replaces the
  // earlier one only once complete on disk; false (and a log line) when it could not.
  std::filesystem::path SnapshotPath() const;
  bool WriteSnapshot() const;
  // Layout settings text: "Version 1", then the rows of the exportable values (or of
  // every value with `all`).
  void WriteLayoutText(std::ostream& out, bool all) const;
  // Reads and applies a layout text: false, changing nothing, without the "Version 1"
  // header; else the exportable values are reset and the rows applied up to the first one
  // cut short inside its key or with an empty key.
  bool ReadLayoutText(std::istream& in);
  static bool IsLayoutExportable(const ConfigValue& v);
  // Hooks of the neighbours a layout read calls on: the window-id allocation and the
  // sections' after-load pass.
  void SetLayoutHooks(std::function<void()> clearWindowIds, std::function<void()> afterLoad) {
    clearWindowIds_ = std::move(clearWindowIds);
    afterLoad_ = std::move(afterLoad);
  }
  // Open-orders list of the owning account ("<owner>.nba"); false when not written. The text
  // is made from the account on its thread (nothing when its switch turns the file off); the
  // file may be written elsewhere (OpenOrdersKeeper writes it as the orders change).
  std::filesystem::path OpenOrdersPath() const;
  std::optional<std::string> OpenOrdersText(const OpenOrdersSource& account) const;
  bool WriteOpenOrdersFile(const OpenOrdersSource& account) const;

  // Per-window settings: maps keyed by window id, entered by the layout section.
  void AddWindowIdMap(ConfigValueMapOf<int32_t>* map) { windowIdMaps_.insert(map); }
  void RemoveWindowIdMap(ConfigValueMapOf<int32_t>* map) { windowIdMaps_.erase(map); }
  // Copies every per-window entry of one window id to another (the windows' copy handler).
  void CopyWindowEntries(int32_t from, int32_t to);
  // Window ids referenced by saved detached states, and the allocation they are marked in.
  void SetWindowIdHooks(std::function<std::set<int32_t>()> referencedIds, std::function<void(int32_t)> markAllocated) {
    referencedIds_ = std::move(referencedIds);
    markAllocated_ = std::move(markAllocated);
  }
  // Reserves a window id read from a stored per-window entry.
  void MarkWindowIdAllocated(int32_t id);
  // Drops per-window entries of windows no saved state references.
  void CollectLayoutWindowKeys();

  // Changed set and its one-shot flush.
  void NoteChanged(ConfigValue* value);
  const std::set<ConfigValue*>& ChangedValues() const { return changed_; }
  std::set<ConfigValue*> TakeChanged();
  // Called when the first value joins an empty changed set; replaces the built-in flush arm.
  void SetFlushArm(std::function<void()> arm) { armFlush_ = std::move(arm); }
  // Runs the flush now (the armed task does the same later).
  void FlushChanges();

  // Update path.
  void SetServiceLink(ConfigServiceLink* link) { link_ = link; }
  ConfigServiceLink* ServiceLink() const { return link_; }
  void SendUpdateRequest(ConfigRow row, ConfigSend send = ConfigSend::kPost);
  void SendDeleteRequest(const KeyPath& keyPath, ConfigSend send = ConfigSend::kPost);
  // Bulk update (830) when the service accepts it now; false otherwise.
  bool SendMassiveUpdate(const ConfigRows& rows);
  void ForgetUnsent(const KeyPath& keyPath);
  void NoteUnsentUpdate(const KeyPath& keyPath, std::string text);
  void NoteUnsentDelete(const KeyPath& keyPath);
  // Pending rows by key path: a text for an update, nothing for a delete.
  const std::map<KeyPath, std::optional<std::string>>& PendingRows() const { return pendingRows_; }
  // True while a row the server sent is being applied.
  bool ApplyingServerRow() const { return applyingServerRow_; }
  // Sends every pending row the service accepts now (at shutdown). Returns how many went.
  int ReplayPendingRows();
  // The settings a copy to another trader takes: user, route, rights, installation and
  // trading-limit settings.
  static constexpr uint16_t kCopiedCategories = kCatUser | kCatRoutes | kCatRights | kCatInstall | kCatTrading;
  // Copies every persistent value with a category bit of the mask to another trader: the main
  // frame first stores its layout, then the values' rows go in one settings-copy request with
  // that trader's password, which the server checks (with this login's right to write those
  // categories) before it writes anything; its answer (849) reaches the service's observers.
  // False, with nothing sent, when the service does not accept requests now.
  bool SendCategoryTo(const std::string& ownerId, std::string password, uint16_t categories);

  // Login state. The password is kept for re-login requests only: never logged or traced.
  void SetPassword(std::string password) { password_ = std::move(password); }
  // The login handed to a restarted program through its standard input only.
  const std::string& PasswordForRestart() const { return password_; }
  // Re-login form: with links (811) when the provider is set, else 824.
  void SetReloginLinks(std::function<std::vector<std::pair<int32_t, int32_t>>()> links) {
    reloginLinks_ = std::move(links);
  }
  // The machine's local addresses for login requests ("127.0.0.1" when none are given).
  void SetLocalAddresses(std::vector<std::string> addresses) { localAddresses_ = std::move(addresses); }
  // Sends the login request for the kept login name and password.
  void SendRelogin();
  bool IsLoading() const { return loading_; }

  // After the configuration has arrived or been reloaded: clears the loading flag and
  // attaches the root to the configuration service's messages.
  void SetupBeneficial(bool isCurrent);
  // Brings settings stored by older versions up to date (current configuration only).
  void MigrateSettings();
  // Finds and registers the outside windows of the stored links (text as "SavedGLinks").
  static void FindStoredLinkedWindows(const std::string& stored);
  // Every registered value to the change handlers, as if all had changed.
  void NotifyAllWatchers();
  // After-load hooks of the sections: the current-only sections first (linking, quotes,
  // style, alerts, commands, command settings, groups, layout, windows), then handlers,
  // rights, servers, test and trading; then the passes added with AddAfterLoad.
  void AddAfterLoad(std::function<void()> fn) { sectionsAfterLoad_.push_back(std::move(fn)); }
  void CallSectionsAfterLoad();
  std::vector<QVConfigBase*> AfterLoadOrder() const;
  // Market status letter from the quote service: at the close (or the extended session's
  // opening) after a trading session the non-GTC orders are cancelled when the trading section
  // asks for it; every letter becomes the last market status.
  void OnMarketStatus(char letter);
  char LastMarketStatus() const { return lastMarketStatus_; }
  // Neighbours the root calls on: the cancel of non-GTC orders ("CancelAll-NonGTC"), the quote
  // data refresh (with its "ECNs only" flag), the application's VPN switch, its mock accounts,
  // the connection check after a loss of the configuration connection, the account windows'
  // redraw and the route display names.
  struct Hooks {
    std::function<void()> cancelNonGtc;
    std::function<void(bool ecnsOnly)> updateQuoteData;
    std::function<char()> applicationMarketStatus;
    std::function<void(bool)> vpnSwitch;
    std::function<void()> updateMockAccounts;
    std::function<void()> connectionLost;
    // The configuration connection is back: the application forgets the time of its loss.
    std::function<void()> connectionEstablished;
    // A server moved (1304): kind 'X' an account's executor, 'Q' the quote server.
    std::function<void(char kind, const std::string& account, const std::string& host)> serverChange;
    std::function<void(bool counts, bool pnl)> redrawAccountWindows;
    std::function<std::string(const std::string&)> marketAlias;
    std::function<void()> storeLayout;  // the main frame stores its layout into the settings
    std::function<void(const std::string&)> adminCommands;
    // A general operation for the quote notifier's observers: 2 tier sizes changed, 3 rebuild books.
    std::function<void(int op)> quoteGeneralOp;
  };
  Hooks& NeighbourHooks() { return hooks_; }
  void ToggleHideCnt();
  void ToggleHidePnL();
  bool HideCounts() const { return hideCounts_; }
  bool HidePnL() const { return hidePnL_; }
  std::string TranslateRouteName(const std::string& name, bool raw) const;
  // A position changed by an execution: the symbol is no longer hidden, and its traded entry
  // takes today's date, the shares and the price (to 6 decimals).
  void NoteTradedSymbol(const std::string& symbol, int32_t shares, double price);
  // Administrator texts of the history (with their source) and its end; the end shows the
  // last ordinary text unless a live one was shown (through the message-line hook).
  void OnAdminHistory(const std::string& text, const std::string& source);
  void OnAdminHistoryEnd();
  // A live administrator text: "[cmd]: " hands the rest to the administrator commands; an
  // ordinary text is shown; market status texts become status letters.
  void OnAdminInfo(const std::string& text);
  // The administrator ended the session (reason 1 "Admin Exit") or it timed out (2).
  void OnAdminLogoff(bool adminExit);
  void SetMessageLineHook(std::function<void(const std::string&)> hook) { showMessage_ = std::move(hook); }
  // Saves a copy of every registered value (RestoreCategories puts them back).
  void SaveCopy();
  // Restores the saved copies of the values with a category bit of the mask (the pending
  // restore mask when 0 is given) and clears the pending mask.
  void RestoreCategories(uint16_t categories = 0);

  // Web-authentication token for the current configuration (dropped for any other).
  void RequestAuthToken(std::function<void(const std::string&, const std::string&, const std::string&)> callback);

  // How the program ends when the server forces a disconnect: reason 4 "Phone Logging In",
  // 5 "Web Logging In", 6 "Another Device Logging In".
  void SetTerminateHook(std::function<void(int reason, const std::string& text)> hook) { terminate_ = std::move(hook); }

  // The settings directly under the root (config/QVConfigSettings.h).
  QVConfigSettings& Settings() { return *settings_; }
  // Sections: rights, servers, test and trading in every configuration; the others in the
  // current one only (null elsewhere).
  QVConfigRights& Rights() { return *rights_; }
  QVConfigServers& Servers() { return *servers_; }
  QVConfigTest& Test() { return *test_; }
  QVConfigTrading& Trading() { return *trading_; }
  QVConfigLinking* Linking() { return linking_.get(); }
  QVConfigGroups* Groups() { return groups_.get(); }
  QVConfigLayout* Layout() { return layout_.get(); }
  // True when the rights' market-data entitlements hold "OPTIONS".
  bool HasOptionsEntitlement();
  QVConfigQuotes* Quotes() { return quotes_.get(); }
  QVConfigCommandSettings* CommandSettings() { return commandSettings_.get(); }
  QVConfigMMBoxes* MMBoxes() { return mmBoxes_; }
  QVConfigWindows* Windows() { return windows_.get(); }
  QVConfigStyle* Style() { return style_.get(); }
  QVConfigAlerts* Alerts() { return alerts_.get(); }
  // The option and complex order entry defaults of the trading settings (current only).
  QVConfigOptionDefaults* OptionDefaults() { return optionDefaults_.get(); }
  // The commands section (made by the factory the commands library registers; null without).
  QVConfigCommandsLink* Commands() { return commands_.get(); }

  // Derived values.
  // Effective price increment of a modifier combination (0 none, 1 Shift, 2 Ctrl, 3 Shift+Ctrl,
  // 4 Alt, 5 Shift+Alt, 6 Ctrl+Alt), taken from the decimal increment or, when that is 0, from
  // the fractional one (which then also becomes the decimal one).
  void ApplyPriceIncrementPreset(int modifiers);
  double PriceIncrement(int modifiers) const;
  static double ConvertFractionIncrement(double x);
  int32_t GetPriceDenominator(double price) const;
  void UpdatePriceDenominators();
  int32_t GetSizeDivisor() const;
  void UpdateSizeDivisor();
  // Process-wide quote scaling the quote code reads.
  static std::atomic<int32_t> priceDenominatorBelow10;
  static std::atomic<int32_t> priceDenominatorFrom10;
  static std::atomic<int32_t> sizeDivisor;
  struct RouteOrder {
    bool buy = true;
    std::string route;
    char orderFlag = ' ';
    bool preferBidOffer = false;
    double price = 0;
    double bid = 0;
    double ask = 0;
    bool soesRoute = false;   // the trading section treats the route as SOES for this symbol
    bool nyseListed = false;
    char marketStatus = ' ';  // the application's current market status letter
  };
  // Time in force in seconds of an order on a route.
  uint32_t GetRouteTimeInForce(const RouteOrder& order) const;
  static uint16_t ParseUnsignedShort(std::string_view text);
  static int SortedStringListLess(std::string_view a, std::string_view b);
  static std::string BracketTag(std::string_view tag) { return "[" + std::string(tag) + "]"; }
  QVConfigHandlers& Handlers() { return *handlers_; }
  QVConfigImpl& Impl() { return *impl_; }

  // Quote window settings texts ("Q2Fonts", "Q2L1Flds", ...) read into the quote window's
  // settings, malformed texts reset to their defaults and derived texts stored. Throws
  // std::runtime_error for a text of the right length with a wrong tag.
  void ApplyQuoteSettingsText();
  void SetLevel1Layout(std::string text);
  void SetOptLevel1Layout(std::string text);
  QuoteWindowSettings& QuoteSettings();
  // The stock level 1 field catalogue is the member l1FieldCatalogue (declared last).

  // Skins: whole looks of the quote window in one text, kept in 16 named slots ("." is free).
  enum : unsigned { kShiftHeld = 1, kCtrlHeld = 2, kAltHeld = 4 };
  // Modifier keys held at the moment pick the built-in looks for "[Default Skin]".
  void ApplySkin(const std::string& name, unsigned heldModifiers = 0);
  // The skin picked from a list, with the modifier keys held while it was picked.
  void SelectSkinByName(const std::string& name, unsigned heldModifiers) { ApplySkin(name, heldModifiers); }
  void ApplySkinText(const std::string& text);
  std::string BuildSkinText() const;
  std::string GetSkinText(const std::string& name) const;
  // Stores into a slot; a negative index picks the last slot of that name, else the first
  // free one, and stores nothing (returning the index) when there is neither.
  int StoreSkin(int index, const std::string& name, const std::string& text);
  int CountNamedSkins() const;
  std::string SkinNameAt(int index) const;

  // Keyboard maps 0 to 13: the current configuration creates them with itself; map i, or
  // null when i is not below the number of maps.
  KeyboardMapping* GetKeyMap(uint32_t i);
  size_t KeyMapCount() const;
  // Creates the fourteen maps when there are none.
  void CreateKeyMaps();
  // Map `number` (0 to 13), the maps created first when there are none.
  KeyboardMapping& KeyMap(int number);
  // Keys that may be mapped (the forced modifiers of bare keys apply to these).
  const std::set<QVKeyStroke>& MappableKeys() const;
  void AddMappableKey(uint32_t virtualKey, uint32_t modifiers);
  // Withdraws a key: from the mappable keys, from map 1 (with its reservation and closeout
  // layer) and from the stored key table "CommandMap".
  void UnmapKey(uint32_t virtualKey, uint32_t modifiers);
  // Start-up of the default account's configuration: the default key bindings, the mappable
  // keys and the built-in command catalogue of the commands section; a second call does nothing.
  void Init();
  // Tier-size key settings of index 0 to 13 (numpad 0 to 9, divide, multiply, subtract, add);
  // null for any other index.
  ConfigValueBool* GetTierSizeEnabledValue(int index);
  ConfigValueLong* GetTierSizeValue(int index);
  // The text stored for a typed symbol in "MMB_StockShortcut", else the typed text.
  std::string ExpandStockShortcut(const std::string& text) const;
  // Keypad keys bound to the tier-size commands while "TS_QuoteNumberSetTierSize" is on.
  void ApplyTierSizeKeys();
  // Key "5" bound to the tier-size change in keyboard map 3 while "TS_FIVE" is on.
  void ApplyFiveKey();

  void NoteSymbolUse(const std::string& symbol);
  const SymbolHistory& Symbols() const;
  // Runs fn later from the root's own queue; false when the root has no queue.
  bool PostToOwner(std::function<void()> fn);

 private:
  // One row of a layout text; false when the reading ends.
  bool ReadLayoutRow(std::istream& in);
  bool ServiceAccepts() const;
  void OnRow(RowFields fields);

  std::string ownerId_;
  ConfigAccount* account_;
  ConfigScreen& screen_;
  ConfigMessageLog& messageLog_;
  ConfigAccounts& accounts_;
  ConfigServices& services_;
  std::string noKey_;
  bool isCurrent_;
  bool loading_ = true;
  // Set while a row from the server is applied: the server already holds that value.
  bool applyingServerRow_ = false;
  std::string password_;
  std::map<std::string, ConfigValue*> registry_;
  // The registry's entries by a hash of their keys, for the lookup of every received row:
  // open addressing in a power-of-two table kept at most half full (empty slots null).
  std::vector<const std::pair<const std::string, ConfigValue*>*> index_;
  std::function<void()> clearWindowIds_;
  std::function<void()> afterLoad_;
  std::unordered_set<ConfigValueMapOf<int32_t>*> windowIdMaps_;
  std::function<std::set<int32_t>()> referencedIds_;
  std::function<void(int32_t)> markAllocated_;
  std::set<ConfigValue*> changed_;
  std::function<void()> armFlush_;
  ConfigServiceLink* link_ = nullptr;
  std::map<KeyPath, std::optional<std::string>> pendingRows_;
  std::function<std::vector<std::pair<int32_t, int32_t>>()> reloginLinks_;
  std::vector<std::string> localAddresses_;
  std::vector<std::function<void()>> sectionsAfterLoad_;
  std::function<void(int, const std::string&)> terminate_;
  std::function<void(const std::string&)> showMessage_;
  Hooks hooks_;
  char lastMarketStatus_ = ' ';
  bool hideCounts_ = false;
  bool hidePnL_ = false;
  nbrt::attachment serviceAttachment_;
  std::unique_ptr<QVConfigSettings> settings_;
  std::unique_ptr<QVConfigRights> rights_;
  std::unique_ptr<QVConfigServers> servers_;
  std::unique_ptr<QVConfigTest> test_;
  std::unique_ptr<QVConfigTrading> trading_;
  std::unique_ptr<QVConfigLinking> linking_;
  std::unique_ptr<QVConfigGroups> groups_;
  std::unique_ptr<QVConfigLayout> layout_;
  std::unique_ptr<QVConfigQuotes> quotes_;
  std::unique_ptr<QVConfigCommandSettings> commandSettings_;
  std::unique_ptr<QVConfigCommandsLink> commands_;
  std::unique_ptr<QVConfigStyle> style_;
  std::unique_ptr<QVConfigAlerts> alerts_;
  std::unique_ptr<QVConfigWindows> windows_;
  std::unique_ptr<QVConfigOptionDefaults> optionDefaults_;
  QVConfigMMBoxes* mmBoxes_ = nullptr;  // owned by the windows section
  double increments_[7] = {0, 0, 0, 0, 0, 0, 0};
  // The quote window settings, key maps, symbol history and the like (config/QVConfigHeld.h).
  std::unique_ptr<QVConfigHeld> held_;
  std::unique_ptr<QVConfigHandlers> handlers_;
  std::unique_ptr<QVConfigImpl> impl_;

 public:
  // The stock level 1 field catalogue (field number = position from 1), with the user's
  // labels; filled when the settings are migrated, written back by the layout editor. Held
  // with the root's other window state, so declared after it.
  l1FieldList& l1FieldCatalogue;
};

}  // namespace nbconfig
