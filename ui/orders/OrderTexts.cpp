/*
 * Turns the stored fields of orders, legs and supervisors into short cell texts, and order flags
 * into one row colour. The text functions build on each other: the order and leg forms work out
 * activity, option and closing flags, then pass them to one shared side table. They keep no state
 * except the route translation, which is fetched at first use and kept until it is invalidated.
 * The colour value parses its text into a copy first, so a text that fails to parse changes
 * nothing.
 */
#include "ui/orders/OrderTexts.h"

#include <cstdio>
#include <vector>

#include "Business/accounts/Account.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/orders/Order.h"
#include "Business/orders/OrderSettings.h"
#include "Business/orders/SymData.h"
#include "Business/secmaster/OptionSymbol.h"
#include "config/StyleText.h"
#include "runtime/TimeInForce.h"
#include "ui/draw/ClickText.h"

using nbaccounts::HasBracketTag;
using nborders::IsBuySide;
using nborders::Order;
using nborders::OrderLeg;
using nborders::OrderSettings;
using nborders::UnderlierSymbolOf;

namespace accountstyle = nbconfig::accountstyle;
using nbui::draw::InterpolateColor;
namespace nbui::orders {

using nbrt::ParseErr;
using nbrt::kTifFillOrKill;
using nbrt::kTifGoodTillCanceled;
using nbrt::kTifGoodTillClose;
using nbrt::kTifSettingDay;
using nbrt::order_color;

using nbsecmaster::OptionDescription;

namespace ordertext {

namespace {

constexpr int64_t kLastTimed = kTifSettingDay - 1;

// A leading '!' marks an option symbol; the empty test must come first because the next one reads
// character 0.
bool IsOption(std::string_view symbol) { return !symbol.empty() && symbol[0] == '!'; }

// Falls back to the order's own symbol when there is no symbol data or it names no underlier, so
// the braces are not left empty on that account.
std::string UnderlierText(const Order& o) {
  if (!o.symData) return o.symbol;
  const std::string s = UnderlierSymbolOf(*o.symData);
  return s.empty() ? o.symbol : s;
}

}  // namespace

std::string SymbolText(const Order& o) {
  // Legs are tested before the option data, so a complex order shows its underlier even if its
  // symbol data describes an option.
  if (!o.legs.empty()) return "{" + UnderlierText(o) + "}";
  if (o.symData && o.symData->option)
    return OptionDescription(*o.symData->option, o.account ? &o.account->Services().SecurityMaster() : nullptr);
  return o.symbol;
}

std::string RawSymbolText(const Order& o) { return o.legs.empty() ? o.symbol : "{" + UnderlierText(o) + "}"; }

const char* CancelMarker(bool cancelRequested, bool active) { return cancelRequested && active ? "*" : " "; }

std::string SideText(char side, bool active, bool complex, bool option, bool closing) {
  if (complex) return IsBuySide(side) ? "DBT" : "CRD";
  std::string text;
  switch (side) {
    case 'B': text = active ? "BUY" : "BOT"; break;
    case 'C': text = active ? "CLS" : "CLD"; break;
    case 'E': text = active ? "XSL" : "XSD"; break;
    case 'S': text = active ? "SEL" : "SLD"; break;
    case 'T': text = active ? "SSL" : "SSD"; break;
    // An unknown letter returns here, before the suffix is added, so the cell stays empty instead
    // of showing a bare "-O".
    default: return {};
  }
  if (option) text += closing ? "-C" : "-O";
  return text;
}

namespace {
// The past form ("BOT") tells of shares done: an order that ends without any (cancelled,
// rejected) keeps the present one.
bool PresentForm(const Order& o) { return o.activeShares > 0 || o.executedShares <= 0; }
}  // namespace

std::string OrderSideText(const Order& o) {
  return SideText(o.side, PresentForm(o), !o.legs.empty(), IsOption(o.symbol), o.isClose != 0);
}

std::string LegSideText(const Order& o, const OrderLeg& leg) {
  // A leg without symbol data gets an empty symbol, counts as no option and so shows its side
  // without a suffix.
  const std::string symbol = leg.symData ? leg.symData->symbol : std::string();
  return SideText(leg.side, PresentForm(o), false, IsOption(symbol), leg.legValue == 1);
}

std::string SupervisorSideText(bool buy, bool active) {
  if (buy) return active ? "BUY" : "BOT";
  return active ? "SEL" : "SLD";
}

std::string TimeInForceText(int64_t s) {
  // The special values are compared before the range test, which would otherwise show those
  // outside the range as "DAY".
  if (s == 0) return "IOC";
  if (s == kTifGoodTillCanceled) return "GTC";
  if (s == kTifFillOrKill) return "FOK";
  if (s == kTifGoodTillClose) return "MARKET-DAY";
  if (s < 1 || s > kLastTimed) return "DAY";
  char buf[16];
  // 3661 gives h 1, m 1, sec 1 and shows "1:01:01"; 90 has no hours and shows "01:30".
  const int h = static_cast<int>(s / 3600), m = static_cast<int>(s / 60 % 60), sec = static_cast<int>(s % 60);
  if (h > 0)
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d", h, m, sec);
  else
    std::snprintf(buf, sizeof buf, "%02d:%02d", m, sec);
  return buf;
}

std::string TypeText(std::string_view type) {
  if (type.substr(0, 4) != "[*].") return std::string(type);
  // Keeps the dot after "[*]" so that it can be overwritten by the new opening bracket. The
  // closing bracket replaces a dot only at index 5, that is after a four-character code; with a
  // code of another length that position is left alone.
  std::string t(type.substr(3));  // ".SMRT.L"
  t[0] = '[';
  if (t.size() > 5 && t[5] == '.') t[5] = ']';
  return t;
}

bool KeepsRouteCodes(std::string_view symbol, std::string_view type) {
  if (IsOption(symbol)) return true;
  static const char* const kCodes[] = {"TRX", "2", "X", "LX", "c", "O", "1", "M", "Q", "A", "I", "P", "d", "DP", "q"};
  for (const char* code : kCodes)
    if (HasBracketTag(type, code)) return true;
  return false;
}

namespace {
struct TranslationCache {
  std::map<std::string, std::string> map;
  bool fresh = false;
};
TranslationCache& Translations() {
  static TranslationCache cache;
  return cache;
}
}  // namespace

// Hands out a reference to the one cached map. A refetch assigns into the same map, so iterators
// and element references must not be kept across an invalidation.
const std::map<std::string, std::string>& RouteTranslation() {
  TranslationCache& c = Translations();
  if (!c.fresh) {
    const auto& lookup = OrderSettings::Instance().smartMarketTranslation;
    c.map = lookup ? lookup() : std::map<std::string, std::string>{};
    c.fresh = true;
  }
  return c.map;
}

// Only marks the map stale; the old entries stay until the next read fetches the setting again.
void InvalidateRouteTranslation() { Translations().fresh = false; }

std::string RouteText(const std::string& code, bool keepCodes, const std::map<std::string, std::string>& translation) {
  if (keepCodes) return code;
  auto it = translation.find(code);
  return it == translation.end() ? code : it->second;
}

char StateLetter(int64_t active, int64_t executed) { return active > 0 ? 'A' : executed > 0 ? 'E' : 'C'; }

}  // namespace ordertext

// ---- colours

namespace {
// `out` is assigned only after the whole text has parsed. Empty text and a ParseErr both answer
// false and leave it untouched.
bool ReadColours(std::string_view text, order_color& out) {
  if (text.empty()) return false;
  try {
    out = accountstyle::ReadOrderColors(text);
    return true;
  } catch (const ParseErr&) {
    return false;
  }
}
}  // namespace

void ValueOrderColor::LoadText(std::string_view text) {
  order_color read = value;
  if (!ReadColours(text, read)) return;
  const order_color old = value;
  value = read;
  // Loading stores the value directly and reports the change itself, even when the new colours
  // equal the old; SetText goes through Set instead.
  OnChanged(old, true);
}

void ValueOrderColor::SetText(std::string_view text) {
  order_color read = value;
  if (ReadColours(text, read)) Set(read, true);
}

namespace {
constexpr uint32_t kNotLiveColor = 0x100000E, kHighlightColor = 0x1000010;

// Gives the column within a colour group: 0 buy, 1 sell, 2 short sale. Unlisted letters fall to
// buy, so the index stays inside the group.
size_t SideMember(char side) {
  if (side == 'S' || side == 'H') return 1;
  if (side == 'T' || side == 'G') return 2;
  return 0;
}
}  // namespace

uint32_t OrderRowColor(const order_color& oc, char side, bool executed, bool active, bool styleA, bool styleB,
                       bool blendActive, bool blendCancelled, COLORREF highlightText) {
  const size_t member = SideMember(side);
  // The order of these tests is the precedence: an attached order with a cancel pending takes the
  // attached blend. The blends use fixed groups, 0 and 3, whatever has been executed.
  if (blendActive) return InterpolateColor(0.5, oc.colors[0][member], highlightText) & 0xFFFFFF;
  if (blendCancelled) return InterpolateColor(0.5, oc.colors[3][member], highlightText) & 0xFFFFFF;
  if (styleA) return kNotLiveColor;
  if (styleB) return kHighlightColor;
  // Groups: 0 active and unfilled, 1 active and partly filled, 2 done with shares, 3 done without
  // any. A short sale with 100 shares executed and 200 still active reads colors[1][2].
  const size_t group = active ? (executed ? 1 : 0) : (executed ? 2 : 3);
  return oc.colors[group][member] & 0xFFFFFF;
}

uint32_t OrderRowColor(const order_color& oc, const OrderColorInputs& in, COLORREF highlightText) {
  return OrderRowColor(oc, in.side, in.executed, in.active, in.notLive, in.highlight, in.attached, in.cancelPending,
                       highlightText);
}

}  // namespace nbui::orders
