/*
 * Runs the HTML form that edits a list order command and manages the saved ones by name.
 * InitValues takes a working copy of the window's command and works out the name order, then
 * LoadHtml fills the selects and shows that copy through WritePage. Changes come back through
 * SaveHtml, which reads the fields with ReadPage, sets the window's command and stores the name
 * order. The list element on the page is the authority on names: SyncNames removes saved commands
 * that it no longer shows. Writes to the page are made under Suppress, which makes SaveHtml return
 * at once. Commands and order are stored while the page is open, so Cancel works from copies,
 * whereas the default waits in pendingDefault until PassValues.
 */
#include "ui/watchlist/LOECommandsPage.h"

#include <algorithm>

#include "common/UnicodeConvert.h"
#include "config/ConfigText.h"
#include "config/QVConfig.h"
#include "config/QVConfigCommandSettings.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "config/ValueText.h"
#include "config/Watchlist.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlResources.h"
#include "ui/watchlist/NBListOrderEntryWnd.h"

using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;

using nbconfig::LOECommand;
using nbconfig::LOEShared;
using nbconfig::ListOrderTimesInForce;
using nbconfig::QVConfig;
using nbconfig::QVConfigSettings;
namespace cfgtext = nbconfig::cfgtext;
namespace valuetext = nbconfig::valuetext;
using plat::CWnd;
using nbui::html::AttachEventProperty;
using nbui::html::ComPtr;
using nbui::html::GetResourceUrlPrefix;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
using nbui::html::HtmlElementCollection;
using nbui::html::HtmlEvent;
using nbui::html::LoadSaveHtmlPage;
using nbui::html::MoveSelectedItems;
using nbui::html::QVFormWindowsHtml;

using nbcommon::Utf8ToUtf16String;

