/*
 * Builds the closeout confirmation in two passes. The first scales each position by the fraction
 * and files the non-zero results in a map keyed by account name and symbol, which sorts and groups
 * them. The second walks that map and moves y downwards by 22 units for an account heading and 18
 * for a line, the same steps that make up the form's height.
 */
#include "Business/orderentry/CloseoutConfirmContent.h"

#include <map>
#include <set>
#include <utility>

#include "Business/accounts/Account.h"
#include "Business/accounts/Closeout.h"
#include "Business/accounts/Position.h"

using nbaccounts::Position;
using nbaccounts::ScaleOrderShares;

namespace nborderentry {

CloseoutConfirmContent BuildCloseoutConfirmContent(const std::vector<std::shared_ptr<Position>>& positions,
                                                   double fraction, size_t traderAccounts) {
  CloseoutConfirmContent c;
  // By account name, then symbol (byte order, shorter first); one line per pair.
  std::map<std::pair<std::string, std::string>, std::pair<int32_t, int32_t>> shown;
  std::set<std::string> accounts;
  for (const auto& p : positions) {
    if (!p) continue;
    const int32_t size = ScaleOrderShares(p, fraction);
    if (size == 0) continue;
    const std::string account = p->account ? p->account->name : std::string();
    // emplace keeps the first entry, so a second position with the same account name and symbol
    // adds no line.
    shown.emplace(std::pair{account, p->symbol}, std::pair{p->shares, size});
    accounts.insert(account);
  }
  c.title = "Closeout " + std::to_string(static_cast<int64_t>(fraction * 100)) + "% of the following Position" +
            (positions.size() > 1 ? "s?" : "?");
  c.height = 140 + 18 * static_cast<int32_t>(shown.size()) + 22 * static_cast<int32_t>(accounts.size());
  // With two accounts of one position each, the headings sit at 65 and 105, the lines at 83 and
  // 123, and the height is 140 + 36 + 44 = 220.
  int32_t y = 43;
  const std::string* lastHeading = nullptr;
  for (const auto& [key, sizes] : shown) {
    CloseoutConfirmLine line;
    if (traderAccounts >= 2 && (!lastHeading || *lastHeading != key.first)) {
      y += 22;
      line.accountHeading = key.first;
      line.headingTop = y;
      lastHeading = &key.first;
    }
    y += 18;
    line.top = y;
    line.symbol = key.second;
    line.sizes = std::to_string(sizes.first) + " (" + std::to_string(sizes.second) + ")";
    c.lines.push_back(std::move(line));
  }
  return c;
}

}  // namespace nborderentry
