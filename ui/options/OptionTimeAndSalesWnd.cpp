/*
 * Shows the trades of one option in a grid, under a strip of choosers for symbol, expiration,
 * strike, root and side. A typed symbol goes to the group; SymbolSet reads the window's symbol,
 * asks for permission and hands the answer to SetSymbolImpl, which requests the chain that
 * OnChainLoaded puts into the lists. The choices are kept as texts, from which ApplyFilters finds
 * the matching option and passes it to the group. SetOption ties the window to an option's quote,
 * and HandleMessage then reloads or adds rows as trades arrive.
 */
#include "ui/options/OptionTimeAndSalesWnd.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>

#include "Business/Application.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/MarketData.h"
#include "Business/secmaster/OptionChain.h"
#include "Business/secmaster/OptionSymbol.h"
#include "Business/secmaster/SecurityMaster.h"
#include "config/QVConfig.h"
#include "config/QVConfigQuotes.h"
#include "runtime/DpiPoints.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TextHelpers.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/EditRadio.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/Units.h"
#include "ui/draw/DEBackground.h"
#include "ui/draw/DEText.h"
#include "ui/draw/TextMeasurer.h"
#include "ui/frame/groups/Group.h"
#include "ui/grid/GridCells.h"
#include "ui/grid/ColumnedListBox.h"
#include "ui/grid/InsideCells.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/options/OptionChoices.h"
#include "ui/quote/BlockTradeSettings.h"
#include "ui/frame/main/LayoutKinds.h"

using nbrt::Message;
using nbrt::filter_code_t;

using nbui::frame::Group;
using nbui::frame::Layout;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;

using nborders::OptionInfo;
using nbui::grid::CellTicks;
using nbui::grid::CellTime;
using nbui::grid::ColumnDef;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpec;
using nbui::grid::InsidePriceCell;
using nbui::grid::InsideSizeCell;
using nbui::grid::PriceCell;
using nbui::grid::QVColumnedWnd2;
using nbui::grid::RowData;
using nbui::grid::SizeCell;
using nbui::grid::StringCell;
using nbui::grid::TickCell;
using nbui::grid::TimeFormatCell;
using nbui::grid::TimePatternHMS;
namespace GridColor = nbui::grid::GridColor;
using nbconfig::QVConfig;
using plat::CFont;
using plat::CRect;
using plat::CWnd;
using plat::MSG;
using plat::RECT;
using plat::SIZE;
using nbui::draw::DEBackground;
namespace BlockTradeColumns = nbui::quote::BlockTradeColumns;
using nbui::quote::COL_INSIDE_MARKET;
using nbui::quote::COL_INSIDE_MARKET_DEPTH;
using nbui::quote::COL_SALE_CONDITION;
using nbui::quote::COL_TICK;
using nbui::quote::COL_TRADE_PRICE;
using nbui::quote::COL_TRADE_SIZE;
using nbui::quote::COL_TRADE_TIME;
using nbui::quote::TradeRowColors;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbui::controls::EditDrop;
using nbui::controls::EditOption;
using nbui::controls::EditRadio;
using nbui::controls::PointsToPixelsDirect;
using nbui::controls::QVResources;
using nbbusiness::AppLog;

