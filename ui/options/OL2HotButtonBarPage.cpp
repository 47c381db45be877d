/*
 * Lets the user choose which option commands sit on the hot-button bar, in what order, and with
 * which captions and colours. InitValues parses three settings texts into working lists and
 * LoadHtml shows them. Edits then change the lists and the page together and write the texts back
 * at once through LiveApply and PassValues. The bar holds captions, while the colours and the
 * available list go by command name, so the two caption maps link them and must be rebuilt
 * whenever captionEntries changes. OKToCancel undoes the live writes from the texts held since the
 * load.
 */
#include "ui/options/OL2HotButtonBarPage.h"

#include <algorithm>
#include <cstdlib>

#include "commands/QVConfigCommands.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigSections.h"
#include "platform/gui/Shell.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlListMoves.h"
#include "ui/html/HtmlStyle.h"
#include "ui/options/OptionsQuoteWnd.h"

using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;

using nbconfig::OptionDefaultsOf;
using nbconfig::QVConfig;
using nbconfig::QVConfigOptionDefaults;
using plat::CWnd;
using plat::MB_ICONINFORMATION;
using plat::MessageBeep;
using nbui::html::AttachEventProperty;
using nbui::html::ComPtr;
using nbui::html::EventHandlerSimple;
using nbcommands::QVConfigCommands;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;
using nbui::html::HTMLGetElementBackgroundColor;
using nbui::html::HTMLSetElementBackgroundColorById;
using nbui::html::HTMLSetElementColorById;
using nbui::html::HtmlDispatchRef;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
using nbui::html::HtmlElementCollection;
using nbui::html::HtmlEvent;
using nbui::html::MoveSelectedItems;
using nbui::html::QVFormWindowsHtml;

