/*
 * Lists the columns a symbol row can show in one constant table and turns that table into entries
 * of a layout's column catalogue. AddSymbolRowColumns walks the table twice: the first pass builds
 * a ColumnDef from each row, replacing the placeholder permission and attaching an argument
 * definition where the row asks for one, and the second picks the columns of the predefined
 * "Options" layout. Both passes read the same rows, so a new column starts as a new row, and its
 * place in the table can matter because the second pass takes a limited number. The results go
 * into the layout passed in.
 */
#include "ui/grid/rowlayout/SymbolRowCatalogue.h"

#include "commands/QVPermissions.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/grid/rowlayout/SymbolRowLayout.h"

namespace nbui::grid {

using nbconfig::QVConfig;
using nbcommands::QVPermissions;
namespace {

// Tells AddSymbolRowColumns which argument definition to attach to a column. The TimeFrame rows
// ask for kTimeWindow, COL_MM_CHANGE_LOW asks for kMarketCentre, and the other rows ask for
// nothing. The loop tests the two kinds by name and has no final else, so a kind added here
// without a branch there would compile and leave its columns with no argument definition.
// kNoArgument comes first and is therefore 0, which is also what a row would get if it left out
// its last initialiser.
enum ArgumentKind { kNoArgument, kTimeWindow, kMarketCentre };
// Stands for the permission id of the phantom-share right.
constexpr int32_t kPhantomRight = -1;

// One column as plain data. The rows fill it by position, so the order of these fields is part of
// the table: name and caption share a type, and so do width and permission, which means that
// swapping either pair, here or in a row, still compiles and silently mixes them up. The struct
// owns nothing; it holds pointers to ids, categories and string literals, which have to stay alive
// as long as the table is read.
struct CatalogueRow {
  // Points at the id object instead of copying it. Initialising the table takes only the address,
  // so it does not matter whether the id has been constructed by then; the pointer is followed
  // when AddSymbolRowColumns runs. The id is the catalogue key and the one field that tells
  // columns apart, since names and captions both repeat between rows.
  const ColumnIDPtr* id;
  // Used in two ways: the first pass copies the text it points at into the ColumnDef, while the
  // second compares the pointer itself with the address of SymbolRowCategories::Options. A row
  // must therefore point at the shared category object; a separate string with the same text would
  // give a proper catalogue entry but would be passed over for the "Options" layout.
  const std::string* category;
  // The longer label, which sets variants apart where the caption does not: COL_LAST_TRADE_PRICE_C
  // is named "Last Price (Colorized)" but captioned "Last Price", the same caption as
  // COL_LAST_TRADE_PRICE. It is not unique over the whole table, as "Bid" names both a Level1
  // column and a PreOpeningIndications column, so it should not be used to look up a column.
  const char* name;
  // The shorter text, which the second pass also gives to the ColumnSpec entries. It may be empty
  // but not null: COL_HIDDEN has the name "Hidden" and the caption "". For the time columns the
  // name carries a "(time)" suffix that the caption drops, as in "Volume(time)" and "Volume".
  const char* caption;
  // Goes into the catalogue entry and, for the option columns chosen by the second pass, into the
  // layout entry as well, so one edit changes both. The rows range from 13 for COL_FSI to 200 for
  // the two inside market columns. The Symbol column of the "Options" layout is the exception, as
  // it is given its own width in the code.
  int32_t width;
  // A QVPermissions id, 0, or the placeholder kPhantomRight. The Options rows carry kOptions, the
  // Greeks rows kGreeks, and a few rows in other categories kTestMode. The placeholder exists
  // because the real id of the phantom-share right is only known once RegisterPredicate has
  // returned it at run time, too late for a constant table; COL_PHANTOM is the row that uses it.
  int32_t permission;
  // Chooses the branch in the first pass that fills the definition's args. The second pass does
  // not look at it, so a column that needs an argument would enter the "Options" layout without
  // one being supplied; the Options rows are all kNoArgument, and a new row in that category
  // should take this into account.
  ArgumentKind argument;
};

// clang-format off
const CatalogueRow kRows[] = {
    {&COL_TIER, &SymbolRowCategories::Positions, "Tier Size", "Tier Size", 72, 0, kNoArgument},
    {&COL_ACCOUNTID, &SymbolRowCategories::Positions, "Account Id", "Account Id", 75, 0, kNoArgument},
    {&COL_ACCOUNTDESC, &SymbolRowCategories::Positions, "Account Description", "Account Description", 90, 0, kNoArgument},
    {&COL_PHANTOM, &SymbolRowCategories::Positions, "Phantom Share", "Phantom Share", 60, kPhantomRight, kNoArgument},
    {&COL_POSITION, &SymbolRowCategories::Positions, "Position or Quantity", "Position or Quantity", 75, 0, kNoArgument},
    {&COL_POSITION_STATE, &SymbolRowCategories::Positions, "Position State", "Position State", 75, 0, kNoArgument},
    {&COL_POSITION_C, &SymbolRowCategories::Positions, "Position or Quantity (Colorized)", "Position or Quantity", 75, 0, kNoArgument},
    {&COL_POSITION_TIME, &SymbolRowCategories::Positions, "Last Execution Time", "Last Execution Time", 75, 0, kNoArgument},
    {&COL_POS_SIZE_LIMIT, &SymbolRowCategories::Positions, "Borrowed Shares", "Borrowed Shares", 75, 0, kNoArgument},
    {&COL_NETCHANGE, &SymbolRowCategories::Positions, "P&L per Share", "P&L per Share", 75, 0, kNoArgument},
    {&COL_POSITION_PENDINGSHARES, &SymbolRowCategories::Positions, "Pending Shares", "Pending Shares", 90, 0, kNoArgument},
    {&COL_HIDDEN, &SymbolRowCategories::Positions, "Hidden", "", 22, 0, kNoArgument},
    {&COL_PRICE, &SymbolRowCategories::Positions, "Marked Price", "Marked Price", 90, 0, kNoArgument},
    {&COL_AVERAGE_PRICE, &SymbolRowCategories::Positions, "Average Price", "Avg. Price", 90, QVPermissions::kTestMode, kNoArgument},
    {&COL_BUYPRICE, &SymbolRowCategories::Positions, "Buy Price", "Buy Price", 90, QVPermissions::kTestMode, kNoArgument},
    {&COL_SELLPRICE, &SymbolRowCategories::Positions, "Sell Price", "Sell Price", 90, QVPermissions::kTestMode, kNoArgument},
    {&COL_BUYSHARES, &SymbolRowCategories::Positions, "Buy Shares", "Buy Shares", 90, 0, kNoArgument},
    {&COL_SELLSHARES, &SymbolRowCategories::Positions, "Sell Shares", "Sell Shares", 90, 0, kNoArgument},
    {&COL_LONGSALESHARES, &SymbolRowCategories::Positions, "Long Sale Shares", "Long Sale Shares", 90, 0, kNoArgument},
    {&COL_LONGSALESHARES_STOP, &SymbolRowCategories::Positions, "Long Sale Shares Stop", "Long Sale Shares Stop", 90, 0, kNoArgument},
    {&COL_SHORTBUYSHARES, &SymbolRowCategories::Positions, "Short Buy Shares", "Short Buy Shares", 90, 0, kNoArgument},
    {&COL_SHORTBUYSHARES_STOP, &SymbolRowCategories::Positions, "Short Buy Shares Stop", "Short Buy Shares Stop", 90, 0, kNoArgument},
    {&COL_MARKEDPNL, &SymbolRowCategories::Positions, "Intraday Marked P&L", "Intraday Marked P&L", 112, 0, kNoArgument},
    {&COL_OPENPNL, &SymbolRowCategories::Positions, "Intraday Unrealized P&L", "Intraday Unrealized P&L", 112, 0, kNoArgument},
    {&COL_CLOSEDPNL, &SymbolRowCategories::Positions, "Intraday Realized P&L", "Intraday Realized P&L", 112, 0, kNoArgument},
    {&COL_CBMARKEDPNL, &SymbolRowCategories::Positions, "Cost Basis Marked P&L", "Cost Basis Marked P&L", 112, 0, kNoArgument},
    {&COL_CBOPENPNL, &SymbolRowCategories::Positions, "Cost Basis Unrealized P&L", "Cost Basis Unrealized P&L", 112, 0, kNoArgument},
    {&COL_CBCLOSEDPNL, &SymbolRowCategories::Positions, "Cost Basis Realized P&L", "Cost Basis Realized P&L", 112, 0, kNoArgument},
    {&COL_MARKEDPNL_WITHOUT_OVERNIGHT, &SymbolRowCategories::Positions, "Marked P&L w/o ON", "Marked P&L w/o ON", 112, QVPermissions::kTestMode, kNoArgument},
    {&COL_DOLLAR_VALUE, &SymbolRowCategories::Positions, "Dollar Value", "Dollar Value", 112, 0, kNoArgument},
    {&COL_COSTBASIS, &SymbolRowCategories::Positions, "Cost Basis", "Cost Basis", 90, 0, kNoArgument},
    {&COL_SHARESTRADED, &SymbolRowCategories::Positions, "Traded", "Traded", 70, 0, kNoArgument},
    {&COL_DYNDOLLAR, &SymbolRowCategories::Positions, "Dynamic Dollar Value", "Dynamic Dollar Value", 112, 0, kNoArgument},
    {&COL_OVERNIGHTPL, &SymbolRowCategories::Positions, "Overnight PL", "Overnight PL", 90, 0, kNoArgument},
    {&COL_NET_OPENPL, &SymbolRowCategories::Positions, "Estimated Net Unrealized P&L", "Estimated Net Unrealized P&L", 112, 0, kNoArgument},
    {&COL_NET_CLOSEDPL, &SymbolRowCategories::Positions, "Estimated Net Realized P&L", "Estimated Net Realized P&L", 112, 0, kNoArgument},
    {&COL_NET_MARKEDPL, &SymbolRowCategories::Positions, "Estimated Net Marked P&L", "Estimated Net Marked P&L", 112, 0, kNoArgument},
    {&COL_CHANGE_PERCENT_CB, &SymbolRowCategories::Positions, "% Change CB", "% Change CB", 112, 0, kNoArgument},
    {&COL_CHANGE_PERCENT_CB_OPEN, &SymbolRowCategories::Positions, "% Change CB Unrealized P&L", "% Change CB Unrealized P&L", 112, 0, kNoArgument},
    {&COL_NUM_TRADES, &SymbolRowCategories::Positions, "Trade Count", "Trade Count", 70, 0, kNoArgument},
    {&COL_ADDED_LIQUIDITY, &SymbolRowCategories::Positions, "Added Liquidity", "Added Liquidity", 70, 0, kNoArgument},
    {&COL_ADDED_LIQUIDITY_EXEC, &SymbolRowCategories::Positions, "Added Liqudity (Executions)", "Added Liqudity (Executions)", 70, 0, kNoArgument},
    {&COL_REMOVED_LIQUIDITY, &SymbolRowCategories::Positions, "Removed Liquidity", "Removed Liquidity", 70, 0, kNoArgument},
    {&COL_REMOVED_LIQUIDITY_EXEC, &SymbolRowCategories::Positions, "Removed Liquidity (Executions)", "Removed Liquidity (Executions)", 70, 0, kNoArgument},
    {&COL_VALUE, &SymbolRowCategories::Positions, "Value", "Value", 120, 0, kNoArgument},
    {&COL_THERMOGRAPH, &SymbolRowCategories::Positions, "Thermograph", "Thermograph", 85, 0, kNoArgument},
    {&COL_STRATEGY, &SymbolRowCategories::Positions, "Strategy", "Strategy", 120, 0, kNoArgument},
    {&COL_SYMBOL, &SymbolRowCategories::Level1, "Symbol", "Symbol", 72, 0, kNoArgument},
    {&COL_VWAP, &SymbolRowCategories::Level1, "VWAP", "VWAP", 50, 0, kNoArgument},
    {&COL_TICKSIZE, &SymbolRowCategories::Level1, "Tick Size", "Tick Size", 60, 0, kNoArgument},
    {&COL_MARGIN_REQUIREMENT, &SymbolRowCategories::Level1, "Margin Requirement", "Req", 72, 0, kNoArgument},
    {&COL_LAST_TRADE_PRICE, &SymbolRowCategories::Level1, "Last Price", "Last Price", 90, 0, kNoArgument},
    {&COL_LAST_TRADE_PRICE_L1, &SymbolRowCategories::Level1, "L1 Last Price", "L1 Last Price", 90, QVPermissions::kTestMode, kNoArgument},
    {&COL_INSIDE, &SymbolRowCategories::Level1, "Inside Market", "Inside Market", 200, 0, kNoArgument},
    {&COL_INSIDE_BID, &SymbolRowCategories::Level1, "Bid", "Bid", 75, 0, kNoArgument},
    {&COL_INSIDE_ASK, &SymbolRowCategories::Level1, "Ask", "Ask", 75, 0, kNoArgument},
    {&COL_INSIDE_MID, &SymbolRowCategories::Level1, "Mid", "Mid", 75, 0, kNoArgument},
    {&COL_INSIDE_SIZE, &SymbolRowCategories::Level1, "Inside Depth", "Inside Depth", 120, 0, kNoArgument},
    {&COL_INSIDE_BID_SIZE, &SymbolRowCategories::Level1, "Bid Size", "Bid Size", 75, 0, kNoArgument},
    {&COL_INSIDE_ASK_SIZE, &SymbolRowCategories::Level1, "Ask Size", "Ask Size", 75, 0, kNoArgument},
    {&COL_SPREAD, &SymbolRowCategories::Level1, "Spread", "Spread", 75, 0, kNoArgument},
    {&COL_PERCVOL30AVG, &SymbolRowCategories::Level1, "% Vol 30 Day", "% Vol 30 Day", 75, 0, kNoArgument},
    {&COL_PREVIOUS_CLOSE, &SymbolRowCategories::Level1, "Previous Close", "Previous Close", 90, 0, kNoArgument},
    {&COL_TODAYS_CLOSE, &SymbolRowCategories::Level1, "Today's Close", "Today's Close", 90, 0, kNoArgument},
    {&COL_OPEN, &SymbolRowCategories::Level1, "Open", "Open", 90, 0, kNoArgument},
    {&COL_HIGH, &SymbolRowCategories::Level1, "Daily High", "Daily High", 90, 0, kNoArgument},
    {&COL_LOW, &SymbolRowCategories::Level1, "Daily Low", "Daily Low", 90, 0, kNoArgument},
    {&COL_VOLUME, &SymbolRowCategories::Level1, "Volume", "Volume", 90, 0, kNoArgument},
    {&COL_VOLUME_SHARES, &SymbolRowCategories::Level1, "Volume Shares", "Volume Shares", 90, 0, kNoArgument},
    {&COL_PREVVOLUMESHARES, &SymbolRowCategories::Level1, "Previous Day Volume Shares", "Previous Day Volume Shares", 90, 0, kNoArgument},
    {&COL_BORROWABLE, &SymbolRowCategories::Level1, "Borrowable", "Borrowable", 90, 0, kNoArgument},
    {&COL_SHARES_OUTSTANDING, &SymbolRowCategories::Level1, "Shares Outstanding", "Shares Outstanding", 120, 0, kNoArgument},
    {&COL_PREV_VOLUME_L1, &SymbolRowCategories::Level1, "Previous Day Volume", "Previous Day Volume", 90, 0, kNoArgument},
    {&COL_PERC_VOL_CHANGE, &SymbolRowCategories::Level1, "% Vol Change", "% Vol Change", 90, 0, kNoArgument},
    {&COL_CIRCUIT_BREAKER, &SymbolRowCategories::Level1, "Circuit Breaker", "Circuit Breaker", 90, 0, kNoArgument},
    {&COL_52WKHIGH, &SymbolRowCategories::Level1, "52Wk High", "52Wk High", 90, 0, kNoArgument},
    {&COL_52WKLOW, &SymbolRowCategories::Level1, "52Wk Low", "52Wk Low", 90, 0, kNoArgument},
    {&COL_ADV30DAY, &SymbolRowCategories::Level1, "30 Day ADV", "30 Day ADV", 90, 0, kNoArgument},
    {&COL_MARKET_CAP, &SymbolRowCategories::Level1, "Market Cap", "Market Cap", 90, 0, kNoArgument},
    {&COL_SHORT_INTEREST, &SymbolRowCategories::Level1, "Short Interest", "Short Interest", 90, 0, kNoArgument},
    {&COL_DIVIDEND_AMOUNT, &SymbolRowCategories::Level1, "Dividend Amount", "Dividend Amount", 90, 0, kNoArgument},
    {&COL_ANNUAL_DIVIDEND, &SymbolRowCategories::Level1, "Annual Dividend", "Annual Dividend", 90, 0, kNoArgument},
    {&COL_DIVIDEND_YIELD, &SymbolRowCategories::Level1, "Dividend Yield", "Dividend Yield", 90, 0, kNoArgument},
    {&COL_DIVIDEND_FREQUENCY, &SymbolRowCategories::Level1, "Dividend Frequency", "Dividend Frequency", 90, 0, kNoArgument},
    {&COL_DIVIDEND_DATE, &SymbolRowCategories::Level1, "Dividend Date", "Dividend Date", 90, 0, kNoArgument},
    {&COL_PRIMARY_MARKET_L1, &SymbolRowCategories::Level1, "Primary Market", "Primary Market", 120, 0, kNoArgument},
    {&COL_PRIMARY_OPEN_L1, &SymbolRowCategories::Level1, "Primary Open", "Primary Open", 90, 0, kNoArgument},
    {&COL_PRIMARY_CLOSE_L1, &SymbolRowCategories::Level1, "Primary Close", "Primary Close", 90, 0, kNoArgument},
    {&COL_PRIMARY_LAST_L1, &SymbolRowCategories::Level1, "Primary Last", "Primary Last", 90, 0, kNoArgument},
    {&COL_PRIMARY_VOLUME_L1, &SymbolRowCategories::Level1, "Primary Volume", "Primary Volume", 120, 0, kNoArgument},
    {&COL_PRIMARY_BID_L1, &SymbolRowCategories::Level1, "Primary Bid", "Primary Bid", 90, 0, kNoArgument},
    {&COL_PRIMARY_ASK_L1, &SymbolRowCategories::Level1, "Primary Ask", "Primary Ask", 90, 0, kNoArgument},
    {&COL_PRIMARY_BIDSIZE_L1, &SymbolRowCategories::Level1, "Primary Bid Size", "Primary Bid Size", 90, 0, kNoArgument},
    {&COL_PRIMARY_ASKSIZE_L1, &SymbolRowCategories::Level1, "Primary Ask Size", "Primary Ask Size", 90, 0, kNoArgument},
    {&COL_DESCRIPTION, &SymbolRowCategories::Level1, "Description", "Description", 175, 0, kNoArgument},
    {&COL_EXCHANGE, &SymbolRowCategories::Level1, "Exchange", "Exchange", 50, QVPermissions::kTestMode, kNoArgument},
    {&COL_FSI, &SymbolRowCategories::Level1, "Financial Status Indicator", "FSI (Financial Status Indicator)", 13, 0, kNoArgument},
    {&COL_SYMBOL_C, &SymbolRowCategories::Level1Colorized, "Symbol (Colorized)", "Symbol", 72, 0, kNoArgument},
    {&COL_LAST_TRADE_PRICE_C, &SymbolRowCategories::Level1Colorized, "Last Price (Colorized)", "Last Price", 90, 0, kNoArgument},
    {&COL_LAST_TRADE_SIZE_C, &SymbolRowCategories::Level1Colorized, "Last Size (Colorized)", "Last Size", 75, 0, kNoArgument},
    {&COL_LAST_TRADE_TIME_C, &SymbolRowCategories::Level1Colorized, "Last Time (Colorized)", "Last Trade Time", 90, 0, kNoArgument},
    {&COL_INSIDE_C, &SymbolRowCategories::Level1Colorized, "Inside Market (Colorized)", "Inside Market", 200, 0, kNoArgument},
    {&COL_INSIDE_BID_C, &SymbolRowCategories::Level1Colorized, "Bid (Colorized)", "Bid", 75, 0, kNoArgument},
    {&COL_INSIDE_ASK_C, &SymbolRowCategories::Level1Colorized, "Ask (Colorized)", "Ask", 75, 0, kNoArgument},
    {&COL_INSIDE_MID_C, &SymbolRowCategories::Level1Colorized, "Mid (Colorized)", "Mid", 75, 0, kNoArgument},
    {&COL_INSIDE_SIZE_C, &SymbolRowCategories::Level1Colorized, "Inside Depth (Colorized)", "Inside Depth", 120, 0, kNoArgument},
    {&COL_INSIDE_BID_SIZE_C, &SymbolRowCategories::Level1Colorized, "Bid Size (Colorized)", "Bid Size", 75, 0, kNoArgument},
    {&COL_INSIDE_ASK_SIZE_C, &SymbolRowCategories::Level1Colorized, "Ask Size (Colorized)", "Ask Size", 75, 0, kNoArgument},
    {&COL_CLOSE_C, &SymbolRowCategories::Level1Colorized, "Close (Colorized)", "Close (Colorized)", 90, 0, kNoArgument},
    {&COL_OPEN_C, &SymbolRowCategories::Level1Colorized, "Open (Colorized)", "Open (Colorized)", 90, 0, kNoArgument},
    {&COL_HIGH_C, &SymbolRowCategories::Level1Colorized, "High (Colorized)", "High (Colorized)", 90, 0, kNoArgument},
    {&COL_LOW_C, &SymbolRowCategories::Level1Colorized, "Low (Colorized)", "Low (Colorized)", 90, 0, kNoArgument},
    {&COL_VOLUME_C, &SymbolRowCategories::Level1Colorized, "Volume (Colorized)", "Volume (Colorized)", 90, 0, kNoArgument},
    {&COL_TRADETICK, &SymbolRowCategories::TimeAndSales, "TradeTick", "^", 15, 0, kNoArgument},
    {&COL_TRADETICKSTRING, &SymbolRowCategories::TimeAndSales, "ThreeTradeTicks", "Last Three Trade Ticks", 50, 0, kNoArgument},
    {&COL_LAST_TRADE_SIZE, &SymbolRowCategories::TimeAndSales, "Last Size", "Last Size", 75, 0, kNoArgument},
    {&COL_LAST_TRADE_TIME, &SymbolRowCategories::TimeAndSales, "Last Trade Time", "Last Trade Time", 90, 0, kNoArgument},
    {&COL_CHANGE_GAP, &SymbolRowCategories::Change, "Gap", "Gap", 75, 0, kNoArgument},
    {&COL_CHANGE_PERCENT_GAP, &SymbolRowCategories::Change, "% Gap", "% Gap", 75, 0, kNoArgument},
    {&COL_CHANGE_GAP_BID, &SymbolRowCategories::Change, "Gap Bid", "Gap Bid", 75, 0, kNoArgument},
    {&COL_CHANGE_GAP_ASK, &SymbolRowCategories::Change, "Gap Ask", "Gap Ask", 75, 0, kNoArgument},
    {&COL_CHANGE_PRIMARY_OPEN, &SymbolRowCategories::Change, "$ Chg From Primary Open", "$ Chg From Primary Open", 75, 0, kNoArgument},
    {&COL_CHANGE_PERCENT_PRIMARY_OPEN, &SymbolRowCategories::Change, "% From Primary Open", "% From Primary Open", 75, 0, kNoArgument},
    {&COL_PRIMARY_GAP, &SymbolRowCategories::Change, "Primary Gap", "Primary Gap", 75, 0, kNoArgument},
    {&COL_PRIMARY_GAP_PERCENT, &SymbolRowCategories::Change, "Primary Gap %", "Primary Gap %", 75, 0, kNoArgument},
    {&COL_PRIMARY_GAP_BID, &SymbolRowCategories::Change, "Primary Gap Bid", "Primary Gap Bid", 75, 0, kNoArgument},
    {&COL_PRIMARY_GAP_ASK, &SymbolRowCategories::Change, "Primary Gap Ask", "Primary Gap Ask", 75, 0, kNoArgument},
    {&COL_CHANGE, &SymbolRowCategories::Change, "+/- Stock", "+/- Stock", 75, 0, kNoArgument},
    {&COL_CHANGE_OPEN, &SymbolRowCategories::Change, "$ Chg From Open", "$ Chg From Open", 75, 0, kNoArgument},
    {&COL_CHANGE_CLOSE, &SymbolRowCategories::Change, "$ Chg From Close", "$ Chg From Close", 75, 0, kNoArgument},
    {&COL_CHANGE_LOW, &SymbolRowCategories::Change, "$ Chg From Low", "$ Chg From Low", 75, 0, kNoArgument},
    {&COL_CHANGE_HIGH, &SymbolRowCategories::Change, "$ Chg From High", "$ Chg From High", 75, 0, kNoArgument},
    {&COL_CHANGE_PERCENT_OPEN, &SymbolRowCategories::Change, "% Chg From Open", "% Chg From Open", 75, 0, kNoArgument},
    {&COL_CHANGE_PERCENT_CLOSE, &SymbolRowCategories::Change, "% Chg From Close", "% Chg From Close", 75, 0, kNoArgument},
    {&COL_CHANGE_PERCENT_LOW, &SymbolRowCategories::Change, "% Chg From Low", "% Chg From Low", 75, 0, kNoArgument},
    {&COL_CHANGE_PERCENT_HIGH, &SymbolRowCategories::Change, "% Chg From High", "% Chg From High", 75, 0, kNoArgument},
    {&COL_CHANGE_TODAYS_CLOSE, &SymbolRowCategories::Change, "$ Change from Today's Close", "$ Change from Today's Close", 75, 0, kNoArgument},
    {&COL_CHANGE_PERCENT_TODAYS_CLOSE, &SymbolRowCategories::Change, "% Change from Today's Close", "% Change from Today's Close", 75, 0, kNoArgument},
    {&COL_UNDERLYING, &SymbolRowCategories::Options, "Underlying", "Underlying", 75, QVPermissions::kOptions, kNoArgument},
    {&COL_CALLPUT, &SymbolRowCategories::Options, "Call/Put", "Call/Put", 60, QVPermissions::kOptions, kNoArgument},
    {&COL_STRIKE, &SymbolRowCategories::Options, "Strike Price", "Strike Price", 75, QVPermissions::kOptions, kNoArgument},
    {&COL_CONTRACTSIZE, &SymbolRowCategories::Options, "Contract Size", "Contract Size", 75, QVPermissions::kOptions, kNoArgument},
    {&COL_OPTIONSTYLE, &SymbolRowCategories::Options, "Option Style", "Option Style", 75, QVPermissions::kOptions, kNoArgument},
    {&COL_ADJUSTFLAG, &SymbolRowCategories::Options, "Adjusted/Non-Adjusted Flag", "Adjusted/Non-Adjusted Flag", 75, QVPermissions::kOptions, kNoArgument},
    {&COL_EXPIRATION, &SymbolRowCategories::Options, "Expiration", "Expiration", 80, QVPermissions::kOptions, kNoArgument},
    {&COL_OPENINTEREST, &SymbolRowCategories::Options, "Open Interest", "Open Interest", 75, QVPermissions::kOptions, kNoArgument},
    {&COL_PREVOPENINTEREST, &SymbolRowCategories::Options, "Prev Open Interest", "Prev Open Interest", 75, QVPermissions::kOptions, kNoArgument},
    {&COL_DAYS, &SymbolRowCategories::Options, "Days to Expiration", "Days to Expiration", 75, QVPermissions::kOptions, kNoArgument},
    {&COL_UNDERLIER_VALUE, &SymbolRowCategories::Options, "Underlier Value", "Underlier Value", 80, QVPermissions::kOptions, kNoArgument},
    {&COL_UNDERLIER_CLOSE, &SymbolRowCategories::Options, "Underlier Close", "Underlier Close", 80, QVPermissions::kOptions, kNoArgument},
    {&COL_INTRINSIC_VALUE, &SymbolRowCategories::Options, "Intrinsic Value", "Intrinsic Value", 80, QVPermissions::kOptions, kNoArgument},
    {&COL_TIME_VALUE, &SymbolRowCategories::Options, "Time Value", "Time Value", 80, QVPermissions::kOptions, kNoArgument},
    {&COL_PREMIUM, &SymbolRowCategories::Options, "Premium", "Premium", 80, QVPermissions::kOptions, kNoArgument},
    {&COL_INTHEMONEY, &SymbolRowCategories::Options, "In/Out Money", "In/Out Money", 80, QVPermissions::kOptions, kNoArgument},
    {&COL_PREMIUMMULTIPLIER, &SymbolRowCategories::Options, "Premium Multiplier", "Premium Multiplier", 75, QVPermissions::kOptions, kNoArgument},
    {&COL_CONTRACTTYPE, &SymbolRowCategories::Options, "Contract Type", "Contract Type", 75, QVPermissions::kOptions, kNoArgument},
    {&COL_EXPIRATIONTYPE, &SymbolRowCategories::Options, "Expiration Type", "Expiration Type", 75, QVPermissions::kOptions, kNoArgument},
    {&COL_OPT_DESC, &SymbolRowCategories::Options, "Option", "Option", 100, QVPermissions::kOptions, kNoArgument},
    {&COL_POS_PREMIUM, &SymbolRowCategories::Options, "Pos Premium", "Pos Premium", 75, QVPermissions::kOptions, kNoArgument},
    {&COL_UPOS_PREMIUM, &SymbolRowCategories::Options, "Underlier Pos Premium", "Underlier Pos Premium", 75, QVPermissions::kOptions, kNoArgument},
    {&COL_GREEKS_MIDVOLATILITY, &SymbolRowCategories::Greeks, "Volatility", "Volatility", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_MIDVOLATILITY_P, &SymbolRowCategories::Greeks, "Volatility %", "Volatility %", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_DELTA, &SymbolRowCategories::Greeks, "Delta", "Delta", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_GAMMA, &SymbolRowCategories::Greeks, "Gamma", "Gamma", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_VEGA, &SymbolRowCategories::Greeks, "Vega", "Vega", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_RHO, &SymbolRowCategories::Greeks, "Rho", "Rho", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_THETA, &SymbolRowCategories::Greeks, "Theta", "Theta", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_LAMBDA, &SymbolRowCategories::Greeks, "Lambda", "Lambda", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_PERC_DELTA, &SymbolRowCategories::Greeks, "Percent Delta", "Delta %", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_PERC_THETA, &SymbolRowCategories::Greeks, "Percent Theta", "Theta %", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_TW_VEGA, &SymbolRowCategories::Greeks, "Time Weighted Vega", "T-W Vega", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_DOL_DELTA, &SymbolRowCategories::Greeks, "Dollar Delta", "Delta $", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_POS_DELTA, &SymbolRowCategories::Greeks, "Position Delta", "Position Delta", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_POS_GAMMA, &SymbolRowCategories::Greeks, "Position Gamma", "Position Gamma", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_POS_VEGA, &SymbolRowCategories::Greeks, "Position Vega", "Position Vega", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_POS_RHO, &SymbolRowCategories::Greeks, "Position Rho", "Position Rho", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_POS_THETA, &SymbolRowCategories::Greeks, "Position Theta", "Position Theta", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_POS_TW_VEGA, &SymbolRowCategories::Greeks, "Pos Time-Weighted Vega", "Pos T-W Vega", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_VAL_DELTA, &SymbolRowCategories::Greeks, "Position Dollar Delta", "Position Delta $", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_UPOS_DELTA, &SymbolRowCategories::Greeks, "Underlier Pos Delta", "Underlier Pos Delta", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_UPOS_GAMMA, &SymbolRowCategories::Greeks, "Underlier Pos Gamma", "Underlier Pos Gamma", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_UPOS_VEGA, &SymbolRowCategories::Greeks, "Underlier Pos Vega", "Underlier Pos Vega", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_UPOS_RHO, &SymbolRowCategories::Greeks, "Underlier Pos Rho", "Underlier Pos Rho", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_UPOS_THETA, &SymbolRowCategories::Greeks, "Underlier Pos Theta", "Underlier Pos Theta", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_UPOS_PERC_DELTA, &SymbolRowCategories::Greeks, "Underlier Pos Percent Delta", "Underlier Pos Delta %", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_UPOS_TW_VEGA, &SymbolRowCategories::Greeks, "Underlier Pos Time-Weighted Vega", "Underlier Pos T-W Vega", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_UPOS_PERC_THETA, &SymbolRowCategories::Greeks, "Underlier Pos Percent Theta", "Underlier Pos Theta %", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_UPOS_DOL_DELTA, &SymbolRowCategories::Greeks, "Underlier Pos Dollar Delta", "Underlier Pos Dollar Delta", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_POS_PERC_DELTA, &SymbolRowCategories::Greeks, "Pos Percent Delta", "Pos Delta %", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_GREEKS_POS_PERC_THETA, &SymbolRowCategories::Greeks, "Pos Percent Theta", "Pos Theta %", 75, QVPermissions::kGreeks, kNoArgument},
    {&COL_NOI, &SymbolRowCategories::Imbalance, "Net Order Imbalance", "Net Order Imbalance", 75, 0, kNoArgument},
    {&COL_ANOI, &SymbolRowCategories::Imbalance, "Absolute Net Imbalance", "Absolute Net Imbalance", 75, 0, kNoArgument},
    {&COL_BUY_IMBALANCE, &SymbolRowCategories::Imbalance, "Buy Imbalance", "Buy Imbalance", 75, 0, kNoArgument},
    {&COL_SELL_IMBALANCE, &SymbolRowCategories::Imbalance, "Sell Imbalance", "Sell Imbalance", 75, 0, kNoArgument},
    {&COL_IMBAL_PERCENT_OF_VOL, &SymbolRowCategories::Imbalance, "Imbalance % of Vol", "Imbalance % of Vol", 75, 0, kNoArgument},
    {&COL_IMBAL_PERC_OF_REG_VOL, &SymbolRowCategories::Imbalance, "Reg Imbalance % of Vol", "Reg Imbalance % of Vol", 75, 0, kNoArgument},
    {&COL_OI_SIDE, &SymbolRowCategories::Imbalance, "Imbalance Side", "Imbalance Side", 75, 0, kNoArgument},
    {&COL_OI_REGSIDE, &SymbolRowCategories::Imbalance, "Reg Imbalance Side", "Reg Imbalance Side", 75, 0, kNoArgument},
    {&COL_LAST_IMBAL_TIME, &SymbolRowCategories::Imbalance, "Last Imabalance Time", "Last Imabalance Time", 75, 0, kNoArgument},
    {&COL_IMBAL_CROSS_TYPE, &SymbolRowCategories::Imbalance, "Imbalance Cross Type", "Imbalance Cross Type", 75, 0, kNoArgument},
    {&COL_REG_IMBALANCE, &SymbolRowCategories::Imbalance, "Regulatory Imbalance", "Regulatory Imbalance", 75, 0, kNoArgument},
    {&COL_IMBAL_CLEAR_PRICE, &SymbolRowCategories::Imbalance, "Imbalance Clearing Price", "Imbalance Clearing Price", 75, 0, kNoArgument},
    {&COL_CONT_BOOK_CLEAR_PRICE, &SymbolRowCategories::Imbalance, "Cont Book Clearing Price", "Cont Book Clearing Price", 75, 0, kNoArgument},
    {&COL_CLOSE_CLEAR_PRICE, &SymbolRowCategories::Imbalance, "Closing Only Clearing Price", "Closing Only Clearing Price", 75, 0, kNoArgument},
    {&COL_IMBAL_NEAR_PRICE, &SymbolRowCategories::Imbalance, "Imbalance Near Price", "Imbalance Near Price", 75, 0, kNoArgument},
    {&COL_IMBAL_FAR_PRICE, &SymbolRowCategories::Imbalance, "Imbalance Far Price", "Imbalance Far Price", 75, 0, kNoArgument},
    {&COL_IMBAL_REF_PRICE, &SymbolRowCategories::Imbalance, "Imbalance Ref Price", "Imbalance Ref Price", 75, 0, kNoArgument},
    {&COL_OI_MATCHED_SHARES, &SymbolRowCategories::Imbalance, "Imbalance Matched Shares", "Imbalance Matched Shares", 75, 0, kNoArgument},
    {&COL_OI_REG_PERC_OF_PRIMARY_VOL, &SymbolRowCategories::Imbalance, "Reg % of Primary Volume", "Reg % of Primary Volume", 75, 0, kNoArgument},
    {&COL_OI_NET_PERC_OF_PRIMARY_VOL, &SymbolRowCategories::Imbalance, "NOI % of Primary Volume", "NOI % of Primary Volume", 75, 0, kNoArgument},
    {&COL_OI_CLEARING_PRICE_CHANGE, &SymbolRowCategories::Imbalance, "Clearing Price Delta", "Imbalance Clearing Price Delta", 75, 0, kNoArgument},
    {&COL_NOI_REG_IMBAL, &SymbolRowCategories::Imbalance, "NOI/Reg Imb", "NOI/Reg Imb", 75, 0, kNoArgument},
    {&COL_IMBAL_NET_ARB, &SymbolRowCategories::Imbalance, "Imbalance Net Arb", "Imbalance Net Arb", 75, 0, kNoArgument},
    {&COL_IMBALANCE_VALUE, &SymbolRowCategories::Imbalance, "Imbalance Value", "Imbalance Value", 75, 0, kNoArgument},
    {&COL_INDICATION_BID, &SymbolRowCategories::PreOpeningIndications, "Bid", "Indication Bid", 75, 0, kNoArgument},
    {&COL_INDICATION_ASK, &SymbolRowCategories::PreOpeningIndications, "Ask", "Indication Ask", 75, 0, kNoArgument},
    {&COL_INDICATION_TIME, &SymbolRowCategories::PreOpeningIndications, "Time", "Indication Time", 75, 0, kNoArgument},
    {&COL_TIME_HL, &SymbolRowCategories::TimeFrame, "H/L(time)", "H/L", 75, 0, kTimeWindow},
    {&COL_TIME_NEW_HL, &SymbolRowCategories::TimeFrame, "Breaking H/L(time)", "Breaking H/L", 75, 0, kTimeWindow},
    {&COL_TIME_NET_CHANGE, &SymbolRowCategories::TimeFrame, "Net Change(time)", "Net Change", 75, 0, kTimeWindow},
    {&COL_TIME_PERC_CHANGE, &SymbolRowCategories::TimeFrame, "% Change(time)", "% Change", 90, 0, kTimeWindow},
    {&COL_TIME_HIGH_PRICE, &SymbolRowCategories::TimeFrame, "High Price(time)", "High Price", 75, 0, kTimeWindow},
    {&COL_TIME_LOW_PRICE, &SymbolRowCategories::TimeFrame, "Low Price(time)", "Low Price", 75, 0, kTimeWindow},
    {&COL_TIME_PRICE_RANGE, &SymbolRowCategories::TimeFrame, "Price Range(time)", "Price Range", 90, 0, kTimeWindow},
    {&COL_TIME_PERC_RANGE, &SymbolRowCategories::TimeFrame, "% Range(time)", "% Range", 90, 0, kTimeWindow},
    {&COL_TIME_VOLUME, &SymbolRowCategories::TimeFrame, "Volume(time)", "Volume", 80, 0, kTimeWindow},
    {&COL_TIME_VOL_RATE, &SymbolRowCategories::TimeFrame, "Volume Rate(time)", "Volume Rate", 90, 0, kTimeWindow},
    {&COL_TIME_FIRST_PRICE, &SymbolRowCategories::TimeFrame, "First Price(time)", "First Price", 90, 0, kTimeWindow},
    {&COL_MM_CHANGE_LOW, &SymbolRowCategories::MMChange, "MM + From Low", "MM + From Low", 75, QVPermissions::kTestMode, kMarketCentre},
};
// clang-format on

}  // namespace

// Fills the given layout with the symbol row columns and the "Options" column set. Catalogue
// entries are assigned by id, so an entry already present under the same id is replaced, while the
// column set is appended to. The layout is changed in place and nothing is returned. Columns are
// entered whatever rights the current user has: the function only records a permission id with
// each of them and leaves the evaluation to whoever reads the layout.
void ColumnCatalogue::AddSymbolRowColumns(LayoutColumnedWnd2& layout) {
  // Runs on each call and before any column is entered. The permission below is different: it is a
  // function-local static, so its predicate is registered on the first call only, and later calls
  // reuse the id they find there. The predicate receives the configuration as a parameter and
  // captures none, so that one id can serve different configurations; with a null configuration it
  // yields false.
  SymbolRowLayoutDetails::Init();
  // The phantom-share right of the configuration the columns are offered for.
  static const int32_t phantom = QVPermissions::RegisterPredicate(
      [](QVConfig* config) { return config && config->Rights().UserRightsPhantom.value; });
  // Created once per call and outside the loop, so the time columns of one layout share a single
  // definition object, and a change made through one of them shows in all of them. A second layout
  // gets its own object, because this variable, unlike the permission above it, is not static.
  const auto timeWindows = std::make_shared<TimeArgsDef>();
  // Takes the rows by reference and in table order. Each turn builds a fresh definition, so
  // nothing set for one column, such as an argument definition or the minutes flag, can carry over
  // to the next.
  for (const CatalogueRow& row : kRows) {
    // The constructor takes the caption before the name, the reverse of the order in CatalogueRow.
    // Both are strings, so exchanging them would compile and would show, for example, "Symbol
    // (Colorized)" where "Symbol" is wanted. The id and category pointers are followed here
    // without a test, so a row may leave neither of them null.
    ColumnDef def(*row.id, row.caption, row.name, row.width, *row.category);
    // Exchanges the placeholder for the registered id, so that the -1 never reaches the layout.
    // For COL_PHANTOM the definition receives the value of `phantom`; for COL_STRIKE it receives
    // kOptions straight from the row, and a 0 is passed on as 0. Another right that depends on the
    // configuration would need its own placeholder and a further case here.
    def.permission = row.permission == kPhantomRight ? phantom : row.permission;
    // Rows of kind kNoArgument match neither branch and keep the args and argumentInMinutes that
    // ColumnDef starts with. For COL_TIME_VOLUME the first branch applies, for COL_MM_CHANGE_LOW
    // the second, and for COL_VOLUME none.
    if (row.argument == kTimeWindow) {
      // Hands over the shared pointer and not a new object, so each time column adds only a
      // reference. The definition then lives as long as any column that uses it, beyond the end of
      // this function.
      def.args = timeWindows;
      // Set together with the time definition and in no other case, so the flag marks exactly the
      // columns from this table whose argument is a length of time. A new time column gets both by
      // using kTimeWindow in its row.
      def.argumentInMinutes = true;
    } else if (row.argument == kMarketCentre) {
      // Made inside the loop, so each column of this kind would have a definition of its own,
      // unlike the time columns. With COL_MM_CHANGE_LOW as the only such row, one object is
      // created per call.
      def.args = std::make_shared<MarketCenterArgsDef>();
    }
    // Comes last because the move empties `def`; settings made after this line would not reach the
    // catalogue. If two rows used the same id, the later one would replace the earlier without any
    // notice, so each id should appear once in the table.
    layout.catalogue[*row.id] = std::move(def);
  }

  // The "Options" layout: the symbol sorted ascending, then the first 20 option columns.
  layout.columnSetPermissions["Options"] = QVPermissions::kTestMode;
  // The reference is needed so that the entries land in the layout and not in a copy. Looking up
  // "Options" creates an empty list if there is none and otherwise returns the existing one, to
  // which the entries below are added. The key has to match the one used for columnSetPermissions
  // above, since the text is all that connects the list with its permission.
  ColumnSpecList& options = layout.columnSets["Options"];
  // Placed before the loop so that the symbol is the first column. It comes from the Level1
  // category and would not be found by the loop, which looks at option rows only. Its width of 75
  // is written out here and differs from the 72 in the table, so a change to the COL_SYMBOL row
  // does not affect this layout. The last argument is the sort setting, which the option columns
  // do not pass.
  options.push_back(ColumnSpec(COL_SYMBOL, "Symbol", 75, 0));
  // Counts option columns only. The symbol is not included, so a full layout has 21 entries.
  int32_t taken = 0;
  // Walks the table again and not the catalogue just filled, because the layout's columns should
  // follow the order of the rows, and the table also gives the category pointer that the test
  // below needs. Moving an option row up or down therefore moves its column in this layout.
  for (const CatalogueRow& row : kRows) {
    // Passes over rows of other categories and, once 20 are taken, the remaining option rows too.
    // The table has 22 option rows: COL_OPT_DESC is the twentieth and still goes in, while
    // COL_POS_PREMIUM and COL_UPOS_PREMIUM are left to the catalogue alone. A new option row
    // inserted above COL_OPT_DESC would push that column out of the layout, whereas one added
    // after it changes nothing here.
    if (row.category != &SymbolRowCategories::Options || taken == 20) continue;
    // Uses the caption and width of the row, so these columns start with the same values as their
    // catalogue entries. No permission is passed: kOptions stays with the catalogue entry of the
    // same id, and the kTestMode set above belongs to the layout as a whole. Leaving out the
    // fourth argument keeps the sorting on the symbol.
    options.push_back(ColumnSpec(*row.id, row.caption, row.width));
    // Raised only when a column was really added, so rows of other categories do not use up the
    // limit. It stops at exactly 20, which is why the equality test above keeps holding to the end
    // of the table. With fewer than 20 option rows the limit would never be reached and all of
    // them would be taken.
    ++taken;
  }
}

}  // namespace nbui::grid