namespace nbui::options {

using nbrt::AppendFixed;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::ParseDouble;
using nbrt::kPriceTolerance;

namespace nb_adt = nbcommon::nb_adt;

using nbmarketdata::Quote;
using nbmarketdata::Trade;

using nbsecmaster::FormatExpiryDate;
using nbsecmaster::FullOptionChain;
namespace MarketData = nbsecmaster::MarketData;
using nbsecmaster::ParseExpiryDate;
using nbsecmaster::PermissionCallback;
using nbsecmaster::SecurityMaster;

using BlockTradeColumns::COL_EXCHANGE;
using BlockTradeColumns::COL_VOLUME;

namespace {

constexpr const char* kGroupName = "Option Time & Sales";

// True when x lies strictly within one price tolerance of y. Strikes read back from their captions
// are compared with the chain's numbers this way.
bool Same(double x, double y) { return y - kPriceTolerance < x && x < y + kPriceTolerance; }

// This text is both the caption and the key of a strike in its list, so code that selects or
// enables a strike must build it here: 47.5 becomes "47.50". The sign is dropped.
std::string Strike2(double strike) {
  std::string out;
  AppendFixed(out, std::fabs(strike), 2, 2);
  return out;
}

int32_t LinePx() { return DpiPoints::ToPixels(0.875); }

// "!ROOT/..." gives ROOT; other texts nothing.
std::string RootOfOptionSymbol(const std::string& option) {
  // "!ABC/X" has its slash at 4, so three characters from position 1 give "ABC".
  if (option.size() < 2 || option[0] != '!') return {};
  const size_t slash = option.find('/');
  return slash == std::string::npos ? std::string() : option.substr(1, slash - 1);
}

// Roots are kept without the leading dot an underlier may have, so ".ABC" is looked up in the
// chain as "ABC".
std::string WithoutDot(const std::string& s) { return !s.empty() && s[0] == '.' ? s.substr(1) : s; }

}  // namespace

// ---- pure pieces

namespace optionts {

// Turns the quote's trades round for the grid, which is filled oldest first, and leaves one trade
// for each time.
std::vector<Trade> ReloadOrder(const std::deque<Trade>& newestFirst) {
  // Newest first in, so a stable sort keeps the newest of equal times in front.
  std::vector<Trade> out(newestFirst.begin(), newestFirst.end());
  std::stable_sort(out.begin(), out.end(), [](const Trade& a, const Trade& b) { return a.time < b.time; });
  // Of a run of equal times the first stays, which the sort has left as the newest: trades at
  // times 5, 5, 3 come out as 3, 5.
  out.erase(std::unique(out.begin(), out.end(), [](const Trade& a, const Trade& b) { return a.time == b.time; }),
            out.end());
  return out;
}

// Compares the price with the one before it and then stores it as the next one to compare with.
// After 1.20, a print at 1.25 gives 'U', a second one at 1.25 keeps 'U', and 1.20 gives 'D'. Moves
// within the tolerance keep the previous tick.
char NextTick(double& lastPrice, double price, char previousTick) {
  char tick = previousTick;
  if (lastPrice > price + kPriceTolerance) tick = 'D';
  else if (price - kPriceTolerance > lastPrice) tick = 'U';
  lastPrice = price;
  return tick;
}

// Finds the strike closest to reference on either side of it, among the options of one root,
// expiration and side. When none fits it returns 0 and leaves picked untouched. A reference of 0
// leads to the strike nearest zero, that is the lowest one.
double NearestStrike(const std::vector<std::shared_ptr<const OptionInfo>>& options, const std::string& root,
                     int64_t expiry, char side, double reference, std::shared_ptr<const OptionInfo>* picked) {
  double best = 0, distance = 0;
  bool found = false;
  for (const auto& o : options) {
    if (!o || !o->root || o->root->root != root || o->expiry != expiry || o->putCall != side) continue;
    const double d = std::fabs(o->strike - reference);
    // Only a smaller distance replaces the pick, so on a tie the option earlier in the chain
    // stays: for 47.5 between 45 and 50, whichever comes first.
    if (found && !(d < distance)) continue;
    found = true;
    distance = d;
    best = o->strike;
    if (picked) *picked = o;
  }
  return best;
}

}  // namespace optionts

// ---- the layout and the rows

LayoutOptionTimeAndSales::LayoutOptionTimeAndSales() {
  windowKind = NBOptionTimeAndSalesWndKind();
  creator = NewNBOptionTimeAndSalesWnd;
  linkMode = 1;
  linkItems = true;
  defaultCategory = kGroupName;
  listFontName = "Arial";
  listFontSize = 9.0;
  const struct {
    const ColumnIDPtr* id;
    const char* name;
    const char* caption;
    double width;
  } columns[] = {{&COL_TRADE_PRICE, "Price", "Price", 100},     {&COL_TRADE_SIZE, "Size", "Size", 70},
                 {&COL_TRADE_TIME, "Time", "Time", 100},        {&COL_TICK, "Tick", "", 10},
                 {&COL_EXCHANGE, "Exchange", "Exchange", 60},   {&COL_SALE_CONDITION, "Sale Cond", "Sale Cond", 30},
                 {&COL_VOLUME, "Volume", "Volume", 70},         {&COL_INSIDE_MARKET, "Inside", "Inside", 150},
                 {&COL_INSIDE_MARKET_DEPTH, "Inside Depth", "Inside Depth", 120}};
  // The catalogue describes each column the window can show; the set below picks those it starts
  // with. The volume and the two inside columns are in the catalogue only, and the set has widths
  // of its own, such as 80 for the exchange against 60 here.
  for (const auto& c : columns) catalogue[*c.id] = ColumnDef(*c.id, c.caption, c.name, c.width, kGroupName);
  columnSets["Default"] = {ColumnSpec(COL_TRADE_PRICE, "Price", 100, 1), ColumnSpec(COL_TRADE_SIZE, "Size", 70, 1),
                           ColumnSpec(COL_TRADE_TIME, "Time", 100, 0),   ColumnSpec(COL_TICK, "", 10, 1),
                           ColumnSpec(COL_EXCHANGE, "Exchange", 80, 1),  ColumnSpec(COL_SALE_CONDITION, "Sale Cond", 40, 1)};
}

// Builds all cells of a row once from the trade; only the colours are looked up later, when the
// grid asks for them. A tick other than 'U' or 'D' gets no cell.
OptionTradeRow::OptionTradeRow(const Trade& print, char t, std::shared_ptr<const TradeRowColors> c)
    : RowData(0, true), printKind(print.insidePosition), tick(t), colours(std::move(c)) {
  if (tick == 'U' || tick == 'D') {
    auto cell = std::make_shared<TickCell>(tick);
    cell->SetColorMode(3);
    SetCell(COL_TICK, cell);
  }
  SetCell(COL_TRADE_PRICE, std::make_shared<PriceCell>(print.price, std::pair<int32_t, int32_t>{2, 6}));
  SetCell(COL_TRADE_SIZE, std::make_shared<SizeCell>(print.size));
  SetCell(COL_TRADE_TIME, std::make_shared<TimeFormatCell>(CellTime{CellTicks(print.time)}, &TimePatternHMS));
  // An inside cell is made when at least one of its two sides is nonzero, so a trade without
  // market data leaves the column blank.
  if (print.bid != 0 || print.ask != 0)
    SetCell(COL_INSIDE_MARKET, std::make_shared<InsidePriceCell>(std::pair{print.bid, print.ask}, 2, 4));
  if (print.bidSize != 0 || print.askSize != 0)
    SetCell(COL_INSIDE_MARKET_DEPTH, std::make_shared<InsideSizeCell>(print.bidSize, print.askSize));
  SetCell(COL_EXCHANGE, std::make_shared<StringCell>(print.market));
  SetCell(COL_SALE_CONDITION, std::make_shared<StringCell>(print.condition));
  SetCell(COL_VOLUME, std::make_shared<SizeCell>(print.size));
}

// The trade's position against the inside market runs from -2 to 2 and picks entry 0 to 4 of the
// layout's colours: -2 reads the first, 2 the fifth. Other positions, and rows made without a
// layout, take the grid's default.
uint32_t OptionTradeRow::GetTextColor() const {
  if (!colours || printKind < -2 || printKind > 2) return GridColor::kDefault;
  return colours->textColorByPosition[printKind + 2];
}

// Uses the same index as the text colour, so the two colour arrays must stay in the same order.
uint32_t OptionTradeRow::GetBackgroundColor() const {
  if (!colours || printKind < -2 || printKind > 2) return GridColor::kDefault;
  return colours->backColorByPosition[printKind + 2];
}

// ---- the implementation object

NBOptionTimeAndSalesWndImpl::NBOptionTimeAndSalesWndImpl(NBOptionTimeAndSalesWnd* w) : window(w), rows(w, kRows) {
  symbolBox = std::make_unique<EditDrop>(
      100, [this](const EditDrop::Entry& e) { OnSymbolEntered(e.key); }, 37, EditDrop::editable_type::editable, true,
      true, false, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,", 35, false, 0xFFFFFF, 0xC8FFC8, 0);
  // The three drop-only lists differ in id and handler alone. Their handlers work with the entry's
  // key text, not its number.
  auto pick = [&](unsigned id, std::function<void(const EditDrop::Entry&)> chosen) {
    return std::make_unique<EditDrop>(id, std::move(chosen), 36, EditDrop::editable_type::drop_only, true, false, true,
                                      nullptr, -1, true, 0xFFFFFF, 0xC8FFC8, 0);
  };
  expirationBox = pick(101, [this](const EditDrop::Entry& e) { OnExpirationChosen(e.key); });
  strikeBox = pick(102, [this](const EditDrop::Entry& e) { OnStrikeChosen(e.key); });
  rootBox = pick(103, [this](const EditDrop::Entry& e) { OnRootChosen(e.key); });
  sideChoice = std::make_unique<EditRadio>(
      103, std::vector<EditOption>{{'C', "Call", 0x50B450, 0xFFFFFF}, {'P', "Put", 0x50B450, 0xFFFFFF}},
      [this](int32_t value) { OnSideChosen(static_cast<char>(value)); }, 0xFFFFFF, 0xC8FFC8, 0);
  // Before a chain is known the root list offers the standard root alone.
  rootBox->SetItems({EditDrop::Entry("Standard", 0)});
}

// The alive flag is cleared first, so a chain answer that comes later finds it false or gone. The
// underlier's data and the option's quote are then told to forget this object, which they would
// otherwise go on calling.
NBOptionTimeAndSalesWndImpl::~NBOptionTimeAndSalesWndImpl() {
  *alive_ = false;
  if (underlierData) underlierData->Detach(this);
  if (optionQuote) optionQuote->Set()->RemoveAll(Slot());
  rows.SetCapacity(0);
}

// With the underlier ".ABC" both ".ABC" and "ABC" are standard; with "ABC" only "ABC" is.
bool NBOptionTimeAndSalesWndImpl::IsStandardRoot(const std::string& root) const {
  return root == underlier || (!underlier.empty() && underlier[0] == '.' && root == underlier.substr(1));
}

double NBOptionTimeAndSalesWndImpl::UnderlierLow() const {
  if (!underlierData) return 0;
  // The low of the day as the market data summary holds it.
  return underlierData->impl->summary.low;
}

// Takes the answer to the permission request and starts over for a new underlier. On a refusal the
// data goes and underlier stays; SymbolSet recognises that state by the missing data.
void NBOptionTimeAndSalesWndImpl::SetSymbolImpl(const std::string& symbol, bool permitted) {
  if (!permitted) {
    symbolBox->Select("");
    if (underlierData) underlierData->Detach(this);
    underlierData.reset();
    return;
  }
  underlier = symbol;
  symbolBox->Select(symbol);
  // The same symbol with its data at hand keeps its chain, choices and option; only the box was
  // refreshed.
  if (underlierData && underlierData->GetSymbol() == symbol) return;
  if (underlierData) underlierData->Detach(this);
  underlierData.reset();
  // With the choices emptied first, ApplyFilters can find no option, so it drops the old one and
  // its rows. rootText is left alone because SymbolSet has already set it for the new symbol.
  expirationText.clear();
  strikeText.clear();
  side = 0;
  ApplyFilters();
  underlierData = std::make_shared<MarketData::Data>(window->Context().MarketData(), symbol);
  underlierData->Attach(this, MarketData::FieldMask(0));
  // OnChainLoaded adds to these sets without emptying them, so expirations, strikes or roots left
  // over here would turn up in the new underlier's lists.
  options.clear();
  expirations.clear();
  strikes.clear();
  roots.clear();
  rootList.clear();
  chainMissing = false;
  window->ShowChainNote();
  // The answer may come after this object is gone. The callback therefore holds the alive flag
  // weakly and does nothing unless the flag still exists and is true.
  if (SecurityMaster* master = window->Context().SecurityMaster())
    master->RequestOptionData(
        symbol,
        [this, alive = std::weak_ptr<bool>(alive_)](std::shared_ptr<const FullOptionChain> chain) {
          if (auto a = alive.lock(); a && *a) OnChainLoaded(chain);
        },
        this);
}

void NBOptionTimeAndSalesWndImpl::OnChainLoaded(const std::shared_ptr<const FullOptionChain>& chain) {
  // An answer for an earlier symbol is dropped: if the user went from one symbol to another while
  // the first chain was on its way, its underlier no longer matches.
  if (!chain || !underlierData || chain->underlier != underlierData->GetSymbol()) return;
  options = chain->options;
  for (const auto& o : options) {
    if (!o) continue;
    expirations.insert(o->expiry);
    strikes.insert(o->strike);
    if (o->root) roots[o->root->root] = o->root->contractTypeCode;
    // If the option on display belongs to this chain, the choosers are set from its entry before
    // the lists are filled, so the narrowing already works with its expiration and strike.
    if (optionQuote && optionQuote->symbol == o->symbol) SelectFromOption(*o);
  }
  rootList.clear();
  for (const auto& [root, type] : roots) rootList.push_back(root);
  FillChoiceLists();
  // Mend: a chain without options leaves the lists empty, and the window says so; with the
  // lists left empty without a word the trader could not tell a missing chain from one on
  // its way.
  chainMissing = options.empty();
  window->ShowChainNote();
  // SetSymbolImpl dropped the option, so a sub-symbol the window still has is set again now. No
  // second permission request follows as long as the symbol is still the underlier and its data is
  // held.
  window->SymbolSet();
}

// A root that is not standard is shown as type name, blank, root, such as "Mini ABC7", or as the
// root alone if its type has no name. OnRootChosen and ApplyFilters take this text apart at the
// first blank, so its form must not change without them.
std::string NBOptionTimeAndSalesWndImpl::RootEntryText(const std::string& root, int32_t contractType) const {
  if (IsStandardRoot(root)) return "Standard";
  const SecurityMaster* master = window->Context().SecurityMaster();
  const std::string name = master ? master->ContractTypeName(contractType) : std::string();
  return name.empty() ? root : name + " " + root;
}

void NBOptionTimeAndSalesWndImpl::FillChoiceLists() {
  std::vector<EditDrop::Entry> e, s, r;
  for (int64_t x : expirations) e.emplace_back(FormatExpiryDate(x), -1);
  for (double x : strikes) s.emplace_back(Strike2(x), -1);
  // With a single root there is nothing to choose, and the list is set empty.
  if (roots.size() > 1) {
    int32_t id = 1;
    for (const auto& [root, type] : roots) r.emplace_back(RootEntryText(root, type), id++);
  }
  expirationBox->SetItems(e);
  strikeBox->SetItems(s);
  rootBox->SetItems(r);
  // Narrowing enables entries by key, so it has to follow SetItems.
  NarrowChoices();
  ShowNearestStrike();
}

// The way back from ApplyFilters: an option is given and the choices follow. It sets the fields
// and boxes directly and does not call ApplyFilters, so the group is not told about an option that
// is already set.
void NBOptionTimeAndSalesWndImpl::SelectFromOption(const OptionInfo& o) {
  expirationText = FormatExpiryDate(o.expiry);
  strikeText = Strike2(o.strike);
  side = o.putCall;
  rootText = o.root ? o.root->root : std::string();
  expirationBox->Select(expirationText);
  strikeBox->Select(strikeText);
  std::string rootShown = rootText;
  if (IsStandardRoot(rootText)) {
    rootShown = "Standard";
  } else if (const SecurityMaster* master = window->Context().SecurityMaster(); master && o.root) {
    const std::string name = master->ContractTypeName(o.root->contractTypeCode);
    if (!name.empty()) rootShown = name;
  }
  rootBox->Select(rootShown);
  sideChoice->Select(side);
}

void NBOptionTimeAndSalesWndImpl::OnSymbolEntered(const std::string& text) {
  std::shared_ptr<Group> group = window->GetGroup();
  if (!text.empty()) {
    std::string expanded = text;
    if (QVConfig* c = window->Config()) expanded = c->ExpandStockShortcut(text);
    // The symbol is not taken over here. It goes to the group, and only if it differs from the
    // window's; SymbolSet does the rest.
    if (group && expanded != window->QVBaseWnd::GetSymbol()) group->SetSymbol(expanded, 0, "", {});
  }
  if (group) Group::GetPrimaryState(group).Clear();
}

void NBOptionTimeAndSalesWndImpl::OnExpirationChosen(const std::string& text) {
  if (text.empty()) return;
  expirationText = text;
  if (side == 0) side = 'C';
  // An expiration chosen before a strike gets a default strike, the one nearest the underlier's
  // low. With a low of 47.30 and strikes 45, 47.5 and 50 that is "47.50". For an underlier with a
  // leading dot, or without data, the reference is 0 and the lowest strike is taken.
  if (strikeText.empty()) {
    rootBox->Select("Standard");
    const int64_t expiry = ParseExpiryDate(expirationText, 22);
    const bool index = underlier.empty() || underlier[0] == '.';
    const double reference = !underlierData || index ? 0 : UnderlierLow();
    std::shared_ptr<const OptionInfo> picked;
    strikeText = Strike2(optionts::NearestStrike(options, rootText, expiry, side, reference, &picked));
    if (std::shared_ptr<Group> group = window->GetGroup())
      group->SetSymbol(underlier, window->GetGroupIndex(), picked ? picked->symbol : std::string(), {});
    SetOption("");
  }
  ApplyFilters();
}

void NBOptionTimeAndSalesWndImpl::OnStrikeChosen(const std::string& text) {
  if (text.empty()) return;
  strikeText = text;
  ApplyFilters();
}

// Undoes RootEntryText: "Mini ABC7" gives "Mini" for the box and "ABC7" for the lookup, while a
// text without a blank serves as both. "Standard" stands for the underlier itself.
void NBOptionTimeAndSalesWndImpl::OnRootChosen(const std::string& text) {
  if (text.empty()) return;
  std::string boxText, root;
  if (text == "Standard") {
    root = underlier;
    boxText = "Standard";
  } else {
    const size_t blank = text.find(' ');
    boxText = blank == std::string::npos ? text : text.substr(0, blank);
    root = blank == std::string::npos ? text : text.substr(blank + 1);
  }
  rootText = WithoutDot(root);
  rootBox->Select(WithoutDot(boxText));
  // Tells the next ApplyFilters to keep the box's entry; otherwise it would blank the box when no
  // option fits the new root. The flag holds for that one call.
  rootChosen = true;
  ApplyFilters();
}

void NBOptionTimeAndSalesWndImpl::OnSideChosen(char s) {
  side = s;
  ApplyFilters();
}

// Every choice ends here. An option is looked for once expiration, strike and side are all set,
// with the underlier as root if none was chosen, and it must match all four. Whether or not one is
// found, the boxes are then set again from the stored texts and the lists narrowed.
void NBOptionTimeAndSalesWndImpl::ApplyFilters() {
  const bool chosen = !expirationText.empty() && !strikeText.empty() && side != 0;
  if (chosen && rootText.empty()) {
    rootText = WithoutDot(underlier);
    rootBox->Select("Standard");
  }
  std::shared_ptr<const OptionInfo> found;
  if (chosen && !rootText.empty()) {
    const int64_t expiry = ParseExpiryDate(expirationText, 22);
    const double strike = ParseDouble(strikeText);
    for (const auto& o : options)
      if (o && o->root && o->root->root == rootText && o->expiry == expiry && Same(o->strike, strike) && o->putCall == side) {
        found = o;
        break;
      }
  }
  if (found) {
    std::shared_ptr<Group> group = window->GetGroup();
    // The group is told only when its symbol or the window's option would change, so applying the
    // same choices again does not set it anew.
    if (group && (group->GetSymbol() != underlier || window->GetSubSymbol() != found->symbol))
      group->SetSymbol(underlier, window->GetGroupIndex(), found->symbol, {});
  }
  SetOption("");
  expirationBox->Select(expirationText);
  strikeBox->Select(strikeText);
  std::string rootShown;
  if (rootChosen) {
    rootChosen = false;
    rootShown = rootBox->GetSelectedKey();
  }
  if (!rootText.empty() && found && found->root) {
    rootShown = RootEntryText(found->root->root, found->root->contractTypeCode);
    // The box shows the part before the blank, "Mini" for "Mini ABC7". Without a blank, find gives
    // npos and the whole text stays.
    rootShown = rootShown.substr(0, rootShown.find(' '));
  }
  rootBox->Select(rootShown);
  NarrowChoices();
  ShowNearestStrike();
  // With no side chosen, -1 is passed, which is the value of neither 'C' nor 'P'.
  sideChoice->Select(side ? side : -1);
}

// Turns the chosen texts back into values; an empty text means no limit. The caption functions
// passed on are the ones FillChoiceLists built the keys with, as keys made in another way would
// match no entry.
void NBOptionTimeAndSalesWndImpl::NarrowChoices() {
  std::optional<int64_t> expiry;
  std::optional<double> strike;
  if (!expirationText.empty()) expiry = ParseExpiryDate(expirationText, 22);
  if (!strikeText.empty()) strike = ParseDouble(strikeText);
  optionchoice::NarrowChoices(options, expiry, strike,
                              {*expirationBox, *strikeBox, *rootBox, Strike2, [this](const OptionInfo& o) {
                                 // The root needs no check, because the shared function asks for a
                                 // caption only for options that have one.
                                 return RootEntryText(o.root->root, o.root->contractTypeCode);
                               }});
}

// Until a strike is chosen, brings the highest strike strictly below the underlier's low into
// view: 45 for a low of 47.30 with strikes 45, 47.5 and 50. OnExpirationChosen differs in looking
// on both sides. strikeText stays empty, so this counts as no choice, and without a low no
// positive strike qualifies.
void NBOptionTimeAndSalesWndImpl::ShowNearestStrike() {
  if (!strikeText.empty() || !underlierData) return;
  const double reference = UnderlierLow();
  double best = 99999.99;
  bool found = false;
  double shown = 0;
  for (double s : strikes)
    if (s < reference && reference - s < best) {
      best = reference - s;
      shown = s;
      found = true;
    }
  if (found) strikeBox->ShowKey(Strike2(shown));
}

// Moves the window from one option's quote to another; an empty symbol moves it to an empty quote,
// which clears the rows. optionQuote is thus set after the first call, even with no option chosen.
void NBOptionTimeAndSalesWndImpl::SetOption(const std::string& symbol) {
  std::shared_ptr<Quote> quote = symbol.empty() ? nullptr : window->Context().MarketData().Quotes().Get(symbol, true);
  if (!quote) quote = std::make_shared<Quote>(window->Context().MarketData());  // a standalone empty quote
  if (quote == optionQuote) return;
  // Each empty quote is a new object, so the comparison above cannot tell that the window is
  // already empty; this test does.
  if (symbol.empty() && optionQuote && optionQuote->symbol.empty()) return;
  if (optionQuote) optionQuote->Set()->RemoveAll(Slot());
  optionQuote = quote;
  optionSymbol = symbol;
  optionQuote->Set()->AddSlot(Slot(), {static_cast<filter_code_t>(-1)});
  // The option's details may be known already; if not, the kRspOptionInfo message sets the
  // choosers later.
  if (optionQuote->detail && optionQuote->detail->optionInfo) SelectFromOption(*optionQuote->detail->optionInfo);
  ReloadTrades();
}

void NBOptionTimeAndSalesWndImpl::ReloadTrades() {
  if (!optionQuote) return;
  // Going down to no capacity and back empties the grid before it is filled again.
  rows.SetCapacity(0);
  rows.SetCapacity(kRows);
  // These two values start the chain of ticks, since the first row has no row before it: the last
  // price, or the open while there is no last, and up only if the last is above the open.
  lastPrice = Same(optionQuote->last, 0) ? optionQuote->openPrice : optionQuote->last;
  tick = optionQuote->last > optionQuote->openPrice + kPriceTolerance ? 'U' : 'D';
  const std::vector<Trade> prints = optionts::ReloadOrder(optionQuote->trades);
  // Oldest first matters: AddTradeRow compares each price with the one added before it, and live
  // trades then carry on from the newest.
  for (const Trade& t : prints) AddTradeRow(t);
  if (!prints.empty()) AppLog(kGroupName, optionSymbol + " shows " + std::to_string(prints.size()) + " prints");
}

// Serves both the reload and live trades, so lastPrice and tick run on from one to the other.
void NBOptionTimeAndSalesWndImpl::AddTradeRow(const Trade& print) {
  tick = optionts::NextTick(lastPrice, print.price, tick);
  // Rows share the layout as their source of colours, so a change of its colours reaches rows
  // already in the grid.
  std::shared_ptr<const TradeRowColors> colours = window->layout;
  rows.Add(std::make_shared<OptionTradeRow>(print, tick, std::move(colours)));
}

void NBOptionTimeAndSalesWndImpl::HandleMessage(const Message* message) {
  if (!message) return;
  using namespace QuoteMessages;
  switch (message->type) {
    case kRspL1:
    case kRspL1Change:
      // The low may have moved, and with it the strike to show.
      ShowNearestStrike();
      return;
    case kRspOptionInfo:
      if (optionQuote && message->text == optionQuote->symbol && optionQuote->detail && optionQuote->detail->optionInfo)
        SelectFromOption(*optionQuote->detail->optionInfo);
      return;
    case kRspOptionTradeStatic:
      if (message->text == optionSymbol) ReloadTrades();
      return;
    case kRspOptionTradeUpdate: {
      if (!optionQuote || message->text != optionQuote->symbol) return;
      const auto* m = static_cast<const MsgRspOptionTradeUpdate*>(message);
      // The message only identifies the trade; the row is built from the quote's own copy, which
      // also carries bid, ask and condition. The trade must therefore be in the quote's list by
      // now. The first match is added, and without one no row appears.
      for (const Trade& t : optionQuote->trades)
        if (t.time == m->time && t.market == m->market && t.price == m->price && t.size == m->size) {
          AddTradeRow(t);
          return;
        }
      return;
    }
    default:
      return;
  }
}

// ---- the window

NBOptionTimeAndSalesWnd::NBOptionTimeAndSalesWnd(const nbui::frame::WindowContext& context) : nbui::grid::QVColumnedWnd2(context), impl(std::make_unique<NBOptionTimeAndSalesWndImpl>(this)) {}

// The boxes belong to impl but are attached to this window, so they are detached while both exist.
// Resetting impl here, not with the members, lets its destructor work on a window that is still
// whole.
NBOptionTimeAndSalesWnd::~NBOptionTimeAndSalesWnd() {
  *alive_ = false;
  for (nbui::draw::IWindowElement* e : std::initializer_list<nbui::draw::IWindowElement*>{
           impl->symbolBox.get(), impl->strikeBox.get(), impl->expirationBox.get(), impl->rootBox.get(),
           impl->sideChoice.get()})
    e->Detach();
  impl.reset();
}

QVWnd* NewNBOptionTimeAndSalesWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) NBOptionTimeAndSalesWnd(context); }

