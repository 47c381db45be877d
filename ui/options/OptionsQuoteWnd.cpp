/*
 * Runs a window that quotes one option of an underlier: the user picks the contract, reads its
 * level 1 figures, greeks, position, book and prints, and sends orders from a ticket.
 * QVOptionsQuoteImpl holds the choice, the subscriptions and the ticket; QVOptionsQuote owns it,
 * lays out and paints the areas, and turns clicks, keys and menu commands into calls on it. A
 * group's symbol enters at OnGroupSymbol, goes on to SetSymbolImpl and SetOptionSymbol, and market
 * data comes back through HandleMessage. RecalcLayout computes the rectangles that painting and
 * hit testing share, and a book click reads the lines of the last paint. Posted callbacks look at
 * an alive_ flag, cleared by the destructors, before they touch the object.
 */
#include "ui/options/OptionsQuoteWnd.h"

#include "config/QuoteWindowSettings.h"
#include "runtime/PriceGrid.h"
#include "ui/options/OL2CommandsPage.h"
#include "ui/options/OL2HotButtonBarPage.h"
#include "ui/options/OL2SettingsPages.h"
#include "ui/options/OL2StylePage.h"
#include "ui/options/OptLevel1Page.h"

#include <limits>

#include <algorithm>
#include <cmath>
#include <optional>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/Order.h"
#include "Business/secmaster/MarketData.h"
#include "Business/secmaster/OptionSymbol.h"
#include "Business/secmaster/SecurityMaster.h"
#include "commands/CommandCancel.h"
#include "commands/CommandManager.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "platform/core/Clock.h"
#include "platform/gui/Menu.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TextHelpers.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/EditRadio.h"
#include "ui/controls/EditSpin.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/Units.h"
#include "ui/options/OptionChoices.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/PseudoSymbolRegistry.h"
#include "ui/draw/TextMeasurer.h"
#include "ui/controls/ControlSupport.h"
#include "ui/options/OptPrintsListBox.h"
#include "Business/quotes/QuoteMessages.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/groups/GroupMessages.h"
#include "platform/gui/KeyState.h"
#include "ui/frame/base/Increments.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/controls/NBFont.h"
#include "ui/quote/QVL1SetupDlg.h"
#include "ui/quote/QVL2SetupDlg.h"
#include "ui/quote/QVQuoteWnd.h"
#include "ui/options/ComplexOrderWindow.h"
#include "ui/pictures/ClosePic.h"
#include "config/L1FieldList.h"
#include "runtime/DpiPoints.h"
#include <unordered_map>

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::filter_code_t;

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
namespace GroupMessages = nbui::frame::GroupMessages;
using nbui::frame::GetPriceIncrement;
using nbui::frame::GetSizeIncrement;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::IWindowManager;
using nbui::frame::Layout;
using nbui::frame::LayoutOptionsQuote;
using nbui::frame::ModuleWindow;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVBaseWnd2;
using nbui::frame::QVWnd;
using nbui::frame::SetModuleWindowCreator;
using nbui::frame::SettingsPage;
using nbui::frame::SettingsPageList;
namespace formhost = nbui::frame::formhost;

using nbaccounts::Account;
using nbaccounts::Position;
using nbaccounts::SymDataRequest;
using nborders::OptionInfo;
using nborders::Order;
using nborders::SymData;
using nborders::SymbolDataTable;
using nborders::option_l2;
using nborders::option_l2_showown;
namespace AccountMessages = nbaccounts::AccountMessages;
using nbconfig::ConfigValueString;
using nbconfig::DefaultOptionL1Fields;
using nbconfig::QVConfig;
using nbconfig::QVConfigLayout;
using nbconfig::QVConfigMMBoxes;
using nbconfig::QVConfigOptionDefaults;
using nbconfig::l1Field;
using nbconfig::l1FieldList;
using nbconfig::rgb_color;
using plat::CBrush;
using plat::CDC;
using plat::CMenu;
using plat::CPoint;
using plat::CRect;
using plat::CWnd;
using plat::GetCursorPos;
using plat::GetKeyState;
using plat::LBS_OWNERDRAWFIXED;
using plat::MF_GRAYED;
using plat::MF_STRING;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using plat::SIZE;
using plat::SetFocus;
using nbui::draw::BitsView;
using nbui::draw::ClickText;
using nbui::draw::InterpolateColor;
using nbui::draw::PseudoSymbolRegistry;
namespace QuotePrints = nbui::quote::QuotePrints;
using nbui::quote::Level1Grid;
using nbui::quote::ParseLevel1Grid;
using nbui::quote::QVL1SetupDlg;
using nbui::quote::QVL2SetupDlg;
using nbui::quote::QVQuoteWnd;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbui::controls::EditDrop;
using nbui::controls::EditOption;
using nbui::controls::EditRadio;
using nbui::controls::EditSpin;
using nbui::controls::EditSpinImpl;
using nbui::controls::FontSpec;
using nbui::controls::GetFont;
using nbui::controls::ParseFontSpec;
using nbui::controls::PointsToPixels;
using nbui::controls::PointsToPixelsDirect;
using nbui::controls::QVResources;
using nbui::controls::RectIsEmpty;
using nbcommands::Command;
using nbcommands::CommandManager;
using nbcommands::CommandOptions;
using nbcommands::OL2CommandCheck;
using nbcommands::OL2CommandDef;
using nbcommands::OptionCommandWindow;
using nbcommands::OptionWindowHost;
using nbcommands::QVConfigCommands;
using nbbusiness::AppLog;
namespace ctl = nbui::controls::ctl;

