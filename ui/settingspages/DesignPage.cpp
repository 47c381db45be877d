/*
 * Fills an HTML settings page from the configuration and reads it back, while some choices take
 * effect before any save. OnReady builds the selects and the style list and snapshots each
 * window's style; UpdateHTMLFromConfig then selects the stored values and UpdateConfigFromHTML
 * writes the page's values back. Clicking a style or applying it to the windows changes the
 * configuration and the windows at once, so OKToCancel has to undo this from the values kept at
 * construction, at the first ready and at the last fill. Effects outside the page go through
 * replaceable callbacks, which are tested before use.
 */
#include "ui/settingspages/DesignPage.h"

#include <cmath>
#include <map>
#include <utility>

#include "Business/Application.h"
#include "Business/quotes/MostActives.h"
#include "Business/quotes/ServiceRandF.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "ui/draw/UIStyle.h"
#include "ui/frame/base/ConfigEmbed.h"
#include "ui/frame/base/QVBaseWnd.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlResources.h"
#include "ui/settings/QVOptionsDlg.h"

using nbui::frame::ConfigEmbed;
using nbui::frame::IWindowManager;
using nbui::frame::QVDetachedFrame;
using nbui::frame::QVFrameWnd;

using nbconfig::ConfigValueBool;
using nbconfig::ConfigValueDouble;
using nbconfig::MillisecondsSetting;
using nbconfig::QVConfig;
using nbconfig::QVConfigLayout;
using nbconfig::QVConfigQuotes;
using nbconfig::QVConfigSettings;
using nbconfig::QVConfigStyle;
using nbconfig::QVConfigTrading;
using nbconfig::QuotesOf;
using nbconfig::RightsOf;
using nbconfig::StyleOf;
using nbconfig::StyleSpec;
using nbconfig::UIVersion;
using plat::CWnd;
using nbui::draw::UIStyleName;
using nbquotes::ServiceRandF;
using nbui::html::AttachEventProperty;
using nbui::html::ComPtr;
using nbui::html::ElementEventHandler;
using nbui::html::GetResourceUrlPrefix;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElementCollection;
using nbui::html::QVFormWindowsHtml;
using nbui::settings::QVOptionsDlg;
using nbbusiness::Application;