void InstallOptionTimeAndSalesWnd() {
  SetLayoutTypeMaker("Option Time && Sales", [](nbconfig::QVConfig*) { return std::make_shared<LayoutOptionTimeAndSales>(); });
}

bool NBOptionTimeAndSalesWnd::Create(std::shared_ptr<Layout> l) {
  // The type is checked before the static cast. With a layout of another kind the member stays
  // null, GetLayout falls back on the base class and rows take default colours.
  layout = l && nb_adt::is<LayoutOptionTimeAndSales>(*l) ? std::static_pointer_cast<LayoutOptionTimeAndSales>(l) : nullptr;
  // The symbol box types as symbol entries do: the comma cycles the suffixes.
  impl->symbolBox->EnableSymbolEntry();
  // A separator without extent for now; LayOutStrip replaces it when the strip's height and the
  // client width are known.
  impl->separator = std::make_shared<DEBackground>(RECT{0, 10, 0, 10}, GetColor(0x100001B));
  AddElement(impl->separator);
  return QVColumnedWnd2::Create(std::move(l));
}

std::shared_ptr<Layout> NBOptionTimeAndSalesWnd::GetLayout() {
  return layout ? std::shared_ptr<Layout>(layout) : QVColumnedWnd2::GetLayout();
}

void NBOptionTimeAndSalesWnd::LoadColumns() { QVColumnedWnd2::LoadColumns(); }

