/*
 * Keeps a style page's list of saved styles, its name box and its buttons in step with the stored
 * styles. StyleOnReady attaches the clicks, and the page calls StyleLoadHtml and StyleSaveHtml
 * from its own load and save. They share two pieces of state: currentName, the stored style being
 * edited or empty for none, and working, the style exchanged with the edited window. The click,
 * load and save methods fetch the page's elements afresh and do nothing when that fails. Writes to
 * the list and name box happen under Suppress, so they do not return as edits.
 */
#include "ui/html/StyleFormFunctionality.h"

#include <set>
#include <vector>

#include "config/QVConfig.h"
#include "ui/frame/base/ConfigEmbed.h"
#include "ui/html/HtmlEvents.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/QVFormWindowsHtml.h"
#include "ui/html/StyleFormPage.h"

using nbui::frame::ConfigEmbed;

using nbconfig::AChartStyle;
using nbconfig::AccountStyleValue;
using nbconfig::ColumnedStyle;
using nbconfig::OEUIStyle;
using nbconfig::QVConfig;
using nbconfig::QVConfigStyle;
using nbconfig::StyleSpec;
using nbconfig::ValueText;
using plat::CWnd;
namespace nbui::html {

namespace {

// Element ids that the page's markup must carry for the lookups below to find anything.
constexpr const char* kNameBox = "StyleNameToAdd";
constexpr const char* kAddButton = "ButtonAddStyleName";
constexpr const char* kRemoveButton = "ButtonRemoveStyleName";
constexpr const char* kRepairLink = "repairdefault";
constexpr const char* kNameList = "StyleNames";

// Compares the written text of the four parts, so two styles are the same when they would be
// written alike.
bool SameStyle(const StyleSpec& a, const StyleSpec& b) {
  return ValueText<AChartStyle>::Write(a.chart) == ValueText<AChartStyle>::Write(b.chart) &&
         ValueText<OEUIStyle>::Write(a.orderEntry) == ValueText<OEUIStyle>::Write(b.orderEntry) &&
         ValueText<ColumnedStyle>::Write(a.columned) == ValueText<ColumnedStyle>::Write(b.columned) &&
         ValueText<AccountStyleValue>::Write(a.account) == ValueText<AccountStyleValue>::Write(b.account);
}

// The list's items with whether each is selected.
void ListItems(const HtmlDoc& doc, std::vector<std::string>& texts, std::vector<bool>& selected) {
  // After a failed read both vectors are emptied, so callers see an empty list and no leftovers.
  if (!doc.GetChildTextsAndFlags(kNameList, texts, "selected", selected)) {
    texts.clear();
    selected.clear();
  }
}

}  // namespace

StyleFormFunctionality::StyleFormFunctionality(QVFormWindowsHtml* page) : state(std::make_unique<State>()) {
  // Must come before Styles(), which reaches the settings through the page. The snapshot taken
  // next is what RestoreStylesAtOpen puts back.
  state->page = page;
  if (QVConfigStyle* styles = Styles()) state->stylesAtOpen = styles->GetAllStyleSpecs();
}

StyleFormFunctionality::~StyleFormFunctionality() = default;

// LoadSaveHtmlPage has to stay the first base: StyleFormFunctionality's constructor already asks
// the page for its settings. The rectangle is 766 wide and 252 high.
StyleFormPage::StyleFormPage(ConfigEmbed* embed, CWnd* parent, std::string_view page)
    : LoadSaveHtmlPage(embed, parent, GetResourceUrlPrefix() + std::string(page), {0, 2, 766, 254}),
      StyleFormFunctionality(this) {}

// Null without a page or without settings, so callers test the result each time.
QVConfigStyle* StyleFormFunctionality::Styles() const {
  QVConfig* config = state->page ? state->page->Config() : nullptr;
  return config ? config->Style() : nullptr;
}

void StyleFormFunctionality::ApplyStyleToWindow() {
  if (state->page->embed != nullptr) state->page->embed->WriteStyle(&state->working);
}

// Without an edited window, working keeps what it had.
void StyleFormFunctionality::ReadStyleFromWindow() {
  if (state->page->embed != nullptr) state->page->embed->ReadStyle(&state->working);
}

void StyleFormFunctionality::RestoreStylesAtOpen() {
  if (QVConfigStyle* styles = Styles()) styles->RestoreStyles(state->stylesAtOpen);
}

void StyleFormFunctionality::StyleOnReady() {
  ComPtr<HtmlElementCollection> all;
  if (!state->page->GetAllElements(all)) return;
  HtmlDoc doc(all);
  const std::vector<std::pair<const char*, void (StyleFormFunctionality::*)()>> clicks{
      {kAddButton, &StyleFormFunctionality::AddStyle},
      {kRemoveButton, &StyleFormFunctionality::RemoveStyles},
      {kNameList, &StyleFormFunctionality::SelectStyle},
      {kRepairLink, &StyleFormFunctionality::RepairDefaultStyles}};
  // The handler copies the method pointer, because this table is gone by the time a click comes.
  for (const auto& [id, call] : clicks) {
    // The element holds the only reference.
    AttachEventProperty(doc.GetElement(id), "onclick", new ElementEventHandler([this, call = call] { (this->*call)(); }));
  }
  // Typing goes through the page's shared handler and obeys its suppress and loaded checks; the
  // click handlers above do not consult them.
  AttachEventProperty(doc.GetElement(kNameBox), "onpropertychange", state->page->elementHandler);
}

// Both vectors run in parallel, one flag per name. An absent style store empties the list.
void StyleFormFunctionality::FillNames(const HtmlDoc& doc, const std::string& selectedName) const {
  std::vector<std::string> names;
  std::vector<bool> selected;
  if (QVConfigStyle* styles = Styles())
    for (const auto& name : styles->GetStyleNames()) {
      names.push_back(name);
      selected.push_back(name == selectedName);
    }
  doc.FillTextListSelected(kNameList, names, selected, "sellistitem", "listsel", "li");
}

// Typing a stored name gives "Update", enabled only if working differs from the stored style, and
// enables Remove. Typing an unknown name gives "Add" and disables Remove. With an empty box,
// Remove stays enabled as long as a current style is highlighted.
void StyleFormFunctionality::UpdateStyleButtons() {
  ComPtr<HtmlElementCollection> all;
  if (!state->page->GetAllElements(all)) return;
  HtmlDoc doc(all);
  QVFormWindowsHtml::Suppress quiet(*state->page);
  std::string typed;
  doc.GetValue(kNameBox, typed);
  QVConfigStyle* styles = Styles();
  // An unknown name leaves currentName alone, so the earlier style stays highlighted while a new
  // name is being typed.
  if (styles != nullptr && styles->HasStyle(typed)) state->currentName = typed;
  FillNames(doc, state->currentName);
  if (!typed.empty()) {
    if (styles == nullptr || !styles->HasStyle(typed)) {
      doc.SetInnerHtml(kAddButton, "Add");
      doc.SetDisabled(kAddButton, false);
      doc.SetDisabled(kRemoveButton, true);
    } else {
      doc.SetInnerHtml(kAddButton, "Update");
      doc.SetDisabled(kAddButton, SameStyle(styles->GetStyleSpec(typed), state->working));
      doc.SetDisabled(kRemoveButton, false);
    }
  } else if (!state->currentName.empty()) {
    doc.SetInnerHtml(kAddButton, "Update");
    doc.SetDisabled(kAddButton, true);
    doc.SetDisabled(kRemoveButton, false);
  } else {
    doc.SetDisabled(kAddButton, true);
    doc.SetDisabled(kRemoveButton, true);
  }
}

void StyleFormFunctionality::StoreTypedStyle() {
  ComPtr<HtmlElementCollection> all;
  if (!state->page->GetAllElements(all)) return;
  HtmlDoc(all).GetValue(kNameBox, state->currentName);
  if (!state->currentName.empty())
    if (QVConfigStyle* styles = Styles()) styles->StoreStyle(state->currentName, state->working);
}

// Serves the button under both captions, as storing creates or replaces. The box is emptied
// afterwards while currentName stays, so UpdateStyleButtons ends with "Update" disabled and Remove
// enabled.
void StyleFormFunctionality::AddStyle() {
  ComPtr<HtmlElementCollection> all;
  if (!state->page->GetAllElements(all)) return;
  StoreTypedStyle();
  {
    HtmlDoc doc(all);
    QVFormWindowsHtml::Suppress quiet(*state->page);
    FillNames(doc, state->currentName);
    doc.SetValue(kNameBox, std::string());
  }
  UpdateStyleButtons();
}

void StyleFormFunctionality::RemoveStyles() {
  ComPtr<HtmlElementCollection> all;
  if (!state->page->GetAllElements(all)) return;
  HtmlDoc doc(all);
  std::vector<std::string> texts;
  std::vector<bool> selected;
  ListItems(doc, texts, selected);
  std::set<std::string> kept;
  // An item without a flag counts as unselected. With A, B and C listed, A selected and C typed,
  // only B remains in the kept set.
  for (size_t i = 0; i < texts.size(); ++i)
    if (i >= selected.size() || !selected[i]) kept.insert(texts[i]);
  std::string typed;
  doc.GetValue(kNameBox, typed);
  kept.erase(typed);
  // Every stored style outside the kept set goes, shown in the list or not.
  if (QVConfigStyle* styles = Styles())
    for (const auto& name : styles->GetStyleNames())
      if (!kept.count(name)) styles->RemoveStyle(name);
  QVFormWindowsHtml::Suppress quiet(*state->page);
  doc.FillTextListFromSet(kNameList, kept, "sellistitem", "li");
  doc.SetValue(kNameBox, std::string());
  // Otherwise the next StyleSaveHtml would store the removed style again under its old name.
  state->currentName.clear();
}

std::string StyleFormFunctionality::GetSelectedStyleName(const HtmlDoc& doc) {
  std::vector<std::string> texts;
  std::vector<bool> selected;
  ListItems(doc, texts, selected);
  std::string name;
  for (size_t i = 0; i < texts.size() && i < selected.size(); ++i)
    if (selected[i]) name = texts[i];
  return name;
}

void StyleFormFunctionality::SelectStyle() {
  ComPtr<HtmlElementCollection> all;
  if (!state->page->GetAllElements(all)) return;
  HtmlDoc doc(all);
  {
    QVFormWindowsHtml::Suppress quiet(*state->page);
    state->currentName = GetSelectedStyleName(doc);
    // The box must match currentName before the page is refilled, since StyleLoadHtml clears
    // currentName when the two differ.
    doc.SetValue(kNameBox, state->currentName);
    if (!state->currentName.empty())
      if (QVConfigStyle* styles = Styles()) {
        state->working = styles->GetStyleSpec(state->currentName);
        // The window takes the style before the refill: StyleLoadHtml reads working back from the
        // window and would otherwise fetch the previous style.
        ApplyStyleToWindow();
        state->page->UpdateHTMLFromConfig();
      }
    UpdateStyleButtons();
    if (auto box = doc.GetElement(kNameBox)) box->SetSelection(0, static_cast<size_t>(-1));  // clamped to the value
  }
  // Called directly because events raised while quiet was alive were dropped.
  state->page->UpdateConfigFromHTML();
}

// Ends with no style selected and leaves both working and the edited window as they were.
void StyleFormFunctionality::RepairDefaultStyles() {
  ComPtr<HtmlElementCollection> all;
  if (!state->page->GetAllElements(all)) return;
  HtmlDoc doc(all);
  QVFormWindowsHtml::Suppress quiet(*state->page);
  QVConfigStyle* styles = Styles();
  if (styles != nullptr) styles->AddBuiltInStyles();
  doc.FillTextListFromSet(kNameList, styles != nullptr ? styles->GetStyleNames() : std::set<std::string>{},
                          "sellistitem", "li");
  doc.SetValue(kNameBox, std::string());
  state->currentName.clear();
}

void StyleFormFunctionality::StyleLoadHtml() {
  ComPtr<HtmlElementCollection> all;
  if (!state->page->GetAllElements(all)) return;
  ReadStyleFromWindow();
  HtmlDoc doc(all);
  std::string typed;
  doc.GetValue(kNameBox, typed);
  // After AddStyle the box is empty while currentName may be "Blue"; the next load therefore drops
  // the highlight.
  if (typed != state->currentName) state->currentName.clear();
  QVFormWindowsHtml::Suppress quiet(*state->page);
  FillNames(doc, state->currentName);
}

void StyleFormFunctionality::StyleSaveHtml() {
  ComPtr<HtmlElementCollection> all;
  if (!state->page->GetAllElements(all)) return;
  ReadStyleFromWindow();
  // Stores before UpdateStyleButtons, which may move currentName to the typed name; this edit thus
  // belongs to the style that was current until now.
  if (!state->currentName.empty())
    if (QVConfigStyle* styles = Styles()) styles->StoreStyle(state->currentName, state->working);
  UpdateStyleButtons();
}

}  // namespace nbui::html