namespace nbui::settingspages {

namespace {

// Ties a page element to the setting behind it through a pointer to member, so filling and saving
// walk the same table and a new rate needs only a new row.
struct RateBox {
  const char* id;
  ConfigValueDouble QVConfigTrading::*rate;
};
const RateBox kRates[] = {{"base-rate", &QVConfigTrading::PLBaseRate},
                          {"remove-rate", &QVConfigTrading::PLRemoveRate},
                          {"add-rate", &QVConfigTrading::PLAddRate},
                          {"opt-base-rate", &QVConfigTrading::PLBaseRateOpt},
                          {"opt-remove-rate", &QVConfigTrading::PLRemoveRateOpt},
                          {"opt-add-rate", &QVConfigTrading::PLAddRateOpt}};

// When the box can't be read from the document the stored flag keeps its value; it is not taken as
// unchecked.
void ReadBox(const HtmlDoc& doc, const char* id, ConfigValueBool& flag) {
  bool on = false;
  if (doc.GetChecked(id, on)) flag.Set(on, true);
}

// A rate changes when the texts differ or either is not a number.
void SetRate(ConfigValueDouble& rate, double now) {
  if (std::isnan(now) || std::isnan(rate.value) || now != rate.value) rate.Set(now, true);
}

// The window manager the page's dialog opened over (the main frame).
std::vector<ConfigEmbed*> MainFrameWindows(IWindowManager* frame) {
  std::vector<ConfigEmbed*> out;
  if (frame == nullptr) return out;
  // Keeps only hosted windows that implement ConfigEmbed; the cast yields null for others and for
  // a frame that hosts nothing. The pointers are borrowed, so callers use them at once and ask
  // again next time.
  for (QVDetachedFrame* f : frame->Frames())
    if (f != nullptr)
      if (auto* embed = dynamic_cast<ConfigEmbed*>(f->Hosted())) out.push_back(embed);
  return out;
}

// Marks each detached frame that has a window handle for repainting without erasing its
// background. The painting itself comes later, through the message loop.
void RefreshMainFrames(IWindowManager* frame) {
  if (frame == nullptr) return;
  for (QVDetachedFrame* f : frame->Frames())
    if (f != nullptr && f->GetSafeHwnd()) f->CWnd::Invalidate(FALSE);
}

// Does nothing when the window manager is not a QVFrameWnd or its window does not exist yet, since
// the cast gives null for both a null and a foreign pointer.
void RebuildMainFrame(IWindowManager* windows) {
  QVFrameWnd* frame = dynamic_cast<QVFrameWnd*>(windows);
  if (frame != nullptr && frame->GetSafeHwnd()) frame->RebuildFrame();
}

void RebuildMainFrameForBarStyle(IWindowManager* windows) {
  if (QVFrameWnd* frame = dynamic_cast<QVFrameWnd*>(windows)) frame->RebuildForBarStyle();
}

// The service takes the new period whenever it exists, but the most-actives list is told to update
// only once its map is there.
void UpdateMostActivesRate(Application* app, int64_t periodMs) {
  ServiceRandF* randf = app ? app->RandFService() : nullptr;
  if (randf == nullptr) return;
  randf->SetRefreshPeriodMs(periodMs);
  if (randf->MostActivesMap()) randf->MostActives().UpdateRefreshRate();
}

}  // namespace

// Versions 0 and 1 are offered to everyone and 3 to capable users. A stored version above 2 is
// offered regardless, so the select can show it: (false, 1) gives 0 and 1, (true, 1) gives 0, 1
// and 3, and (false, 5) gives 0, 1, 3 and 5.
std::vector<std::pair<std::string, int32_t>> DesignUiVersions(bool newUiCapable, int32_t stored) {
  std::vector<std::pair<std::string, int32_t>> out{{UIStyleName(0), 0}, {UIStyleName(1), 1}};
  if (newUiCapable || stored > 2) out.emplace_back(UIStyleName(3), 3);
  if (stored > 3) out.emplace_back(UIStyleName(stored), stored);
  return out;
}

// The default callbacks look up the window manager or the session at each call, not here, so they
// follow whatever is current when they run.
QVFormDesign::QVFormDesign(CWnd* parent)
    : QVFormWindowsHtml(nullptr, parent, GetResourceUrlPrefix() + kPage, {10, 5, 750, 235}, kTemplateFill, kLayoutFill),
      frameWindows([this] { return MainFrameWindows(Windows()); }),
      refreshFrames([this] { RefreshMainFrames(Windows()); }),
      rebuildFrame([this] { RebuildMainFrame(Windows()); }),
      rebuildForBarStyle([this] { RebuildMainFrameForBarStyle(Windows()); }),
      updateRefreshRate([this](int64_t periodMs) { UpdateMostActivesRate(Session(), periodMs); }) {
  leftOffset = 16.0;
  QVConfig* c = config ? config : Config();
  // Must be read before the document is ready, because OnReady already calls SelectDefaultStyle,
  // which overwrites the default style in the configuration. OKToCancel puts this name back.
  if (c != nullptr && StyleOf(c) != nullptr) defaultStyleAtOpen = StyleOf(c)->GetWindowDefaultStyleName();
}

QVFormDesign::~QVFormDesign() = default;

void QVFormDesign::Register() {
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kDesign, [](QVOptionsDlg* d) { return new QVFormDesign(d); });
}

