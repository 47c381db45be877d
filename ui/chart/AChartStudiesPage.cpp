/*
 * Runs the page on which a chart's price, volume and study plots are edited, writing each edit
 * straight into the chart's style. ReloadStudies turns the stored plot texts into page state,
 * LoadHtml puts that state into the controls, and SaveHtml reads the controls and rebuilds the
 * style. The buttons go through ApplyStudyAction, which rereads the style before changing it.
 * StoreStyle then passes each stored style on to the other listeners. Filling controls can itself
 * raise change events, so such work runs under a Suppress object, while which SaveHtml,
 * ApplyStudyAction and UpdateButtons return early. The page must be taken off the window's
 * listeners before it is destroyed.
 */
#include "ui/chart/AChartStudiesPage.h"

#include <algorithm>
#include <cmath>

#include "config/ConfigText.h"
#include "config/DelimitedWriter.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigSettings.h"
#include "ui/chart/ChartToolbar.h"
#include "ui/chart/NBAChartWnd.h"
#include "ui/chart/NBAChartWndImpl.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/HtmlStyle.h"

using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;

using nbui::grid::CallbackListener;
using nbconfig::AChartStyle;
using nbconfig::AChartTool;
using nbconfig::DelimitedWriter;
using nbconfig::QVConfig;
using nbconfig::SettingsOf;
namespace cfgtext = nbconfig::cfgtext;
using plat::CWnd;
using nbui::html::AttachEventProperty;
using nbui::html::ComPtr;
using nbui::html::ComVariant;
using nbui::html::GetResourceUrlPrefix;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;
using nbui::html::HTMLGetElementBackgroundColor;
using nbui::html::HTMLSetElementBackgroundColorById;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
using nbui::html::HtmlElementCollection;
using nbui::html::HtmlEvent;
using nbui::html::HtmlListItem;
using nbui::html::LoadSaveHtmlPage;
using nbui::html::QVFormWindowsHtml;