void NBOptionTimeAndSalesWnd::OnEmbedApply() {
  // The strip goes first because it sets stripHeight, from which GetContentSize works out where
  // the list begins.
  LayOutStrip();
  QVColumnedWnd2::OnEmbedApply();
}

// The strip: symbol, expiration, strike, root and side in one line, sized on the font.
void NBOptionTimeAndSalesWnd::LayOutStrip() {
  NBOptionTimeAndSalesWndImpl& d = *impl;
  // Measuring and placing need the window, so before it exists this does nothing and leaves the
  // boxes unattached.
  if (!GetSafeHwnd()) return;
  for (nbui::draw::IWindowElement* e : std::initializer_list<nbui::draw::IWindowElement*>{
           d.symbolBox.get(), d.strikeBox.get(), d.expirationBox.get(), d.rootBox.get(), d.sideChoice.get()})
    if (!attached_) {
      e->AttachTo(this);
      e->SetVisible(true);
    }
  // The boxes are attached on the first pass only; later passes just set fonts, places and colours
  // again.
  attached_ = true;
  const auto& style = GridImpl().style;
  const std::string& face = style.FNN.value;
  const double points = style.FNS.Points();
  if (!face.empty() && points > 0) {
    const int px = PointsToPixelsDirect(points);
    // The symbol is drawn a fifth larger than the list's font and the other choosers a sixth
    // smaller, cut to whole pixels: 16 gives 19 and 13.
    const int large = static_cast<int>(px * 1.2), small = static_cast<int>(px * 0.8333333333333334);
    CFont* regularSmall = QVResources::Get().GetFont(face, small, false, false, false, false, true);
    CFont* boldSmall = QVResources::Get().GetFont(face, small, true, false, false, false, true);
    CFont* boldLarge = QVResources::Get().GetFont(face, large, true, false, false, false, true);
    d.symbolBox->SetFont(boldLarge, boldLarge);
    for (EditDrop* box : {d.expirationBox.get(), d.strikeBox.get(), d.rootBox.get()}) box->SetFont(regularSmall, boldSmall);
    d.sideChoice->SetFont(boldSmall);
  }
  // Without a usable font in the layout the box may have none either, and a bold Arial stands in
  // so the strip can be measured.
  CFont* symbolFont = d.symbolBox->Impl().font;
  if (!symbolFont) symbolFont = QVResources::Get().GetFont("Arial", PointsToPixelsDirect(9), true, false, false, false, true);
  CFont* dateFont = d.expirationBox->Impl().font ? d.expirationBox->Impl().font : symbolFont;
  nbui::draw::TextMeasurer measurer(RECT{0, 0, 0, 0});
  // Sample texts stand for the widest expected entries, so the boxes keep their width whatever is
  // chosen.
  SIZE s1 = measurer.GetTextExtent("ZXZZTA", QVResources::TextFontOf(symbolFont));
  SIZE s2 = measurer.GetTextExtent("Dec 33, '99", QVResources::TextFontOf(dateFont));
  // A text height of 16 gives a margin m of 5 and a gap g of 2: boxes 18 high from 2 to 20, in a
  // strip of 22. The gap is at least 1, even for text less than 8 high.
  const int h = s1.cy, m = h / 3, g = std::max(1, h / 8);
  s1.cy = s2.cy = h + g;
  s1.cx = s1.cx * 6 / 5 + m;
  s2.cx = s2.cx * 6 / 5 + m;
  d.stripHeight = h + 3 * g;
  d.symbolBox->SetPlacement(RECT{m, g, m + s1.cx, g + s1.cy}, 0, 0);
  // The symbol box ends at m plus its width, so starting here leaves three margins before the
  // expiration; the boxes after it stand one margin apart.
  int x = s1.cx + 4 * m;
  for (EditDrop* box : {d.expirationBox.get(), d.strikeBox.get(), d.rootBox.get()}) {
    box->SetPlacement(RECT{x, g, x + s2.cx, g + s2.cy}, -1, -1);
    x += s2.cx + m;
  }
  d.sideChoice->SetPlacement(RECT{x, g, x + s1.cx, g + s1.cy});
  const COLORREF text = GetColor(0x1000018), face2 = GetColor(0x1000001), back = GetColor(0x1000002);
  for (EditDrop* box : {d.symbolBox.get(), d.expirationBox.get(), d.strikeBox.get(), d.rootBox.get()})
    box->SetColors(text, face2, back);
  const COLORREF up = GetColor(0x1000007);
  d.sideChoice->SetOptions({{'C', "Call", up, text}, {'P', "Put", up, text}});
  d.sideChoice->SetColors(face2, text, back);
  CRect client;
  CWnd::GetClientRect(&client);
  // The old line has to be taken out first, or each new layout would leave one more in the window.
  if (d.separator) RemoveElement(d.separator);
  d.separator = std::make_shared<DEBackground>(RECT{0, d.stripHeight, client.right, d.stripHeight + LinePx()},
                                               GetColor(0x100001B));
  AddElement(d.separator);
  // The note is sized on the list's client area, so it is made again after a new layout.
  if (d.chainMissing) ShowChainNote();
}