namespace nbui::options {

namespace {

// Every piece between the separators; none for an empty text, an empty last piece dropped.
std::vector<std::string> HotBarPieces(std::string_view text, char separator) {
  // "a,,b" gives "a", "" and "b", but "a," gives only "a": the loop ends once start reaches the
  // end of the text, so no piece is made after a final separator.
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    const size_t at = text.find(separator, start);
    out.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
  return out;
}

// Reverses HotBarPieces for entries that do not contain the separator. Nothing is escaped, so an
// entry holding one would come back as two pieces at the next load.
std::string HotBarJoin(const std::vector<std::string>& entries, char separator) {
  std::string out;
  for (size_t i = 0; i < entries.size(); ++i) out += (i ? std::string(1, separator) : std::string()) + entries[i];
  return out;
}

constexpr const char* kHotBarItem = "sellistitem";
constexpr const char* kHotBarSelected = "listsel";

void HotBarTextColour(const HtmlDoc& doc, const char* id, COLORREF colour) { HTMLSetElementColorById(doc, id, colour); }

// The text of the list's first selected item; false when none is selected.
bool HotBarFirstSelected(const HtmlDoc& doc, const char* list, std::string& text) {
  std::vector<std::string> texts;
  std::vector<bool> selected;
  doc.GetChildTextsAndFlags(list, texts, "selected", selected);
  // Stops at the shorter of the two vectors, so a text without a flag counts as not selected. With
  // several items selected, the topmost wins.
  for (size_t i = 0; i < texts.size() && i < selected.size(); ++i)
    if (selected[i]) {
      text = texts[i];
      return true;
    }
  return false;
}

// Gives 0, which is black, when the element is missing.
COLORREF HotBarBackground(const HtmlDoc& doc, const char* id) {
  COLORREF colour = 0;
  if (auto e = doc.GetElement(id)) HTMLGetElementBackgroundColor(e.get(), colour);
  return colour;
}

}  // namespace

QVFormWindowsOL2HotButtonBarHTML::QVFormWindowsOL2HotButtonBarHTML(QVOptionsQuote& w, CWnd* parent)
    : QVFormWindowsOL2Html(w, parent, kPage) {}

// The click sinks were registered with a pointer to this object, so they are released before it
// goes away.
QVFormWindowsOL2HotButtonBarHTML::~QVFormWindowsOL2HotButtonBarHTML() { HTMLEventSinks::Release(sinks); }

// The configuration passed in comes first, then the page's own, then the window's. The result is
// null when none of them exists, and callers must check for that.
QVConfigOptionDefaults* QVFormWindowsOL2HotButtonBarHTML::Defaults(QVConfig* c) const {
  if (!c) c = config ? config : window.Config();
  return c ? OptionDefaultsOf(c) : nullptr;
}

// Derives both lookup directions from captionEntries, whose entries read name~caption: "Buy1~Fast"
// maps Buy1 to Fast and Fast back to Buy1. An entry with fewer than two pieces is left out of the
// maps but stays in captionEntries, so it is still written back. If two entries share a caption,
// the later one owns it in nameByCaption.
void QVFormWindowsOL2HotButtonBarHTML::RebuildCaptionMaps() {
  captionByName.clear();
  nameByCaption.clear();
  for (const std::string& entry : captionEntries) {
    const std::vector<std::string> parts = HotBarPieces(entry, '~');
    if (parts.size() < 2) continue;
    captionByName[parts[0]] = parts[1];
    nameByCaption[parts[1]] = parts[0];
  }
}

// Finds entries by their present caption, not by command name: from "Fast" to "Quick" turns
// "Buy1~Fast" into "Buy1~Quick". Further pieces of an entry are kept. Callers must pass the
// caption as it was before the edit, or nothing matches.
void QVFormWindowsOL2HotButtonBarHTML::RenameCaptionEntries(const std::string& from, const std::string& to) {
  for (std::string& entry : captionEntries) {
    std::vector<std::string> parts = HotBarPieces(entry, '~');
    if (parts.size() < 2 || parts[1] != from) continue;
    parts[1] = to;
    entry = HotBarJoin(parts, '~');
  }
  RebuildCaptionMaps();
}

void QVFormWindowsOL2HotButtonBarHTML::InitValues(QVConfig* c) {
  QVConfigOptionDefaults* o = Defaults(nullptr);
  if (!o) return QVFormWindowsHtml::InitValues(c);
  // After a cancel the held texts are written back first, so the parsing below rebuilds the
  // working lists from them. On an ordinary load the texts are captured instead, before any live
  // edit can change them.
  if (restoreOnLoad) {
    o->OpLvl2HotBtnBar.Set(barAtLoad, true);
    o->OpLvl2HotBtnVisNames.Set(captionsAtLoad, true);
    o->OpLvl2HotBtnColors.Set(coloursAtLoad, true);
  } else {
    barAtLoad = o->OpLvl2HotBtnBar.value;
    captionsAtLoad = o->OpLvl2HotBtnVisNames.value;
    coloursAtLoad = o->OpLvl2HotBtnColors.value;
    textsAtLoadHeld = true;
    // Keeps SaveHtml from acting until LoadHtml has filled the page and moved the state on to
    // kShown.
    loadState = kNotLoaded;
  }
  std::vector<std::string> names;
  if (QVConfigCommands* commands = QVConfigCommands::current)
    for (const auto& [name, definition] : commands->GetOL2CommandMap()) names.push_back(name);
  captionEntries = HotBarPieces(o->OpLvl2HotBtnVisNames.value, ',');
  RebuildCaptionMaps();
  coloursByName.clear();
  for (const std::string& entry : HotBarPieces(o->OpLvl2HotBtnColors.value, ',')) {
    const std::vector<std::string> parts = HotBarPieces(entry, '~');
    // An entry reads name~button colour~text colour in decimal: "Buy1~255~0" gives button colour
    // 255 and text colour 0. A shorter entry is skipped, and because PassValues writes from the
    // map, it disappears from the setting at the next write.
    if (parts.size() < 3) continue;
    coloursByName[parts[0]] = {static_cast<COLORREF>(std::strtoul(parts[1].c_str(), nullptr, 10)),
                               static_cast<COLORREF>(std::strtoul(parts[2].c_str(), nullptr, 10))};
  }
  bar = HotBarPieces(o->OpLvl2HotBtnBar.value, ',');
  allNames.clear();
  available.clear();
  for (const std::string& name : names) {
    auto caption = captionByName.find(name);
    const std::string shown = caption == captionByName.end() ? std::string() : caption->second;
    allNames.push_back(name);
    // The bar is searched for the command's caption, not its name. With "Buy1~Fast" and a bar of
    // "Fast", Buy1 is on the bar and so is not offered as available. Names are added in the order
    // of allNames, which OnRemoveClick relies on.
    if (std::find(bar.begin(), bar.end(), shown) == bar.end()) available.push_back(name);
  }
  QVFormWindowsHtml::InitValues(c);
}

void QVFormWindowsOL2HotButtonBarHTML::PassValues(QVConfig* c) {
  QVConfigOptionDefaults* o = Defaults(c);
  if (!o) return;
  // A full save leaves kShown, after which SaveHtml ignores changes to the page. A live write must
  // not do this, or the first edit would block later caption edits.
  if (!liveApply) loadState = kSaving;
  std::vector<std::string> colours;
  for (const auto& [name, pair] : coloursByName)
    colours.push_back(name + "~" + std::to_string(static_cast<uint32_t>(pair.first)) + "~" +
                      std::to_string(static_cast<uint32_t>(pair.second)));
  o->OpLvl2HotBtnBar.Set(HotBarJoin(bar, ','), true);
  o->OpLvl2HotBtnVisNames.Set(HotBarJoin(captionEntries, ','), true);
  o->OpLvl2HotBtnColors.Set(HotBarJoin(colours, ','), true);
  // A live write announces the changed defaults itself and skips the base class's save, which
  // belongs to a full save only.
  if (liveApply) {
    o->OOEDefaultsChanged();
  } else {
    // The texts at load stay held: the dialog saves a page when it is left, and a cancel
    // after that still puts them back.
    QVFormWindowsHtml::PassValues(c);
  }
}

// Writes the working lists to the settings in the middle of an edit. The flag is up only for the
// length of the call, so a later PassValues from elsewhere counts as a full save.
void QVFormWindowsOL2HotButtonBarHTML::LiveApply() {
  liveApply = true;
  PassValues(config ? config : window.Config());
  liveApply = false;
}

bool QVFormWindowsOL2HotButtonBarHTML::OKToCancel() {
  // Without this check, a cancel before any load would overwrite the settings with texts that were
  // never read.
  if (textsAtLoadHeld) {
    restoreOnLoad = true;
    QVConfig* c = config ? config : window.Config();
    // Order matters: InitValues puts the held texts back and rebuilds the lists from them, and
    // PassValues then writes those lists. Calling PassValues first would store the abandoned edits
    // again.
    InitValues(c);
    PassValues(c);
  }
  return true;
}

void QVFormWindowsOL2HotButtonBarHTML::OnReady() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  using Self = QVFormWindowsOL2HotButtonBarHTML;
  const std::pair<const char*, void (Self::*)()> clicks[] = {
      {"ButtonAddCmd", &Self::OnAddClick},         {"ButtonRemoveCmd", &Self::OnRemoveClick},
      {"ButtonDefault", &Self::OnDefaultClick},    {"AvailableCmds", &Self::OnAvailableClick},
      {"SelectedCmds", &Self::OnSelectedClick},    {"moveupbutton", &Self::OnMoveUpClick},
      {"movedownbutton", &Self::OnMoveDownClick}};
  for (const auto& [id, member] : clicks) {
    const HtmlDispatchRef handler(new EventHandlerSimple<Self>(this, member));
    AttachEventProperty(doc.GetElement(id), "onclick", handler.get());
  }
  for (const char* id : {"CmdNameToMove", "btncolordiv", "fontcolordiv"})
    AttachEventProperty(doc.GetElement(id), "onpropertychange", elementHandler);
  // The swatches go through the sinks because their handler needs the clicked element and the
  // event; the handlers in the table above take no arguments.
  for (const char* id : {"btncolordiv", "fontcolordiv"})
    HTMLEventSinks::OnClick(sinks, doc.GetElement(id).shared(), this, &Self::OnColorSwatchClick);
  {
    // The swatches already have a property-change handler at this point, so their starting colours
    // are set quietly and are not taken for a user's edit.
    Suppress quiet(*this);
    HTMLSetElementBackgroundColorById(doc, "btncolordiv", kDefaultButtonColor);
    HTMLSetElementBackgroundColorById(doc, "fontcolordiv", kDefaultTextColor);
    for (const char* id : {"ButtonAddCmd", "ButtonRemoveCmd", "ButtonDefault"}) HotBarTextColour(doc, id, kDim);
  }
  QVFormWindowsOL2Html::OnReady();
}