namespace nbui::options {

using nbrt::AppendFixed;
using nbrt::kRoundDown;
using nbrt::kRoundUp;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::ParseDouble;
using nbrt::PricesEqual;
using nbrt::RoundToFraction;
using nbrt::kPriceTolerance;

namespace nb_adt = nbcommon::nb_adt;

using nbmarketdata::MMQuote;
using nbmarketdata::Quote;
using nbmarketdata::Trade;

using nbsecmaster::FormatExpiryDate;
using nbsecmaster::FullOptionChain;
using nbsecmaster::GetOptionUnderlying;
namespace MarketData = nbsecmaster::MarketData;
using nbsecmaster::OptionDescription;
namespace OptionInfoTexts = nbsecmaster::OptionInfoTexts;
using nbsecmaster::ParseExpiryDate;
using nbsecmaster::SecurityMaster;


using optionsquote::BookLine;
using optionsquote::BookRow;

namespace {

constexpr COLORREF kGreen = RGB(0, 240, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBuyColour = 0x00FF00;
constexpr COLORREF kLabel = RGB(160, 160, 160);
constexpr COLORREF kText = 0xFFFFFF;
constexpr const char* kRecentCaption = "\xC2\xBB";  // the recent options box
// List identifiers of the ticket's drop-downs (the first of each list).
constexpr int kOrderTypeList = 181, kRouteList = 221, kTifList = 301;

std::set<QVOptionsQuote*>& LiveSet() {
  static std::set<QVOptionsQuote*> windows;
  return windows;
}
// Holds the open windows in the order they were constructed, for callers that walk them all. The
// constructor appends and the destructor erases, in step with LiveSet, so a pointer found here
// belongs to a window that still exists.
std::vector<QVOptionsQuote*>& LiveOrder() {
  static std::vector<QVOptionsQuote*> windows;
  return windows;
}

const nbui::draw::TextFont* Font(double points, bool bold = false) {
  return QVResources::TextFontOf(GetFont("Arial", PointsToPixels(points), bold, false, false));
}

std::string Price(double value) {
  std::string text;
  AppendFixed(text, value, 2, 2);
  return text;
}

// Puts a comma before a digit when the digits left, that one included, are a multiple of three.
// 1234567 has seven digits, so commas go in at index 1 (six left) and index 4 (three left):
// "1,234,567". The test on i keeps a comma from leading a number such as 123, and the sign is
// added last so that it is not counted.
std::string Grouped(int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

// Shows the text in the box as its current entry (ShowKey keeps the caption as it was).
void Show(EditDrop& box, const std::string& text) { box.Select(text); }

// Sorts order sides into the two halves of the book: these three letters belong to the bid side,
// and any other letter counts as the ask side. BuildBookLines and OwnOrderAtPrice both ask here,
// so an order is listed and highlighted on the same side.
bool IsBidLetter(char side) { return side == 'B' || side == 'C' || side == 'F'; }

// Numbers the entries upward from the list's first identifier. The boxes' callbacks subtract the
// same base to get the index back: with a base of 221 the third route has value 223, and 223 - 221
// gives index 2.
std::vector<EditDrop::Entry> Entries(const std::vector<std::string>& names, int first) {
  std::vector<EditDrop::Entry> entries;
  for (size_t i = 0; i < names.size(); ++i) entries.emplace_back(names[i], first + static_cast<int>(i));
  return entries;
}

// n points of 1/96 inch in pixels.
int Dpi(double n) { return DpiPoints::ToPixels(n); }

SIZE Measure(const nbui::draw::TextFont* font, std::string_view text) {
  nbui::draw::TextMeasurer measure(RECT{0, 0, 0, 0});
  return measure.GetTextExtent(text, font);
}

// A font of the quote windows' font table, as that table holds it.
bool QuoteWindowFont(QVConfig* c, const char* name, FontSpec& out) {
  // Without settings, or without an entry of that name, the result is false and the output font is
  // untouched, so a caller can keep the font it already has.
  if (!c) return false;
  auto& fonts = c->QuoteSettings().fonts;
  auto it = fonts.find(name);
  if (it == fonts.end()) return false;
  out = ParseFontSpec(it->second);
  return true;
}

const nbui::draw::TextFont* TextFontOf(const FontSpec& f) {
  return QVResources::TextFontOf(GetFont(f.face, PointsToPixels(f.pointSize), f.bold, f.italic, false));
}
}  // namespace

// ---- book lines

namespace optionsquote {

// Merges one side's quotes with the trader's own orders into the lines shown, top to bottom. The
// quotes keep the order given, or are sorted by market maker; own orders are slipped in at the
// place their price calls for. The price order is not made here: with byName false the rows must
// already come best price first.
std::vector<BookLine> BuildBookLines(const std::vector<BookRow>& given, const std::vector<std::shared_ptr<Order>>& orders,
                                     bool bidSide, bool byName) {
  std::vector<BookRow> rows = given;
  // The sort is stable, so the rows of one market maker keep the price order they came in.
  if (byName)
    std::stable_sort(rows.begin(), rows.end(), [](const BookRow& a, const BookRow& b) { return a.mmid < b.mmid; });
  std::vector<std::shared_ptr<Order>> side;
  for (const auto& o : orders)
    if (o && IsBidLetter(o->side) == bidSide) side.push_back(o);
  // Best price first: the highest for bids, the lowest for asks. Orders at the same price stay in
  // the sequence they were given.
  std::stable_sort(side.begin(), side.end(), [bidSide](const auto& a, const auto& b) {
    return bidSide ? a->price > b->price : a->price < b->price;
  });
  // Marks the orders already listed. In name order the prices go up and down from row to row, so
  // several price gaps can cover the same order; without the mark it would be listed more than
  // once.
  std::vector<bool> placed(side.size(), false);
  std::vector<BookLine> lines;
  auto addOrders = [&](auto belongs, int colour) {
    for (size_t i = 0; i < side.size(); ++i) {
      if (placed[i] || !belongs(side[i]->price)) continue;
      placed[i] = true;
      lines.push_back({side[i]->price, side[i]->activeShares, side[i]->market, side[i], colour});
    }
  };
  // With no quotes on this side there are no levels to fit orders between, so all own orders are
  // listed by price in the colour of the first level.
  if (rows.empty()) {
    addOrders([](double) { return true; }, 2);
    return lines;
  }
  // Own orders strictly better than the first quote go on top. An order at exactly the first
  // quote's price is left for later, so it comes below the quotes at that price.
  const double first = rows.front().price;
  addOrders([&](double p) { return bidSide ? p > first : p < first; }, 2);
  // Starts one below the first level's colour, because the first row normally opens a level and
  // raises it to 2. Bids at 10.05, 10.05, 10.00 and 9.95 get colours 2, 2, 3 and 4. The index
  // stops at 10, so deeper levels share the last colour.
  int colour = 1;
  // The start value is worse than any usual price on its side, so the first row passes the test
  // for a new level.
  double running = bidSide ? 99999.999 : 0;
  double previous = first;
  for (size_t r = 0; r < rows.size(); ++r) {
    const double price = rows[r].price;
    // A new level at a worse price, or (by name) at another market maker.
    const bool newLevel = byName ? r == 0 || rows[r].mmid != rows[r - 1].mmid
                                 : bidSide ? price < running : price > running;
    if (newLevel) {
      running = price;
      colour = std::min(colour + 1, 10);
    }
    // Orders are placed only where the price changes, so rows of one price stay together. With
    // bids 10.05, 10.05 and 10.00, an own buy at 10.05 waits through the second row and is listed
    // just before 10.00. The colour was raised a few lines up, so the order carries the index of
    // the level below it; PaintBook takes one off again for the background.
    if (r > 0 && price != previous)
      addOrders([&](double p) { return bidSide ? previous >= p && p > price : previous > 0 && previous <= p && p < price; },
                colour);
    lines.push_back({price, rows[r].size, rows[r].mmid, nullptr, colour});
    previous = price;
  }
  // Orders not yet placed that are at the last row's price or behind it close the list, with the
  // last level's colour index.
  addOrders([&](double p) { return bidSide ? p <= previous : p >= previous; }, colour);
  return lines;
}

// Tells whether an own order belongs to the quote line at this price. Both prices are rounded to
// the same fraction of a dollar, bids down and asks up, before they are compared. At 100 parts to
// the dollar a buy at 10.057 counts for the bid line at 10.05, and a sell at 10.052 for the ask
// line at 10.06.
bool OwnOrderAtPrice(const std::vector<std::shared_ptr<Order>>& orders, double price, bool bidSide, int32_t tick) {
  const int32_t parts = PriceGrid::TicksPerDollar(price, tick);
  const int mode = bidSide ? kRoundDown : kRoundUp;
  const double line = RoundToFraction(price, parts, mode);
  for (const auto& o : orders)
    if (o && IsBidLetter(o->side) == bidSide && PricesEqual(RoundToFraction(o->price, parts, mode), line))
      return true;
  return false;
}

}  // namespace optionsquote

// ---- the logic object

QVOptionsQuoteImpl::QVOptionsQuoteImpl(QVOptionsQuote* w) : window(w), config(w->Config()) {
  // The constructor builds the controls, copies the view flags from the settings and fills the
  // ticket boxes. The controls are made here but attached to the window later, in Create or when
  // the ticket is shown. Their callbacks capture this object, which owns them.
  const COLORREF controlsBack = 0xC8FFC8, windowBack = 0;
  // One builder for the plain drop-downs. Only the underlier box is asked for as editable, and it
  // alone gets the list of accepted characters: letters, digits, period and comma. The others
  // offer just their entries.
  auto drop = [&](unsigned id, bool editable, std::function<void(const EditDrop::Entry&)> chosen) {
    return std::make_unique<EditDrop>(id, std::move(chosen), 0,
                                      editable ? EditDrop::editable_type::editable : EditDrop::editable_type::drop_only,
                                      false, editable, false,
                                      editable ? "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.," : nullptr,
                                      editable ? 12 : 0, !editable, kText, windowBack, controlsBack);
  };
  underlierBox = drop(100, true, [this](const EditDrop::Entry& e) { SetUnderlierFromBox(e.key); });
  strikeBox = drop(102, false, [this](const EditDrop::Entry& e) { SelectStrike(e.key); });
  expirationBox = drop(101, false, [this](const EditDrop::Entry& e) { SelectExpiration(e.key); });
  // The root is handed on by its caption, not its key, because SelectRoot splits the text at its
  // blank into the contract type and the root.
  rootBox = drop(103, false, [this](const EditDrop::Entry& e) { SelectRoot(e.caption); });
  // A chosen entry's value less kHistoryList is the index into historySymbols. Stepping goes
  // through StepHistory, and the last callback rebuilds the entries from the recent options, so
  // the list follows options added by other windows.
  historyBox = std::make_unique<EditDrop>(
      104, [this](const EditDrop::Entry& e) { OnHistoryChosen(e.value - kHistoryList); }, 0,
      EditDrop::editable_type::drop_only, false, false, false, nullptr, 0, true, kText, windowBack, controlsBack, false,
      [this](bool forward) {
        StepHistory(forward);
        return true;
      },
      [this] { BuildHistoryList(); });
  Show(*historyBox, kRecentCaption);
  callPutRadio = std::make_unique<EditRadio>(
      103, std::vector<EditOption>{{'C', "Call", 0x50B450, 0xFFFFFF}, {'P', "Put", 0x50B450, 0xFFFFFF}},
      [this](int32_t value) { SelectCallPut(static_cast<char>(value)); }, 0x808080, controlsBack, windowBack);
  // A precision of zero makes a whole number box that steps by 1; any other precision makes a
  // price box that steps by 0.05. So the quantity goes from 5 to 6, and a price from 1.20 to 1.25.
  auto spin = [&](unsigned id, int precision, std::function<void(const std::string&)> commit) {
    return std::make_unique<EditSpin>(id, std::move(commit), precision, precision ? -2 : 0, false, false,
                                      [precision](bool up, bool, bool, bool) {
                                        return precision ? (up ? 0.05 : -0.05) : (up ? 1.0 : -1.0);
                                      },
                                      EditSpinImpl::CommitWithId{}, EditSpinImpl::CommitWithId{}, kText, controlsBack,
                                      windowBack);
  };
  // The ticket may hold something other than the typed text, so after a quantity is committed all
  // the ticket's texts are written back to the controls. The two price boxes only store their text
  // and repaint.
  quantitySpin = spin(101, 0, [this](const std::string& t) {
    ticket.SetQuantity(t);
    ShowTicketTexts();
  });
  priceSpin = spin(141, -4, [this](const std::string& t) {
    ticket.SetPrice(t);
    AppLog("Option Level 2", "ticket price " + t);
    window->InvalidateWhole();
  });
  stopPriceSpin = spin(341, -4, [this](const std::string& t) {
    ticket.SetStopPrice(t);
    window->InvalidateWhole();
  });
  tifBox = drop(301, false, [this](const EditDrop::Entry& e) { OnListEntry(kTifList, e.value - kTifList); });
  routeBox = drop(221, false, [this](const EditDrop::Entry& e) { OnListEntry(kRouteList, e.value - kRouteList); });
  orderTypeBox =
      drop(181, false, [this](const EditDrop::Entry& e) { OnListEntry(kOrderTypeList, e.value - kOrderTypeList); });
  const auto* big = Font(14, true);
  // The buttons start on a rectangle outside the window and stay there until LayOutTicket gives
  // them a place. The wrapper drops the element it is passed and returns false after the click has
  // run.
  auto button = [&](const char* caption, std::function<void()> click) {
    return std::make_shared<ClickText>(caption, RECT{-100, -100, -40, -80}, big, kText, [click](ClickText*) {
      click();
      return false;
    });
  };
  buyButton = button("BUY", [this] { OnBuy(); });
  sellButton = button("SELL", [this] { OnSell(); });
  cancelOrdersButton = button("X", [this] { OnCancelClick(); });
  StyleTicketButtons();
  rootBox->SetItems({EditDrop::Entry("Std", 1)});

  // Copies the defaults into this object's own flags. ApplyViewSettings replaces the visibility
  // flags once the window's stored view is known, so these values stand for the time before that.
  if (config) {
    QVConfigOptionDefaults& o = *config->OptionDefaults();
    defaultToBid = o.OpLvl2DefaultToBid.value;
    defaultToAsk = o.OpLvl2DefaultToAsk.value;
    // Without the entitlement the stored setting itself is turned off before the next line reads
    // it, so greeksVisible starts as false.
    if (!config->Rights().HasEntitlement("GREEKS")) o.OpLvl2GreeksVisible.Set(false, true);
    greeksVisible = o.OpLvl2GreeksVisible.value;
    printsVisible = o.OpLvl2PrintsVisible.value;
    positionsVisible = o.OpLvl2PositionsVisible.value;
    hotButtonsVisible = o.OpLvl2HotButtonsVisible.value;
  }
  // The reset must come before the boxes are filled, because the names of the order types, routes
  // and times in force are read from the ticket.
  ticket.Reset(Defaults());
  tifBox->SetItems(Entries(ticket.tifNames, kTifList));
  orderTypeBox->SetItems(Entries(ticket.orderTypes, kOrderTypeList));
  routeBox->SetItems(Entries(ticket.routes, kRouteList));
  // This runs while the window's impl pointer is still empty, since the object is under
  // construction. RecalcLayout and InvalidateWhole return at once without a window handle, so
  // neither gets as far as reading it.
  ShowTicketTexts();
}

// Clears the alive flag first, so that a posted or late callback finds it false and does nothing.
// Then the market data and the quote's slot are let go, because both were given this object to
// call.
QVOptionsQuoteImpl::~QVOptionsQuoteImpl() {
  *alive_ = false;
  if (underlierData) underlierData->Detach(this);
  if (optionData) optionData->Detach(this);
  if (optionQuote) optionQuote->Set()->RemoveAll(Slot());
}

// Collects what a fresh ticket starts with. Without settings the result is the defaults of
// TicketDefaults itself.
optionsquote::TicketDefaults QVOptionsQuoteImpl::Defaults() const {
  optionsquote::TicketDefaults d;
  if (!config) return d;
  QVConfigOptionDefaults& o = *config->OptionDefaults();
  d.quantity = static_cast<int32_t>(o.OOEDefltQty.value);
  d.route = o.OOEDefltMkt.value;
  d.timeInForce = static_cast<int32_t>(o.OOEDefltTIF.value);
  d.orderType = o.OOEDefltOrderType.value;
  d.optionMarkets = config->Trading().OptionMarkets.value;
  d.gtcRoute = config->Trading().GTCOrderMarketOptions.value;
  d.gtcAllowed = config->Rights().UserRightsAllowGTCOrders.value;
  return d;
}

// Writes the ticket's state to the controls; the ticket is the source and the controls follow it.
// The route box is left alone while there are no routes to select. The layout runs again because
// the second price box has a place for one order type only.
void QVOptionsQuoteImpl::ShowTicketTexts() {
  quantitySpin->SetText(ticket.quantityText);
  priceSpin->SetText(ticket.priceText);
  stopPriceSpin->SetText(ticket.stopPriceText);
  orderTypeBox->Select(ticket.OrderTypeText());
  tifBox->Select(ticket.TifText());
  if (!ticket.routes.empty()) routeBox->Select(ticket.RouteText());
  window->RecalcLayout();
  window->InvalidateWhole();
}

// Single entry for the messages of the account, the underlier and the quoted option. The underlier
// cases compare the message's symbol with the one now in use, so an answer for an underlier the
// user has since left is dropped. Figures are copied here; the drawing itself waits for the next
// paint.
void QVOptionsQuoteImpl::HandleMessage(const Message* message) {
  if (!message) return;
  using namespace QuoteMessages;
  const std::string& symbol = message->text;
  switch (message->type) {
    // Only a repaint is asked for: PaintContent collects the open orders of the quoted option
    // anew, so no order list has to be patched here. Changes to orders for other symbols are
    // ignored.
    case AccountMessages::kOrderChange: {
      const auto* m = static_cast<const AccountMessages::MsgOrderChange*>(message);
      if (m->order && !optionSymbol.empty() && m->order->symbol == optionSymbol) window->InvalidateWhole();
      return;
    }
    case kRspError: window->InvalidateWhole(); return;
    // The index form of the underlier's level 1, taken only when the underlier is an index. The
    // snapshot also rebuilds the choice lists, because a strike near the market can be proposed
    // once a price is known; a plain update just refreshes the figures.
    case kRspIndex:
    case kRspIndexUpdate:
      if (!underlierIsIndex || symbol != underlierDataSymbol || !underlierData || underlierData->GetSymbol() != symbol)
        return;
      if (message->type == kRspIndex) RequestDefaultPriceFill();
      CopyUnderlierFigures(nullptr);
      if (message->type == kRspIndex && GetUnderlierPrice() && !chain.empty()) RebuildChainLists();
      window->InvalidateLevelOne();
      return;
    // The counterpart for an underlier that is not an index. The figures are read from the message
    // itself, which is why it is passed on instead of null.
    case kRspL1:
      if (underlierIsIndex || symbol != underlierDataSymbol || !underlierData || underlierData->GetSymbol() != symbol) return;
      RequestDefaultPriceFill();
      CopyUnderlierFigures(static_cast<const MsgRspL1*>(message));
      if (GetUnderlierPrice() && !chain.empty()) RebuildChainLists();
      window->InvalidateLevelOne();
      return;
    // An update is matched against the group's quote, and the figures are then read from that
    // quote and not from the message.
    case kRspL1Update:
      if (!underlierQuote || underlierQuote->symbol != symbol) return;
      CopyUnderlierFigures(nullptr);
      window->InvalidateLevelOne();
      return;
    // The fill request goes first, so that the data change after it finds the fill pending. A
    // changed last price is announced as level 1 (kind 1) and the book as kind 2; kind 2 is the
    // one that copies the rows.
    case kRspL2:
    case kRspL2Refresh:
      RequestDefaultPriceFill();
      if (optionQuote && optionQuote->last != lastSeenOptionLast) {
        lastSeenOptionLast = optionQuote->last;
        window->OnOptionDataChanged(1);
      }
      window->OnOptionDataChanged(2);
      return;
    case kRspL2Update: window->OnOptionDataChanged(2); return;
    // The information counts only when the quote already carries it and the symbol is the quoted
    // option's. The choice boxes, the title and the contract size are then set from it.
    case kRspOptionInfo:
      if (optionQuote && optionQuote->symData && optionQuote->symData->option && symbol == optionQuote->symbol) {
        RequestDefaultPriceFill();
        ApplyOptionInfo(*optionQuote->symData->option);
      }
      return;
    case kRspOptionLevel1Static:
      RequestDefaultPriceFill();
      window->OnOptionDataChanged(1);
      return;
    case kRspOptionLevel1Update: window->OnOptionDataChanged(1); return;
    case kRspOptionTradeStatic:
    case kRspTRADE:
      // The option's print snapshot; a server may send the stock form.
      if (!optionSymbol.empty() && symbol == optionSymbol) {
        if (message->type == kRspOptionTradeStatic)
          openInterest = static_cast<const MsgRspOptionTradeStatic*>(message)->number1;
        if (window->PrintsShown()) window->RefillPrints();
      }
      window->InvalidateLevelOne();
      return;
    case kRspOptionTradeUpdate:
    case kRspTRADEUpdate:
      // An update adds a single print, and only while the list is shown; a list opened later is
      // filled from the quote's stored trades by RefillPrints.
      if (optionQuote && symbol == optionQuote->symbol && window->PrintsShown()) ListMatchingPrint(message);
      window->InvalidateLevelOne();
      return;
    case kRspGreeksSnapshot:
    case kRspGreeksUpdate: window->InvalidateLevelOne(); return;
    default: return;
  }
}

// An update lists the first stored print it matches, once (the quote and the market data
// both pass the same message on).
void QVOptionsQuoteImpl::ListMatchingPrint(const Message* message) {
  // Compares the message with the last one listed by address. Keeping the buffer in
  // lastListedPrint holds it, so a new message cannot turn up at the same address and be taken for
  // the old one.
  NBPtr::buffer_ptr held(message->buffer_from_this());
  if (held && held.get() == lastListedPrint.get()) return;
  auto listFirst = [&](auto&& matches) {
    for (const Trade& t : optionQuote->trades)
      if (matches(t)) {
        window->AddPrint(t);
        lastListedPrint = held;
        return;
      }
  };
  if (message->type == QuoteMessages::kRspOptionTradeUpdate) {
    // The option form is matched by time, market, price and size. The stock form below is compared
    // without the time, so the first stored print with the same market, price and size is taken.
    const auto* m = static_cast<const QuoteMessages::MsgRspOptionTradeUpdate*>(message);
    listFirst([m](const Trade& t) {
      return t.time == m->time && t.market == m->market && t.price == m->price && t.size == m->size;
    });
  } else {
    const auto* m = static_cast<const QuoteMessages::MsgRspTRADEUpdate*>(message);
    listFirst([m](const Trade& t) { return t.market == m->market && t.price == m->price && t.size == m->size; });
  }
}

// The underlier's figures: from a level 1 message, else from the group's quote (level 1
// update) or the underlier's market data (an index).
void QVOptionsQuoteImpl::CopyUnderlierFigures(const QuoteMessages::MsgRspL1* l1) {
  if (l1) {
    // The change is zero unless both the last price and the previous close are known. With no
    // trade yet and a previous close of 50, the window shows 0 and not -50.
    underlierFigures = {l1->last, l1->last != 0 && l1->prevClose != 0 ? l1->last - l1->prevClose : 0, l1->high,
                        l1->low,  l1->open, l1->volume, l1->prevClose};
    return;
  }
  if (underlierIsIndex) {
    if (!underlierData) return;
    const auto& d = *underlierData->impl;
    // An index is given a volume of 0, and its change is the plain difference of the two figures.
    underlierFigures = {d.last, d.last - d.previousClose, d.high, d.low, d.open, 0, d.previousClose};
    return;
  }
  if (!underlierQuote) return;
  const Quote& q = *underlierQuote;
  underlierFigures = {q.last, q.last != 0 && q.previousClose != 0 ? q.last - q.previousClose : 0, q.high, q.low,
                      q.openPrice, q.volume, q.previousClose};
}

// ---- choice from the chain

void QVOptionsQuoteImpl::SetSymbolImpl(const std::string& symbol, bool valid) {
  // Switches the window to another underlier, or empties the underlier's part when the symbol is
  // not valid. The same symbol again does nothing, which protects the current choice when the
  // group repeats itself.
  if (symbol == underlierSymbol) return;
  if (!valid) {
    SetWindowTitle(nullptr);
    Show(*underlierBox, "");
    if (underlierData) underlierData->Detach(this);
    underlierData.reset();
    return;
  }
  expirationBox->SetItems({});
  strikeBox->SetItems({});
  rootBox->SetItems({});
  // Left empty until the end of the switch. In that time GetUnderlierPrice, the chain check and
  // the message cases match nothing, so figures of the old underlier are not taken for the new
  // one's.
  underlierDataSymbol.clear();
  chain.clear();
  expirations.clear();
  strikes.clear();
  roots.clear();
  chainRoots.clear();
  // Remembered for the last line of the method, where a first symbol and a changed one are treated
  // differently.
  const std::string previous = underlierSymbol;
  underlierSymbol = symbol;
  Show(*underlierBox, symbol);
  if (underlierData) underlierData->Detach(this);
  // A leading period marks an index, as in ".ABC"; the test for an empty text must come before the
  // first character is read. An index gets no quote from the registry, so its figures come from
  // underlierData.
  underlierIsIndex = !symbol.empty() && symbol[0] == '.';
  underlierData = std::make_shared<MarketData::Data>(window->Context().MarketData(), symbol);
  underlierData->Attach(this, MarketData::FieldMask::FromBits(underlierIsIndex ? 0x2000u : 1u));
  underlierQuote = underlierIsIndex ? nullptr : window->Context().MarketData().Quotes().Get(symbol, true);
  // The old underlier's symbol data is dropped before the new request is made, so an order sent in
  // between is not given terms from the wrong underlier.
  underlierSymData.reset();
  underlierRequest = SymDataRequest::Make(symbol, [this, alive = std::weak_ptr<bool>(alive_)](
                                                      const std::shared_ptr<const SymData>& d) {
    if (auto a = alive.lock(); a && *a) underlierSymData = d;
  });
  underlierRequest->Start();
  if (SecurityMaster* master = window->Context().SecurityMaster()) {
    // The chain can arrive after the user has moved on or closed the window. The alive flag covers
    // the second case, and OnChainReceived compares the underlier for the first.
    master->RequestOptionData(
        symbol,
        [this, alive = std::weak_ptr<bool>(alive_)](std::shared_ptr<const FullOptionChain> c) {
          if (auto a = alive.lock(); a && *a) OnChainReceived(c);
        },
        this);
  }
  expirationText.clear();
  strikeText.clear();
  callPutSelection = callPut;
  underlierDataSymbol = symbol;
  // After a change of underlier the expiration and strike are empty, so ResolveOption finds
  // nothing and lets the old option go. On the very first symbol this step is left out, so an
  // option that the group set together with the underlier is not cleared again.
  if (!previous.empty()) ResolveOption();
}

void QVOptionsQuoteImpl::OnChainReceived(const std::shared_ptr<const FullOptionChain>& c) {
  // Takes a chain only for the current underlier. It gathers the distinct expirations, strikes and
  // roots, restores the group's option and then rebuilds the boxes. A chain for another symbol is
  // ignored.
  if (!c || c->underlier != underlierDataSymbol) return;
  chainHeld = c;
  chain = c->options;
  for (const auto& o : chain) {
    if (!o) continue;
    expirations.insert(o->expiry);
    strikes.insert(o->strike);
    // Keyed by the root's name, so a root that many options share appears once, with the contract
    // type of the first option found.
    if (o->root) roots.emplace(o->root->root, o->root->contractTypeCode);
    // The option quoted before its chain came takes its expiration, strike and root now.
    if (optionQuote && optionQuote->symbol == o->symbol) ApplyOptionInfo(*o);
  }
  // Keeps the roots in the same sequence as the map, so that RootId can turn a name into a number
  // by its position.
  chainRoots.clear();
  for (const auto& [root, code] : roots) chainRoots.push_back(root);
  // The group's option again: a permission answered after it was set dropped it.
  if (window->GetGroup() && !window->GetSymbol().empty()) window->OnGroupSymbol();
  // Comes after the group's option is set again, because the lists and the proposed strike depend
  // on which texts are chosen by then.
  RebuildChainLists();
  window->InvalidateWhole();
}

// Fills the expiration, strike and root boxes from the gathered sets, then marks what fits the
// current choice. It is also called when a price of the underlier arrives, as the proposed strike
// may depend on it.
void QVOptionsQuoteImpl::RebuildChainLists() {
  std::vector<EditDrop::Entry> e, s, r;
  for (int64_t x : expirations) e.emplace_back(FormatExpiryDate(x), -1);
  for (double x : strikes) s.emplace_back(optionsquote::StrikeText(x), -1);
  expirationBox->SetItems(e);
  strikeBox->SetItems(s);
  // The root list is replaced only when there is more than one root to choose from.
  if (roots.size() > 1) {
    for (const auto& [root, code] : roots) r.emplace_back(DescribeRoot(root, code), RootId(root));
    rootBox->SetItems(r);
  }
  UpdateChoiceAvailability();
  ShowNearestStrike();
  const bool autoFill = config && config->MMBoxes() && config->MMBoxes()->MMB_AutoFillOption.value;
  // With the setting on and no expiration chosen, the earliest one is taken as though the user had
  // picked it, which goes on to quote an option. The set is sorted, so the front entry is the
  // nearest date.
  if (expirationText.empty() && !e.empty() && autoFill) SelectExpiration(e.front().key);
}

void QVOptionsQuoteImpl::ShowNearestStrike() {
  // Shows a proposed strike in the box but does not store it in strikeText. ResolveOption
  // therefore still sees no strike, and the proposal can move with the underlier's price until the
  // user chooses one.
  if (!strikeText.empty()) return;
  if (auto price = GetUnderlierPrice())
    if (auto proposed = optionsquote::ProposedStrike(strikes, *price)) Show(*strikeBox, optionsquote::StrikeText(*proposed));
}

// Gives a root its caption. The underlier's own root, or its standard form, reads "Std"; another
// root with a known contract type reads as type, blank, root, for example "Mini XYZ7"; without a
// type name it is the root alone. Callers cut this text at the first blank, so the type has to
// come first.
std::string QVOptionsQuoteImpl::DescribeRoot(const std::string& root, int32_t code) const {
  if (root == underlierSymbol || root == optionsquote::StandardRoot(underlierSymbol)) return "Std";
  const SecurityMaster* master = window->Context().SecurityMaster();
  const std::string type = master ? master->ContractTypeName(code) : std::string();
  return type.empty() ? root : type + " " + root;
}

// Returns the root's position counted from 1, so that 0 can mean the root is not in the chain.
int QVOptionsQuoteImpl::RootId(const std::string& root) const {
  for (size_t i = chainRoots.size(); i > 0; --i)
    if (chainRoots[i - 1] == root) return static_cast<int>(i);
  return 0;
}

// A text not chosen yet is passed as no value. Parsing the empty text instead would hand on a
// strike as though the user had picked one, and the other lists would be narrowed by it.
void QVOptionsQuoteImpl::UpdateChoiceAvailability() {
  std::optional<int64_t> expiry;
  std::optional<double> strike;
  if (!expirationText.empty()) expiry = ParseExpiryDate(expirationText, 1);
  if (!strikeText.empty()) strike = ParseDouble(strikeText);
  optionchoice::NarrowChoices(chain, expiry, strike,
                              {*expirationBox, *strikeBox, *rootBox, optionsquote::StrikeText,
                               [this](const OptionInfo& o) { return DescribeRoot(o.root->root, o.root->contractTypeCode); }});
}

// Finds the underlier's price: the level 1 last when it is positive, then the group's quote, then
// the raw figure. With level 1 present but a last of 0 and a quote last of 41.20, the result is
// 41.20. Nothing is returned before either source has data; a returned value can still be 0 when
// no trade is known.
std::optional<double> QVOptionsQuoteImpl::GetUnderlierPrice() const {
  if (!underlierData || underlierData->GetSymbol() != underlierDataSymbol) return std::nullopt;
  const auto& d = *underlierData->impl;
  if (!d.hasLevel1 && !(underlierQuote && underlierQuote->last > 0)) return std::nullopt;
  return d.hasLevel1 && d.last > 0 ? d.last : underlierQuote ? underlierQuote->last : d.last;
}

// In a group the typed symbol goes to the group, and the window changes when the group reports it
// through OnGroupSymbol. Without a group it is set directly. A symbol the group already has causes
// no change.
void QVOptionsQuoteImpl::SetUnderlierFromBox(const std::string& text) {
  if (text.empty()) return;
  std::string symbol = config ? config->ExpandStockShortcut(text) : text;
  auto group = window->GetGroup();
  if (group && symbol != group->GetSymbol())
    group->SetSymbol(symbol, window->GetGroupIndex(), "", {});
  else if (!group)
    SetSymbolImpl(symbol, true);
}

// A new expiration returns the side to the window's default. With a strike chosen, the option is
// simply looked up again; without one, the option nearest to the underlier's price under the
// standard root supplies the strike.
void QVOptionsQuoteImpl::SelectExpiration(const std::string& text) {
  if (text.empty()) return;
  expirationText = text;
  callPutSelection = callPut;
  if (!strikeText.empty()) {
    ResolveOption();
    return;
  }
  rootText = std::string(optionsquote::StandardRoot(underlierSymbol));
  const double price = GetUnderlierPrice().value_or(0);
  auto found = optionsquote::NearestOption(chain, rootText, ParseExpiryDate(text, 1), callPutSelection, price);
  // When the chain holds no match the strike text stands for zero. ResolveOption treats a strike
  // that reads as zero specially and replaces it if an option is found.
  strikeText = found ? optionsquote::StrikeText(found->strike) : optionsquote::StrikeText(0);
  ResolveOption();
}

void QVOptionsQuoteImpl::SelectStrike(const std::string& text) {
  if (text.empty()) return;
  strikeText = text;
  ResolveOption();
}

void QVOptionsQuoteImpl::SelectRoot(const std::string& text) {
  if (text.empty()) return;
  // "Std" stands for the underlier's own root. For a caption such as "Mini XYZ7" the part after
  // the blank, "XYZ7", is the root to look up, while the box goes on to show the part before it,
  // "Mini".
  std::string root = text == "Standard" || text == "Std" ? underlierSymbol : text;
  if (const size_t blank = root.find(' '); blank != std::string::npos) root = root.substr(blank + 1);
  rootText = std::string(optionsquote::StandardRoot(root));
  // The box shows the caption's contract type (what comes before its blank) or the text.
  std::string shown = text == "Standard" || text == "Std" ? std::string("Std") : text;
  if (const size_t blank = shown.find(' '); blank != std::string::npos) shown.resize(blank);
  Show(*rootBox, std::string(optionsquote::StandardRoot(shown)));
  // A mark for one use: ResolveOption reads and clears it, and keeps the entry just picked in the
  // box in place of a caption worked out from rootText.
  rootFromChain = true;
  ResolveOption();
}

void QVOptionsQuoteImpl::SelectCallPut(char side) {
  callPutSelection = side;
  ResolveOption();
}

// Turns the chosen expiration, strike, root and side into one option of the chain and quotes it.
// Unless all of them are known and an option matches, the quote is emptied. The boxes are written
// back at the end in both cases, so they show the choice even when it leads to no option.
void QVOptionsQuoteImpl::ResolveOption() {
  const bool all = !expirationText.empty() && !strikeText.empty() && callPutSelection;
  if (all && rootText.empty()) rootText = std::string(optionsquote::StandardRoot(underlierSymbol));
  std::shared_ptr<const OptionInfo> found;
  if (all) {
    found = optionsquote::FindOption(chain, rootText, ParseExpiryDate(expirationText, 1), ParseDouble(strikeText),
                                     callPutSelection);
    // A strike text that reads as zero was a placeholder and takes the strike of the option found.
    if (found && std::fabs(ParseDouble(strikeText)) < optionsquote::kStrikeTolerance)
      strikeText = optionsquote::StrikeText(found->strike);
  }
  if (found) {
    // Set before the option itself, because RequestDefaultPriceFill gives a price only while the
    // quote's symbol equals this one.
    requestedOptionSymbol = found->symbol;
    SetOptionSymbol(found->symbol);
    // The group is told only when it holds another option, so an option that came from the group
    // is not announced back to it.
    if (auto group = window->GetGroup(); group && group->GetAttribute(window->GetGroupIndex()) != found->symbol)
      group->SetSymbol(underlierSymbol, window->GetGroupIndex(), found->symbol, {});
  } else {
    SetOptionSymbol("");
  }
  SetWindowTitle(found.get());
  Show(*expirationBox, expirationText);
  Show(*strikeBox, strikeText);
  // The root box: the entry just taken from the list, or the found option's root as the list
  // names it, down to its contract type.
  std::string rootShown = rootText.empty() || rootText == optionsquote::StandardRoot(underlierSymbol) ? "Std" : rootText;
  if (rootFromChain) {
    rootFromChain = false;
    rootShown = rootBox->GetSelectedKey();
  }
  // An option that was found has the last word on the root's caption, over both the default text
  // and the picked entry. The caption is cut at its blank, so "Mini XYZ7" shows as "Mini".
  if (!rootText.empty() && found && found->root) {
    rootShown = DescribeRoot(found->root->root, found->root->contractTypeCode);
    if (const size_t blank = rootShown.find(' '); blank != std::string::npos) rootShown.resize(blank);
    if (rootShown == "Standard") rootShown = "Std";
  }
  Show(*rootBox, rootShown);
  // These two follow the box texts, because they work from the choice as it now stands.
  // ShowNearestStrike writes to the strike box only while no strike is chosen.
  UpdateChoiceAvailability();
  ShowNearestStrike();
  if (callPutSelection) callPutRadio->Select(callPutSelection);
  else callPutRadio->Select(-1);
  window->InvalidateWhole();
}

// ---- the quoted option

void QVOptionsQuoteImpl::SetOptionSymbol(const std::string& symbol) {
  // Subscribes to the option and makes it the quoted one; an empty symbol ends the quoting. The
  // market data object is replaced only when the symbol differs, and for an empty symbol it is
  // made but not attached.
  if (!optionData || optionData->GetSymbol() != symbol) {
    if (optionData) optionData->Detach(this);
    optionData = std::make_shared<MarketData::Data>(window->Context().MarketData(), symbol);
    if (!symbol.empty())
      optionData->Attach(this, MarketData::FieldMaskOf({MarketData::FieldMask::kLevel1, MarketData::FieldMask::kBook,
                                                        MarketData::FieldMask::kTradesSnapshot,
                                                        MarketData::FieldMask::kOptionInfo,
                                                        MarketData::FieldMask::kUnderlier, MarketData::FieldMask::kGreeks}));
  }
  std::shared_ptr<Quote> quote = symbol.empty() ? nullptr : window->Context().MarketData().Quotes().Get(symbol, true);
  // Stops here when the quote stays the same. Without this, a repeated group message would reset
  // the ticket the user is filling in.
  if (quote == optionQuote) return;
  // The slot must leave the old quote before the pointer is replaced; afterwards there would be no
  // way to reach it, and its messages would keep coming in for the new option.
  if (optionQuote) optionQuote->Set()->RemoveAll(Slot());
  optionQuote = quote;
  optionSymbol = quote ? symbol : std::string();
  if (optionQuote) {
    AppLog("Option Level 2", "quoting " + symbol);
    // The root read from the symbol serves until the option's information is known;
    // ApplyOptionInfo on the following lines replaces it when the quote or the chain already has
    // it.
    rootText = optionsquote::ParseOptionRoot(symbol);
    optionQuote->Set()->AddSlot(Slot(), {static_cast<filter_code_t>(-1)});
    if (const OptionInfo* info = QuotedInfo()) ApplyOptionInfo(*info);
    // A quote that is already in use elsewhere may hold these figures, so they are copied at once
    // instead of waiting for a message.
    openInterest = optionQuote->optionPrintFigure1;
    lastSeenOptionLast = optionQuote->last;
    if (window->PrintsShown()) window->RefillPrints();
    // A recent option stepped to keeps its place in the rotation.
    if (symbol != steppedOption) PseudoSymbolRegistry::Instance().Add(symbol);
    steppedOption.clear();
  }
  // A changed option gets a fresh ticket, since the price and quantity belonged to the previous
  // one. This happens too when the option was cleared.
  ResetOrderTicket();
}

namespace {
// The option's information where a quote already carries it.
const OptionInfo* KnownOption(nbmarketdata::QuoteRegistry& quotes, const std::string& symbol) {
  std::shared_ptr<Quote> q = quotes.Get(symbol, false);
  return q && q->symData && q->symData->option ? q->symData->option.get() : nullptr;
}
}  // namespace

// Rebuilds the recent options list and historySymbols side by side, so that an entry's value less
// kHistoryList finds its symbol. With no recent options the list stays as it is.
void QVOptionsQuoteImpl::BuildHistoryList() {
  const PseudoSymbolRegistry& recent = PseudoSymbolRegistry::Instance();
  if (recent.BangCount() == 0) return;
  historySymbols.clear();
  std::vector<EditDrop::Entry> entries;
  for (size_t i = 0; i < recent.BangCount(); ++i) {
    const std::string& symbol = recent.BangAt(i);
    historySymbols.push_back(symbol);
    std::string text = symbol, caption;
    const OptionInfo* info = nullptr;
    // The readable name comes from the chain of the current underlier or, for an option of another
    // underlier, from a quote that has its information. When neither knows the option, its raw
    // symbol is shown.
    for (const auto& o : chain)
      if (o && o->symbol == symbol) info = o.get();
    if (!info) info = KnownOption(window->Context().MarketData().Quotes(), symbol);
    if (info) {
      text = OptionInfoTexts::GetDisplayName(*info, window->Context().SecurityMaster());
      if (info->root) {
        // The root's caption in the root list, down to its contract type.
        caption = DescribeRoot(info->root->root, info->root->contractTypeCode);
        // Keeps the contract type for a root that is not standard, and drops the caption for a
        // standard one, so just the special contracts get a suffix in brackets.
        if (const size_t blank = caption.find(' '); blank != std::string::npos) caption.resize(blank);
        else if (caption == "Standard" || caption == "Std") caption.clear();
      }
    }
    if (!caption.empty()) text += " (" + caption + ")";
    entries.emplace_back(symbol, kHistoryList + static_cast<int>(i), text);
  }
  historyBox->SetItems(entries);
  Show(*historyBox, kRecentCaption);
}

// Moves one place through the shared list of recent options and hands the option to the group.
// steppedOption must be set before that, because the way back through SetOptionSymbol reads it to
// leave the list's order alone, and then clears it.
bool QVOptionsQuoteImpl::StepHistory(bool forward) {
  PseudoSymbolRegistry& recent = PseudoSymbolRegistry::Instance();
  if (recent.BangCount() == 0) return false;
  const std::string symbol = recent.Get(forward);
  BuildHistoryList();
  steppedOption = symbol;
  window->SetGroupOption(symbol);
  return true;
}

void QVOptionsQuoteImpl::OnHistoryChosen(int index) {
  // The index is derived from an entry's value, so it is checked against the list before use. A
  // value outside the list is ignored.
  if (index < 0 || static_cast<size_t>(index) >= historySymbols.size()) return;
  const std::string symbol = historySymbols[static_cast<size_t>(index)];
  Show(*historyBox, kRecentCaption);
  steppedOption = symbol;
  window->SetGroupOption(symbol);
}

// Works in the opposite direction to ResolveOption: from a known option to the boxes, the title
// and the contract figures. It stores the texts and shows them but looks nothing up, so the two
// cannot call each other in a circle.
void QVOptionsQuoteImpl::ApplyOptionInfo(const OptionInfo& info) {
  SetWindowTitle(&info);
  expirationText = FormatExpiryDate(info.expiry);
  strikeText = optionsquote::StrikeText(info.strike);
  callPutSelection = info.putCall;
  if (info.root) rootText = info.root->root;
  const SecurityMaster* master = window->Context().SecurityMaster();
  contractTypeText = OptionInfoTexts::GetSettlementStyle(info, master);
  const int32_t expirationType = info.root ? info.root->expirationTypeCode : 0;
  // The numeric type is the text to fall back on; a name for it in the settings replaces it.
  expirationTypeText = std::to_string(expirationType);
  if (config && config->Quotes()) {
    const auto& types = config->Quotes()->OptExpirationTypes.value;
    if (auto it = types.find(expirationType); it != types.end()) expirationTypeText = it->second;
  }
  // The contract size falls back to 100 when the root is unknown or has no positive size. Quantity
  // steps by key and the level 1 field both read this value.
  contractSize = info.root && info.root->contractSize > 0 ? info.root->contractSize : 100;
  Show(*expirationBox, expirationText);
  Show(*strikeBox, strikeText);
  // A root named as the window's underlier reads "Std" whatever its contract type.
  std::string rootCaption = "Std";
  if (info.root && info.root->root != underlierSymbol && info.root->root != optionsquote::StandardRoot(underlierSymbol)) {
    rootCaption = master ? master->ContractTypeName(info.root->contractTypeCode) : std::string();
    if (rootCaption.empty()) rootCaption = info.root->root;
  }
  Show(*rootBox, rootCaption);
  if (callPutSelection) callPutRadio->Select(callPutSelection);
}

// The quote's own information goes before the chain's. Null means that neither has it, and callers
// test for that.
const OptionInfo* QVOptionsQuoteImpl::QuotedInfo() const {
  if (optionQuote && optionQuote->symData && optionQuote->symData->option) return optionQuote->symData->option.get();
  for (const auto& o : chain)
    if (o && o->symbol == optionSymbol) return o.get();
  return nullptr;
}

// Builds the caption from the underlier, expiration, strike and side, and adds the root in
// brackets for a contract that is not standard. Without an option the plain window name is shown.
// A side other than 'P' reads as a call.
void QVOptionsQuoteImpl::SetWindowTitle(const OptionInfo* o) {
  if (!o) {
    window->SetCaption("Option Level 2");
    return;
  }
  std::string title = (o->root && !o->root->underlying.empty() ? o->root->underlying : underlierSymbol) + " " +
                      FormatExpiryDate(o->expiry) + " " + optionsquote::StrikeText(o->strike) + " " +
                      (o->putCall == 'P' ? "Put" : "Call");
  if (o->root && !o->root->IsStandard()) title += " (" + DescribeRoot(o->root->root, o->root->contractTypeCode) + ")";
  window->SetCaption(title);
}

// ---- the ticket

void QVOptionsQuoteImpl::EmptyTicketPrice() {
  // Empties the price and asks for the default again. If the quote is ready the request fills the
  // price before it returns, so the box is written last and shows either the new price or nothing.
  ticket.SetPrice("");
  priceFillPending = false;
  RequestDefaultPriceFill();
  priceSpin->SetText(ticket.priceText);
}

// Puts the ticket back to its defaults for a new option. While the ticket is hidden nothing is
// done, and its controls are not attached then either.
void QVOptionsQuoteImpl::ResetOrderTicket() {
  if (!window->ticketVisible) return;
  // Read before the reset, so that the second price box is attached or detached only when the
  // order type really crosses into or out of the stop limit. TicketElements relies on the same
  // rule.
  const bool hadSecondPrice = ticket.orderTypeIndex == 3;
  ticket.Reset(Defaults());
  if (hadSecondPrice && ticket.orderTypeIndex != 3) stopPriceSpin->Detach();
  if (!hadSecondPrice && ticket.orderTypeIndex == 3) {
    stopPriceSpin->AttachTo(window);
    stopPriceSpin->SetVisible(true);
  }
  priceFillPending = false;
  // The default price is requested a moment later, by a posted call, and not within the change of
  // option that is still running.
  PostDefaultPriceFill();
  ShowTicketTexts();
}

// The drop-downs and the arrow keys both end here. The list is named by its first identifier and
// the index counts from 0. The previous order type is read before the ticket changes, because the
// second price box must follow the change and not the state.
void QVOptionsQuoteImpl::OnListEntry(int list, int index) {
  if (list == kOrderTypeList) {
    const int old = ticket.orderTypeIndex;
    ticket.ChooseOrderType(index);
    // The second price box shows for a stop limit only.
    if (old != 3 && index == 3 && window->ticketVisible) {
      stopPriceSpin->AttachTo(window);
      stopPriceSpin->SetVisible(true);
    } else if (old == 3 && index != 3) {
      stopPriceSpin->Detach();
    }
    // Every choice, the same type again too, fills the default price a moment later.
    PostDefaultPriceFill();
  } else if (list == kRouteList) {
    ticket.ChooseRoute(index);
  } else if (list == kTifList) {
    ticket.ChooseTimeInForce(index);
  }
  ShowTicketTexts();
}

void QVOptionsQuoteImpl::RequestDefaultPriceFill() {
  // Starts a default price fill when the settings ask for one, the order type takes a price, and
  // the quote is the option last requested. The last test keeps a price of the option being left
  // out of the new ticket.
  if (!(defaultToBid || defaultToAsk) || ticket.priceIsMarket || !optionQuote ||
      optionQuote->symbol != requestedOptionSymbol)
    return;
  // Only once the quote holds the option's information and a valid book.
  if (!optionQuote->symData || !optionQuote->symData->option || !optionQuote->IsBookValid()) return;
  // The flag is raised first, then the data change handler does the filling. If no usable bid or
  // ask is there yet the flag stays up, and a later data change completes the fill.
  priceFillPending = true;
  window->OnOptionDataChanged(1);
}

void QVOptionsQuoteImpl::PostDefaultPriceFill() {
  // Runs after 100 ms. The alive flag is looked at because the window may have closed by then.
  window->nbui::draw::WindowService::Post(
      [this, alive = std::weak_ptr<bool>(alive_)] {
        if (auto a = alive.lock(); a && *a) RequestDefaultPriceFill();
      },
      100 * plat::kTicksPerMs);
}

// The controls' colour: the choice boxes framed in it, the spin boxes' faces and the call/put
// radio on it, over the window's background.
void QVOptionsQuoteImpl::StyleTicketButtons() {
  buyButton->SetButtonStyle(kBuyColour, controlsBackColor, true);
  sellButton->SetButtonStyle(kRed, controlsBackColor, true);
  cancelOrdersButton->SetStyle(kRed, controlsBackColor, 1, true, true, 115, 165, 100);
}

void QVOptionsQuoteImpl::ApplyControlColors(COLORREF backColor) {
  // Stored before the buttons are styled, since StyleTicketButtons reads this member and would
  // otherwise use the previous colour.
  controlsBackColor = backColor;
  StyleTicketButtons();
  rgb_color entry;
  const COLORREF windowBack =
      config && config->Settings().Q2BgColors.GetAt(1, entry) ? static_cast<COLORREF>(entry.value) : 0;
  for (EditDrop* box : {underlierBox.get(), expirationBox.get(), strikeBox.get(), rootBox.get(), historyBox.get(),
                        tifBox.get(), routeBox.get(), orderTypeBox.get()})
    box->SetColors(kText, windowBack, backColor);
  callPutRadio->SetColors(backColor, 0x808080, windowBack);
  for (EditSpin* spin : {quantitySpin.get(), priceSpin.get(), stopPriceSpin.get()}) spin->SetColors(kText, backColor, windowBack);
}

// An option's inside moves with its level 1 updates, which change the level 1 figures only
// (its book comes as a snapshot); before the first level 1 the book's inside stands.
double QVOptionsQuoteImpl::GetOptionBid() const {
  // The level 1 bid is used when it is positive, else the bid from the book. Without a quote the
  // bid is 0.
  if (!optionQuote) return 0;
  return optionQuote->l1Bid > 0 ? optionQuote->l1Bid : optionQuote->bid;
}
double QVOptionsQuoteImpl::GetOptionAsk() const {
  // Here a missing price is Quote::kNoAsk and not 0, so callers must test for that value before
  // they show or use the result.
  if (!optionQuote) return Quote::kNoAsk;
  const double l1 = optionQuote->l1Ask;
  return l1 > 0 && l1 < Quote::kNoAsk ? l1 : optionQuote->ask;
}

void QVOptionsQuoteImpl::SendFromTicket(bool buy) {
  // sendEnabled was worked out by the last paint of the ticket. When it is set, the ticket may
  // still refuse for a reason of its own, and the text of that refusal is posted instead of an
  // order.
  if (sendEnabled) {
    const std::string refusal = ticket.SendRefusal();
    if (!refusal.empty())
      window->Context().PostText(refusal, 1, 0x1000000);
    else
      SendTicketOrder(ticket.BuildTerms(buy));
  }
  // The waiting choice of a side ends with this click or key whether or not an order went out. The
  // layout then returns the buttons to their normal colours.
  if (ticket.layoutPending) {
    ticket.layoutPending = false;
    window->RecalcLayout();
  }
}

// Last step for an order from the ticket or from a command that sends at once. The side and the
// flash mark are set for the next paint, which colours the foot of the window and arms the timer
// that takes the flash away.
void QVOptionsQuoteImpl::SendTicketOrder(const OL2CommandCheck& terms) {
  lastSideBuy = terms.buy;
  window->flash = true;
  window->InvalidateWhole();
  std::shared_ptr<const SymData> option;
  // The contract terms are made from the option's information together with the underlier's data,
  // once both are in. Otherwise the shared symbol table is asked.
  if (optionData && optionData->impl->optionInfo && underlierSymData && underlierSymData->valid)
    option = optionData->GetSymData(underlierSymData);
  if (!option) option = SymbolDataTable::Find(optionSymbol);
  // Mend: without the option's data the launcher got no contract terms and sent an order
  // it could not size or price-check. It is refused with a line in the Messages window.
  if (!option) {
    window->Context().PostText("Option data for " + optionSymbol + " is not in yet; the order was not sent.", 1,
                               0x1000000);
    return;
  }
  OL2CommandCheck::Launch(terms, 1, underlierSymbol, option, window->account);
}

void QVOptionsQuoteImpl::OnCancelClick() {
  Account* account = window->account;
  // The call refreshes openOrders as well as counting it. Past this line the list has at least one
  // order, which the search for the newest one below relies on, since it reads the result without
  // testing it.
  if (!account || window->CollectOpenOrders() == 0) return;
  // Without settings all open orders of the option are cancelled. With the setting off, only the
  // one entered last is.
  const bool all = !config || config->OptionDefaults()->OpLvl2CxlAll.value;
  std::vector<std::shared_ptr<Order>> orders = window->openOrders;
  if (!all) {
    auto newest = std::max_element(orders.begin(), orders.end(),
                                   [](const auto& a, const auto& b) { return a->enterTime < b->enterTime; });
    orders = {*newest};
  }
  for (const auto& o : orders) account->CancelOrder(o, option_l2, plat::UtcNowTicks());
  window->InvalidateWhole();
}

// ---- the window

BEGIN_MESSAGE_MAP(QVOptionsQuote, QVBaseWnd2)
  ON_WM_SIZE()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONDOWN()
  ON_WM_CTLCOLOR()
  ON_COMMAND(CommandOptions::kLaunchCommand, &QVOptionsQuote::OnRunOptionCommand)
  ON_COMMAND(QVOptionsQuote::kCmdAddToComplexOrder, &QVOptionsQuote::OnAddToComplexOrder)
  ON_COMMAND_RANGE(QVOptionsQuote::kCmdToggleTicket, QVOptionsQuote::kCmdTogglePosition, &QVOptionsQuote::OnToggle)
  ON_COMMAND_RANGE(QVOptionsQuote::kCmdToggleHotButtons, QVOptionsQuote::kCmdToggleHotButtons, &QVOptionsQuote::OnToggle)
  ON_COMMAND_RANGE(QVOptionsQuote::kCmdLevel1Fonts, QVOptionsQuote::kCmdLevel2Design, &QVOptionsQuote::OnQuoteDialog)
  ON_COMMAND_RANGE(QVOptionsQuote::kCmdClickMode1, QVOptionsQuote::kCmdClickMode0, &QVOptionsQuote::OnSetClickMode)
  ON_COMMAND_RANGE(QVOptionsQuote::kCmdStylePage, QVOptionsQuote::kCmdStylePage, &QVOptionsQuote::OnSettingsPage)
  ON_COMMAND_RANGE(QVOptionsQuote::kCmdLayoutPage, QVOptionsQuote::kCmdOrderEntryPage, &QVOptionsQuote::OnSettingsPage)
  ON_COMMAND_RANGE(QVOptionsQuote::kCmdHotButtonsPage, QVOptionsQuote::kCmdHotButtonsPage, &QVOptionsQuote::OnSettingsPage)
  ON_COMMAND_RANGE(QVOptionsQuote::kCmdCommandsPage, QVOptionsQuote::kCmdCommandsPage, &QVOptionsQuote::OnSettingsPage)
END_MESSAGE_MAP()

QVOptionsQuote::QVOptionsQuote(const nbui::frame::WindowContext& context) : frame::QVBaseWnd2(context) {
  QVConfig* c = Config();
  // ticketRight is the permission, and ticketAllowed adds the user's default. They are kept apart
  // because a window's own stored view may show the ticket against the default but not against the
  // permission. Without settings the ticket is permitted.
  ticketRight = !c || c->Rights().UserRightsShortSaleManagement.value;
  ticketAllowed = ticketRight && (!c || c->OptionDefaults()->OOEVisible.value);
  ticketVisible = ticketAllowed;
  if (c) clickMode = c->OptionDefaults()->OpLvl2SetOnClick.value;
  impl = std::make_unique<QVOptionsQuoteImpl>(this);
  // Starting fonts. ApplySettings and RecalcLayout replace them when the quote windows' font table
  // has entries of the right names.
  levelOneHeadingFont = Font(8);
  levelOneDataFont = bookFont = Font(9, true);
  minTrackSize = SIZE{PointsToPixels(208), PointsToPixels(49)};
  maxTrackSize = SIZE{PointsToPixels(700), 32767};
  // Registered last, when impl and the fonts exist, so a walk over the open windows does not meet
  // one that is half built.
  LiveSet().insert(this);
  LiveOrder().push_back(this);
}

// Clears the alive flag, leaves both registers of open windows, and withdraws this window as the
// target of a hot button's command, which holds a plain pointer to it.
QVOptionsQuote::~QVOptionsQuote() {
  *alive_ = false;
  LiveSet().erase(this);
  auto& order = LiveOrder();
  order.erase(std::remove(order.begin(), order.end(), this), order.end());
  CommandOptions::ForgetPendingTarget(this);
}

bool QVOptionsQuote::Create(std::shared_ptr<Layout> layout) {
  // The layout is kept only when it is this window's own type. For another type the pointer is
  // empty, and GetLayout answers with the base's.
  optionsLayout = layout && nb_adt::is<LayoutOptionsQuote>(*layout) ? std::static_pointer_cast<LayoutOptionsQuote>(layout)
                                                                    : nullptr;
  for (nbui::draw::IWindowElement* e :
       std::initializer_list<nbui::draw::IWindowElement*>{impl->underlierBox.get(), impl->expirationBox.get(),
                                                               impl->strikeBox.get(), impl->rootBox.get(),
                                                               impl->callPutRadio.get(), impl->historyBox.get()})
  {
    e->AttachTo(this);
    e->SetVisible(true);
  }
  QVConfig* c = Config();
  // The view without settings: prints, greeks and hot buttons shown, positions hidden, and the
  // ticket as permitted. With settings the next lines replace the whole set.
  optionsquote::ViewFlags defaults{ticketAllowed, true, true, false, true};
  if (c) {
    QVConfigOptionDefaults& o = *c->OptionDefaults();
    defaults = {ticketAllowed, o.OpLvl2PrintsVisible.value, o.OpLvl2GreeksVisible.value, o.OpLvl2PositionsVisible.value,
                o.OpLvl2HotButtonsVisible.value};
  }
  viewSettingsValue.value = optionsquote::DefaultViewSettings(defaults);
  callPutValue.value = "C";
  // The call/put side and the view flags are registered as named entries before the base's Create
  // receives the layout. ApplyViewSettings reads the two values afterwards.
  AddEntry("DCP", &callPutValue, 0);
  AddEntry("OL2", &viewSettingsValue, 0);
  // Attached here only for a ticket that starts visible, because ApplyViewSettings attaches or
  // detaches these controls only when the visibility changes.
  if (ticketVisible)
    for (nbui::draw::IWindowElement* e : TicketElements()) {
      e->AttachTo(this);
      e->SetVisible(true);
    }
  return QVBaseWnd2::Create(layout);
}

// The controls that come and go with the ticket. The second price box is among them only for a
// stop limit, to agree with OnListEntry and ResetOrderTicket, which attach and detach it as the
// type changes.
std::vector<nbui::draw::IWindowElement*> QVOptionsQuote::TicketElements() {
  std::vector<nbui::draw::IWindowElement*> e{impl->quantitySpin.get(), impl->priceSpin.get(), impl->tifBox.get(),
                                                  impl->routeBox.get(),     impl->orderTypeBox.get(), impl->buyButton.get(),
                                                  impl->sellButton.get(),   impl->cancelOrdersButton.get()};
  if (impl->ticket.orderTypeIndex == 3) e.push_back(impl->stopPriceSpin.get());
  return e;
}

std::shared_ptr<Layout> QVOptionsQuote::GetLayout() {
  return optionsLayout ? std::shared_ptr<Layout>(optionsLayout) : QVBaseWnd2::GetLayout();
}

void QVOptionsQuote::OnEmbedApply() {
  QVBaseWnd2::OnEmbedApply();
  ApplyViewSettings();
}

void QVOptionsQuote::ApplyViewSettings() {
  // A stored text may lack flags, so it is completed before it is read, and the completed form is
  // written back.
  const std::string completed = optionsquote::CompleteViewSettings(viewSettingsValue.value);
  if (completed != viewSettingsValue.value) viewSettingsValue.value = completed;
  const optionsquote::ViewFlags f = optionsquote::ReadViewSettings(completed);
  const bool wasTicket = ticketVisible;
  // The permission and the entitlement are applied to what is shown, not to the stored text, so
  // the stored wish survives for a user who has them.
  ticketVisible = f.ticket && ticketRight;
  impl->printsVisible = f.prints;
  impl->greeksVisible = f.greeks && (!Config() || Config()->Rights().HasEntitlement("GREEKS"));
  impl->positionsVisible = f.position;
  impl->hotButtonsVisible = f.hotButtons;
  // Sets the side that a new choice starts with, not the side now selected. A stored value other
  // than 'C' or 'P' leaves the side as it is.
  if (!callPutValue.value.empty() && (callPutValue.value[0] == 'C' || callPutValue.value[0] == 'P'))
    impl->callPut = callPutValue.value[0];
  if (wasTicket != ticketVisible)
    for (nbui::draw::IWindowElement* e : TicketElements()) {
      if (!ticketVisible) {
        e->Detach();
        continue;
      }
      e->AttachTo(this);
      e->SetVisible(true);
    }
  // On the first call the settings are applied before viewParsed is set. ApplySettings then skips
  // its own layout, and the single layout below covers both.
  if (!viewParsed) ApplySettings();
  viewParsed = true;
  RecalcLayout();
  InvalidateWhole();
}

// Brings the window in line with its group. The underlier and the option are handled separately:
// an underlier may wait for a permission answer, while the option is set at once. OnChainReceived
// calls this again, so an option lost in between returns.
void QVOptionsQuote::OnGroupSymbol() {
  PublishGroup();
  const std::string symbol = QVBaseWnd::GetSymbol();
  const std::string option = GetSubSymbol();
  // An empty group symbol clears everything. The underlier's name is emptied here because
  // SetSymbolImpl leaves it standing for an invalid symbol; otherwise choosing the same symbol
  // again would look like no change.
  if (symbol.empty()) {
    impl->SetSymbolImpl("", false);
    impl->SetOptionSymbol("");
    impl->underlierSymbol.clear();
    impl->ticket.layoutPending = false;
    InvalidateWhole();
    return;
  }
  impl->requestedOptionSymbol = option;
  if (symbol != impl->underlierSymbol) {
    impl->ticket.layoutPending = false;
    if (SecurityMaster* master = Context().SecurityMaster()) {
      // The callback is held in a member, so it lives as long as the window needs the answer and
      // is replaced when another symbol is asked for. The alive flag guards an answer that comes
      // after the window is gone.
      permission = std::make_shared<std::function<void(const std::string&, bool)>>(
          [this, alive = std::weak_ptr<bool>(alive_)](const std::string& s, bool ok) {
            if (auto a = alive.lock(); a && *a) impl->SetSymbolImpl(s, ok);
          });
      master->CheckSymbolPermission(symbol, permission);
    } else {
      impl->SetSymbolImpl(symbol, true);
    }
  }
  if (!option.empty() && !(impl->optionQuote && impl->optionQuote->symbol == option)) {
    impl->ticket.layoutPending = false;
    impl->SetOptionSymbol(option);
  }
  InvalidateWhole();
}

void QVOptionsQuote::OnAccountChanged(Account* now, Account* old) {
  // The slot moves from the old account to the new one, so order changes in an account no longer
  // shown stop reaching HandleMessage. Either pointer may be null.
  if (old) old->Set()->RemoveAll(impl->Slot());
  if (now) now->Set()->AddSlot(impl->Slot(), {static_cast<filter_code_t>(-1)});
  InvalidateWhole();
}

void QVOptionsQuote::OnTeardown() {
  // Leaves the account and destroys the prints list before the base tears the window down. The
  // list was created with this window as its owner and asks it for measuring and drawing.
  if (account) account->Set()->RemoveAll(impl->Slot());
  if (printsList && printsList->GetSafeHwnd()) printsList->DestroyWindow();
  printsList.reset();
  QVBaseWnd2::OnTeardown();
}

bool QVOptionsQuote::PostCommand(uint32_t command) {
  return GetSafeHwnd() && PostMessage(WM_COMMAND, command, 0);
}

void QVOptionsQuote::ReapplySettings() { RelayoutLevel1(); }

// Runs after a change of the quoted option's data: kind 1 for level 1, kind 2 for the book. It
// completes a waiting default price, copies the book rows for kind 2, and wakes a command that
// waits for data.
void QVOptionsQuote::OnOptionDataChanged(int kind) {
  if (ticketVisible && impl->priceFillPending && impl->optionQuote && impl->optionQuote->IsValid()) {
    // If both defaults are on, the bid wins. A price of 0 or the no-ask value is not taken, and
    // the fill stays pending for the next change.
    const double p = impl->defaultToBid ? impl->GetOptionBid() : impl->GetOptionAsk();
    if (p > 0 && p < Quote::kNoAsk) {
      impl->ticket.SetPrice(Price(p));
      impl->priceSpin->SetText(impl->ticket.priceText);
      AppLog("Option Level 2", "ticket price " + impl->ticket.priceText);
      impl->priceFillPending = false;
    }
  }
  if (kind == 2) CollectBookRows();
  // Posted and not called, so the command runs after the present message is finished. It may be
  // posted several times; OnRunOptionCommand returns when the command has already been taken.
  if (pendingCommand && impl->optionQuote && impl->optionQuote->IsValid()) PostCommand(CommandOptions::kLaunchCommand);
  InvalidateWhole();
}

bool QVOptionsQuote::CollectBookRows() {
  bidRows.clear();
  askRows.clear();
  if (!impl->optionQuote) return true;
  for (const MMQuote& q : impl->optionQuote->bids) bidRows.push_back({q.price, q.size, q.mmid});
  for (const MMQuote& q : impl->optionQuote->asks) askRows.push_back({q.price, q.size, q.mmid});
  return true;
}

int QVOptionsQuote::CollectOpenOrders() {
  if (impl->optionSymbol.empty() || !account) return 0;
  openOrders.clear();
  // Keeps the orders of the quoted option that still have active shares. The painting, the cancel
  // button and the own-order highlight all work from this list.
  for (const auto& [key, order] : account->ordersByKey)
    if (order && order->activeShares != 0 && order->symbol == impl->optionSymbol) openOrders.push_back(order);
  return static_cast<int>(openOrders.size());
}

// Mend: a recent option handed to the group as its symbol (the text as the symbol) made the
// window take the option for an underlier, which it never quotes: the option is stepped to but
// never shown. The group gets the option's underlier as its symbol and the option beside it.
void QVOptionsQuote::SetGroupOption(const std::string& option) {
  // Looks for the underlier in three places in turn: the security master's answer, the information
  // on a known quote, and the root within the option's symbol. If none gives a name, the group is
  // left as it is.
  std::string underlier = GetOptionUnderlying(option);
  if (underlier.empty())
    if (const OptionInfo* info = KnownOption(Context().MarketData().Quotes(), option)) underlier = info->underlierSymbol;
  if (underlier.empty()) underlier = optionsquote::ParseOptionRoot(option);
  if (underlier.empty()) return;
  if (auto group = GetGroup()) group->SetSymbol(underlier, GetGroupIndex(), option, {});
}

void QVOptionsQuote::InvalidateLevelOne() {
  if (GetSafeHwnd()) nbui::draw::WindowService::Invalidate(POINT{levelOneArea.left, levelOneArea.top},
                                                                POINT{levelOneArea.right, levelOneArea.bottom});
}

void QVOptionsQuote::InvalidateWhole() {
  // Data changes repaint only; InvalidateClient (style changes) also lays out again.
  if (GetSafeHwnd()) QVBaseWnd::InvalidateClient();
}

void QVOptionsQuote::OnLButtonUp(UINT flags, CPoint point) {
  QVBaseWnd2::OnLButtonUp(flags, point);
  OnBookClick(POINT{point.x, point.y});
}

void QVOptionsQuote::OnBookClick(POINT p) {
  // Points outside the book go on to the position cell. The row height test is needed because the
  // row index below divides by it, and it is 0 until the first layout.
  if (p.x < bookArea.left || p.x >= bookArea.right || p.y < bookArea.top || p.y >= bookArea.bottom || rowHeight <= 0) {
    OnPositionClick(p);
    return;
  }
  const int askLeft = AskSideLeft();
  const bool bid = p.x < askLeft;
  const std::vector<BookLine>& lines = bid ? bidLines : askLines;
  // Finds the line from the height: with the book's top at 200 and rows of 15 pixels, a click at
  // 233 is 33 / 15 = 2, the third line. The line lists are the ones the last paint drew, so the
  // index matches what the user saw.
  const size_t index = static_cast<size_t>((p.y - bookArea.top) / rowHeight);
  if (index >= lines.size()) return;
  const BookLine& line = lines[index];
  if (line.order) {
    // An own order's line: its cancel mark at the line's left edge cancels it.
    const bool inMark = bid ? p.x < bookArea.left + rowHeight : p.x > askLeft && p.x < askLeft + rowHeight;
    if (inMark && line.order->activeShares != 0) {
      CancelOwnOrder(line.order);
      InvalidateWhole();
    }
    // A click on an own order's line ends here even when it missed the mark, so an own order's
    // price is not put into the ticket as though it were a quote.
    return;
  }
  if (line.size == 0) return;
  // With the ticket open the line fills it, and clickMode decides what is taken over. Without a
  // ticket the choice is announced to the group, so that another window can use it.
  if (ticketVisible) {
    impl->ticket.ApplyBookClick(clickMode, line.price, line.size, line.mmid);
    impl->quantitySpin->SetText(impl->ticket.quantityText);
    impl->priceSpin->SetText(impl->ticket.priceText);
    if (!impl->ticket.routes.empty()) impl->routeBox->Select(impl->ticket.RouteText());
    InvalidateWhole();
    return;
  }
  auto group = GetGroup();
  NBPtr::buffer_ptr item = GroupMessages::OptionLevel2Selected::Create();
  GroupMessages::OptionLevel2Selected* m = GroupMessages::OptionLevel2Selected::Of(item);
  if (!group || !m) return;
  m->group = group;
  m->optionSymbol = impl->optionSymbol;
  m->bidSide = bid;
  // The quoted option's side ('C' while none is quoted).
  const OptionInfo* info = impl->QuotedInfo();
  m->callPut = info && info->putCall == 'P' ? 'P' : 'C';
  m->price = line.price;
  m->size = line.size;
  m->market = line.mmid;
  Group::NotifyMembers(group, m);
}

// The middle of the book. LayOutBand makes the book exactly two sides wide, so this equals the
// left edge of the ask side's rectangle.
int QVOptionsQuote::AskSideLeft() const { return bookArea.left + (bookArea.right - bookArea.left) / 2; }

// A click on the position cell puts the position's size into the ticket.
void QVOptionsQuote::OnPositionClick(POINT p) {
  const RECT& r = positionCellRect;
  // The right and bottom edges do not belong to the cell. While positions are hidden the rectangle
  // is empty, so no point can fall inside it.
  if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom || !ticketVisible || !account ||
      impl->optionSymbol.empty())
    return;
  if (Config() && !Config()->OptionDefaults()->OpLvl2PositionClick.value) return;
  std::shared_ptr<Position> position = account->FindPosition(impl->optionSymbol);
  if (!position || position->shares == 0) return;
  impl->ticket.SetQuantity(std::to_string(position->shares));
  impl->quantitySpin->SetText(impl->ticket.quantityText);
  InvalidateWhole();
}

void QVOptionsQuote::OnRButtonDown(UINT flags, CPoint point) {
  // A right press on the recent options box is its own.
  if (point.x >= historyBoxRect.left && point.x < historyBoxRect.right && point.y >= historyBoxRect.top &&
      point.y < historyBoxRect.bottom)
    return;
  CWnd::OnRButtonDown(flags, point);
  if (!printsList || !printsList->GetSafeHwnd()) return;
  CRect list;
  printsList->GetWindowRect(&list);
  ScreenToClient(&list);
  if (list.PtInRect(point)) QVBaseWnd::OnRButtonUp(flags, point);
}

// ---- the prints list

void QVOptionsQuote::PlacePrintsList() {
  if (!GetSafeHwnd()) return;
  // A hidden list, or one without width, is destroyed instead of being kept out of sight. A row
  // height of 0 tells PaintBackgrounds to leave out the strip above it.
  if (!impl->printsVisible || printsArea.right <= printsArea.left) {
    printsRowHeight = 0;
    if (printsList && printsList->GetSafeHwnd()) printsList->DestroyWindow();
    printsList.reset();
    return;
  }
  QVConfig* c = Config();
  // Font, colours and market codes.
  FontSpec font;
  font.pointSize = 8;
  if (c)
    if (auto it = c->QuoteSettings().fonts.find("Q2L2PRINTS"); it != c->QuoteSettings().fonts.end())
      font = ParseFontSpec(it->second);
  printsFont = QVResources::TextFontOf(GetFont(font.face, PointsToPixels(font.pointSize), font.bold, font.italic, false));
  exchangeCodes.clear();
  if (c && c->MMBoxes())
    for (const std::string& entry : c->MMBoxes()->exchangeCodes)
      if (!entry.empty()) exchangeCodes.push_back(QuotePrints::ExchangeCode{entry[0], entry.substr(1, 11)});
  COLORREF up = 65280, down = RGB(255, 0, 0);
  if (c) {
    rgb_color bg, c1, c2, c3;
    if (c->Settings().Q2BgColors.Count() >= 21 && c->Settings().Q2BgColors.GetAt(20, bg)) printsBackground = bg.value;
    auto& colours = c->Settings().Q2Colors;
    if (colours.GetAt(1, c1) && colours.GetAt(2, c2) && colours.GetAt(3, c3)) {
      // Three black colours are taken as not set yet. The standard ones are then stored in the
      // settings and used for this layout as well.
      if (c1.value == 0 && c2.value == 0 && c3.value == 0) {
        colours.SetAt(1, rgb_color(up), true);
        colours.SetAt(2, rgb_color(down), true);
        colours.SetAt(3, rgb_color(11842740), true);
      } else {
        up = c1.value;
        down = c2.value;
      }
    }
    if (c->QuoteSettings().printsCount > 0) printPriceDecimals = c->QuoteSettings().printsCount;
  }
  const COLORREF t = font.colour, bg = printsBackground;
  // Both arrays are indexed by a print's position plus 2, so they run from -2 to 2. The outer
  // positions differ by background, the ones next to the middle by text colour, and the middle is
  // plain. OnDrawItem limits the position to this range first.
  const COLORREF texts[5] = {t, down, t, up, t};
  const COLORREF backs[5] = {down, bg, bg, bg, InterpolateColor(0.25, bg, up)};
  std::copy(std::begin(texts), std::end(texts), printTextColors);
  std::copy(std::begin(backs), std::end(backs), printBackColors);

  // The columns come from the layout; the rows from the font.
  nbui::draw::TextMeasurer measure(RECT{0, 0, 0, 0});
  // Never less than 1, because the number of lines is found by dividing by it. It has to be set
  // before the list is created, since creating an owner-drawn list asks OnMeasureItem for the row
  // height.
  printsRowHeight = std::max(1, static_cast<int>(measure.GetTextExtent("123.45", 6, printsFont).cy) - Dpi(1));

  if (!printsList) {
    auto list = std::make_unique<OptPrintsListBox>(this);
    if (!list->Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED, printsArea, this, kPrintsListId)) return;
    printsList = std::move(list);
    printsList->PostMessage(WM_APP, 0, 0);
  } else {
    // An existing list was measured when it was created, so a changed font has to be told to it
    // explicitly.
    printsList->SetItemHeight(0, static_cast<UINT>(printsRowHeight));
    printsList->MoveWindow(&printsArea, FALSE);
  }
  CRect client;
  printsList->GetClientRect(&client);
  // Two more than the whole rows that fit, to cover a partly visible row and leave one spare. A
  // list 200 pixels high with rows of 16 gives 12 + 2 = 14 lines.
  printsMaxLines = client.Height() / printsRowHeight + 2;
  printsList->Invalidate(FALSE);
}

// Rebuilds the list from the quote's stored trades. Blank rows go in first, so the list has its
// full number of rows even with few prints.
void QVOptionsQuote::RefillPrints() {
  if (!printsList) return;
  printsList->Clear();
  for (int i = 0; i < printsMaxLines; ++i) AddPrint(Trade{});
  printsList->Invalidate(FALSE);
  // A fresh state marks the list as loading while the stored prints go in, and is cleared below,
  // so that later prints count as live ones.
  printsLoad = QuotePrints::LoadState{true, 0, 0};
  if (const Quote* q = impl->optionQuote.get())
    for (auto it = q->trades.rbegin(); it != q->trades.rend(); ++it) AddPrint(*it);
  printsLoad.loading = false;
}

void QVOptionsQuote::AddPrint(const Trade& print) {
  if (!printsList) return;
  QVConfig* c = Config();
  const bool colourise = c && c->MMBoxes() && c->MMBoxes()->MMB_ColorizePrintsHistory.value;
  // Works out the print's position relative to the market before it is listed. The position is
  // stored with the copy and picks the colours when the row is drawn. The load state carries what
  // earlier prints of the same filling contributed.
  const int tick = QuotePrints::ListedPosition(print, printsLoad, colourise);
  printsList->AddPrint(Trade(print, tick), 0, std::numeric_limits<int32_t>::min(), printsMaxLines);
}

void QVOptionsQuote::OnMeasureItem(int, LPMEASUREITEMSTRUCT mis) {
  if (mis) mis->itemHeight = static_cast<UINT>(std::max(1, printsRowHeight));
}

void QVOptionsQuote::OnDrawItem(int, LPDRAWITEMSTRUCT dis) {
  // A list box without items can ask for a drawing with an item number of -1, which the cast turns
  // into a negative value.
  if (!dis || !printsList || static_cast<int>(dis->itemID) < 0) return;
  const Trade* print = printsList->TradeAt(static_cast<int>(dis->itemID));
  if (!print) return;
  const int tick = std::clamp(print->insidePosition, -2, 2) + 2;
  ctl::DrawItemThroughCanvas(*dis, [&](nbui::draw::Canvas& canvas, const RECT& r) {
    canvas.GetView().FillRectColorRef(r, printBackColors[tick]);
    // The background is painted first, so a blank row still covers what was drawn there before;
    // then there is nothing more to write.
    if (print->price <= 0 || print->size <= 0) return;
    const COLORREF colour = printTextColors[tick];
    const int inset = PointsToPixels(4);
    // Mend: the market column is 2.5 % of the band, so on a narrow window its 4 pt right margin
    // left too little to show the letter. The letter fills its column; price and size keep the
    // margin on the right.
    auto cell = [&](int column) {
      return RECT{r.left + printColumnRects[column].left, r.top,
                  r.left + printColumnRects[column].right - (column == 0 ? 0 : inset), r.bottom};
    };
    // The market column has no width when the settings leave it out. A market without a known
    // letter leaves the cell empty.
    if (printColumnRects[0].right > printColumnRects[0].left)
      if (const char code = QuotePrints::ExchangeLetter(exchangeCodes, print->market); code != 0)
        canvas.DrawTextInRect(std::string(1, code), printsFont, colour, cell(0), 0, 1);
    std::string price;
    AppendFixed(price, print->price, printPriceDecimals, printPriceDecimals);
    canvas.DrawTextInRect(price, printsFont, colour, cell(1), 2, 1);
    canvas.DrawTextInRect(std::to_string(print->size), printsFont, colour, cell(2), 2, 1);
  });
}

void QVOptionsQuote::OnSize(UINT type, int cx, int cy) {
  if (!GetSafeHwnd()) return;
  QVBaseWnd2::OnSize(type, cx, cy);
  // The layout runs at once for the new size. The settings are applied later by a posted call,
  // which joins further requests made while the user is still dragging.
  RecalcLayout();
  // Past the smallest size the settings are applied again, after this message.
  CRect r;
  CWnd::GetWindowRect(&r);
  if (r.Width() > minTrackSize.cx && r.Height() > minTrackSize.cy) ReapplySettings();
}

// Rows from the top: the picker, the level 1 grid, the greeks and position lines, the book
// with the prints list beside it, the ticket and the hot button bar at the foot.
void QVOptionsQuote::RecalcLayout() {
  // The busy flag stops a second layout from starting inside the first. Placing controls and
  // creating or moving the prints list can send messages that lead back here.
  if (!GetSafeHwnd() || layoutBusy) return;
  layoutBusy = true;
  QVConfig* c = Config();
  QVConfigMMBoxes* mmb = c ? c->MMBoxes() : nullptr;
  const RECT client = nbui::draw::WindowService::GetClientRect();
  margin = mmb && mmb->MMB_Q2HiliteActive.value ? Dpi(4) : 0;
  FontSpec spec;
  if (QuoteWindowFont(Config(), "Q2L2DATA", spec)) bookFont = TextFontOf(spec);
  if (!bookFont) bookFont = Font(9, true);
  bookHeaderRow = c && c->QuoteSettings().level2Flags[0];
  bookGridLines = c && c->QuoteSettings().level2Flags[1];
  // The order of these steps matters. Fonts come first because the heights are measured from text;
  // the bar takes the foot, the ticket sits on the bar, the grid gives its column edges to the
  // band, and the prints list needs the area the band leaves for it.
  ApplyControlFonts();
  const PickerRow picker = LayOutPickerRow();
  const int barTop = LayOutHotButtonBar(client, picker);
  LayOutTicket(c, client, picker.gap, barTop);
  const LevelOneEdges edge = LayOutLevelOneGrid(client);
  LayOutBand(c, client, barTop, edge);
  PlacePrintsList();
  layoutBusy = false;
  InvalidateWhole();
}

void QVOptionsQuote::ApplyControlFonts() {
  QVOptionsQuoteImpl& m = *impl;
  auto cfont = [](const RoleFont& f, bool bold, bool italic) { return GetFont(f.face, f.pixels, bold, italic, false); };
  const RoleFont &symbol = roleFonts[kSymbol], &picker = roleFonts[kPicker], &tdata = roleFonts[kTicketData];
  m.underlierBox->SetFont(cfont(symbol, symbol.bold, symbol.italic), cfont(symbol, true, false));
  m.underlierBox->SetTextColor(symbol.colour);
  for (EditDrop* box : {m.expirationBox.get(), m.strikeBox.get(), m.rootBox.get()}) {
    box->SetFont(cfont(picker, picker.bold, picker.italic), cfont(picker, true, picker.italic));
    box->SetTextColor(picker.colour);
  }
  m.historyBox->SetFont(cfont(picker, false, false), cfont(picker, true, false));
  m.historyBox->SetTextColor(picker.colour);
  m.callPutRadio->SetFont(cfont(picker, picker.bold, false));
  // The controls of a hidden ticket keep their old fonts. When the ticket is shown again the
  // layout runs and reaches them.
  if (!ticketVisible) return;
  for (EditSpin* spin : {m.quantitySpin.get(), m.priceSpin.get(), m.stopPriceSpin.get()}) {
    spin->SetFont(cfont(tdata, tdata.bold, tdata.italic));
    spin->SetTextColor(tdata.colour);
  }
  for (EditDrop* box : {m.tifBox.get(), m.routeBox.get(), m.orderTypeBox.get()}) {
    box->SetFont(cfont(tdata, tdata.bold, tdata.italic), cfont(tdata, true, tdata.italic));
    box->SetTextColor(tdata.colour);
  }
  const auto* buttonFont = QVResources::TextFontOf(GetFont(tdata.face, symbol.pixels, true, false, false));
  for (ClickText* b : {m.buyButton.get(), m.sellButton.get(), m.cancelOrdersButton.get()}) b->font = buttonFont;
}

QVOptionsQuote::PickerRow QVOptionsQuote::LayOutPickerRow() {
  QVOptionsQuoteImpl& m = *impl;
  // Widths come from sample texts, so the row follows the font. A symbol sample of 60 by 16 pixels
  // gives a gap of 5, a top of 2, a row height of 18 and a symbol box 5 + 72 = 77 wide. An
  // expiration sample of 70 makes that box 85 wide and the root box 68.
  const SIZE sym = Measure(RoleTextFont(kSymbol), "ZXZZTA");
  const SIZE exp = Measure(RoleTextFont(kPicker), "Dec 33, '99");
  const int gap = sym.cy / 3, top = std::max<int>(1, sym.cy / 8), rowH = sym.cy + top;
  const int symW = gap + 6 * sym.cx / 5, expW = exp.cx + 3 * gap, rootW = static_cast<int>(0.8 * expW);
  const int histW = rowH + static_cast<int>(0.6 * rowH) + Dpi(1) + 3 * rowH / 4;
  pickerRowHeight = rowH + Dpi(4);
  int x = gap;
  auto place = [&](nbui::draw::IWindowElement* e, int width, int step) {
    e->SetPlacement(RECT{x, top, x + width, top + rowH});
    x += width + step;
  };
  place(m.underlierBox.get(), symW, 0);
  // The same rectangle the box gets on the next line. It is kept because OnRButtonDown must
  // recognise a press on this box.
  historyBoxRect = RECT{x, top, x + histW, top + rowH};
  place(m.historyBox.get(), histW, gap);
  place(m.expirationBox.get(), expW, gap);
  place(m.strikeBox.get(), expW, gap);
  place(m.rootBox.get(), rootW, gap);
  place(m.callPutRadio.get(), symW, gap);
  return PickerRow{gap, rowH};
}

// The bar's rows are balanced; hidden buttons go off the window. Returns the bar's top.
int QVOptionsQuote::LayOutHotButtonBar(const RECT& client, const PickerRow& picker) {
  QVOptionsQuoteImpl& m = *impl;
  const int w = client.right - client.left, gap = picker.gap, rowH = picker.rowHeight;
  const auto& bar = m.hotButtonTexts.bar;
  const int n = static_cast<int>(bar.size());
  hotButtonArea = RECT{0, client.bottom, w, client.bottom};
  // With no bar the client's bottom is returned as the bar's top, so the ticket or the book
  // reaches down to the foot of the window.
  if (!m.hotButtonsVisible || n <= 0) {
    for (const auto& b : m.hotButtons) b->SetRect(RECT{-20, -20, -10, -10}, POINT{-1, -1});
    return client.bottom;
  }
  const nbui::draw::TextFont* font = RoleTextFont(kPicker);
  int widest = 0;
  for (const std::string& name : bar) {
    std::shared_ptr<ClickText> b = m.GetHotButton(name);
    if (!b) continue;
    b->font = font;
    auto shown = m.hotButtonTexts.displayNames.find(name);
    // The label becomes the display name before the button is styled, because StyleHotButton finds
    // the command and its colours by the label.
    b->Label() = shown == m.hotButtonTexts.displayNames.end() ? name : shown->second;
    m.StyleHotButton(name);
    widest = std::max<int>(widest, Measure(font, name).cx);
  }
  const int avail = std::max(1, w - 2 * gap - 2 * margin);
  // The columns offered are as many as fit at the width of the widest name plus padding. Both
  // lower limits of 1 matter on a very narrow window: one keeps the width positive and the other
  // keeps the divisor from being zero.
  const optionsquote::HotButtonGrid grid = optionsquote::BalanceHotButtons(n, avail / std::max(1, widest + Dpi(12)));
  const int barTop = client.bottom - grid.Rows() * rowH - gap - Dpi(3);
  hotButtonArea = RECT{0, barTop, w, client.bottom};
  const std::vector<RECT> cells =
      optionsquote::HotButtonCells(grid, margin + gap, barTop - margin + Dpi(1), avail, rowH);
  // The buttons get the cursor's position with their new places, so one that moves under the
  // pointer can tell. If the position cannot be read, the point stays outside the window.
  POINT cursor{-1, -1};
  if (GetCursorPos(&cursor)) ScreenToClient(&cursor);
  for (size_t i = 0; i < cells.size() && i < bar.size(); ++i)
    if (std::shared_ptr<ClickText> b = m.GetHotButton(bar[i])) b->SetRect(cells[i], cursor);
  return barTop;
}

// Five columns of two rows, each control under its label.
void QVOptionsQuote::LayOutTicket(QVConfig* c, const RECT& client, int gap, int barTop) {
  QVOptionsQuoteImpl& m = *impl;
  const int w = client.right - client.left;
  // Starts as an empty strip at the bar's top, which is what a hidden ticket keeps. Its controls
  // are then moved out of sight.
  ticketArea = RECT{0, barTop, w, barTop};
  ticketLabelHeight = 0;
  if (!ticketVisible) {
    for (EditSpin* spin : {m.quantitySpin.get(), m.priceSpin.get()}) spin->SetPlacement(RECT{-1, -1, -1, -1});
    for (ClickText* b : {m.buyButton.get(), m.sellButton.get(), m.cancelOrdersButton.get()})
      b->SetRect(RECT{-100, -100, -100, -100}, POINT{-1, -1});
    return;
  }
  const SIZE cell = Measure(RoleTextFont(kTicketData), "Stop Limit");
  const int labelH = ticketLabelHeight = Measure(RoleTextFont(kTicketLabels), "Qty").cy;
  const int cellH = static_cast<int>(1.3 * cell.cy), cellW = static_cast<int>(1.4 * cell.cx);
  const int left = margin + gap, bottom = barTop - gap - margin;
  // Counts upward from the foot: two cells, two labels, a fifth of a label between and the gap.
  // With a bar top of 600, no margin, a gap of 5, labels of 14 and cells of 20 pixels, the bottom
  // is 595 and the top 595 - 5 - 28 - 2 - 40 = 520. The first row then starts at 534 and the
  // second at 575.
  const int ticketTop = bottom - gap - 2 * labelH - labelH / 5 - 2 * cellH;
  ticketArea = RECT{0, ticketTop, w, barTop};
  auto column = [&](int i) { return left + i * (cellW + gap); };
  const int row1 = ticketTop + labelH, row2 = bottom - cellH;
  auto cellAt = [&](int i, int y) { return RECT{column(i), y, column(i) + cellW, y + cellH}; };
  ticketCells[0] = cellAt(0, row1);
  ticketCells[1] = cellAt(1, row1);
  ticketCells[2] = cellAt(2, row1);
  ticketCells[3] = cellAt(3, row1);
  ticketCells[5] = cellAt(1, row2);
  ticketCells[6] = cellAt(2, row2);
  // The cancel button is a third of a column wide and spans both rows.
  ticketCells[4] = RECT{column(4), row1, column(4) + cellW / 3, bottom};
  m.quantitySpin->SetPlacement(ticketCells[0]);
  m.priceSpin->SetPlacement(ticketCells[1]);
  m.orderTypeBox->SetPlacement(ticketCells[2]);
  m.routeBox->SetPlacement(ticketCells[3]);
  m.tifBox->SetPlacement(ticketCells[5]);
  // The second price box has a place for a stop limit only; for other types it is put outside the
  // window and its cell stays empty.
  m.stopPriceSpin->SetPlacement(m.ticket.orderTypeIndex == 3 ? ticketCells[6] : RECT{-1, -1, -1, -1});
  m.cancelOrdersButton->SetRect(ticketCells[4], POINT{-1, -1});
  // The buy button stands on the right unless the setting says otherwise. The two buttons take the
  // outer columns of the second row, with the time in force and the second price between them.
  const bool buyRight = !c || c->OptionDefaults()->OpLvl2BuyRight.value;
  const RECT leftButton{column(0), row1 + cellH + gap, column(0) + cellW, bottom};
  const RECT rightButton{column(3), row1 + cellH + gap, column(3) + cellW, bottom};
  m.buyButton->SetRect(buyRight ? rightButton : leftButton, POINT{-1, -1});
  m.sellButton->SetRect(buyRight ? leftButton : rightButton, POINT{-1, -1});
  StyleTicketSideButtons();
}

void QVOptionsQuote::StyleTicketSideButtons() {
  QVOptionsQuoteImpl& m = *impl;
  // While a command has filled the ticket and waits for Enter, the button of its side is drawn
  // white and focused, to show what Enter will send. PreTranslateMessage reads the same
  // pickSideBuy, so the two agree.
  if (m.ticket.layoutPending) {
    ClickText* focused = m.ticket.pickSideBuy ? m.buyButton.get() : m.sellButton.get();
    ClickText* other = m.ticket.pickSideBuy ? m.sellButton.get() : m.buyButton.get();
    focused->SetFocused(true);
    focused->SetButtonStyle(0xFFFFFF, m.controlsBackColor, true);
    other->SetFocused(false);
    other->SetButtonStyle(m.ticket.pickSideBuy ? kRed : kBuyColour, m.controlsBackColor, true);
  } else {
    m.buyButton->SetFocused(false);
    m.sellButton->SetFocused(false);
    m.buyButton->SetButtonStyle(kBuyColour, m.controlsBackColor, true);
    m.sellButton->SetButtonStyle(kRed, m.controlsBackColor, true);
  }
}

// The option level 1 layout over the catalogue's captions. Returns the grid's column edges,
// which the greeks and position lines follow.
QVOptionsQuote::LevelOneEdges QVOptionsQuote::LayOutLevelOneGrid(const RECT& client) {
  // The captions, cells and column count must be rebuilt first, as the measuring below reads them.
  RebuildLevelOneGrid();
  const int width = client.right - 2 * margin - 2 * Dpi(12);
  // Divides the width by at least one column, so an empty grid is no error. A client width of 336
  // with no margin and 12 pixels at each side leaves 312, which is 78 for each of four columns.
  const LevelOneEdges edge{margin + Dpi(12), width / std::max(1, levelOneColumns)};
  const int headingH = Measure(levelOneHeadingFont, "CLOSE").cy, dataH = Measure(levelOneDataFont, "123.45").cy;
  levelOneRowHeight = std::max(headingH, dataH);
  // The pitch is a little less than the height of a row, so neighbouring rows overlap slightly and
  // the grid stays compact.
  levelOneRowPitch = levelOneRowHeight - Dpi(2);
  const int top0 = pickerRowHeight + Dpi(4);
  std::vector<int> widestCaption(static_cast<size_t>(std::max(1, levelOneColumns)), 0);
  // Finds the widest caption in each column. With aligned captions all values of a column start
  // behind that width; otherwise each value follows its own caption.
  for (const LevelOneCell& cell : levelOneCells)
    if (cell.field < static_cast<int>(levelOneCaptionWidths.size()))
      widestCaption[static_cast<size_t>(cell.column)] =
          std::max(widestCaption[static_cast<size_t>(cell.column)], levelOneCaptionWidths[static_cast<size_t>(cell.field)]);
  // Fields outside the grid keep an empty rectangle, which is the sign PaintLevelOne uses to skip
  // them.
  levelOneLabelRects.assign(levelOneCaptions.size(), RECT{});
  levelOneValueRects.assign(levelOneCaptions.size(), RECT{});
  int gridBottom = top0;
  for (const LevelOneCell& cell : levelOneCells) {
    if (cell.field >= static_cast<int>(levelOneCaptions.size()) || edge.columnWidth <= 0) continue;
    int extra = 0;
    // Adds up the extra heights of the rows above this one, and a unit counts four pixels. For the
    // third row with a first extra of 1, a pitch of 14 and a top of 40, the bottom is 40 + 42 + 4
    // = 86.
    for (int r = 0; r < cell.row && r < static_cast<int>(levelOneExtraHeights.size()); ++r)
      extra += levelOneExtraHeights[static_cast<size_t>(r)];
    const int bottom = top0 + (cell.row + 1) * levelOneRowPitch + 4 * extra;
    const int captionWidth = levelOneCaptionsAligned ? widestCaption[static_cast<size_t>(cell.column)]
                                                     : levelOneCaptionWidths[static_cast<size_t>(cell.field)];
    const RECT label{edge(cell.column), bottom - levelOneRowHeight, edge(cell.column) + captionWidth, bottom};
    levelOneLabelRects[static_cast<size_t>(cell.field)] = label;
    levelOneValueRects[static_cast<size_t>(cell.field)] =
        RECT{label.right + Dpi(3), label.top, edge(cell.column + 1) - Dpi(3), bottom};
    gridBottom = std::max(gridBottom, bottom);
  }
  // Extra height asked for below the last row belongs to no later row, so it is added to the
  // grid's end here.
  if (!levelOneCells.empty()) {
    const int lastRow = levelOneCells.back().row;
    if (lastRow < static_cast<int>(levelOneExtraHeights.size()) && levelOneExtraHeights[static_cast<size_t>(lastRow)])
      gridBottom += 4 * levelOneExtraHeights[static_cast<size_t>(lastRow)];
  }
  levelOneArea = RECT{margin, 0, client.right - margin, gridBottom + Dpi(4)};
  return edge;
}

// The band below the level 1 grid: greeks and position lines, then the book and the prints.
void QVOptionsQuote::LayOutBand(QVConfig* c, const RECT& client, int barTop, const LevelOneEdges& edge) {
  QVOptionsQuoteImpl& m = *impl;
  QVConfigMMBoxes* mmb = c ? c->MMBoxes() : nullptr;
  const int bandLeft = margin, bandRight = client.right - margin;
  // Moves down as the greeks, the position line and the heading take their share; what is left
  // below it is the book.
  int bandTop = levelOneArea.bottom;
  const int bandBottom = ticketVisible ? ticketArea.top - Dpi(6) : barTop - margin - Dpi(2);
  int bookKinds[3] = {0, 1, 2}, printKinds[3] = {0, 1, 2};
  int printsSetting = 2;
  if (c) {
    // The settings count the kinds from 1, and here they count from 0. The book's kinds are
    // limited to the three known ones, but the prints' are not, because a negative kind tells
    // SplitBandWidth that the market column is left out.
    for (int i = 0; i < 3; ++i) bookKinds[i] = std::clamp(c->QuoteSettings().level2Columns[static_cast<size_t>(i)].first - 1, 0, 2);
    for (int i = 0; i < 3; ++i) printKinds[i] = c->QuoteSettings().printsColumns[static_cast<size_t>(i)].first - 1;
    if (c->QuoteSettings().printsCount > 0) printsSetting = c->QuoteSettings().printsCount;
  }
  std::copy(std::begin(bookKinds), std::end(bookKinds), bookColumnKinds);
  const BandWidths widths = SplitBandWidth(bandRight - bandLeft, printsSetting, printKinds);
  const int oneSide = widths.oneSide;
  bookRowHeight = Measure(bookFont, "123.45").cy;
  rowHeight = bookRowHeight;
  const int lineH = std::max<int>(Measure(RoleTextFont(kGPLabels), "D: ").cy, Measure(RoleTextFont(kGPData), "1.0").cy);
  const int greekWidth = (bandRight - Dpi(10)) / 6 - Dpi(2);
  for (RECT& r : greekCellRects) r = RECT{};
  if (m.greeksVisible) {
    for (int i = 0; i < 6; ++i) greekCellRects[i] = RECT{edge(0) + i * greekWidth, bandTop, edge(0) + (i + 1) * greekWidth, bandTop + lineH};
    bandTop += lineH + Dpi(4);
  }
  // Emptied on every layout, so a click where the position line used to be does nothing once it is
  // hidden.
  positionCellRect = pendingCellRect = RECT{};
  if (m.positionsVisible) {
    positionCellRect = RECT{edge(0), bandTop, bandLeft + oneSide, bandTop + lineH};
    pendingCellRect = RECT{edge(1), bandTop, bandLeft + 2 * oneSide, bandTop + lineH};
    bandTop += lineH + Dpi(4);
  }
  if (bookHeaderRow) bandTop += Dpi(6) + roleFonts[kTicketLabels].pixels;
  // The bottom is held at the top or below it, so a very low window gives an empty book and not
  // one of negative height.
  bookArea = RECT{bandLeft, bandTop, bandLeft + 2 * oneSide, std::max(bandTop, bandBottom)};
  bidSideRect = RECT{bandLeft, bandTop, bandLeft + oneSide, bandTop + bookRowHeight};
  askSideRect = RECT{bandLeft + oneSide, bandTop, bandLeft + 2 * oneSide, bandTop + bookRowHeight};
  // Book cells by display position: the bid side left to right, the third to the side's end;
  // the ask side mirrored with "MMB_Q2ColumnMirror", else in the bid side's order.
  const bool mirror = mmb && mmb->MMB_Q2ColumnMirror.value;
  // The first two columns take the width of the kind they show, and the third runs to the side's
  // end, which absorbs what rounding has cut off.
  int bx = bidSideRect.left;
  for (int i = 0; i < 3; ++i) {
    const int right = i == 2 ? bidSideRect.right : bx + widths.kind[bookKinds[i]];
    bidColumnRects[i] = RECT{bx, 0, right, 0};
    bx = right;
  }
  int ax = askSideRect.left;
  for (int k = 0; k < 3; ++k) {
    // When mirrored, the places are filled from the last display position to the first. The
    // rectangles stay indexed by display position, so painting uses the same column order for both
    // sides and needs to know nothing of the mirroring.
    const int i = mirror ? 2 - k : k;
    const int right = k == 2 ? askSideRect.right : ax + widths.kind[bookKinds[i]];
    askColumnRects[i] = RECT{ax, 0, right, 0};
    ax = right;
  }
  printsArea = RECT{bandLeft + Dpi(2) + 2 * oneSide, bandTop, bandLeft + Dpi(2) + 2 * oneSide + widths.prints, bookArea.bottom};
  if (!bookGridLines && widths.prints > 0) --printsArea.left;
  printsArea.right = std::min<int>(printsArea.right, client.right - margin);
}

// The band's width shared out: each book side's columns by kind, and (prints shown) the prints
// list's columns, which it places in printColumnRects.
QVOptionsQuote::BandWidths QVOptionsQuote::SplitBandWidth(double bw, int printsSetting, const int (&printKindSetting)[3]) {
  BandWidths widths;
  // Without prints the two sides share the whole band. A width of 410 gives two columns of 77, a
  // third of 205 - 154 = 51, and sides of 205.
  if (!impl->printsVisible) {
    widths.kind[0] = widths.kind[1] = static_cast<int>(0.19 * bw);
    widths.kind[2] = static_cast<int>(bw) / 2 - widths.kind[0] - widths.kind[1];
    widths.oneSide = static_cast<int>(bw) / 2;
    return widths;
  }
  int printKinds[3] = {printKindSetting[0], printKindSetting[1], printKindSetting[2]};
  int printWidth[3] = {0, 0, 0};
  const double f = (printsSetting - 2.0) * 0.004;
  // With prints shown, the columns of a side take 49, 59 and 49 of a band 410 wide, so a side has
  // 157 and the prints 410 - 314 = 96. The prints get the remainder, so the parts add up to the
  // band.
  widths.kind[0] = static_cast<int>(0.12 * bw);
  widths.kind[1] = static_cast<int>(0.145 * bw);
  widths.kind[2] = static_cast<int>(0.12 * bw);
  widths.oneSide = widths.kind[0] + widths.kind[1] + widths.kind[2];
  widths.prints = static_cast<int>(bw) - 2 * widths.oneSide;
  const int firstGap = static_cast<int>(0.015 * bw);
  // A negative third kind means that the market column is not shown. It keeps a rectangle of no
  // width, which OnDrawItem recognises, and the price column becomes a little wider.
  if (printKinds[2] < 0) {
    printKinds[2] = 0;
    printWidth[0] = 0;
    printWidth[1] = static_cast<int>(0.14 * bw + f);
  } else {
    printWidth[0] = static_cast<int>(0.025 * bw - f);
    printWidth[1] = static_cast<int>(0.13 * bw + 2 * f);
  }
  // The size column takes what the gap and the other two columns leave, but not less than nothing.
  printWidth[2] = std::max(0, widths.prints - firstGap - printWidth[0] - printWidth[1]);
  // Display order; the market column shown after another stands DPI(5) apart from it.
  int px = firstGap, previous = -1;
  for (int i = 0; i < 3; ++i) {
    const int kind = std::clamp(printKinds[i], 0, 2);
    if (kind == 0 && previous > 0) printColumnRects[previous].right -= Dpi(5);
    printColumnRects[kind] = RECT{px, 0, px + printWidth[kind], 0};
    px += printWidth[kind];
    previous = kind;
  }
  return widths;
}

// Reads the captions and the grid from the settings. A field's id counts from 1 and is stored one
// lower, so id 14 is at index 13, which is also the number PaintLevelOne uses to pick its value.
void QVOptionsQuote::RebuildLevelOneGrid() {
  QVConfig* c = Config();
  levelOneCaptions.clear();
  const l1FieldList& fields = c && c->MMBoxes() ? c->MMBoxes()->Opt_L1_XUserFieldsV1.value : DefaultOptionL1Fields();
  for (const l1Field& f : fields.fields) {
    // The limit keeps a wrong id in the settings from growing the list without bound or from
    // giving a negative index. Ids missing in between get an empty caption.
    if (f.id <= 0 || f.id > 256) continue;
    if (levelOneCaptions.size() < static_cast<size_t>(f.id)) levelOneCaptions.resize(static_cast<size_t>(f.id));
    levelOneCaptions[static_cast<size_t>(f.id - 1)] = f.label;
  }
  levelOneCaptionWidths.clear();
  for (const std::string& caption : levelOneCaptions)
    levelOneCaptionWidths.push_back(static_cast<int>(Measure(levelOneHeadingFont, caption).cx));
  levelOneShown.assign(levelOneCaptions.size(), false);
  levelOneCells.clear();
  const Level1Grid grid = ParseLevel1Grid(c ? c->QuoteSettings().optionLevel1Layout : std::string());
  levelOneExtraHeights = grid.extraHeights;
  levelOneCaptionsAligned = grid.captionAligned;
  int largest = -1;
  for (size_t r = 0; r < grid.rows.size(); ++r)
    for (const auto& [column, field] : grid.rows[r]) {
      if (column >= 999 || field <= 0) continue;
      levelOneCells.push_back({static_cast<int>(r), column, field - 1});
      if (static_cast<size_t>(field - 1) < levelOneShown.size()) levelOneShown[static_cast<size_t>(field - 1)] = true;
      largest = std::max(largest, column);
    }
  // The count follows from the highest column in use, so a column left empty in the middle keeps
  // its place. An empty grid gives 0.
  levelOneColumns = largest + 1;
}

namespace optionsquote {
// Draws a mark once for each pair of colour and height and keeps it for the program's run, since
// the same mark is needed for every own order at every paint. The mark sits behind a pointer, so
// the returned reference holds when the map grows.
const nbui::draw::BitmapBits& CancelMark(COLORREF colour, int height) {
  static std::unordered_map<uint64_t, std::unique_ptr<nbui::pictures::ClosePic>> marks;
  auto& mark = marks[optionsquote::HashIntPair(static_cast<int32_t>(colour), height)];
  if (!mark) {
    mark = std::make_unique<nbui::pictures::ClosePic>(GraphicsUnits::ToArgb(colour), 0.5);
    mark->Make(height, height);
  }
  return *mark;
}
}  // namespace optionsquote

// What every part of one paint reads: the view, the settings and the window's colours.
struct QVOptionsQuote::PaintScene {
  nbui::draw::Canvas& canvas;
  BitsView view;
  RECT client;
  QVConfig* c;
  QVConfigMMBoxes* mmb;
  bool highlighted;
  const Quote* q = nullptr;
  COLORREF back = 0, dim = 0;
  int pt = 0;