namespace nbui::watchlist {

namespace {

constexpr const char* kItemClass = "sellistitem";
constexpr const char* kSelectedClass = "listsel";

// Reads a whole number and clamps it to 32 bits, so 3000000000 becomes 2147483647 instead of
// wrapping to a negative size.
int32_t Whole(const std::string& text) {
  const int64_t n = valuetext::ReadSigned(text);
  return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

std::string SelectedValue(const HtmlDoc& doc, std::string_view id) {
  std::string value;
  doc.GetSelectedValue<std::string>(id, value);
  return value;
}

std::string Text(const HtmlDoc& doc, std::string_view id) {
  std::string value;
  doc.GetValue<std::string>(id, value);
  return value;
}

// The saved command names as the page lists them, with their selected flags.
void ListedNames(const HtmlDoc& doc, std::vector<std::string>& items, std::vector<bool>& selected) {
  // The flags are brought to the length of the names, so callers can index both with one counter;
  // a name without a flag counts as unselected.
  doc.GetChildTextsAndFlags("CommandNames", items, "selected", selected);
  selected.resize(items.size(), false);
}

// A radio or check box that can't be read counts as off.
bool Checked(const HtmlDoc& doc, std::string_view id) {
  bool on = false;
  return doc.GetChecked(id, on) && on;
}

// A number field's text; the page shows a plus sign before positive prices.
double Number(std::string text) {
  // Cuts everything up to and including the plus sign, so " +0.05" is read as "0.05"; text that
  // starts with a minus or a digit goes through unchanged. This is the way back for what Signed
  // writes.
  const size_t at = text.find_first_not_of(" \t");
  if (at != std::string::npos && text[at] == '+') text.erase(0, at + 1);
  return valuetext::ReadDouble(text);
}

// Two to four decimals, "+" before a value above zero.
std::string Signed(double v) { return (v > 0 ? "+" : "") + cfgtext::FormatFixed(v, 2, 4); }

// Passes a null configuration on as null settings, so callers need a single check.
QVConfigSettings* Settings(QVConfig* c) { return c ? &c->Settings() : nullptr; }

// The increment attributes of a numeric field: none, Shift, Ctrl, Alt.
void SetIncrements(const HtmlDoc& doc, std::string_view id, const double (&steps)[4]) {
  // The order of the names must match that of the steps array, which LoadHtml fills as none,
  // Shift, Ctrl, Alt.
  const char* names[] = {"incAmt", "incAmtShift", "incAmtCtrl", "incAmtAlt"};
  auto element = doc.GetElement(id);
  if (!element) return;
  for (int i = 0; i < 4; ++i) element->SetAttribute(names[i], Utf8ToUtf16String(cfgtext::FormatFixed(steps[i], 0, 6)));
}

}  // namespace

QVFormWindowsLOECommands::QVFormWindowsLOECommands(NBListOrderEntryWnd& w, CWnd* parent)
    : LoadSaveHtmlPage(&w, parent, GetResourceUrlPrefix() + kPage, {0, 2, 766, 254}), window(w) {
  savedCommands = SavedCommands();
  if (QVConfigSettings* s = Settings(window.Config())) sharedAtOpen = s->LOECommon.value;
  // SaveHtml overwrites the window's command while the page is open, so OKToCancel needs this copy
  // to undo it.
  currentAtOpen = window.panel->CP.value;
}

// The click sinks were registered with this object as their target, so they are released before it
// goes.
QVFormWindowsLOECommands::~QVFormWindowsLOECommands() { HTMLEventSinks::Release(sinks); }

// Returns a copy, so callers can remove entries from the settings while they loop over the result.
// It is empty without a configuration.
std::map<std::string, LOECommand> QVFormWindowsLOECommands::SavedCommands() const {
  std::map<std::string, LOECommand> out;
  if (QVConfigSettings* s = Settings(config))
    for (const auto& [name, value] : s->LOECommands.entries) out.emplace(name, value.value);
  return out;
}

void QVFormWindowsLOECommands::StoreCommand(const std::string& name, LOECommand command) {
  QVConfigSettings* s = Settings(config);
  if (!s || name.empty()) return;
  // The record's own name is forced to equal its key, whatever name the caller's command carried.
  command.name = name;
  s->LOECommands.Put(name, command);
}

// Makes the stored commands equal to the snapshot: its entries are put back first, then the names
// it lacks are removed.
void QVFormWindowsLOECommands::ReplaceCommands(const std::map<std::string, LOECommand>& snapshot) {
  QVConfigSettings* s = Settings(config);
  if (!s) return;
  for (const auto& [name, command] : snapshot) StoreCommand(name, command);
  for (const auto& [name, command] : SavedCommands())
    if (!snapshot.count(name)) s->LOECommands.Remove(name);
}

void QVFormWindowsLOECommands::SetShared(const std::vector<std::string>& order) {
  QVConfigSettings* s = Settings(window.Config());
  if (!s) return;
  // Copies the whole shared record and replaces just the names, so its other fields keep their
  // values.
  LOEShared shared = s->LOECommon.value;
  shared.names = order;
  s->LOECommon.Set(shared, true);
}

void QVFormWindowsLOECommands::InitValues(QVConfig* c) {
  config = c;
  if (QVConfigSettings* s = Settings(window.Config())) pendingDefault = s->LOEDefCmd.value;
  current = &window.panel->CP;
  edited = current->value;
  edited.name.clear();
  names.clear();
  // The stored order may hold duplicates or names without a saved command, and may lack some that
  // are saved. With the order B, X, B and saved commands A, B, C the list becomes B, A, C: known
  // names once each in stored order, then the rest in map order.
  const std::map<std::string, LOECommand> saved = SavedCommands();
  if (QVConfigSettings* s = Settings(window.Config()))
    for (const std::string& name : s->LOECommon.value.names)
      if (saved.count(name) && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  for (const auto& [name, command] : saved)
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  QVFormWindowsHtml::InitValues(c);
}

void QVFormWindowsLOECommands::OnReady() {
  ComPtr<HtmlElementCollection> all;
  if (GetAllElements(all)) {
    const HtmlDoc doc(all);
    using Self = QVFormWindowsLOECommands;
    const std::pair<const char*, void (Self::*)(HtmlElement*, HtmlEvent*)> clicks[] = {
        {"ButtonAddCommandName", &Self::Add}, {"ButtonRemoveCommandName", &Self::Remove},
        {"CommandNames", &Self::Pick},        {"moveupbutton", &Self::MoveUp},
        {"movedownbutton", &Self::MoveDown},  {"setasdef", &Self::SetAsDefault},
        {"resettodef", &Self::ResetToDefault}};
    for (const auto& [id, handler] : clicks) HTMLEventSinks::OnClick(sinks, doc.GetElement(id).shared(), this, handler);
    // These fields report through property changes, not clicks. The name field is in neither list;
    // Add, Remove and OK read it when they run.
    for (const char* id : {"listed_market", "otc_market", "type", "tif", "side_sell", "side_buy", "side_close",
                           "tierwithclose", "shareswithclose", "sizewithclose", "closeout", "closeoutsize", "tier",
                           "shares", "size", "target", "incprice", "thrutarget", "through"})
      AttachEventProperty(doc.GetElement(id), "onpropertychange", elementHandler);
  }
  QVFormWindowsHtml::OnReady();
  // The name field takes the keys once the page has settled.
  focus.Post(
      [this] {
        // This runs after a delay, so the loaded state is checked again before the document is
        // touched.
        if (!loaded) return;
        control.SetFocus();
        if (auto doc = control.Document())
          if (auto field = doc->FindByIdOrName(u"CommandNameToAdd")) doc->Focus(field);
      },
      2'000'000);
}

// Overwrites the fields the page holds and leaves the name alone. When neither radio of a unit
// group is checked, that unit keeps the value the caller passed in, so the starting contents of
// the command matter.
void QVFormWindowsLOECommands::ReadPage(const HtmlDoc& doc, LOECommand& c) {
  c.listedMarket = SelectedValue(doc, "listed_market");
  c.otcMarket = SelectedValue(doc, "otc_market");
  c.type = SelectedValue(doc, "type");
  c.tif = Whole(SelectedValue(doc, "tif"));
  c.side = Checked(doc, "side_sell") ? 1 : 0;
  c.close = Checked(doc, "side_close");
  if (Checked(doc, "tier"))
    c.unit = 0;
  else if (Checked(doc, "shares"))
    c.unit = 1;
  c.size = Whole(Text(doc, "size"));
  if (Checked(doc, "tierwithclose")) c.unitWithClose = 0;
  if (Checked(doc, "shareswithclose")) c.unitWithClose = 1;
  if (Checked(doc, "closeout")) c.unitWithClose = 2;
  c.sizeWithClose = Whole(Text(doc, "sizewithclose"));
  c.factor = valuetext::ReadDouble(SelectedValue(doc, "closeoutsize"));
  c.offset = Number(Text(doc, "incprice"));
  c.priceBase = Whole(SelectedValue(doc, "target"));
  c.thruMode = Whole(SelectedValue(doc, "thrutarget"));
  c.thruAmount = Number(Text(doc, "through"));
}

void QVFormWindowsLOECommands::WritePage(const HtmlDoc& doc, const LOECommand& c) {
  // Without this the writes below could come back through SaveHtml while the page is half filled,
  // and store a mix of old and new fields.
  Suppress quiet(*this);
  doc.SelectValue<std::string>("listed_market", c.listedMarket);
  doc.SelectValue<std::string>("otc_market", c.otcMarket);
  doc.SelectValue<std::string>("type", c.type);
  doc.SelectValue<int>("tif", c.tif);
  // Close excludes both sides: with it set, neither the sell nor the buy radio is checked, and
  // ReadPage then gives side 0.
  doc.SetChecked("side_sell", !c.close && c.side == 1);
  doc.SetChecked("side_buy", !c.close && c.side != 1);
  doc.SetChecked("side_close", c.close);
  doc.SetChecked("tier", c.unit == 0);
  doc.SetChecked("shares", c.unit == 1);
  doc.SetChecked("tierwithclose", c.unitWithClose == 0);
  doc.SetChecked("shareswithclose", c.unitWithClose == 1);
  doc.SetChecked("closeout", c.unitWithClose == 2);
  doc.SetValue<std::string>("size", std::to_string(c.size));
  doc.SetValue<std::string>("sizewithclose", std::to_string(c.sizeWithClose));
  // The option is selected by its text, so the factor must be formatted the way the option values
  // are written: 0.5 is looked up as "0.50".
  doc.SelectValue<std::string>("closeoutsize", cfgtext::FormatFixed(c.factor, 2, 4));
  doc.SetValue<std::string>("incprice", Signed(c.offset));
  doc.SetValue<std::string>("through", Signed(c.thruAmount));
  // A quantity field is enabled just for the unit that uses it. SaveHtml repeats these three rules
  // when the user changes a unit, so keep both places alike.
  doc.SetDisabled("size", c.unit != 1);
  doc.SetDisabled("sizewithclose", c.unitWithClose != 1);
  doc.SetDisabled("closeoutsize", c.unitWithClose != 2);
  doc.SelectValue<int>("target", c.priceBase);
  doc.SelectValue<int>("thrutarget", c.thruMode);
  const char* shownWithoutClose = c.close ? "none" : "";
  const char* shownWithClose = c.close ? "" : "none";
  for (const char* id : {"nonclosesize", "targetLabel", "targetChooser", "setasdefaultrow1", "setasdefaultrow2"})
    doc.SetDisplay(id, shownWithoutClose);
  for (const char* id : {"throughLabel", "throughChooser"}) doc.SetDisplay(id, shownWithClose);
}

void QVFormWindowsLOECommands::LoadHtml() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  Suppress quiet(*this);
  FillNames(doc, names, {});
  // Venues: the configured routes, then the command's own when they are not among them.
  std::vector<std::string> venues;
  if (QVConfig* c = window.Config()) venues = c->Trading().ListOrderMarkets.value;
  // Looks at the list as it stands at each call, so when both markets are the same unlisted venue
  // the first check adds it and the second finds it. Without these additions the command's own
  // venue would have no option to select.
  const auto missing = [&](const std::string& v) { return std::find(venues.begin(), venues.end(), v) == venues.end(); };
  if (missing(edited.listedMarket)) venues.push_back(edited.listedMarket);
  if (missing(edited.otcMarket)) venues.push_back(edited.otcMarket);
  doc.FillSelect("listed_market", venues, venues);
  doc.FillSelect("otc_market", venues, venues);
  doc.FillSelect("type", LOEOrderTypeNames(), LOEOrderTypeNames());
  const ListOrderTimesInForce& tifs = ListOrderTimesInForce::Get();
  std::vector<std::string> tifValues;
  // The page shows the caption and keeps the seconds as the option's value; at() throws for a
  // caption that has no seconds.
  for (const std::string& caption : tifs.captions) tifValues.push_back(std::to_string(tifs.secondsByCaption.at(caption)));
  doc.FillSelect("tif", tifs.captions, tifValues);
  std::vector<std::string> targetValues;
  // Target values count from 1, so a priceBase of 1 selects the first name.
  for (size_t i = 1; i <= PriceTargetNames().size(); ++i) targetValues.push_back(std::to_string(i));
  doc.FillSelect("target", PriceTargetNames(), targetValues);
  // Increments: the configured price steps (98 a cent, 99 none) and share steps (below 1: 100).
  if (QVConfig* c = window.Config()) {
    // The modifiers are bits, so Alt is 4 and not 3; the loop index is the position in the
    // attributes, while masks[i] is the key into the configuration.
    const int masks[4] = {0, 1, 2, 4};  // none, Shift, Ctrl, Alt
    double price[4], shares[4];
    for (int i = 0; i < 4; ++i) {
      const double p = c->PriceIncrement(masks[i]);
      price[i] = p == 98 ? 0.01 : p == 99 ? 0 : p;
      const double s = c->CommandSettings() ? static_cast<double>(c->CommandSettings()->sizeIncr[masks[i]].value) : 0;
      // Missing command settings give 0 above and so end up as 100 too.
      shares[i] = s < 1 ? 100 : s;
    }
    SetIncrements(doc, "incprice", price);
    SetIncrements(doc, "size", shares);
    SetIncrements(doc, "sizewithclose", shares);
  }
  // Comes last because the selects can show the command's values only once their options exist.
  WritePage(doc, edited);
}

// Works on the settings as well as the page: a saved command whose name is not in the list is
// deleted. A new command must therefore not be stored before this runs unless its name is already
// listed.
std::vector<std::string> QVFormWindowsLOECommands::SyncNames(const HtmlDoc& doc) {
  std::vector<std::string> shown;
  doc.GetChildTexts("CommandNames", shown);
  const std::map<std::string, LOECommand> saved = SavedCommands();
  std::vector<std::string> kept;
  for (const std::string& name : shown)
    if (saved.count(name)) kept.push_back(name);
  if (QVConfigSettings* s = Settings(window.Config()))
    for (const auto& [name, command] : saved)
      if (std::find(kept.begin(), kept.end(), name) == kept.end()) s->LOECommands.Remove(name);
  return kept;
}

void QVFormWindowsLOECommands::FillNames(const HtmlDoc& doc, const std::vector<std::string>& shown,
                                        const std::vector<bool>& selected) {
  Suppress quiet(*this);
  std::vector<bool> flags = selected;
  flags.resize(shown.size(), false);
  doc.FillTextListSelected("CommandNames", shown, flags, kItemClass, kSelectedClass, "li");
}

void QVFormWindowsLOECommands::SaveHtml() {
  if (suppressCount > 0 || !loaded || !current) return;
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  // Starting from the working copy keeps whatever ReadPage leaves alone. The name is cleared
  // because the window's command is kept unnamed.
  LOECommand c = edited;
  c.name.clear();
  ReadPage(doc, c);
  // Compared with the window's command before it is set below; after that call the units would be
  // equal and the fields would keep their old enabled state.
  if (c.unit != current->value.unit || c.unitWithClose != current->value.unitWithClose) {
    Suppress quiet(*this);
    doc.SetDisabled("size", c.unit != 1);
    doc.SetDisabled("sizewithclose", c.unitWithClose != 1);
    doc.SetDisabled("closeoutsize", c.unitWithClose != 2);
  }
  current->Set(c, true);
  SetShared(SyncNames(doc));
}

void QVFormWindowsLOECommands::Add(HtmlElement*, HtmlEvent*) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  LOECommand c;
  c.name = Text(doc, "CommandNameToAdd");
  ReadPage(doc, c);
  // Must run before StoreCommand: the new name is not in the page's list yet, so the sync would
  // delete the command just stored. A name that is already saved keeps its place in the list and
  // gets the page's fields.
  std::vector<std::string> working = SyncNames(doc);
  if (!c.name.empty()) {
    if (!SavedCommands().count(c.name)) working.push_back(c.name);
    StoreCommand(c.name, c);
  }
  names = working;
  Suppress quiet(*this);
  FillNames(doc, names, {});
  doc.SetValue<std::string>("CommandNameToAdd", "");
}

void QVFormWindowsLOECommands::Remove(HtmlElement*, HtmlEvent*) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  const std::string typed = Text(doc, "CommandNameToAdd");
  std::vector<std::string> items;
  std::vector<bool> selected;
  ListedNames(doc, items, selected);
  std::vector<std::string> kept;
  // Drops the selected rows and also the name typed in the field. With A, B, C listed, B selected
  // and "C" typed, just A is kept.
  for (size_t i = 0; i < items.size(); ++i)
    if (!selected[i] && items[i] != typed) kept.push_back(items[i]);
  if (QVConfigSettings* s = Settings(window.Config()))
    for (const auto& [name, command] : SavedCommands())
      if (std::find(kept.begin(), kept.end(), name) == kept.end()) s->LOECommands.Remove(name);
  names = kept;
  {
    Suppress quiet(*this);
    FillNames(doc, kept, {});
    // PassValues runs Add, so a name left in the field would bring the removed command back on OK.
    doc.SetValue<std::string>("CommandNameToAdd", "");
  }
  SetShared(kept);
}

