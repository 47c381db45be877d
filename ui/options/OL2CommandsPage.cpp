/*
 * Edits the user's named option order commands on an HTML page: their definitions, and which
 * command a double-click in the option chain runs. InitValues copies the stored commands and takes
 * a snapshot, LoadHtml fills the controls, SaveHtml follows the typing, and the button handlers
 * change the page's copies. PassValues then commits those copies or, after a cancel, restores the
 * snapshot. The chain boxes are different: a click there changes the configuration at once. The
 * load state decides which steps may run, and Suppress guards keep the page's own writes from
 * being taken for the user's edits.
 */
#include "ui/options/OL2CommandsPage.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "commands/CommandManager.h"
#include "commands/CommandOptions.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigTrading.h"
#include "runtime/TextHelpers.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/HtmlStyle.h"
#include "ui/options/OptionPageOps.h"
#include "ui/options/OptionsQuoteWnd.h"

using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;

using nbconfig::CommandsLinkOf;
using nbconfig::QVConfig;
using nbconfig::QVConfigOptionDefaults;
using nbconfig::RightsOf;
using nbconfig::TradingOf;
using nbconfig::chainclickchoice;
using nbconfig::kChainAsk;
using nbconfig::kChainBid;
using nbconfig::kChainOther;
using plat::CWnd;
using nbui::html::AttachEventProperty;
using nbui::html::ComPtr;
using nbcommands::CommandManager;
using nbcommands::CommandOptions;
using nbcommands::MakeCommand;
using nbcommands::OL2CommandDef;
using nbcommands::QVConfigCommands;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;
using nbui::html::HTMLSetElementColorById;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
using nbui::html::HtmlElementCollection;
using nbui::html::HtmlEvent;
using nbui::html::QVFormWindowsHtml;