  // Highlighted in group zero or the focus group: the level colours, else the inactive ones.
  COLORREF Level(int index) const {
    // Colours come from the list for the highlighted or the inactive state. Without an entry,
    // index 1 is black, indexes 2 to 10 become brighter step by step (index 2 is 40, 40, 40), and
    // from 11 on the colour is white. PaintBook takes backgrounds from the low indexes and texts
    // from nine places higher.
    rgb_color colour;
    if (c && (highlighted ? c->Settings().Q2BgColors : c->Settings().Q2BgInactiveColors).GetAt(index, colour))
      return colour.value;
    return index == 1 ? 0 : index < 11 ? RGB(20 * index, 20 * index, 40) : 0xFFFFFF;
  }
  // Draws a rule one point thick. It depends on pt, so PaintContent sets that before the parts
  // that draw rules.
  void HLine(int y, int x1, int x2, COLORREF colour) { view.FillRectColorRef(RECT{x1, y, x2, y + pt}, colour); }
};

// Paints the window from back to front with the rectangles of the last layout. The scene collects
// what the parts share, so that they all see the same quote, colours and highlight state.
void QVOptionsQuote::PaintContent(nbui::draw::Canvas& canvas) {
  BitsView view = canvas.GetView();
  const RECT client = nbui::draw::WindowService::GetClientRect();
  QVConfig* c = Config();
  // With "MMB_Q2HiliteActive" a frame tells whether the window is highlighted.
  const std::shared_ptr<Group> group = GetGroup();
  GroupManager& groups = Context().Groups();
  const bool highlighted = group && (group == groups.GetGroupZero() || group == groups.GetFocusGroup());
  PaintScene s{canvas, view, client, c, c ? c->MMBoxes() : nullptr, highlighted};
  s.back = s.Level(1);
  s.view.FillRectColorRef(s.client, s.back);
  QVOptionsQuoteImpl& m = *impl;
  s.q = m.optionQuote.get();
  // Mend: the book is copied once it is valid, and the contract size stays the option's
  // otherwise. Set to 100 at each paint before the book came, a mini option showed 100 shares a
  // contract and stepped its quantity by 100.
  if (s.q && s.q->IsBookValid()) CollectBookRows();
  // Refreshed before the parts are painted, because the pending count, the own lines in the book
  // and the colour of the cancel button all come from this list.
  CollectOpenOrders();
  s.pt = PointsToPixels(1);
  PaintBackgrounds(s);
  s.dim = InterpolateColor(0.4, m.controlsBackColor, s.back);
  PaintLevelOne(s);
  PaintGreeksAndPosition(s);
  PaintBook(s);
  if (ticketVisible) PaintTicketLabels(s);
  if (s.mmb && s.mmb->MMB_Q2HiliteActive.value) PaintHighlightFrame(s);
  // Arms one timer for a flash, however many paints happen while it lasts. After 75 ms the mark is
  // cleared and the normal background is painted.
  if (flash && !flashTimerPending) {
    flashTimerPending = true;
    nbui::draw::WindowService::Post(
        [this, alive = std::weak_ptr<bool>(alive_)] {
          if (auto a = alive.lock(); !a || !*a) return;
          flash = false;
          flashTimerPending = false;
          InvalidateWhole();
        },
        75 * plat::kTicksPerMs);
  }
}

void QVOptionsQuote::PaintBackgrounds(PaintScene& s) {
  QVOptionsQuoteImpl& m = *impl;
  if (ticketVisible)
    s.view.FillRectColorRef(RECT{s.client.left, ticketArea.top, s.client.right, s.client.bottom},
                            flash ? (m.lastSideBuy ? RGB(0, 144, 0) : RGB(160, 0, 0)) : s.back);
  // Over the prints list a strip in the list's colour, painted before the lines that cross
  // it; the list is asked to paint itself again.
  if (printsList && printsList->GetSafeHwnd() && printsRowHeight > 0 && !m.optionSymbol.empty()) {
    s.view.FillRectColorRef(RECT{printsArea.left, printsArea.top - printsRowHeight - PointsToPixels(10), printsArea.right,
                                 printsArea.top},
                            printsBackground);
    printsList->Invalidate(FALSE);
  }
}

// Each shown field's caption and value.
void QVOptionsQuote::PaintLevelOne(PaintScene& s) {
  QVOptionsQuoteImpl& m = *impl;
  const Quote* q = s.q;
  auto price = [](double v) { return Price(v); };
  const double ask = m.GetOptionAsk();
  const QVOptionsQuoteImpl::UnderlierFigures& u = m.underlierFigures;
  // Gives the text of a field by its index, which is the id less one. The colour is passed in and
  // altered only by the two change fields, green for a rise and red for a fall. Without a quote
  // the option's prices read as 0.
  auto value = [&](int id, COLORREF& colour) -> std::string {
    switch (id) {
      // Before the first trade the previous close stands in for the last price. The underlier's
      // last price, further down, follows the same rule.
      case 0: return price(q ? (q->last > 0 ? q->last : q->previousClose) : 0);
      case 1: return price(q ? q->high : 0);
      case 2: return price(q ? q->low : 0);
      case 3: return price(q ? q->previousClose : 0);
      case 4: return price(q ? q->openPrice : 0);
      case 5: {
        const double change = q && q->last != 0 && q->previousClose != 0 ? q->last - q->previousClose : 0;
        if (change != 0) colour = change > 0 ? kGreen : kRed;
        return price(change);
      }
      case 6: return price(m.GetOptionBid());
      case 7: return price(ask >= Quote::kNoAsk ? 0 : ask);
      case 8: return Grouped(q ? q->volume : 0);
      case 9: return Grouped(m.openInterest);
      case 10: return m.contractTypeText;
      case 11: return m.expirationTypeText;
      case 12: return Grouped(m.contractSize);
      case 13: return price(u.last > 0 ? u.last : u.previousClose);
      case 14: return price(u.previousClose);
      case 15: return price(u.high);
      case 16: return price(u.low);
      case 17: return price(u.open);
      case 18: return Grouped(u.volume);
      case 19:
        if (u.change != 0) colour = u.change > 0 ? kGreen : kRed;
        return price(u.change);
      case 20: return price(m.GetUnderlierPrice().value_or(0));
      default: return "N/A";
    }
  };
  for (size_t id = 0; id < levelOneShown.size(); ++id) {
    if (!levelOneShown[id] || RectIsEmpty(levelOneLabelRects[id])) continue;
    s.canvas.DrawTextInRect(levelOneCaptions[id], levelOneHeadingFont, levelOneHeadingColour, levelOneLabelRects[id], 0, 1);
    COLORREF colour = levelOneDataColour;
    const std::string text = value(static_cast<int>(id), colour);
    s.canvas.DrawTextInRect(text, levelOneDataFont, colour, levelOneValueRects[id], 2, 1);
  }
  s.HLine(levelOneArea.bottom - s.pt, s.client.left + margin, s.client.right - margin, s.dim);
}

// Labels then values.
void QVOptionsQuote::PaintGreeksAndPosition(PaintScene& s) {
  QVOptionsQuoteImpl& m = *impl;
  const Quote* q = s.q;
  // Writes a label and puts the value directly behind it, at the label's measured width. This lets
  // labels and values have different fonts.
  auto labelled = [&](const RECT& r, const char* label, const std::string& text) {
    const int labelWidth = Measure(RoleTextFont(kGPLabels), label).cx;
    s.canvas.DrawTextInRect(label, RoleTextFont(kGPLabels), roleFonts[kGPLabels].colour, r, 0, 1);
    s.canvas.DrawTextInRect(text, RoleTextFont(kGPData), roleFonts[kGPData].colour,
                            RECT{r.left + labelWidth, r.top, r.right, r.bottom}, 0, 1);
  };
  if (m.greeksVisible) {
    const char* names[] = {"D: ", "G: ", "T: ", "V: ", "R: ", "Vol: "};
    const double values[] = {q ? q->delta : 0, q ? q->gamma : 0, q ? q->theta : 0, q ? q->vega : 0,
                             q ? q->rho : 0,   q ? q->greeksFactor : 0};
    std::string shown;
    for (int i = 0; i < 6; ++i) {
      labelled(greekCellRects[i], names[i], Price(values[i]));
      shown += (i ? " " : "") + std::string(names[i]) + Price(values[i]);
    }
    // Painting happens often, so the greeks are logged only when their text differs from the last
    // one logged.
    if (q && shown != m.greeksShown) {
      m.greeksShown = shown;
      AppLog("Option Level 2", "greeks " + m.optionSymbol + " " + shown);
    }
    s.HLine(greekCellRects[0].top - s.pt, s.client.left + margin, s.client.right - margin, s.dim);
    s.HLine(greekCellRects[0].bottom + 2 * s.pt, s.client.left + margin, s.client.right - margin, s.dim);
  }
  if (m.positionsVisible) {
    // Shows the shares and the position's price, such as "300 / 1.25", or a plain 0 when there is
    // no position.
    std::string pos = "0";
    if (account && !m.optionSymbol.empty())
      if (auto p = account->FindPosition(m.optionSymbol); p && p->shares != 0)
        pos = std::to_string(p->shares) + " / " + Price(p->GetPositionPrice());
    labelled(positionCellRect, "Pos: ", pos);
    labelled(pendingCellRect, "Pend: ", std::to_string(openOrders.size()));
    s.HLine(positionCellRect.bottom + 2 * s.pt, s.client.left + margin, s.client.right - margin, s.dim);
  }
}

void QVOptionsQuote::PaintBookHeading(PaintScene& s) {
  if (bookHeaderRow) {
    // Must use the same height that LayOutBand set aside above the book: the padding plus the size
    // of the label font. If one changes alone, the bar covers the line above it or leaves a gap.
    const int top = bookArea.top - Dpi(6) - roleFonts[kTicketLabels].pixels;
    s.view.FillRectColorRef(RECT{bookArea.left, top, bookArea.right, bookArea.top}, 0xFFFFFF);
    // Black rules along the bar's top and bottom (short of the greeks' column when shown)
    // and at each caption cell's right edge.
    const int ruleRight = bookArea.right - (impl->greeksVisible ? 10 * s.pt : 0);
    s.view.FillRectColorRef(RECT{bookArea.left, top, ruleRight, top + s.pt}, 0);
    s.view.FillRectColorRef(RECT{bookArea.left, bookArea.top - s.pt, ruleRight, bookArea.top}, 0);
    static const char* captions[] = {"MM", "Price", "Qty"};
    for (const RECT* cells : {bidColumnRects, askColumnRects})
      for (int i = 0; i < 3; ++i) {
        s.canvas.DrawTextInRect(captions[bookColumnKinds[i]], RoleTextFont(kTicketLabels), 0,
                                RECT{cells[i].left, top, cells[i].right, bookArea.top}, 1, 1);
        s.view.FillRectColorRef(RECT{cells[i].right - s.pt, top, cells[i].right, bookArea.top}, 0);
      }
  } else if (bookGridLines) {
    s.HLine(bookArea.top - s.pt, bookArea.left, bookArea.right, s.dim);
  }
}

// Bid side left, ask side right, own orders between the levels.
void QVOptionsQuote::PaintBook(PaintScene& s) {
  PaintBookHeading(s);
  QVConfig* c = s.c;
  QVConfigMMBoxes* mmb = s.mmb;
  BitsView& view = s.view;
  const int pt = s.pt;
  const bool ownInBook = !mmb || mmb->MMB_Q2ShowOwnOrdersInL2.value;
  const std::vector<std::shared_ptr<Order>> none;
  // Built anew at each paint and kept in members, because OnBookClick finds the clicked line by
  // its index in these lists. When own orders are switched off in the book, an empty list takes
  // their place.
  bidLines = optionsquote::BuildBookLines(bidRows, ownInBook ? openOrders : none, true, !priceSequence);
  askLines = optionsquote::BuildBookLines(askRows, ownInBook ? openOrders : none, false, !priceSequence);
  // Price differential lines (by price only): a rule over a line whose price jumps by more
  // than the setting from the line before.
  const double differential = mmb ? mmb->MMB_PriceDifferential.value : 0;
  const COLORREF differentialColour = mmb ? static_cast<COLORREF>(mmb->MMB_PriceDiffLineColor.value.value) : 0;
  const bool multipleDifferentials = mmb && mmb->MMB_ShowMultiDiffLines.value;
  const int inset = PointsToPixels(3), rightMargin = PointsToPixels(7);
  // With "OpLvl2ShowOwnOrder" a quote line at an own order's price takes the highlight colour.
  const bool showOwn = c && c->OptionDefaults()->OpLvl2ShowOwnOrder.value && !openOrders.empty();
  const COLORREF ownOrderColour = c ? static_cast<COLORREF>(c->OptionDefaults()->OpLvl2HiliteOwnOrderColor.value.value) : 0;
  // A quote without a price scale is treated as having 100 parts to the dollar for the own-order
  // comparison.
  const int32_t tick = s.q && s.q->priceScale > 0 ? s.q->priceScale : 100;
  auto OwnOrderAt = [&](double price, bool bidSide) {
    return showOwn && optionsquote::OwnOrderAtPrice(openOrders, price, bidSide, tick);
  };
  auto paintSide = [&](const std::vector<BookLine>& lines, const RECT& first, const RECT* cells) {
    int y = first.top;
    double previous = 0;
    bool differentialDrawn = false;
    for (const BookLine& l : lines) {
      // A line that would not fit as a whole ends the side, so no line is cut off at the book's
      // lower edge.
      if (y + bookRowHeight > bookArea.bottom) break;
      // An own order between two levels carries the index of the level below it. Taking one off
      // paints it on the background of the level it belongs to: an order following the first level
      // has index 3 and is drawn with 2.
      const int index = l.order ? (l.colourIndex > 2 ? l.colourIndex - 1 : l.colourIndex) : l.colourIndex;
      const RECT row{first.left, y, first.right - 1, y + bookRowHeight};
      view.FillRectColorRef(row, s.Level(index));
      COLORREF text = s.Level(l.colourIndex + 9);
      // The column array tells which side is being painted, since both sides go through the same
      // lambda. Own-order lines keep their own text colour.
      if (!l.order && OwnOrderAt(l.price, &cells[0] == &bidColumnRects[0])) text = ownOrderColour;
      std::string texts[3] = {l.mmid, Price(l.price), std::to_string(l.size)};
      if (l.order) texts[1] = [&] {
        std::string t;
        const int decimals = mmb && mmb->MMB_RoundingFactor.value == 0 ? 3 : 2;
        AppendFixed(t, l.price, decimals, decimals);
        return t;
      }();
      for (int i = 0; i < 3; ++i) {
        const int kind = bookColumnKinds[i];
        const RECT cell{cells[i].left + (kind == 0 ? inset : 0), y, cells[i].right - (kind == 0 ? 0 : rightMargin),
                        y + bookRowHeight};
        s.canvas.DrawTextInRect(texts[kind], bookFont, text, cell, kind == 0 ? 0 : 2, 1);
      }
      // Compares each quote line with the quote line before it; own orders in between are passed
      // over. The first line is compared with itself and gets no rule. With a setting of 0.05 and
      // prices 1.20, 1.18 and 1.10, the rule comes above 1.10. The tolerance makes a jump of
      // exactly 0.05 count as well.
      if (!l.order && priceSequence && differential > kPriceTolerance) {
        if (previous == 0) previous = l.price;
        if (std::fabs(l.price - previous) > differential - kPriceTolerance && (!differentialDrawn || multipleDifferentials)) {
          view.FillRectColorRef(RECT{row.left - pt, y, row.right, y + pt}, differentialColour);
          differentialDrawn = true;
        }
        previous = l.price;
      }
      if (l.order) {
        // The mark is a square as high as the row at its left edge. OnBookClick accepts a click in
        // a square of the same size, so the two must change together.
        const nbui::draw::BitmapBits& mark = optionsquote::CancelMark(kRed, bookRowHeight);
        view.BlendFrom(row.left, y, mark.GetView(), RECT{0, 0, bookRowHeight, bookRowHeight});
      }
      y += bookRowHeight;
    }
    if (bookGridLines)
      for (int i = 0; i < 2; ++i)
        view.FillRectColorRef(RECT{cells[i].right - pt, first.top, cells[i].right, y}, s.dim);
  };
  paintSide(bidLines, bidSideRect, bidColumnRects);
  paintSide(askLines, askSideRect, askColumnRects);
}

// The ticket's labels and the send rule; the buttons' colours follow the send state.
void QVOptionsQuote::PaintTicketLabels(PaintScene& s) {
  QVOptionsQuoteImpl& m = *impl;
  s.HLine(ticketArea.top, s.client.left + margin, s.client.right - margin, s.dim);
  const auto* labelFont = RoleTextFont(kTicketLabels);
  const COLORREF labelColour = roleFonts[kTicketLabels].colour;
  // Places a caption just above its control with the height measured by the layout. Its width is
  // fixed and does not follow the control's, because the cancel button is narrower than its
  // caption may be.
  auto caption = [&](const RECT& control, const char* text) {
    const int bottom = control.top - PointsToPixels(2);
    s.canvas.DrawTextInRect(text, labelFont, labelColour,
                            RECT{control.left, bottom - ticketLabelHeight, control.left + PointsToPixels(80), bottom}, 0, 1);
  };
  caption(ticketCells[0], "Qty");
  // The first two order types have a single plain price; from the third on, this box holds the
  // stop price. A stop limit has its second price captioned below.
  caption(ticketCells[1], m.ticket.orderTypeIndex < 2 ? "Price" : "Stop Price");
  caption(ticketCells[2], "Order Type");
  caption(ticketCells[3], "Market");
  caption(ticketCells[4], "Cxl");
  caption(ticketCells[5], "TIF");
  if (m.ticket.orderTypeIndex > 2) caption(ticketCells[6], "Stop Limit Price");
  // Without a route the ticket may still send: the send then says why nothing went.
  m.sendEnabled = m.ticket.CanSend();
  // The buttons' colours tell the send state; their faces stay on the controls colour.
  m.buyButton->colour = m.sendEnabled ? kBuyColour : 0x808080;
  m.sellButton->colour = m.sendEnabled ? kRed : 0x808080;
  m.cancelOrdersButton->colour = openOrders.empty() ? 0x606060 : kRed;
}

void QVOptionsQuote::PaintHighlightFrame(PaintScene& s) {
  const COLORREF frame = s.highlighted ? RGB(251, 204, 76) : RGB(112, 144, 112);
  const RECT& client = s.client;
  s.view.FillRectColorRef(RECT{client.left, levelOneArea.top, client.left + margin, client.bottom}, frame);
  s.view.FillRectColorRef(RECT{client.right - margin, levelOneArea.top, client.right, client.bottom}, frame);
  s.view.FillRectColorRef(RECT{client.left, client.bottom - PointsToPixels(4), client.right, client.bottom}, frame);
}

void QVOptionsQuote::AppendSettingsMenu(CMenu& menu, UINT flags, POINT point) {
  const Quote* q = impl->optionQuote.get();
  // The quote must be valid before its symbol data is followed. Otherwise a greyed entry takes the
  // place of the item, so the menu keeps its shape.
  if (q && q->IsValid() && q->symData->option)
    menu.AppendMenu(MF_STRING, kCmdAddToComplexOrder,
                    ("Add option '" + OptionDescription(*q->symData->option, Context().SecurityMaster()) + "' to COE")
                        .c_str());
  else
    menu.AppendMenu(MF_STRING | MF_GRAYED, kCmdAddToComplexOrder, "No option quoted");
  AppendSeparator(menu);
  const auto toggle = [&menu](UINT id, bool shown, const std::string& name) {
    menu.AppendMenu(MF_STRING, id, ((shown ? "Hide " : "Show ") + name).c_str());
  };
  if (ticketRight) toggle(kCmdToggleTicket, ticketVisible, "Order Ticket");
  toggle(kCmdTogglePrints, impl->printsVisible, "Prints");
  if (!Config() || Config()->Rights().HasEntitlement("GREEKS"))
    toggle(kCmdToggleGreeks, impl->greeksVisible, "Greeks");
  toggle(kCmdTogglePosition, impl->positionsVisible, "Positions");
  toggle(kCmdToggleHotButtons, impl->hotButtonsVisible, "Hot Button Bar");
  AppendSeparator(menu);
  QVBaseWnd2::AppendSettingsMenu(menu, flags, point);
  menu.AppendMenu(MF_STRING, kCmdOrderEntryPage, "Order Entry Settings");
  menu.AppendMenu(MF_STRING, kCmdStylePage, "Style");
  menu.AppendMenu(MF_STRING, kCmdLevel1Fonts, "Level 1 Fonts and Colors");
  menu.AppendMenu(MF_STRING, kCmdLevel2Design, "Level 2 Design, Fonts and Colors");
  menu.AppendMenu(MF_STRING, kCmdLayoutPage, "[Level 1] Layout");
  menu.AppendMenu(MF_STRING, kCmdHotButtonsPage, "Hot Buttons");
  menu.AppendMenu(MF_STRING, kCmdCommandsPage, "Commands");
}

HBRUSH QVOptionsQuote::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  // The base's brush is the answer for all other controls, and also for the prints list or an edit
  // field when no brush can be had for the colour.
  const HBRUSH base = QVBaseWnd2::OnCtlColor(dc, wnd, ctlColor);
  const auto brush = [base](COLORREF colour) {
    CBrush* b = QVResources::Get().GetBrush(colour);
    return b ? static_cast<HBRUSH>(*b) : base;
  };
  if (ctlColor == CTLCOLOR_LISTBOX) return brush(printsBackground);
  if (ctlColor != CTLCOLOR_EDIT) return base;
  QVConfig* c = Config();
  const COLORREF edit = c ? static_cast<COLORREF>(c->OptionDefaults()->OpLvl2ControlsBGColor.value.value)
                          : impl->controlsBackColor;
  rgb_color entry;
  const COLORREF windowBack =
      c && c->Settings().Q2BgColors.GetAt(1, entry) ? static_cast<COLORREF>(entry.value) : 0;
  if (dc) dc->SetTextColor(InterpolateColor(0.9, kText, edit));
  return brush(InterpolateColor(0.4, edit, windowBack));
}

