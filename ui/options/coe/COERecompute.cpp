/*
 * Turns one set of leg rows and order terms into completeness bits, debit and credit sums, a net
 * price and the terms a launcher needs. A single pass over the rows gathers the bits and sums, the
 * stock leg then adds its part, and the net price, texts and side come from the finished sums, so
 * that order matters. The sendable and saveable flags start from the leg count and are only ever
 * cleared afterwards, which lets one incomplete row block the order.
 */
#include "ui/options/coe/COERecompute.h"

#include <cmath>

#include "ui/options/coe/NBComplexOptionOrderEntryImpl.h"

namespace nbui::options {

namespace coentry {

namespace {

// Drops one leading dot, so ".ABC" gives "ABC"; an empty symbol stays empty.
std::string RootOfUnderlying(const std::string& symbol) {
  return !symbol.empty() && symbol[0] == '.' ? symbol.substr(1) : symbol;
}

}  // namespace

RecomputeResult Recompute(const RecomputeInput& in) {
  RecomputeResult out;
  out.sendable = in.legCount > 0;
  out.saveable = in.multiple && in.legCount > 0;
  const double q = in.quantity;
  for (size_t r = 0; r < in.rows.size(); ++r) {
    const RecomputeRow& row = in.rows[r];
    uint32_t bits = 0;
    std::string root = row.root;
    if (row.type) bits |= kBitType;
    if (row.expiration) bits |= kBitExpiration;
    if (row.strike) bits |= kBitStrike;
    // An empty root is filled in only once type, expiration and strike are all chosen; the filled
    // root then earns its bit below.
    if (root.empty() && row.type && row.expiration && row.strike) root = RootOfUnderlying(in.underlying);
    if (!root.empty()) bits |= kBitRoot;
    if (row.side > 0) bits |= kBitSide;
    if (row.ratioSet || !in.multiple) bits |= kBitRatio;
    // With a market order or an entered net price, a leg counts as priced without any text. The
    // trailing row is left out, or its price bit alone would make it look started and block
    // sending.
    if (row.priceText || ((in.priceOverride || in.market) && !row.trailing)) bits |= kBitPrice;
    // The entry row may carry the underlying's root before anything is chosen in it.
    const uint32_t chosen = row.trailing ? bits & ~uint32_t{kBitRoot} : bits;
    // 63 is every bit except the price (1+2+4+8+16+32), so a spread can be saved before its legs
    // are priced.
    const uint32_t upTo32 = bits & 63u;
    if (chosen != 0 && upTo32 != 63u) out.saveable = false;
    if (bits != kRowComplete && (!row.trailing || chosen != 0)) out.sendable = false;
    // Side, ratio and price are enough to enter the sums, so totals appear while the contract is
    // still being chosen. Quantity 2, ratio 3 and price 1.50 add 9.00.
    if ((bits & (kBitSide | kBitRatio | kBitPrice)) == (kBitSide | kBitRatio | kBitPrice)) {
      const double ratio = in.multiple ? row.ratio : 1;
      if (row.side <= 2) {
        out.buySum += q * ratio * row.price;
        out.buyMarket += q * ratio * row.ask;
      } else {
        out.sellSum += q * ratio * row.price;
        out.sellMarket += q * ratio * row.bid;
      }
    }
    if (row.side > 0) out.someSide = true;
    if (chosen != 0) out.lastRowWithData = static_cast<int32_t>(r);
    out.bits.push_back(bits);
    out.roots.push_back(root);
  }
  if (in.equityLeg) {
    if (in.equitySide > 0) out.someSide = true;
    out.equityCode = (in.equityShares != 0 ? 1 : 0) + (in.equitySide > 0 ? 2 : 0) +
                     (in.equityPriceText || in.priceOverride ? 4 : 0);
    if (out.equityCode != 7) out.sendable = false;
    if (out.equityCode == 7) {
      // Shares are counted in contracts to match the option prices: 200 shares at 100 per contract
      // are 2 units. A contract size of zero or less gives 0 units instead of a division by zero.
      const double units = in.contractShares > 0 ? static_cast<double>(in.equityShares) / in.contractShares : 0;
      if (in.equitySide == 1) {
        out.buySum += units * in.equityPrice * q;
        out.buyMarket += units * in.underlyingAsk * q;
      } else {
        out.sellSum += units * in.equityPrice * q;
        out.sellMarket += units * in.underlyingBid * q;
      }
    }
  }
  out.netAmount = in.priceOverride ? q * in.enteredNetPrice : out.buySum - out.sellSum;
  if (in.market) out.marketNet = out.buyMarket - out.sellMarket;
  // Sums already include the quantity, so it is divided out again: buys of 9 less sells of 4 at
  // quantity 2 give 2.50. A quantity of zero gives 0.
  out.netPrice = in.priceOverride ? in.enteredNetPrice : (q != 0 ? out.netAmount / q : 0);
  out.signedNetText = FormatDecimals(out.netPrice, 2, 4);
  if (in.market)
    out.netPriceText = "Market";
  else
    out.netPriceText = in.multiple ? out.signedNetText : FormatDecimals(std::fabs(out.netPrice), 2, 4);
  if (in.stop && (out.netPrice == 0 || (in.stopLimit && in.stopPrice == 0))) out.sendable = false;
  // Launcher terms.
  const bool complex = in.multiple && (in.legCount > 1 || in.equityLeg);
  // A net debit is a buy and a net credit a sell; a net of exactly zero counts as a buy.
  if (complex)
    out.side = out.netPrice >= 0 ? 'B' : 'S';
  else
    out.side = !in.rows.empty() && in.rows[0].side > 0 && in.rows[0].side < 3 ? 'B' : 'S';
  out.price = std::fabs(out.netPrice);
  if (in.stop) {
    out.typeText = "[X]";
    // For a stop limit the stop price takes the first price slot and the net price, without its
    // sign, moves to the second.
    if (in.stopLimit) {
      out.price = in.stopPrice;
      out.price2 = std::fabs(out.netPrice);
    }
  }
  return out;
}

}  // namespace coentry

}  // namespace nbui::options
