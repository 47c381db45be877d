/*
 * Implements the list order window: a watchlist grid with a panel of controls above it, where the
 * panel's market, type and time-in-force drops edit one order command and its side, target, price
 * and size controls edit the selected lines. Line edits run through EditSelected, which changes
 * the rows, the window's own copy of the list and the stored list together, then has the panel
 * show the terms the selection shares. Go hands the list's symbol lines to a ListCommandLauncher,
 * and sendState (1 idle, 0 sending) decides whether Go or Stop reacts until OnSendFinished puts it
 * back. The panel is built with the window but does nothing visible until LoadColumns attaches it,
 * sets initialised, fills the drops and lays it out, in that order. Drop entries carry numeric
 * ids, cut into ranges by kind, which RebuildChoices hands out and OnChoice turns back into
 * values.
 */
#include "ui/watchlist/NBListOrderEntryWnd.h"

#include <set>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/OrderSupervisor.h"
#include "Business/accounts/PendingSupervisor.h"
#include "Business/accounts/SupervisorRegistry.h"
#include "Business/alerts/MessagesCache.h"
#include "Business/orders/Order.h"
#include "Business/secmaster/MarketData.h"
#include "commands/CommandEnvironment.h"
#include "commands/CommandLOEMappable.h"
#include "config/QVConfig.h"
#include "config/QVConfigSections.h"
#include "ui/grid/SymbolRowMixin.h"
#include "config/QVConfigSettings.h"
#include "net/Service.h"
#include "platform/core/Clock.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/Menu.h"
#include "platform/gui/WinThread.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/ClickText.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/EditRadio.h"
#include "ui/controls/EditSpin.h"
#include "ui/controls/Units.h"
#include "ui/draw/DEBackground.h"
#include "ui/draw/DEText.h"
#include "config/ConfigText.h"
#include "config/ValueText.h"
#include "ui/controls/FormStyle.h"
#include "ui/controls/QVMessageBox.h"
#include "ui/controls/QuestionMarkPic.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/controls/QVResources.h"
#include "config/QVConfigHandlers.h"
#include "config/QVConfigCommandSettings.h"
#include "ui/controls/StockInput.h"
#include "ui/frame/groups/Group.h"
#include "Business/marketdata/Quote.h"
#include "config/QVConfigTrading.h"
#include "config/QVConfigWindows.h"
#include "ui/watchlist/WatchlistRows.h"
#include <algorithm>
#include "runtime/TimeInForce.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/grid/rowlayout/SymbolRowData.h"
#include "ui/watchlist/LOECommandsPage.h"
#include "ui/watchlist/ListCommandLauncher.h"
#include "ui/watchlist/UIState.h"
#include "ui/frame/main/LayoutKinds.h"

using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::Layout;
using nbui::frame::QVDetachedFrame;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;
using nbui::frame::SettingsPageList;
using nbui::frame::WindowSlot;

using nbaccounts::Account;
using nbaccounts::OrderSupervisor;
using nbaccounts::SupervisorRegistry;
namespace OrderFactory = nbaccounts::OrderFactory;
using nbui::grid::COL_ORDER_BP_UPDATING;
using nbui::grid::COL_ORDER_COST_UPDATING;
using nbui::grid::COL_ORDER_PRICE;
using nbui::grid::COL_ORDER_PRICE_UPDATING;
using nbui::grid::COL_ORDER_SIDE;
using nbui::grid::COL_ORDER_SIZE;
using nbui::grid::ColumnDef;
using nbui::grid::ColumnIDPtr;
using nbui::grid::QVColumnedWnd2;
using nbui::grid::SymbolRowData;
using nbui::grid::SymbolRowMixin;
namespace SymbolRowCategories = nbui::grid::SymbolRowCategories;
using nbconfig::CommandSettingsOf;
using nbconfig::ConfigValueWatch;
using nbconfig::LOECommand;
using nbconfig::ListOrderTimesInForce;
using nbconfig::PriceBaseFromName;
using nbconfig::PriceBaseName;
using nbconfig::QVConfig;
using nbconfig::QVConfigCommandSettings;
using nbconfig::QVConfigWindows;
using nbconfig::Watchlist;
using nbconfig::WatchlistItem;
using nbconfig::WatchlistSectionContains;
namespace cfgtext = nbconfig::cfgtext;
namespace valuetext = nbconfig::valuetext;
namespace watchlist_price = nbconfig::watchlist_price;
using plat::CF_TEXT;
using plat::CFont;
using plat::CMenu;
using plat::CWnd;
using plat::GetKeyState;
using plat::IsClipboardFormatAvailable;
using plat::MF_GRAYED;
using plat::MF_SEPARATOR;
using plat::MF_STRING;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using plat::SIZE;
using nbui::draw::ClickText;
using nbui::draw::DEBackground;
using nbui::draw::DETextInRect;
using nbui::draw::InterpolateColor;
using nbui::controls::EditDrop;
using nbui::controls::GetStyleFont;
using nbui::controls::MakeDEODBitmap;
using nbui::controls::MakeFormBackground;
using nbui::controls::MakeQuestionMarkPic;
using nbui::controls::ResolveColor;
using nbui::controls::YesNoDialog;
using nbui::controls::EditDropImpl;
using nbui::controls::EditOption;
using nbui::controls::EditRadio;
using nbui::controls::EditSpin;
using nbui::controls::EditSpinImpl;
using nbui::controls::GetDrawFont;
using nbui::controls::GetFont;
using nbui::controls::PointsToPixels;
using nbui::controls::QVMessageBox;
using nbui::controls::QVResources;
using nbcommands::CommandEnvironment;
using nbcommands::CommandLOEMappable;
using nbbusiness::Application;

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::kTifDay;
using nbrt::kTifGoodTillClose;

namespace nb_adt = nbcommon::nb_adt;

using nbmarketdata::GetTierSize;

namespace MarketData = nbsecmaster::MarketData;


namespace nbui::watchlist {

namespace {

// The spins' steps by the held keys (negative when stepping down).
double PanelStep(QVConfig* c, bool price, bool up, bool alt, bool shift, bool ctrl);

// A whole number: leading blanks, one optional sign, the digits up to the first other
// character; no digits give 0.
int32_t ReadWhole(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // The index moves past the sign only when there is one, so "-5" gives -5 while "+-5" stops at
  // the second sign and gives 0.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t n = 0;
  // The loop ends once n reaches INT32_MAX, so the 64-bit n cannot overflow: the last
  // multiplication starts from less than 2^31. "99999999999" stops after ten digits at 9999999999,
  // and the next line cuts that to 2147483647.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && n < INT32_MAX; ++i) n = n * 10 + (text[i] - '0');
  n = std::min<int64_t>(n, INT32_MAX);
  // The cut is made before the sign is applied, so the lowest result is -2147483647, not
  // INT32_MIN.
  return static_cast<int32_t>(negative ? -n : n);
}

double ReadDouble(const std::string& text) { return valuetext::ReadDouble(text); }

// A starting font for the texts and buttons; LayOut replaces it with the fonts from the window's
// settings.
const nbui::draw::TextFont* PanelFont() { return GetDrawFont("Arial", DpiPoints::ToPixels(14), false, false, false); }

// The 1 by 1 rectangle is a placeholder, as LayOut computes the real one. The caller's callback
// must cope with being held as long as the button is, since it is moved in here.
std::shared_ptr<ClickText> Button(const char* text, ClickText::Callback click) {
  auto b = std::make_shared<ClickText>(text, RECT{0, 0, 1, 1}, PanelFont(), RGB(255, 255, 255), std::move(click));
  b->SetDefaultButtonStyle(RGB(255, 255, 255), RGB(64, 96, 64));
  return b;
}

}  // namespace

// Orders names the way people count: runs of digits compare as numbers and letters compare without
// case, so "List 2" comes before "List 10". Names that differ only in case are equal here, neither
// being less than the other, so a sort that must keep their order has to be a stable one.
bool NaturalNameLess(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  while (i < a.size() && j < b.size()) {
    const char x = a[i], y = b[j];
    if (digit(x) && digit(y)) {
      uint64_t m = 0, n = 0;
      while (i < a.size() && digit(a[i])) m = m * 10 + static_cast<uint64_t>(a[i++] - '0');
      while (j < b.size() && digit(b[j])) n = n * 10 + static_cast<uint64_t>(b[j++] - '0');
      // Equal numbers do not decide; the walk goes on after both runs, which may differ in length.
      // "A01" and "A1" both run out here and the size test at the end puts the shorter "A1" first.
      if (m != n) return m < n;
      continue;
    }
    // A digit against any other character goes by the raw byte. The unsigned casts here and below
    // place bytes above 127 after the ASCII ones, whatever the sign of char on the platform.
    if (digit(x) != digit(y)) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    if (lower(x) != lower(y)) return static_cast<unsigned char>(lower(x)) < static_cast<unsigned char>(lower(y));
    ++i;
    ++j;
  }
  // Reached when one name has run out, so a name that is the beginning of another sorts ahead of
  // it.
  return a.size() < b.size();
}

// RebuildChoices numbers and shows the types in this order, and the chosen text itself becomes the
// command's type, so a changed spelling changes what goes into the command.
const std::vector<std::string>& LOEOrderTypeNames() {
  static const std::vector<std::string> names{"Limit",         "Market",         "Stop",           "Market On Close",
                                              "Limit On Close", "LOC Imbalance",  "Closing Offset", "Market On Open",
                                              "Limit On Open",  "LOO Imbalance",  "Add Only",       "Non-Routable",
                                              "Primary Peg",    "Midpoint Peg"};
  return names;
}

// Index i holds the word for price base i + 1: base 1 is at index 0 and base 12 at index 11. The
// list is built on the first call and shared afterwards.
const std::vector<std::string>& PriceTargetNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (int32_t base = 1; base <= 12; ++base) out.push_back(PriceBaseName(base));
    return out;
  }();
  return names;
}

