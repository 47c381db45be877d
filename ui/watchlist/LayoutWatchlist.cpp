/*
 * Builds the settings a watchlist window starts from and ties the window's layout names to them.
 * The constructor fills the column catalogue, then the named column sets, each an ordered list of
 * column id, caption, width and sort value that Set builds from a literal table. One finished set
 * is copied to serve as "Default", so the order of those assignments matters. InstallWatchlistWnd
 * registers a maker that returns a new LayoutWatchlist on each call.
 */
#include "ui/watchlist/LayoutWatchlist.h"

#include <string>
#include <vector>

#include "commands/QVPermissions.h"
#include "ui/grid/rowlayout/SymbolRowCatalogue.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/grid/rowlayout/SymbolRowLayout.h"
#include "ui/frame/main/LayoutKinds.h"

using nbui::frame::SetLayoutTypeMaker;

using nbui::grid::COL_BIDTICK;
using nbui::grid::COL_CHANGE;
using nbui::grid::COL_CHANGE_PERCENT_CLOSE;
using nbui::grid::COL_CLOSEDPNL;
using nbui::grid::COL_DESCRIPTION;
using nbui::grid::COL_DOLLAR_VALUE;
using nbui::grid::COL_HIDDEN;
using nbui::grid::COL_HIGH;
using nbui::grid::COL_INSIDE;
using nbui::grid::COL_INSIDE_ASK;
using nbui::grid::COL_INSIDE_ASK_SIZE;
using nbui::grid::COL_INSIDE_BID;
using nbui::grid::COL_INSIDE_BID_SIZE;
using nbui::grid::COL_INSIDE_SIZE;
using nbui::grid::COL_LAST_TRADE_PRICE;
using nbui::grid::COL_LAST_TRADE_SIZE;
using nbui::grid::COL_LAST_TRADE_TIME;
using nbui::grid::COL_LOW;
using nbui::grid::COL_MARGIN_REQUIREMENT;
using nbui::grid::COL_MARKEDPNL;
using nbui::grid::COL_NETCHANGE;
using nbui::grid::COL_OPEN;
using nbui::grid::COL_OPENPNL;
using nbui::grid::COL_ORDER_COST_UPDATING;
using nbui::grid::COL_ORDER_PRICE;
using nbui::grid::COL_ORDER_PRICE_UPDATING;
using nbui::grid::COL_ORDER_SIDE;
using nbui::grid::COL_ORDER_SIZE;
using nbui::grid::COL_PHANTOM;
using nbui::grid::COL_POSITION;
using nbui::grid::COL_PREVIOUS_CLOSE;
using nbui::grid::COL_PRICE;
using nbui::grid::COL_SHARESTRADED;
using nbui::grid::COL_SYMBOL;
using nbui::grid::COL_THERMOGRAPH;
using nbui::grid::COL_VALUE;
using nbui::grid::COL_VOLUME;
using nbui::grid::ColumnCatalogue;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpecList;
namespace SymbolRowCategories = nbui::grid::SymbolRowCategories;
namespace SymbolRowLayoutDetails = nbui::grid::SymbolRowLayoutDetails;
namespace nbui::watchlist {
using nbcommands::QVPermissions;
namespace {
// One row of the column tables below. It holds the address of a column id, not the id itself, so a
// table can be written as plain literals; Set reads the id through the pointer.
struct Column {
  const ColumnIDPtr* id;
  const char* caption;
  double width;
  // A row that leaves out its fourth value gets 1. Only the symbol row of "Old Style" gives one,
  // {&COL_SYMBOL, "Symbol", 72, 0}, and so gets 0.
  int32_t sort = 1;
};

// Keeps the rows in the order they are written, so moving a row in a table moves it in the set.
// Each id is dereferenced without a check: a row must never hold a null id.
ColumnSpecList Set(std::initializer_list<Column> columns) {
  ColumnSpecList list;
  for (const Column& c : columns) list.emplace_back(*c.id, c.caption, c.width, c.sort);
  return list;
}
}  // namespace

LayoutWatchlist::LayoutWatchlist() {
  windowKind = QVWatchlistWndKind();
  creator = NewQVWatchlistWnd;
  SymbolRowLayoutDetails::Init();
  ColumnCatalogue::AddSymbolRowColumns(*this);
  defaultCategory = SymbolRowCategories::Level1;
  // The permission is tied to the column set by its name alone, so this key and the one on the
  // next line must stay spelled alike. No other set gets a permission here.
  columnSetPermissions["Old Style"] = QVPermissions::kTestMode;
  columnSets["Old Style"] = Set({
      {&COL_HIDDEN, "", 22},
      {&COL_SYMBOL, "Symbol", 72, 0},
      {&COL_THERMOGRAPH, "Thermograph", 85},
      {&COL_INSIDE, "Inside Market", 200},
      {&COL_INSIDE_SIZE, "Inside Depth", 120},
      {&COL_PREVIOUS_CLOSE, "Close", 90},
      {&COL_OPEN, "Open", 90},
      {&COL_HIGH, "High", 90},
      {&COL_LOW, "Low", 90},
      {&COL_PHANTOM, "Phantom", 60},
      {&COL_POSITION, "Position", 75},
      {&COL_BIDTICK, "^", 15},
      {&COL_PRICE, "Price", 90},
      {&COL_NETCHANGE, "+/- Pos", 75},
      {&COL_MARKEDPNL, "Marked P&L", 112},
      {&COL_OPENPNL, "Open P&L", 112},
      {&COL_CLOSEDPNL, "Closed P&L", 112},
      {&COL_DOLLAR_VALUE, "Dollar Value", 112},
      {&COL_SHARESTRADED, "Traded", 70},
      {&COL_LAST_TRADE_PRICE, "Last Price", 90},
      {&COL_LAST_TRADE_SIZE, "Last Size", 75},
      {&COL_LAST_TRADE_TIME, "Last Time", 90},
      {&COL_VALUE, "Value", 120},
      {&COL_MARGIN_REQUIREMENT, "Req", 45},
      {&COL_VOLUME, "Volume", 90},
      {&COL_CHANGE, "+/- Stock", 75},
      {&COL_INSIDE_BID, "Bid", 75},
      {&COL_INSIDE_ASK, "Ask", 75},
      {&COL_INSIDE_BID_SIZE, "Bid Size", 75},
      {&COL_INSIDE_ASK_SIZE, "Ask Size", 75},
  });
  columnSets["Thermoness"] = Set({{&COL_SYMBOL, "Symbol", 72}, {&COL_THERMOGRAPH, "Thermograph", 110}});
  columnSets["Standard Watchlist"] = Set({{&COL_SYMBOL, "Symbol", 72},
                                          {&COL_LAST_TRADE_PRICE, "Last Price", 90},
                                          {&COL_CHANGE, "+/- Stock", 75},
                                          {&COL_PREVIOUS_CLOSE, "Close", 90},
                                          {&COL_CHANGE_PERCENT_CLOSE, "+/-% From Close", 75}});
  // Captions and widths belong to the set, not to the column: COL_CHANGE is "+/- Stock" at 75 in
  // "Standard Watchlist" but "Change" at 80 here, and COL_BIDTICK is "^" at 15 in "Old Style" but
  // "Tick" at 30 here.
  columnSets["Indexes"] = Set({{&COL_SYMBOL, "Symbol", 60},
                               {&COL_LAST_TRADE_PRICE, "Last", 90},
                               {&COL_CHANGE, "Change", 80},
                               {&COL_BIDTICK, "Tick", 30},
                               {&COL_LOW, "Low", 90},
                               {&COL_HIGH, "High", 90},
                               {&COL_DESCRIPTION, "Description", 175}});
  columnSets["Option Chain"] = Set({{&COL_SYMBOL, "Symbol", 75},
                                    {&COL_LAST_TRADE_PRICE, "Last", 80},
                                    {&COL_CHANGE, "Change", 75},
                                    {&COL_INSIDE_BID, "Bid", 80},
                                    {&COL_INSIDE_ASK, "Ask", 80}});
  columnSets["List Order Entry"] = Set({{&COL_SYMBOL, "Symbol", 75},
                                        {&COL_ORDER_PRICE, "Order Price", 95},
                                        {&COL_ORDER_SIZE, "Order Size", 75},
                                        {&COL_ORDER_SIDE, "Order Side", 60},
                                        {&COL_ORDER_PRICE_UPDATING, "Price Updating", 90},
                                        {&COL_ORDER_COST_UPDATING, "Cost Updating", 100},
                                        {&COL_POSITION, "Position", 75},
                                        {&COL_OPENPNL, "Open P&L", 90}});
  // Must stay below the assignment of "Standard Watchlist", as there would be nothing to copy
  // before it. To change what "Default" shows, edit that set above or assign a different one here.
  columnSets["Default"] = columnSets["Standard Watchlist"];
  multipleSelection = true;
  variableLineHeights = true;
  cascadeAllowed = false;
  columnFlag = false;
  // The hex value has blue in the high byte and red in the low one: AF is 175 (blue), C9 is 201
  // (green), AA is 170 (red). Writing the digits in RGB order would swap red and blue.
  colors[0] = 0xAFC9AA;  // RGB(170, 201, 175)
}

// The three names share one maker, which ignores the configuration it is handed and is not told
// which name it was called for, so layouts made under them all start out the same.
void InstallWatchlistWnd() {
  for (const std::string name : {"Watchlist", "Watchlist2", "Watchlist3"})
    SetLayoutTypeMaker(name, [](nbconfig::QVConfig*) { return std::make_shared<LayoutWatchlist>(); });
}

}  // namespace nbui::watchlist
