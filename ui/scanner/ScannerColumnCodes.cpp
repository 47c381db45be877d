#include "ui/scanner/ScannerColumnCodes.h"

#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ui/grid/ColumnID.h"

using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;

namespace nbui::scanner {

namespace {

// Identities on one entry share its code; a range assigns consecutive codes in order.
struct Codes {
  std::vector<ColumnIDPtr> keep;  // interned for the process
  std::unordered_map<const ColumnID*, uint8_t> byIdentity;

  void Add(uint8_t code, std::initializer_list<const char*> names) {
    for (const char* name : names) {
      ColumnIDPtr id = ColumnID::Get(name);
      byIdentity.emplace(id.get(), code);
      keep.push_back(std::move(id));
    }
  }
  void Range(uint8_t first, std::initializer_list<const char*> names) {
    uint8_t code = first;
    for (const char* name : names) {
      if (*name) Add(code, {name});
      ++code;
    }
  }

  Codes() {
    Add(1, {"COL_SYMBOL", "COL_SYMBOL_C"});
    Add(2, {"COL_LAST_TRADE_PRICE_L1", "COL_LAST_TRADE_PRICE_L1_C"});
    Add(3, {"COL_HIGH_L1", "COL_HIGH_L1_C"});
    Add(4, {"COL_LOW_L1", "COL_LOW_L1_C"});
    Add(5, {"COL_CLOSE", "COL_CLOSE_C"});
    Add(6, {"COL_OPEN", "COL_OPEN_C"});
    Add(7, {"COL_VOLUME_L1", "COL_VOLUME_L1_C", "COL_VOLUME_SHARES"});
    Add(9, {"COL_PREV_VOLUME_L1"});
    Add(10, {"COL_BID_L1", "COL_BID_L1_C"});
    Add(11, {"COL_MID_L1", "COL_MID_L1_C"});
    Add(12, {"COL_ASK_L1", "COL_ASK_L1_C"});
    Add(13, {"COL_SPREAD"});
    Add(14, {"COL_PERCVOL30AVG"});
    Add(15, {"COL_ADV30DAY"});
    Add(16, {"COL_INSIDE_BID_SIZE", "COL_INSIDE_BID_SIZE_C"});
    Add(17, {"COL_INSIDE_ASK_SIZE", "COL_INSIDE_ASK_SIZE_C"});
    Add(18, {"COL_L1_TIME"});
    Add(19, {"COL_L1_LASTTIME"});
    Add(20, {"COL_BORROWABLE"});
    Add(22, {"COL_CHANGE_OPEN_L1"});
    Add(23, {"COL_CHANGE_PERCENT_OPEN_L1"});
    Add(24, {"COL_PERC_VOL_CHANGE"});
    Add(25, {"COL_CIRCUIT_BREAKER"});
    Range(26, {"COL_PRIMARY_MARKET_L1", "COL_PRIMARY_OPEN_L1", "COL_PRIMARY_CLOSE_L1", "COL_PRIMARY_LAST_L1",
               "COL_PRIMARY_VOLUME_L1", "COL_PRIMARY_BID_L1", "COL_PRIMARY_ASK_L1", "COL_PRIMARY_BIDSIZE_L1",
               "COL_PRIMARY_ASKSIZE_L1"});
    Range(35, {"COL_CHANGE_PRIMARY_OPEN", "COL_CHANGE_PERCENT_PRIMARY_OPEN", "COL_CHANGE_TODAYS_CLOSE",
               "COL_CHANGE_PERCENT_TODAYS_CLOSE"});
    Range(39, {"COL_PRIMARY_GAP", "COL_PRIMARY_GAP_ASK", "COL_PRIMARY_GAP_BID", "COL_PRIMARY_GAP_PERCENT"});
    Range(43, {"COL_TIME_HIGH_PRICE", "COL_TIME_LOW_PRICE", "COL_TIME_FIRST_PRICE", "COL_TIME_VOLUME",
               "COL_TIME_NET_CHANGE", "COL_TIME_PERC_CHANGE", "COL_TIME_HL", "COL_TIME_NEW_HL"});
    Range(52, {"COL_TIME_PRICE_RANGE", "COL_TIME_PERC_RANGE", "COL_TIME_VOL_RATE"});
    Range(55, {"COL_BUY_IMBALANCE", "COL_SELL_IMBALANCE", "", "COL_REG_IMBALANCE", "COL_IMBAL_PERCENT_OF_VOL",
               "COL_IMBAL_PERC_OF_REG_VOL", "COL_IMBAL_CROSS_TYPE", "COL_LAST_IMBAL_TIME"});
    Range(63, {"COL_IMBAL_CLEAR_PRICE", "COL_CLOSE_CLEAR_PRICE", "COL_IMBAL_NEAR_PRICE", "COL_IMBAL_FAR_PRICE",
               "COL_IMBAL_REF_PRICE", "COL_CONT_BOOK_CLEAR_PRICE"});
    Range(69, {"COL_OI_SIDE", "COL_OI_REGSIDE", "COL_NOI", "COL_ANOI", "COL_OI_MATCHED_SHARES",
               "COL_OI_NET_PERC_OF_PRIMARY_VOL", "COL_OI_REG_PERC_OF_PRIMARY_VOL", "COL_OI_CLEARING_PRICE_CHANGE",
               "COL_NOI_REG_IMBAL", "COL_IMBAL_NET_ARB", "COL_IMBALANCE_VALUE"});
    Range(80, {"COL_CHANGE_GAP", "COL_CHANGE_GAP_ASK", "COL_CHANGE_GAP_BID", "COL_CHANGE_PERCENT_GAP"});
    Range(84, {"COL_INDICATION_BID", "COL_INDICATION_ASK", "COL_INDICATION_TIME"});
    Range(87, {"COL_CHANGE_PERCENT_CB", "COL_CHANGE_PERCENT_CB_OPEN", "COL_NETCHANGE", "COL_ADDED_LIQUIDITY_EXEC",
               "COL_ADDED_LIQUIDITY", "COL_POS_SIZE_LIMIT", "COL_BUYSHARES", "COL_CBCLOSEDPNL", "COL_CBMARKEDPNL",
               "COL_CBOPENPNL", "COL_COSTBASIS", "COL_DOLLAR_VALUE", "COL_NUM_TRADES", "COL_NUM_EXECUTIONS",
               "COL_OGPS", "COL_HIDDEN", "COL_MARKEDPNL", "COL_NET_CLOSEDPL", "COL_NET_MARKEDPL"});
    Add(106, {"COL_OPENPNL"});
    Add(107, {"COL_PHANTOM"});
    Add(108, {"COL_POSITION", "COL_POSITION_C"});
    Range(109, {"COL_POSITION_STATE", "COL_PRICE", "COL_REMOVED_LIQUIDITY", "COL_REMOVED_LIQUIDITY_EXEC",
                "COL_SELLSHARES", "COL_STRATEGY", "COL_POSITION_TIME", "COL_SHARESTRADED", "COL_VALUE",
                "COL_LONGSALESHARES", "COL_LONGSALESHARES_STOP", "COL_SHORTBUYSHARES", "COL_SHORTBUYSHARES_STOP"});
    Range(122, {"COL_MARKET_CAP", "COL_SHORT_INTEREST", "COL_DIVIDEND_AMOUNT", "COL_ANNUAL_DIVIDEND",
                "COL_DIVIDEND_YIELD", "COL_DIVIDEND_FREQUENCY", "COL_DIVIDEND_DATE"});
  }
};

const Codes& Table() {
  static const Codes codes;
  return codes;
}

}  // namespace

uint8_t ColumnCodeFor(const ColumnID* base) {
  if (!base) return 0;
  const auto& map = Table().byIdentity;
  auto it = map.find(base);
  return it == map.end() ? 0 : it->second;
}

}  // namespace nbui::scanner
