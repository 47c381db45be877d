/*
 * Edits the toolbar and the options that charts share, writing each change straight into the
 * configuration. A tool is known by its stored text: the page's list carries that text as each
 * item's value, and adding, removing and moving compare texts. Those three rebuild the whole
 * position map, numbered from 0 without gaps, assign it, and then refill the page from the
 * configuration. The options go through SaveHtml instead, and cancelling assigns back what was
 * taken at opening.
 */
#include "ui/chart/AChartSharedPage.h"

#include <algorithm>

#include "config/QVConfigSections.h"
#include "config/QVConfigSettings.h"
#include "runtime/TextHelpers.h"
#include "ui/chart/ChartToolbar.h"
#include "ui/chart/NBAChartWnd.h"
#include "ui/chart/NBAChartWndImpl.h"
#include "ui/controls/Colors.h"
#include "ui/html/HtmlListMoves.h"
#include "ui/html/HtmlStyle.h"

using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;

using nbconfig::AChartShared;
using nbconfig::AChartTool;
using nbconfig::MakeChartTool;
using nbconfig::QVConfig;
using nbconfig::QVConfigSettings;
using nbconfig::SettingsOf;
using plat::CWnd;
using nbui::controls::HSLToRGB;
using nbui::controls::HslColor;
using nbui::controls::RGBToHSL;

using nbui::html::AttachEventProperty;
using nbui::html::EvalScript;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;
using nbui::html::HTMLGetElementBackgroundColor;
using nbui::html::HTMLSetElementBackgroundColorById;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
using nbui::html::HtmlEvent;
using nbui::html::MoveSelectedItems;
using nbui::html::QVFormWindowsHtml;

