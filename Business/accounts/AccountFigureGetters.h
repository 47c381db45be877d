#pragma once
// Account figures the account windows show beyond the account's own getters; each reads the
// account as it stands when called and keeps nothing.
#include "Business/orders/BPAmount.h"

namespace nbaccounts {

class Account;

namespace AccountFigureGetters {
// (open + closed P&L, components 0 and 1) per share or contract traded; 0 with nothing traded.
double MarkedAverage(const Account& account);
// The highest position value of the day.
nborders::BPAmount MaxIntradayValue(const Account& account);
// Underlier groups with a positive (winners) and a negative (losers) P&L part, and those parts.
nborders::BPCount WinnerCounts(const Account& account);
nborders::BPCount LoserCounts(const Account& account);
nborders::BPAmount Gains(const Account& account);
nborders::BPAmount Losses(const Account& account);
// The unrealised loss the buying power is modified by (0 before the first sample).
double UnrealizedBPMod(const Account& account);
// The portfolio margin requirement; NaN while the margin server has not answered.
double PortfolioMargin(const Account& account);
}  // namespace AccountFigureGetters

}  // namespace nbaccounts
