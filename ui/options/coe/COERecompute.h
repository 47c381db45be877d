#pragma once
// The complex order's state after every change: which leg rows are complete, the debit and
// credit sums, the net price and its side letter, whether the order can be sent or saved.
// A pure function of the rows and terms the window reads from its logic object.
#include <cstdint>
#include <string>
#include <vector>

namespace nbui::options {

namespace coentry {

// Completeness bits of a leg row; a row is complete at kRowComplete.
enum RowBit : uint32_t {
  kBitType = 1, kBitExpiration = 2, kBitStrike = 4, kBitRoot = 8, kBitSide = 16, kBitRatio = 32, kBitPrice = 64,
  kRowComplete = 127
};

struct RecomputeRow {
  bool type = false, expiration = false, strike = false;
  std::string root;
  int32_t side = 0;        // 1, 2 buy; 3, 4 sell; 0 none
  bool ratioSet = false;
  int32_t ratio = 1;
  bool priceText = false;
  double price = 0, bid = 0, ask = 0;
  bool trailing = false;   // the empty row for the next leg
};

struct RecomputeInput {
  std::vector<RecomputeRow> rows;  // the shown rows
  int32_t legCount = 0;
  bool multiple = true;
  std::string underlying;
  int32_t quantity = 1;
  bool priceOverride = false;
  double enteredNetPrice = 0;
  bool market = false, stop = false, stopLimit = false;
  double stopPrice = 0;
  bool equityLeg = false;
  int32_t equityShares = 0, equitySide = 0;  // side 1 buy, 2 sell, 3 short
  bool equityPriceText = false;
  double equityPrice = 0, underlyingBid = 0, underlyingAsk = 0;
  int32_t contractShares = 100;
};

struct RecomputeResult {
  std::vector<uint32_t> bits;
  std::vector<std::string> roots;  // each row's root after the fill
  double buySum = 0, sellSum = 0, buyMarket = 0, sellMarket = 0;
  double netAmount = 0, marketNet = 0, netPrice = 0;
  bool sendable = false, saveable = false, someSide = false;
  int32_t lastRowWithData = -1;
  int32_t equityCode = 0;
  std::string netPriceText;  // what the net price editor shows
  std::string signedNetText;
  // Launcher terms.
  char side = 'B';
  double price = 0, price2 = 0;
  std::string typeText;
};

RecomputeResult Recompute(const RecomputeInput& in);

}  // namespace coentry

}  // namespace nbui::options
