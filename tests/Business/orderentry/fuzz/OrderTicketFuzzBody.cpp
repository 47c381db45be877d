// One text through the ticket reader: it yields a whole ticket or one of the reader's failures,
// whose message names a key path or the parse fault; anything else aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "Business/orderentry/OrderTicket.h"

using nborderentry::OrderTicket;
using nborderentry::OrderTicketError;
using nborderentry::OrderTicketLeg;
using nborderentry::ReadOrderTicketText;

int OrderTicketFuzzOne(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const OrderTicket t = ReadOrderTicketText(text);
    for (const OrderTicketLeg& leg : t.Legs) {
      if (leg.LegSecurityType != "OPTION" && (!leg.LegCFICode.empty() || leg.LegStrikePrice != 0.0)) std::abort();
    }
  } catch (const OrderTicketError& e) {
    if (std::string_view(e.what()).find(':') == std::string_view::npos) std::abort();
  } catch (const std::invalid_argument& e) {
    if (std::string_view(e.what()).find(": not an object") == std::string_view::npos) std::abort();
  } catch (const std::out_of_range& e) {
    if (std::string_view(e.what()).find(": missing") == std::string_view::npos) std::abort();
  }
  return 0;
}
