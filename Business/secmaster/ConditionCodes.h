#pragma once
// Condition codes written in square brackets in trade and order texts.
#include <string_view>

namespace nbsecmaster {

namespace SaleConditions {
// False when the text holds one of the special-condition codes as '[' code ']'.
bool IsRegular(std::string_view text);
}  // namespace SaleConditions

}  // namespace nbsecmaster