// Shows a renamed button as caption/name, such as "Fast/Buy1", and any other entry as it stands.
// The handlers get the caption back by cutting at the first '/', so this format must stay in step
// with OnSelectedClick and Move.
std::vector<std::string> QVFormWindowsOL2HotButtonBarHTML::DisplayTexts() const {
  std::vector<std::string> texts;
  for (const std::string& entry : bar) {
    auto name = nameByCaption.find(entry);
    texts.push_back(name != nameByCaption.end() && name->second != entry ? entry + "/" + name->second : entry);
  }
  return texts;
}

void QVFormWindowsOL2HotButtonBarHTML::LoadHtml() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  // Only a fresh load opens the page for caption edits; a refill after a full save leaves the
  // state alone.
  if (loadState == kNotLoaded) loadState = kShown;
  Suppress quiet(*this);
  doc.FillTextList("AvailableCmds", available, kHotBarItem, "li");
  std::vector<std::string> texts;
  std::vector<bool> selected;
  // The flags are read before the list is refilled, so the user's selection survives. They go by
  // position, not by text.
  doc.GetChildTextsAndFlags("SelectedCmds", texts, "selected", selected);
  doc.FillTextListSelected("SelectedCmds", DisplayTexts(), selected, kHotBarItem, kHotBarSelected, "li");
}

