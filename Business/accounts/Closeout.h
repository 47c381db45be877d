#pragma once
// Closeouts flatten positions (a fraction or all, by market order or a named closeout
// command, at the route the trading settings give for the listing market; forced closeouts
// without confirmation), and the order effect tests of the account's filtered cancels.
// The Account members live in Account.h; these are the free operations. Account thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Business/orders/Order.h"

namespace nbmarketdata {
class Quote;
}  // namespace nbmarketdata

namespace nbaccounts {

class Position;

// Signed shares to close: the integer part of shares × fraction, cut to whole lots of 100
// unless the position is an option or the fraction is exactly 1.
int32_t ScaleOrderShares(const std::shared_ptr<Position>& position, double fraction);
// The closeout route of a position from its quote's listing market; empty sends nothing.
std::string CloseoutRouteFor(const Position& position);
// The quote a closeout sends with: the position's, else the symbol's fixed quote.
std::shared_ptr<nbmarketdata::Quote> CloseoutQuote(const Position& position);

void ClosePosition(const std::shared_ptr<Position>& position, double fraction);
// Runs the named closeout command through the host of the position's account; nothing for a
// position of no account.
void ClosePositionWithCommand(const std::shared_ptr<Position>& position, const std::string& commandName,
                              int32_t shares);
void CloseoutPositionsOf(double fraction, const std::function<bool(const std::shared_ptr<Position>&)>& filter,
                         const std::map<std::string, std::shared_ptr<Position>>& positions);
// The positions of the set (each of any account) with shares that pass the filter, closed for
// the fraction after one confirmation; a refusal is logged and sends nothing, and with none
// kept nothing is asked.
void CloseoutPositionSet(double fraction, const std::function<bool(const std::shared_ptr<Position>&)>& filter,
                         const std::vector<std::shared_ptr<Position>>& positions);
void ClosePositionConfirmed(const std::shared_ptr<Position>& position, double fraction);
// The route of a forced closeout: "NYSE" for a NYSE-listed symbol, "CITI" for an option,
// "NSDQ" for odd shares, else "ARCA".
std::string ForceCloseRoute(const Position& position);
void ForceClosePosition(const std::shared_ptr<Position>& position);

// What an order does to its position.
struct OrderEffect {
  bool closing = false;
  bool isLong = false;
  bool isShort = false;
  bool reversing = false;
};
OrderEffect OrderEffectOf(const std::shared_ptr<nborders::Order>& order);
// (closing and the order closes) or (isLong and it is long) or (isShort and it is short) or
// (reversing and it reverses).
bool OrderCancelFilter(bool closing, bool isLong, bool isShort, bool reversing, const std::shared_ptr<nborders::Order>& order);

void CancelPositionOrders(const std::shared_ptr<Position>& position,
                          const std::function<bool(const std::shared_ptr<nborders::Order>&)>& filter, nborders::cancel_type type);

}  // namespace nbaccounts
