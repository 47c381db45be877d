#pragma once
// The lines of the order imbalance window: the figures one imbalance report gives
// (ImbalanceInfo), the grid row that shows them with a green/red pair on every size and
// percentage cell, the 29 columns and the window kind's Layout. User-interface thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/grid/RowData.h"
#include "ui/grid/SymbolRowMixin.h"
#include "ui/frame/main/LayoutKinds.h"

namespace nbquotes::QuoteMessages {
class MsgRspOrderImbalance;
}
namespace nbui::frame { class QVWnd; }

namespace nbui::scanner {

NB_WINDOW_KIND(QVImbalanceWnd)
frame::QVWnd* NewQVImbalanceWnd(nbui::frame::WindowContext& context);

class LayoutImbalanceWnd : public nbui::grid::LayoutColumnedWnd2, public nbcommon::nb_adt::algebra_case<frame::Layout, LayoutImbalanceWnd> {
 public:
  LayoutImbalanceWnd();
};

namespace imbalance {
extern const nbui::grid::ColumnIDPtr COL_SYMBOL, COL_BUY_IMBALANCE, COL_SELL_IMBALANCE, COL_NET_IMBALANCE, COL_NET_IMBALANCE_PM,
    COL_NET_BUY_IMBALANCE, COL_NET_SELL_IMBALANCE, COL_MATCHED_SHARES, COL_SIDE, COL_VOLUME, COL_PCT_VOLUME,
    COL_REF_PRICE, COL_IMB_TIME, COL_BUY_IMBALANCE_REG, COL_SELL_IMBALANCE_REG, COL_NET_IMBALANCE_REG,
    COL_NET_IMBALANCE_REG_PM, COL_NET_BUY_IMBALANCE_REG, COL_NET_SELL_IMBALANCE_REG, COL_CROSS_TYPE,
    COL_PCT_VOLUME_REG, COL_MARKET, COL_CLEARING_PRICE, COL_NEAR_PRICE, COL_FAR_PRICE,
    COL_CONTINUOUS_BOOK_CLEARING_PRICE, COL_CLOSING_ONLY_CLEARING_PRICE, COL_NET_ARB, COL_VALUE;

constexpr uint32_t kRisingColor = 0x1000007, kFallingColor = 0x100000B, kClearedColor = 0xFFFFFF;

// The entitlement a market's lines need ("IMBALANCE:N" for N and A, ":Q" for Q and S, ":P"
// for P); empty for any other market, whose lines are never shown.
std::string EntitlementOf(char market);
}  // namespace imbalance

// What one imbalance report shows. The regular and the regulatory side are decided apart.
struct ImbalanceInfo {
  std::string symbol;
  std::string side;  // "Buy", "Sell" or "Cleared"
  int32_t buy = 0, sell = 0, net = 0, netBuy = 0, netSell = 0;
  int32_t regBuy = 0, regSell = 0, netReg = 0, netRegBuy = 0, netRegSell = 0;
  int32_t matched = 0;
  int32_t volume = 0;
  double referencePrice = 0;
  int64_t time = 0;  // 100 ns ticks
  double percentOfVolume = 0, regPercentOfVolume = 0;  // whole percent, truncated
  uint32_t rowColor = imbalance::kClearedColor;
  char crossType = ' ', market = ' ';
  double clearingPrice = 0, nearPrice = 0, farPrice = 0, continuousBookClearingPrice = 0, closingOnlyClearingPrice = 0;
  double value = 0;  // net times the reference price

  static ImbalanceInfo From(const nbquotes::QuoteMessages::MsgRspOrderImbalance& m);
  // Net Arb: reference less near price for markets Q and S.
  bool HasArb() const { return market == 'Q' || market == 'S'; }
  double Arb() const { return HasArb() ? referencePrice - nearPrice : 0; }
};

// net * 100 / volume in whole percent (0 for no volume), in 64 bits.
double WholePercentOf(int64_t net, int64_t volume);

class ImbalanceRow : public nbui::grid::RowData, public nbui::grid::SymbolRowMixin, public nbcommon::nb_adt::algebra_case<nbui::grid::RowData, ImbalanceRow> {
 public:
  explicit ImbalanceRow(const ImbalanceInfo& info);
  uint32_t GetTextColor() const override { return rowColor; }
  // Writes the cells whose values or pair sizes changed (true when any value did).
  bool Refresh(const ImbalanceInfo& info);

  char market = ' ';
  uint32_t rowColor = imbalance::kClearedColor;
  int32_t net = 0;

 private:
  std::vector<nbui::grid::CellPtr> cells_;  // in the column table's order
  ImbalanceInfo shown_;  // the record the cells show
};

}  // namespace nbui::scanner