void QVOptionsQuote::OnQuoteDialog(UINT id) {
  if (id == kCmdLevel1Fonts)
    QVL1SetupDlg::Open(Config(), this);
  else
    QVL2SetupDlg::Open(Config(), this);
}

void QVOptionsQuote::OnSetClickMode(UINT id) {
  // The menu's command ids follow each other, and this table gives the mode for each place: the
  // first id is mode 1 and the fourth is mode 0. The message map admits only that range, which
  // keeps the index within the table.
  static constexpr uint32_t kModes[] = {1, 2, 3, 0};
  clickMode = kModes[id - kCmdClickMode1];
  if (QVConfig* c = Config()) c->OptionDefaults()->OpLvl2SetOnClick.Set(clickMode, true);
}

namespace {
// A page of the window whose settings form is not made yet: an empty page under its name.
class OptionsQuotePendingPage final : public SettingsPage {
 public:
  static constexpr UINT kTemplate = 11403;
  explicit OptionsQuotePendingPage(QVBaseWnd2& window) : SettingsPage(kTemplate, window) {
    formhost::RegisterTemplate(kTemplate, 510, 170);
  }
  ~OptionsQuotePendingPage() override {
    if (GetSafeHwnd()) DestroyWindow();
  }
};
}  // namespace

const std::vector<std::string>& QVOptionsQuote::OwnPageNames() {
  static const std::vector<std::string> names{"Commands", "Hot Buttons", "Layout", "Style", "OE Settings", "Settings"};
  return names;
}