void QVFormWindowsLOECommands::Pick(HtmlElement*, HtmlEvent*) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  std::vector<std::string> items;
  std::vector<bool> selected;
  ListedNames(doc, items, selected);
  // The first selected row wins; with none selected the name stays empty, and the name field is
  // cleared.
  std::string name;
  for (size_t i = 0; i < items.size(); ++i)
    if (selected[i]) {
      name = items[i];
      break;
    }
  {
    Suppress quiet(*this);
    doc.SetValue<std::string>("CommandNameToAdd", name);
    const std::map<std::string, LOECommand> saved = SavedCommands();
    if (auto it = saved.find(name); it != saved.end()) {
      edited = it->second;
      WritePage(doc, edited);
      // The selection is measured in UTF-16 units, so the length is taken after conversion; the
      // UTF-8 length would be too long for names beyond ASCII.
      if (auto field = doc.GetElement("CommandNameToAdd")) field->SetSelection(0, Utf8ToUtf16String(name).size());
    }
  }
  // Stands outside the block above because SaveHtml returns at once while writes are suppressed.
  // It makes the picked command the window's current one.
  SaveHtml();
}

void QVFormWindowsLOECommands::Move(bool up) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  std::vector<std::string> items;
  std::vector<bool> selected;
  ListedNames(doc, items, selected);
  // Names and flags are moved together, so the same rows stay selected after the refill and can be
  // moved again by the next click.
  MoveSelectedItems(items, selected, up);
  names = items;
  FillNames(doc, items, selected);
  SetShared(items);
}