namespace nbui::options {

using nbrt::AppendFixed;
using nbrt::ParseDouble;

namespace {

constexpr const char* kList = "CommandNames";
constexpr const char* kName = "CommandNameToAdd";
constexpr const char* kAdd = "ButtonAddCmd";
constexpr const char* kUpdate = "ButtonUpdtCmd";
constexpr const char* kRemove = "ButtonRemoveCmd";

// OnReady attaches a property-change handler to each of these, so a new editor control has to be
// listed here for its edits to be noticed.
constexpr const char* kEditorFields[] = {
    "options_market",      "order_type",          "tif",             "side_buy",        "side_sell",
    "target",              "incprice",            "closingQuantity", "closingFraction", "closingFractionCheck",
    "closingQuantityCheck", "openingQuantity",    "openingTotalBP",  "openingAvailBP",  "openingDollar",
    "openingQuantityCheck", "openingTotalBPCheck", "openingAvailBPCheck", "openingDollarCheck", "ticketfill",
    "sendorder",           kName};

// The opening radios and their boxes, by opening mode.
constexpr const char* kOpeningRadios[] = {"openingQuantityCheck", "openingTotalBPCheck", "openingAvailBPCheck",
                                          "openingDollarCheck"};
// Runs parallel to kOpeningRadios: the same index names a radio, its box and the definition's
// openingBase, so both arrays must keep one order.
constexpr const char* kOpeningBoxes[] = {"openingQuantity", "openingTotalBP", "openingAvailBP", "openingDollar"};

// The position is the stored code, for example "Mid" is 2 and "Position Cost Basis %" is 8.
// Reordering would change the meaning of stored commands.
constexpr const char* kPriceTargets[] = {"Bid",           "Ask",           "Mid",
                                         "Last",          "Prev Close",    "Position Price",
                                         "Position Cost Basis", "Position Price %", "Position Cost Basis %"};

struct ChainBox {
  const char* id;
  chainclickchoice key;
};
constexpr ChainBox kChainBoxes[] = {{"chaincommandbid", kChainBid}, {"chaincommandask", kChainAsk},
                                    {"chaincommandother", kChainOther}};

bool Checked(const HtmlDoc& doc, std::string_view id) {
  // A failed read counts as unchecked.
  bool on = false;
  return doc.GetChecked(id, on) && on;
}

std::string Text(const HtmlDoc& doc, std::string_view id) {
  std::string text;
  doc.GetValue<std::string>(id, text);
  return text;
}

std::string SelectedValue(const HtmlDoc& doc, std::string_view id) {
  std::string text;
  doc.GetSelectedValue<std::string>(id, text);
  return text;
}

// A typed number; letters and anything unreadable read as 0.
double Number(std::string_view text) {
  // The finite test also turns an infinity or a NaN into 0, so neither can enter a definition.
  const double v = ParseDouble(text);
  return std::isfinite(v) ? v : 0;
}

// The price offset as typed: one leading "+" allowed.
double Offset(std::string text) {
  // Blanks before the plus go with it: " +0.05" becomes "0.05". A minus is left for the parser.
  const size_t at = text.find_first_not_of(" \t");
  if (at != std::string::npos && text[at] == '+') text.erase(0, at + 1);
  return Number(text);
}

// Two to four decimals, a sign before any value that is not 0.
std::string OffsetText(double v) {
  std::string digits;
  AppendFixed(digits, std::fabs(v), 2, 4);
  // The sign is decided on the formatted digits, so a value that rounds away, such as -0.00001,
  // shows as "0.00" and not "-0.00".
  if (digits.find_first_not_of("0.") == std::string::npos) return digits;
  return (v > 0 ? "+" : "-") + digits;
}

std::string AmountText(double v) {
  std::string text;
  // Without forced decimals 10 shows as "10" and 2.5 as "2.5".
  AppendFixed(text, v, 0, 6);
  return text;
}

// Command names hold letters and digits only: a "/" or ":" would break the stored text.
std::string LettersAndDigits(const std::string& text) {
  std::string kept;
  for (char c : text)
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) kept += c;
  return kept;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  // Two names are equal when neither sorts before the other, so "buy1" matches "Buy1".
  const optionsquote::CommandNameLess less;
  return !less(a, b) && !less(b, a);
}

// Null when the configuration's commands link is empty or of another type; the callers test for
// it.
QVConfigCommands* CommandsOf(QVConfig& c) { return dynamic_cast<QVConfigCommands*>(CommandsLinkOf(&c)); }

void ListItems(const HtmlDoc& doc, std::vector<std::string>& items, std::vector<bool>& selected) {
  doc.GetChildTextsAndFlags(kList, items, "selected", selected);
  // The flags are brought to the length of the names, so that callers can index both with one
  // counter.
  selected.resize(items.size(), false);
}

void ShowSide(const HtmlDoc& doc, char side) {
  // B, C and F show as buy, any other letter as sell.
  const bool buy = side == 'B' || side == 'C' || side == 'F';
  doc.SetChecked("side_buy", buy);
  doc.SetChecked("side_sell", !buy);
}

}  // namespace

QVFormWindowsOL2CommandsHTML::QVFormWindowsOL2CommandsHTML(QVOptionsQuote& w, CWnd* parent)
    : QVFormWindowsOL2Html(w, parent, kPage) {
  // Base 2 is "Mid" and 'T' ticks ticketfill. These hold until LoadHtml replaces the editor with
  // the stored default.
  editor.priceBase = 2;
  editor.action = 'T';
}

// The sinks hold handlers bound to this object, so they are released before it goes.
QVFormWindowsOL2CommandsHTML::~QVFormWindowsOL2CommandsHTML() { HTMLEventSinks::Release(sinks); }

QVConfig* QVFormWindowsOL2CommandsHTML::Config() const { return config ? config : window.Config(); }