// Guards the actions on a current button. Requiring a non-empty currentCommand also keeps an empty
// name out of coloursByName, and the selection is read from the page each time, not remembered.
bool QVFormWindowsOL2HotButtonBarHTML::BarItemPicked(const HtmlDoc& doc) const {
  std::vector<std::string> texts;
  std::vector<bool> selected;
  if (!barPickValid || currentCommand.empty() || !doc.GetChildTextsAndFlags("SelectedCmds", texts, "selected", selected))
    return false;
  return std::find(selected.begin(), selected.end(), true) != selected.end();
}

void QVFormWindowsOL2HotButtonBarHTML::OnAvailableClick() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  currentPick.clear();
  // A click that leaves nothing selected picks nothing.
  availablePickValid = HotBarFirstSelected(doc, "AvailableCmds", currentPick);
  {
    Suppress quiet(*this);
    HotBarTextColour(doc, "ButtonAddCmd", kActive);
    HotBarTextColour(doc, "ButtonRemoveCmd", kDim);
  }
  // Handles a caption still standing in the edit box; SaveHtml decides for itself whether there is
  // a rename to make.
  SaveHtml();
}

// Once this has run, BarItemPicked is false until another bar item is picked. Callers hold
// Suppress, because clearing the caption box and resetting the swatches would otherwise look like
// edits.
void QVFormWindowsOL2HotButtonBarHTML::ForgetCurrentButton(const HtmlDoc& doc) {
  barPickValid = customCaption = false;
  currentCommand.clear();
  currentCustomCaption.clear();
  doc.SetValue<std::string>("CmdNameToMove", std::string());
  for (const char* id : {"ButtonRemoveCmd", "ButtonDefault"}) HotBarTextColour(doc, id, kDim);
  HTMLSetElementBackgroundColorById(doc, "btncolordiv", kDefaultButtonColor);
  HTMLSetElementBackgroundColorById(doc, "fontcolordiv", kDefaultTextColor);
}

