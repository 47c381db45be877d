/*
 * Keeps three things in step: the fields on the page, the chart's own parameter record, and the
 * named sets with their button order. SaveHtml reads the fields into the chart's record, writes
 * them into the selected set as well and asks for new chart data, while the click handlers add,
 * remove, reorder or show sets. Code that rewrites the page holds a Suppress guard, so that its
 * own writes are not taken for the user's edits. The values taken at opening are kept untouched
 * for cancelling.
 */
#include "ui/chart/AChartParamsPage.h"

#include <algorithm>

#include "common/UnicodeConvert.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigSettings.h"
#include "config/ValueText.h"
#include "ui/chart/NBAChartWnd.h"
#include "ui/chart/NBAChartWndImpl.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlListMoves.h"
#include "ui/html/HtmlResources.h"

using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;

using nbconfig::AChartParam;
using nbconfig::AChartShared;
using nbconfig::QVConfig;
using nbconfig::QVConfigSettings;
using nbconfig::SettingsOf;
namespace valuetext = nbconfig::valuetext;
using plat::CWnd;
using nbui::html::AttachEventProperty;
using nbui::html::ComPtr;
using nbui::html::FocusPageElement;
using nbui::html::GetResourceUrlPrefix;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
using nbui::html::HtmlElementCollection;
using nbui::html::HtmlEvent;
using nbui::html::LoadSaveHtmlPage;
using nbui::html::MoveSelectedItems;
using nbui::html::QVFormWindowsHtml;