void QVFormWindowsOL2CommandsHTML::InitValues(QVConfig* c) {
  QVFormWindowsOL2Html::InitValues(c);
  inactiveColour = kInactiveColour;
  activeColour = kActiveColour;
  QVConfig* own = Config();
  QVConfigCommands* commands = own ? CommandsOf(*own) : nullptr;
  // Leaving here keeps initialised false, and PassValues then neither commits nor restores.
  if (!own || !commands) return;
  commandObjects = snapshot.commands = commands->UserOptCommandVals.value;
  existing.clear();
  // Of names that differ only in case the first stored stays.
  for (const auto& [name, definition] : commands->UserOptCommandStrings.value) existing.emplace(name, definition);
  snapshot.definitions = existing;
  QVConfigOptionDefaults& o = *OptionDefaultsOf(own);
  snapshot.captions = o.OpLvl2HotBtnVisNames.value;
  snapshot.colours = o.OpLvl2HotBtnColors.value;
  snapshot.bar = o.OpLvl2HotBtnBar.value;
  snapshot.chain = optionsquote::ChainCommands(o.OL2ChainDblClickCommands);
  snapshot.chainAddsToComplexOrder = o.COEChainAddDblClick.value;
  // Set last, because it tells PassValues and OKToCancel that the snapshot is complete.
  initialised = true;
  loadState = kNotLoaded;
}

void QVFormWindowsOL2CommandsHTML::OnReady() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  using Self = QVFormWindowsOL2CommandsHTML;
  // Add and Update share one handler, which tells a new name from a known one by looking it up.
  const std::pair<const char*, void (Self::*)(HtmlElement*, HtmlEvent*)> clicks[] = {
      {kAdd, &Self::OnAddOrUpdate},
      {kUpdate, &Self::OnAddOrUpdate},
      {kRemove, &Self::OnRemove},
      {kList, &Self::OnListClick},
      {"chaincommandbid", &Self::OnChainClick},
      {"chaincommandask", &Self::OnChainClick},
      {"chaincommandother", &Self::OnChainClick}};
  for (const auto& [id, handler] : clicks) HTMLEventSinks::OnClick(sinks, doc.GetElement(id).shared(), this, handler);
  // These events also fire when code writes to a field, which is why the page's own writes are
  // made under a Suppress guard.
  for (const char* id : kEditorFields) AttachEventProperty(doc.GetElement(id), "onpropertychange", elementHandler);
  QVFormWindowsHtml::OnReady();
}

void QVFormWindowsOL2CommandsHTML::FillList(const HtmlDoc& doc, const std::vector<std::string>& names,
                                            const std::vector<bool>& selected) {
  QVConfig* c = Config();
  if (!c) return;
  Suppress quiet(*this);
  // The double-click assignments are read afresh on each fill, so a change to them shows once the
  // list is filled again.
  optionsquote::FillCommandList(doc, kList, names, selected, optionsquote::ChainCommands(OptionDefaultsOf(c)->OL2ChainDblClickCommands),
                                "sellistitem", "listsel", "li");
}

void QVFormWindowsOL2CommandsHTML::LoadHtml() {
  ComPtr<HtmlElementCollection> all;
  QVConfig* c = Config();
  if (!c || !GetAllElements(all)) return;
  const HtmlDoc doc(all);
  Suppress quiet(*this);
  // Once the page is shown only the list is rebuilt, stored names first and then those added
  // since. The editor controls keep what the user entered.
  if (loadState == kShown) {
    std::vector<std::string> names = listedNames;
    names.insert(names.end(), addedNames.begin(), addedNames.end());
    FillList(doc, names, {});
    return;
  }
  // In the saving state nothing is filled.
  if (loadState != kNotLoaded) return;
  QVConfigOptionDefaults& o = *OptionDefaultsOf(c);
  editor = OL2CommandDef::FromText(o.OpLvl2CommandDefaultVals.value);

  markets = optionsquote::OptionMarketNames(TradingOf(c)->OptionMarkets.value);
  doc.FillSelect("options_market", markets, markets);
  optionsquote::OptionTimesInForce(RightsOf(c)->UserRightsAllowGTCOrders.value, tifCaptions, tifValues);
  doc.FillSelect("tif", tifCaptions, tifValues);
  orderTypes = {"Limit", "Market", "Stop"};
  doc.FillSelect("order_type", orderTypes, orderTypes);
  optionsquote::FillNumberSelect(doc, "closingFraction", {"Full Pos", "1/2 Pos", "1/4 Pos"}, {1.0, 0.5, 0.25});
  // The price bases by their keys.
  std::vector<std::string> targets(std::begin(kPriceTargets), std::end(kPriceTargets));
  std::vector<int32_t> targetCodes;
  for (size_t i = 0; i < targets.size(); ++i) targetCodes.push_back(static_cast<int32_t>(i));
  optionsquote::FillPriceBaseSelect(doc, "target", targets, targetCodes);

  // These defaults go in before ShowDefinition, which writes only the boxes of the modes in use.
  // In the reverse order they would overwrite the definition's own amounts.
  doc.SetValue<std::string>("closingQuantity", "1");
  doc.SelectValue<double>("closingFraction", 1.0);
  doc.SetValue<std::string>("openingQuantity", "1");
  doc.SetValue<std::string>("openingTotalBP", "10");
  doc.SetValue<std::string>("openingAvailBP", "10");
  doc.SetValue<std::string>("openingDollar", "5");
  ShowDefinition(doc);

  // Without a commands link the objects copied by InitValues stay.
  commandObjects = CommandsOf(*c) ? CommandsOf(*c)->UserOptCommandVals.value : commandObjects;
  ListStoredNames();
  FillList(doc, listedNames, {});
  SetChainBoxes(doc, {});
  HTMLSetElementColorById(doc, kAdd, inactiveColour);
  HTMLSetElementColorById(doc, kRemove, inactiveColour);
  // Set at the end, since SaveHtml ignores events until the page counts as shown.
  loadState = kShown;
}

