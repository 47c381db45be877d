/*
 * Converts alert parameters and fired-alert entries to and from delimited text, and keeps the
 * running alerts in step with the stored alert map. The section's constructor registers its
 * settings with the root and hooks one handler to the map and one to the log. A map change stops
 * alerts whose row is gone and starts alerts for new rows; a log change drops entries from earlier
 * market days. Log numbers come from one atomic counter, which reading a stored entry pushes past
 * that entry's number.
 */
#include "config/QVConfigAlerts.h"

#include <atomic>

#include "config/ConfigText.h"
#include "config/DelimitedReader.h"
#include "config/DelimitedWriter.h"
#include "config/QVConfig.h"
#include "config/QVConfigHandlers.h"
#include "platform/core/Clock.h"
#include "runtime/TimeZoneInfo.h"

namespace nbconfig {

using nbrt::ConvertTime;
using nbrt::DaysFromCivil;
using nbrt::MarketTimeZone;
using nbrt::UtcTimeZone;
using nbrt::kTicksPerDay;

namespace {
std::atomic<int32_t> g_nextLogNumber{1};

// Days since 1970 of an instant, in the market time zone.
int64_t MarketDay(int64_t utcTicks) {
  int64_t local = ConvertTime(utcTicks, UtcTimeZone(), MarketTimeZone());
  int64_t day = local / kTicksPerDay;
  // Division truncates toward zero, so a negative instant that is not a whole day is moved down
  // one: local -1 gives 0 and then day -1, not day 0.
  return local < 0 && local % kTicksPerDay ? day - 1 : day;
}
}  // namespace

// ---- parameters ----

AlertParams AlertParams::FromText(std::string_view text) {
  AlertParams p;
  // Clearing the 1970 default keeps a text without a date from reading as an alert that never
  // expires.
  p.expiryYear = 0;
  p.expiryMonth = 0;
  p.expiryDay = 0;
  DelimitedReader r(text, U'_');
  std::string f;
  int32_t n = 0;
  if (r.Read(n)) p.expiryYear = static_cast<int16_t>(n);
  if (r.Read(n)) p.expiryMonth = static_cast<uint8_t>(n);
  if (r.Read(n)) p.expiryDay = static_cast<uint8_t>(n);
  r.Read(p.colorIndex);
  r.Read(p.showMessage);
  r.Read(p.note);
  r.Read(p.playSound);
  if (r.Read(n)) p.priceSource = static_cast<uint8_t>(n);
  r.Read(p.soundIndex);
  return p;
}

std::string AlertParams::ToText() const {
  std::string out;
  DelimitedWriter w(out, U'_');
  // The field order must match FromText, which reads by position.
  w.Append(static_cast<int32_t>(expiryYear)).Append(static_cast<int32_t>(expiryMonth)).Append(static_cast<int32_t>(expiryDay));
  w.Append(colorIndex).Append(showMessage).Append(note).Append(playSound);
  w.Append(static_cast<int32_t>(priceSource)).Append(soundIndex);
  return out;
}

bool ConfigValueAlertParams::IsValid() const {
  if (value.expiryYear == 1970) return true;
  // The date's midnight is taken as market time and then converted to UTC for the comparison. An
  // expiry of 15 March is therefore valid through 14 March and already invalid at 00:00 on the
  // 15th.
  int64_t localMidnight = DaysFromCivil(value.expiryYear, value.expiryMonth, value.expiryDay) * kTicksPerDay;
  int64_t utc = ConvertTime(localMidnight, MarketTimeZone(), UtcTimeZone());
  return plat::UtcNowTicks() < utc;
}

// ---- log entries ----

AlertLogEntry AlertLogEntry::FromText(std::string_view text) {
  AlertLogEntry e;
  // Set before parsing, so an entry whose text has no time field keeps the current time.
  e.time = plat::UtcNowTicks();
  DelimitedReader r(text, U'-');
  std::string f;
  if (r.Read(e.number)) NoteStoredNumber(e.number);
  r.Read(e.symbol);
  r.Read(e.price);
  if (r.NextField(f)) e.volume = cfgtext::ParseUnsignedText(f);
  if (r.NextField(f)) e.direction = static_cast<uint8_t>(cfgtext::ParseSignedText(f));
  r.Read(e.message);
  r.Read(e.time);
  if (r.NextField(f)) e.color = static_cast<uint32_t>(cfgtext::ParseUnsignedText(f));
  r.Read(e.note);
  return e;
}

std::string AlertLogEntry::ToText() const {
  std::string out;
  DelimitedWriter w(out, U'-');
  w.Append(number).Append(symbol).Append(price, 2, 4).Append(std::to_string(volume));
  w.Append(static_cast<int32_t>(direction)).Append(message).Append(time).Append(std::to_string(color)).Append(note);
  return out;
}

int32_t AlertLogEntry::NextNumber() { return g_nextLogNumber++; }

void AlertLogEntry::NoteStoredNumber(int32_t number) {
  int32_t cur = g_nextLogNumber.load();
  // A failed exchange reloads cur, so the loop ends once the counter is above number, whichever
  // thread raised it. With the counter at 5, a stored 9 makes it 10 and a stored 3 leaves it
  // alone.
  while (number >= cur && !g_nextLogNumber.compare_exchange_weak(cur, number + 1)) {
  }
}

bool AddAlert(ConfigValueMapAlertDescToParams& map, const AlertDesc& desc, const AlertParams& params) {
  if (desc.symbol.empty()) return false;
  if (ConfigValueAlertParams* row = map.Find(desc)) {
    // Equal parameters skip the Set; either way the answer is false, so true can only mean a new
    // row.
    if (!(row->value == params)) row->Set(params, true);
    return false;
  }
  return map.Put(desc, params);
}

bool AddEntry(ConfigValueAlertLog& log, int32_t sequence, const AlertLogEntry& entry) {
  auto entries = log.value;
  AlertLogEntry& slot = entries[sequence];
  slot = entry;
  // The map key wins over the number carried by the entry, so the two agree.
  slot.number = sequence;
  return log.Set(std::move(entries), true);
}

// ---- live alerts ----

bool Alert::Subscribe(const AlertDesc& desc) {
  if (desc.symbol.empty()) return false;
  subscribed = true;
  return true;
}

QVConfigAlerts::QVConfigAlerts(QVConfig* root) : QVConfigBase(root) {
  root->Register(&AlertLog);
  root->Register(&AlertMap);
  auto& handlers = root->Handlers().Impl();
  handlers.AddCallback(&AlertLog, [this] { OnAlertLogChanged(); });
  handlers.AddCallback(&AlertMap, [this] { OnAlertMapChanged(); });
  AlertMap.IncrementWatchCount();
  for (ConfigValue* v : std::initializer_list<ConfigValue*>{&AlertDlgLeftOrigin, &AlertDlgTopOrigin, &KeepAddAlertDlgOpen,
                                                             &AddAlertDefaultNoExperation, &DefaultPriceType, &AlertSound,
                                                             &CascadeAlertPopups})
    root->Register(v);
}

QVConfigAlerts::~QVConfigAlerts() {
  for (auto& [desc, alert] : live_)
    if (alert->subscribed) alert->Unsubscribe();
}

void QVConfigAlerts::OnAlertMapChanged() {
  // Collected first because erasing from live_ inside the range loop would invalidate its
  // iterator.
  std::vector<AlertDesc> gone;
  for (const auto& [desc, alert] : live_)
    if (!AlertMap.entries.count(desc)) gone.push_back(desc);
  for (const auto& desc : gone) {
    auto it = live_.find(desc);
    if (it->second->subscribed) it->second->Unsubscribe();
    live_.erase(it);
  }
  for (const auto& [desc, params] : AlertMap.entries) {
    // A running alert is kept when only its row's parameters changed.
    if (live_.count(desc)) continue;
    AlertDesc fresh = desc;
    std::unique_ptr<Alert> alert = factory_ ? factory_(fresh) : std::make_unique<Alert>(fresh);
    Alert* a = alert.get();
    live_.emplace(desc, std::move(alert));
    a->Subscribe(desc);
  }
}

void QVConfigAlerts::RestartLiveAlerts() {
  std::map<AlertDesc, std::unique_ptr<Alert>> old;
  // Emptying live_ first makes OnAlertMapChanged treat each row as new, and the old alerts are
  // stopped before their replacements start.
  old.swap(live_);
  for (auto& [desc, alert] : old)
    if (alert->subscribed) alert->Unsubscribe();
  old.clear();
  OnAlertMapChanged();
}

void QVConfigAlerts::OnAlertLogChanged() {
  const int64_t now = plat::UtcNowTicks();
  const int64_t today = MarketDay(now);
  std::vector<int32_t> stale;
  // Entries stamped later than now are kept.
  for (const auto& [number, entry] : AlertLog.value)
    if (entry.time != now && entry.time <= now && MarketDay(entry.time) != today) stale.push_back(number);
  if (stale.empty()) return;
  auto log = AlertLog.value;
  for (int32_t n : stale) log.erase(n);
  // Setting the pruned copy can bring the handler back here; that pass finds nothing stale and
  // returns early.
  AlertLog.Set(std::move(log), true);
}

}  // namespace nbconfig
