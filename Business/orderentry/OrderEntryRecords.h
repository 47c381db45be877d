#pragma once
// The values of one order ticket, the route flags a command carries into it, and the merge
// policy record that the ticket's settings keep for each moment it takes values in.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace nborderentry {

// False for the buying letters 'B', 'C' and 'F', true for every other letter.
bool IsSellSideChar(char c);

// "[a]" then "[b]", each only when that tag is not in the text yet.
std::string MakeBracketTags(std::string_view a, std::string_view b);

// Route flags and exchange instructions of the route or custom command that filled a ticket.
struct OverrideParams {
  bool nonRoutable = false;
  bool addOnly = false;
  bool onClose = false;
  bool onOpen = false;
  bool primaryPeg = false;
  bool midpointPeg = false;
  bool discretionaryPeg = false;
  bool stop = false;
  bool trailingStop = false;
  int32_t fromRouteCommand = 0;
};

// The values of one order ticket. Copies share the override params.
struct OrderEntryDefaults {
  std::string symbol;
  char side = 'B';  // 'B', 'C', 'F' buy; ' ' none
  double price = 0;
  double secondaryPrice = 0;  // stop price, trail amount, allowance or peg offset
  double unitValue = 0;       // "Done Trade": value per share
  double totalValue = 0;      // "Done Trade": size × unit value
  int32_t size = 100;
  int32_t displaySize = 100;  // 0: hidden
  std::string orderType = "Limit";
  std::string route = "NSDQ";
  std::string listedMarket;
  std::string quoteClass;  // "O" limits the order types
  int32_t tifSeconds = 180;
  double rememberedPrice = 0;  // the last non-zero limit price; never compared
  double bidReference = 0;
  double askReference = 0;
  std::string secondSymbol;
  std::shared_ptr<OverrideParams> overrideParams;
  char dvpConfirm = ' ';
  std::string dvpComments;

  // Listed market, quote class, remembered price and override params take no part; doubles
  // compare plainly (NaN is unequal to everything).
  bool operator==(const OrderEntryDefaults& o) const;

  // The settings text: symbol, side, price, secondary price, size, display size, order type,
  // route and time in force, separated by "'".
  std::string ToText() const;
  // Reads the same fields by position from the defaults; fields missing keep their defaults.
  static OrderEntryDefaults FromText(std::string_view text);
};

// One merge policy: the fixed values, twenty-two per-field modes and the size caps.
struct OrderEntrySetFlags {
  enum Mode : int {
    kSide,
    kPrice,
    kSecondaryPrice,
    kSize,
    kDisplaySize,
    kOrderType,
    kRoute,
    kTif,
    kBidReference,
    kAskReference,
    kSecondSymbol,
    kModeCount = 22,
  };
  static constexpr int kFieldCodes = 20;  // 0 the values, 1-15 modes, 16-19 the caps

  OrderEntryDefaults values;
  std::array<int32_t, kModeCount> modes{};
  int32_t closingCapKind = 0;
  double closingCapAmount = 1.0;
  int32_t openingCapKind = 2;
  double openingCapAmount = 10000.0;

  // Moves a values record into the head, its override params with it.
  void MoveAssignHead(OrderEntryDefaults&& head) { values = std::move(head); }

  bool operator==(const OrderEntrySetFlags& o) const;

  // The text of one field by its code; none outside 0 to 19.
  std::optional<std::string> GetFieldText(int code) const;
  // Sets one field from its text; codes outside 0 to 19 change nothing, integers that are no
  // number read 0.
  void SetField(int code, std::string_view text);

  // The values record's settings text and its reader.
  static std::string ToText(const OrderEntryDefaults& values) { return values.ToText(); }
  static OrderEntryDefaults FromText(std::string_view text) { return OrderEntryDefaults::FromText(text); }

  // The whole record as the window's settings store it: the field texts of codes 0 to 19
  // joined by "/", a backslash or "/" inside a field escaped by a backslash. The reader also
  // takes the earlier form (the values text, all modes and the caps, separated by "'").
  std::string ToStoredText() const;
  static OrderEntrySetFlags FromStoredText(std::string_view text);
};

// Leading white space, an optional sign and decimal digits up to the first other character,
// saturated to 32 bits; 0 when there are no digits.
int32_t ReadLeadingInt(std::string_view text);

}  // namespace nborderentry