// The command objects' names and those of stored definitions that have none (the objects are
// not kept from one login to the next), in name order.
void QVFormWindowsOL2CommandsHTML::ListStoredNames() {
  // The set merges exact duplicates and orders by character code, so "Zip" comes before "abc".
  std::set<std::string> names;
  for (const auto& [name, command] : commandObjects) names.insert(name);
  for (const auto& [name, definition] : existing) names.insert(name);
  listedNames.assign(names.begin(), names.end());
}

// The editor definition into the selects, radios and boxes.
void QVFormWindowsOL2CommandsHTML::ShowDefinition(const HtmlDoc& doc) {
  Suppress quiet(*this);
  doc.SelectValue<std::string>("options_market", editor.route);
  doc.SelectValue<std::string>("tif", std::to_string(editor.timeInForce));
  doc.SelectValue<std::string>("order_type", editor.orderType);
  ShowSide(doc, editor.side);
  optionsquote::SelectPriceBase(doc, "target", editor.priceBase);
  // Only the active closing mode's control receives the amount; an opening base outside 0 to 3
  // leaves the opening controls as they are.
  SetQuantityMode(doc, editor.closingIsFraction ? "closingFractionCheck" : "closingQuantityCheck", editor.closingAmount);
  if (editor.openingBase >= 0 && editor.openingBase < 4)
    SetQuantityMode(doc, kOpeningRadios[editor.openingBase], editor.openingAmount);
  doc.SetValue<std::string>("incprice", OffsetText(editor.offset));
  // An action other than 'T' or 'M' leaves both boxes unticked.
  doc.SetChecked("ticketfill", editor.action == 'T');
  doc.SetChecked("sendorder", editor.action == 'M');
}

