/*
 * Builds the texts, colours and numbers with which alerts are shown and edited, and carries edits
 * of the alert map back to the configuration. An edit works on a plain copy from CopyAlertMap, and
 * StoreAlertMap later applies just the differences. The helpers in alerttext keep no changing
 * state between calls: settings come in through the configuration argument, and times come in as
 * UTC ticks that are converted to the market time zone.
 */
#include "ui/alerts/AlertTexts.h"

#include <cmath>
#include <cstdio>

#include "Business/alerts/LiveAlert.h"
#include "Business/alerts/MessagesCache.h"
#include "common/CalendarDate.h"
#include "config/ConfigText.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "platform/core/Clock.h"
#include "runtime/DpiPoints.h"
#include "runtime/TextHelpers.h"
#include "runtime/TimeZoneInfo.h"
#include "ui/frame/base/Increments.h"

using nbui::frame::GetPriceIncrement;
using nbui::frame::GetSizeIncrement;

using nbconfig::AddAlert;
using nbconfig::AlertDesc;
using nbconfig::AlertParams;
using nbconfig::ConfigValueAlertParams;
using nbconfig::ConfigValueMapAlertDescToParams;
using nbconfig::QVConfig;
using nbconfig::QVConfigAlerts;
namespace cfgtext = nbconfig::cfgtext;
using plat::POINT;
namespace nbui::alerts {

using nbrt::ConvertTime;
using nbrt::DateTimeParts;
using nbrt::DaysFromCivil;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::MarketTimeZone;
using nbrt::UtcTimeZone;
using nbrt::kTicksPerDay;

using nbcommon::CalendarDate;
using nbcommon::NextDay;

using nbalerts::AlertColor;
using nbalerts::ClassifyAlertSymbol;
using nbalerts::GroupedNumber;
using nbalerts::kAlertStock;

AlertMapCopy CopyAlertMap(ConfigValueMapAlertDescToParams& map) {
  AlertMapCopy copy;
  for (const auto& [desc, value] : map.Entries()) copy.emplace(desc, value->value);
  return copy;
}

// Makes the map match the copy: a missing or different row goes through AddAlert, an equal one is
// left untouched, and a key absent from the copy is removed. With A and B in the map and a changed
// B plus a new C in the copy, B and C are added and A is removed.
void StoreAlertMap(ConfigValueMapAlertDescToParams& map, const AlertMapCopy& copy) {
  for (const auto& [desc, params] : copy) {
    const ConfigValueAlertParams* row = map.Find(desc);
    if (!row || !(row->value == params)) AddAlert(map, desc, params);
  }
  // The keys are gathered first so that nothing is removed while the map's keys are being walked.
  std::vector<AlertDesc> gone;
  for (const AlertDesc& key : map.Keys())
    if (!copy.count(key)) gone.push_back(key);
  for (const AlertDesc& key : gone) map.Remove(key);
}

namespace alerttext {

QVConfigAlerts* AlertsOf(QVConfig* config) { return config ? config->Alerts() : nullptr; }

std::vector<uint32_t> AlertColours(QVConfig* config) {
  if (!config) return {AlertColor(0), AlertColor(1)};
  std::vector<uint32_t> colours;
  for (const auto& c : config->Settings().alertColours) colours.push_back(c.value);
  return colours;
}

// With a configuration, a negative index gives white and is caught before the cast to size_t,
// which would turn it into a huge index.
uint32_t AlertColourOf(QVConfig* config, int32_t index) {
  if (!config) return AlertColor(index);
  return index < 0 ? 0xFFFFFF : config->Settings().AlertColour(static_cast<size_t>(index)).value;
}

uint32_t PendingColour() {
  static const std::vector<uint32_t> pending{0xFFFFFF, 0xFFFFFF};
  return pending.empty() ? 0xC0C0C0 : pending.front();
}

// Wraps a note into lines of at most 30 bytes. The search for a blank includes index 30, since a
// word ending at index 29 still fits in full; the blank itself is dropped. With no such blank the
// text is cut at 30, so 70 letters give lines of 30, 30 and 10.
std::vector<std::string> NoteLines(const std::string& note) {
  std::vector<std::string> lines;
  std::string rest = note;
  while (rest.size() >= 31) {
    const size_t blank = rest.rfind(' ', 30);
    if (blank != std::string::npos) {
      lines.push_back(rest.substr(0, blank));
      rest.erase(0, blank + 1);
    } else {
      lines.push_back(rest.substr(0, 30));
      rest.erase(0, 30);
    }
  }
  if (!rest.empty()) lines.push_back(rest);
  return lines;
}

// A stock without a price shows only its volume, while other symbols get the price without "$" and
// no volume. A stock at 10.5 with two decimals and volume 500 gives "XYZ $10.50 and vol. 500"; at
// price 0 it gives "XYZ vol. 500".
std::string PopupLine(const std::string& symbol, double price, int decimals, uint64_t volume) {
  const bool stock = ClassifyAlertSymbol(symbol) == kAlertStock;
  std::string line = symbol + " ";
  if (price > 0 || !stock) line += (stock ? "$" : "") + cfgtext::FormatFixed(price, decimals, decimals);
  if (volume >= 1 && stock)
    line += std::string(price > 0 ? " and " : "") + "vol. " + GroupedNumber(static_cast<int64_t>(volume));
  return line;
}

std::string PopupTime(int64_t utcTicks) {
  const DateTimeParts t = DateTimeParts::FromUtc(utcTicks, MarketTimeZone());
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", t.time.hours, t.time.minutes, t.time.seconds);
  return text;
}

int BlinkPeriodMs(double price) { return price != 0 ? 750 : 1500; }

// The first popup stays at the origin. With cascade on, openPopups of 3 gives 25.0 * 2 = 50
// points, converted to pixels and added on both axes.
POINT PopupPlace(int32_t originLeft, int32_t originTop, int openPopups, bool cascade) {
  POINT p{originLeft, originTop};
  if (cascade && openPopups > 1) {
    const int32_t step = DpiPoints::ToPixels(25.0 * (openPopups - 1));
    p.x += step;
    p.y += step;
  }
  return p;
}

// A volume above 0 decides the kind of text, and the price is then left out.
std::string PendingText(const AlertDesc& desc) {
  if (desc.volume > 0)
    return "Pending Volume Alert " + desc.symbol + " " + GroupedNumber(static_cast<int64_t>(desc.volume));
  // Two to four decimals with "," grouping.
  const std::string fixed = cfgtext::FormatFixed(desc.price, 2, 4);
  const size_t point = fixed.find('.');
  std::string whole = fixed.substr(0, point);
  const bool negative = !whole.empty() && whole[0] == '-';
  if (negative) whole.erase(0, 1);
  std::string grouped;
  // A comma goes before a digit when the digits left, itself included, are a multiple of three: in
  // "1234567" at i = 1 (6 left) and i = 4 (3 left), giving "1,234,567". The sign is taken off
  // beforehand, or "-123" would become "-,123".
  for (size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  return "Pending Price Alert " + desc.symbol + " $" + (negative ? "-" : "") + grouped +
         (point == std::string::npos ? "" : fixed.substr(point));
}

// An empty result means there is no price to list; ".DKIDX" is the exception and may show zero or
// a negative value. The sign is put in front separately, which is why the digits come from fabs.
// Symbols starting with "." get no price kind.
std::string ListPrice(const AlertDesc& desc, const AlertParams& params, int decimals) {
  if (!(desc.price > 0 || desc.symbol == ".DKIDX")) return {};
  std::string text = (desc.price < 0 ? "-" : "") + cfgtext::FormatFixed(std::fabs(desc.price), decimals, decimals);
  if (desc.symbol.empty() || desc.symbol[0] != '.') {
    static const char* const kKinds[] = {" Last", " Bid", " Ask"};
    if (params.priceSource < 3) text += kKinds[params.priceSource];
  }
  return text;
}

std::string ListVolume(uint64_t volume) { return volume > 0 ? GroupedNumber(static_cast<int64_t>(volume)) : std::string(); }

// A year up to 1970 counts as no expiry and gives an empty text.
std::string ListExpiry(const AlertParams& p) {
  if (p.expiryYear <= 1970) return {};
  return std::to_string(p.expiryMonth) + "/" + std::to_string(p.expiryDay) + "/" + std::to_string(p.expiryYear);
}

// An index outside 0 to 5 gives an empty name instead of reading past the table.
std::string SoundName(int32_t index) {
  static const char* const kNames[] = {"No Sound", "Asterisk", "Beep", "Exclamation", "Hand", "Question"};
  return index >= 0 && index < 6 ? kNames[index] : "";
}

// Each part brings its own trailing blank, so the closing word can follow directly whichever parts
// are left out: price 0 and volume 500 give "XYZ vol. 500 " plus the word.
std::string ConfirmLine(const std::string& symbol, double price, int decimals, uint64_t volume, const std::string& word) {
  std::string line = symbol + " ";
  if (price > 0) line += "$" + cfgtext::FormatFixed(price, decimals, decimals) + " ";
  if (volume > 0) line += "vol. " + GroupedNumber(static_cast<int64_t>(volume)) + " ";
  return line + word;
}

// Cycles through the keys 100, 101 and 102: forward from 102, (2 + 3 + 1) % 3 = 0 gives 100; back
// from 100, (0 + 3 - 1) % 3 = 2 gives 102. The outer + n and % n matter for keys well below 100,
// where the C++ remainder is negative.
int32_t NextPriceKind(int32_t key, bool forward) {
  constexpr int32_t n = 3;
  const int32_t k = key - 100;
  return 100 + ((k + n + (forward ? 1 : -1)) % n + n) % n;
}

double PriceStep(QVConfig* config, bool up, bool alt, bool shift, bool ctrl) {
  return GetPriceIncrement(config, up, alt, shift, ctrl);
}

// Empty text counts as 0, and the result does not go below 0: "100" with a step of -300 gives 0.
int64_t SteppedVolume(QVConfig* config, const std::string& text, bool up, bool alt, bool shift, bool ctrl) {
  const int64_t now = text.empty() ? 0 : static_cast<int64_t>(std::atoll(text.c_str()));
  const int64_t step = static_cast<int64_t>(GetSizeIncrement(config, up, alt, shift, ctrl));
  return std::max<int64_t>(0, now + step);
}

// A sum of zero or less is refused and leaves the price as it was; the result tells the caller
// whether the step was taken.
bool AddToPrice(double& price, double step) {
  const double sum = price + step;
  if (sum <= 0) return false;
  price = sum;
  return true;
}

// The maximum can lower the limit but not raise it, and 0 means no maximum: a limit of 500 with a
// maximum of 200 gives 200, with 800 it stays 500. It counts only while ApplyMaxLimits is on.
uint32_t AlertLimit(QVConfig& config) {
  uint32_t limit = config.Settings().AlertsLimit.value;
  const uint32_t most = config.Settings().MaxLimitAlerts.value;
  if (config.Rights().ApplyMaxLimits.value && most != 0 && most <= limit) limit = most;
  return limit;
}

// The day is taken in market time before stepping, because around midnight the UTC date can differ
// from the market's.
void DayAfter(int64_t utcTicks, int16_t& year, uint8_t& month, uint8_t& day) {
  const DateTimeParts today = DateTimeParts::FromUtc(utcTicks, MarketTimeZone());
  CalendarDate date{today.year, today.month, today.day};
  NextDay(date);
  year = date.year;
  month = date.month;
  day = date.day;
}

}  // namespace alerttext

}  // namespace nbui::alerts