// Base 0 goes last, not first, so that bases 1 to 12 keep the index base - 1, which SharedTerms
// uses for its lookup. Putting base 0 in front would shift each word shown for a selection by one.
const std::vector<std::string>& PanelTargetNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out = PriceTargetNames();
    out.push_back(PriceBaseName(0));
    return out;
  }();
  return names;
}

// The text is what tifDrop is told to select, while the drop's entries come from the captions of
// ListOrderTimesInForce, so the two wordings belong together. A value without a case is shown as
// its bare number: 290 gives "4m 50s", 45 gives "45".
std::string TifDisplayText(int32_t seconds) {
  switch (seconds) {
    case 0: return "IOC";
    case 30: return "30 seconds";
    case 60: return "1 minute";
    case 180: return "3 minutes";
    case 290: return "4m 50s";
    case 3600: return "1 hour";
    case kTifGoodTillClose: return "Market Day";
    case kTifDay: return "Day";
    default: return std::to_string(seconds);
  }
}

// ---- layout ----------------------------------------------------------------------------------------

LayoutListOrderEntry::LayoutListOrderEntry() {
  windowKind = NBListOrderEntryWndKind();
  creator = NewNBListOrderEntryWnd;
  SetRectPoints(0, 0, 500, 400);
  SetGridFont("Arial", 9.0, 2);
  // Gives the set called "Default" the columns of the "List Order Entry" set, so that asking for
  // the default columns yields the ones made for this window.
  columnSets["Default"] = columnSets["List Order Entry"];
  // The order columns the lines' terms fill, offered in the column chooser.
  const struct {
    const ColumnIDPtr* id;
    const char* caption;
    double width;
  } orderColumns[] = {{&COL_ORDER_PRICE, "Order Price", 95},       {&COL_ORDER_SIZE, "Order Size", 75},
                      {&COL_ORDER_SIDE, "Order Side", 60},         {&COL_ORDER_PRICE_UPDATING, "Price Updating", 90},
                      {&COL_ORDER_COST_UPDATING, "Cost Updating", 100}, {&COL_ORDER_BP_UPDATING, "BP Updating", 100}};
  for (const auto& c : orderColumns)
    catalogue[*c.id] = ColumnDef(*c.id, c.caption, c.width, SymbolRowCategories::OrderEntry);
}

// Connects this window type to the rest of the program: a maker for its layout under the name
// "List Order Entry", and the runner for stored list commands. The runner works on whichever
// column grid is the command environment's group member, not just on a list order window.
void InstallListOrderEntryWnd() {
  SetLayoutTypeMaker("List Order Entry", [](nbconfig::QVConfig*) { return std::make_shared<LayoutListOrderEntry>(); });
  CommandLOEMappable::Runner() = [](const std::string& name, CommandEnvironment& env) {
    Account::AppLogLine("CommandLOEMappable", "DoExecute " + name);
    auto* grid = dynamic_cast<QVColumnedWnd2*>(env.GetGroupMember());
    // A group member that is no column grid, or none at all, ends the command here; it has been
    // logged by then.
    if (!grid) return;
    auto launcher = ListCommandLauncher::ForStoredCommand(name, grid->Context());
    if (!launcher) return;
    Account* account = nullptr;
    // The session's selected account comes first, then its default one. Without a session the
    // account stays null and is passed on as such.
    if (Application* app = grid->Context().Session()) account = app->SelectedAccount() ? app->SelectedAccount() : &app->DefaultAccount();
    // A watchlist also hands over the market data of its selected symbols; the loop below works
    // for other grids too, taking the symbol from rows that carry SymbolRowMixin.
    if (auto* watchlist = dynamic_cast<QVWatchlistWndCommon*>(grid)) {
      std::vector<std::shared_ptr<MarketData::Data>> data;
      watchlist->GetSelectedSymbolData(data);
      launcher->AddSymbols(data, account);
    }
    for (const auto& [index, row] : grid->GetSelectedRows())
      if (auto* symbolRow = dynamic_cast<const SymbolRowMixin*>(row.get())) launcher->AddSymbol(symbolRow->symbol, account);
    launcher->Send();
  };
}

// With nothrow, a failed allocation gives a null pointer instead of an exception, so the caller
// has to expect null.
QVWnd* NewNBListOrderEntryWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) NBListOrderEntryWnd(context); }

// ---- the panel ---------------------------------------------------------------------------------------

NBListOrderEntryWndImpl::NBListOrderEntryWndImpl(NBListOrderEntryWnd* w)
    : window(w), selfToken(std::make_shared<NBListOrderEntryWndImpl*>(this)) {
  // OnGo sets sendState to 0, so a second click while a send is under way does nothing and the
  // list is not ordered twice.
  go = Button("Go", [this](ClickText*) {
    if (sendState == 1) OnGo();
    return true;
  });
  stop = Button("", [this](ClickText* button) {
    // Enabled only while a send runs.
    if (sendState == 0) {
      if (Application* app = window->Context().Session()) app->DebugLog("LOE Wnd:", "Stop Button");
      CancelListOrders();
    }
    button->ResetState();
    return true;
  });
  stop->Disable();
  // LayOut places these by index: the first four form the lower caption row, the last four the
  // upper one. A caption added or moved here needs the same change there.
  for (const char* caption : {"Side", "Target", "Price", "Size", "Listed Market", "OTC Market", "Type", "TIF"})
    texts.push_back(std::make_shared<DETextInRect>(caption, RECT{0, 0, 0, 0}, PanelFont(), 0xE4FFE4,
                                                   DT_SINGLELINE | DT_VCENTER));
  MakeDrops();
  // Side 1 is Sell and 0 is Buy, the same coding as in the list items.
  sideChoice = std::make_shared<EditRadio>(
      6, std::vector<EditOption>{{1, "Sell", 0x3232FF, 0xE1E1E1}, {0, "Buy", 0x32FF32, 0xE1E1E1}},
      [this](int32_t side) {
        // Lets through 0 and 1 and nothing else, since ToggleSide computes 1 - side and relies on
        // the stored side being one of the two.
        if (side == 0 || side == 1) window->SetSelectedSide(side);
      },
      0x969696, 0xC8FFC8, 0);
  // Builds both spins; price selects the kind of step. The step callback asks for the
  // configuration at the moment of stepping, so changed increments take effect without rebuilding
  // the control.
  const auto spin = [this](unsigned id, int32_t maxPrecision, int32_t minPrecision, bool negative,
                           std::function<void(const std::string&)> commit, bool price) {
    return std::make_shared<EditSpin>(
        id, std::move(commit), maxPrecision, minPrecision, negative, true,
        [this, price](bool up, bool alt, bool shift, bool ctrl) {
          return PanelStep(window->Config(), price, up, alt, shift, ctrl);
        },
        EditSpinImpl::CommitWithId{}, EditSpinImpl::CommitWithId{}, 0xFFFFFF, 0xC8FFC8, 0);
  };
  // Negative input is allowed because for a line with a price base the number is an offset from
  // that base, such as -0.05. For the size below it is not.
  priceSpin = spin(6, -4, -2, true, [this](const std::string& t) { window->SetSelectedPrice(ReadDouble(t)); }, true);
  sizeSpin = spin(7, 0, 0, false, [this](const std::string& t) { window->SetSelectedSize(ReadWhole(t)); }, false);
  bar = std::make_shared<DEBackground>(RECT{0, 0, 0, 0}, 0x4B5846);
  // The watch rebuilds the drops when the stored watchlists change, for instance when another
  // window adds a list. A change before LoadColumns does no harm, as RebuildChoices returns until
  // the panel is initialised.
  if (QVConfig* config = w->Config())
    if (QVConfigWindows* windows = config->Windows())
      listsWatch = std::make_unique<ConfigValueWatch>(&windows->Watchlists, [this] { RebuildChoices(); });
  selectAll = Button("Select All", [this](ClickText* button) {
    window->SelectAll();
    button->ResetState();
    return true;
  });
  cancel = Button("Cancel", [this](ClickText*) {
    CancelListOrders();
    return true;
  });
  reset = Button("Reset", [this](ClickText* button) {
    Reset();
    button->ResetState();
    return true;
  });
  // Turns the selected lines' relative prices into fixed ones, at what they resolve to at the
  // moment of the click.
  freeze = Button("Freeze", [this](ClickText* button) {
    window->FixSelectedPrices();
    button->ResetState();
    return true;
  });
}

// Emptying the token comes first: the launcher's finish callback holds a copy of it and may run
// after the panel is gone, and it then reads null and does nothing. The watch goes next because
// its callback uses the panel directly.
NBListOrderEntryWndImpl::~NBListOrderEntryWndImpl() {
  *selfToken = nullptr;
  listsWatch.reset();
}

// The attached flag makes a repeated call harmless, so LoadColumns can run again without putting
// the elements into the window twice.
void NBListOrderEntryWndImpl::Attach() {
  if (attached) return;
  attached = true;
  for (const auto& t : texts) window->AddElement(t);
  window->AddElement(bar);
  for (auto* b : {&go, &stop, &selectAll, &cancel, &reset, &freeze}) (*b)->AttachTo(window);
  for (auto* d : {&listDrop, &listedDrop, &otcDrop}) (*d)->AttachTo(window);
  sideChoice->AttachTo(window);
  for (auto* d : {&targetDrop, &tifDrop, &typeDrop}) (*d)->AttachTo(window);
  priceSpin->AttachTo(window);
  sizeSpin->AttachTo(window);
}

// The counterpart of Attach. The window's destructor calls it while window and panel both still
// exist, as the controls' callbacks point into the panel.
void NBListOrderEntryWndImpl::Detach() {
  if (!attached) return;
  attached = false;
  for (const auto& t : texts) window->RemoveElement(t);
  window->RemoveElement(bar);
  for (auto* b : {&go, &stop, &selectAll, &cancel, &reset, &freeze}) (*b)->Detach();
  for (auto* d : {&listDrop, &listedDrop, &otcDrop, &targetDrop, &tifDrop, &typeDrop}) (*d)->Detach();
  sideChoice->Detach();
  priceSpin->Detach();
  sizeSpin->Detach();
}