void QVFormWindowsOL2HotButtonBarHTML::OnSelectedClick() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  currentPick.clear();
  const bool picked = HotBarFirstSelected(doc, "SelectedCmds", currentPick);
  Suppress quiet(*this);
  if (!picked) {
    // Nothing selected: no button is current, so nothing acts on an earlier one.
    ForgetCurrentButton(doc);
    return;
  }
  barPickValid = true;
  HotBarTextColour(doc, "ButtonAddCmd", kDim);
  HotBarTextColour(doc, "ButtonRemoveCmd", kActive);
  // The text shown is itself a caption only when the button was not renamed, because a renamed one
  // carries its name after a '/'.
  if (auto name = nameByCaption.find(currentPick); name != nameByCaption.end()) {
    HotBarTextColour(doc, "ButtonDefault", kDim);
    currentCommand = name->second;
    currentCustomCaption.clear();
    customCaption = false;
    doc.SetValue<std::string>("CmdNameToMove", currentPick);
  } else {
    HotBarTextColour(doc, "ButtonDefault", kActive);
    // "Fast/Buy1" is cut to "Fast", whose owner is Buy1. A text without '/' is kept whole. If no
    // command owns the caption, currentCommand stays empty and BarItemPicked then refuses removal,
    // recolouring and renaming.
    currentCustomCaption = currentPick.substr(0, currentPick.find('/'));
    auto owner = nameByCaption.find(currentCustomCaption);
    currentCommand = owner == nameByCaption.end() ? std::string() : owner->second;
    customCaption = true;
    doc.SetValue<std::string>("CmdNameToMove", currentCustomCaption);
  }
  auto colours = coloursByName.find(currentCommand);
  const std::pair<COLORREF, COLORREF> shown = colours == coloursByName.end() ? std::pair<COLORREF, COLORREF>{0, 0} : colours->second;
  HTMLSetElementBackgroundColorById(doc, "btncolordiv", shown.first);
  HTMLSetElementBackgroundColorById(doc, "fontcolordiv", shown.second);
}

void QVFormWindowsOL2HotButtonBarHTML::OnAddClick() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  // Clicks in either list overwrite currentPick, so availablePickValid alone does not prove that
  // it names an available command; the search does. It also makes a second click on the button do
  // nothing, since the name has left the list by then.
  auto at = std::find(available.begin(), available.end(), currentPick);
  if (!availablePickValid || at == available.end()) return;
  const HtmlDoc doc(all);
  available.erase(at);
  bar.push_back(currentPick);
  {
    Suppress quiet(*this);
    std::vector<std::string> texts;
    std::vector<bool> selected;
    doc.GetChildTextsAndFlags("SelectedCmds", texts, "selected", selected);
    // Drops the old selection so that the new last row is the only one selected. With two rows
    // present the flags become false, false, true, matching currentCommand set below.
    selected.assign(texts.size(), false);
    texts.push_back(currentPick);
    selected.push_back(true);
    doc.FillTextListSelected("SelectedCmds", texts, selected, kHotBarItem, kHotBarSelected, "li");
    currentCommand = currentPick;
    currentCustomCaption.clear();
    customCaption = false;
    doc.FillTextList("AvailableCmds", available, kHotBarItem, "li");
    doc.SetValue<std::string>("CmdNameToMove", currentPick);
    HotBarTextColour(doc, "ButtonAddCmd", kDim);
    HotBarTextColour(doc, "ButtonRemoveCmd", kActive);
    HotBarTextColour(doc, "ButtonDefault", kDim);
    HTMLSetElementBackgroundColorById(doc, "btncolordiv", kDefaultButtonColor);
    HTMLSetElementBackgroundColorById(doc, "fontcolordiv", kDefaultTextColor);
    barPickValid = true;
  }
  LiveApply();
}