void QVFormWindowsOL2CommandsHTML::SetQuantityMode(const HtmlDoc& doc, std::string_view radio, double amount) {
  Suppress quiet(*this);
  if (radio == "closingQuantityCheck" || radio == "closingFractionCheck") {
    const bool fraction = radio == "closingFractionCheck";
    doc.SetChecked("closingQuantityCheck", !fraction);
    doc.SetChecked("closingFractionCheck", fraction);
    // A fraction is rounded to three decimals so that it meets a list value: 0.24999 becomes 0.25.
    // A quantity is cut to a whole number, 2.9 to 2.
    if (fraction)
      doc.SelectValue<double>("closingFraction", std::round(amount * 1000) / 1000);
    else
      doc.SetValue<std::string>("closingQuantity", std::to_string(static_cast<long long>(amount)));
    doc.SetDisplay("closingQuantity", fraction ? "none" : "");
    doc.SetDisplay("closingFraction", fraction ? "" : "none");
    return;
  }
  const auto* at = std::find(std::begin(kOpeningRadios), std::end(kOpeningRadios), radio);
  // An id that is not an opening radio changes nothing.
  if (at == std::end(kOpeningRadios)) return;
  const size_t mode = static_cast<size_t>(at - std::begin(kOpeningRadios));
  // One radio is ticked and its box shown while the other three are cleared and hidden; hidden
  // boxes keep their text.
  for (size_t i = 0; i < 4; ++i) {
    doc.SetChecked(kOpeningRadios[i], i == mode);
    doc.SetDisplay(kOpeningBoxes[i], i == mode ? "" : "none");
  }
  doc.SetValue<std::string>(kOpeningBoxes[mode],
                            mode == 0 ? std::to_string(static_cast<long long>(amount)) : AmountText(amount));
}

void QVFormWindowsOL2CommandsHTML::SetChainBoxes(const HtmlDoc& doc, const std::string& name) {
  QVConfig* c = Config();
  if (!c) return;
  const auto chain = optionsquote::ChainCommands(OptionDefaultsOf(c)->OL2ChainDblClickCommands);
  Suppress quiet(*this);
  for (const ChainBox& box : kChainBoxes) {
    const auto it = chain.find(box.key);
    // An empty name unticks all the boxes, which is how callers clear them.
    doc.SetChecked(box.id, !name.empty() && it != chain.end() && it->second == name);
  }
}

void QVFormWindowsOL2CommandsHTML::ShowAddButton(const HtmlDoc& doc) {
  Suppress quiet(*this);
  doc.SetDisplay(kAdd, "inline");
  doc.SetDisplay(kUpdate, "none");
}

bool QVFormWindowsOL2CommandsHTML::IsAddedName(const std::string& name) const {
  return std::any_of(addedNames.begin(), addedNames.end(),
                     [&](const std::string& n) { return EqualIgnoringCase(n, name); });
}

void QVFormWindowsOL2CommandsHTML::SaveHtml() {
  ComPtr<HtmlElementCollection> all;
  // Edits are taken only from a loaded page in the shown state with no guard active, so the page's
  // own writes do not come back in here.
  if (loadState != kShown || !loaded || suppressCount > 0 || !GetAllElements(all)) return;
  const HtmlDoc doc(all);
  std::string name = Text(doc, kName);
  // The cleaned name goes back into the box under a guard: "Buy/1" becomes "Buy1" before it is
  // compared with any command.
  if (const std::string kept = LettersAndDigits(name); kept != name) {
    Suppress quiet(*this);
    doc.SetValue<std::string>(kName, kept);
    name = kept;
  }
  currentName.clear();
  std::vector<std::string> items;
  std::vector<bool> selected;
  if (!name.empty()) {
    Suppress quiet(*this);
    HTMLSetElementColorById(doc, kAdd, activeColour);
    HTMLSetElementColorById(doc, kUpdate, activeColour);
    nameEntered = true;
    editor.name = name;
    ListItems(doc, items, selected);
    // currentName stays empty unless the typed name belongs to a stored or a newly added command.
    if (existing.count(name))
      currentName = name;
    else if (IsAddedName(name))
      currentName = editor.name;
    // A name with no match offers Add and clears the list selection. After a list click the
    // buttons and selection set by ShowCommand are left alone; that flag lasts until the name box
    // is empty.
    if (currentName.empty() || fromListClick) {
      matchedNameShown = false;
      if (!fromListClick) {
        HTMLSetElementColorById(doc, kRemove, inactiveColour);
        ShowAddButton(doc);
        FillList(doc, items, {});
      }
    } else if (!matchedNameShown) {
      // The first time a typed name matches, its definition is loaded and the method returns
      // without reading the controls. Later events skip this branch and reach ReadEditor, so the
      // user's changes are not replaced by the stored definition again.
      matchedNameShown = commandSelected = true;
      for (size_t i = 0; i < items.size(); ++i) selected[i] = EqualIgnoringCase(items[i], name);
      FillList(doc, items, selected);
      ShowCommand(doc);
      return;
    }
  } else {
    Suppress quiet(*this);
    matchedNameShown = fromListClick = false;
    HTMLSetElementColorById(doc, kAdd, inactiveColour);
    HTMLSetElementColorById(doc, kRemove, inactiveColour);
    ShowAddButton(doc);
    nameEntered = false;
    editor.name.clear();
    ListItems(doc, items, selected);
    FillList(doc, items, {});
  }
  ReadEditor(doc);
}