// Derives the panel's measures from the size of the widest expected text. With w = 120, h = 20 and
// labelHeight = 16: gap 40, v 5, column 160, rowHeight 25, labelRowHeight 20, pitch 30, height 3 *
// 20 + 5 + 4 * 30 = 185, and the natural width is 5 * 40 + 4 * 160 = 840.
LOEPanelGrid LOEPanelGrid::From(int32_t w, int32_t h, int32_t labelHeight, int32_t clientWidth) {
  LOEPanelGrid g;
  g.gap = w / 3;
  g.v = h / 4;
  g.column = w + g.gap;
  g.rowHeight = h + g.v;
  g.labelRowHeight = labelHeight + labelHeight / 4;
  g.pitch = g.rowHeight + g.v;
  // Has to match the rows LayOut places: its last row starts at v + 3 pitches + 3 label rows, and
  // one more pitch, a row and its gap, ends exactly at this height.
  g.height = 3 * g.labelRowHeight + g.v + 4 * g.pitch;
  const int32_t natural = 5 * g.gap + 4 * g.column;
  if (clientWidth >= natural) {
    // Spare width goes to the columns, up to twice their natural size. Continuing the example, a
    // client width of 1000 gives (1000 - 40) / 4 - 40 = 200, which lies between 160 and 320 and is
    // taken.
    g.wideColumn = std::max(g.column, std::min((clientWidth - g.gap) / 4 - g.gap, 2 * g.column));
    return g;
  }
  // Mend: a window narrower than the panel keeps it inside, the gaps narrowing first (to a
  // quarter), then the columns; at its natural width the panel would put size, time in force
  // and Go past the right edge of a window of the usual size, out of the trader's reach.
  g.gap = std::max(std::min(g.gap, (clientWidth - 4 * g.column) / 5), std::max<int32_t>(2, g.gap / 4));
  // Continuing the example, width 800 needs only a narrower gap: (800 - 640) / 5 = 32 and columns
  // stay at 160. At 600 the gap stops at 10 and the columns shrink to (600 - 50) / 4 = 137. The
  // lower limit of 1 keeps a tiny window from producing zero or negative widths.
  g.wideColumn = 5 * g.gap + 4 * g.column <= clientWidth ? g.column : std::max<int32_t>(1, (clientWidth - 5 * g.gap) / 4);
  return g;
}

// Used when the panel has no font of its own, which an empty TFN signals. Text takes the grid's
// name, size and style; labels take the same face, bold, at 0.8 of the size, so a grid at 9 points
// gives labels at 7.2.
void NBListOrderEntryWndImpl::InheritGridFonts() {
  auto& style = window->GridImpl().style;
  TFN.Set(style.FNN.value, true);
  TFS.Set(style.FNS.value.value, true);
  TFL.Set(style.FNL.value, true);
  LFN.Set(style.FNN.value, true);
  // Reads the TFS set above, so the text size has to be assigned before the label size.
  LFS.Set(0.8 * TFS.value, true);
  LFL.Set(2, true);
}

// Does the whole panel in one pass: fonts, measuring, placing, then contents and colours. It runs
// from LoadColumns, UpdateWnd and WM_SIZE, and because it selects the drops again from the
// command, it also brings a command changed elsewhere onto the screen.
void NBListOrderEntryWndImpl::LayOut(const RECT& client) {
  if (TFN.value.empty()) InheritGridFonts();
  const int32_t t = PointsToPixels(TFS.value), l = PointsToPixels(LFS.value);
  // The style setting codes 2 as bold, 3 as italic and 4 as both; other values, such as the
  // default 1, are plain.
  const bool tBold = TFL.value == 2 || TFL.value == 4, tItalic = TFL.value == 3 || TFL.value == 4;
  const bool lBold = LFL.value == 2 || LFL.value == 4, lItalic = LFL.value == 3 || LFL.value == 4;
  const std::string& face = TFN.value;
  const auto* labelFont = GetDrawFont(LFN.value, l, lBold, lItalic);
  // Go and Stop are drawn a fifth larger than the text and the four small buttons a fifth smaller:
  // t = 20 gives 24 and 16, with fractions cut off.
  const auto* largeFont = GetDrawFont(face, static_cast<int>(t * 1.2), tBold, tItalic);
  const auto* smallFont = GetDrawFont(face, static_cast<int>(t * 0.8), tBold, tItalic);
  CFont* listFont = GetFont(face, static_cast<int>(t * 0.8), true, tItalic, false);
  CFont* textFont = GetFont(face, t, tBold, tItalic, false);
  CFont* textBold = GetFont(face, t, true, tItalic, false);
  CFont* choiceFont = GetFont(face, t, true, false, false);
  CFont* spinFont = GetFont(face, t, tBold, false, false);
  for (const auto& e : texts)
    if (e->font != labelFont) e->font = labelFont;
  for (auto* b : {&go, &stop})
    if ((*b)->font != largeFont) (*b)->font = largeFont;
  for (auto* b : {&selectAll, &cancel, &reset, &freeze})
    if ((*b)->font != smallFont) (*b)->font = smallFont;
  listDrop->SetFont(listFont, listFont);
  for (auto* d : {&listedDrop, &otcDrop, &targetDrop, &tifDrop, &typeDrop}) (*d)->SetFont(textFont, textBold);
  sideChoice->SetFont(choiceFont);
  priceSpin->SetFont(spinFont);
  sizeSpin->SetFont(spinFont);

  // The column width comes from this caption measured in the font of Go, so the fonts must be
  // assigned before this line. The label height is measured with a temporary element in the label
  // font.
  const SIZE large = go->MeasureString("Market On Close");
  const SIZE label = ClickText("", RECT{}, labelFont, 0, ClickText::InvalidateOnly()).MeasureString("Listed Market");
  grid = LOEPanelGrid::From(large.cx, large.cy, label.cy, client.right - client.left);
  // Must be set before the window's GetContentSize is asked, since that method puts the grid's top
  // below panelHeight.
  panelHeight = grid.height;
  const LOEPanelGrid& g = grid;
  const RECT content = window->GetContentSize();
  bar->Place(RECT{0, panelHeight, content.right, panelHeight + DpiPoints::ToPixels(0.875)});

  const int32_t v = g.v, r = g.pitch, lrh = g.labelRowHeight, rh = g.rowHeight, cw = g.wideColumn;
  const auto at = [&](int k, int32_t top, int32_t width, int32_t height) {
    return RECT{g.X(k), top, g.X(k) + width, top + height};
  };
  const POINT cursor{-1, -1};
  // The list name gets one and a half columns, as list names tend to be longer than market codes.
  listDrop->SetPlacement(at(0, v, 3 * cw / 2, rh));
  // Texts: row 1 "Listed Market", "OTC Market", "Type", "TIF"; row 3 "Side", "Target", "Price", "Size".
  const int textColumn[8] = {0, 1, 2, 3, 0, 1, 2, 3};
  for (size_t i = 0; i < texts.size(); ++i) {
    const int32_t top = i < 4 ? v + 2 * r + lrh : v + r;
    texts[i]->Place(at(textColumn[i], top, g.column, lrh));
  }
  // Each control row starts where its caption row ends. With v 5, r 30 and lrh 20 the captions
  // start at 35 and 85, and the rows at 55, 105 and 155.
  const int32_t row2 = v + r + lrh, row4 = v + 2 * r + 2 * lrh, row5 = v + 3 * r + 3 * lrh;
  listedDrop->SetPlacement(at(0, row2, cw, rh));
  otcDrop->SetPlacement(at(1, row2, cw, rh));
  typeDrop->SetPlacement(at(2, row2, cw, rh));
  tifDrop->SetPlacement(at(3, row2, cw, rh));
  sideChoice->SetPlacement(at(0, row4, cw, rh));
  targetDrop->SetPlacement(at(1, row4, cw, rh));
  priceSpin->SetPlacement(at(2, row4, cw, rh));
  sizeSpin->SetPlacement(at(3, row4, cw, rh));
  // The four small buttons stand side by side without gaps and together take 2 * (cw - gap): with
  // cw 160 and gap 32 each is 64 wide and the four take 256. That leaves the third and fourth
  // columns to Stop and Go.
  const int32_t small = (cw - g.gap) / 2;
  int i = 0;
  for (auto* b : {&selectAll, &cancel, &reset, &freeze}) {
    (*b)->SetRect(RECT{g.gap + i * small, row5, g.gap + (i + 1) * small, row5 + rh}, cursor);
    ++i;
  }
  stop->SetRect(at(2, row5, cw, rh), cursor);
  go->SetRect(at(3, row5, cw, rh), cursor);
  // Screen coordinates need an existing window handle, so a layout made before there is one leaves
  // this out.
  if (window->GetSafeHwnd()) {
    // Where Go sits on the screen, for whoever drives the window from outside.
    RECT onScreen = go->Rect();
    window->ClientToScreen(&onScreen);
    const std::string place = std::to_string(onScreen.left) + "," + std::to_string(onScreen.top) + "," +
                              std::to_string(onScreen.right - onScreen.left) + "," +
                              std::to_string(onScreen.bottom - onScreen.top);
    // Layouts run often; the last place is remembered so that the log gets a line when the button
    // has moved and not at each layout.
    if (place != goPlace) {
      goPlace = place;
      if (Application* app = window->Context().Session()) app->DebugLog("LOE Wnd:", "Go at " + place);
    }
  }
  for (auto* b : {&go, &stop, &selectAll, &cancel, &reset, &freeze}) (*b)->SetVisible(true);
  for (auto* d : {&listDrop, &listedDrop, &otcDrop, &targetDrop, &tifDrop, &typeDrop}) (*d)->SetVisible(true);
  sideChoice->SetVisible(true);
  priceSpin->SetVisible(true);
  sizeSpin->SetVisible(true);

  // Contents and colours.
  const LOECommand& c = CP.value;
  // Only the drops that show the command are selected here. Side, target, price and size belong to
  // the selected lines and are filled by ShowSelection.
  listedDrop->Select(c.listedMarket);
  otcDrop->Select(c.otcMarket);
  typeDrop->Select(c.type);
  tifDrop->Select(TifDisplayText(c.tif));
  // Colour ids are resolved at each layout, so these replace the fixed colours given at
  // construction and follow a changed colour scheme.
  const auto colour = [this](uint32_t id) { return window->ResolveColor(id); };
  sideChoice->SetOptions({{1, "Sell", colour(0x100000B), colour(0x1000018)}, {0, "Buy", colour(0x1000007), colour(0x1000018)}});
  const COLORREF textColour = InterpolateColor(0.5, colour(0x1000001), colour(0x1000018));
  for (const auto& e : texts) e->colour = textColour;
  for (auto* d : {&listDrop, &listedDrop, &otcDrop, &targetDrop, &tifDrop, &typeDrop})
    (*d)->SetColors(colour(0x1000018), colour(0x1000001), colour(0x1000002));
  for (auto* s : {&priceSpin, &sizeSpin}) (*s)->SetColors(colour(0x1000018), colour(0x1000001), colour(0x1000002));
  sideChoice->SetColors(colour(0x1000001), colour(0x100000E), colour(0x1000002));
  for (auto* b : {&go, &stop}) (*b)->SetButtonStyle(colour(0x1000018), colour(0x1000001), false);
  for (auto* b : {&selectAll, &cancel, &reset, &freeze}) (*b)->SetButtonStyle(colour(0x1000018), colour(0x1000001), true);
}

