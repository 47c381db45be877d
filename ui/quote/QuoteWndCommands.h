#pragma once
// The quote window's command arithmetic, kept apart from the window so that it can be
// checked without one: tier commands and presets, the tier box's text, news addresses and
// the order the cancel-highest/lowest commands pick.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nborders { class Order; }

namespace nbui::quote {

namespace QuoteCommands {

constexpr int kTierPresetFirst = 31401;  // IDM_TIERSIZE0
constexpr int kTierPresetLast = 31414;   // IDM_TIERSIZEADD
constexpr int kChangeTier = 30163;
constexpr int kTierBoxId = 1500;
constexpr int kMsgRecentSymbols = 30640;
constexpr int kMsgWebSearch = 30641;
constexpr int kMsgOpenTierBox = 30659;

// The size change of a relative tier command ("Tier+5", "TierSizeDecrement1000", ...).
std::optional<int> RelativeTierDelta(int commandId);
// The size of an absolute tier command ("Tier=300"; "Tier=Pos" gives -1).
std::optional<int> AbsoluteTierSize(int commandId);
// A relative change never takes the size below 0.
int ApplyTierDelta(int current, int delta);

// The tier box's text: "00" asks to remove the stored size (-1), an empty text changes
// nothing, else the integer the configuration's reader makes of it (sign, digits up to the
// first other character, 0 when there are none).
std::optional<int> ReadTierBoxText(std::string_view text);

// The tier cell: market prefix, then size / 100 and, when there is a remainder, "." and
// two digits (150 -> "1.50", 200 -> "2").
std::string TierCellText(std::string_view listingMarket, int tierSize);

// A news address from its template: the symbol, percent-encoded, replaces the first "%s"
// as plain text (never a format); a template ending in "=" gets it appended; any other
// template is used as it stands. Empty for an empty template.
std::string BuildNewsAddress(std::string_view templ, std::string_view symbol);

enum class OpenResult { kOpened, kNothing, kRefused, kFailed };
// Opens an http or https address through the shell. Anything else opens nothing and posts
// a line (through postLine) saying so; an empty address does nothing.
OpenResult OpenWebAddress(const std::string& address, const std::function<void(const std::string&)>& postLine);

// Buy side letters: B, C, F.
bool IsBuySideChar(char side);
// The price an open order is shown at: a stop limit's second price, else its first.
double DisplayPrice(const nborders::Order& order);
// Of the open orders (in the account's order-map order), the first buy at the highest or
// sell at the lowest display price; null when the side has none.
std::shared_ptr<nborders::Order> PickOrderToCancel(const std::vector<std::shared_ptr<nborders::Order>>& openOrders, bool buySide);

}  // namespace QuoteCommands

}  // namespace nbui::quote
