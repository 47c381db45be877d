/*
 * Fills the risers and fallers settings page from the configuration, writes the page back on a
 * save, and then tells the open risers and fallers windows to apply the result. Tables pair page
 * element ids with pointers to settings members, so loading and saving walk the same rows and
 * cannot drift apart. Nothing is loaded or saved before the page is ready and a configuration is
 * present. A font picked by clicking the sample changes the sample alone; the setting follows at
 * the next save, which reads the font back from the sample.
 */
#include "ui/scanner/RisersAndFallersPage.h"

#include <set>
#include <vector>

#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "ui/controls/NBFont.h"
#include "ui/controls/Units.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/base/QVWnd.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/HtmlStyle.h"
#include "ui/html/HtmlText.h"
#include "ui/scanner/QVRandFWnd.h"
#include "ui/settings/QVOptionsDlg.h"

using nbui::frame::QVRandFWndKind;
using nbui::frame::QVWnd;
using nbui::frame::WindowSlot;

using nbconfig::ConfigValueBool;
using nbconfig::ConfigValueSTLSet;
using nbconfig::QVConfig;
using nbconfig::QVConfigRights;
using nbconfig::QVConfigSettings;
using plat::CWnd;
using plat::IDOK;
using plat::LOGFONTW;
using nbui::controls::FontSpec;
using nbui::controls::FormatFontSpec;
using nbui::controls::NBFontDlg;
using nbui::controls::ParseFontSpec;
using nbui::controls::PointsToPixelsDirect;

using nbui::html::ComPtr;
using nbui::html::ElementFontRecord;
using nbui::html::EvalScript;
using nbui::html::GetResourceUrlPrefix;
using nbui::html::HTMLGetElementFontById;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
using nbui::html::HtmlElementCollection;
using nbui::html::HtmlEvent;
using nbui::html::QVFormWindowsHtml;
using nbui::html::SetElementFontFromRecord;
using nbui::settings::QVOptionsDlg;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;
namespace HtmlText = nbui::html::HtmlText;

namespace nbui::scanner {

namespace {

constexpr long kMinimumOptions[] = {0, 1, 3, 5, 10, 20, 50, 100, 200, 500};
// Reaches further than the minimum list, so one price can map differently: 700 becomes 500 as a
// minimum but 1000 as a maximum.
constexpr long kMaximumOptions[] = {0, 1, 3, 5, 10, 20, 50, 100, 200, 500, 1000, 9999};

// Picks the first option that is at least the price's whole part, so the options must be in
// ascending order. Dropping the fraction first means 3.9 gives 3, while 4.0 gives 5. A price above
// the whole list gets the last option.
template <size_t N>
long FirstNotBelow(const long (&options)[N], double price) {
  const long p = static_cast<long>(price);  // the whole part
  for (long o : options)
    if (o >= p) return o;
  return options[N - 1];
}

// Ties a checkbox id to the boolean setting it shows. The member pointer is applied to the
// settings object at run time, so one loop serves every row for both load and save.
struct Box {
  const char* id;
  ConfigValueBool QVConfigSettings::*flag;
};
// In the order a save reads them.
constexpr Box kMarketBoxes[] = {
    {"marketnyse", &QVConfigSettings::RANDF_Nyse},   {"marketnasdaq", &QVConfigSettings::RANDF_Nasdaq},
    {"marketamex", &QVConfigSettings::RANDF_Amex},   {"marketbats", &QVConfigSettings::RANDF_Bats},
    {"marketarca", &QVConfigSettings::RANDF_Arca},   {"marketiexg", &QVConfigSettings::RANDF_Iexg},
    {"marketpreferred", &QVConfigSettings::RANDF_Preferred},
};
constexpr Box kColumnBoxes[] = {
    {"show-risers", &QVConfigSettings::RNFRisersVisible},
    {"show-fallers", &QVConfigSettings::RNFFallersVisible},
    {"show-net-change", &QVConfigSettings::RNFNetChgVisible},
    {"show-inside-market", &QVConfigSettings::RNFInsideVisible},
    {"show-percentage-change", &QVConfigSettings::RNFPctChgVisible},
    {"show-most-active", &QVConfigSettings::RNFMActiveVisible},
    {"show-volume", &QVConfigSettings::RNFVolumeVisible},
    {"show-last-price", &QVConfigSettings::RNFPriceVisible},
};
struct SymbolList {
  const char* id;
  ConfigValueSTLSet QVConfigSettings::*symbols;
};
constexpr SymbolList kLists[] = {
    {"always-display-list", &QVConfigSettings::RANDF_StocksAlways},
    {"never-display-list", &QVConfigSettings::RANDF_StocksNever},
    {"highlight-display-list", &QVConfigSettings::RANDF_StocksHilite},
};
constexpr const char* kSample = "rnf-font-sample";
constexpr const char* kDividedCells[] = {"sample-text-1", "sample-text-2", "sample-text-3"};

// A box that cannot be read leaves its setting as it was instead of turning it off.
void ReadBox(const HtmlDoc& doc, const char* id, ConfigValueBool& flag) {
  bool on = false;
  if (doc.GetChecked(id, on)) flag.Set(on, true);
}

// An id the page does not have is skipped.
void SetStyle(const HtmlDoc& doc, const char* id, const char* property, const char* value) {
  if (auto e = doc.GetElement(id)) e->SetStyle(property, HtmlText::Utf8OrAnsiToWide(value));
}

// Every open risers and fallers window redraws with the settings and asks for its lists again.
void RefreshRandFWindows() {
  std::vector<std::shared_ptr<WindowSlot>> slots;
  QVWnd::ListWindowsOfKind(QVRandFWndKind(), slots);
  for (const auto& slot : slots) {
    // The alive flag is tested before the slot's window pointer is used. The cast then drops
    // windows of another class, and the next line drops those that have no window handle.
    auto* window = slot->alive ? dynamic_cast<QVRandFWnd*>(slot->window) : nullptr;
    if (window == nullptr || window->GetSafeHwnd() == nullptr) continue;
    window->OnSettingsSaved();
  }
}

// The font goes in as the dialog's starting choice and is overwritten only on OK; after a cancel
// the caller's record is unchanged.
bool RunFontDialog(LOGFONTW& font) {
  NBFontDlg dialog(false, "Font Chooser", font);
  if (dialog.DoModal() != IDOK) return false;
  dialog.GetCurrentFont(&font);
  return true;
}

}  // namespace

long RnFMinimumOption(double price) { return FirstNotBelow(kMinimumOptions, price); }
long RnFMaximumOption(double price) { return FirstNotBelow(kMaximumOptions, price); }

QVFormRisersAndFallersHTML::QVFormRisersAndFallersHTML(CWnd* parent)
    : QVFormWindowsHtml(nullptr, parent, GetResourceUrlPrefix() + kPage, {0, 0, 752, 232}, kTemplateFill, kLayoutFill) {
  leftOffset = 16.0;
  chooseFont = RunFontDialog;
}

// The click handler was connected with this object as its target, so it is released before the
// object goes.
QVFormRisersAndFallersHTML::~QVFormRisersAndFallersHTML() { HTMLEventSinks::Release(sinks); }

void QVFormRisersAndFallersHTML::Register() {
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kRisersFallers,
                             [](QVOptionsDlg* d) { return new QVFormRisersAndFallersHTML(d); });
}