// Shows in the side, target, price and size controls what the selected lines have in common. Rows
// that are not symbol lines, such as dividers, are left out, so selecting one along with orders
// does not blank the controls.
void NBListOrderEntryWndImpl::ShowSelection() {
  std::vector<WatchlistItem> lines;
  for (const auto& [index, row] : window->GetSelectedRows())
    if (const auto* line = dynamic_cast<const WatchlistRow*>(row.get()); line && line->item.type == 1)
      lines.push_back(line->item);
  const LOESelectionShown shown = SharedTerms(lines);
  sideChoice->Select(shown.side);
  targetDrop->Select(shown.target);
  priceSpin->SetText(shown.price);
  sizeSpin->SetText(shown.size);
}

// Sends the list's symbol lines, selected or not, using the command set in the panel; the commands
// in the context menu work on the selection instead.
void NBListOrderEntryWndImpl::OnGo() {
  Account* account = window->PositionAccount();
  // Refusing happens before any state is touched, so Go stays usable and can be pressed again once
  // the executor is connected.
  if (!account || !account->executor || !account->executor->IsConnected()) {
    // The messages window only; the launcher's own refusals go to the log as well.
    const std::string text = "LOE: Executor Not Connected";
    window->Context().PostText(text, 0, 0x100000F);
    return;
  }
  const nbui::frame::WindowContext& context = window->Context();
  // Set before the launcher exists: if the finish callback came while Send is still running,
  // setting 0 afterwards would overwrite its 1 and leave Go dead.
  sendState = 0;
  // The callback gets the token, not the panel itself, because the launcher may report its end
  // after the window has been closed.
  std::shared_ptr<NBListOrderEntryWndImpl*> token = selfToken;
  launcher = ListCommandLauncher::Create(CP.value, context.MarketData(), context.Config(), &context.MessageLog(),
                                         context.OrderEntry(), [token] {
    if (NBListOrderEntryWndImpl* panel = *token) panel->OnSendFinished();
  });
  stop->Label() = "Stop";
  stop->enabled = true;
  go->Invalidate();
  stop->Invalidate();
  // A second reference for the rest of this method. OnSendFinished moves the member away, and if
  // that happened during Send, the launcher would otherwise be destroyed while its own method
  // runs.
  const std::shared_ptr<ListCommandLauncher> l = launcher;
  for (size_t i = 0; i < window->impl->lines.size(); ++i) {
    const auto& row = window->impl->lines[i];
    // An empty slot keeps this item with an empty symbol and is dropped by the test below, so null
    // rows need no branch of their own.
    WatchlistItem item("", 1);
    std::shared_ptr<MarketData::Data> data;
    if (row) {
      item = row->item;
      if (SymbolRowData* d = row->GetSymbolData()) data = d->marketData;
    }
    // Mend: a divider's caption is no order line; handed over, a caption that happens to be
    // a quoted symbol would be ordered. A line without a symbol has no quote or data, so the
    // launcher would add nothing for it either.
    if (item.type != 1 || item.symbol.empty()) continue;
    l->AddLine(item.symbol, data, account, item);
  }
  l->Send();
}

// Ends a send and gives the panel back to Go. OnGo's launcher calls it through the token, so it
// runs only while the panel exists.
void NBListOrderEntryWndImpl::OnSendFinished() {
  if (launcher) {
    // The member is emptied before Finalize is called, so should Finalize lead back here, the
    // second call finds no launcher and does not finalize it again.
    std::shared_ptr<ListCommandLauncher> ending = std::move(launcher);
    ending->Finalize();
  }
  sendState = 1;
  stop->enabled = false;
  go->Invalidate();
  stop->Invalidate();
}

// Cancels for each symbol line in the list, whatever is selected. Both Cancel and Stop come here;
// the log tells them apart, since Stop writes its own line first. A set is used because a symbol
// may stand on several lines.
void NBListOrderEntryWndImpl::CancelListOrders() {
  if (Application* app = window->Context().Session()) app->DebugLog("LOE Wnd:", "Cancel Button");
  std::set<std::string> symbols;
  for (const auto& row : window->impl->lines)
    if (row && row->item.type == 1) symbols.insert(row->item.symbol);
  // The supervised orders of the list's symbols, then the account's open orders of them.
  if (Account* account = window->PositionAccount()) {
    account->CancelOrdersForSymbols(symbols);
  } else {
    // Without an account there is just the registry of working supervisors to go by. They are
    // collected before the first cancel is sent, so the walk over the registry is finished by
    // then, and the shared pointers keep them alive meanwhile.
    std::vector<std::shared_ptr<OrderSupervisor>> supervisors;
    for (const auto& supervisor : SupervisorRegistry::Working())
      if (supervisor && symbols.count(supervisor->symbol)) supervisors.push_back(supervisor);
    for (const auto& supervisor : supervisors) OrderFactory::MakePendingSupervisorCancel(supervisor)->Send();
  }
  cancel->Invalidate();
}

// Puts the panel's command back to the configured default and then fills the selected lines from
// it. The command has to be set first, since it is what gets applied; without a configuration the
// current command is applied again.
void NBListOrderEntryWndImpl::Reset() {
  if (QVConfig* config = window->Config()) CP.Set(config->Settings().LOEDefCmd.value, true);
  window->ApplyListCommand(CP.value);
  window->ScheduleSettingsApply();
}

namespace {
// Drop entries store signed values, while ids are unsigned; OnChoice's caller converts back. The
// value -1 is taken by text typed in, so no id may convert to it.
int32_t DropValue(uint32_t id) { return static_cast<int32_t>(id); }

// What each drop accepts: the list name and the markets are typed into, with their own
// characters; the price target, time in force and order type are picked from their lists.
struct DropKind {
  EditDropImpl::editable_type type;
  bool prefixOnly, upperCase, highlighted;
  const char* allowed;
  int32_t maxLength;
};
constexpr const char* kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr DropKind kListNameDrop{EditDropImpl::editable, false, false, false,
                                 "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -_", 63};
constexpr DropKind kMarketDrop{EditDropImpl::editable, true, true, true, kLetters, -1};
constexpr DropKind kPickedDrop{EditDropImpl::drop_only, true, false, true, "", -1};

// Fixes the settings the six drops share and leaves id, callback and kind to the caller.
std::shared_ptr<EditDrop> Drop(unsigned id, std::function<void(const EditDropImpl::Entry&)> pick, const DropKind& k) {
  return std::make_shared<EditDrop>(id, std::move(pick), 36, k.type, k.prefixOnly, k.upperCase, k.highlighted,
                                    k.allowed, k.maxLength, true, 0xFFFFFF, 0xC8FFC8, 0, false);
}
}  // namespace

void NBListOrderEntryWndImpl::MakeDrops() {
  // Builds the callback of a drop. An entry with value -1 is text without an id and goes to the
  // given handler; other values are ids and go to OnChoice. Picking "New List" thus leads to
  // OnChoice with kIdBase, while typing "Tech" into the same drop leads to NewName("Tech").
  const auto route = [this](void (NBListOrderEntryWndImpl::*typed)(const std::string&)) {
    return [this, typed](const EditDropImpl::Entry& e) {
      if (e.value == -1)
        (this->*typed)(e.key);
      else
        OnChoice(e.key, static_cast<uint32_t>(e.value));
    };
  };
  listDrop = Drop(0, route(&NBListOrderEntryWndImpl::NewName), kListNameDrop);
  listedDrop = Drop(1, route(&NBListOrderEntryWndImpl::SetListedMarketText), kMarketDrop);
  otcDrop = Drop(2, route(&NBListOrderEntryWndImpl::SetOtcMarketText), kMarketDrop);
  targetDrop = Drop(3, route(&NBListOrderEntryWndImpl::SetTargetText), kPickedDrop);
  tifDrop = Drop(4, route(&NBListOrderEntryWndImpl::SetTifText), kPickedDrop);
  typeDrop = Drop(5, route(&NBListOrderEntryWndImpl::SetOrderTypeText), kPickedDrop);
}

