/*
 * Keeps the option chain's columns in one static table and turns them into the grid's own types.
 * AddChainColumnCatalogue copies the table into a layout's catalogue, keyed by column ID, and
 * ChainColumnSet builds a named list of columns in display order. The two are joined only by the
 * ID strings, so a set may give a column another caption or width than the catalogue: COL_CHANGE
 * is "+/- Change" at 80 in the table but "Change" at 75 in both sets. No state is kept between
 * calls.
 */
#include "ui/options/OptionChainLayout.h"

#include "commands/QVPermissions.h"
#include "ui/grid/ColumnID.h"

using nbui::grid::ColumnDef;
using nbui::grid::ColumnID;
using nbui::grid::ColumnSpec;
using nbui::grid::ColumnSpecList;
using nbui::grid::LayoutColumnedWnd2;

using nbcommands::QVPermissions;
namespace nbui::options {

namespace {

// The chooser's groups, in the catalogue's order.
const char* const kChainColumnGroups[] = {"Level 1", "Level 1 (Colorized)", "Options", "Change", "Greeks", "Positions"};

// One catalogue row as plain literals, filled by position, so a new field or a changed order here
// means touching each row of the table. The chooser name and the header are separate because the
// chooser has to tell apart columns that look alike on screen: "Bid" and "Bid (Colorized)" are
// both headed "Bid".
struct ChainColumnEntry {
  // Goes through ColumnID::Get, as do the strings in ChainColumnSet and in the pane code. A
  // misspelling compiles and simply names another column.
  const char* id;
  const char* chooserName;
  const char* header;
  // The catalogue's default width only; the named sets state their own widths and do not read this
  // one.
  double width;
  // Index into kChainColumnGroups, 0 to 5. It is used without a range check, so a new group needs
  // its name in that array before a row may refer to it.
  int group;
  // 0 where the column asks for no permission. In the table this follows the group: group 2
  // carries kOptions, group 4 carries kGreeks and the others carry 0.
  int32_t permission;
};

// IDs must be unique, since the catalogue is a keyed collection and a second row with the same ID
// would replace the first without notice. Captions do not always mirror the IDs: COL_VOLUME is the
// one shown as "Volume Thousands", while plain "Volume" is COL_VOLUME_SHARES. Likewise some
// colorized columns share the header of their plain twin, and others, such as COL_OPEN_C, repeat
// "(Colorized)" in the header.
const ChainColumnEntry kChainColumns[] = {
    {"COL_SYMBOL", "Symbol", "Symbol", 130, 0, 0},
    {"COL_DESCRIPTION", "Description", "Description", 175, 0, 0},
    {"COL_LAST_TRADE_PRICE", "Last Price", "Last Price", 80, 0, 0},
    {"COL_LAST_TRADE_SIZE", "Last Size", "Last Size", 75, 0, 0},
    {"COL_LAST_TRADE_TIME", "Last Time", "Last Time", 90, 0, 0},
    {"COL_INSIDE", "Inside Market", "Inside Market", 120, 0, 0},
    {"COL_INSIDE_BID", "Bid", "Bid", 80, 0, 0},
    {"COL_INSIDE_ASK", "Ask", "Ask", 80, 0, 0},
    {"COL_INSIDE_MID", "Mid", "Mid", 80, 0, 0},
    {"COL_INSIDE_SIZE", "Inside Depth", "Inside Depth", 120, 0, 0},
    {"COL_INSIDE_BID_SIZE", "Bid Size", "Bid Size", 75, 0, 0},
    {"COL_INSIDE_ASK_SIZE", "Ask Size", "Ask Size", 75, 0, 0},
    {"COL_CLOSE", "Close", "Close", 80, 0, 0},
    {"COL_OPEN", "Open", "Open", 80, 0, 0},
    {"COL_HIGH", "High", "High", 80, 0, 0},
    {"COL_LOW", "Low", "Low", 80, 0, 0},
    {"COL_VOLUME", "Volume Thousands", "Volume Thousands", 75, 0, 0},
    {"COL_VOLUME_SHARES", "Volume", "Volume", 75, 0, 0},
    {"COL_PREVVOLUMESHARES", "Prev Volume", "Prev Volume", 75, 0, 0},
    {"COL_SYMBOL_C", "Symbol (Colorized)", "Symbol", 130, 1, 0},
    {"COL_LAST_TRADE_PRICE_C", "Last Price (Colorized)", "Last Price", 80, 1, 0},
    {"COL_LAST_TRADE_SIZE_C", "Last Size (Colorized)", "Last Size", 75, 1, 0},
    {"COL_LAST_TRADE_TIME_C", "Last Time (Colorized)", "Last Time", 80, 1, 0},
    {"COL_INSIDE_C", "Inside Market (Colorized)", "Inside Market", 120, 1, 0},
    {"COL_INSIDE_BID_C", "Bid (Colorized)", "Bid", 80, 1, 0},
    {"COL_INSIDE_ASK_C", "Ask (Colorized)", "Ask", 80, 1, 0},
    {"COL_INSIDE_MID_C", "Mid (Colorized)", "Mid", 80, 1, 0},
    {"COL_INSIDE_SIZE_C", "Inside Depth (Colorized)", "Inside Depth", 120, 1, 0},
    {"COL_INSIDE_BID_SIZE_C", "Bid Size (Colorized)", "Bid Size", 75, 1, 0},
    {"COL_INSIDE_ASK_SIZE_C", "Ask Size (Colorized)", "Ask Size", 75, 1, 0},
    {"COL_CLOSE_C", "Close (Colorized)", "Close (Colorized)", 80, 1, 0},
    {"COL_OPEN_C", "Open (Colorized)", "Open (Colorized)", 80, 1, 0},
    {"COL_HIGH_C", "High (Colorized)", "High (Colorized)", 80, 1, 0},
    {"COL_LOW_C", "Low (Colorized)", "Low (Colorized)", 80, 1, 0},
    {"COL_VOLUME_C", "Volume (Colorized)", "Volume (Colorized)", 80, 1, 0},
    {"COL_UNDERLYING", "Underlying", "Underlying", 75, 2, QVPermissions::kOptions},
    {"COL_CALLPUT", "Call/Put", "Call/Put", 60, 2, QVPermissions::kOptions},
    {"COL_STRIKE", "Strike Price", "Strike Price", 75, 2, QVPermissions::kOptions},
    {"COL_CONTRACTSIZE", "Contract Size", "Contract Size", 75, 2, QVPermissions::kOptions},
    {"COL_OPTIONSTYLE", "Style", "Style", 75, 2, QVPermissions::kOptions},
    {"COL_ADJUSTFLAG", "Adjust", "Adjust", 75, 2, QVPermissions::kOptions},
    {"COL_EXPIRATION", "Expiration", "Expiration", 80, 2, QVPermissions::kOptions},
    {"COL_OPENINTEREST", "Open Interest", "Open Interest", 75, 2, QVPermissions::kOptions},
    {"COL_PREVOPENINTEREST", "Prev Open Interest", "Prev Open Interest", 75, 2, QVPermissions::kOptions},
    {"COL_DAYS", "Expiration Days", "Expiration Days", 75, 2, QVPermissions::kOptions},
    {"COL_UNDERLIER_VALUE", "Underlier Value", "Underlier Value", 80, 2, QVPermissions::kOptions},
    {"COL_UNDERLIER_CLOSE", "Underlier Close", "Underlier Close", 80, 2, QVPermissions::kOptions},
    {"COL_INTRINSIC_VALUE", "Intrinsic Value", "Intrinsic Value", 80, 2, QVPermissions::kOptions},
    {"COL_TIME_VALUE", "Time Value", "Time Value", 80, 2, QVPermissions::kOptions},
    {"COL_PREMIUM", "Premium", "Premium", 80, 2, QVPermissions::kOptions},
    {"COL_POS_PREMIUM", "Pos Premium", "Pos Premium", 75, 2, QVPermissions::kOptions},
    {"COL_UPOS_PREMIUM", "Underlier Pos Premium", "Underlier Pos Premium", 75, 2, QVPermissions::kOptions},
    {"COL_INTHEMONEY", "In/Out Money", "In/Out Money", 80, 2, QVPermissions::kOptions},
    {"COL_PREMIUMMULTIPLIER", "Premium Multiplier", "Premium Multiplier", 75, 2, QVPermissions::kOptions},
    {"COL_CONTRACTTYPE", "Contract Type", "Contract Type", 75, 2, QVPermissions::kOptions},
    {"COL_EXPIRATIONTYPE", "Expiration Type", "Expiration Type", 75, 2, QVPermissions::kOptions},
    {"COL_OPT_DESC", "Option", "Option", 100, 2, QVPermissions::kOptions},
    {"COL_CHANGE", "+/- Change", "+/- Change", 80, 3, 0},
    {"COL_CHANGE_OPEN", "$ Chg From Open", "$ Chg From Open", 75, 3, 0},
    {"COL_CHANGE_CLOSE", "$ Chg From Close", "$ Chg From Close", 75, 3, 0},
    {"COL_CHANGE_LOW", "$ Chg From Low", "$ Chg From Low", 75, 3, 0},
    {"COL_CHANGE_HIGH", "$ Chg From High", "$ Chg From High", 75, 3, 0},
    {"COL_CHANGE_PERCENT_OPEN", "% Chg From Open", "% Chg From Open", 75, 3, 0},
    {"COL_CHANGE_PERCENT_CLOSE", "% Chg From Close", "% Chg From Close", 75, 3, 0},
    {"COL_CHANGE_PERCENT_LOW", "% Chg From Low", "% Chg From Low", 75, 3, 0},
    {"COL_CHANGE_PERCENT_HIGH", "% Chg From High", "% Chg From High", 75, 3, 0},
    {"COL_GREEKS_MIDVOLATILITY", "Volatility", "Volatility", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_MIDVOLATILITY_P", "Volatility %", "Volatility %", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_DELTA", "Delta", "Delta", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_GAMMA", "Gamma", "Gamma", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_VEGA", "Vega", "Vega", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_RHO", "Rho", "Rho", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_THETA", "Theta", "Theta", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_LAMBDA", "Lambda", "Lambda", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_PERC_THETA", "Percent Theta", "Theta %", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_PERC_DELTA", "Percent Delta", "Delta %", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_DOL_DELTA", "Dollar Delta", "Delta $", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_TW_VEGA", "Time-Weighted Vega", "T-W Vega", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_POS_DELTA", "Position Delta", "Position Delta", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_POS_GAMMA", "Position Gamma", "Position Gamma", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_POS_VEGA", "Position Vega", "Position Vega", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_POS_RHO", "Position Rho", "Position Rho", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_POS_THETA", "Position Theta", "Position Theta", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_POS_TW_VEGA", "Pos Time-Weighted Vega", "Pos T-W Vega", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_POS_PERC_DELTA", "Pos Percent Delta", "Pos Delta %", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_VAL_DELTA", "Position Dollar Delta", "Position Delta $", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_POS_PERC_THETA", "Pos Percent Theta", "Pos Theta %", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_UPOS_DELTA", "Underlier Pos Delta", "Underlier Pos Delta", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_UPOS_GAMMA", "Underlier Pos Gamma", "Underlier Pos Gamma", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_UPOS_VEGA", "Underlier Pos Vega", "Underlier Pos Vega", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_UPOS_RHO", "Underlier Pos Rho", "Underlier Pos Rho", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_UPOS_THETA", "Underlier Pos Theta", "Underlier Pos Theta", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_UPOS_PERC_DELTA", "Underlier Pos Percent Delta", "Underlier Pos Delta %", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_UPOS_TW_VEGA", "Underlier Pos Time-Weighted Vega", "Underlier Pos T-W Vega", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_UPOS_PERC_THETA", "Underlier POS Percent Theta", "Underlier Pos Theta %", 75, 4, QVPermissions::kGreeks},
    {"COL_GREEKS_UPOS_DOL_DELTA", "Underlier Pos Dollar Delta", "Underlier Pos Delta $", 75, 4, QVPermissions::kGreeks},
    {"COL_POSITION", "Position or Quantity", "Position or Quantity", 75, 5, 0},
    {"COL_NETCHANGE", "P&L per Share", "P&L per Share", 75, 5, 0},
    {"COL_MARKEDPNL", "Intraday Marked P&L", "Intraday Marked P&L", 112, 5, 0},
    {"COL_OPENPNL", "Intraday Unrealized P&L", "Intraday Unrealized P&L", 112, 5, 0},
    {"COL_CLOSEDPNL", "Intraday Realized P&L", "Intraday Realized P&L", 112, 5, 0},
    {"COL_CBMARKEDPNL", "Cost Basis Marked P&L", "Cost Basis Marked P&L", 112, 5, 0},
    {"COL_CBOPENPNL", "Cost Basis Unrealized P&L", "Cost Basis Unrealized P&L", 112, 5, 0},
    {"COL_CBCLOSEDPNL", "Cost Basis Realized P&L", "Cost Basis Realized P&L", 112, 5, 0},
    {"COL_COSTBASIS", "Cost Basis", "Cost Basis", 90, 5, 0},
    {"COL_SHARESTRADED", "Traded", "Traded", 70, 5, 0},
    {"COL_NUM_EXECUTIONS", "Executions", "Executions", 70, 5, 0},
    {"COL_NUM_TRADES", "Executed Trades", "Executed Trades", 70, 5, 0},
};

// Resolves the ID string the same way the catalogue does, so the spec's ID can be looked up there.
ColumnSpec ChainSpec(const char* id, const char* caption, double width) { return ColumnSpec(ColumnID::Get(id), caption, width); }

}  // namespace

// Adds to whatever the layout's catalogue already holds: an entry with the same ID is overwritten
// and the rest stay. Calling it twice therefore gives the same result as calling it once.
void AddChainColumnCatalogue(LayoutColumnedWnd2& layout) {
  for (const ChainColumnEntry& e : kChainColumns) {
    // The constructor takes the header before the chooser name, the reverse of their order in
    // ChainColumnEntry. Both are strings, so swapping them would compile and merely show the wrong
    // texts.
    ColumnDef def(ColumnID::Get(e.id), e.header, e.chooserName, e.width, kChainColumnGroups[e.group]);
    // The permission is no constructor argument, so it has to be set before the definition is
    // copied into the catalogue below.
    def.permission = e.permission;
    // The key is read back from the definition itself, which keeps the key and the ID inside the
    // entry from drifting apart.
    layout.catalogue[def.defaultSpec.id] = def;
  }
  // Has to match one of the texts in kChainColumnGroups exactly, because groups are known to the
  // layout by their caption and not by index.
  layout.defaultCategory = "Level 1";
}

// Names are compared exactly, case included. The specs carry ID, caption and width but no
// permission, so a set may list columns whose catalogue entry demands one, such as COL_OPT_DESC
// with kOptions; nothing is filtered here.
ColumnSpecList ChainColumnSet(const std::string& name) {
  // The neutral caption "Option" serves both sides. optionpanes::PaneColumns rewrites it to "Call"
  // or "Put" when the columns are meant for a particular pane.
  if (name == "Default")
    return {ChainSpec("COL_OPT_DESC", "Option", 100), ChainSpec("COL_LAST_TRADE_PRICE", "Last", 80),
            ChainSpec("COL_CHANGE", "Change", 75), ChainSpec("COL_INSIDE_BID", "Bid", 80),
            ChainSpec("COL_INSIDE_ASK", "Ask", 80)};
  // Leads with the symbol and moves the option description to the end, while "Default" starts with
  // the description. The order of the list is the order of the columns. The symbol caption too is
  // one that PaneColumns replaces, with "Calls" or "Puts".
  if (name == "Detailed")
    return {ChainSpec("COL_SYMBOL", "Symbol", 130),
            ChainSpec("COL_LAST_TRADE_PRICE", "Last", 80),
            ChainSpec("COL_CHANGE", "Change", 75),
            ChainSpec("COL_INSIDE_BID", "Bid", 80),
            ChainSpec("COL_INSIDE_ASK", "Ask", 80),
            ChainSpec("COL_LAST_TRADE_SIZE", "Last Size", 75),
            ChainSpec("COL_INSIDE_BID_SIZE", "Bid Size", 75),
            ChainSpec("COL_INSIDE_ASK_SIZE", "Ask Size", 75),
            ChainSpec("COL_VOLUME_SHARES", "Volume", 75),
            ChainSpec("COL_PREVVOLUMESHARES", "Prev Volume", 75),
            ChainSpec("COL_OPENINTEREST", "Open Interest", 75),
            ChainSpec("COL_PREVOPENINTEREST", "Prev Open Interest", 75),
            ChainSpec("COL_CONTRACTSIZE", "Contract Size", 75),
            ChainSpec("COL_INTRINSIC_VALUE", "Intrinsic Value", 80),
            ChainSpec("COL_TIME_VALUE", "Time Value", 80),
            ChainSpec("COL_INTHEMONEY", "In/Out Money", 80),
            ChainSpec("COL_PREMIUMMULTIPLIER", "Premium Multiplier", 75),
            ChainSpec("COL_CONTRACTTYPE", "Contract Type", 75),
            ChainSpec("COL_EXPIRATIONTYPE", "Expiration Type", 75),
            ChainSpec("COL_OPT_DESC", "Option", 100)};
  // Both known sets have columns, so an empty result can only mean an unknown name.
  return {};
}

}  // namespace nbui::options