void QVFormRisersAndFallersHTML::OnReady() {
  control.ShowWindow(SW_SHOW);
  control.SetFocus();
  ComPtr<HtmlElementCollection> all;
  if (GetAllElements(all))
    HTMLEventSinks::OnClick(sinks, HtmlDoc(all).GetElement(kSample).shared(), this,
                            &QVFormRisersAndFallersHTML::OnFontSampleClick);
  // Has to be set before the call below, which returns at once while the page does not count as
  // loaded.
  loaded = true;
  UpdateHTMLFromConfig();
}

void QVFormRisersAndFallersHTML::UpdateHTMLFromConfig() {
  ComPtr<HtmlElementCollection> all;
  if (!loaded || config == nullptr || !GetAllElements(all)) return;
  Suppress suppress(*this);
  const HtmlDoc doc(all);
  QVConfigSettings& s = config->Settings();
  doc.SelectValue<long>("minimum-select", RnFMinimumOption(s.RANDF_MinPrice.value));
  doc.SelectValue<long>("maximum-select", RnFMaximumOption(s.RANDF_MaxPrice.value));
  // For a volume of 0 or below nothing is written, so the box keeps whatever it already holds.
  if (s.RANDF_MinVolume.value > 0) doc.SetValue<std::string>("minimum-value", std::to_string(s.RANDF_MinVolume.value));
  QVConfigRights& rights = config->Rights();
  if (!rights.HasEntitlement("NYSE")) doc.SetDisplay("nyse_display", "none");
  if (!rights.HasEntitlement("NASDAQ")) doc.SetDisplay("nasdaq_display", "none");
  // The AMEX entitlement governs four rows, not one. The preferred row is not tied to an
  // entitlement here.
  if (!rights.HasEntitlement("AMEX"))
    for (const char* id : {"amex_display", "bats_display", "arca_display", "iexg_display"}) doc.SetDisplay(id, "none");
  // Hidden rows are set too, because a save reads every box: one skipped here would overwrite its
  // setting with a state the user never saw.
  for (const Box& box : kMarketBoxes) doc.SetChecked(box.id, (s.*box.flag).value);
  doc.SelectValue<long>("refresh-interval", static_cast<long>(s.RnF_Refresh.value));
  for (const SymbolList& list : kLists) {
    // The set hands over its symbols sorted and without duplicates, so the page lists them in that
    // order and not as they were entered.
    const std::set<std::string>& symbols = (s.*list.symbols).value;
    doc.FillTextList(list.id, std::vector<std::string>(symbols.begin(), symbols.end()), "sellistitem", "li");
  }
  const bool headings = s.RNFColumnHeaders.value, dividers = s.RNFColumnDividers.value;
  doc.SetChecked("show-col-headings", headings);
  doc.SetDisplay("rnf-font-heading", headings ? "block" : "none");
  // With the heading hidden, the sample draws its own top line in its place.
  SetStyle(doc, kSample, "border-top", headings ? "none" : "solid 1px #96b596");
  doc.SetChecked("show-col-dividers", dividers);
  // Without dividers the border turns black and is not removed, so the cells keep the same width
  // either way.
  for (const char* id : kDividedCells)
    SetStyle(doc, id, "border-right", dividers ? "solid 1px greenyellow" : "solid 1px black");
  for (const Box& box : kColumnBoxes) doc.SetChecked(box.id, (s.*box.flag).value);
  const FontSpec font = ParseFontSpec(s.RNFUseFont.value);
  std::string style;
  if (font.italic) style = "italic";
  if (font.underline) style += style.empty() ? "underline" : "|underline";
  doc.SetElementFont(kSample, font.face, PointsToPixelsDirect(font.pointSize), style, font.bold ? "bold" : "");
}