// Fills the drops again from the configuration and numbers their entries. An id is kIdBase plus
// the start of its kind's range plus a running number, so ids from before a rebuild may afterwards
// mean something else. Before LoadColumns has set initialised it does nothing.
void NBListOrderEntryWndImpl::RebuildChoices() {
  if (!initialised) return;
  const LOECommand& c = CP.value;
  // List names: "New List" pinned first, then the stored lists in natural order.
  listNames.clear();
  listIds.clear();
  std::vector<std::string> names;
  uint32_t next = kListNames;
  size_t left = 0;
  for (const auto& [name, list] : UIState::Watchlists(window->Config())) {
    // Ids from kListedMarkets on mean markets, so a list numbered past that point would be taken
    // for one by OnChoice. The surplus lists are counted for a single log line.
    if (next >= kListedMarkets) {
      ++left;
      continue;
    }
    listNames[kIdBase + next] = name;
    listIds[name] = kIdBase + next;
    names.push_back(name);
    ++next;
  }
  if (left > 0) Account::AppLogLine("LOE", std::to_string(left) + " lists beyond the first 1000 not offered");
  // Ids were given in the order of the stored lists; just the display order changes here. The
  // stable sort keeps names that compare equal, such as "Tech" and "tech", in that stored order.
  std::stable_sort(names.begin(), names.end(), NaturalNameLess);
  std::vector<EditDropImpl::Entry> entries{EditDropImpl::Entry("New List", DropValue(kIdBase), "", true)};
  for (const std::string& name : names) entries.emplace_back(name, DropValue(listIds[name]));
  listDrop->SetItems(entries);
  listDrop->Select(window->impl->WL.value);

  // Markets: the command's own first, then the configured routes (at most 100 ids each).
  std::vector<std::string> routes;
  if (QVConfig* config = window->Config()) routes = config->Trading().ListOrderMarkets.value;
  const auto markets = [&](uint32_t first, const std::string& own, std::map<uint32_t, std::string>& byId,
                           std::map<std::string, uint32_t>& ids, EditDrop& drop) {
    uint32_t n = first;
    // The command's own market uses up the first id, which leaves 99 for the configured routes;
    // those after that are logged and left out.
    const uint32_t end = first + 100;
    byId[kIdBase + n] = own;
    ids[own] = kIdBase + n++;
    std::vector<EditDropImpl::Entry> shown;
    for (const std::string& r : routes) {
      if (n >= end) {
        Account::AppLogLine("LOE", "Route not offered beyond 100: " + r);
        continue;
      }
      byId[kIdBase + n] = r;
      // When the command's own market is also a route, this replaces its id with the route's. Both
      // ids lead to the same name, so either one resolves correctly.
      ids[r] = kIdBase + n++;
    }
    // Routes without an id, those past the limit, are passed over here. Using count before the
    // lookup matters, as operator[] would create an id of 0 for them.
    for (const std::string& r : routes)
      if (ids.count(r)) shown.emplace_back(r, DropValue(ids[r]));
    drop.SetItems(shown);
    drop.Select(own);
  };
  markets(kListedMarkets, c.listedMarket, listedMarkets, listedIds, *listedDrop);
  markets(kOtcMarkets, c.otcMarket, otcMarkets, otcIds, *otcDrop);

  // Price targets by the word table's name order; shown in the panel's order.
  targets.clear();
  targetIds.clear();
  // Numbering follows the word table and the display follows PanelTargetNames, and targetIds joins
  // the two. Words missing from the table are not offered. Nothing is selected here, because the
  // target shown depends on the selected lines.
  uint32_t t = kTargets;
  for (const auto& [word, base] : PriceBaseFromName()) {
    if (word.empty()) continue;
    targets[kIdBase + t] = base;
    targetIds[word] = kIdBase + t++;
  }
  std::vector<EditDropImpl::Entry> targetEntries;
  for (const std::string& word : PanelTargetNames())
    if (targetIds.count(word)) targetEntries.emplace_back(word, DropValue(targetIds[word]));
  targetDrop->SetItems(targetEntries);

  tifs.clear();
  tifIds.clear();
  // The table serves two purposes: secondsByCaption gives the values, captions gives the order in
  // which they are shown.
  const ListOrderTimesInForce& table = ListOrderTimesInForce::Get();
  uint32_t f = kTifs;
  for (const auto& [caption, seconds] : table.secondsByCaption) {
    tifs[kIdBase + f] = seconds;
    tifIds[caption] = kIdBase + f++;
  }
  std::vector<EditDropImpl::Entry> tifEntries;
  for (const std::string& caption : table.captions)
    if (tifIds.count(caption)) tifEntries.emplace_back(caption, DropValue(tifIds[caption]));
  tifDrop->SetItems(tifEntries);
  tifDrop->Select(TifDisplayText(c.tif));

  orderTypes.clear();
  typeIds.clear();
  uint32_t o = kOrderTypes;
  std::vector<EditDropImpl::Entry> typeEntries;
  for (const std::string& type : LOEOrderTypeNames()) {
    orderTypes[kIdBase + o] = type;
    typeIds[type] = kIdBase + o;
    typeEntries.emplace_back(type, DropValue(kIdBase + o++));
  }
  typeDrop->SetItems(typeEntries);
  typeDrop->Select(c.type);
}

// Turns an id from RebuildChoices back into its value and applies it. List names go to the window,
// price targets to the selected lines, and the rest into the panel's command.
void NBListOrderEntryWndImpl::OnChoice(const std::string& text, uint32_t id) {
  const uint32_t n = id - kIdBase;
  // For an id below kIdBase the unsigned subtraction has wrapped around, so the id itself is
  // tested as well as the range. The tests that follow rely on the ranges standing in ascending
  // order, each one checking just its upper end.
  if (id < kIdBase || n >= kEnd) return;
  LOECommand c = CP.value;
  if (n == 0) {
    NewList();
    // NewList may leave the window's name as it was; selecting the current name again replaces the
    // "New List" entry in the drop with the real one.
    listDrop->Select(window->impl->WL.value);
  } else if (n < kListedMarkets) {
    // An id that is no longer in its map, perhaps from before a rebuild, is ignored; the same
    // holds for the other kinds.
    if (auto it = listNames.find(id); it != listNames.end()) {
      window->SetListName(it->second);
      listDrop->Select(it->second);
    }
  } else if (n < kOtcMarkets) {
    if (auto it = listedMarkets.find(id); it != listedMarkets.end()) {
      c.listedMarket = it->second;
      CP.Set(c, true);
      listedDrop->Select(it->second);
    }
  } else if (n < kTargets) {
    if (auto it = otcMarkets.find(id); it != otcMarkets.end()) {
      c.otcMarket = it->second;
      CP.Set(c, true);
      otcDrop->Select(it->second);
    }
  } else if (n < kTifs) {
    if (auto it = targets.find(id); it != targets.end()) SetSelectedPriceBase(it->second);
  } else if (n < kOrderTypes) {
    if (auto it = tifs.find(id); it != tifs.end()) {
      c.tif = it->second;
      CP.Set(c, true);
      tifDrop->Select(TifDisplayText(c.tif));
    }
  } else if (auto it = orderTypes.find(id); it != orderTypes.end()) {
    c.type = it->second;
    CP.Set(c, true);
    typeDrop->Select(c.type);
  }
}

// The command is changed as a whole: copied, one member edited, then set. The settings pass is
// scheduled only when Set returns true.
void NBListOrderEntryWndImpl::SetListedMarketText(const std::string& text) {
  LOECommand c = CP.value;
  c.listedMarket = text;
  if (CP.Set(c, true)) window->ScheduleSettingsApply();
  listedDrop->Select(text);
}

void NBListOrderEntryWndImpl::SetOtcMarketText(const std::string& text) {
  LOECommand c = CP.value;
  c.otcMarket = text;
  if (CP.Set(c, true)) window->ScheduleSettingsApply();
  otcDrop->Select(text);
}

// The target belongs to the lines, so this edits the selection and not the command. A word missing
// from the table becomes kNone.
void NBListOrderEntryWndImpl::SetTargetText(const std::string& text) {
  const auto& words = PriceBaseFromName();
  const auto it = words.find(text);
  SetSelectedPriceBase(it == words.end() ? watchlist_price::kNone : it->second);
}

void NBListOrderEntryWndImpl::SetTifText(const std::string& text) {
  const auto& table = ListOrderTimesInForce::Get().secondsByCaption;
  const auto it = table.find(text);
  // Text that is no known caption leaves both the command and the drop as they were.
  if (it == table.end()) return;
  LOECommand c = CP.value;
  c.tif = it->second;
  if (CP.Set(c, true)) window->ScheduleSettingsApply();
  tifDrop->Select(text);
}

void NBListOrderEntryWndImpl::SetOrderTypeText(const std::string& text) {
  LOECommand c = CP.value;
  c.type = text;
  if (CP.Set(c, true)) window->ScheduleSettingsApply();
  typeDrop->Select(text);
}

void NBListOrderEntryWndImpl::SetSelectedPriceBase(int32_t base) { window->SetSelectedPriceBase(base); }

namespace {
constexpr const char* kAutoName = "List Order Entry";
// 16 is the length of kAutoName, and rfind from position 0 tests for a prefix. "List Order Entry"
// and "List Order Entry 3" match, and so does a name a user typed with that beginning, which then
// falls under the same clearing in ClearUnusedLOELists.
bool IsAutomaticName(const std::string& name) { return name.size() >= 16 && name.rfind(kAutoName, 0) == 0; }
}  // namespace

// Creates an empty stored list and switches the window to it. A window whose present list is not
// stored keeps its name, and just the choices are rebuilt.
void NBListOrderEntryWndImpl::NewList() {
  UIState::Map lists = UIState::Watchlists(window->Config());
  std::string name = kAutoName;
  // Takes the first free name: "List Order Entry", then "List Order Entry 1", "List Order Entry 2"
  // and so on. A number freed earlier is used again.
  for (int n = 1; lists.count(name); ++n) name = std::string(kAutoName) + " " + std::to_string(n);
  if (lists.count(window->impl->WL.value)) {
    lists[name] = Watchlist(name);
    // The list is stored before the window takes its name, so that the name can already be found
    // when the window looks it up.
    UIState::SetWatchlists(window->Config(), std::move(lists));
    window->SetListName(name);
  }
  RebuildChoices();
}

