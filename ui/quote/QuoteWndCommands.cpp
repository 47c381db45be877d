/*
 * Backs the quote window's commands: it maps command ids and typed text to tier sizes, builds tier
 * cell texts and news addresses, opens web addresses and picks the order to cancel. The functions
 * keep nothing between calls and leave it to the caller to apply the result. Inputs that cannot be
 * used come back as an empty optional, an empty string, a null order or an OpenResult value.
 */
#include "ui/quote/QuoteWndCommands.h"

#include <cctype>
#include <climits>

#include "Business/orders/Order.h"
#include "common/Codecs.h"
#include "platform/gui/Shell.h"

using nborders::Order;

using plat::ShellExecute;
using nbcommon::UrlEncode;

namespace nbui::quote {

namespace QuoteCommands {

namespace {

struct IdValue {
  int id;
  int value;
};

// Signed steps meant for ApplyTierDelta. Several ids may carry the same step, as 30578 and 30339
// both do with 100.
constexpr IdValue kRelativeTier[] = {
    {30576, 1},     {30569, -1},     {30580, 5},     {30573, -5},     {30577, 10},   {30570, -10},
    {30581, 50},    {30574, -50},    {30578, 100},   {30339, 100},    {30571, -100}, {30187, -100},
    {30582, 500},   {30575, -500},   {30579, 1000},  {30340, 1000},   {30572, -1000}, {30188, -1000},
    {31651, 5000},  {31653, -5000},  {31652, 10000}, {31654, -10000},
};

// Sizes that replace the current one. The -1 is not a share count but the same special value
// ReadTierBoxText returns for "00".
constexpr IdValue kAbsoluteTier[] = {
    {30583, 1},     {30587, 5},     {30584, 10},    {30588, 50},    {30585, 100},   {31566, 200},
    {31567, 300},   {31568, 400},   {30589, 500},   {31569, 600},   {31570, 700},   {31571, 800},
    {31572, 900},   {30586, 1000},  {31573, 2000},  {31574, 3000},  {31575, 4000},  {31576, 5000},
    {31630, 6000},  {31631, 7000},  {31632, 8000},  {31633, 9000},  {31634, 10000}, {31641, -1},
};

template <size_t N>
std::optional<int> Find(const IdValue (&table)[N], int id) {
  for (const auto& e : table)
    if (e.id == id) return e.value;
  return std::nullopt;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  // Only the text is lowered, so the prefix must be passed in lower case.
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

std::optional<int> RelativeTierDelta(int commandId) { return Find(kRelativeTier, commandId); }
std::optional<int> AbsoluteTierSize(int commandId) { return Find(kAbsoluteTier, commandId); }

int ApplyTierDelta(int current, int delta) {
  // Adding in long long keeps the sum from overflowing before it is limited: 50 with a step of
  // -100 gives 0, and a sum above INT_MAX stays at INT_MAX.
  const long long size = static_cast<long long>(current) + delta;
  return size < 0 ? 0 : (size > INT_MAX ? INT_MAX : static_cast<int>(size));
}

std::optional<int> ReadTierBoxText(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // Must be tested before the number is read, which would turn "00" into a plain 0.
  if (text == "00") return -1;
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  // Reading stops at the first character that is not a digit, so " 12x" gives 12 and "abc" gives 0
  // rather than an empty result.
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // Limiting inside the loop keeps the next multiplication within long long, however many digits
    // were typed.
    if (value > INT_MAX) value = INT_MAX;
  }
  return static_cast<int>(negative ? -value : value);
}

std::string TierCellText(std::string_view market, int tierSize) {
  std::string out;
  if (market == "Q") out = "N";
  else if (market == "S") out = "SM";
  else if (market == "N") out = "NY";
  else if (market == "A") out = "AM";
  // The size is shown in hundreds, with two decimals only if something is left over: market "Q"
  // with 1250 gives "N12.50", and 300 gives "N3". An unlisted market adds no letters.
  const int whole = tierSize / 100, rest = tierSize % 100;
  out += std::to_string(whole);
  if (rest > 0) {
    out.push_back('.');
    out.push_back(static_cast<char>('0' + rest / 10));
    out.push_back(static_cast<char>('0' + rest % 10));
  }
  return out;
}

std::string BuildNewsAddress(std::string_view templ, std::string_view symbol) {
  if (templ.empty()) return {};
  // Safe form: the symbol goes in percent-encoded, so a typed symbol ("BRK/B", "A?x=1#")
  // stays one value and never changes the address's path, query or fragment.
  std::string encoded;
  UrlEncode(encoded, symbol);
  std::string out;
  // Only the first "%s" is replaced: "q=%s&n=5" with "BRK/B" becomes "q=BRK%2FB&n=5". Without one,
  // the symbol is appended after a final '='; a template with neither is returned unchanged,
  // without the symbol.
  const size_t at = templ.find("%s");
  if (at != std::string_view::npos) {
    out.append(templ.substr(0, at));
    out += encoded;
    out.append(templ.substr(at + 2));
  } else if (templ.back() == '=') {
    out.append(templ);
    out += encoded;
  } else {
    out.append(templ);
  }
  return out;
}

OpenResult OpenWebAddress(const std::string& address, const std::function<void(const std::string&)>& postLine) {
  if (address.empty()) return OpenResult::kNothing;
  // Safe form: the shell opens whatever it is given, so only web addresses go to it; a
  // configured "file:" path, a program or another scheme's handler is never started from here.
  if (!StartsWithNoCase(address, "http://") && !StartsWithNoCase(address, "https://")) {
    // The refusal is returned even when there is no callback to report it to.
    if (postLine) postLine("Not opened (only http and https addresses are allowed): " + address);
    return OpenResult::kRefused;
  }
  const auto answer = reinterpret_cast<intptr_t>(ShellExecute(nullptr, "open", address.c_str(), nullptr, nullptr, 1));
  // ShellExecute answers with a number in the form of a handle; values above 32 mean success.
  return answer > 32 ? OpenResult::kOpened : OpenResult::kFailed;
}

// PickOrderToCancel treats a side letter other than these three as the sell side.
bool IsBuySideChar(char side) { return side == 'B' || side == 'C' || side == 'F'; }

double DisplayPrice(const Order& order) {
  // The same rule as EffectivePendingPrice in QuoteSideLines.cpp; the two must change together, or
  // the order picked here would no longer agree with the price shown on its pending line.
  return order.orderType == "Stop Limit" ? order.secondaryPrice : order.price;
}

std::shared_ptr<Order> PickOrderToCancel(const std::vector<std::shared_ptr<Order>>& openOrders, bool buySide) {
  std::shared_ptr<Order> best;
  double bestPrice = 0;
  for (const auto& order : openOrders) {
    if (!order || IsBuySideChar(order->side) != buySide) continue;
    const double price = DisplayPrice(*order);
    // Picks the highest buy or the lowest sell. The strict comparison keeps the earlier order on a
    // tie: of buys at 10.00, 10.05 and 10.05 the second is chosen. With no order on that side the
    // result is null.
    if (!best || (buySide ? price > bestPrice : price < bestPrice)) {
      best = order;
      bestPrice = price;
    }
  }
  return best;
}

}  // namespace QuoteCommands

}  // namespace nbui::quote