void QVFormWindowsLOECommands::SetAsDefault(HtmlElement*, HtmlEvent*) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  // Changes just the pending copy, so Cancel has nothing to undo for the default.
  ReadPage(HtmlDoc(all), pendingDefault);
}

void QVFormWindowsLOECommands::ResetToDefault(HtmlElement*, HtmlEvent*) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  WritePage(HtmlDoc(all), pendingDefault);
}

void QVFormWindowsLOECommands::PassValues(QVConfig* c) {
  if (QVConfigSettings* s = Settings(window.Config())) s->LOEDefCmd.Set(pendingDefault, true);
  // A name still in the field is saved on OK as if Add had been clicked, including one that Pick
  // put there. With an empty field this just brings the saved commands into line with the list.
  Add();
  QVFormWindowsHtml::PassValues(c);
}

bool QVFormWindowsLOECommands::OKToCancel() {
  ReplaceCommands(savedCommands);
  if (QVConfigSettings* s = Settings(window.Config())) s->LOECommon.Set(sharedAtOpen, true);
  // Replaces whatever SaveHtml or Pick set while the page was open.
  window.panel->CP.Set(currentAtOpen, true);
  return true;
}

LOECommandsPage::LOECommandsPage(NBListOrderEntryWnd& w)
    : FormHostPage(kTemplate, w, [&w](QVBaseWnd2&, CWnd* parent) {
        return std::make_unique<QVFormWindowsLOECommands>(w, parent);
      }) {}

}  // namespace nbui::watchlist