// Puts each of this window's pages in front of what is already there, so they appear in the
// opposite order to OwnPageNames: "Settings" comes first and "Commands" last, followed by the
// base's pages. A name without a page of its own gets an empty one.
SettingsPageList QVOptionsQuote::CreateSettingsForm() {
  SettingsPageList pages = QVBaseWnd2::CreateSettingsForm();
  for (const std::string& name : OwnPageNames()) {
    if (name == "Settings")
      pages.emplace(pages.begin(), name, std::make_shared<OL2SettingsPage>(*this));
    else if (name == "OE Settings")
      pages.emplace(pages.begin(), name, std::make_shared<OL2OESettingsPage>(*this));
    else if (name == "Layout")
      pages.emplace(pages.begin(), name, std::make_shared<OptLevel1SettingsPage>(*this));
    else if (name == "Style")
      pages.emplace(pages.begin(), name, std::make_shared<OL2StylePage>(*this));
    else if (name == "Hot Buttons")
      pages.emplace(pages.begin(), name, std::make_shared<OL2HotButtonBarPage>(*this));
    else if (name == "Commands")
      pages.emplace(pages.begin(), name, std::make_shared<OL2CommandsPage>(*this));
    else
      pages.emplace(pages.begin(), name, std::make_shared<OptionsQuotePendingPage>(*this));
  }
  return pages;
}