namespace nbui::chart {

namespace {

constexpr const char* kStudyList = "studies";
constexpr const char* kItemClass = "sellistitem";
constexpr const char* kKindSelect = "studytoadd";

// Kinds are told apart by the address of their tag object, so a kind needs exactly one tag
// instance.
bool IsKind(const PlotParam& p, const PlotKindTag& tag) { return p.GetKind() == &tag; }
// Price, volume and executions have no entry in the studies list. SaveHtml writes these three
// itself and carries over just the plots that pass this test.
bool IsListed(const PlotParam& p) {
  return !IsKind(p, PricePlotParam::kTag) && !IsKind(p, VolumePlotParam::kTag) && !IsKind(p, ExecutionsPlotParam::kTag);
}

// A select that cannot be read leaves the field as it was, so callers put the fallback in the
// field beforehand.
template <class T>
void ReadSelect(const HtmlDoc& doc, const char* id, T& field) {
  int64_t v = 0;
  if (QVFormWindowsAChartStudies::SelectedNumber(doc, id, v)) field = static_cast<T>(v);
}

// Keeps the caller's colour when the cell has no readable background. The mask drops the top byte
// and leaves the three colour bytes, so 0x0164E164 becomes 0x64E164.
void ReadCell(const HtmlDoc& doc, const char* id, uint32_t& colour) {
  COLORREF c = 0;
  if (HTMLGetElementBackgroundColor(doc.GetElement(id).get(), c)) colour = c & 0xFFFFFF;
}

// The elements whose changes store the page, besides the blocks'.
constexpr const char* kWatchedPlotElements[] = {kKindSelect,    "pricestyle",   "pricebarwidth", "pricelinewidth",
                                                "pricecolor_g", "pricecolor_b", "pricecolor_l",  "showvolume",
                                                "volstyle",     "volbarwidth",  "vollinewidth"};

}  // namespace

// The fraction is rounded to a whole percent, not cut off: in double arithmetic 0.29 * 100 lies
// just below 29, and a plain cast would give 28.
StudiesPagePlot StudiesPagePlot::FromPrice(const PricePlotParam& p) {
  return {p.OwnSymbol(), static_cast<int32_t>(p.Style()), p.UpColour(), p.DownColour(), p.LineColour(),
          static_cast<uint32_t>(std::lround(p.Fraction() * 100)), p.LineWidth()};
}

// The label stays empty, because the volume plot has no symbol of its own here and VolumeText
// writes none.
StudiesPagePlot StudiesPagePlot::FromVolume(const VolumePlotParam& p) {
  return {{}, p.Style(), p.UpColour(), p.DownColour(), p.LineColour(),
          static_cast<uint32_t>(std::lround(p.Fraction() * 100)), p.LineWidth()};
}

// Builds the text that PlotParam::FromString reads back, so the field order is fixed. It differs
// from the struct's order: the line colour comes last, after the bar percent and the line width.
std::string StudiesPagePlot::PriceText() const {
  std::string text;
  DelimitedWriter w(text, U'_');
  w.AppendText("pr").AppendText(label).AppendNumber(style).AppendNumber(up).AppendNumber(down);
  w.AppendNumber(barPercent).AppendNumber(lineWidth).AppendNumber(line);
  return text;
}

// The same order as PriceText, but without the label field after the prefix.
std::string StudiesPagePlot::VolumeText() const {
  std::string text;
  DelimitedWriter w(text, U'_');
  w.AppendText("vl").AppendNumber(style).AppendNumber(up).AppendNumber(down);
  w.AppendNumber(barPercent).AppendNumber(lineWidth).AppendNumber(line);
  return text;
}

QVFormWindowsAChartStudies::AtOpen QVFormWindowsAChartStudies::TakeAtOpen(NBAChartWnd& window) {
  NBAChartWndImpl& m = window.Impl();
  return {m.chartStyle.ToText(), m.studyToEdit};
}

// The callback holds a bare pointer to this page, which is why the destructor has to unregister
// it. Registration waits until OnReady, when there is a document to load into.
QVFormWindowsAChartStudies::QVFormWindowsAChartStudies(NBAChartWnd& w, CWnd* parent, AtOpen at)
    : LoadSaveHtmlPage(&w, parent, GetResourceUrlPrefix() + kPage, {0, 2, 766, 254}),
      window(w),
      reloadCallback(std::make_shared<CallbackListener>()),
      atOpen(std::move(at)) {
  reloadCallback->callback = [this] { LoadHtml(); };
}

QVFormWindowsAChartStudies::~QVFormWindowsAChartStudies() {
  window.pageListeners.Remove(reloadCallback.get());
  HTMLEventSinks::Release(sinks);
}

bool QVFormWindowsAChartStudies::Doc(ComPtr<HtmlElementCollection>& all) const { return GetAllElements(all); }

// Leaves out this page's own callback, since that would run LoadHtml in the middle of the edit
// being stored. It does not request chart data, so callers do that themselves.
void QVFormWindowsAChartStudies::StoreStyle(const AChartStyle& style) {
  workingStyle = style;
  window.Impl().chartStyle.Set(style, true);
  window.pageListeners.CallAllExcept(reloadCallback.get());
}

// The places index workingStyle.studies directly, not the visible list. With price, volume and two
// studies stored in that order, the result is 2 and 3.
std::vector<size_t> QVFormWindowsAChartStudies::ListedPlaces() const {
  std::vector<size_t> places;
  for (size_t i = 0; i < workingStyle.studies.size(); ++i)
    if (IsListed(*PlotParam::FromString(workingStyle.studies[i]))) places.push_back(i);
  return places;
}

// Returns the "data-stringid" values that ReloadStudies attached, not the display names, so the
// results can be compared with PlotParam::Text(). A list that cannot be read counts as nothing
// selected.
std::vector<std::string> QVFormWindowsAChartStudies::ListSelection(const HtmlDoc& doc) const {
  std::vector<std::string> out;
  std::vector<std::string> texts, ids;
  std::vector<bool> flags;
  if (!doc.GetChildTextsAndFlags(kStudyList, texts, "selected", flags)) return out;
  doc.GetChildTextsAndAttribute(kStudyList, texts, "data-stringid", ids, "");
  for (size_t i = 0; i < flags.size() && i < ids.size(); ++i)
    if (flags[i]) out.push_back(ids[i]);
  return out;
}

// The key stays empty when the select cannot be read, and MakeStudyFromBlock then makes no study.
std::string QVFormWindowsAChartStudies::SelectedKind(const HtmlDoc& doc) const {
  std::string key;
  doc.GetSelectedValue<std::string>(kKindSelect, key);
  return key;
}

// Selection is read from the list elements, so this must run before the list is refilled. When the
// style has no price or volume plot, priceParam and volumeParam keep their earlier values; the
// volume settings thus survive while the volume is hidden.
void QVFormWindowsAChartStudies::ReloadStudies(const std::string& extraSelected) {
  workingStyle = window.Impl().chartStyle.Get();
  showVolume = false;
  hasExecutions = false;
  selectedStudies.clear();
  ComPtr<HtmlElementCollection> all;
  if (Doc(all))
    for (const std::string& text : ListSelection(HtmlDoc(all))) selectedStudies.insert(text);
  // The chart may name the study by its text as stored: compared by its text form.
  if (!extraSelected.empty()) selectedStudies.insert(PlotParam::FromString(extraSelected)->Text());
  listItems.clear();
  for (const std::string& stored : workingStyle.studies) {
    const PlotParam::Ptr plot = PlotParam::FromString(stored);
    if (auto* price = dynamic_cast<const PricePlotParam*>(plot.get())) {
      priceParam = StudiesPagePlot::FromPrice(*price);
    } else if (auto* volume = dynamic_cast<const VolumePlotParam*>(plot.get())) {
      volumeParam = StudiesPagePlot::FromVolume(*volume);
      showVolume = true;
    } else if (IsKind(*plot, ExecutionsPlotParam::kTag)) {
      hasExecutions = true;
    } else {
      // The text form is used instead of the stored string, because the selection is compared by
      // text form and the two may be written differently.
      const std::string text = plot->Text();
      HtmlListItem item;
      item.text = plot->DisplayName();
      item.attributes.push_back({"selected", ComVariant::FromBool(selectedStudies.count(text) > 0)});
      item.attributes.push_back({"data-stringid", ComVariant::FromString(text)});
      listItems.push_back(std::move(item));
    }
  }
}

// ReloadStudies takes the selection from the old items first and marks the new ones with it, so
// refilling the list does not lose the selection.
void QVFormWindowsAChartStudies::RefreshStudiesList() {
  ReloadStudies();
  ComPtr<HtmlElementCollection> all;
  if (!Doc(all)) return;
  Suppress quiet(*this);
  HtmlDoc(all).FillElementList(kStudyList, listItems, kItemClass, "li");
}

void QVFormWindowsAChartStudies::OnReady() {
  ComPtr<HtmlElementCollection> all;
  if (Doc(all)) {
    const HtmlDoc doc(all);
    // Selects the study the chart asked to edit. Once it is marked in the list, the later
    // refreshes find it there and keep it.
    ReloadStudies(atOpen.studyToEdit);
    {
      Suppress quiet(*this);
      doc.FillElementList(kStudyList, listItems, kItemClass, "li");
    }
    window.pageListeners.Add(reloadCallback);
    using Self = QVFormWindowsAChartStudies;
    const std::pair<const char*, void (Self::*)(HtmlElement*, HtmlEvent*)> clicks[] = {
        {"ButtonAddStudy", &Self::OnAddStudy},
        {"ButtonRemoveStudy", &Self::OnRemoveStudy},
        {"ButtonRemoveAllStudies", &Self::OnRemoveAllStudies},
        {kStudyList, &Self::OnStudiesClick},
        {"ButtonAddAsTool", &Self::OnAddAsTool}};
    for (const auto& [id, handler] : clicks) HTMLEventSinks::OnClick(sinks, doc.GetElement(id).shared(), this, handler);
    for (const char* id : {"pricecolor_g", "pricecolor_b", "pricecolor_l"})
      HTMLEventSinks::AttachClick(sinks, doc.GetElement(id).shared(), this, &Self::PickElementColor);
    for (const std::string& id : BlockElements(true))
      HTMLEventSinks::AttachClick(sinks, doc.GetElement(id).shared(), this, &Self::PickElementColor);
    for (const char* id : kWatchedPlotElements) AttachEventProperty(doc.GetElement(id), "onpropertychange", elementHandler);
    for (const std::string& id : BlockElements(false))
      AttachEventProperty(doc.GetElement(id), "onpropertychange", elementHandler);
  }
  QVFormWindowsHtml::OnReady();
  // Defaults, the "sma" block and the offered colours come before OnStudiesClick, which fills and
  // shows the block of a selected study. In the reverse order the defaults would overwrite that
  // study's values.
  FillBlocksWithDefaults();
  ShowStudyBlock("sma");
  RefreshStudiesList();
  OfferNewStudyColours();
  OnStudiesClick();
  UpdateButtons();
}

void QVFormWindowsAChartStudies::LoadHtml() {
  ComPtr<HtmlElementCollection> all;
  if (!Doc(all)) return;
  const HtmlDoc doc(all);
  // Held to the end of the method, so that setting one control does not save the page while the
  // others still show old values.
  Suppress quiet(*this);
  ReloadStudies();
  doc.SelectValue<std::string>("pricestyle", std::to_string(priceParam.style));
  SetPlotRowsVisibility(static_cast<uint32_t>(priceParam.style), "bw_pr", "lw_pr", "", "");
  HTMLSetElementBackgroundColorById(doc, "pricecolor_l", priceParam.line);
  HTMLSetElementBackgroundColorById(doc, "pricecolor_g", priceParam.up);
  HTMLSetElementBackgroundColorById(doc, "pricecolor_b", priceParam.down);
  doc.SelectValue<std::string>("pricebarwidth", std::to_string(priceParam.barPercent));
  doc.SelectValue<std::string>("pricelinewidth", std::to_string(priceParam.lineWidth));
  doc.SetChecked("showvolume", showVolume);
  doc.SelectValue<std::string>("volstyle", std::to_string(volumeParam.style));
  SetPlotRowsVisibility(static_cast<uint32_t>(volumeParam.style), "bw_vl", "lw_vl", "", "");
  doc.SelectValue<std::string>("volbarwidth", std::to_string(volumeParam.barPercent));
  doc.SelectValue<std::string>("vollinewidth", std::to_string(volumeParam.lineWidth));
  RefreshStudiesList();
  // Suppression still holds here, so this shows the selected study's block but the UpdateButtons
  // call inside it returns at once.
  OnStudiesClick();
}

void QVFormWindowsAChartStudies::SaveHtml() {
  UpdateButtons();
  if (suppressCount > 0 || !loaded) return;
  ComPtr<HtmlElementCollection> all;
  if (!Doc(all)) return;
  const HtmlDoc doc(all);
  // Must come before the style is read below: it stores the block's values into the selected
  // study, and the list rebuilt from the style then carries the new text.
  ApplyStudyAction(StudyAction::UpdateSelected);

  AChartStyle style = window.Impl().chartStyle.Get();
  hasExecutions = style.ShowsExecutions();
  const std::vector<std::string> old = std::move(style.studies);
  // A moved-from vector has no guaranteed content, so it is cleared before being filled again.
  style.studies.clear();
  int64_t priceStyle = 0;
  SelectedNumber(doc, "pricestyle", priceStyle);
  priceParam.style = static_cast<int32_t>(priceStyle);
  // The style's good and bad colours are the fallback for cells that ReadCell cannot read.
  priceParam.line = priceParam.up = style.good;
  priceParam.down = style.bad;
  ReadCell(doc, "pricecolor_l", priceParam.line);
  ReadCell(doc, "pricecolor_g", priceParam.up);
  ReadCell(doc, "pricecolor_b", priceParam.down);
  // The volume plot takes over the price plot's colours; whatever colours it had are replaced on
  // each save.
  volumeParam.line = priceParam.line;
  volumeParam.up = priceParam.up;
  volumeParam.down = priceParam.down;
  ReadSelect(doc, "pricebarwidth", priceParam.barPercent);
  ReadSelect(doc, "pricelinewidth", priceParam.lineWidth);
  ReadSelect(doc, "volbarwidth", volumeParam.barPercent);
  ReadSelect(doc, "vollinewidth", volumeParam.lineWidth);
  bool volume = false;
  showVolume = doc.GetChecked("showvolume", volume) && volume;
  ReadSelect(doc, "volstyle", volumeParam.style);

  // The order is normalised to price, volume, executions, then the listed studies in their former
  // order. A style holding study A, price, study B with the volume ticked becomes price, volume,
  // A, B.
  style.studies.push_back(priceParam.PriceText());
  if (showVolume) style.studies.push_back(volumeParam.VolumeText());
  if (hasExecutions) style.studies.push_back(ExecutionsPlotParam(0x00FF00, 0x0000FF).Text());
  // Plots that are not listed are skipped because they were just written above; copying them too
  // would double them.
  for (const std::string& text : old)
    if (IsListed(*PlotParam::FromString(text))) style.studies.push_back(text);
  StoreStyle(style);
  window.Impl().RequestChartData();
}

// Rereads the style and the selection first, so the action works on what the chart holds now. The
// suppression keeps changes to the page's elements from starting a nested save.
void QVFormWindowsAChartStudies::ApplyStudyAction(StudyAction action) {
  if (suppressCount > 0) return;
  ComPtr<HtmlElementCollection> all;
  if (!Doc(all)) return;
  const HtmlDoc doc(all);
  Suppress quiet(*this);
  ReloadStudies();
  NBAChartWndImpl& m = window.Impl();
  switch (action) {
    case StudyAction::Remove: {
      if (!selectedStudies.empty()) {
        AChartStyle copy = workingStyle;
        copy.studies.clear();
        // Matching is by text form, so with two identical studies in the style, selecting one
        // removes both.
        for (const std::string& text : workingStyle.studies)
          if (!selectedStudies.count(PlotParam::FromString(text)->Text())) copy.studies.push_back(text);
        StoreStyle(copy);
        m.RequestChartData();
        RefreshStudiesList();
      }
      OfferNewStudyColours();
      break;
    }
    case StudyAction::Clear: {
      AChartStyle copy = workingStyle;
      copy.studies.clear();
      for (const std::string& text : workingStyle.studies) {
        const PlotParam::Ptr p = PlotParam::FromString(text);
        // Price and volume stay. Everything else goes, including the executions plot, although
        // that has no entry in the list.
        if (IsKind(*p, PricePlotParam::kTag) || IsKind(*p, VolumePlotParam::kTag)) copy.studies.push_back(text);
      }
      StoreStyle(copy);
      m.RequestChartData();
      RefreshStudiesList();
      OfferNewStudyColours();
      break;
    }
    case StudyAction::UpdateSelected: {
      const PlotParam::Ptr made = MakeStudyFromBlock(SelectedKind(doc));
      if (!made || selectedStudies.empty()) break;
      // The first selected study in the chart's list: only that one changes.
      size_t place = workingStyle.studies.size();
      for (const size_t i : ListedPlaces())
        if (selectedStudies.count(PlotParam::FromString(workingStyle.studies[i])->Text())) {
          place = i;
          break;
        }
      // The place still equals the size when none of the selected studies is in the style any
      // more; nothing is changed then.
      if (place >= workingStyle.studies.size()) break;
      const PlotParam::Ptr current = PlotParam::FromString(workingStyle.studies[place]);
      // Mend: a kind picked in "studytoadd" saves the page before the page's script clears the
      // selection; without this check the selected study would become the new kind's defaults,
      // a study the trader never added, and the study itself would be lost.
      if (current->GetKind() != made->GetKind()) break;
      AChartStyle copy = workingStyle;
      copy.studies[place] = made->Text();
      StoreStyle(copy);
      m.RequestChartData();
      // The list element still carries the study's old text, so the new text is passed in as an
      // extra selection. Without it the edited study would come back unselected, and further edits
      // would no longer reach it.
      ReloadStudies(made->Text());
      doc.FillElementList(kStudyList, listItems, kItemClass, "li");
      break;
    }
    case StudyAction::Add: {
      if (const PlotParam::Ptr made = MakeStudyFromBlock(SelectedKind(doc))) {
        AChartStyle copy = workingStyle;
        // The new study goes to the end, and no check is made for an equal one already there.
        copy.studies.push_back(made->Text());
        StoreStyle(copy);
      }
      m.RequestChartData();
      RefreshStudiesList();
      OfferNewStudyColours();
      break;
    }
  }
}

void QVFormWindowsAChartStudies::OnAddStudy(HtmlElement*, HtmlEvent*) {
  ApplyStudyAction(StudyAction::Add);
  window.Impl().RequestChartData();
  // Has to wait until ApplyStudyAction has returned, because UpdateButtons does nothing while that
  // method's suppression lasts.
  UpdateButtons();
}

void QVFormWindowsAChartStudies::OnRemoveStudy(HtmlElement*, HtmlEvent*) {
  ApplyStudyAction(StudyAction::Remove);
  window.Impl().RequestChartData();
  UpdateButtons();
}

void QVFormWindowsAChartStudies::OnRemoveAllStudies(HtmlElement*, HtmlEvent*) {
  ApplyStudyAction(StudyAction::Clear);
  window.Impl().RequestChartData();
  UpdateButtons();
}

// With several items selected, the first one decides what the block shows. With none selected, the
// list is rebuilt from the stored style.
void QVFormWindowsAChartStudies::OnStudiesClick(HtmlElement*, HtmlEvent*) {
  ComPtr<HtmlElementCollection> all;
  if (!Doc(all)) return;
  const std::vector<std::string> selected = ListSelection(HtmlDoc(all));
  if (!selected.empty()) {
    // The first study of the chart's list with the first selected item's text form.
    for (const size_t i : ListedPlaces()) {
      const PlotParam::Ptr study = PlotParam::FromString(workingStyle.studies[i]);
      if (study->Text() == selected.front()) {
        FillBlockFromStudy(*study);
        break;
      }
    }
  } else {
    RefreshStudiesList();
  }
  UpdateButtons();
}

// SaveHtml begins with this method, so the suppression taken below also keeps a change raised here
// from leading back into it.
void QVFormWindowsAChartStudies::UpdateButtons() {
  if (suppressCount >= 1 || !loaded) return;
  ComPtr<HtmlElementCollection> all;
  if (!Doc(all)) return;
  const HtmlDoc doc(all);
  Suppress quiet(*this);
  std::vector<std::string> texts;
  std::vector<bool> flags;
  doc.GetChildTextsAndFlags(kStudyList, texts, "selected", flags);
  doc.SetDisabled("ButtonRemoveStudy", std::find(flags.begin(), flags.end(), true) == flags.end());
  doc.SetDisabled("ButtonRemoveAllStudies", texts.empty());
  // Starts as true so that the button stays disabled when the chosen kind yields no study to add.
  bool onToolbar = true;
  if (PlotParam::Ptr made = MakeStudyFromBlock(SelectedKind(doc))) {
    const std::string text = StudyTool(made).GetText();
    onToolbar = false;
    if (QVConfig* c = window.Impl().Config()) {
      auto& tools = SettingsOf(c)->AChartTools;
      const int32_t n = static_cast<int32_t>(tools.Size());
      // Tools are compared by text, and positions without a row or without a tool are passed over.
      for (int32_t key = 0; key < n && !onToolbar; ++key)
        if (auto* tool = tools.Find(key); tool && tool->value.tool && tool->value.tool->Text() == text) onToolbar = true;
    }
  }
  doc.SetDisabled("ButtonAddAsTool", onToolbar);
}

void QVFormWindowsAChartStudies::OnAddAsTool(HtmlElement*, HtmlEvent*) {
  ComPtr<HtmlElementCollection> all;
  if (!Doc(all)) return;
  const HtmlDoc doc(all);
  NBAChartWndImpl& m = window.Impl();
  if (PlotParam::Ptr made = MakeStudyFromBlock(SelectedKind(doc))) {
    if (QVConfig* c = m.Config()) {
      AChartTool tool{std::make_shared<StudyTool>(made)}, copy;
      AChartTool::DeepCopy(copy, tool);
      // Mend: the new tool took the count as its position, which after a gap in the stored rows
      // names a tool that is there and overwrote it. After the last tool: the count, or past the
      // highest position.
      auto& tools = SettingsOf(c)->AChartTools;
      int32_t key = static_cast<int32_t>(tools.Size());
      // With tools at positions 0, 1 and 5 the count is 3, but the key becomes 6. With 0, 1 and 2
      // both ways give 3. The empty check is needed because rbegin() of an empty map must not be
      // dereferenced.
      if (!tools.entries.empty()) key = std::max(key, tools.entries.rbegin()->first + 1);
      tools.Put(key, copy);
    }
    if (!m.showToolbar.Get()) m.showToolbar.Set(true, true);
  }
  window.pageListeners.CallAllExcept(reloadCallback.get());
  // The study now has a matching tool, so this normally disables "ButtonAddAsTool" again.
  UpdateButtons();
}

// Compares texts so that an unchanged style is not written again. Just the style is put back here;
// a tool added by OnAddAsTool is not taken off.
bool QVFormWindowsAChartStudies::OKToCancel() {
  NBAChartWndImpl& m = window.Impl();
  if (m.chartStyle.ToText() != atOpen.styleText) m.chartStyle.SetText(atOpen.styleText);
  m.RequestChartData();
  return true;
}

// The snapshot is taken once, when this object is built, and is copied into the form when the form
// is created. Cancel therefore returns to the style of the opening, however late the form appears.
AChartStudiesSettingsPage::AChartStudiesSettingsPage(NBAChartWnd& w)
    : FormHostPage(kTemplate, w,
                   [&w, at = QVFormWindowsAChartStudies::TakeAtOpen(w)](QVBaseWnd2&, CWnd* parent) {
                     return std::make_unique<QVFormWindowsAChartStudies>(w, parent, at);
                   }) {}

}  // namespace nbui::chart