// Typing a name renames the window's current list; it does not start a new one. Empty text
// rebuilds the drop, which puts the present name back.
void NBListOrderEntryWndImpl::NewName(const std::string& text) {
  if (text.empty()) {
    RebuildChoices();
    return;
  }
  const std::string old = window->impl->WL.value;
  // The question is a modal dialog and messages are handled while it is open, so the window may be
  // closed meanwhile. The rename therefore goes through a weak reference and checks both that the
  // token exists and that it still points to a panel.
  std::weak_ptr<NBListOrderEntryWndImpl*> token = selfToken;
  auto rename = [token, text] {
    auto held = token.lock();
    NBListOrderEntryWndImpl* panel = held ? *held : nullptr;
    if (!panel) return;
    UIState::Map lists = UIState::Watchlists(panel->window->Config());
    // The name is read again here and not taken from old, as the window may have changed its list
    // while the question was open.
    const std::string current = panel->window->impl->WL.value;
    if (auto it = lists.find(current); it != lists.end()) {
      // Copying first matters when the new name equals the present one: the entry is emptied by
      // the next lines and then filled again from the copy. Otherwise the old name keeps an empty
      // Watchlist and the new one gets the items.
      Watchlist copy = it->second;
      copy.name = text;
      it->second = Watchlist();
      lists[text] = std::move(copy);
      UIState::SetWatchlists(panel->window->Config(), std::move(lists));
      panel->window->SetListName(text);
    }
    panel->RebuildChoices();
  };
  // Capturing this local by reference works because ConfirmRename runs the action before it
  // returns and does not keep it.
  bool renamed = false;
  ConfirmRename(old, text, [&renamed, rename] {
    renamed = true;
    rename();
  });
  // When the question was declined, the drop still shows the typed text; rebuilding selects the
  // real name again.
  if (!renamed) RebuildChoices();
}

namespace {
constexpr COLORREF kQuestionColour = 0x1000018;
}  // namespace

// Asks in a modal dialog and runs the action on Yes before returning. On No the action is dropped
// without being run.
void NBListOrderEntryWndImpl::ConfirmRename(const std::string& old, const std::string& name,
                                            std::function<void()> action) {
  std::string question = "Rename " + old + "\r\nto " + name + "?";
  // Mend: renaming onto another stored list replaces that list; the question says so, where
  // a bare "Rename" would let the trader lose the other list unwarned.
  if (name != old && UIState::Watchlists(window->Config()).count(name)) question += "\r\nThe list " + name + " is replaced.";
  namespace DpiPoints = nbrt::DpiPoints;
  auto layout = MakeFormBackground(nbrt::DpiSize::ToPixels(275, 103), true, false, false);
  layout->Add(MakeDEODBitmap(MakeQuestionMarkPic(ResolveColor(kQuestionColour)), 17, 14, 57, 54));
  layout->Add(std::make_shared<DETextInRect>(
      question, nbrt::DpiRect::ToPixels(70, 21, 255, 57),
      QVResources::TextFontOf(GetStyleFont(DpiPoints::ToPixelsCached(12), true)), ResolveColor(kQuestionColour), 0));
  YesNoDialog dialog(layout, plat::AfxGetMainWnd(), "Yes", "No", nullptr, std::string(), 0, 0, 0);
  const bool yes = dialog.DoModal() == 1;
  if (yes) action();
  // Lets go of what the action captured as soon as the dialog is settled.
  action = nullptr;
}

// Empties the automatically named lists that no other window shows. Called when a page is removed,
// so lists made by New List do not pile up.
void NBListOrderEntryWndImpl::ClearUnusedLOELists() {
  std::set<std::string> inUse;
  QVWatchlistWndCommon::ForEachWindow([&](QVWatchlistWndCommon& w) {
    inUse.insert(w.impl->WL.value);
    // Returning false keeps the walk going; in ForEachListOrderWindow true would stop it at the
    // first window and names in use would be missed.
    return false;
  });
  NBListOrderEntryWnd::ForEachListOrderWindow([&](NBListOrderEntryWnd& w) {
    // This window is left out because its page is the one going away; counting it would keep its
    // own list in use.
    if (&w != window) inUse.insert(w.impl->WL.value);
    return false;
  });
  UIState::Map lists = UIState::Watchlists(window->Config());
  bool changed = false;
  for (auto& [name, list] : lists)
    if (IsAutomaticName(name) && !inUse.count(name)) {
      // The entry is replaced by an empty Watchlist and not erased, as NewName does with an old
      // name, so the range loop's iterator stays valid.
      list = Watchlist();
      changed = true;
    }
  if (changed) UIState::SetWatchlists(window->Config(), std::move(lists));
}

// ---- line edits ----------------------------------------------------------------------------------------

namespace {

// The fields of a list line an edit writes back to its stored item.
enum EditedFields : uint32_t { kEditSize = 1, kEditPrice = 2, kEditBase = 4, kEditSide = 8 };

// Copies just the fields named in the mask, so an edit of the size does not carry a line's price
// or side into the stored item.
void CopyEditedFields(const WatchlistItem& from, WatchlistItem& to, uint32_t fields) {
  if (fields & kEditSize) to.size = from.size;
  if (fields & kEditPrice) {
    // Price and offset travel together, because the line's price base decides which of the two an
    // edit has changed.
    to.offset = from.offset;
    to.price = from.price;
  }
  if (fields & kEditBase) to.priceBase = from.priceBase;
  if (fields & kEditSide) to.side = from.side;
}

// The line edits' common procedure: each selected symbol line changed; in a copy of the
// stored list of the window's name the first item of the line's symbol takes the edited
// fields (its others stay), written back only when that list is stored, so a window showing
// another list (a group's symbol, an option chain) never overwrites the stored one.
template <class Edit>
void EditSelected(NBListOrderEntryWnd& w, uint32_t fields, Edit edit) {
  auto lists = UIState::Watchlists(w.Config());
  const auto found = lists.find(w.impl->WL.value);
  // Edits go into a separate copy of the list. If the name is not stored, the copy starts empty,
  // the loop below finds nothing in it, and it is dropped at the end.
  Watchlist entry = found != lists.end() ? found->second : Watchlist();
  for (const auto& [index, row] : w.GetSelectedRows()) {
    auto* line = dynamic_cast<WatchlistRow*>(row.get());
    if (!line || line->item.type != 1) continue;
    // The edit works on a copy of the item that is put back afterwards; the row is passed along
    // for edits that need its market data.
    WatchlistItem item = line->item;
    edit(item, *line);
    line->item = item;
    // The window's own copy of its lines follows, so a rebuild shows the edit.
    for (auto& shown : w.impl->shown.items)
      if (shown.type == 1 && shown.symbol == item.symbol) {
        CopyEditedFields(item, shown, fields);
        break;
      }
    for (auto& stored : entry.items)
      if (stored.type == 1 && stored.symbol == item.symbol) {
        CopyEditedFields(item, stored, fields);
        break;
      }
  }
  // found points into lists, so the edited copy must be put back before lists is moved into the
  // store call.
  if (found != lists.end()) found->second = std::move(entry);
  // Order line edits stay local: a burst of key presses does not go to the configuration service.
  UIState::StoreWatchlists(w.Config(), std::move(lists), 1);
  w.ScheduleSettingsApply();
  // The selection itself is the same, but its terms are not: this makes the panel read them again,
  // so after a key press the spins show the new price or size.
  w.OnSelectionChanged();
}

// Marks symbols starting with "!" or "." as exempt from freezing prices and from applying a
// command. An empty symbol is not exempt.
bool Skipped(const std::string& symbol) { return !symbol.empty() && (symbol[0] == '!' || symbol[0] == '.'); }

// One bit per key: Shift 1, Ctrl 2, Alt 4, so Shift and Alt together give 5. Member then reduces
// the mask to the increment it stands for.
int32_t Mask(bool alt, bool shift, bool ctrl) { return (shift ? 1 : 0) | (ctrl ? 2 : 0) | (alt ? 4 : 0); }

// True when the command settings switch IncrOrgKeyboard on and the order entry popup style is
// other than 2. Missing settings count as off.
bool AlternateKeys(QVConfig* c) {
  QVConfigCommandSettings* s = CommandSettingsOf(c);
  return s && c && s->IncrOrgKeyboard.value && c->Settings().OrderEntryPopupStyle.value != 2;
}

// The increments' member of held keys by the command settings' own rule: Shift+Ctrl,
// Shift+Alt and Alt+Ctrl their own, any other with Shift the Shift one (all three held
// included), else Ctrl, else Alt, else none.
int32_t Member(int32_t mask) { return QVConfigCommandSettings::FamilyMask(static_cast<uint32_t>(mask)); }

// The size increment of held keys; 0 or less takes the tier size.
int32_t SizeIncrement(QVConfig* c, int32_t mask, const std::string& symbol) {
  QVConfigCommandSettings* s = CommandSettingsOf(c);
  // Without command settings the increment counts as 0, which leads to the symbol's tier size.
  const int64_t v = s ? static_cast<int64_t>(s->sizeIncr[static_cast<size_t>(Member(mask))].value) : 0;
  return v > 0 ? static_cast<int32_t>(v) : GetTierSize(symbol);
}

// Two configured values are not used as amounts: 99 becomes 0, on which NudgeSelectedPrice makes
// no edit, and 98 becomes 0.01. Without a configuration the step is 0.01 as well.
double PriceStep(QVConfig* c, int32_t mask) {
  const double v = c ? c->PriceIncrement(Member(mask)) : 0.01;
  if (v == 99) return 0;
  if (v == 98) return 0.01;
  return v;
}

double PanelStep(QVConfig* c, bool price, bool up, bool alt, bool shift, bool ctrl) {
  const int32_t mask = Mask(alt, shift, ctrl);
  double step = 0;
  if (price) {
    step = PriceStep(c, mask);
  } else {
    QVConfigCommandSettings* s = CommandSettingsOf(c);
    const double v = s ? static_cast<double>(s->sizeIncr[static_cast<size_t>(Member(mask))].value) : 0;
    // Falls back to 100 where SizeIncrement uses the tier size: the spin has no symbol to look one
    // up for, since the selection may hold several.
    step = v > 0 ? v : 100;
  }
  return up ? step : -step;
}

}  // namespace