namespace nbui::chart {

using nbrt::ParseDouble;

using chartpages::Checked;

namespace {

using SharedPage = QVFormWindowsAChartShared;

constexpr const char* kToolList = "Tools";
constexpr const char* kChoice = "tooltoadd";
constexpr const char* kSma = "html_add_sma_tool";

struct LineChoice {
  const char* label;
  const char* value;
  // Goes unchanged into the trendline's spec. The numbers jump from 2 to 5, so an entry's place in
  // the table can't stand in for it.
  int32_t kind;
};
constexpr LineChoice kLineChoices[] = {{"Segment", "html_add_segment_tool", 0},
                                       {"Ray", "html_add_ray_tool", 1},
                                       {"Extended", "html_add_extended_tool", 2},
                                       {"Horizontal", "html_add_horizontal_tool", 5},
                                       {"Ellipse", "html_add_ellipse_tool", 6},
                                       {"Rectangle", "html_add_rectangle_tool", 7}};

struct Option {
  const char* id;
  bool AChartShared::*field;
};
// One table serves both directions: LoadHtml sets the boxes from it and SaveHtml reads them back.
// A new switch also needs its id in OnReady's list of watched elements.
constexpr Option kOptions[] = {{"chdc", &AChartShared::doubleClickCrosshairs},
                               {"snaptime", &AChartShared::snapToTime},
                               {"snapprice", &AChartShared::snapToPrice},
                               {"ctm", &AChartShared::commandTracksMouse},
                               {"sc", &AChartShared::spikeCorrection}};

// Null tells ToolTextFor that the choice is no line, and it goes on to the other kinds.
const LineChoice* LineChoiceOf(const std::string& value) {
  for (const LineChoice& c : kLineChoices)
    if (value == c.value) return &c;
  return nullptr;
}

// Empty for a position that holds no tool.
std::string ToolText(const AChartTool& t) { return t.tool ? t.tool->Text() : std::string(); }

// A tool that isn't a ToolParam has no caption to ask for, so it is listed by its stored text.
std::string ToolLabel(const AChartTool& t) {
  if (auto* tool = dynamic_cast<const ToolParam*>(t.tool.get())) return tool->GetCaption();
  return ToolText(t);
}

AChartTool CopyOf(const AChartTool& t) {
  AChartTool copy;
  AChartTool::DeepCopy(copy, t);
  return copy;
}

bool Has(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

QVFormWindowsAChartShared::AtOpen QVFormWindowsAChartShared::TakeAtOpen(NBAChartWnd& window) {
  AtOpen at;
  if (QVConfig* c = window.Impl().Config()) {
    at.tools = SettingsOf(c)->AChartTools.ToMap();
    at.shared = SettingsOf(c)->AChartShared.value;
  }
  return at;
}

// Lines and the SMA are offered every time, since each can be added again with another colour or
// width. A command has one fixed text, so it is offered only while the toolbar lacks it.
std::vector<std::pair<std::string, std::string>> QVFormWindowsAChartShared::ToolChoices(
    const std::vector<std::string>& onToolbar) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const LineChoice& c : kLineChoices) out.emplace_back(c.label, c.value);
  out.emplace_back("SMA", kSma);
  for (int32_t code = 0; code < BasicTool::kCodes; ++code) {
    const BasicTool command(code);
    if (!Has(onToolbar, command.GetText())) out.emplace_back(command.GetCaption(), command.GetText());
  }
  return out;
}

QVFormWindowsAChartShared::QVFormWindowsAChartShared(NBAChartWnd& w, CWnd* parent, AtOpen at)
    : ChartSettingsHtmlPage(w, parent, kPage), atOpen(std::move(at)) {}

// The click sinks were attached with this page's address and have to go before it does.
QVFormWindowsAChartShared::~QVFormWindowsAChartShared() { HTMLEventSinks::Release(sinks); }

QVConfigSettings* QVFormWindowsAChartShared::Settings() const {
  QVConfig* c = window.Impl().Config();
  return c ? SettingsOf(c) : nullptr;
}

// Follows position order, since the map is sorted by its key; without a configuration the result
// is empty.
std::vector<std::string> QVFormWindowsAChartShared::ToolTexts() const {
  std::vector<std::string> out;
  if (QVConfigSettings* s = Settings())
    for (const auto& [position, tool] : s->AChartTools.ToMap()) out.push_back(ToolText(tool));
  return out;
}

void QVFormWindowsAChartShared::InitValues(QVConfig* c) {
  config = c;
  QVFormWindowsHtml::InitValues(c);
}

void QVFormWindowsAChartShared::PassValues(QVConfig* c) { QVFormWindowsHtml::PassValues(c); }

bool QVFormWindowsAChartShared::OKToCancel() {
  if (QVConfigSettings* s = Settings()) {
    // The edits are already in the configuration, so both values are written back before the chart
    // asks for its data again.
    s->AChartTools.AssignFrom(atOpen.tools);
    s->AChartShared.Set(atOpen.shared, true);
  }
  window.Impl().RequestChartData();
  return true;
}

void QVFormWindowsAChartShared::OnReady() {
  HtmlDoc doc;
  if (Doc(doc)) {
    const std::pair<const char*, void (SharedPage::*)(HtmlElement*, HtmlEvent*)> clicks[] = {
        {"ButtonAddTool", &SharedPage::AddTool},         {"ButtonRemoveTool", &SharedPage::RemoveTools},
        {"moveupbutton", &SharedPage::MoveToolsUp},      {"movedownbutton", &SharedPage::MoveToolsDown},
        {"readddefault", &SharedPage::ReaddDefaultTools}, {kToolList, &SharedPage::OnToolsClick},
        {"tlcolor", &SharedPage::PickElementColor},      {"smacolor", &SharedPage::PickElementColor}};
    for (const auto& [id, handler] : clicks) HTMLEventSinks::AttachClick(sinks, doc.GetElement(id).shared(), this, handler);
    // The fields for a line's stroke and width and for the SMA's bars are not watched: they are no
    // settings of their own, and are read only when the tool is added.
    for (const char* id : {"sc", "snaptime", "chdc", "ctm", "stddev", "snapprice", kChoice,
                           "whereshowsummaries_header", "whereshowsummaries_box"})
      AttachEventProperty(doc.GetElement(id), "onpropertychange", elementHandler);
    // The swatches start as light as the chart's foreground: a grey and a blue.
    const float lightness = RGBToHSL(StyleValue().Get().foreground).lightness;
    Suppress quiet(*this);
    // Hue is a fraction of the colour circle, so the 0.6111111 below is 220 of 360 degrees, a
    // blue. Zero saturation makes this one grey whatever its hue.
    HTMLSetElementBackgroundColorById(doc, "tlcolor", HSLToRGB(HslColor{0.0f, 0.0f, lightness}));
    HTMLSetElementBackgroundColorById(doc, "smacolor", HSLToRGB(HslColor{0.6111111f, 0.75f, lightness}));
  }
  ChartSettingsHtmlPage::OnReady();
}

void QVFormWindowsAChartShared::LoadHtml() {
  HtmlDoc doc;
  if (!Doc(doc)) return;
  {
    Suppress quiet(*this);
    // Without a configuration the page shows a default-made record.
    const AChartShared shared = Settings() ? Settings()->AChartShared.value : AChartShared{};
    for (const Option& o : kOptions) doc.SetChecked(o.id, shared.*o.field);
    doc.SetValue<double>("stddev", shared.spikeStdDev);
    doc.SetChecked("whereshowsummaries_box", shared.summariesInInfoBox);
    // The two choices show one flag from opposite sides, so SaveHtml needs to read only the other
    // one.
    doc.SetChecked("whereshowsummaries_header", !shared.summariesInInfoBox);
  }
  FillToolLists({});
}

void QVFormWindowsAChartShared::SaveHtml() {
  if (suppressCount > 0 || !loaded) return;
  HtmlDoc doc;
  QVConfigSettings* s = Settings();
  if (!Doc(doc) || !s) return;
  // Editing a copy of the current value keeps the shared fields that this page doesn't show, such
  // as the order of the parameter buttons.
  AChartShared copy = s->AChartShared.value;
  std::string deviations;
  doc.GetValue<std::string>("stddev", deviations);
  // An emptied field counts as 0 and isn't parsed.
  copy.spikeStdDev = deviations.empty() ? 0 : ParseDouble(deviations);
  bool on = false;
  // A box whose state can't be read leaves its stored switch as it was.
  for (const Option& o : kOptions)
    if (doc.GetChecked(o.id, on)) copy.*o.field = on;
  copy.summariesInInfoBox = Checked(doc, "whereshowsummaries_box");
  s->AChartShared.Set(copy, true);
  TellOtherPagesAndRequest();
  UpdateToolButtons();
}

// The selected list holds stored texts, not the captions on show; an empty one leaves nothing
// selected.
void QVFormWindowsAChartShared::FillToolLists(const std::vector<std::string>& selected) {
  HtmlDoc doc;
  if (!Doc(doc)) return;
  {
    Suppress quiet(*this);
    std::string chosen;
    // The choice is noted before the select is refilled and set again only if it is still on
    // offer; a command that has just been added no longer is.
    doc.GetSelectedValue<std::string>(kChoice, chosen);
    // These texts become the values of the list's items and are paired by position with the labels
    // gathered below, so both have to come from the same tools in the same order.
    const std::vector<std::string> texts = ToolTexts();
    std::vector<std::string> labels, values;
    for (const auto& [label, value] : ToolChoices(texts)) {
      labels.push_back(label);
      values.push_back(value);
    }
    doc.FillSelect(kChoice, labels, values);
    if (Has(values, chosen)) doc.SelectValue<std::string>(kChoice, chosen);
    std::vector<std::string> shown;
    std::vector<bool> flags;
    if (QVConfigSettings* s = Settings())
      for (const auto& [position, tool] : s->AChartTools.ToMap()) {
        shown.push_back(ToolLabel(tool));
        flags.push_back(Has(selected, ToolText(tool)));
      }
    doc.FillTextListSelectedWithAttribute(kToolList, shown, "value", texts, flags, "sellistitem", "listsel", "li");
    EvalScript(control, "SelectTool();");
  }
  UpdateToolButtons();
}

void QVFormWindowsAChartShared::ListedTools(const HtmlDoc& doc, std::vector<std::string>& values,
                                            std::vector<bool>& selected) const {
  std::vector<std::string> labels, flagTexts;
  doc.GetChildTextsAndAttribute(kToolList, labels, "value", values, "");
  doc.GetChildTextsAndFlags(kToolList, flagTexts, "selected", selected);
  // The values and the flags come from separate calls; after this both have one entry for each
  // item and can be indexed together.
  selected.resize(values.size(), false);
}

std::vector<std::string> QVFormWindowsAChartShared::SelectedTools(const HtmlDoc& doc) const {
  std::vector<std::string> values, out;
  std::vector<bool> selected;
  ListedTools(doc, values, selected);
  for (size_t i = 0; i < values.size(); ++i)
    if (selected[i]) out.push_back(values[i]);
  return out;
}

void QVFormWindowsAChartShared::UpdateToolButtons() {
  HtmlDoc doc;
  if (!Doc(doc)) return;
  {
    Suppress quiet(*this);
    std::string chosen;
    doc.GetSelectedValue<std::string>(kChoice, chosen);
    const std::vector<std::string> texts = ToolTexts();
    // A command already on the toolbar can't be added twice. Line and SMA choices are turned into
    // another text before they are stored, so they don't match here and adding stays possible.
    doc.SetDisabled("ButtonAddTool", chosen.empty() || Has(texts, chosen));
    doc.SetDisabled("ButtonRemoveTool", SelectedTools(doc).empty());
  }
  // FillToolLists ends in this method, so adding, removing and moving tools reach the other pages
  // and the chart without a call of their own.
  TellOtherPagesAndRequest();
}

// Turns a choice on the page into the text a tool is made from. A line takes its text from a
// trendline built with the page's fields, the SMA's text is put together here, and a command's
// value already is its text. An empty choice comes back empty, which AddTool takes as nothing to
// add.
std::string QVFormWindowsAChartShared::ToolTextFor(const HtmlDoc& doc, const std::string& choice) const {
  if (const LineChoice* line = LineChoiceOf(choice)) {
    TrendlinePlotParam::Spec spec;  // one day and two days in, at price 0
    spec.kind = line->kind;
    spec.stroke = chartpages::SelectedNumber(doc, "tlstroke", 0);
    spec.width = chartpages::SelectedNumber(doc, "tllinewidth", 1);
    COLORREF colour = 0;
    HTMLGetElementBackgroundColor(doc.GetElement("tlcolor").get(), colour);
    // The mask keeps the three colour bytes and drops the top one: 0x01FF8000 becomes 0xFF8000.
    spec.colour = colour & 0xFFFFFF;
    return TrendlinePlotParam::Make(spec)->Text();
  }
  if (choice == kSma) {
    // With 20 bars, colour 255 and a line width of 2 the text is "sma_20_2_255_80_2".
    unsigned int bars = 0;
    doc.GetValue<unsigned int>("SMABars", bars);
    COLORREF colour = 0;
    HTMLGetElementBackgroundColor(doc.GetElement("smacolor").get(), colour);
    // Bars, a line, the colour, 80 % of the bar width, the line's width.
    return "sma_" + std::to_string(bars) + "_2_" + std::to_string(colour & 0xFFFFFF) + "_80_" +
           std::to_string(chartpages::SelectedNumber(doc, "smalinewidth", 1));
  }
  return choice;
}

void QVFormWindowsAChartShared::AddTool(HtmlElement*, HtmlEvent*) {
  HtmlDoc doc;
  QVConfigSettings* s = Settings();
  if (!Doc(doc) || !s) return;
  std::string choice;
  doc.GetSelectedValue<std::string>(kChoice, choice);
  const std::string text = ToolTextFor(doc, choice);
  if (!text.empty()) {
    // Told apart by the text the made tool stores: the chart's maker writes a tool's text
    // in its own form, which can differ from the page's.
    AChartTool made{MakeChartTool(text)};
    // If no tool could be made, the page's own text is used for the comparison, and nothing is
    // added further down.
    const std::string stored = made.tool ? ToolText(made) : text;
    std::map<int32_t, AChartTool> renumbered;
    bool present = false;
    // Looks for the new tool and closes gaps in one pass: positions 0, 3, 7 become 0, 1, 2, which
    // makes the map's size the next free position. The result is assigned even when the tool is
    // already there.
    for (const auto& [position, tool] : s->AChartTools.ToMap()) {
      present = present || ToolText(tool) == text || ToolText(tool) == stored;
      renumbered[static_cast<int32_t>(renumbered.size())] = CopyOf(tool);
    }
    s->AChartTools.AssignFrom(renumbered);
    if (!present) {
      if (made.tool) {
        s->AChartTools.Put(static_cast<int32_t>(renumbered.size()), CopyOf(made));
        // A tool added to a hidden toolbar would not be seen, so the toolbar is switched on; one
        // already shown is left alone.
        if (!window.Impl().showToolbar.Get()) window.Impl().showToolbar.Set(true, true);
      }
    }
  }
  FillToolLists({});
}

void QVFormWindowsAChartShared::RemoveTools(HtmlElement*, HtmlEvent*) {
  HtmlDoc doc;
  QVConfigSettings* s = Settings();
  if (!Doc(doc) || !s) return;
  const std::vector<std::string> doomed = SelectedTools(doc);
  std::map<int32_t, AChartTool> kept;
  // Removal goes by text, so tools with equal texts go together even if only one was selected. The
  // rest move up: without the tool at 1, positions 0, 1, 2 become 0, 1.
  for (const auto& [position, tool] : s->AChartTools.ToMap())
    if (!Has(doomed, ToolText(tool))) kept[static_cast<int32_t>(kept.size())] = CopyOf(tool);
  s->AChartTools.AssignFrom(kept);
  FillToolLists({});
}

void QVFormWindowsAChartShared::MoveTools(bool up) {
  HtmlDoc doc;
  QVConfigSettings* s = Settings();
  if (!Doc(doc) || !s) return;
  // Taken as texts, because positions change with the move; the same texts select the tools again
  // in the refill at the end.
  const std::vector<std::string> chosen = SelectedTools(doc);
  // The toolbar in position order, the chosen tools moving as the list moves its items.
  const std::map<int32_t, AChartTool> tools = s->AChartTools.ToMap();
  std::vector<std::string> order;
  std::vector<bool> selected;
  std::map<std::string, AChartTool> byText;
  for (const auto& [position, tool] : tools) {
    order.push_back(ToolText(tool));
    selected.push_back(Has(chosen, order.back()));
    // For equal texts emplace keeps the first tool, and each of their places below then gets a
    // copy of it.
    byText.emplace(order.back(), tool);
  }
  MoveSelectedItems(order, selected, up);
  std::map<int32_t, AChartTool> moved;
  // The new position is the text's place in the order: if A, B, C has become A, C, B, then C is
  // stored at 1 and B at 2.
  for (const std::string& text : order) moved[static_cast<int32_t>(moved.size())] = CopyOf(byText[text]);
  s->AChartTools.AssignFrom(moved);
  FillToolLists(chosen);
}

void QVFormWindowsAChartShared::ReaddDefaultTools(HtmlElement*, HtmlEvent*) {
  {
    // The guard covers only the making of the tools; the refill after it shows them and passes the
    // change on.
    Suppress quiet(*this);
    window.CreateDefaultTools();
  }
  FillToolLists({});
}

AChartSharedSettingsPage::AChartSharedSettingsPage(NBAChartWnd& w)
    : FormHostPage(kTemplate, w, [&w, at = QVFormWindowsAChartShared::TakeAtOpen(w)](QVBaseWnd2&, CWnd* parent) {
        // Each form gets a copy of the state captured when the settings page was built, so
        // cancelling returns to that moment however late the form is made.
        return std::make_unique<QVFormWindowsAChartShared>(w, parent, at);
      }) {}

}  // namespace nbui::chart