void QVOptionsQuote::OnSettingsPage(UINT id) {
  switch (id) {
    case kCmdStylePage: OpenSettingsDialog("Style"); break;
    case kCmdLayoutPage: OpenSettingsDialog("Layout"); break;
    case kCmdOrderEntryPage: OpenSettingsDialog("OE Settings"); break;
    case kCmdHotButtonsPage: OpenSettingsDialog("Hot Buttons"); break;
    case kCmdCommandsPage: OpenSettingsDialog("Commands"); break;
    default: break;
  }
}

void QVOptionsQuote::InvalidateClient() {
  // Until the constructor has made impl there is nothing to lay out, and the base's part runs
  // alone. Data changes take the route through InvalidateWhole, which leaves out this work.
  if (impl) {
    impl->StyleTicketButtons();
    RecalcLayout();
    ScheduleSettingsApply();
  }
  QVBaseWnd::InvalidateClient();
}

void QVOptionsQuote::OnToggle(UINT id) {
  // The menu leaves the entry out without the permission, and the command itself is refused here
  // as well.
  if (id == kCmdToggleTicket && !ticketRight) return;
  // The flag is the distance from the first toggle id. The hot button id lies outside that row and
  // is flag 4 by itself, in line with the order of ViewFlags.
  const int flag = id == kCmdToggleHotButtons ? 4 : static_cast<int>(id - kCmdToggleTicket);
  viewSettingsValue.Set(optionsquote::ToggleViewSetting(viewSettingsValue.value, flag), true);
  ApplyViewSettings();
  // A ticket that has just been opened starts with an empty price and asks for the default one, so
  // an old price is not left standing.
  if (id == kCmdToggleTicket && ticketVisible) impl->EmptyTicketPrice();
}