void QVFormWindowsOL2CommandsHTML::ReadEditor(const HtmlDoc& doc) {
  // Only B or S is read back, so a command shown as buy because its side was C or F becomes B once
  // the controls are read.
  editor.side = Checked(doc, "side_buy") ? 'B' : 'S';
  editor.route = SelectedValue(doc, "options_market");
  editor.orderType = SelectedValue(doc, "order_type");
  editor.timeInForce = ParseTypedWholeNumber(SelectedValue(doc, "tif"));
  editor.closingIsFraction = Checked(doc, "closingFractionCheck");
  editor.closingAmount =
      Number(editor.closingIsFraction ? SelectedValue(doc, "closingFraction") : Text(doc, "closingQuantity"));
  // Mode 0 with amount 0 stands if no opening radio is ticked.
  editor.openingBase = 0;
  editor.openingAmount = 0;
  for (int32_t mode = 0; mode < 4; ++mode)
    if (Checked(doc, kOpeningRadios[mode])) {
      editor.openingBase = mode;
      editor.openingAmount = Number(Text(doc, kOpeningBoxes[mode]));
    }
  // With no readable choice the base is 0, "Bid".
  if (!optionsquote::GetSelectedPriceBase(doc, "target", editor.priceBase)) editor.priceBase = 0;
  editor.offset = Offset(Text(doc, "incprice"));
  editor.action = Checked(doc, "ticketfill") ? 'T' : 'M';
}

void QVFormWindowsOL2CommandsHTML::ShowCommand(const HtmlDoc& doc) {
  Suppress quiet(*this);
  // After a typed match currentName is already set by SaveHtml. Otherwise the first selected list
  // item supplies it.
  if (!matchedNameShown) {
    currentName.clear();
    std::vector<std::string> items;
    std::vector<bool> selected;
    ListItems(doc, items, selected);
    for (size_t i = 0; i < items.size(); ++i)
      if (selected[i]) {
        currentName = items[i];
        commandSelected = true;
        break;
      }
  }
  // Stored definitions are searched before newly added ones. A name in neither leaves the editor
  // and controls untouched.
  if (auto it = existing.find(currentName); it != existing.end())
    editor = it->second;
  else if (auto fresh = added.find(currentName); fresh != added.end())
    editor = fresh->second;
  else
    return;
  SetChainBoxes(doc, currentName);
  ShowDefinition(doc);
  doc.SetValue<std::string>(kName, editor.name);
  SetChainBoxes(doc, editor.name);
  HTMLSetElementColorById(doc, kRemove, activeColour);
  doc.SetDisplay(kAdd, "none");
  doc.SetDisplay(kUpdate, "inline");
  HTMLSetElementColorById(doc, kUpdate, activeColour);
}

void QVFormWindowsOL2CommandsHTML::OnListClick(HtmlElement*, HtmlEvent*) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  // Both flags must be set before ShowCommand: the first makes it take the name from the list
  // selection instead of the last typed match.
  matchedNameShown = false;
  fromListClick = true;
  ShowCommand(HtmlDoc(all));
}