std::string NBOptionTimeAndSalesWnd::ChainNoteText(const std::string& underlier) {
  return "No options are listed for " + underlier + ".";
}

// Brings the note in line with chainMissing, so it is called both to show and to take away. An old
// note is always removed first, from the list that was given it, which is why that list is
// remembered in chainNoteHost.
void NBOptionTimeAndSalesWnd::ShowChainNote() {
  NBOptionTimeAndSalesWndImpl& d = *impl;
  // The rows are the list's: the note is drawn by the list, over its first lines.
  nbui::grid::ColumnedListBox* list = ListBox();
  if (d.chainNote && d.chainNoteHost) d.chainNoteHost->RemoveElement(d.chainNote);
  d.chainNote.reset();
  d.chainNoteHost = nullptr;
  if (!d.chainMissing || !list || !list->GetSafeHwnd()) {
    // The repaint wipes a note that was just removed from the rows.
    if (list && list->GetSafeHwnd()) list->plat::CListBox::Invalidate(FALSE);
    return;
  }
  CRect client;
  list->plat::CListBox::GetClientRect(&client);
  const int top = DpiPoints::ToPixels(6);
  CFont* font = QVResources::Get().GetFont("Arial", PointsToPixelsDirect(9), true, false, false, false, true);
  // The note keeps a margin of 8 points on both sides, but its right edge never comes closer than
  // 200 points, so in a narrow list it runs past the border instead of shrinking away.
  d.chainNote = std::make_shared<nbui::draw::DETextInRect>(
      ChainNoteText(d.underlier),
      RECT{DpiPoints::ToPixels(8), top, std::max<LONG>(client.right - DpiPoints::ToPixels(8), DpiPoints::ToPixels(200)),
           top + DpiPoints::ToPixels(18)},
      QVResources::TextFontOf(font), GetColor(0x1000018), 0);
  list->AddElement(d.chainNote);
  d.chainNoteHost = list;
  list->plat::CListBox::Invalidate(FALSE);
}

