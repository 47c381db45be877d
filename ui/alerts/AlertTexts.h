#pragma once
// What the personal alert windows show and decide, apart from any window: the popup's lines,
// place and blink, the Alerts window's pending texts, the list cells of the settings page, the
// add dialog's confirmation line and steps, the alert limit, and the two operations that copy
// the configuration's alert map and make it follow a copy.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "config/QVConfigAlerts.h"
#include "platform/core/WinTypes.h"

namespace nbconfig { class QVConfig; }

namespace nbui::alerts {

using AlertMapCopy = std::map<nbconfig::AlertDesc, nbconfig::AlertParams>;

// A copy of every entry of the alert map, in its key order.
AlertMapCopy CopyAlertMap(nbconfig::ConfigValueMapAlertDescToParams& map);
// Makes the map follow the copy: new and changed entries stored (a new one only while it has a
// symbol and its expiry day has not begun), then the keys the copy lacks removed in key order.
void StoreAlertMap(nbconfig::ConfigValueMapAlertDescToParams& map, const AlertMapCopy& copy);

namespace alerttext {

// The configuration's alerts section; null without a configuration.
nbconfig::QVConfigAlerts* AlertsOf(nbconfig::QVConfig* config);

// The colours of the alert colour indices (COLORREF): the configuration's list of alert
// colours; yellow and pink without a configuration.
std::vector<uint32_t> AlertColours(nbconfig::QVConfig* config);
// The colour of an index in the configuration's list, white outside the list; without a
// configuration the colour of AlertColours(nullptr).
uint32_t AlertColourOf(nbconfig::QVConfig* config, int32_t index);
// The colour of pending rows in the Alerts window (the first of a list of two whites).
uint32_t PendingColour();

// The popup's note cut into lines: while 31 characters or more remain, a line ends at the last
// blank before position 31 (the blank dropped), else after 30 characters.
std::vector<std::string> NoteLines(const std::string& note);
// "IBM $120.50 and vol. 1,000,000": the price (with "$" for a stock) when above 0 or for an
// index, the volume of a stock when 1 or more.
std::string PopupLine(const std::string& symbol, double price, int decimals, uint64_t volume);
// "HH:MM:SS" of a UTC time in the market zone.
std::string PopupTime(int64_t utcTicks);
// Milliseconds between two blinks: 750 for a price alert, 1500 for a volume-only one.
int BlinkPeriodMs(double price);
// The popup's top left in pixels: the stored origin, moved by 25 points per other open popup
// when cascading.
plat::POINT PopupPlace(int32_t originLeft, int32_t originTop, int openPopups, bool cascade);

// "Pending Volume Alert IBM 1,000" when the volume is above 0, else "Pending Price Alert IBM
// $12.50" (two to four decimals).
std::string PendingText(const nbconfig::AlertDesc& desc);

// Cells of the settings page's list (decimals: the symbol's price decimals).
std::string ListPrice(const nbconfig::AlertDesc& desc, const nbconfig::AlertParams& params, int decimals);
std::string ListVolume(uint64_t volume);
std::string ListExpiry(const nbconfig::AlertParams& params);
// The six sound names by index; empty for another index.
std::string SoundName(int32_t index);

// The add dialog's line: "ABCD $21.50 added to alerts"; the price with the decimals when above
// 0, the grouped volume when above 0, then the word (none when empty).
std::string ConfirmLine(const std::string& symbol, double price, int decimals, uint64_t volume,
                        const std::string& word);
// The next (up) or previous price kind of the keys 100 "Last", 101 "Bid", 102 "Ask".
int32_t NextPriceKind(int32_t key, bool forward);
// The price step of the modifier keys (the stored 98 is 0.01, 99 none), negated for down.
double PriceStep(nbconfig::QVConfig* config, bool up, bool alt, bool shift, bool ctrl);
// The volume after one step of the modifier keys from the control's text (never below 0).
int64_t SteppedVolume(nbconfig::QVConfig* config, const std::string& text, bool up, bool alt, bool shift, bool ctrl);
// The price after a step; refused (false, the price unchanged) when it would be 0 or less.
bool AddToPrice(double& price, double step);
// The alert limit: "AlertsLimit", lowered to "MaxLimitAlerts" by the rights' "ApplyMaxLimits"
// when that is not 0 and not above it.
uint32_t AlertLimit(nbconfig::QVConfig& config);
// The market day after the market day of a UTC time.
void DayAfter(int64_t utcTicks, int16_t& year, uint8_t& month, uint8_t& day);

}  // namespace alerttext

}  // namespace nbui::alerts