void QVFormWindowsOL2CommandsHTML::OnAddOrUpdate(HtmlElement*, HtmlEvent*) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all) || !nameEntered) return;
  const HtmlDoc doc(all);
  // The copy is taken before the name is read again from the box, and it holds the settings
  // SaveHtml last gathered.
  const OL2CommandDef copy = editor;
  editor.name = LettersAndDigits(Text(doc, kName));
  if (editor.name.empty()) return;
  // Only the page's copies change here; the configuration receives them in Commit.
  if (auto it = existing.find(editor.name); it != existing.end()) {
    it->second = copy;
  } else {
    // A new name in another letter case is the same command.
    if (!IsAddedName(editor.name)) addedNames.push_back(editor.name);
    added[editor.name] = copy;
  }
  doc.SetValue<std::string>(kName, "");
  // On a shown page this refills the list, so a new name appears at its end.
  LoadHtml();
}

void QVFormWindowsOL2CommandsHTML::OnRemove(HtmlElement*, HtmlEvent*) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  std::vector<std::string> items;
  std::vector<bool> selected;
  ListItems(doc, items, selected);
  if (commandSelected) {
    const std::string name = Text(doc, kName);
    if (auto it = existing.find(name); it != existing.end()) {
      // The stored key, whatever the case typed: its command object and list entry go with it.
      const std::string key = it->first;
      // The key was copied first because erasing the entry destroys the original, and the two
      // removals below still need it.
      existing.erase(it);
      commandObjects.erase(key);
      if (auto listed = std::find(listedNames.begin(), listedNames.end(), key); listed != listedNames.end())
        listedNames.erase(listed);
    } else if (IsAddedName(name)) {
      added.erase(name);
      addedNames.erase(std::remove_if(addedNames.begin(), addedNames.end(),
                                      [&](const std::string& n) { return EqualIgnoringCase(n, name); }),
                       addedNames.end());
    } else {
      return;
    }
    doc.SetValue<std::string>(kName, "");
    SetChainBoxes(doc, {});
    FillList(doc, items, {});
  }
  // The list is built again from listedNames and addedNames, which no longer hold the removed
  // command.
  LoadHtml();
}

void QVFormWindowsOL2CommandsHTML::OnChainClick(HtmlElement*, HtmlEvent*) {
  ComPtr<HtmlElementCollection> all;
  QVConfig* c = Config();
  if (!c || !GetAllElements(all)) return;
  const HtmlDoc doc(all);
  std::vector<chainclickchoice> checked;
  // The ticked boxes are collected first and then compared with what the selected command already
  // holds.
  for (const ChainBox& box : kChainBoxes)
    if (Checked(doc, box.id)) checked.push_back(box.key);
  std::vector<std::string> items;
  std::vector<bool> selected;
  ListItems(doc, items, selected);
  std::string name;
  for (size_t i = 0; i < items.size(); ++i)
    if (selected[i]) {
      name = items[i];
      break;
    }
  // Without a selected command the configuration is not touched, and the refill below is all that
  // happens.
  if (!name.empty()) {
    auto& map = OptionDefaultsOf(c)->OL2ChainDblClickCommands;
    // Only the selected command's own entries are dropped. If it holds bid and ask and the user
    // unticks ask, ask is removed and bid is set again, while another command's entry for an
    // unticked box stays.
    for (const auto& [key, command] : optionsquote::ChainCommands(map))
      if (command == name && std::find(checked.begin(), checked.end(), key) == checked.end()) map.Remove(key);
    for (chainclickchoice key : checked) optionsquote::SetChainCommand(map, key, name);
  }
  FillList(doc, items, selected);
}

// ---- accept and abandon -------------------------------------------------------------------

bool QVFormWindowsOL2CommandsHTML::OKToCancel() {
  if (initialised) {
    // Closing without saving still needs a pass, because chain clicks have already reached the
    // configuration. The flag makes PassValues put the snapshot back; without a finished
    // InitValues there is none.
    abandonRequested = true;
    PassValues(Config());
  }
  return true;
}

void QVFormWindowsOL2CommandsHTML::PassValues(QVConfig* c) {
  // From here LoadHtml and SaveHtml return early, though the add and remove handlers can still
  // change the page's copies while the view catches up. If Sync fails, the method returns without
  // touching the page again.
  loadState = kSaving;
  // The view's last clicks reach the page first (false: the dialog went meanwhile).
  if (!control.Sync(kSyncMs)) return;
  QVConfig* target = c ? c : Config();
  if (initialised && target) {
    if (abandonRequested)
      Restore(*target);
    else
      Commit(*target);
  }
  if (!PassValuesFromPage(c)) return;
  // Mend: a tab switch saves through here and the page can be shown again; left in the
  // saving state it would ignore every later add, update or remove, and those edits be lost.
  if (!abandonRequested && initialised) loadState = kShown;
}