namespace nbui::chart {

using nbcommon::Utf8ToUtf16String;

namespace {

constexpr const char* kParamList = "ParamNames";
constexpr const char* kParamName = "ParamNameToAdd";
constexpr const char* kParamItemClass = "sellistitem";
constexpr const char* kParamSelectedClass = "listsel";

std::string PageText(const HtmlDoc& doc, std::string_view id) {
  std::string value;
  doc.GetValue<std::string>(id, value);
  return value;
}

// False both for an unchecked box and for one whose state can't be read.
bool PageChecked(const HtmlDoc& doc, std::string_view id) {
  bool on = false;
  return doc.GetChecked(id, on) && on;
}

void ListedParamNames(const HtmlDoc& doc, std::vector<std::string>& items, std::vector<bool>& selected) {
  doc.GetChildTextsAndFlags(kParamList, items, "selected", selected);
  // Padding with false gives every name a flag, so callers can index both lists by the same
  // position.
  selected.resize(items.size(), false);
}

// With several names selected the topmost on the page wins; an empty result means that nothing is
// selected.
std::string FirstSelectedName(const HtmlDoc& doc) {
  std::vector<std::string> items;
  std::vector<bool> selected;
  ListedParamNames(doc, items, selected);
  for (size_t i = 0; i < items.size(); ++i)
    if (selected[i]) return items[i];
  return {};
}

bool HasName(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// The name field's whole text selected, so typing replaces it.
void SelectNameText(const HtmlDoc& doc, const std::string& name) {
  // The length is counted in UTF-16 units, not in the bytes of the UTF-8 name: "é" is two bytes
  // but one unit.
  if (auto field = doc.GetElement(kParamName)) field->SetSelection(0, Utf8ToUtf16String(name).size());
}

}  // namespace

// Without a configuration the sets and shared settings stay default-made, while the chart's own
// text and the edited name are still taken.
QVFormWindowsAChartParams::AtOpen QVFormWindowsAChartParams::TakeAtOpen(NBAChartWnd& window) {
  AtOpen at;
  NBAChartWndImpl& m = window.Impl();
  if (QVConfig* c = m.Config()) {
    at.params = SettingsOf(c)->AChartParams.ToMap();
    at.shared = SettingsOf(c)->AChartShared.value;
  }
  at.chartParamText = m.chartParam.ToText();
  at.editedName = m.buttonToEdit;
  return at;
}

QVFormWindowsAChartParams::QVFormWindowsAChartParams(NBAChartWnd& w, CWnd* parent, AtOpen at)
    : LoadSaveHtmlPage(&w, parent, GetResourceUrlPrefix() + kPage, {0, 2, 766, 254}), window(w), atOpen(std::move(at)) {}

// The sinks were attached with this page's address, so they are released before the page goes.
QVFormWindowsAChartParams::~QVFormWindowsAChartParams() { HTMLEventSinks::Release(sinks); }

// Null when the chart has no configuration; the methods here test for that before they use it.
QVConfigSettings* QVFormWindowsAChartParams::Settings() const {
  QVConfig* c = window.Impl().Config();
  return c ? SettingsOf(c) : nullptr;
}

// For periods 1 to 7 the days flag chooses the unit; from 8 to 10 the period alone does, so (3,
// true) gives "Days" and (9, true) gives "Weeks". A number outside 1 to 10 reads as "Bars".
std::string QVFormWindowsAChartParams::PointsLabel(int32_t period, bool days) {
  if (period >= 1 && period <= 7) return days ? "Days" : "Bars";
  switch (period) {
    case 8: return "Days";
    case 9: return "Weeks";
    case 10: return "Months";
    default: return "Bars";
  }
}

// The count goes only into the field that the days flag makes visible, and the other keeps what it
// had. ReadRecord picks its field by the same flag, so the two must agree on the ids.
void QVFormWindowsAChartParams::ShowRecord(const HtmlDoc& doc, const AChartParam& r) {
  doc.SelectValue<std::string>("period", std::to_string(r.period));
  doc.SetInnerHtml("PointsLabel", PointsLabel(r.period, r.daysBack));
  doc.SetDisplay("intdayblock", r.period > 7 ? "none" : "");
  doc.SetChecked("hoursmarketonly", r.session == 0);
  doc.SetChecked("hours8to6", r.session == 1);
  // Session numbers above 1 share this choice, and ReadRecord gives it back as 2.
  doc.SetChecked("hoursall", r.session > 1);
  doc.SetChecked("iddaysback", r.daysBack);
  doc.SetChecked("idbarsback", !r.daysBack);
  doc.SetValue<unsigned long long>(r.daysBack ? "daysback" : "Bars", r.barCount);
  doc.SetDisplay("daysbackdiv", r.daysBack ? "" : "none");
  doc.SetDisplay("barsdiv", r.daysBack ? "none" : "");
}

// Changes r in place: a period that can't be read leaves the one r had, while the session, the
// days flag and the count are overwritten each time. When neither of the first two session choices
// is checked, the session is 2.
void QVFormWindowsAChartParams::ReadRecord(const HtmlDoc& doc, AChartParam& r) {
  std::string period;
  if (doc.GetSelectedValue<std::string>("period", period))
    r.period = static_cast<int32_t>(valuetext::ReadSigned(period));
  r.session = PageChecked(doc, "hoursmarketonly") ? 0 : PageChecked(doc, "hours8to6") ? 1 : 2;
  r.daysBack = PageChecked(doc, "iddaysback");
  uint64_t count = 0;
  doc.GetListValues(r.daysBack ? "daysback" : "Bars", count);
  r.barCount = count;
}

void QVFormWindowsAChartParams::InitValues(QVConfig* c) {
  config = c;
  paramRecord = window.Impl().chartParam.Get();
  // The chart's own record carries no set's name; SaveHtml clears it again before storing.
  paramRecord.name.clear();
  buttonNames.clear();
  if (QVConfigSettings* s = Settings()) {
    // The shared order comes first, without repeats and names that have no set; the second loop
    // then appends the sets that the order leaves out. An order of B, X, B with sets A and B gives
    // B, A.
    for (const std::string& name : s->AChartShared.value.buttons)
      if (s->AChartParams.Find(name) && !HasName(buttonNames, name)) buttonNames.push_back(name);
    for (const auto& [name, child] : s->AChartParams.entries)
      if (!HasName(buttonNames, name)) buttonNames.push_back(name);
  }
  QVFormWindowsHtml::InitValues(c);
}

void QVFormWindowsAChartParams::OnReady() {
  ComPtr<HtmlElementCollection> all;
  if (GetAllElements(all)) {
    const HtmlDoc doc(all);
    using Self = QVFormWindowsAChartParams;
    const std::pair<const char*, void (Self::*)(HtmlElement*, HtmlEvent*)> clicks[] = {
        {"ButtonAddParamName", &Self::AddParamSet}, {"ButtonRemoveParamName", &Self::RemoveParamSets},
        {kParamList, &Self::SelectParamSet},             {"moveupbutton", &Self::MoveParamSetsUp},
        {"movedownbutton", &Self::MoveParamSetsDown}, {"repairdefault", &Self::ReaddDefaultParamSets}};
    for (const auto& [id, handler] : clicks) HTMLEventSinks::OnClick(sinks, doc.GetElement(id).shared(), this, handler);
    for (const char* id : {"period", "Bars", "daysback", "hoursmarketonly", "hours8to6", "hoursall", "iddaysback",
                           "idbarsback", kParamName})
      AttachEventProperty(doc.GetElement(id), "onpropertychange", elementHandler);
  }
  QVFormWindowsHtml::OnReady();
  // The caret goes into the name field once the page has settled.
  focus.Post(
      [this] {
        // This runs some time after it was posted, when the page may no longer be loaded.
        if (!loaded) return;
        Suppress quiet(*this);
        FocusPageElement(*this, kParamName);
      },
      2'000'000);
}

void QVFormWindowsAChartParams::LoadHtml() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  Suppress quiet(*this);
  // When the settings were opened to edit one button, the page starts from that set instead of the
  // chart's own record. If the set no longer exists the chart's record stays, though the name is
  // still filled in.
  if (!atOpen.editedName.empty()) {
    if (QVConfigSettings* s = Settings())
      if (auto* set = s->AChartParams.Find(atOpen.editedName)) paramRecord = set->value;
    doc.SetValue<std::string>(kParamName, atOpen.editedName);
    SelectNameText(doc, atOpen.editedName);
  }
  ShowRecord(doc, paramRecord);
  doc.FillTextList(kParamList, buttonNames, kParamItemClass, "li");
  // Comes last because it compares the name field with the list's items, so both have to be on the
  // page already.
  UpdateParamButtons(doc);
}

// With sets A, B and C and a page list of C, A, X it returns C, A and removes B. The list must
// therefore be filled before this runs, since an empty one would remove every set.
std::vector<std::string> QVFormWindowsAChartParams::SyncParamNames(const HtmlDoc& doc) {
  std::vector<std::string> shown, kept;
  doc.GetChildTexts(kParamList, shown);
  QVConfigSettings* s = Settings();
  if (!s) return kept;
  for (const std::string& name : shown)
    if (s->AChartParams.Find(name) && !HasName(kept, name)) kept.push_back(name);
  for (const std::string& name : s->AChartParams.Keys())
    if (!HasName(kept, name)) s->AChartParams.Remove(name);
  return kept;
}

void QVFormWindowsAChartParams::StoreButtonOrder(const std::vector<std::string>& names) {
  buttonNames = names;
  QVConfigSettings* s = Settings();
  if (!s) return;
  // Only the button order is replaced in a copy of the current value, so the other shared settings
  // stay as they are now.
  AChartShared shared = s->AChartShared.value;
  shared.buttons = names;
  s->AChartShared.Set(shared, true);
}

void QVFormWindowsAChartParams::SaveHtml() {
  // Changes the page makes to itself, and events from before it has loaded, must not be stored as
  // edits.
  if (suppressCount > 0 || !loaded) return;
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  QVConfigSettings* s = Settings();
  // Starts from the working record, so whatever ReadRecord leaves alone keeps its earlier value.
  AChartParam r = paramRecord;
  r.name.clear();
  ReadRecord(doc, r);
  NBAChartWndImpl& m = window.Impl();
  m.chartParam.Set(r, true);
  std::vector<std::string> list = SyncParamNames(doc);
  const std::string selected = FirstSelectedName(doc);
  if (s && !selected.empty()) {
    // SyncParamNames drops a name that has no set, so a selected one is appended again, at the
    // end, before Put creates its set.
    if (!s->AChartParams.Find(selected)) list.push_back(selected);
    s->AChartParams.Put(selected, r);
  }
  StoreButtonOrder(list);
  m.RequestChartData();
  UpdateParamButtons(doc);
}

// The name field decides everything here: an empty name disables both buttons, the name of a
// stored set offers Update and Remove, and an unknown name offers Add alone.
void QVFormWindowsAChartParams::UpdateParamButtons(const HtmlDoc& doc) {
  Suppress quiet(*this);
  const std::string name = PageText(doc, kParamName);
  std::vector<std::string> items;
  doc.GetChildTexts(kParamList, items);
  std::vector<bool> selected;
  // The selection is rebuilt by exact match with the name field, so a name that isn't listed
  // leaves nothing selected.
  for (const std::string& item : items) selected.push_back(item == name);
  doc.FillTextListSelected(kParamList, items, selected, kParamItemClass, kParamSelectedClass, "li");
  QVConfigSettings* s = Settings();
  auto* set = s && !name.empty() ? s->AChartParams.Find(name) : nullptr;
  if (name.empty()) {
    doc.SetDisabled("ButtonAddParamName", true);
    doc.SetDisabled("ButtonRemoveParamName", true);
  } else if (set) {
    // Equal by every number: the set's name is its key, the working record has none.
    AChartParam stored = set->value;
    stored.name = paramRecord.name;
    doc.SetInnerHtml("ButtonAddParamName", "Update");
    doc.SetDisabled("ButtonAddParamName", stored == paramRecord);
    doc.SetDisabled("ButtonRemoveParamName", false);
  } else {
    doc.SetInnerHtml("ButtonAddParamName", "Add");
    doc.SetDisabled("ButtonAddParamName", false);
    doc.SetDisabled("ButtonRemoveParamName", true);
  }
}

void QVFormWindowsAChartParams::AddParamSet(HtmlElement*, HtmlEvent*) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  AChartParam r;
  r.name = PageText(doc, kParamName);
  ReadRecord(doc, r);
  // Has to run before Put: it removes every set the page doesn't list, and a new set isn't listed
  // yet.
  std::vector<std::string> list = SyncParamNames(doc);
  if (QVConfigSettings* s = Settings(); s && !r.name.empty()) {
    // An existing name keeps its place and has its record replaced; only a new one goes to the
    // end. An empty name stores nothing.
    if (!s->AChartParams.Find(r.name)) list.push_back(r.name);
    s->AChartParams.Put(r.name, r);
  }
  buttonNames = list;
  Suppress quiet(*this);
  doc.FillTextList(kParamList, list, kParamItemClass, "li");
  doc.SetValue<std::string>(kParamName, "");
}

