/*
 * Holds one account's settings tree together: construction makes the sections and registers values
 * by key, rows from the configuration service are routed to those values, and local changes go
 * back as update or delete requests. Changed values gather in a set whose flush is armed once per
 * batch. Updates and deletes that cannot be posted wait in a table by key path until they are
 * replayed or superseded. HandleMessage takes in service rows, administrator texts and connection
 * events, and much of that work applies only to the configuration created as current. Neighbours
 * are reached through hooks that are tested before use, so an unset hook means the step is skipped
 * or a default is taken.
 */
#include "config/QVConfig.h"

#include "config/AdminMessages.h"
#include "config/LinkedAppWindows.h"
#include "config/SymbolEntitlements.h"

#include <boost/asio/ip/host_name.hpp>
#include <bit>
#include <stdexcept>
#include <typeinfo>

#include "config/ConfigMessages.h"
#include "config/ConfigValueAggregate.h"
#include "config/FlatKeyedStore.h"
#include "config/QVConfigAlerts.h"
#include "config/QVConfigHandlers.h"
#include "config/QVConfigHeld.h"
#include "config/QVConfigImpl.h"
#include "config/QVConfigCommandSettings.h"
#include "config/QVConfigCommandsLink.h"
#include "config/QVConfigGroups.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigLinking.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigServers.h"
#include "config/QVConfigStyle.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "config/QVConfigWindows.h"
#include "config/ConfigServiceLink.h"
#include "config/ServiceConfig.h"
#include "net/InternalMessages.h"
#include "net/NetLog.h"
#include "runtime/TextHelpers.h"

using nbrt::Message;
using nbrt::Observable;
using nbrt::attachment;
using nbrt::ObserverSet;