RECT NBOptionTimeAndSalesWnd::GetContentSize() {
  RECT r = QVColumnedWnd2::GetContentSize();
  // The list begins below the strip and its line, and never below the bottom, so a very low window
  // gives an empty area and not a negative one.
  r.top = std::min<LONG>(r.bottom, impl->stripHeight + 3 * LinePx());
  return r;
}

void NBOptionTimeAndSalesWnd::SymbolSet() {
  NBOptionTimeAndSalesWndImpl& d = *impl;
  const std::string symbol = QVBaseWnd::GetSymbol();
  const std::string sub = GetSubSymbol();
  // The option's own root wins over the symbol: "!ABC7/X" under the underlier "ABC" gives "ABC7".
  // This must come before SetSymbolImpl, which relies on rootText being set.
  if (!sub.empty())
    d.rootText = RootOfOptionSymbol(sub);
  else if (!symbol.empty())
    d.rootText = WithoutDot(symbol);
  // Mend: a symbol refused ("not permitted") drops the underlier's data but keeps the
  // underlier; that symbol typed again is asked about again, else the window kept an empty
  // box and took neither the symbol nor its chain.
  const bool dropped = !symbol.empty() && !d.underlierData;
  if (symbol != d.underlier || dropped) {
    // A newer request drops the answer of an older one.
    d.pendingPermission = std::make_shared<PermissionCallback>(
        [this, alive = std::weak_ptr<bool>(alive_)](const std::string& s, bool ok) {
          if (auto a = alive.lock(); a && *a && impl) impl->SetSymbolImpl(s, ok);
        });
    if (SecurityMaster* master = Context().SecurityMaster())
      master->CheckSymbolPermission(symbol, d.pendingPermission);
    else
      d.SetSymbolImpl(symbol, true);
  }
  // An option already on display is not set again, so SymbolSet may run repeatedly, as it does
  // after each chain.
  if (!sub.empty() && (!d.optionQuote || d.optionQuote->symbol != sub)) d.SetOption(sub);
}

// A letter typed over the list starts a symbol entry in the box, and true marks it as used. Other
// characters are left to the grid.
bool NBOptionTimeAndSalesWnd::OnChar(UINT c, LPARAM flags) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (!letter) return false;
  impl->symbolBox->ForwardChar(static_cast<char32_t>(c), flags);
  return true;
}

BOOL NBOptionTimeAndSalesWnd::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_CHAR && impl->symbolBox) {
    const auto& edit = impl->symbolBox->Impl().edit;
    // Characters meant for the box's own edit field must pass, or they would be forwarded to the
    // box instead of being typed in the normal way.
    const bool inBox = edit && edit->GetSafeHwnd() && msg->hwnd == edit->GetSafeHwnd();
    if (!inBox && OnChar(static_cast<UINT>(msg->wParam), msg->lParam)) return TRUE;
  }
  return QVColumnedWnd2::PreTranslateMessage(msg);
}

}  // namespace nbui::options