void QVFormWindowsAChartParams::RemoveParamSets(HtmlElement*, HtmlEvent*) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  const std::string name = PageText(doc, kParamName);
  std::vector<std::string> items;
  std::vector<bool> selected;
  ListedParamNames(doc, items, selected);
  std::vector<std::string> kept;
  // A name goes if it is selected or if it stands in the name field: with A, B, C listed, B
  // selected and C typed, only A is kept.
  for (size_t i = 0; i < items.size(); ++i)
    if (!selected[i] && items[i] != name) kept.push_back(items[i]);
  if (QVConfigSettings* s = Settings())
    for (const std::string& set : s->AChartParams.Keys())
      if (!HasName(kept, set)) s->AChartParams.Remove(set);
  {
    Suppress quiet(*this);
    doc.FillTextList(kParamList, kept, kParamItemClass, "li");
    doc.SetValue<std::string>(kParamName, "");
  }
  UpdateParamButtons(doc);
  StoreButtonOrder(kept);
}

void QVFormWindowsAChartParams::SelectParamSet(HtmlElement*, HtmlEvent*) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  const std::string name = FirstSelectedName(doc);
  {
    // The guard's block has to end before SaveHtml is called, because SaveHtml returns at once
    // while changes are suppressed.
    Suppress quiet(*this);
    doc.SetValue<std::string>(kParamName, name);
    QVConfigSettings* s = Settings();
    if (auto* set = s ? s->AChartParams.Find(name) : nullptr) {
      ShowRecord(doc, set->value);
      SelectNameText(doc, name);
    }
  }
  // The fields now show the chosen set, so saving them makes it the chart's own record. With
  // nothing selected the name is emptied and the fields are saved as they stand.
  SaveHtml();
}

