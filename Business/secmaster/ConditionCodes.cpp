/*
 * Searches a text for bracketed codes and stops at the first one that is in a fixed table.
 */
#include "Business/secmaster/ConditionCodes.h"

namespace nbsecmaster {

namespace SaleConditions {

bool IsRegular(std::string_view text) {
  static constexpr std::string_view kCodes[] = {"X", "LX", "TRX", "2", "1", "O", "M", "c",
                                                "I", "P", "Q",  "A",   "DP", "q", "d"};
  for (size_t at = text.find('['); at != std::string_view::npos; at = text.find('[', at + 1)) {
    std::string_view rest = text.substr(at + 1);
    // The closing bracket must follow the code at once: "[1]" matches, "[10]" does not. The size
    // test keeps the index inside the text.
    for (std::string_view code : kCodes)
      if (rest.size() > code.size() && rest.substr(0, code.size()) == code && rest[code.size()] == ']') return false;
  }
  return true;
}

}  // namespace SaleConditions

}  // namespace nbsecmaster