void QVFormRisersAndFallersHTML::UpdateConfigFromHTML() {
  ComPtr<HtmlElementCollection> all;
  if (loaded && config != nullptr && GetAllElements(all)) {
    Suppress suppress(*this);
    const HtmlDoc doc(all);
    QVConfigSettings& s = config->Settings();
    // The prices as the selects show them (a stored 2.5 shows, and is saved, as 3).
    long minimum = 0, maximum = 0;
    if (doc.GetSelectedValue<long>("minimum-select", minimum)) s.RANDF_MinPrice.Set(static_cast<double>(minimum), true);
    if (doc.GetSelectedValue<long>("maximum-select", maximum)) s.RANDF_MaxPrice.Set(static_cast<double>(maximum), true);
    std::string volumeText;
    // Read in 64 bits, as the setting holds it: read in 32, a minimum volume of 5,000,000,000
    // would be stored back as 705,032,704 by a save that did not touch it.
    if (doc.GetValue<std::string>("minimum-value", volumeText)) s.RANDF_MinVolume.Set(HtmlText::ParseInt64(volumeText), true);
    for (const Box& box : kMarketBoxes) ReadBox(doc, box.id, s.*box.flag);
    long refresh = 0;
    // The sign is tested before the cast, since -1 would turn into 4294967295 seconds. Zero is
    // accepted and turns the timed refresh off.
    if (doc.GetSelectedValue<long>("refresh-interval", refresh) && refresh >= 0)
      s.RnF_Refresh.Set(static_cast<uint32_t>(refresh), true);
    for (const SymbolList& list : kLists) {
      std::vector<std::string> texts;
      // A list that is read but empty clears the setting; a list that cannot be read leaves it
      // alone. Repeated entries collapse into one.
      if (doc.GetChildTexts(list.id, texts)) (s.*list.symbols).Set(std::set<std::string>(texts.begin(), texts.end()), true);
    }
    ReadBox(doc, "show-col-headings", s.RNFColumnHeaders);
    ReadBox(doc, "show-col-dividers", s.RNFColumnDividers);
    for (const Box& box : kColumnBoxes) ReadBox(doc, box.id, s.*box.flag);
    std::string family, style, weight;
    double size = 0;
    // The font is stored only after a choice in the dialog. Otherwise every save would replace the
    // stored specification with one rebuilt from the sample, including the fixed colour below.
    if (fontChosen && HTMLGetElementFontById(doc, kSample, family, size, style, weight)) {
      FontSpec spec;
      spec.face = family;
      // The cast drops a fraction, so 10.5 is stored as 10.
      spec.pointSize = static_cast<int>(size);
      spec.bold = weight == "bold";
      spec.italic = style == "italic";
      spec.colour = 16777215;
      s.RNFUseFont.Set(FormatFontSpec(spec), true);
    }
  }
  // Runs even when the block above was skipped, so the open windows ask for their lists again in
  // that case too.
  RefreshRandFWindows();
}

void QVFormRisersAndFallersHTML::OnFontSampleClick(HtmlElement*, HtmlEvent*) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const auto sample = HtmlDoc(all).GetElement(kSample);
  if (!sample) return;
  LOGFONTW font = ElementFontRecord(sample.get(), true);
  // With no chooser set, or after a cancel, both the sample and the flag stay as they were, so a
  // later save does not touch the font.
  if (!chooseFont || !chooseFont(font)) return;
  fontChosen = true;
  SetElementFontFromRecord(sample.get(), font);
  // The heading column lines up with the sample's symbol column (as rendered).
  EvalScript(control,
             "document.getElementById('rnf-font-heading-riser').style.width ="
             " document.getElementById('sample-riser-name').offsetWidth + 'px';");
}

}  // namespace nbui::scanner