// Changes the size of the selected lines by one step, for the comma and period keys. Each line's
// step may differ, because the fallback is its own symbol's tier size.
void NBListOrderEntryWnd::NudgeSelectedSize(bool up, bool alt, bool shift, bool ctrl) {
  const bool alternate = AlternateKeys(Config());
  // With the alternate keys, only a press with Shift changes the size, and then by 1.
  if (alternate && !shift) return;
  EditSelected(*this, kEditSize, [&](WatchlistItem& item, WatchlistRow&) {
    const int32_t step = alternate ? 1 : SizeIncrement(Config(), Mask(alt, shift, ctrl), item.symbol);
    // The size stops at 0: 100 less a step of 200 gives 0, not -100.
    item.size = std::max(0, item.size + (up ? step : -step));
  });
}

// Moves the price of the selected lines by the step of the held keys. With the alternate keys, Alt
// makes it an edit of the size instead.
void NBListOrderEntryWnd::NudgeSelectedPrice(bool up, bool alt, bool shift, bool ctrl) {
  if (alt && AlternateKeys(Config())) {
    EditSelected(*this, kEditSize, [&](WatchlistItem& item, WatchlistRow&) {
      QVConfigCommandSettings* s = CommandSettingsOf(Config());
      const int64_t v = s ? static_cast<int64_t>(s->sizeIncr[0].value) : 0;
      const int32_t step = v > 0 ? static_cast<int32_t>(v) : GetTierSize(item.symbol);
      item.size = std::max(0, item.size - step);
    });
    return;
  }
  const double step = PriceStep(Config(), Mask(alt, shift, ctrl)) * (up ? 1 : -1);
  // A step of 0 is left out altogether, which spares the write to the stored lists and the
  // refresh.
  if (step == 0) return;
  EditSelected(*this, kEditPrice | kEditSize, [&](WatchlistItem& item, WatchlistRow&) {
    // With a price base the offset moves and may become negative; an absolute price moves itself
    // and stops at 0.
    if (item.priceBase != 0)
      item.offset += step;
    else
      item.price = std::max(0.0, item.price + step);
  });
}

void NBListOrderEntryWnd::CyclePriceBase(bool up) {
  // Walks a ring of the 13 bases 0 to 12. Adding 13 before the remainder keeps the value positive:
  // from 0 downwards (0 - 1 + 13) % 13 = 12, from 12 upwards 26 % 13 = 0.
  EditSelected(*this, kEditBase, [&](WatchlistItem& item, WatchlistRow&) { item.priceBase = (item.priceBase + (up ? 1 : -1) + 13) % 13; });
}

void NBListOrderEntryWnd::ToggleSide() {
  // Each line flips on its own, so a selection of one Buy and one Sell stays mixed, with the two
  // exchanged.
  EditSelected(*this, kEditSide, [](WatchlistItem& item, WatchlistRow&) { item.side = 1 - item.side; });
}

// Called by the price spin. The number goes into the offset of lines with a price base and into
// the price of the others, so one entry can mean different things across a mixed selection.
void NBListOrderEntryWnd::SetSelectedPrice(double value) {
  EditSelected(*this, kEditPrice, [&](WatchlistItem& item, WatchlistRow&) {
    if (item.priceBase != 0)
      item.offset = value;
    else
      item.price = value;
  });
}

void NBListOrderEntryWnd::SetSelectedSize(int32_t value) {
  // A negative size is stored as 0.
  EditSelected(*this, kEditSize, [&](WatchlistItem& item, WatchlistRow&) { item.size = std::max(0, value); });
}

// Changes the base alone. Price and offset both stay in the item, and the new base decides which
// one counts, so going back to the earlier base brings its number back too.
void NBListOrderEntryWnd::SetSelectedPriceBase(int32_t base) {
  EditSelected(*this, kEditBase, [&](WatchlistItem& item, WatchlistRow&) { item.priceBase = base; });
}

void NBListOrderEntryWnd::SetSelectedSide(int32_t side) {
  EditSelected(*this, kEditSide, [&](WatchlistItem& item, WatchlistRow&) { item.side = side; });
}

// Replaces a relative price by the amount it comes to now, after which the line no longer follows
// the market. Lines with base 0 are fixed already and stay unchanged.
void NBListOrderEntryWnd::FixSelectedPrices() {
  EditSelected(*this, kEditPrice | kEditBase, [](WatchlistItem& item, WatchlistRow& row) {
    if (Skipped(item.symbol) || item.priceBase == 0) return;
    double price = 0;
    SymbolRowData* data = row.GetSymbolData();
    // Resolved while priceBase is still set, as the base says which quote the offset applies to. A
    // line without market data gets a price of 0.
    if (data && data->marketData && data->marketData->impl) price = item.ResolvePrice(PricesOf(*data->marketData));
    item.price = price;
    item.priceBase = 0;
  });
}

// Fills the selected lines from a command, with the session's selected account or else its default
// one. Side, size, base and price may all change, so the mask names all four groups.
void NBListOrderEntryWnd::ApplyListCommand(const LOECommand& command) {
  Account* account = nullptr;
  if (Application* app = Context().Session()) account = app->SelectedAccount() ? app->SelectedAccount() : &app->DefaultAccount();
  EditSelected(*this, kEditPrice | kEditBase | kEditSide | kEditSize, [&](WatchlistItem& item, WatchlistRow&) {
    if (Skipped(item.symbol)) return;
    FillLine(command, item.symbol, item, account);
  });
}

// Returns true for a key it has used up. Left and right change the price, comma and period the
// size, and up and down with Ctrl or Alt the base, the side or the SUM setting; other keys go on
// to the grid.
bool NBListOrderEntryWnd::FilterKey(UINT key, bool alt, bool shift, bool ctrl) {
  switch (key) {
    case VK_LEFT: NudgeSelectedPrice(false, alt, shift, ctrl); return true;
    case VK_RIGHT: NudgeSelectedPrice(true, alt, shift, ctrl); return true;
    case VK_UP:
    case VK_DOWN:
      if (ctrl && !alt) {
        // Down means forward here: Ctrl+Down goes from base 3 to base 4, Ctrl+Up from 3 to 2.
        CyclePriceBase(key == VK_DOWN);
        return true;
      }
      // Has to be tested before Alt alone, which would otherwise take Ctrl+Alt as a change of
      // side.
      if (ctrl && alt) {
        impl->SUM.Set(!impl->SUM.value, true);
        ScheduleSettingsApply();
        return true;
      }
      if (alt) {
        ToggleSide();
        return true;
      }
      // Plain up and down are left to the grid, which needs them for its own rows.
      return false;
    case VK_OEM_COMMA:
    case VK_OEM_PERIOD: {
      const std::string typed =
          impl->entryBox && impl->entryBox->GetSafeHwnd() ? impl->entryBox->GetWindowTextString() : std::string();
      // Once something is typed in the entry box, a comma or period belongs to that text; the keys
      // change sizes only while the box is empty or absent.
      if (!typed.empty()) return false;
      NudgeSelectedSize(key == VK_OEM_PERIOD, alt, shift, ctrl);
      return true;
    }
    default: return false;
  }
}

// Sees key presses before the watchlist does; returning TRUE marks the message as handled, so it
// is not passed on to the focused control.
BOOL NBListOrderEntryWnd::PreTranslateMessage(MSG* msg) {
  if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN)) {
    // Windows sends WM_SYSKEYDOWN for keys pressed with Alt, so that message counts as Alt even if
    // the key state does not say so. A negative GetKeyState means the key is down.
    const bool alt = GetKeyState(VK_MENU) < 0 || msg->message == WM_SYSKEYDOWN;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (FilterKey(static_cast<UINT>(msg->wParam), alt, shift, ctrl)) return TRUE;
  }
  return QVWatchlistWndCommon::PreTranslateMessage(msg);
}

// Finds the terms that the given lines agree on; a term on which they differ stays at its default
// in the result. Two lines with base 0 and price 10, but sizes 100 and 200, give the target "abs"
// and a price, but no size. An empty selection returns the defaults.
LOESelectionShown SharedTerms(const std::vector<WatchlistItem>& lines) {
  LOESelectionShown shown;
  if (lines.empty()) return shown;
  const WatchlistItem& first = lines.front();
  const auto priceOf = [](const WatchlistItem& i) { return i.priceBase == 0 ? i.price : i.offset; };
  bool side = true, base = true, price = true, size = true;
  for (const WatchlistItem& i : lines) {
    side = side && i.side == first.side;
    base = base && i.priceBase == first.priceBase;
    // Equal numbers are not enough: 0.05 as an absolute price and 0.05 as an offset are different
    // terms, so the base must agree as well.
    price = price && i.priceBase == first.priceBase && priceOf(i) == priceOf(first);
    size = size && i.size == first.size;
    if (!base && !price && !size) break;
  }
  if (side) shown.side = first.side;
  if (base) {
    const std::vector<std::string>& words = PanelTargetNames();
    // Base 0 is shown as "abs" and not by its word in the table. Bases 1 to 12 sit at index base -
    // 1, and a base outside that range gives an empty text instead of an index past the end.
    shown.target = first.priceBase == 0 ? "abs"
                   : first.priceBase >= 1 && first.priceBase <= 12 ? words[static_cast<size_t>(first.priceBase - 1)]
                                                                    : std::string();
  }
  if (price) shown.price = cfgtext::FormatFixed(priceOf(first), 2, 4);
  if (size) shown.size = std::to_string(first.size);
  return shown;
}

// ---- the window --------------------------------------------------------------------------------------