void QVFormWindowsOL2HotButtonBarHTML::OnRemoveClick() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  if (!BarItemPicked(doc)) return;
  std::vector<std::string> texts, remaining;
  std::vector<bool> selected;
  doc.GetChildTextsAndFlags("SelectedCmds", texts, "selected", selected);
  for (size_t i = 0; i < texts.size(); ++i)
    if (i >= selected.size() || !selected[i]) remaining.push_back(texts[i]);
  // The bar stores a renamed button under its caption, so that is the text to erase; otherwise it
  // is the command name.
  const std::string removed = customCaption ? currentCustomCaption : currentCommand;
  bar.erase(std::remove(bar.begin(), bar.end(), removed), bar.end());
  // Gives the command its own name back as caption, so the custom one is free for another button.
  if (customCaption) RenameCaptionEntries(currentCustomCaption, currentCommand);
  coloursByName[currentCommand] = {kDefaultButtonColor, kDefaultTextColor};
  // The command goes back among the available ones at its place in name order.
  std::vector<std::string> fresh;
  // Walks allNames with next marking the first available name not yet copied. With allNames A, B,
  // C, D, available A, D and C removed from the bar, the result is A, C, D. This needs available
  // to be in the order of allNames: a name out of place would stop next from advancing and the
  // rest would be lost.
  size_t next = 0;
  for (const std::string& name : allNames) {
    if (name == currentCommand) {
      fresh.push_back(name);
      // Steps over the name if it is already available, so it is not listed twice.
      if (next < available.size() && available[next] == name) ++next;
    } else if (next < available.size() && available[next] == name) {
      fresh.push_back(name);
      ++next;
    }
  }
  available = std::move(fresh);
  {
    Suppress quiet(*this);
    doc.FillTextList("AvailableCmds", available, kHotBarItem, "li");
    doc.FillTextListSelected("SelectedCmds", remaining, {}, kHotBarItem, kHotBarSelected, "li");
    availablePickValid = false;
    // Must come after the caption, colour and list updates, all of which use currentCommand.
    ForgetCurrentButton(doc);
    HotBarTextColour(doc, "ButtonAddCmd", kDim);
  }
  LiveApply();
}

void QVFormWindowsOL2HotButtonBarHTML::OnDefaultClick() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  // Copied because currentCustomCaption is cleared inside the loop before the caption entries are
  // renamed, and those are still found by the old caption.
  const std::string oldCaption = currentCustomCaption;
  {
    Suppress quiet(*this);
    std::vector<std::string> texts;
    std::vector<bool> selected;
    doc.GetChildTextsAndFlags("SelectedCmds", texts, "selected", selected);
    for (size_t i = 0; i < texts.size() && i < selected.size() && !currentCommand.empty(); ++i) {
      // Only the first selected row is reset; the loop ends after it.
      if (!selected[i]) continue;
      texts[i] = currentCommand;
      currentPick = currentCommand;
      doc.SetValue<std::string>("CmdNameToMove", currentCommand);
      if (auto entry = std::find(bar.begin(), bar.end(), currentCustomCaption); entry != bar.end()) {
        *entry = currentCommand;
        currentCustomCaption.clear();
        customCaption = false;
      }
      RenameCaptionEntries(oldCaption, currentCommand);
      doc.FillTextListSelected("SelectedCmds", texts, selected, kHotBarItem, kHotBarSelected, "li");
      break;
    }
    HotBarTextColour(doc, "ButtonDefault", kDim);
  }
  LiveApply();
}