void QVOptionsQuote::OnAddToComplexOrder() {
  auto group = GetGroup();
  if (!group || impl->optionSymbol.empty()) return;
  // The window is opened before the message is sent, so there is one to receive the option.
  OpenDefaultComplexOrderWindow(Context().Windows());
  NBPtr::buffer_ptr item = GroupMessages::OptionSymbolSelected::Create();
  GroupMessages::OptionSymbolSelected* m = GroupMessages::OptionSymbolSelected::Of(item);
  if (!m) return;
  m->SetUnderlier(impl->underlierSymbol);
  m->group = group;
  // The two lists belong together by position: one option, with one quantity beside it.
  m->optionSymbols = {impl->optionSymbol};
  m->quantities = {0};
  m->extraValues.clear();
  m->text.clear();
  m->equityQuantity = 0;
  // The legs go to the complex order window of the page in view (not page 1).
  m->pageIndex = !Config() || Config()->OptionDefaults()->OpLvl2AddToCOECurrentPage.value
                     ? Context().Windows().CurrentPage()
                     : GroupMessages::OptionSymbolSelected::kAnyPage;
  m->target = GroupMessages::OptionSymbolSelected::kComplexOrderEntry;
  m->hasEquity = false;
  m->closing = false;
  Group::NotifyMembers(group, m);
}

