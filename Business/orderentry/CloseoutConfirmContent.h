#pragma once
// What the closeout confirmation lists: the positions a closeout touches with their sizes and
// closeout sizes, grouped by account, and the form's title and height in layout units.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nbaccounts { class Position; }

namespace nborderentry {

struct CloseoutConfirmLine {
  std::string accountHeading;  // non-empty: an account name drawn above the line
  std::string symbol;
  std::string sizes;  // "150 (100)"
  int32_t top = 0;    // layout units
  int32_t headingTop = 0;
};

struct CloseoutConfirmContent {
  std::string title;
  int32_t width = 300;
  int32_t height = 0;
  std::vector<CloseoutConfirmLine> lines;  // by account name, then symbol
};

// The lines of the positions whose closeout size is not 0; headings only when the trader has
// two or more accounts.
CloseoutConfirmContent BuildCloseoutConfirmContent(const std::vector<std::shared_ptr<nbaccounts::Position>>& positions,
                                                   double fraction, size_t traderAccounts);

}  // namespace nborderentry