namespace nbconfig {

namespace InternalMessages = nbnet::InternalMessages;

using nbrt::RoundToFraction;

QVConfig* QVConfig::current = nullptr;

// Members are initialised in the order the class declares them, not in the order written here.
// held_ must stay declared before l1FieldCatalogue, since that reference binds to a field inside
// the object held_ owns.
QVConfig::QVConfig(std::string ownerId, bool makeCurrent, ConfigSectionHosts hosts, ConfigAccount* account)
    : ownerId_(std::move(ownerId)),
      account_(account),
      screen_(hosts.screen),
      messageLog_(hosts.messageLog),
      accounts_(hosts.accounts),
      services_(hosts.services),
      isCurrent_(makeCurrent),
      held_(std::make_unique<QVConfigHeld>()),
      l1FieldCatalogue(held_->l1FieldCatalogue) {
  settings_ = std::make_unique<QVConfigSettings>(this);
  // Set before the sections are made, so code their constructors run already finds this root
  // through the pointer.
  if (makeCurrent) current = this;
  // The sections in their creation order; each may read only the sections made before it.
  handlers_ = std::make_unique<QVConfigHandlers>(this);
  impl_ = std::make_unique<QVConfigImpl>(this);
  rights_ = std::make_unique<QVConfigRights>(this);
  servers_ = std::make_unique<QVConfigServers>(this);
  test_ = std::make_unique<QVConfigTest>(this, account);
  trading_ = std::make_unique<QVConfigTrading>(this, account);
  // In any other configuration these sections stay null, which is why later code tests quotes_,
  // style_ or mmBoxes_ before using them.
  if (makeCurrent) {
    optionDefaults_ = std::make_unique<QVConfigOptionDefaults>(this);
    linking_ = std::make_unique<QVConfigLinking>(this);
    quotes_ = std::make_unique<QVConfigQuotes>(this);
    style_ = std::make_unique<QVConfigStyle>(this);
    alerts_ = std::make_unique<QVConfigAlerts>(this);
    // The key maps are the root's own: the commands section builds its key tables into them.
    CreateKeyMaps();
    // Without a registered factory commands_ stays null even in the current configuration.
    if (const auto& makeCommands = QVConfigCommandsLink::GetFactory()) commands_ = makeCommands(this);
    commandSettings_ = std::make_unique<QVConfigCommandSettings>(this);
    groups_ = std::make_unique<QVConfigGroups>(this);
    layout_ = std::make_unique<QVConfigLayout>(this);
    windows_ = std::make_unique<QVConfigWindows>(this);
    // Borrowed from windows_, so it is valid only as long as that section lives.
    mmBoxes_ = &windows_->MMBoxes();
  }
  settings_->Register(*this, makeCurrent);
  if (makeCurrent) {
    // Section values entered in the root's registry, so that received rows can find them by key.
    Register(&rights_->ApplyMaxLimits);
    Register(&rights_->SaveSettingsVisible);
    Register(&rights_->UserRightsAutoCancelAtLogoff);
    Register(&trading_->PNLMode);
    // Both calls hand out pointers into this tree, so the destructor has to take them back.
    SymbolEntitlements::Instance()->SetSymbolChangeNoSaveValue(&settings_->TS_SymbolChangeNoSave);
    SymbolEntitlements::Instance()->SetDvpRightValue(&rights_->UserRightsDVP);
  }
  if (makeCurrent) {
    settings_->ApplyIndexListDefaults();
    handlers_->Impl().AddCallback(&settings_->TS_QuoteNumberSetTierSize, [this] { ApplyTierSizeKeys(); });
    handlers_->Impl().AddCallback(&settings_->TS_FIVE, [this] { ApplyFiveKey(); });
    // The row that changed is ignored: whichever entry of either map it was, the tier sizes are
    // rebuilt as a whole.
    auto rebuild = [this](RowFields) { impl_->RebuildTierSizes(); };
    handlers_->Impl().AddGroupCallback(&settings_->TS_StockMap, rebuild);
    handlers_->Impl().AddGroupCallback(&settings_->TS_DefaultSize, rebuild);
    // The hook is looked up when the value changes, not here: hooks_ is still empty during
    // construction and is filled afterwards through NeighbourHooks.
    handlers_->Impl().AddCallback(&settings_->VPN, [this] {
      if (hooks_.vpnSwitch) hooks_.vpnSwitch(settings_->VPN.value);
    });
    handlers_->Impl().AddCallback(&settings_->MockAccounts, [this] {
      if (hooks_.updateMockAccounts) hooks_.updateMockAccounts();
    });
  }
  settings_->FixQuoteColours();
}

QVConfig::~QVConfig() {
  // Never leave the process-wide pointer dangling.
  if (current == this) current = nullptr;
  // Neither may the entitlement tables keep references into this tree.
  auto* tables = SymbolEntitlements::Instance();
  // Only a configuration created as current handed these pointers out, so destroying another
  // account's configuration must leave the tables as they are.
  if (isCurrent_) {
    tables->SetSymbolChangeNoSaveValue(nullptr);
    tables->SetDvpRightValue(nullptr);
  }
  // Dropped by hand because members are destroyed in reverse order of declaration: left alone,
  // this attachment would outlive the sections that HandleMessage uses.
  serviceAttachment_ = attachment();
}

void QVConfig::MarkWindowIdAllocated(int32_t id) {
  if (markAllocated_) markAllocated_(id);
}

// False both without a link and with a link that is not ready; single updates and deletes are then
// kept for later, while bulk and copy requests are refused.
bool QVConfig::ServiceAccepts() const { return link_ && link_->IsReady(); }

namespace {

using RegistryEntry = std::pair<const std::string, ConfigValue*>;

size_t KeyHash(std::string_view key) { return TextKeyHash(key); }

// Linear probing: the hash picks a slot and a taken slot moves the entry on by one, wrapping at
// the end. With 64 slots the mask is 63, so hash 130 starts at slot 2 and tries 3 next. The table
// size must be a power of two for the mask to work, and one slot must be empty or the loop would
// not end. Storing the entry's address works because std::map nodes do not move when others are
// added.
void IndexInsert(std::vector<const RegistryEntry*>& index, const RegistryEntry& entry) {
  const size_t mask = index.size() - 1;
  size_t at = KeyHash(entry.first) & mask;
  while (index[at]) at = (at + 1) & mask;
  index[at] = &entry;
}

}  // namespace

// The registry keeps bare pointers, so a registered value must live as long as lookups can reach
// it. A refused duplicate leaves both the map and the index unchanged.
bool QVConfig::Register(ConfigValue* value) {
  const auto [it, added] = registry_.emplace(value->Key(), value);
  if (!added) return false;
  // Keeps the index at most half full. The first value finds it empty and makes 64 slots; the 33rd
  // gives 66 > 64, so the size becomes bit_ceil(132) = 256. A new size changes the mask and with
  // it the slots, so all entries are placed again, the new one included because it is already in
  // the map.
  if (2 * registry_.size() > index_.size()) {
    index_.assign(std::bit_ceil(std::max<size_t>(64, 4 * registry_.size())), nullptr);
    for (const RegistryEntry& entry : registry_) IndexInsert(index_, entry);
  } else {
    IndexInsert(index_, *it);
  }
  return true;
}

// Compares the pointer, not just the key: a value whose key was already taken by another one
// counts as not registered.
bool QVConfig::IsRegistered(const ConfigValue* value) const { return Find(value->Key()) == value; }

ConfigValue* QVConfig::Find(const std::string& key) const {
  // Before the first registration there are no slots, and size() - 1 would wrap round to a huge
  // mask.
  if (index_.empty()) return nullptr;
  const size_t mask = index_.size() - 1;
  // An empty slot ends the search, since IndexInsert would have used it for this key. The
  // half-full limit guarantees that one is met.
  for (size_t at = KeyHash(key) & mask; index_[at]; at = (at + 1) & mask)
    if (index_[at]->first == key) return index_[at]->second;
  return nullptr;
}

// Only the step from an empty to a filled set arms the flush: ten values changed before it runs
// cause one flush, and a value changed twice is held once.
void QVConfig::NoteChanged(ConfigValue* value) {
  bool wasEmpty = changed_.empty();
  changed_.insert(value);
  if (!wasEmpty) return;
  if (armFlush_)
    armFlush_();
  else
    impl_->ArmFlush();
}

// The swap empties the set before the caller works through the result, so a value changed
// meanwhile starts a new batch and arms a new flush instead of altering the set being walked.
std::set<ConfigValue*> QVConfig::TakeChanged() {
  std::set<ConfigValue*> out;
  out.swap(changed_);
  return out;
}

void QVConfig::FlushChanges() { impl_->Flush(); }

// On false the function has been neither run nor kept, so the caller must act itself, as
// ShowMessageBoxLater does by showing the box at once.
bool QVConfig::PostToOwner(std::function<void()> fn) {
  if (!Queue()) return false;
  Post(std::move(fn));
  return true;
}

void QVConfig::SendUpdateRequest(ConfigRow row, ConfigSend send) {
  if (row.empty() || send == ConfigSend::kLocal) return;
  // The last field is the value and those before it are the key path: {"A", "B", "7"} gives path
  // {"A", "B"} and text "7". The empty-row test above keeps end() - 1 valid.
  KeyPath path(row.begin(), row.end() - 1);
  if (applyingServerRow_) {
    // A row the server sent is not offered back to it (one echo per received row, and two
    // sessions of one user would echo each other's changes for ever); the server's value
    // also replaces a change of ours still waiting for that key path.
    ForgetUnsent(path);
    return;
  }
  // Posting drops any older pending row of the same path; otherwise a later replay would put the
  // old value over the new one. A send mode other than kPost keeps the row for later even when the
  // service is ready.
  if (ServiceAccepts() && send == ConfigSend::kPost) {
    ForgetUnsent(path);
    link_->PostUpdate(ownerId_, row);
  } else {
    NoteUnsentUpdate(path, row.back());
  }
}

// Uses the same pending table as updates, so a noted delete replaces a waiting update of that path
// and a posted one removes it.
void QVConfig::SendDeleteRequest(const KeyPath& keyPath, ConfigSend send) {
  if (send == ConfigSend::kLocal) return;
  if (ServiceAccepts() && send == ConfigSend::kPost) {
    ForgetUnsent(keyPath);
    link_->PostDelete(ownerId_, keyPath);
  } else {
    NoteUnsentDelete(keyPath);
  }
}

// On false the rows are not put in the pending table; they remain the caller's concern.
bool QVConfig::SendMassiveUpdate(const ConfigRows& rows) {
  if (!ServiceAccepts()) return false;
  link_->PostMassiveUpdate(ownerId_, rows);
  return true;
}

void QVConfig::ForgetUnsent(const KeyPath& keyPath) { pendingRows_.erase(keyPath); }

// There is one entry per path, so of the texts "5" and then "7" only "7" is replayed.
void QVConfig::NoteUnsentUpdate(const KeyPath& keyPath, std::string text) {
  pendingRows_[keyPath] = std::move(text);
}

// The empty optional marks a delete and differs from an empty string, which is an update to an
// empty text.
void QVConfig::NoteUnsentDelete(const KeyPath& keyPath) { pendingRows_[keyPath] = std::nullopt; }

// Sends in key-path order, not in the order the changes were made; one entry per path means the
// last action for each path is what goes out. When the service does not accept requests, the table
// is kept and 0 is returned.
int QVConfig::ReplayPendingRows() {
  if (!ServiceAccepts()) return 0;
  int sent = 0;
  for (const auto& [path, text] : pendingRows_) {
    if (text) {
      ConfigRow row = path;
      row.push_back(*text);
      link_->PostUpdate(ownerId_, row);
    } else {
      link_->PostDelete(ownerId_, path);
    }
    ++sent;
  }
  // Cleared once the requests are posted, without waiting for an answer.
  pendingRows_.clear();
  return sent;
}

bool QVConfig::SendCategoryTo(const std::string& ownerId, std::string password, uint16_t categories) {
  if (!ServiceAccepts()) {
    password.assign(password.size(), '\0');
    return false;
  }
  // Has to run before the rows are gathered, or the copy would carry the layout stored earlier.
  if (hooks_.storeLayout) hooks_.storeLayout();
  ConfigRows rows;
  // One shared bit is enough: a mask of binary 0110 takes a value of category 0010. Values that
  // are not persistent are left out.
  for (const auto& [key, v] : registry_)
    if ((v->Category() & categories) && v->Persistent()) v->AppendRowsForCopy(rows);
  link_->PostCopySettings(ownerId, std::move(password), categories, std::move(rows));
  return true;
}

void QVConfig::SendRelogin() {
  if (!link_) return;
  std::string host;
  // A failed host name lookup leaves the name empty and the login request still goes out.
  try {
    host = boost::asio::ip::host_name();
  } catch (...) {
  }
  // For addresses a, b and c, first is "a" and others is "b;c;", with a semicolon after the last
  // one too.
  std::string first = localAddresses_.empty() ? "127.0.0.1" : localAddresses_.front();
  std::string others;
  for (size_t i = 1; i < localAddresses_.size(); ++i) others += localAddresses_[i] + ";";
  if (reloginLinks_)
    link_->PostConnect(MakeMsgReqReconnect2(ownerId_, password_, host, first, others, reloginLinks_()));
  else
    link_->PostConnect(MakeMsgReqReconnect(ownerId_, password_, host, first, others));
}

void QVConfig::SetupBeneficial(bool isCurrent) {
  loading_ = false;
  if (hooks_.applicationMarketStatus) lastMarketStatus_ = hooks_.applicationMarketStatus();
  // The link must be set before this call. The test of serviceAttachment_ keeps a repeated call,
  // such as after a reload, from attaching a second time.
  if (link_ && link_->MessageSource() && !serviceAttachment_)
    serviceAttachment_ = link_->MessageSource()->AttachReturningAttachment(this, {ObserverSet::kAll});
}

// The other programs' windows the stored links name (not our own program's).
void QVConfig::FindStoredLinkedWindows(const std::string& stored) {
  // Cuts the text at each '/': "a/b" gives two pieces, and "a/" gives "a" and an empty piece,
  // which also goes to Parse. An empty text gives none.
  size_t start = 0;
  while (start <= stored.size() && !stored.empty()) {
    const size_t cut = stored.find('/', start);
    LinkedAppWindow link;
    if (link.Parse(stored.substr(start, cut == std::string::npos ? std::string::npos : cut - start)) &&
        link.processName != "NIMBREL")
      FindLinkedAppWindow(link.processName, link.windowClass, link.rect);
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
}

void QVConfig::MigrateSettings() {
  if (!isCurrent_) return;
  // A text with a wrong tag ends only the reading of the quote texts; it is logged and the
  // remaining migrations still run.
  try {
    ApplyQuoteSettingsText();
  } catch (const std::runtime_error& e) {
    nbnet::NetLog("Config", e.what());
  }
  trading_->MigrateSettings();
  if (quotes_) {
    const auto& ids = quotes_->NyseInsideMPs.value;
    SymbolEntitlements::Instance()->SetMarketMakerIds({ids.begin(), ids.end()});
  }
  // The catalogue, the flag and the linked windows are taken from the stored values after the
  // three migration calls, so they reflect the migrated state.
  if (mmBoxes_) {
    mmBoxes_->MigrateExchangeCodes();
    mmBoxes_->CompleteOptionFields();
    mmBoxes_->CompleteStockFields();
    l1FieldCatalogue = UserStockL1Catalogue(l1FieldList::Parse(mmBoxes_->MMB_L1_XUserFieldsV4.value));
    QVConfigMMBoxes::showNonExecutableQuotes = mmBoxes_->MMB_ShowNonExecutableQuotes.value;
    FindStoredLinkedWindows(mmBoxes_->SavedGLinks.value);
  }
  if (optionDefaults_ && commands_) optionDefaults_->ReconcileHotButtons(commands_->OptionCommandNames());
  // Covers the seven modifier combinations, with no modifier and the single keys (0, 1, 4, 2)
  // before the pairs (3, 5, 6).
  for (int m : {0, 1, 4, 2, 3, 5, 6}) ApplyPriceIncrementPreset(m);
  UpdatePriceDenominators();
  UpdateSizeDivisor();
  if (style_) style_->UpgradeStyles();  // last of the migrations
  if (auto& hook = QVConfigMMBoxes::NeighbourHooks().settingsMigrated) hook();
}

// Letters outside kLetters trigger no action and only reach the status update at the end. Without
// the application's hook, 'F' followed by 'D' cancels when the trading setting asks for it, but a
// following 'G' does not, because the last status is then already 'D'. The first letter after
// start-up finds ' ' and does not cancel either.
void QVConfig::OnMarketStatus(char letter) {
  static const std::string kLetters = "DFGHIJMP";
  if (isCurrent_ && kLetters.find(letter) != std::string::npos) {
    bool closing = letter == 'D' || letter == 'G';
    bool wasTrading = lastMarketStatus_ != ' ' && lastMarketStatus_ != 'D' && lastMarketStatus_ != 'G';
    if (closing && wasTrading && trading_->CancelOnCloseEvents.value && hooks_.cancelNonGtc) hooks_.cancelNonGtc();
    if (hooks_.updateQuoteData) {
      // Without the application's hook the status is ' ', which counts as not 'F', so the setting
      // alone decides the flag.
      char app = hooks_.applicationMarketStatus ? hooks_.applicationMarketStatus() : ' ';
      hooks_.updateQuoteData(mmBoxes_ && mmBoxes_->MMB_DisplayOnlyECNsBefreAfterMarket.value && app != 'F');
    }
  }
  // The application core keeps the market status; without it the letter itself counts.
  lastMarketStatus_ = hooks_.applicationMarketStatus ? hooks_.applicationMarketStatus() : letter;
}

// Flips the flag of the current configuration, even when called on another one. The redraw
// arguments tell which of the two displays changed, counts here and profit and loss in
// ToggleHidePnL.
void QVConfig::ToggleHideCnt() {
  if (!current) return;
  current->hideCounts_ = !current->hideCounts_;
  if (current->hooks_.redrawAccountWindows) current->hooks_.redrawAccountWindows(true, false);
}

void QVConfig::ToggleHidePnL() {
  if (!current) return;
  current->hidePnL_ = !current->hidePnL_;
  if (current->hooks_.redrawAccountWindows) current->hooks_.redrawAccountWindows(false, true);
}

std::string QVConfig::TranslateRouteName(const std::string& name, bool raw) const {
  if (raw || !hooks_.marketAlias) return name;
  return hooks_.marketAlias(name);
}

void QVConfig::NoteTradedSymbol(const std::string& symbol, int32_t shares, double price) {
  settings_->HiddenPositions.Remove(symbol);
  settings_->TradedStockMap.Put(symbol, DatedPhantom{DatedValue::Today(), shares, RoundToFraction(price, 1000000, 0)});
}

// The text is only remembered here; OnAdminHistoryEnd shows the last one. Once a live text has
// been shown, history texts are no longer remembered.
void QVConfig::OnAdminHistory(const std::string& text, const std::string& source) {
  if (!isCurrent_) return;
  if (impl_->SetStatusText(text, source) && !impl_->LiveTextShown()) impl_->LastAdminText() = text;
}

void QVConfig::OnAdminInfo(const std::string& text) {
  if (!isCurrent_) return;
  static const std::string kMarker = "[cmd]: ";
  // The marker may stand anywhere: "x [cmd]: reload" hands on "reload". Such a text is not
  // displayed, whether or not a command hook is set.
  if (size_t at = text.find(kMarker); at != std::string::npos) {
    if (hooks_.adminCommands) hooks_.adminCommands(text.substr(at + kMarker.size()));
    return;
  }
  if (!impl_->SetStatusText(text, std::nullopt)) return;
  // Keeps the end of the history from replacing this newer text with an older one.
  impl_->SetLiveTextShown(true);
  if (showMessage_) showMessage_(text);
}

void QVConfig::OnAdminLogoff(bool adminExit) {
  if (!isCurrent_ || !terminate_) return;
  if (adminExit)
    terminate_(1, "Admin Exit");
  else
    terminate_(2, "Login Session Lost Timeout");
}

void QVConfig::OnAdminHistoryEnd() {
  if (!isCurrent_) return;
  impl_->SetHistoryComplete();
  if (!impl_->LiveTextShown() && showMessage_) showMessage_(impl_->LastAdminText());
}

// Goes straight to the handlers and leaves the changed set alone, so a flush already armed still
// runs for its own values.
void QVConfig::NotifyAllWatchers() {
  std::set<ConfigValue*> all;
  for (const auto& [key, v] : registry_) all.insert(v);
  handlers_->Impl().OnValuesChanged(all);
}

// The null test is needed because commands_ may be missing even in the current configuration. The
// second group exists in every configuration and is added untested.
std::vector<QVConfigBase*> QVConfig::AfterLoadOrder() const {
  std::vector<QVConfigBase*> order;
  if (isCurrent_)
    for (QVConfigBase* s : std::initializer_list<QVConfigBase*>{linking_.get(), quotes_.get(), style_.get(), alerts_.get(),
                                                                commands_.get(), commandSettings_.get(), groups_.get(),
                                                                layout_.get(), windows_.get()})
      if (s) order.push_back(s);
  for (QVConfigBase* s : std::initializer_list<QVConfigBase*>{handlers_.get(), rights_.get(), servers_.get(), test_.get(),
                                                              trading_.get()})
    order.push_back(s);
  return order;
}

// Passes added with AddAfterLoad run in the order they were added, once all the sections are done.
void QVConfig::CallSectionsAfterLoad() {
  for (QVConfigBase* s : AfterLoadOrder()) s->AfterLoad();
  for (auto& fn : sectionsAfterLoad_) fn();
}

void QVConfig::ShowMessageBoxLater(std::string text) {
  // Never a nested modal loop inside a change handler: the box waits for the queue.
  if (!PostToOwner([this, text] { Screen().ShowMessageBox(text); })) Screen().ShowMessageBox(text);
}

bool QVConfig::HasOptionsEntitlement() { return rights_->HasEntitlement("OPTIONS"); }

void QVConfig::SaveCopy() {
  for (const auto& [key, v] : registry_) v->SaveCopy();
}

void QVConfig::RestoreCategories(uint16_t categories) {
  // Zero selects the pending mask; if that is zero too, nothing is restored. The pending mask is
  // cleared even when the caller names its own categories.
  if (!categories) categories = impl_->restoreMask;
  impl_->restoreMask = 0;
  for (const auto& [key, v] : registry_)
    if (v->Category() & categories) v->RestoreCopy();
}

void QVConfig::RequestAuthToken(
    std::function<void(const std::string&, const std::string&, const std::string&)> callback) {
  if (current != this) return;
  // Requests are queued in impl_: a login reply in HandleMessage calls for sending, and the token
  // reply is passed back to impl_.
  impl_->QueueTokenRequest(std::move(callback));
}

void QVConfig::CopyWindowEntries(int32_t from, int32_t to) {
  for (ConfigValueMapOf<int32_t>* map : windowIdMaps_) map->CopyEntry(from, to);
}

// Rebuilds the id allocation from the saved states, then prunes: with entries for 3, 5 and 9 and
// references to 3 and 9, entry 5 goes. Without the referencedIds_ hook the set stays empty and
// every per-window entry is dropped, so the hooks must be set first.
void QVConfig::CollectLayoutWindowKeys() {
  if (clearWindowIds_) clearWindowIds_();
  std::set<int32_t> referenced;
  if (referencedIds_) referenced = referencedIds_();
  if (markAllocated_)
    for (int32_t id : referenced) markAllocated_(id);
  for (ConfigValueMapOf<int32_t>* map : windowIdMaps_) {
    // Stale ids are collected first so that the map is not changed while its keys are being
    // walked.
    std::vector<int32_t> stale;
    for (int32_t id : map->Keys())
      if (!referenced.count(id)) stale.push_back(id);
    for (int32_t id : stale) map->Remove(id);
  }
}

void QVConfig::OnRow(RowFields fields) {
  if (fields.empty()) return;
  // Such a row could not be kept whole in the local files: refuse it as it arrives.
  if (!RowIsUtf8(fields)) {
    nbnet::NetLog("Config", "Row refused, not UTF-8: " + RowToLine({fields[0]}));
    return;
  }
  // The first field is the key and the rest belongs to the value. A row whose key is not
  // registered is ignored without a log line.
  ConfigValue* v = FindValueForRow(fields[0]);
  if (!v) return;
  RowFields rest = fields.subspan(1);
  // While this is set, SendUpdateRequest posts nothing. It is cleared before OnRowReceived, so
  // updates that a handler makes in answer to the row are sent as usual.
  applyingServerRow_ = true;
  v->ParseRow(rest);
  applyingServerRow_ = false;
  handlers_->Impl().OnRowReceived(v, rest);
}

void QVConfig::HandleMessage(const Message* message) {
  using namespace ConfigMessages;
  switch (message->type) {
    case InternalMessages::kConnectionEstablished: {
      auto* m = dynamic_cast<const InternalMessages::MsgConnectionEstablished*>(message);
      // The event names the service it concerns; comparing it with the link's message source keeps
      // another connection's event from causing a login here.
      if (isCurrent_ && m && link_ && static_cast<Observable*>(m->service) == link_->MessageSource()) {
        if (hooks_.connectionEstablished) hooks_.connectionEstablished();
        SendRelogin();
      }
      break;
    }
    // A login has been answered, so token requests that were waiting can go out.
    case kRspLogin:
    case kRspReconnect2:
      impl_->SendTokenRequest();
      break;
    case kRspUpdate:
      // Rows are the bulk of a load: their exact type is told without a cast search.
      if (typeid(*message) == typeid(MsgRspUpdate))
        OnRow(static_cast<const MsgRspUpdate*>(message)->fields);
      else if (auto* m = dynamic_cast<const MsgRspUpdate*>(message))
        OnRow(m->fields);
      break;
    // Several rows in one message, applied in their order through the same path as single ones.
    case kRspRows:
      if (auto* m = dynamic_cast<const MsgRspRows*>(message))
        for (size_t i = 0, n = m->RowCount(); i < n; ++i) OnRow(m->Row(i));
      break;
    case kRspEnd:
      NotifyAllWatchers();
      break;
    case kReqForcedDisconnect:
      if (auto* m = dynamic_cast<const MsgReqForcedDisconnect*>(message); m && isCurrent_) {
        // Logged before the hook is tested, so the disconnect leaves a trace even when nothing
        // ends the program.
        nbnet::NetLog("ForcedDisconnect:", m->kind + " - " + m->reason);
        if (terminate_) {
          if (m->kind == "W")
            terminate_(5, "Web Logging In");
          else if (m->kind == "M")
            terminate_(4, "Phone Logging In");
          else
            terminate_(6, "Another Device Logging In");
        }
      }
      break;
    case InternalMessages::kConnectionLost: {
      auto* m = dynamic_cast<const InternalMessages::MsgConnectionLost*>(message);
      if (isCurrent_ && m && link_ && static_cast<Observable*>(m->service) == link_->MessageSource() &&
          hooks_.connectionLost)
        hooks_.connectionLost();
      break;
    }
    // Unlike the disconnect cases, this one is passed on by any configuration, current or not.
    case AdminMessages::kServerChange:
      if (auto* m = dynamic_cast<const AdminMessages::MsgServerChange*>(message); m && hooks_.serverChange)
        hooks_.serverChange(m->kind, m->account, m->host);
      break;
    // Administrator texts and logoff.
    case BroadcastMessages::kRspAdminHistory:
      if (auto* m = dynamic_cast<const BroadcastMessages::MsgRspAdminHistory*>(message)) OnAdminHistory(m->text, m->source);
      break;
    case BroadcastMessages::kRspAdminHistoryEnd:
      OnAdminHistoryEnd();
      break;
    case AdminMessages::kRspInfo:
      // Reads the text from the message base, so no cast is needed here.
      OnAdminInfo(message->text);
      break;
    case AdminMessages::kRspLogoff:
      if (auto* m = dynamic_cast<const AdminMessages::MsgRspLogoff*>(message)) OnAdminLogoff(m->flag);
      break;
    case kRspBasicToken:
      if (auto* m = dynamic_cast<const MsgRspBasicToken*>(message))
        impl_->OnTokenReply(m->accessToken, m->refreshToken, m->third);
      break;
    default:
      break;
  }
}

}  // namespace nbconfig