void QVFormWindowsOL2CommandsHTML::Restore(QVConfig& c) {
  QVConfigCommands* commands = CommandsOf(c);
  if (!commands) return;
  commands->UserOptCommandVals.Set(snapshot.commands, true);
  commands->UserOptCommandStrings.Set({snapshot.definitions.begin(), snapshot.definitions.end()}, true);
  QVConfigOptionDefaults& o = *OptionDefaultsOf(&c);
  o.OpLvl2HotBtnVisNames.Set(snapshot.captions, true);
  o.OpLvl2HotBtnColors.Set(snapshot.colours, true);
  o.OpLvl2HotBtnBar.Set(snapshot.bar, true);
  // The chain entries need restoring most of all, since OnChainClick writes them directly.
  optionsquote::AssignChainCommands(o.OL2ChainDblClickCommands, snapshot.chain);
  o.COEChainAddDblClick.Set(snapshot.chainAddsToComplexOrder, true);
}

void QVFormWindowsOL2CommandsHTML::Commit(QVConfig& c) {
  QVConfigCommands* commands = CommandsOf(c);
  if (!commands) return;
  // Each command gets its own copy of the name in the lambda, because addedNames is cleared below
  // and the command runs later.
  for (const std::string& name : addedNames)
    commandObjects[name] = MakeCommand<CommandOptions>(
        name, [name](CommandManager& manager) { CommandOptions::LaunchOptionCommand(manager, name); });
  commands->UserOptCommandVals.Set(commandObjects, true);
  // New definitions are merged into the stored ones before the whole map is set, so a single
  // change carries additions, updates and removals.
  for (const auto& [name, definition] : added) existing[name] = definition;
  commands->UserOptCommandStrings.Set({existing.begin(), existing.end()}, true);
  // Mend: a removed command's chain double-click entries go. Kept, that double-click would
  // name no command: it would stop adding the option to the complex order, and a later
  // command of the same name would take it over unasked.
  auto& chain = OptionDefaultsOf(&c)->OL2ChainDblClickCommands;
  // This runs after the new names are stored, otherwise a double-click just given to an added
  // command would be dropped. If "Buy1" was removed while it held ask, the ask entry goes.
  for (const auto& [key, name] : optionsquote::ChainCommands(chain))
    if (!commands->UserOptCommandStrings.value.count(name) && !commandObjects.count(name)) chain.Remove(key);
  ReconcileHotButtons();
  // The option windows of the session whose manager the page's window runs its commands through.
  QVConfigCommands::OL2CommandsChanged(window.Context().Commands().OptionWindows());
  // What was added is now stored.
  ListStoredNames();
  // The names are in listedNames by now; left here as well, they would appear twice in the list.
  addedNames.clear();
  added.clear();
}

void QVFormWindowsOL2CommandsHTML::ReconcileHotButtons() {
  QVConfig* own = Config();
  QVConfigCommands* commands = own ? CommandsOf(*own) : nullptr;
  if (!commands) return;
  std::vector<std::string> names;
  // The names come from the configuration's map, not the page's copies, so Commit calls this after
  // storing the definitions.
  for (const auto& [name, definition] : commands->GetOL2CommandMap()) names.push_back(name);
  OptionDefaultsOf(own)->ReconcileHotButtons(names);
}

// The host page calls the lambda to make the form once it has a parent window; the quote window is
// captured by reference and must outlive the page.
OL2CommandsPage::OL2CommandsPage(QVOptionsQuote& w)
    : FormHostPage(kTemplate, w, [&w](QVBaseWnd2&, CWnd* parent) {
        return std::make_unique<QVFormWindowsOL2CommandsHTML>(w, parent);
      }) {}

}  // namespace nbui::options