void QVFormWindowsOL2HotButtonBarHTML::Move(bool up) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  std::vector<std::string> texts;
  std::vector<bool> selected;
  doc.GetChildTextsAndFlags("SelectedCmds", texts, "selected", selected);
  MoveSelectedItems(texts, selected, up);
  // The bar is rebuilt from the reordered list, so the order on the page becomes the order stored.
  // "Buy1" is its own caption and maps to the name, while "Fast/Buy1" is not a caption and is cut
  // to "Fast".
  bar.clear();
  for (const std::string& text : texts) {
    auto name = nameByCaption.find(text);
    bar.push_back(name != nameByCaption.end() ? name->second : text.substr(0, text.find('/')));
  }
  {
    Suppress quiet(*this);
    doc.FillTextListSelected("SelectedCmds", texts, selected, kHotBarItem, kHotBarSelected, "li");
  }
  LiveApply();
}

void QVFormWindowsOL2HotButtonBarHTML::OnColorSwatchClick(HtmlElement* element, HtmlEvent* event) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all) || !BarItemPicked(HtmlDoc(all))) return;
  PickElementColor(element, event);
  // The elements are fetched again after the picker returns; if the page no longer gives them, no
  // colour is stored.
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  {
    Suppress quiet(*this);
    // Both swatches are read although one was clicked, because the pair is stored as a whole and
    // the other colour must be kept.
    coloursByName[currentCommand] = {HotBarBackground(doc, "btncolordiv"), HotBarBackground(doc, "fontcolordiv")};
  }
  LiveApply();
}

void QVFormWindowsOL2HotButtonBarHTML::SaveHtml() {
  ComPtr<HtmlElementCollection> all;
  // Ignores the page's own writes, and changes arriving before the list is shown or after a full
  // save.
  if (suppressCount > 0 || !loaded || loadState != kShown || !GetAllElements(all)) return;
  const HtmlDoc doc(all);
  std::string typed;
  doc.GetValue<std::string>("CmdNameToMove", typed);
  // An empty box or the command's own name is not a rename. The stored caption stays as it is;
  // going back to the name is the work of OnDefaultClick.
  if (typed.empty() || typed == currentCommand) {
    HotBarTextColour(doc, "ButtonDefault", kDim);
    return;
  }
  // A rename needs the button picked in the list now.
  if (!BarItemPicked(doc)) return;
  // The text the bar and the caption entries hold now. It is taken before currentCustomCaption
  // changes, since both are searched for it below: going from "F" to "Fa" replaces "F".
  const std::string oldCaption = currentCustomCaption.empty() ? currentCommand : currentCustomCaption;
  if (typed.find_first_of(kRefusedCaptionChars) != std::string::npos) {
    doc.SetValue<std::string>("CmdNameToMove", oldCaption);
    MessageBeep(MB_ICONINFORMATION);
    return;
  }
  HotBarTextColour(doc, "ButtonDefault", kActive);
  // Captions must stay unique because nameByCaption leads from each to one command. The button's
  // own stored caption is found here too, so an unchanged text causes no write.
  if (nameByCaption.count(typed)) return;  // another button's caption
  currentCustomCaption = typed;
  customCaption = true;
  std::vector<std::string> texts;
  std::vector<bool> selected;
  doc.GetChildTextsAndFlags("SelectedCmds", texts, "selected", selected);
  for (size_t i = 0; i < texts.size() && i < selected.size(); ++i) {
    if (!selected[i]) continue;
    texts[i] = typed + "/" + currentCommand;
    {
      Suppress quiet(*this);
      doc.FillTextListSelected("SelectedCmds", texts, selected, kHotBarItem, kHotBarSelected, "li");
    }
    if (auto entry = std::find(bar.begin(), bar.end(), oldCaption); entry != bar.end()) *entry = typed;
    break;
  }
  // Also rebuilds the maps, so the new caption leads back to its command at the next click.
  RenameCaptionEntries(oldCaption, typed);
  LiveApply();
}

// The factory keeps a reference to the window, not a copy, so the window must outlive any use of
// it.
OL2HotButtonBarPage::OL2HotButtonBarPage(QVOptionsQuote& w)
    : FormHostPage(kTemplate, w, [&w](QVBaseWnd2&, CWnd* parent) {
        return std::make_unique<QVFormWindowsOL2HotButtonBarHTML>(w, parent);
      }) {}

}  // namespace nbui::options