void QVFormDesign::OnReady() {
  QVConfig* c = config ? config : Config();
  ComPtr<HtmlElementCollection> all;
  if (c != nullptr && GetAllElements(all)) {
    const HtmlDoc doc(all);
    // The snapshot is taken once only. If the document became ready again after a style had been
    // applied, a second snapshot would hold the applied styles and a cancel would restore those.
    if (!stylesSaved_) {
      stylesSaved_ = true;
      for (ConfigEmbed* w : frameWindows ? frameWindows() : std::vector<ConfigEmbed*>{}) {
        StyleSpec style;
        w->ReadStyle(&style);
        // The window pointer serves purely as a lookup key. Later code goes through the windows
        // listed at that time, so an entry for a closed window is never followed.
        savedWindowStyles[w] = style;
      }
    }
    const auto versions = DesignUiVersions(RightsOf(c)->UserRightNewUICapable.value, SettingsOf(c)->NewIndexBarStyle.value);
    std::vector<std::string> texts;
    std::vector<int32_t> values;
    for (const auto& [text, value] : versions) {
      texts.push_back(text);
      values.push_back(value);
    }
    doc.FillSelect("status-indices-bars", texts, values);
    // A provisional choice; UpdateHTMLFromConfig selects the stored version over it.
    doc.SelectValue<long>("status-indices-bars", 3);
    // The controls are hidden, not removed, so UpdateConfigFromHTML can still read the interval
    // select.
    if (!RightsOf(c)->UserRightsRandFNew.value) {
      doc.SetVisibility("refreshtitle", "hidden");
      doc.SetVisibility("refreshdropdown", "hidden");
    }
    std::vector<std::string> styles;
    std::vector<bool> chosen;
    if (QVConfigStyle* st = StyleOf(c))
      for (const std::string& name : st->GetStyleNames()) {
        styles.push_back(name);
        chosen.push_back(name == defaultStyleAtOpen);
      }
    doc.FillTextListSelected("StyleNames", styles, chosen, "sellistitem", "listsel", "li");
    // Run once by hand so that the apply button's state and the configured default match the list
    // before the first click.
    SelectDefaultStyle();
    AttachEventProperty(doc.GetElement("ButtonApplyStyleName"), "onclick",
                        new ElementEventHandler([this] { ApplyStyleToAllWindows(); }));
    AttachEventProperty(doc.GetElement("StyleNames"), "onclick",
                        new ElementEventHandler([this] { SelectDefaultStyle(); }));
  }
  // The base class comes last, when the selects already have their options: selecting a stored
  // value needs an option to select.
  QVFormWindowsHtml::OnReady();
}

// Returns the text of the first list item flagged as selected. Without one, name is left as the
// caller passed it and the result is false.
bool QVFormDesign::SelectedStyle(std::string& name) const {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return false;
  std::vector<std::string> texts;
  std::vector<bool> selected;
  HtmlDoc(all).GetChildTextsAndFlags("StyleNames", texts, "selected", selected);
  for (size_t i = 0; i < texts.size() && i < selected.size(); ++i)
    if (selected[i]) {
      name = texts[i];
      return true;
    }
  return false;
}

// Writes the clicked style to the configuration immediately, without waiting for a save. With
// nothing selected the default becomes the empty name and the apply button is disabled.
void QVFormDesign::SelectDefaultStyle() {
  QVConfig* c = config ? config : Config();
  ComPtr<HtmlElementCollection> all;
  if (c == nullptr || !GetAllElements(all)) return;
  std::string name;
  const bool chosen = SelectedStyle(name);
  if (QVConfigStyle* st = StyleOf(c)) st->SetWindowDefaultStyle(chosen ? name : std::string());
  HtmlDoc(all).SetDisabled("ButtonApplyStyleName", !chosen);
}

void QVFormDesign::ApplyStyleToAllWindows() {
  QVConfig* c = config ? config : Config();
  if (c == nullptr) return;
  std::string name;
  const bool chosen = SelectedStyle(name);
  // Without a selected style the windows receive a default-constructed one.
  const StyleSpec applied = chosen && StyleOf(c) ? StyleOf(c)->GetStyleSpec(name) : StyleSpec{};
  for (ConfigEmbed* w : frameWindows ? frameWindows() : std::vector<ConfigEmbed*>{}) {
    // A fresh copy for each window, as the lines below put that window's own studies and orders
    // into it and these must not carry over to the next window.
    StyleSpec copy = applied;
    // Each chart keeps its own studies and order lines.
    if (auto it = savedWindowStyles.find(w); it != savedWindowStyles.end()) {
      // These come from the snapshot of the first ready, not from the window's present state. A
      // window opened since then has no entry and takes the style's own studies and orders.
      copy.chart.SetStudiesFromString(it->second.chart.GetStudiesString());
      copy.chart.SetOrdersParamFromString(it->second.chart.ordersParam.value_or(std::string()));
    }
    w->WriteStyle(&copy);
  }
  if (refreshFrames) refreshFrames();
  // Stored at once, not on save; OKToCancel compares it with indexStyleAtLoad to decide whether
  // the frame must be rebuilt.
  SettingsOf(c)->IndexWindowStyle.Set(name, true);
  if (rebuildFrame) rebuildFrame();
}