void QVFormWindowsAChartParams::MoveParamSets(bool up) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  std::vector<std::string> items;
  std::vector<bool> selected;
  ListedParamNames(doc, items, selected);
  // The flags are passed along with the names, because the refill below needs them to match the
  // new order.
  MoveSelectedItems(items, selected, up);
  {
    Suppress quiet(*this);
    doc.FillTextListSelected(kParamList, items, selected, kParamItemClass, kParamSelectedClass, "li");
  }
  // Only the order is stored; the sets keep their records and no chart data is requested.
  StoreButtonOrder(items);
}

void QVFormWindowsAChartParams::ReaddDefaultParamSets(HtmlElement*, HtmlEvent*) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  QVConfigSettings* s = Settings();
  if (!s) return;
  Suppress quiet(*this);
  AChartShared shared = s->AChartShared.value;
  // A built-in set overwrites the stored set of the same name, edits included, and other sets
  // stay. Names already in the order keep their place: C, A with built-ins A and B becomes C, A,
  // B.
  for (const AChartParam& set : NBAChartWndImpl::BuiltInButtons()) {
    s->AChartParams.Put(set.name, set);
    if (!HasName(shared.buttons, set.name)) shared.buttons.push_back(set.name);
  }
  s->AChartShared.Set(shared, true);
  buttonNames = shared.buttons;
  doc.FillTextList(kParamList, shared.buttons, kParamItemClass, "li");
  doc.SetValue<std::string>(kParamName, "");
}

