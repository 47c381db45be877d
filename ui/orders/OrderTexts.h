#pragma once
// The texts of order rows: symbol, side, time in force, type, routes and state; and the
// row colour rule over the window's twelve order colours.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "Business/orders/SymData.h"
#include "config/ValueAtomic.h"
#include "runtime/AccountStyle.h"
#include "ui/grid/ColumnedStyleKeys.h"
#include "platform/core/WinTypes.h"

namespace nborders {
class Order;
struct OrderLeg;
struct SymData;
}  // namespace nborders

namespace nbui::orders {

namespace ordertext {

using nborders::UnderlierSymbolOf;
// "{underlier}" for a complex order, the option's description for an option, else the symbol.
std::string SymbolText(const nborders::Order& order);
// The symbol as stored; "{underlier}" for a complex order.
std::string RawSymbolText(const nborders::Order& order);
// "*" while a cancel was asked for and shares are still active, else " ".
const char* CancelMarker(bool cancelRequested, bool active);
// "DBT"/"CRD" for a complex order; else by side letter, the first form while shares are
// active ("BUY"/"BOT", "CLS"/"CLD", "XSL"/"XSD", "SEL"/"SLD", "SSL"/"SSD"); an option gets
// "-C" when closing, else "-O". Other letters: empty.
std::string SideText(char side, bool active, bool complex, bool option, bool closing);
// The order's side: the first form also once it ended without a share done.
std::string OrderSideText(const nborders::Order& order);
// A leg: its own side and symbol, the order's activity, the leg's open/close flag.
std::string LegSideText(const nborders::Order& order, const nborders::OrderLeg& leg);
std::string SupervisorSideText(bool buy, bool active);
// 0 "IOC", good till canceled "GTC", fill or kill "FOK", good till close "MARKET-DAY", 1 s to
// 07:59:59 "[h:]mm:ss", else "DAY".
std::string TimeInForceText(int64_t seconds);
// "[*].SMRT.L" shows as "[SMRT]L"; every other type as it stands.
std::string TypeText(std::string_view type);
// Whether routes show untranslated: an option, or one of the bracketed codes in the type.
bool KeepsRouteCodes(std::string_view symbol, std::string_view type);
// The route translation ("SmartMarketTranslation") as the rows read it: fetched once, again
// after InvalidateRouteTranslation (a change of the setting, a full refresh).
const std::map<std::string, std::string>& RouteTranslation();
void InvalidateRouteTranslation();
// The route or contra through the translation map unless the order keeps its codes.
std::string RouteText(const std::string& code, bool keepCodes, const std::map<std::string, std::string>& translation);
// 'A' active, else 'E' executed, else 'C'.
char StateLetter(int64_t active, int64_t executed);

}  // namespace ordertext

// "OC", the window's twelve colours (order_color: four state groups of buy, sell and short
// sell). It is written in the settings page's form ("c,c,c,;" four times) and reads that form
// and the plain "c,c,c;c,c,c;c,c,c;c,c,c"; a text of any other shape leaves the colours as
// they were.
class ValueOrderColor : public nbconfig::ValueAtomic<nbrt::order_color> {
 public:
  ValueOrderColor() : nbconfig::ValueAtomic<nbrt::order_color>(nbrt::order_color{}) {}
  void LoadText(std::string_view text) override;
  void SetText(std::string_view text) override;
};

// What picks an order row's colour.
struct OrderColorInputs {
  char side = 'B';
  bool executed = false;     // executed shares > 0
  bool active = false;       // active shares > 0
  bool notLive = false;      // active and not yet accepted by the executor
  bool highlight = false;
  bool attached = false;     // active with an attached handler
  bool cancelPending = false;  // active with a cancel asked for
};

// The first rule that applies: attached (the pending colour half-way to `highlightText`),
// cancel pending (the cancelled colour half-way), not live (0x100000E), highlight
// (0x1000010), else the colour of the state group and side ('S'/'H' sell, 'T'/'G' short
// sale, others buy), masked to 24 bits. `highlightText` is the window's 0x100000F.
uint32_t OrderRowColor(const nbrt::order_color& colors, const OrderColorInputs& in, COLORREF highlightText);
// The same by flags (the window's and the settings page's form).
uint32_t OrderRowColor(const nbrt::order_color& colors, char side, bool executed, bool active, bool styleA, bool styleB,
                       bool blendActive, bool blendCancelled, COLORREF highlightText);

}  // namespace nbui::orders