void QVFormDesign::UpdateHTMLFromConfig() {
  QVConfig* c = config ? config : Config();
  ComPtr<HtmlElementCollection> all;
  if (!loaded || c == nullptr || !GetAllElements(all)) return;
  const HtmlDoc doc(all);
  // Lives until the function returns, so it covers every document write below.
  Suppress quiet(*this);
  QVConfigSettings& s = *SettingsOf(c);
  QVConfigLayout& layout = *LayoutOf(c);
  QVConfigTrading& trading = *TradingOf(c);
  indexStyleAtLoad = s.IndexWindowStyle.value;
  doc.SelectValue<long>("status-indices-bars", s.NewIndexBarStyle.value);
  doc.SetChecked("optimized-inside-mkt", layout.RDMode.value);
  doc.SetChecked("display-up-to-2-decimals", layout.twoDecCol.value);
  if (QVConfigQuotes* quotes = QuotesOf(c)) {
    // A period the select does not offer leaves its first option selected; a save stores that.
    const long long ms = quotes->RnFMostActivesPeriod.value.count();
    // The select counts in seconds and the setting in milliseconds: 30000 selects 30, and a save
    // turns it back into 30000. A fraction is dropped, so 1500 looks for 1.
    doc.SelectValue<long>("rnfmostactives-interval", static_cast<long>(ms / 1000));
  }
  doc.SelectValue<long>("pl-select", static_cast<long>(trading.PNLMode.value));
  // Two boxes show one setting: 0 ticks the first, 1 the second, and another value neither. A save
  // reads the average box alone.
  doc.SetChecked("traditional-checkbox", layout.PLAlg.value == 0);
  doc.SetChecked("average-checkbox", layout.PLAlg.value == 1);
  doc.SetChecked("colorize-pl-net-checkbox", layout.ColorizeMPL.value);
  doc.SetChecked("show-net-pandl", trading.PLShowNet.value);
  for (const RateBox& r : kRates) doc.SetValue<double>(r.id, (trading.*r.rate).value);

  // The news sources by name, then the custom one with the first custom address.
  std::vector<std::string> names, addresses;
  for (const auto& [name, address] : s.NewsURLs.Entries()) {
    names.push_back(name);
    addresses.push_back(address->value);
  }
  // Stays 0, the first entry, when the stored source matches no listed name.
  size_t position = 0;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == s.NewsSource.value) position = i;
  // Has to run before the custom name is appended: with three listed sources names.size() is 3
  // here, which is the index the custom entry is about to get.
  if (s.NewsSource.value == kCustomNews) position = names.size();
  names.push_back(kCustomNews);
  addresses.push_back(s.CustomNewsURL.value);
  doc.FillSelect("news-source", names, addresses);
  // Selected by position, not by address: of two sources sharing an address, selecting by
  // address would show the first one's name while the other is in use.
  if (auto select = doc.GetElement("news-source")) select->SetSelectedIndex(static_cast<int32_t>(position));
  doc.SetValue<std::string>("custom-feed-label", kCustomNews);
  doc.SetDisabled("custom-url-1", s.NewsSource.value != kCustomNews);
  // The select's values are addresses, so this label is what carries the source's name;
  // UpdateConfigFromHTML reads the name from here.
  doc.SetValue<std::string>("selected-news-label", s.NewsSource.value);
  doc.SetValue<std::string>("custom-url-1", s.CustomNewsURL.value);
  doc.SetValue<std::string>("custom-url-2", s.CustomNewsURL2.value);
  doc.SetValue<std::string>("custom-url-3", s.CustomNewsURL3.value);
}