// Command 31709: the pending option command fills the ticket, or sends at once ('M'). The
// command can be posted again before it runs (each change of the option's data posts it while
// it waits): a post that finds it consumed leaves the ticket it filled, and Enter sends that.
void QVOptionsQuote::OnRunOptionCommand() {
  if (!pendingCommand) return;
  impl->ticket.layoutPending = false;
  const OL2CommandDef d = pendingCommand->GetDefinition();
  if (d.action == 'T' && !ticketVisible) {
    OnToggle(kCmdToggleTicket);
    PostCommand(CommandOptions::kLaunchCommand);
    return;
  }
  const Quote* q = impl->optionQuote.get();
  if (!q || !q->IsValid()) return;  // the command waits for the option's data
  // Taken only after the test for data, so a command that comes too early stays pending and is
  // tried again at the next data change. From here on it is used up, even when no valid order can
  // be built.
  std::shared_ptr<CommandOptions> command = std::move(pendingCommand);
  // The option's symbol data when known, else made from its information and the underlier's.
  std::shared_ptr<const SymData> option = SymbolDataTable::Find(impl->optionSymbol);
  if (!option && impl->optionData && impl->optionData->impl->optionInfo && impl->underlierSymData)
    option = impl->optionData->GetSymData(impl->underlierSymData);
  OL2CommandCheck terms = CommandOptions::BuildOrder(d, {}, account, q->bid, q->ask, q->last, q->previousClose, option,
                                                     &Context().Commands().Output());
  if (!terms.valid) return;
  // An 'M' command sends directly and leaves the ticket alone. Any other one goes on to fill the
  // ticket, where the user confirms it with Enter or drops it with Escape.
  if (d.action == 'M') {
    impl->SendTicketOrder(terms);
    return;
  }
  impl->ticket.ApplyCommandTerms(terms);
  AppLog("Option Level 2", "ticket price " + impl->ticket.priceText);
  impl->quantitySpin->SetText(impl->ticket.quantityText);
  impl->priceSpin->SetText(impl->ticket.priceText);
  impl->orderTypeBox->Select(impl->ticket.OrderTypeText());
  impl->tifBox->Select(impl->ticket.TifText());
  if (!impl->ticket.routes.empty()) impl->routeBox->Select(impl->ticket.RouteText());
  RecalcLayout();
  InvalidateWhole();
  // The window follows its group's symbol again.
  OnGroupSymbol();
  SetFocus();
}

// The trader's "Cancel Order" command run for the order of an own-order line; without a
// cancel command of that name, a cancel of the order alone.
void QVOptionsQuote::CancelOwnOrder(const std::shared_ptr<Order>& order) {
  std::shared_ptr<Command> found = CommandManager::FindByName("Cancel Order");
  // The cast gives null both when no command of that name exists and when it is of another kind,
  // so one test covers both cases.
  auto* configured = dynamic_cast<nbcommands::CommandCancel*>(found.get());
  if (!configured) {
    QVQuoteWnd::CancelPendingOrder(Context(), order, option_l2_showown);
    return;
  }
  // Works on a copy, because the target order and the mode are set for this one cancel and must
  // not stay on the trader's configured command.
  auto command = std::static_pointer_cast<nbcommands::CommandCancel>(configured->Clone());
  // The environment's order: the command's one target.
  command->SetExplicitTargets({order}, {});
  if (command->Mode() != 3 && command->Mode() != 7) command->SetMode(7);
  nbcommands::CommandEnvironment env;
  env.SetQuoteAndAccount(nullptr, account);
  env.SetConfig(Config());
  Context().Commands().Execute("Orders Window", command, env);
}

// Letters (and, without Shift, the comma and period) type into the underlier box.
bool QVOptionsQuote::ForwardToSymbolBox(uint32_t virtualKey, LPARAM keyData, bool ctrl, bool alt, bool shift) {
  // Returns false for a key it does not use, so that the quantity and arrow keys get their turn.
  // Letters are lower case unless Shift is held: G alone types "g".
  if (!impl->underlierBox || ctrl || alt) return false;
  char32_t c = 0;
  if (virtualKey >= 'A' && virtualKey <= 'Z') c = shift ? virtualKey : virtualKey - 'A' + 'a';
  else if (!shift && virtualKey == VK_OEM_COMMA) c = ',';
  else if (!shift && virtualKey == VK_OEM_PERIOD) c = '.';
  if (!c) return false;
  impl->underlierBox->ForwardChar(c, keyData);
  return true;
}

BOOL QVOptionsQuote::PreTranslateMessage(MSG* msg) {
  // Keys are offered in a fixed order: first to the symbol box, then as quantity keys, then as
  // arrow keys for the ticket, and last to a ticket waiting for Enter. A key taken at one stage
  // does not reach the next one or the base.
  if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
    const bool ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    // Without a modifier the comma and period type into the symbol box.
    const auto key = static_cast<uint32_t>(msg->wParam);
    // Mend: only keys for the window itself type into the symbol box. Taking the keys of an
    // open box as well would send the decimal point of a price being typed to the symbol box.
    if (msg->hwnd == GetSafeHwnd() && ForwardToSymbolBox(key, msg->lParam, ctrl, alt, shift)) return TRUE;
    // With a symbol box present a quantity key needs a modifier, since plain keys may be meant as
    // typing.
    if ((ctrl || alt || shift || !impl->underlierBox) && OnQuantityKey(key, alt, shift, ctrl)) return TRUE;
    if (OnTicketArrowKey(key, alt, shift, ctrl)) return TRUE;
  }
  // While a command's terms wait in the ticket, Enter sends the side the command chose. Escape
  // ends the waiting but leaves the ticket as filled.
  if (msg->message == WM_KEYDOWN && impl->ticket.layoutPending) {
    if (msg->wParam == VK_RETURN) {
      impl->ticket.pickSideBuy ? impl->OnBuy() : impl->OnSell();
      return TRUE;
    }
    if (msg->wParam == VK_ESCAPE) {
      impl->ticket.layoutPending = false;
      RecalcLayout();
      return TRUE;
    }
  }
  return QVBaseWnd2::PreTranslateMessage(msg);
}

// ---- the hot button bar

void QVOptionsQuoteImpl::AddHotButton(const std::string& caption) {
  // Makes a button the first time a name is seen and shows it again later on. Buttons, names and
  // registration marks are three lists with a common index, and nothing is removed from them, so
  // an index stays good.
  auto at = std::find(hotButtonNames.begin(), hotButtonNames.end(), caption);
  size_t i = static_cast<size_t>(at - hotButtonNames.begin());
  if (at == hotButtonNames.end()) {
    const nbui::draw::TextFont* font = Font(24 * 72.0 / 96.0);
    hotButtons.push_back(std::make_shared<ClickText>(caption, RECT{}, font, 0xFFFFFF,
                                                     [this](ClickText* e) { return OnHotButtonClick(e); }));
    hotButtonNames.push_back(caption);
    hotButtonRegistration.push_back(0);
    i = hotButtons.size() - 1;
  }
  // A button is attached once and only when the window has a handle. Without one the mark stays
  // off, and a later call for the same name attaches it.
  if (!(hotButtonRegistration[i] & kHotButtonShown) && window->GetSafeHwnd()) {
    hotButtons[i]->AttachTo(window);
    hotButtons[i]->SetVisible(true);
    hotButtonRegistration[i] |= kHotButtonShown;
  }
}

// Takes the button out of the drawing but keeps it in the lists, so that AddHotButton can bring it
// back.
void QVOptionsQuoteImpl::HideHotButton(size_t i) {
  if (i >= hotButtons.size() || !(hotButtonRegistration[i] & kHotButtonShown)) return;
  hotButtons[i]->Detach();
  hotButtonRegistration[i] &= ~kHotButtonShown;
}

std::shared_ptr<ClickText> QVOptionsQuoteImpl::GetHotButton(const std::string& caption) const {
  auto at = std::find(hotButtonNames.begin(), hotButtonNames.end(), caption);
  return at == hotButtonNames.end() ? nullptr : hotButtons[static_cast<size_t>(at - hotButtonNames.begin())];
}

void QVOptionsQuoteImpl::StyleHotButton(const std::string& caption) {
  std::shared_ptr<ClickText> b = GetHotButton(caption);
  if (!b) return;
  // Looking up a label that is missing adds an empty entry and gives the empty name, which then
  // leads to the colours stored for that name.
  const std::string command = hotButtonTexts.commandNames[b->Label()];
  // The window's background needs no refresh here: every paint takes it from entry 1 of the
  // level colour list in use.
  // The entry's first colour is the button's face, its second the text.
  const auto [first, second] = hotButtonTexts.colors[command];
  b->SetButtonStyle(InterpolateColor(0.9, second, 0), first, true);
}

bool QVOptionsQuoteImpl::OnHotButtonClick(ClickText* element) {
  if (!element) return true;
  // A caption without a command name runs the command of the empty name.
  const std::string command = hotButtonTexts.commandNames[element->Label()];
  std::shared_ptr<Command> found;
  if (QVConfigCommands::current) found = QVConfigCommands::current->FindCommand(command);
  // Mend: with the target marked only while the group is in its option-target state, a click
  // outside that state let the command take the option of whatever window it found focused:
  // an order for another option than the one this button's window shows. The command always
  // works on the option of the window whose button was clicked.
  CommandOptions::SetPendingTarget(window);
  if (!found) return true;
  window->Context().Commands().ExecuteForWindow("Option L2:" + command, found, window->GetGroup(), window, true);
  return true;
}

// ---- settings

const nbui::draw::TextFont* QVOptionsQuote::RoleTextFont(FontRole role) const {
  const RoleFont& f = roleFonts[role];
  return QVResources::TextFontOf(GetFont(f.face, f.pixels, f.bold, f.italic, false));
}

void QVOptionsQuote::ApplySettings() {
  QVConfig* c = Config();
  // Takes the stored settings over into the window: click mode, hot buttons, default side, fonts
  // and colours. The busy flag makes a call that arrives while this method writes settings itself
  // return without doing anything.
  if (impl->settingsBusy || !c) return;
  QVConfigOptionDefaults& o = *c->OptionDefaults();
  clickMode = o.OpLvl2SetOnClick.value;
  priceSequence = o.OpLvl2PriceSequence.value;

  // The bar: buttons of names no longer in it leave the drawing, the new names' come.
  const std::vector<std::string> oldBar = impl->hotButtonTexts.bar;
  impl->hotButtonTexts =
      optionsquote::ReadHotButtonTexts(o.OpLvl2HotBtnBar.value, o.OpLvl2HotBtnVisNames.value, o.OpLvl2HotBtnColors.value);
  // All the buttons of the old bar are hidden first, then those of the new bar are shown. A name
  // in both goes out and comes back, so no comparison of the two lists by name is needed.
  if (impl->hotButtonTexts.bar != oldBar) {
    for (const std::string& name : oldBar) {
      auto at = std::find(impl->hotButtonNames.begin(), impl->hotButtonNames.end(), name);
      if (at != impl->hotButtonNames.end()) impl->HideHotButton(static_cast<size_t>(at - impl->hotButtonNames.begin()));
    }
    std::string shown;
    for (const std::string& name : impl->hotButtonTexts.bar) {
      impl->AddHotButton(name);
      shown += (shown.empty() ? "" : ",") + name;
    }
    AppLog("Option Level 2", "hot buttons " + shown);
  }

  const bool bid = o.OpLvl2DefaultToBid.value, ask = o.OpLvl2DefaultToAsk.value;
  // A newly chosen default side starts the price fill over with that side. When both are turned
  // off no fill is started, and the lines below just store the flags.
  if ((bid || ask) && (bid != impl->defaultToBid || ask != impl->defaultToAsk)) {
    impl->priceFillPending = false;
    impl->defaultToBid = bid;
    impl->defaultToAsk = ask;
    impl->RequestDefaultPriceFill();
  }
  impl->defaultToBid = bid;
  impl->defaultToAsk = ask;

  // The six area fonts; the first application gives them the quote windows' level 1 colours.
  auto quoteFontColour = [&](const char* name, COLORREF fallback) {
    auto& fonts = c->QuoteSettings().fonts;
    auto it = fonts.find(name);
    return it == fonts.end() ? fallback : ParseFontSpec(it->second).colour;
  };
  const COLORREF headingColour = quoteFontColour("Q2L1HDG", 0xFFFFFF);
  const COLORREF dataColour = quoteFontColour("Q2L1DATA", 0xFFFFFF);
  // The level 1 fonts are the quote windows' own; a missing one leaves what was.
  FontSpec spec;
  if (QuoteWindowFont(Config(), "Q2L1HDG", spec)) {
    levelOneHeadingFont = TextFontOf(spec);
    levelOneHeadingColour = spec.colour;
  }
  if (QuoteWindowFont(Config(), "Q2L1DATA", spec)) {
    levelOneDataFont = TextFontOf(spec);
    levelOneDataColour = spec.colour;
  }
  // Restyling the controls is left out when the colour has not changed, except the first time,
  // when the controls still have the colours they were built with.
  if (!controlColoursApplied || impl->controlsBackColor != o.OpLvl2ControlsBGColor.value.value) {
    impl->ApplyControlColors(o.OpLvl2ControlsBGColor.value.value);
    controlColoursApplied = true;
  }
  const COLORREF symbolColour = quoteFontColour("Q2L1SYMBOL", 0xFFFFFF);
  // The texts, the default colours and the font roles go together by position, so all three must
  // keep the same order.
  ConfigValueString* texts[kFontRoles] = {&o.OpLvl2FontGPLbls,  &o.OpLvl2FontGPData,  &o.OpLvl2FontSymbol,
                                          &o.OpLvl2FontPicker,  &o.OpLvl2FontTktLbls, &o.OpLvl2FontTktData};
  const COLORREF defaults[kFontRoles] = {headingColour, dataColour, symbolColour, symbolColour, symbolColour, symbolColour};
  // Done once for a set of settings: the colours of the quote windows are written into the font
  // texts and the flag is stored. After that the colours in the texts count, so the user's later
  // changes are kept.
  const bool migrate = !o.OpLvl2DefaultColorsWereSet.value;
  impl->settingsBusy = true;
  for (int role = 0; role < kFontRoles; ++role) {
    // A font text that cannot be read leaves the role with the font it had.
    const std::optional<optionsquote::FontText> f = optionsquote::ReadFontText(texts[role]->value);
    if (!f) continue;
    RoleFont& r = roleFonts[role];
    r.face = f->face;
    r.pixels = PointsToPixelsDirect(f->points);
    r.italic = f->italic;
    r.bold = f->bold;
    r.colour = f->colour;
    if (migrate) {
      r.colour = defaults[role];
      texts[role]->Set(optionsquote::FontTextWithColour(texts[role]->value, r.colour), true);
    }
  }
  if (migrate) o.OpLvl2DefaultColorsWereSet.Set(true, true);
  impl->settingsBusy = false;
  // Before the first ApplyViewSettings this step is skipped, because that method calls this one
  // and then lays the window out itself.
  if (viewParsed) {
    RecalcLayout();
    InvalidateWhole();
  }
}

void QVOptionsQuote::RelayoutLevel1() {
  // Joins several requests into one: while a posted call is waiting, further ones return here. The
  // mark is cleared before the settings are applied, so a request made during that work posts a
  // new call.
  if (relayoutRequested) return;
  relayoutRequested = true;
  nbui::draw::WindowService::Post([this, alive = std::weak_ptr<bool>(alive_)] {
    if (auto a = alive.lock(); !a || !*a) return;
    relayoutRequested = false;
    ApplySettings();
  });
}

bool QVOptionsQuote::OnQuantityKey(uint32_t virtualKey, bool alt, bool shift, bool ctrl) {
  const int direction = optionsquote::QuantityKeyDirection(virtualKey);
  // The key is not used when it is no quantity key or the ticket is hidden, and it then goes on to
  // the other handlers. The step is worked out with the contract size, so a contract of another
  // size moves by its own measure.
  if (direction == 0 || !ticketVisible) return false;
  // The option keys' own rule: all three held give no step (the tool windows' rule would
  // take Shift+Ctrl's).
  const int64_t step = alt && shift && ctrl ? 0 : static_cast<int64_t>(GetSizeIncrement(Config(), direction > 0, alt, shift, ctrl));
  const int32_t quantity = optionsquote::StepQuantity(impl->ticket.quantity, step, impl->contractSize);
  impl->ticket.SetQuantity(std::to_string(quantity));
  impl->quantitySpin->SetText(impl->ticket.quantityText);
  InvalidateWhole();
  return true;
}

bool QVOptionsQuote::OnTicketArrowKey(uint32_t virtualKey, bool alt, bool shift, bool ctrl) {
  if (!ticketVisible) return false;
  optionsquote::Ticket& t = impl->ticket;
  // Left and right step the price. Up and down step a list that depends on the modifier: Ctrl the
  // time in force, Shift the order type, none the route. Other combinations are left to other
  // handlers.
  if (virtualKey == VK_LEFT || virtualKey == VK_RIGHT) {
    // The option keys' rule: all three held give no step.
    const double step = alt && shift && ctrl ? 0 : GetPriceIncrement(Config(), virtualKey == VK_RIGHT, alt, shift, ctrl);
    t.StepPrice(step);
    impl->priceSpin->SetText(t.priceText);
    InvalidateWhole();
    return true;
  }
  if (virtualKey != VK_UP && virtualKey != VK_DOWN) return false;
  const bool up = virtualKey == VK_UP;
  // Saved before the list choice and put back after it, so that stepping through a list does not
  // end a command's wait for Enter.
  const bool pending = t.layoutPending;
  if (ctrl && !alt && !shift) {
    impl->OnListEntry(kTifList, optionsquote::WrapListStep(t.tifIndex, static_cast<int>(t.tifNames.size()), up));
  } else if (shift && !alt && !ctrl) {
    impl->OnListEntry(kOrderTypeList,
                      optionsquote::WrapListStep(t.orderTypeIndex, static_cast<int>(t.orderTypes.size()), up));
  } else if (!shift && !alt && !ctrl) {
    // Without routes there is nothing to step through, but the key still counts as used.
    if (t.routes.empty()) return true;
    impl->OnListEntry(kRouteList, optionsquote::WrapListStep(t.routeIndex, static_cast<int>(t.routes.size()), up));
  } else {
    return false;
  }
  t.layoutPending = pending;
  InvalidateWhole();
  return true;
}

void ReapplyAllOptionsQuoteSettings() {
  // Walks a copy of the list, so a window opened or closed while the settings are applied does not
  // upset the loop.
  for (QVOptionsQuote* w : std::vector<QVOptionsQuote*>(LiveOrder())) w->ApplySettings();
}

// ---- the window type

std::vector<QVOptionsQuote*> OptionsQuoteWindows() { return LiveOrder(); }

namespace {

// The options quote windows as the option commands find them.
class LiveOptionsQuoteWindows final : public OptionWindowHost {
 public:
  std::vector<OptionCommandWindow*> OptionWindows() override {
    std::vector<OptionCommandWindow*> out;
    for (QVOptionsQuote* w : LiveOrder()) out.push_back(w);
    return out;
  }
  // Gives the window that last had the focus, or else the one last active. The layout section
  // holds weak references, so each is locked, tested for being alive and checked for its type
  // before it is returned. Null means neither is left.
  OptionCommandWindow* RememberedWindow(QVConfig* config) override {
    // The remembered windows are kept in the layout section, which only a trader's one has.
    QVConfigLayout* section = config ? config->Layout() : nullptr;
    if (!section) return nullptr;
    for (const auto& weak : {section->focusedOptionsQuote, section->lastActiveOptionsQuote})
      if (auto slot = weak.lock(); slot && slot->alive)
        if (auto* w = dynamic_cast<QVOptionsQuote*>(slot->window)) return w;
    return nullptr;
  }
};

}  // namespace

// With nothrow a failed allocation gives a null pointer in place of an exception.
QVWnd* CreateOptionsQuoteWindow(nbui::frame::WindowContext& context) { return new (std::nothrow) QVOptionsQuote(context); }

// Connects this window type to the rest of the program: how a window is created, how the quote
// windows' settings reach it, and what a changed options setting sets off. It has to run before a
// window of this type can be created by its module number.
void InstallOptionsQuoteWindows() {
  SetModuleWindowCreator(ModuleWindow::kOptionsQuote, CreateOptionsQuoteWindow);
  QVQuoteWnd::AlsoReapply() = ReapplyAllOptionsQuoteSettings;
  // A changed options setting (a page's, or the server's) reaches every window once per batch.
  QVConfigOptionDefaults::NeighbourHooks().reloadOptionQuoteWindows = [] {
    // Uses the posted form of applying settings, so a page that changes many values causes one
    // pass for each window and not one for each value.
    for (QVOptionsQuote* w : LiveOrder()) w->RelayoutLevel1();
  };
}

// The one host object, made on first use and kept for the program's run, so the reference stays
// good for the option commands.
nbcommands::OptionWindowHost& OptionsQuoteWindowHost() {
  static LiveOptionsQuoteWindows host;
  return host;
}

}  // namespace nbui::options