NBListOrderEntryWnd::NBListOrderEntryWnd(const nbui::frame::WindowContext& context) : QVWatchlistWndCommon(context), panel(std::make_unique<NBListOrderEntryWndImpl>(this)) {
  auto& p = *panel;
  // AddEntry receives the addresses of values that live in the panel, so the panel has to be built
  // before this point, which the initialiser list does.
  AddEntry("CP", &p.CP, 0);
  AddEntry("LFN", &p.LFN, 0);
  AddEntry("LFS", &p.LFS, 0);
  AddEntry("LFL", &p.LFL, 0);
  AddEntry("TFN", &p.TFN, 0);
  AddEntry("TFS", &p.TFS, 0);
  AddEntry("TFL", &p.TFL, 0);
}

// The controls are taken off the window while both still exist; then the panel goes, and its
// destructor empties the token for a launcher that may still be running. The base class is
// destroyed after that.
NBListOrderEntryWnd::~NBListOrderEntryWnd() {
  panel->Detach();
  loeLayout.reset();
  panel.reset();
}

// Keeps the layout if it is of this window's type, sets the panel's defaults and lets the
// watchlist do the actual creation.
bool NBListOrderEntryWnd::Create(std::shared_ptr<Layout> given) {
  if (given && nb_adt::is<LayoutListOrderEntry>(*given))
    loeLayout = std::static_pointer_cast<LayoutListOrderEntry>(given);
  if (loeLayout && loeLayout->pasteOnLoad) {
    // Pasting has to wait for the columns, so the wish is kept here for LoadColumns. Clearing it
    // in the layout makes it work once, and not again if the layout is used for another window.
    pastePending = true;
    loeLayout->pasteOnLoad = false;
  }
  auto& p = *panel;
  // Sets the default and the present value alike. This happens before the base class's Create, so
  // a value set in the course of that call is not overwritten by a default.
  auto defaults = [](auto& value, auto def) {
    value.defaultValue = def;
    value.Set(def, true);
  };
  defaults(p.CP, LOECommand{});
  defaults(p.LFN, std::string("Arial"));
  defaults(p.LFS, 8.0);
  defaults(p.LFL, 1);
  defaults(p.TFN, std::string("Arial"));
  defaults(p.TFS, 9.0);
  defaults(p.TFL, 1);
  // The layout is moved away here, so the checks on it have to come earlier in the method.
  return QVWatchlistWndCommon::Create(std::move(given));
}

// The steps depend on each other: initialised must be set before RebuildChoices, which returns
// without it, and the layout comes after that so it has filled drops to select in. A pending paste
// is last, when the window is ready for new lines.
void NBListOrderEntryWnd::LoadColumns() {
  QVWatchlistWndCommon::LoadColumns();
  panel->Attach();
  panel->initialised = true;
  panel->RebuildChoices();
  panel->LayOut(nbui::draw::WindowService::GetClientRect());
  if (pastePending) {
    pastePending = false;
    OnPaste();
  }
}

// Leaves the grid the space below the panel, with three times the bar's thickness in between: a
// panel height of 185 and a bar of 1 pixel put the top at 188 or lower.
RECT NBListOrderEntryWnd::GetContentSize() {
  RECT r = QVWatchlistWndCommon::GetContentSize();
  const int32_t top = panel->panelHeight + 3 * DpiPoints::ToPixels(0.875);
  // Limiting the top to the bottom edge gives a window lower than its panel an empty content area
  // and not one turned upside down.
  r.top = std::min<LONG>(std::max<LONG>(r.top, top), r.bottom);
  return r;
}

void NBListOrderEntryWnd::UpdateWnd() {
  // Before LoadColumns has run there is nothing laid out, and the base class's update is held back
  // too.
  if (!panel->initialised) return;
  panel->LayOut(nbui::draw::WindowService::GetClientRect());
  QVWatchlistWndCommon::UpdateWnd();
}

// For a window without stored state, the command starts from the configured default and replaces
// the one Create put in.
void NBListOrderEntryWnd::InitWithoutState() {
  QVWatchlistWndCommon::InitWithoutState();
  if (QVConfig* config = Config()) panel->CP.Set(config->Settings().LOEDefCmd.value, true);
  ScheduleSettingsApply();
}

void NBListOrderEntryWnd::SetEmbedString(int version, const std::string& text) {
  QVWatchlistWndCommon::SetEmbedString(version, text);
  // Checked after the base class has read the text, since that may leave the panel's font name
  // empty; the grid's fonts are then taken over.
  if (panel->TFN.value.empty()) panel->InheritGridFonts();
}

void NBListOrderEntryWnd::AddSettingsPages(SettingsPageList& pages, CWnd* parent) {
  QVWatchlistWndCommon::AddSettingsPages(pages, parent);
  // Inserted at the beginning, so Commands comes before the watchlist's own pages.
  pages.emplace(pages.begin(), "Commands", std::make_shared<LOECommandsPage>(*this));
}

void NBListOrderEntryWnd::OnSelectionChanged() {
  QVWatchlistWndCommon::OnSelectionChanged();
  // EditSelected also ends here, and rows may be selected while the window is still being built,
  // before the panel can show them.
  if (panel->initialised) panel->ShowSelection();
}

// Builds the context menu. Entries that work on selected lines are greyed while there is no
// selection, and Paste while the clipboard holds no text.
void NBListOrderEntryWnd::AddWindowMenuItems(CMenu& menu) {
  const bool anySelected = !GetSelectedRows().empty();
  const auto greyed = [](bool grey) { return MF_STRING | (grey ? MF_GRAYED : 0u); };
  if (std::shared_ptr<Group> focus = Context().Groups().GetFocusGroup(); focus && !focus->GetSymbol().empty()) {
    std::shared_ptr<Group> zero = Context().Groups().GetGroup(0);
    const std::string symbol = zero ? zero->GetSymbol() : std::string();
    bool held = false;
    // Greys the entry when group 0's symbol already stands in the list.
    for (const auto& line : SymbolLines()) held = held || line->item.symbol == symbol;
    menu.AppendMenu(greyed(held), kCmdAddFromQuote, "Add From Quote Window");
  }
  const bool shown = impl->SI.value && GridImpl().style.HV.value;
  menu.AppendMenu(MF_STRING, kCmdShowInput, shown ? "Hide Input" : "Show Input");
  menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
  // Names are recorded anew for each menu. A command's position here is its offset from
  // kCmdFirstListCommand, by which RunListCommand finds the name again.
  panel->menuNames.clear();
  if (QVConfig* config = Config()) {
    for (const auto& [name, value] : config->Settings().LOECommands.entries) {
      // The limit bounds the block of ids handed out, as further commands would run on into ids
      // beyond it.
      if (panel->menuNames.size() >= kMaxListCommands) break;
      // The id uses the count before the name is added, so the first command gets offset 0,
      // matching its index.
      menu.AppendMenu(greyed(!anySelected), kCmdFirstListCommand + static_cast<UINT>(panel->menuNames.size()), name.c_str());
      panel->menuNames.push_back(name);
    }
  }
  if (!panel->menuNames.empty()) menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
  menu.AppendMenu(greyed(!anySelected), kCmdCopy, "Copy");
  menu.AppendMenu(greyed(IsClipboardFormatAvailable(CF_TEXT) == FALSE), kCmdPaste, "Paste");
  menu.AppendMenu(MF_STRING, kCmdSelectAll, "Select All");
  menu.AppendMenu(MF_STRING, kCmdCopyConfiguration, "Copy Configuration");
  menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
  QVColumnedWnd2::AddWindowMenuItems(menu);
}

void NBListOrderEntryWnd::OnPageRemoved(QVDetachedFrame* frame, int page, int count) {
  // This window's own name does not count as in use there, so an automatically named list goes
  // with the page unless another window shows it.
  panel->ClearUnusedLOELists();
  QVWatchlistWndCommon::OnPageRemoved(frame, page, count);
}

// Visits the living list order windows until the visitor returns true. The slots are copied into a
// local vector first, so the visitor does not run inside the window registry's own walk.
void NBListOrderEntryWnd::ForEachListOrderWindow(const std::function<bool(NBListOrderEntryWnd&)>& visitor) {
  std::vector<std::shared_ptr<WindowSlot>> slots;
  QVWnd::ListWindowsOfKind(NBListOrderEntryWndKind(), slots);
  for (const auto& slot : slots) {
    if (!slot->alive) continue;
    if (auto* w = dynamic_cast<NBListOrderEntryWnd*>(slot->window))
      if (visitor(*w)) return;
  }
}

// Runs a stored command on the selected symbols. The name comes from the menu as it was shown, so
// commands added or removed in the configuration since then cannot shift the index to another one.
void NBListOrderEntryWnd::RunListCommand(size_t index) {
  if (index >= panel->menuNames.size()) return;
  auto launcher = ListCommandLauncher::ForStoredCommand(panel->menuNames[index], Context());
  // No launcher means nothing to run, for example when the command has been deleted since the menu
  // opened.
  if (!launcher) return;
  std::vector<std::shared_ptr<MarketData::Data>> data;
  GetSelectedSymbolData(data);
  launcher->AddSymbols(data, PositionAccount());
  launcher->Send();
}

LRESULT NBListOrderEntryWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Windows passes the control's handle in lParam for notifications and 0 for menu choices, so
  // messages from child controls do not enter this branch.
  if (message == WM_COMMAND && lParam == 0) {
    const UINT id = LOWORD(wParam);
    if (id >= kCmdFirstListCommand && id <= kCmdLastListCommand) {
      RunListCommand(id - kCmdFirstListCommand);
      return 0;
    }
  }
  // The base class handles the new size first, then the panel is fitted to the resulting client
  // area. Before the panel is initialised, size messages go to the base class alone.
  if (message == WM_SIZE && panel->initialised) {
    const LRESULT r = QVWatchlistWndCommon::WindowProc(message, wParam, lParam);
    panel->LayOut(nbui::draw::WindowService::GetClientRect());
    return r;
  }
  return QVWatchlistWndCommon::WindowProc(message, wParam, lParam);
}

}  // namespace nbui::watchlist