void QVFormDesign::UpdateConfigFromHTML() {
  QVConfig* c = config ? config : Config();
  ComPtr<HtmlElementCollection> all;
  if (!loaded || c == nullptr || !GetAllElements(all)) return;
  const HtmlDoc doc(all);
  Suppress quiet(*this);
  QVConfigSettings& s = *SettingsOf(c);
  QVConfigLayout& layout = *LayoutOf(c);
  QVConfigTrading& trading = *TradingOf(c);

  long bars = 1;
  // An unreadable or empty selection falls back to version 1.
  if (!doc.GetSelectedValue<long>("status-indices-bars", bars)) bars = 1;
  // Compared first so that the frame is rebuilt only when the version really changes.
  if (static_cast<UIVersion>(bars) != s.NewIndexBarStyle.value) {
    s.NewIndexBarStyle.Set(static_cast<UIVersion>(bars), true);
    if (rebuildForBarStyle) rebuildForBarStyle();
  }
  long pnl = 0;
  if (doc.GetSelectedValue<long>("pl-select", pnl)) trading.PNLMode.Set(pnl, true);
  ReadBox(doc, "optimized-inside-mkt", layout.RDMode);
  long seconds = 0;
  QVConfigQuotes* quotes = QuotesOf(c);
  if (quotes != nullptr && doc.GetSelectedValue<long>("rnfmostactives-interval", seconds))
    quotes->RnFMostActivesPeriod.Set(MillisecondsSetting(seconds * 1000LL), true);
  // Runs even when the select could not be read; the service then gets the period already stored.
  if (updateRefreshRate && quotes != nullptr) updateRefreshRate(quotes->RnFMostActivesPeriod.value.count());

  // Remembered before the box is read, so the frames are repainted only when the flag has changed.
  const bool colourised = layout.ColorizeMPL.value;
  ReadBox(doc, "colorize-pl-net-checkbox", layout.ColorizeMPL);
  if (colourised != layout.ColorizeMPL.value && refreshFrames) refreshFrames();
  bool average = false;
  if (doc.GetChecked("average-checkbox", average)) layout.PLAlg.Set(average ? 1 : 0, true);
  ReadBox(doc, "show-net-pandl", trading.PLShowNet);

  std::string text;
  if (doc.GetValue<std::string>("custom-url-1", text)) s.CustomNewsURL.Set(text, true);
  if (doc.GetValue<std::string>("custom-url-2", text)) s.CustomNewsURL2.Set(text, true);
  if (doc.GetValue<std::string>("custom-url-3", text)) s.CustomNewsURL3.Set(text, true);
  if (doc.GetValue<std::string>("selected-news-label", text)) s.NewsSource.Set(text, true);

  for (const RateBox& r : kRates) {
    double rate = 0;
    // A box that gives no value leaves its rate as stored.
    if (doc.GetValue<double>(r.id, rate)) SetRate(trading.*r.rate, rate);
  }
  ReadBox(doc, "display-up-to-2-decimals", layout.twoDecCol);
}

// Undoes what the page did before a save and always lets the dialog close. Windows without a
// snapshot keep their present style.
bool QVFormDesign::OKToCancel() {
  QVConfig* c = config ? config : Config();
  if (c == nullptr) return true;
  if (QVConfigStyle* st = StyleOf(c)) st->SetWindowDefaultStyle(defaultStyleAtOpen);
  if (refreshFrames) refreshFrames();
  for (ConfigEmbed* w : frameWindows ? frameWindows() : std::vector<ConfigEmbed*>{})
    if (auto it = savedWindowStyles.find(w); it != savedWindowStyles.end()) w->WriteStyle(&it->second);
  if (refreshFrames) refreshFrames();
  // The name is empty until the page has been filled, so cancelling before that does not blank the
  // setting. The frame is rebuilt only when the style differs, after the old name is back in
  // place.
  if (!indexStyleAtLoad.empty() && indexStyleAtLoad != SettingsOf(c)->IndexWindowStyle.value) {
    SettingsOf(c)->IndexWindowStyle.Set(indexStyleAtLoad, true);
    if (rebuildFrame) rebuildFrame();
  }
  return true;
}

}  // namespace nbui::settingspages