void QVFormWindowsAChartParams::PassValues(QVConfig* c) {
  // Closing counts as pressing the add button, so a set whose name is still in the field is
  // stored.
  AddParamSet();
  QVFormWindowsHtml::PassValues(c);
}

bool QVFormWindowsAChartParams::OKToCancel() {
  if (QVConfigSettings* s = Settings()) {
    // Edits went into the configuration as they were made, so cancelling has to write the old
    // values back instead of just dropping the page.
    s->AChartParams.AssignFrom(atOpen.params);
    s->AChartShared.Set(atOpen.shared, true);
  }
  NBAChartWndImpl& m = window.Impl();
  // The record is set only if its text has changed, but the data request below goes out either
  // way.
  if (m.chartParam.ToText() != atOpen.chartParamText) m.chartParam.SetText(atOpen.chartParamText);
  m.RequestChartData();
  return true;
}

AChartParamsSettingsPage::AChartParamsSettingsPage(NBAChartWnd& w)
    : FormHostPage(kTemplate, w,
                   [&w, at = QVFormWindowsAChartParams::TakeAtOpen(w)](QVBaseWnd2&, CWnd* parent) {
                     // The lambda keeps the state taken when the settings page was built and hands
                     // each form a copy, so a form made later still cancels to that state.
                     return std::make_unique<QVFormWindowsAChartParams>(w, parent, at);
                   }) {}

}  // namespace nbui::chart
