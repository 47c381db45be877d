/*
 * Fills and saves the HTML sub-pages of the market maker boxes settings and builds the tab form
 * that holds them with the layout editor. On each HTML page InitValues marks the page unfilled,
 * LoadHtml copies the shared QVConfigMMBoxes record into the document, PassValues requests a save
 * and SaveHtml copies the document back. Both go through WithDocument, which supplies the elements
 * and the record or does nothing when either is absent. Highlights and shortcuts are edited in
 * lists held by the page and reach the record only in SaveHtml. Saving Quotes or Price Levels also
 * rebuilds the global quote data.
 */
#include "ui/settings/quote/MMBoxesPages.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "Business/Application.h"
#include "Business/ApplicationQuoteData.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/MarketDataHost.h"
#include "config/HighlightColors.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSections.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Shell.h"
#include "runtime/TextHelpers.h"
#include "ui/controls/CColorPickerDlg.h"
#include "ui/controls/QVResources.h"
#include "ui/frame/base/SettingsPageTemplate.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/HtmlStyle.h"
#include "ui/html/HtmlText.h"
#include "ui/settings/QVOptionsDlg.h"
#include "ui/settings/quote/EqLevel1Page.h"

using nbui::frame::SettingsPageTemplate;

using nbconfig::ColorLightness;
using nbconfig::ConfigValueBool;
using nbconfig::ConfigValueUInt;
using nbconfig::HighlightValueForColor;
using nbconfig::MMBoxesOf;
using nbconfig::QVConfig;
using nbconfig::QVConfigMMBoxes;
using nbconfig::ResolveHighlightColor;
using nbconfig::RightsOf;
using nbconfig::rgb_color;
using plat::BS_OWNERDRAW;
using plat::CWnd;
using plat::DialogTemplate;
using plat::MB_ICONINFORMATION;
using plat::MessageBeep;
using nbui::controls::FormLayout;
using nbui::controls::QVResources;
using nbbusiness::Application;

using nbui::html::AttachEventProperty;
using nbui::html::ComPtr;
using nbui::html::EventHandlerSimple;
using nbui::html::GetResourceUrlPrefix;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;
using nbui::html::HTMLGetElementBackgroundColor;
using nbui::html::HTMLSetElementBackgroundColor;
using nbui::html::HtmlColorText;
using nbui::html::HtmlDispatchRef;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
using nbui::html::HtmlElementCollection;
using nbui::html::HtmlEvent;
namespace HtmlText = nbui::html::HtmlText;
using nbui::html::QVFormWindowsHtml;

namespace nbui::settings {

using nbrt::ToUpperUtf8;

using nbmarketdata::GlobalQuoteData;

namespace {

constexpr nbui::html::RpRect kQuotesRect{5, 5, 742, 200};
constexpr nbui::html::RpRect kPageRect{0, 2, 766, 254};

// The add and delete handlers end here when the input cannot be used: a beep without a message,
// and the lists keep their entries.
void Refuse() { MessageBeep(MB_ICONINFORMATION); }

// A check box into a flag when it differs; a missing box leaves the flag.
void ReadBox(const HtmlDoc& doc, const char* id, ConfigValueBool& flag) {
  bool on = false;
  if (doc.GetChecked(id, on)) flag.Set(on, true);
}
// A missing box counts as unchecked here, whereas ReadBox leaves its flag as it was.
bool IsChecked(const HtmlDoc& doc, const char* id) {
  bool on = false;
  return doc.GetChecked(id, on) && on;
}
// A missing element or a failed read gives an empty text, which WholeNumber then turns into 0.
std::string TextOf(const HtmlDoc& doc, std::string_view id) {
  std::string text;
  doc.GetValue<std::string>(id, text);
  return text;
}
// A signed decimal whole number; 0 for a text that is none.
int64_t WholeNumber(const std::string& text) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would reject
  // a good number. Parsing stops at the first character that is no digit: "12abc" gives 12, "abc"
  // gives 0, and a number too long for 64 bits gives 0 rather than the limit.
  errno = 0;
  const long long n = std::strtoll(p, &end, 10);
  if (end == p || errno == ERANGE) return 0;
  return n;
}
std::string ChosenValue(const HtmlDoc& doc, std::string_view id) {
  std::string value;
  doc.GetSelectedValue<std::string>(id, value);
  return value;
}
bool HasEcnRight(QVConfig& config, const std::string& name) { return RightsOf(&config)->HasEntitlement("ECN:" + name); }
// Without an application the status is 'F', the value that keeps ReconfigureQuoteData from
// limiting the quotes to ECNs.
char ApplicationMarketStatus(Application* app) {
  return app ? app->MarketStatus() : 'F';
}
// The application's market data host; a page without an application normalises with none.
nbmarketdata::MarketDataHost& ApplicationMarketData(Application* app) {
  return app ? app->MarketData() : nbmarketdata::NoSessionMarketData();
}
void DebugLine(Application* app, const std::string& text) {
  if (app) app->DebugLog("Settings", text);
}

// Rebuilds the global quote data from the level 2 boxes settings, keeping the current
// record's name sets.
void ReconfigureQuoteData(Application* session, const QVConfigMMBoxes& boxes, char marketStatus) {
  // The shared pointer keeps the current record alive while its name sets are read for the
  // rebuild. Without a current record the sets of a default-constructed one are used.
  const std::shared_ptr<const GlobalQuoteData> current = nbbusiness::SessionQuoteData(session);
  const GlobalQuoteData none;
  const GlobalQuoteData& record = current ? *current : none;
  // The setting alone is not enough: with status 'F' the flag passed on is false, even if the box
  // is checked.
  const bool ecnsOnly = boxes.MMB_DisplayOnlyECNsBefreAfterMarket.value && marketStatus != 'F';
  GlobalQuoteData::IdSet excluded(boxes.MMB_Exclude_MMs.value.begin(), boxes.MMB_Exclude_MMs.value.end());
  GlobalQuoteData::DepthTable depths(boxes.MMB_IntegrateEcn.value.begin(), boxes.MMB_IntegrateEcn.value.end());
  // The settings passed here are edited on two pages, closed quotes, exclusions and ECN depths on
  // Quotes, the top ECN and the sorting on Price Levels. Taking them all from the record lets
  // either page rebuild the data without dropping the other's choices.
  GlobalQuoteData::Reconfigure(ApplicationMarketData(session), record.preferredIds, record.extendedSessionIds, record.houseIds,
                               boxes.MMB_DisplayClosedQuotes.value, boxes.MMB_TopEcn.value,
                               boxes.MMB_ListECNsAtTop.value, boxes.MMB_ListNYSEMPsAtTop.value,
                               boxes.MMB_ListNYSEAtTop.value, boxes.MMB_SortBySize.value, std::move(excluded), ecnsOnly,
                               std::move(depths));
}

// Selects the option of a stored number; when no option carries it the list stays on its
// first option, and a save stores that.
void SelectNumber(const HtmlDoc& doc, const char* id, uint32_t stored, const std::vector<std::string>& labels,
                  const std::vector<std::string>& values) {
  doc.FillSelect(id, labels, values);
  doc.SelectValue<std::string>(id, std::to_string(stored));
}

// The fallback is also the starting value handed to the colour reader, so a missing element
// returns it unchanged.
COLORREF BackgroundOf(const HtmlDoc& doc, std::string_view id, COLORREF fallback) {
  COLORREF colour = fallback;
  if (auto e = doc.GetElement(id)) HTMLGetElementBackgroundColor(e.get(), colour);
  return colour;
}
void SetBackground(const HtmlDoc& doc, std::string_view id, COLORREF colour) {
  if (auto e = doc.GetElement(id)) HTMLSetElementBackgroundColor(e.get(), colour);
}

// The static local runs the registration once, however many forms are constructed. Both form
// constructors call this while building the argument for their base class, so the template is
// registered before the base constructor receives its id.
UINT RegisterTemplates() {
  static const bool registered = [] {
    DialogTemplate t = SettingsPageTemplate(383, 126, 10);
    for (UINT id : {QVFormMMBoxes2::kQuotesId, QVFormMMBoxes2::kDesignId, QVFormMMBoxes2::kLayoutId,
                    QVFormMMBoxes2::kPriceLevelsId, QVFormMMBoxes2::kHighlightsId, QVFormMMBoxes2::kShortcutsId})
      t.items.push_back({"BUTTON", "", static_cast<int>(id), BS_OWNERDRAW, 0, 0, 40, 12});
    plat::RegisterDialogTemplate(QVFormMMBoxes2::kTemplate, t);
    return true;
  }();
  (void)registered;
  return QVFormMMBoxes2::kTemplate;
}

}  // namespace

// ---- shared ------------------------------------------------------------------------------

MMBoxesSetupDialogs& MMBoxesSetupDialogs::Installed() {
  // One object for the whole process, built on first use. Its level1 and level2 slots hold the
  // functions that open the setup dialogs; while a slot is empty, the matching open call below
  // does nothing.
  static MMBoxesSetupDialogs dialogs;
  return dialogs;
}
void OpenLevel1Setup(QVConfig* config) {
  if (auto& open = MMBoxesSetupDialogs::Installed().level1) open(config);
}
void OpenLevel2Setup(QVConfig* config) {
  if (auto& open = MMBoxesSetupDialogs::Installed().level2) open(config);
}

// Accepts letters, digits, dot, dash and underscore. The name becomes part of element ids, so a
// space, quote or angle bracket must not get through. The loop takes unsigned char because isalnum
// is undefined for negative values, which a plain char above 127 can be.
bool IsPlainMarketName(const std::string& name) {
  if (name.empty()) return false;
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '.' && c != '-' && c != '_') return false;
  return true;
}

// Without a quote record the set is empty, so the Quotes page shows no direct book rows; its save
// still keeps the stored entries that had no row, provided their right is held.
std::set<std::string> QuoteServiceEcnNames(Application* session) {
  const std::shared_ptr<const GlobalQuoteData> record = nbbusiness::SessionQuoteData(session);
  if (!record) return {};
  return std::set<std::string>(record->directBookNames.begin(), record->directBookNames.end());
}

QVMMBoxes2HtmlPage::QVMMBoxes2HtmlPage(CWnd* parent, const char* page, const nbui::html::RpRect& rect)
    : QVFormWindowsHtml(nullptr, parent, GetResourceUrlPrefix() + page, rect) {
  // The picker is a replaceable function that returns the chosen colour. The click handlers call
  // it without testing it, so it must stay set.
  pickColor = [this](COLORREF initial, const std::string& subject) {
    COLORREF colour = initial;
    RunColorDialog(colour, subject);
    return colour;
  };
}

// Both marks are reset before the base call, so that a LoadHtml run from it fills the page again
// from the given configuration instead of returning early.
void QVMMBoxes2HtmlPage::InitValues(QVConfig* c) {
  loadState = kNotFilled;
  filled = false;
  QVFormWindowsHtml::InitValues(c);
}

// The state changes before the base call because SaveHtml writes the settings only in the
// kSaveRequested state.
void QVMMBoxes2HtmlPage::PassValues(QVConfig* c) {
  loadState = kSaveRequested;
  QVFormWindowsHtml::PassValues(c);
}

// Runs fn on the loaded document and the settings record, and returns false without calling it
// when the page is not loaded or there is no configuration. The callers set filled inside fn, so a
// failed attempt leaves the page unfilled and a later LoadHtml tries again. The Suppress object
// lives until fn has returned and so covers the changes fn makes to the page.
bool QVMMBoxes2HtmlPage::WithDocument(const std::function<void(const HtmlDoc&, QVConfigMMBoxes&)>& fn) {
  ComPtr<HtmlElementCollection> all;
  if (!loaded || !GetAllElements(all)) return false;
  config = Config();
  QVConfigMMBoxes* boxes = config ? MMBoxesOf(config) : nullptr;
  if (boxes == nullptr) return false;
  Suppress suppress(*this);
  fn(HtmlDoc(all), *boxes);
  return true;
}

// ---- Quotes ------------------------------------------------------------------------------

namespace {
// Pairs an element id with the flag it shows. Load and save walk the same table, so a new row is
// handled in both directions.
struct QuoteBox {
  const char* id;
  ConfigValueBool QVConfigMMBoxes::*flag;
};
// Order matters: LoadHtml reads the three sort flags by position, as entries 5, 6 and 7. A row
// inserted before them would shift the radios onto the wrong flags.
constexpr QuoteBox kQuoteBoxes[] = {
    {"ecns_before_after", &QVConfigMMBoxes::MMB_DisplayOnlyECNsBefreAfterMarket},
    {"closed_quotes", &QVConfigMMBoxes::MMB_DisplayClosedQuotes},
    {"remember_stock", &QVConfigMMBoxes::MMB_RememberStock},
    {"multiple_windows", &QVConfigMMBoxes::MMB_MultipleWindows},
    {"save_recent", &QVConfigMMBoxes::MMB_SaveSymbols},
    {"recent_order", &QVConfigMMBoxes::MMB_SSTimeOrder},
    {"freq_order", &QVConfigMMBoxes::MMB_SSFreqOrder},
    {"alpha_order", &QVConfigMMBoxes::MMB_SSAlphaOrder},
    {"remove_crossed", &QVConfigMMBoxes::MMB_RemoveCrossedQuotes},
};
// Must keep the order of entries 5 to 7 of kQuoteBoxes, since both are indexed with the same i.
constexpr const char* kOrderRadios[] = {"recent_order", "freq_order", "alpha_order"};
}  // namespace

// The row's ids hold the escaped name while SaveHtml looks them up by the raw one. They agree
// because LoadHtml builds rows only for plain market names, which escaping leaves unchanged: "ABC"
// gives "cb_ABC" and "val_ABC".
std::string BuildIntegrateRow(const std::string& name, int32_t number, bool checked) {
  const std::string id = HtmlText::EscapeMarkup(name);
  return "<div style=\"height:10pt;\"><div style=\"width:60pt; float:left;\"><label><input type=\"checkbox\" id=\"cb_" +
         id + "\"" + (checked ? " checked" : "") + ">" + id +
         "</label></div><div><input type=\"text\" id=\"val_" + id + "\" value=\"" + std::to_string(number) +
         "\" style=\"width:22pt; text-align:right;\" onkeydown=\"return CountKey(event);\""
         " onwheel=\"return CountKey(event);\"></div></div>";
}

QVFormMMBoxes2QuotesHTML::QVFormMMBoxes2QuotesHTML(CWnd* parent) : QVMMBoxes2HtmlPage(parent, kPage, kQuotesRect) {
  // Both sources are replaceable functions. LoadHtml treats an empty ecnNames as no names, and
  // SaveHtml treats an empty marketStatus as 'F'.
  ecnNames = [this] { return QuoteServiceEcnNames(Session()); };
  marketStatus = [this] { return ApplicationMarketStatus(Session()); };
}

void QVFormMMBoxes2QuotesHTML::LoadHtml() {
  // Once filled, a repeated call must not overwrite what the user has changed on the page.
  // InitValues clears both marks and so allows a new fill.
  if (loadState != kNotFilled && filled) return;
  WithDocument([this](const HtmlDoc& doc, QVConfigMMBoxes& boxes) {
    filled = true;
    for (const QuoteBox& box : kQuoteBoxes) doc.SetChecked(box.id, (boxes.*box.flag).value);
    // One radio shows: the last set of recent, frequent, alphabetical, else recent.
    int shown = 0;
    // The loop does not stop at the first hit, so a later flag wins: with recent and alphabetical
    // both set, shown ends as 2. The second loop then overrides the radio states written from the
    // table above.
    for (int i = 0; i < 3; ++i)
      if ((boxes.*kQuoteBoxes[5 + i].flag).value) shown = i;
    for (int i = 0; i < 3; ++i) doc.SetChecked(kOrderRadios[i], i == shown);

    // rowNames lists exactly the rows built in this fill, and SaveHtml reads back those and no
    // others.
    rowNames.clear();
    std::vector<std::string> rows;
    const std::set<std::string> ecns = ecnNames ? ecnNames() : std::set<std::string>();
    const auto addRow = [&](const std::string& name, int32_t number, bool checked) {
      if (!IsPlainMarketName(name)) {
        DebugLine(Session(), "MM Boxes: no row for the direct book name \"" + HtmlText::EscapeMarkup(name) + "\"");
        return;
      }
      rows.push_back(BuildIntegrateRow(name, number, checked));
      rowNames.push_back(name);
    };
    // The sign of a stored number carries the check mark and its size the number shown: 3 shows as
    // 3 checked, -3 as 3 unchecked. A stored entry gets a row when the user has its right and the
    // quote service lists the name.
    const auto integrate = boxes.MMB_IntegrateEcn.value;
    for (const auto& [name, number] : integrate)
      if (HasEcnRight(*config, name) && ecns.count(name))
        addRow(name, number < 0 ? -number : number, number > 0);
    // Names without a stored entry start as 1, unchecked. Saving stores such an untouched row as
    // -1, which shows the same way at the next load.
    for (const std::string& name : ecns)
      if (!integrate.count(name)) addRow(name, 1, false);
    doc.FillHtmlList("idq", rows, "", "div");

    const auto& excluded = boxes.MMB_Exclude_MMs.value;
    doc.FillTextList("exclude_list", std::vector<std::string>(excluded.begin(), excluded.end()), "sellistitem", "li");
    loadState = kFilled;
  });
}

void QVFormMMBoxes2QuotesHTML::SaveHtml() {
  // The filled test matters: a document that was never filled holds blank fields, and saving it
  // would overwrite the stored settings with them.
  if (loadState != kSaveRequested || !filled) return;
  WithDocument([this](const HtmlDoc& doc, QVConfigMMBoxes& boxes) {
    for (const QuoteBox& box : kQuoteBoxes) ReadBox(doc, box.id, boxes.*box.flag);

    // Starts from the stored map instead of an empty one, so entries that got no row, for example
    // because the quote service did not list them, keep their numbers.
    auto integrate = boxes.MMB_IntegrateEcn.value;
    for (const std::string& name : rowNames) {
      const int64_t typed = WholeNumber(TextOf(doc, "val_" + name));
      // The lower limit is -INT32_MAX and not INT32_MIN, because an unchecked row negates the
      // number and INT32_MIN has no positive counterpart in 32 bits. A typed 3000000000 becomes
      // 2147483647, or -2147483647 when unchecked.
      const auto number = static_cast<int32_t>(std::clamp<int64_t>(typed, -INT32_MAX, INT32_MAX));
      integrate[name] = IsChecked(doc, ("cb_" + name).c_str()) ? number : -number;
    }
    // Every entry without its right goes, shown or not.
    std::erase_if(integrate, [&](const auto& entry) { return !HasEcnRight(*config, entry.first); });
    boxes.MMB_IntegrateEcn.Set(integrate, true);

    std::vector<std::string> texts;
    doc.GetChildTexts("exclude_list", texts);
    // The set drops duplicates that appear once the texts are in upper case: "abc" and "ABC" are
    // stored as one entry.
    std::set<std::string> excluded;
    for (const auto& t : texts) excluded.insert(ToUpperUtf8(t));
    boxes.MMB_Exclude_MMs.Set(decltype(boxes.MMB_Exclude_MMs.value)(excluded.begin(), excluded.end()), true);

    // Comes last so that the rebuild sees the depths, exclusions and flags stored just above.
    ReconfigureQuoteData(Session(), boxes, marketStatus ? marketStatus() : 'F');
  });
}

// ---- Design ------------------------------------------------------------------------------

namespace {
// Links a check box on the Design page to its flag, for loading and saving alike.
struct DesignBox {
  const char* id;
  ConfigValueBool QVConfigMMBoxes::*flag;
};
// In load order; saved in kDesignSaveOrder.
constexpr DesignBox kDesignBoxes[] = {
    {"ecns_lower_case", &QVConfigMMBoxes::MMB_ShowECNsInLowercase},
    {"display_prints", &QVConfigMMBoxes::MMB_ShowPrints},
    {"underline_direct", &QVConfigMMBoxes::MMB_UnderlineDirectECNs},
    {"hilite_first", &QVConfigMMBoxes::MMB_HiliteFirstEcn},
    {"show_margin_req", &QVConfigMMBoxes::MMB_ShowMarginRequirement},
    {"show_borrowable", &QVConfigMMBoxes::MMB_ShowBorrowable},
    {"colorize_net", &QVConfigMMBoxes::MMB_ColorizeNet},
    {"show_last_update", &QVConfigMMBoxes::MMB_ShowLastUpdate},
    {"colorize_prints", &QVConfigMMBoxes::MMB_ColorizePrintsHistory},
    {"show_positions", &QVConfigMMBoxes::MMB_ShowPositions},
    {"show_cancel_x", &QVConfigMMBoxes::MMB_Q2ShowOwnOrdersInL2},
};
// The values are the stored numbers themselves, matched to the labels by position: a stored level
// 2 spacing of 2 selects "Large".
const std::vector<std::string> kLevel1SpacingLabels{"Small", "Large"}, kLevel1SpacingValues{"0", "1"};
const std::vector<std::string> kLevel2SpacingLabels{"Small", "Medium", "Large", "Extra Large"},
    kLevel2SpacingValues{"0", "1", "2", "3"};

// A list without a selection gives an empty text and so stores 0, the first option.
void ReadSpacing(const HtmlDoc& doc, const char* id, ConfigValueUInt& value) {
  const int64_t n = WholeNumber(ChosenValue(doc, id));
  value.Set(static_cast<uint32_t>(n), true);
}
}  // namespace

QVFormMMBoxes2DesignHTML::QVFormMMBoxes2DesignHTML(CWnd* parent) : QVMMBoxes2HtmlPage(parent, kPage, kPageRect) {}

// The two setup links are attached first, then the shared ready handling runs, even if the
// elements could not be fetched.
void QVFormMMBoxes2DesignHTML::OnReady() {
  ComPtr<HtmlElementCollection> all;
  if (GetAllElements(all)) {
    const HtmlDoc doc(all);
    const HtmlDispatchRef level1(
        new EventHandlerSimple<QVFormMMBoxes2DesignHTML>(this, &QVFormMMBoxes2DesignHTML::OnLevel1Setup));
    const HtmlDispatchRef level2(
        new EventHandlerSimple<QVFormMMBoxes2DesignHTML>(this, &QVFormMMBoxes2DesignHTML::OnLevel2Setup));
    AttachEventProperty(doc.GetElement("lvl1dlg"), "onclick", level1.get());
    AttachEventProperty(doc.GetElement("lvl2dlg"), "onclick", level2.get());
  }
  QVMMBoxes2HtmlPage::OnReady();
}

void QVFormMMBoxes2DesignHTML::LoadHtml() {
  if (loadState != kNotFilled && filled) return;
  WithDocument([this](const HtmlDoc& doc, QVConfigMMBoxes& boxes) {
    filled = true;
    // Entries 0 to 3 are filled here and the rest after the two spacing lists. The split counts
    // table positions, so a row moved across it changes when its box is filled, not whether it is.
    for (int i = 0; i < 4; ++i) doc.SetChecked(kDesignBoxes[i].id, (boxes.*kDesignBoxes[i].flag).value);
    SelectNumber(doc, "level_1_spacing", boxes.MMB_Level1Spacing.value, kLevel1SpacingLabels, kLevel1SpacingValues);
    SelectNumber(doc, "level_2_spacing", boxes.MMB_Spacing.value, kLevel2SpacingLabels, kLevel2SpacingValues);
    for (size_t i = 4; i < std::size(kDesignBoxes); ++i)
      doc.SetChecked(kDesignBoxes[i].id, (boxes.*kDesignBoxes[i].flag).value);
    doc.SetValue<long>("size_minimum", boxes.MMB_MinimumPrintSize.value);
    loadState = kFilled;
  });
}

void QVFormMMBoxes2DesignHTML::SaveHtml() {
  if (loadState != kSaveRequested || !filled) return;
  WithDocument([](const HtmlDoc& doc, QVConfigMMBoxes& boxes) {
    static constexpr int kSaveOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (int i : kSaveOrder) ReadBox(doc, kDesignBoxes[i].id, boxes.*kDesignBoxes[i].flag);
    const int64_t size = WholeNumber(TextOf(doc, "size_minimum"));
    // Clamping before the cast keeps an oversized entry at the nearest 32-bit limit instead of
    // wrapping: 3000000000 is stored as 2147483647. An empty field stores 0.
    boxes.MMB_MinimumPrintSize.Set(static_cast<int32_t>(std::clamp<int64_t>(size, INT32_MIN, INT32_MAX)), true);
    ReadSpacing(doc, "level_1_spacing", boxes.MMB_Level1Spacing);
    ReadSpacing(doc, "level_2_spacing", boxes.MMB_Spacing);
  });
}

// ---- Price Levels ------------------------------------------------------------------------

std::string FormatIncrement(int n) {
  // Writes 1/n as a price step by counting thousandths and dropping one trailing zero. For 1000
  // the count is 1, padded to three digits: "0.001". For 100 it is 10, cut to "1" and padded to
  // two: "0.01". For 20 it is 50, giving "0.05". Zero or less gives "0" and avoids a division by
  // zero.
  if (n <= 0) return "0";
  std::string digits = std::to_string(1000 / n);
  size_t width = 3;
  if (!digits.empty() && digits.back() == '0') {
    digits.pop_back();
    width = 2;
  }
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return "0." + digits;
}

// The two numbers are steps per whole unit, and the second appears in brackets only when it
// differs. With fine set, level 0 gives "0.01", level 1 "0.02", level 2 "0.05 (0.02)" and level 3
// "0.05". Without it, level 0 gives "0.001".
std::string LevelOptionText(bool fine, int level) {
  if (level < 0) return "Same as Price Levels";
  int first = 100, second = 100;
  if (!fine) {
    first = second = level == 0 ? 1000 : 100;
  } else if (level == 1) {
    first = second = 50;
  } else if (level == 2) {
    first = 20;
    second = 50;
  } else if (level >= 3) {
    first = second = 20;
  }
  std::string text = FormatIncrement(first);
  if (second != first) text += " (" + FormatIncrement(second) + ")";
  return text;
}

namespace {
// Holds the list-at-top boxes. The sorting choice is handled apart from them because two radios
// share its one flag.
struct LevelBox {
  const char* id;
  ConfigValueBool QVConfigMMBoxes::*flag;
};
constexpr LevelBox kLevelBoxes[] = {
    {"nyse_mps_top", &QVConfigMMBoxes::MMB_ListNYSEMPsAtTop},
    {"nyse_top", &QVConfigMMBoxes::MMB_ListNYSEAtTop},
    {"ecns_top", &QVConfigMMBoxes::MMB_ListECNsAtTop},
};

}  // namespace

QVFormMMBoxes2PriceLevelsHTML::QVFormMMBoxes2PriceLevelsHTML(CWnd* parent)
    : QVMMBoxes2HtmlPage(parent, kPage, kPageRect) {
  marketStatus = [this] { return ApplicationMarketStatus(Session()); };
}

// The sinks were registered with this page as their target, so they are released before the page
// is gone and a late click cannot reach a destroyed object.
QVFormMMBoxes2PriceLevelsHTML::~QVFormMMBoxes2PriceLevelsHTML() { HTMLEventSinks::Release(sinks); }

void QVFormMMBoxes2PriceLevelsHTML::OnReady() {
  ComPtr<HtmlElementCollection> all;
  if (GetAllElements(all))
    HTMLEventSinks::OnClick(sinks, HtmlDoc(all).GetElement("pdbox").shared(), this,
                            &QVFormMMBoxes2PriceLevelsHTML::OnPriceDiffColorClick);
  QVMMBoxes2HtmlPage::OnReady();
}

// The chosen colour is kept in the page alone, as the background of the line sample. SaveHtml
// reads it back from there, so that element must keep showing the colour to be stored.
void QVFormMMBoxes2PriceLevelsHTML::OnPriceDiffColorClick(HtmlElement* element, HtmlEvent*) {
  if (!element) return;
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  const COLORREF chosen = pickColor(BackgroundOf(doc, "price_differential_line", 0), "the Price Differential line.");
  // 0xFF000000 is handled as no choice. A colour made of red, green and blue bytes has a zero top
  // byte, so black, 0x000000, does not collide with it.
  if (chosen != 0xFF000000u) {
    Suppress suppress(*this);
    SetBackground(doc, "price_differential_line", chosen);
  }
}

void QVFormMMBoxes2PriceLevelsHTML::LoadHtml() {
  if (loadState != kNotFilled && filled) return;
  WithDocument([this](const HtmlDoc& doc, QVConfigMMBoxes& boxes) {
    filled = true;
    std::vector<std::string> roundLabels, roundValues, levelLabels, levelValues, colorLabels{"Same as Price Levels"},
        colorValues{"0"};
    // Builds the three lists in one pass. The colour list has an extra first option with value 0,
    // so its levels are stored one higher: a stored colour factor of 3 shows the text of level 2,
    // "0.05 (0.02)".
    for (int level = 0; level <= 3; ++level) {
      roundLabels.push_back(LevelOptionText(false, level));
      roundValues.push_back(std::to_string(level));
      levelLabels.push_back(LevelOptionText(true, level));
      levelValues.push_back(std::to_string(level));
      colorLabels.push_back(LevelOptionText(true, level));
      colorValues.push_back(std::to_string(level + 1));
    }
    doc.FillSelect("round_quotes", roundLabels, roundValues);
    doc.FillSelect("price_levels", levelLabels, levelValues);
    doc.FillSelect("color_levels", colorLabels, colorValues);
    doc.SelectValue<std::string>("round_quotes", std::to_string(boxes.MMB_RoundingFactor.value));
    doc.SelectValue<std::string>("price_levels", std::to_string(boxes.MMB_BundlingFactor.value));
    doc.SelectValue<std::string>("color_levels", std::to_string(boxes.MMB_ColorFactor.value));

    const double differential = boxes.MMB_PriceDifferential.value;
    char shown[64] = "";
    // Zero leaves the field blank instead of showing "0.0000"; 0.05 shows as "0.0500".
    if (differential != 0) std::snprintf(shown, sizeof shown, "%.4f", differential);
    doc.SetValue<std::string>("price_differential", std::string(shown));

    const auto line = static_cast<COLORREF>(boxes.MMB_PriceDiffLineColor.value.value);
    SetBackground(doc, "price_differential_line", line);
    // The box behind the line takes the contrasting shade, black for a line of lightness 0.5 or
    // more and white for a darker one, so the sample stays visible.
    SetBackground(doc, "pdbox", ColorLightness(line) >= 0.5f ? 0x000000 : 0xFFFFFF);
    doc.SetChecked("multi_diff_lines", boxes.MMB_ShowMultiDiffLines.value);

    // " N/A ", then the ECN names; a stored name the list lacks shows " N/A " (saved as "-").
    notAvailableText = kNotAvailable;
    std::vector<std::string> names{notAvailableText};
    if (const auto record = nbbusiness::SessionQuoteData(Session()))
      for (const std::string& name : record->preferredIds) names.push_back(name);
    const std::string& top = boxes.MMB_TopEcn.value;
    const bool none = top.empty() || top == "-";
    doc.FillSelect("top_ecn_list", names, names);
    doc.SelectValue<std::string>("top_ecn_list", none ? notAvailableText : top);

    for (const LevelBox& box : kLevelBoxes) doc.SetChecked(box.id, (boxes.*box.flag).value);
    // One flag drives both radios, so exactly one of them is set on. SaveHtml therefore needs to
    // read sort_size alone.
    doc.SetChecked("sort_size", boxes.MMB_SortBySize.value);
    doc.SetChecked("sort_price", !boxes.MMB_SortBySize.value);
  });
}

void QVFormMMBoxes2PriceLevelsHTML::SaveHtml() {
  if (loadState != kSaveRequested || !filled) return;
  WithDocument([this](const HtmlDoc& doc, QVConfigMMBoxes& boxes) {
    const auto readLevel = [&](const char* id, ConfigValueUInt& value) {
      value.Set(static_cast<uint32_t>(WholeNumber(ChosenValue(doc, id))), true);
    };
    readLevel("round_quotes", boxes.MMB_RoundingFactor);
    readLevel("price_levels", boxes.MMB_BundlingFactor);
    readLevel("color_levels", boxes.MMB_ColorFactor);
    boxes.MMB_PriceDifferential.Set(nbrt::ParseDouble(TextOf(doc, "price_differential")), true);
    boxes.MMB_PriceDiffLineColor.Set(rgb_color(BackgroundOf(doc, "price_differential_line", 0)), true);
    ReadBox(doc, "multi_diff_lines", boxes.MMB_ShowMultiDiffLines);
    const std::string top = ChosenValue(doc, "top_ecn_list");
    // The entry for no ECN is stored as "-", and LoadHtml maps both "-" and an empty name back to
    // it. Both spellings of the entry are compared, the constant and the text put into the list.
    boxes.MMB_TopEcn.Set(top == kNotAvailable || top == notAvailableText ? std::string("-") : top, true);
    for (const LevelBox& box : kLevelBoxes) ReadBox(doc, box.id, boxes.*box.flag);
    ReadBox(doc, "sort_size", boxes.MMB_SortBySize);
    // Runs after every value of this page is stored, because the rebuild reads the top ECN and the
    // sorting flags from the record.
    ReconfigureQuoteData(Session(), boxes, marketStatus ? marketStatus() : 'F');
  });
}

// ---- Highlights --------------------------------------------------------------------------

std::string HighlightLineText(const HighlightEntry& entry) {
  // Returns finished markup: the names are escaped here, and BuildHighlightLine inserts the text
  // as it is. A caller that builds its own text must escape it first.
  const std::string id = HtmlText::EscapeMarkup(entry.marketMaker);
  if (entry.symbol == QVFormMMBoxes2HilitesHTML::kAll) return "[ALL] &nbsp &nbsp " + id;
  return HtmlText::EscapeMarkup(entry.symbol) + " &nbsp " + id;
}

// The number becomes the element id, "line1" for the first line, and OnHighlightLineClicked works
// its way back from that id to the entry.
std::string BuildHighlightLine(int number, const std::string& text, COLORREF colour) {
  return "<div style=\"height:10pt;\"><div id=\"line" + std::to_string(number) +
         "\" style=\"width:80pt; background-color:black; color:" + HtmlColorText(colour) + ";\">" + text +
         "</div></div>";
}

QVFormMMBoxes2HilitesHTML::QVFormMMBoxes2HilitesHTML(CWnd* parent) : QVMMBoxes2HtmlPage(parent, kPage, kPageRect) {}

// Two sink lists with different lifetimes: lineSinks is renewed with each refill of the list,
// while sinks lasts as long as the page. Both point back to this object and must be released
// before it goes.
QVFormMMBoxes2HilitesHTML::~QVFormMMBoxes2HilitesHTML() {
  HTMLEventSinks::Release(lineSinks);
  HTMLEventSinks::Release(sinks);
}

// Unlike WithDocument it needs no configuration, which suits edits that touch just the page and
// its working list. LoadHtml reaches it from inside WithDocument through RefillHighlightList, so
// two Suppress objects can be alive at once.
void QVFormMMBoxes2HilitesHTML::WithElements(const std::function<void(const HtmlDoc&)>& fn) {
  ComPtr<HtmlElementCollection> all;
  if (!loaded || !GetAllElements(all)) return;
  Suppress suppress(*this);
  fn(HtmlDoc(all));
}

void QVFormMMBoxes2HilitesHTML::OnReady() {
  // Reads the working list from the configuration; LoadHtml later only draws it. A key is split at
  // its first dash, so "XYZ-ABC" gives symbol "XYZ" and market maker "ABC", and a key without a
  // dash gives no entry.
  entries.clear();
  if (QVConfig* c = Config(); c && MMBoxesOf(c)) {
    for (const auto& [key, child] : MMBoxesOf(c)->MMB_MMHilite.entries) {
      const size_t dash = key.find('-');
      if (dash == std::string::npos) continue;
      entries.push_back({key.substr(0, dash), key.substr(dash + 1), child.value});
    }
  }
  selectedLine.clear();
  selectedIndex = -1;
  swatchColour = kYellow;
  editing = false;
  ComPtr<HtmlElementCollection> all;
  if (GetAllElements(all)) {
    const HtmlDoc doc(all);
    using Page = QVFormMMBoxes2HilitesHTML;
    AttachEventProperty(doc.GetElement("stock_all"), "onpropertychange", elementHandler);
    AttachEventProperty(doc.GetElement("stock_or"), "onpropertychange", elementHandler);
    AttachEventProperty(doc.GetElement("stock_all"), "onchange", elementHandler);
    AttachEventProperty(doc.GetElement("stock_or"), "onchange", elementHandler);
    HTMLEventSinks::OnClick(sinks, doc.GetElement("hilite_color").shared(), this, &Page::OnHighlightSwatchClicked);
    HTMLEventSinks::OnClick(sinks, doc.GetElement("order_hilite_color").shared(), this,
                            &Page::OnHighlightSwatchClicked);
    HTMLEventSinks::OnClick(sinks, doc.GetElement("label1").shared(), this, &Page::OnClearEditor);
    HTMLEventSinks::OnClick(sinks, doc.GetElement("label2").shared(), this, &Page::OnClearEditor);
    const HtmlDispatchRef add(new EventHandlerSimple<Page>(this, &Page::OnAddHighlight));
    const HtmlDispatchRef del(new EventHandlerSimple<Page>(this, &Page::OnDeleteHighlight));
    AttachEventProperty(doc.GetElement("add_hilite_button"), "onclick", add.get());
    AttachEventProperty(doc.GetElement("del_hilite_button"), "onclick", del.get());
  }
  QVMMBoxes2HtmlPage::OnReady();
}

void QVFormMMBoxes2HilitesHTML::LoadHtml() {
  if (loadState != kNotFilled && filled) return;
  WithDocument([this](const HtmlDoc& doc, QVConfigMMBoxes& boxes) {
    filled = true;
    doc.SetChecked("stock_all", false);
    doc.SetChecked("stock_or", true);
    RefillHighlightList();
    doc.SetChecked("order_hilite", boxes.MMB_HiliteOwnOrder.value);
    orderColour = static_cast<COLORREF>(boxes.MMB_HiliteOwnOrderColor.value.value);
    SetBackground(doc, "order_hilite_color", orderColour);
    loadState = kFilled;
  });
}

// Draws the whole list from entries, so line n always stands for entries[n - 1]. Any change to
// entries must be followed by this call, or a click would select the wrong entry.
void QVFormMMBoxes2HilitesHTML::RefillHighlightList() {
  WithElements([this](const HtmlDoc& doc) {
    std::vector<std::string> lines;
    int number = 1;
    for (const HighlightEntry& e : entries)
      lines.push_back(BuildHighlightLine(number++, HighlightLineText(e), ResolveHighlightColor(e.value)));
    const int shown = number - 1;
    for (; number <= kListLines; ++number) lines.push_back(BuildHighlightLine(number, "X", 0x000000));
    // The list's lines are new elements: the old lines' sinks go with them.
    HTMLEventSinks::Release(lineSinks);
    doc.FillHtmlList("mmhl", lines, "", "div");
    using Page = QVFormMMBoxes2HilitesHTML;
    // Entry lines select on a click, filler lines clear the editor, so a click on the empty part
    // of the list drops the selection.
    for (int n = 1; n < number; ++n) {
      auto line = doc.GetElement("line" + std::to_string(n));
      if (!line) continue;
      HTMLEventSinks::OnClick(lineSinks, line.shared(), this,
                              n <= shown ? &Page::OnHighlightLineClicked : &Page::OnClearEditor);
    }
  });
}

// Choosing all symbols empties, recolours and disables the symbol field. Going back enables it but
// leaves its text alone, so callers that want a text or a blank set it themselves afterwards.
void QVFormMMBoxes2HilitesHTML::SetStockBox(const HtmlDoc& doc, bool all) {
  if (all) doc.SetValue<std::string>("stock_symbol", std::string());
  SetBackground(doc, "stock_symbol", all ? kDisabledBox : 0x000000);
  doc.SetDisabled("stock_symbol", all);
}

void QVFormMMBoxes2HilitesHTML::OnHighlightLineClicked(HtmlElement* element, HtmlEvent*) {
  if (!element) return;
  const std::string id = HtmlText::WideToUtf8(element->Id());
  if (id.size() <= 4) return;
  // Drops the four letters of "line" and goes from 1-based to 0-based: "line7" gives index 6. An
  // id with no number after the prefix yields -1 and is ignored.
  const int index = static_cast<int>(WholeNumber(id.substr(4))) - 1;
  if (index < 0 || index >= static_cast<int>(entries.size())) return;
  WithElements([&](const HtmlDoc& doc) {
    // The old line is repainted before the new one. When the same line is clicked twice, the
    // reverse order would leave it without its selection colour.
    if (!selectedLine.empty()) SetBackground(doc, selectedLine, 0x000000);
    selectedIndex = index;
    SetBackground(doc, id, kSelectedLine);
    selectedLine = id;
    const HighlightEntry& entry = entries[static_cast<size_t>(index)];
    const bool all = entry.symbol == kAll;
    doc.SetChecked("stock_all", all);
    doc.SetChecked("stock_or", !all);
    SetStockBox(doc, all);
    // Follows SetStockBox, which must enable the field first and would have emptied it for an
    // entry that covers all symbols.
    if (!all) doc.SetValue<std::string>("stock_symbol", entry.symbol);
    doc.SetValue<std::string>("mm_ecn", entry.marketMaker);
    swatchColour = ResolveHighlightColor(entry.value);
    SetBackground(doc, "hilite_color", swatchColour);
    doc.SetInnerHtml("add_hilite_button", "Update");
    editing = true;
  });
}

// Returns the editor to adding a new entry: no selected line, a yellow swatch, empty fields and
// the "Add" caption. While editing stays true, OnAddHighlight would replace the selected entry
// instead of appending one.
void QVFormMMBoxes2HilitesHTML::ClearHighlightEditor() {
  WithElements([this](const HtmlDoc& doc) {
    if (!selectedLine.empty()) SetBackground(doc, selectedLine, 0x000000);
    selectedLine.clear();
    selectedIndex = -1;
    swatchColour = kYellow;
    doc.SetChecked("stock_all", false);
    doc.SetChecked("stock_or", true);
    SetStockBox(doc, false);
    doc.SetValue<std::string>("stock_symbol", std::string());
    doc.SetValue<std::string>("mm_ecn", std::string());
    SetBackground(doc, "hilite_color", kYellow);
    doc.SetInnerHtml("add_hilite_button", "Add");
    editing = false;
  });
}

void QVFormMMBoxes2HilitesHTML::OnHighlightSwatchClicked(HtmlElement* element, HtmlEvent*) {
  if (!element) return;
  // Keeps the element alive while the colour picker is open, since it is painted again afterwards.
  const HtmlElement::Ptr hold = element->shared_from_this();
  const bool order = HtmlText::WideToUtf8(element->Id()) == "order_hilite_color";
  COLORREF present = 0;
  HTMLGetElementBackgroundColor(element, present);
  const COLORREF chosen = pickColor(present, order ? "the order highlight." : "the highlight.");
  if (chosen == 0xFF000000u) return;
  {
    Suppress suppress(*this);
    HTMLSetElementBackgroundColor(element, chosen);
  }
  (order ? orderColour : swatchColour) = chosen;
}

// Adds a new entry or, while editing, replaces the selected one. Either way it changes just the
// working list, which SaveHtml later writes to the configuration.
void QVFormMMBoxes2HilitesHTML::OnAddHighlight() {
  ComPtr<HtmlElementCollection> all;
  if (!loaded || !GetAllElements(all)) return;
  const HtmlDoc doc(all);
  const std::string symbol = IsChecked(doc, "stock_all") ? std::string(kAll) : TextOf(doc, "stock_symbol");
  const std::string id = ToUpperUtf8(TextOf(doc, "mm_ecn"));
  if (symbol.empty() || id.empty() || (editing && selectedIndex < 0)) return Refuse();
  // A colour that would read back as a palette entry is stored as the entry that shows it:
  // a picked black stored as 0 would read back as palette entry 0 and show yellow.
  const uint32_t value = HighlightValueForColor(static_cast<uint32_t>(swatchColour));
  for (size_t i = 0; i < entries.size(); ++i) {
    // The entry being edited is left out of the duplicate test. Otherwise changing only its colour
    // would find its own symbol and market maker and be refused.
    if (editing && static_cast<int>(i) == selectedIndex) continue;
    if (entries[i].symbol == symbol && entries[i].marketMaker == id) return Refuse();
  }
  if (editing) {
    if (selectedIndex >= static_cast<int>(entries.size())) return Refuse();
    entries[static_cast<size_t>(selectedIndex)] = {symbol, id, value};
  } else {
    entries.push_back({symbol, id, value});
  }
  RefillHighlightList();
  selectedLine.clear();  // the refilled list has no selected line
  ClearHighlightEditor();
}

void QVFormMMBoxes2HilitesHTML::OnDeleteHighlight() {
  ComPtr<HtmlElementCollection> all;
  if (!loaded || !GetAllElements(all)) return;
  const HtmlDoc doc(all);
  const std::string symbol = IsChecked(doc, "stock_all") ? std::string(kAll) : ToUpperUtf8(TextOf(doc, "stock_symbol"));
  const std::string id = ToUpperUtf8(TextOf(doc, "mm_ecn"));
  // A selected line decides what is deleted. Without one, the first entry that matches both fields
  // is taken; the index < 0 test in the loop ends the search there.
  int index = selectedIndex;
  if (selectedLine.empty())
    for (size_t i = 0; i < entries.size() && index < 0; ++i)
      if (entries[i].symbol == symbol && entries[i].marketMaker == id) index = static_cast<int>(i);
  if (symbol.empty() || id.empty() || index < 0 || index >= static_cast<int>(entries.size())) return Refuse();
  entries.erase(entries.begin() + index);
  RefillHighlightList();
  // ClearHighlightEditor would otherwise repaint the line with the old id, which after the refill
  // belongs to a new element that may show another entry.
  selectedLine.clear();
  ClearHighlightEditor();
}

void QVFormMMBoxes2HilitesHTML::SaveHtml() {
  // While the page is filled and no save is requested, a call here only brings the symbol field
  // into line with the all-symbols radio and writes nothing to the configuration.
  if (loadState == kFilled) {
    WithElements([this](const HtmlDoc& doc) { SetStockBox(doc, IsChecked(doc, "stock_all")); });
    return;
  }
  if (loadState != kSaveRequested || !filled) return;
  WithDocument([this](const HtmlDoc& doc, QVConfigMMBoxes& boxes) {
    // Joins symbol and market maker with the dash at which OnReady splits them. emplace keeps the
    // first entry when two have the same key.
    std::map<std::string, uint32_t> table;
    for (const HighlightEntry& e : entries) table.emplace(e.symbol + "-" + e.marketMaker, e.value);
    boxes.MMB_MMHilite.AssignFrom(table);
    ReadBox(doc, "order_hilite", boxes.MMB_HiliteOwnOrder);
    boxes.MMB_HiliteOwnOrderColor.Set(rgb_color(orderColour), true);
  });
}

// ---- Shortcuts ---------------------------------------------------------------------------

QVFormMMBoxes2ShortcutsHTML::QVFormMMBoxes2ShortcutsHTML(CWnd* parent)
    : QVMMBoxes2HtmlPage(parent, kPage, kPageRect) {}

// Gives the list handlers the document without needing the configuration, since they change just
// the page and the keys and symbols lists.
void QVFormMMBoxes2ShortcutsHTML::WithElements(const std::function<void(const HtmlDoc&)>& fn) {
  ComPtr<HtmlElementCollection> all;
  if (!loaded || !GetAllElements(all)) return;
  Suppress suppress(*this);
  fn(HtmlDoc(all));
}

void QVFormMMBoxes2ShortcutsHTML::OnReady() {
  // The selection is an index into keys and symbols, so one left from an earlier document must not
  // survive.
  selectedIndex = -1;
  ComPtr<HtmlElementCollection> all;
  if (GetAllElements(all)) {
    const HtmlDoc doc(all);
    using Page = QVFormMMBoxes2ShortcutsHTML;
    const HtmlDispatchRef add(new EventHandlerSimple<Page>(this, &Page::OnAddShortcut));
    const HtmlDispatchRef del(new EventHandlerSimple<Page>(this, &Page::OnDeleteShortcut));
    const HtmlDispatchRef pick(new EventHandlerSimple<Page>(this, &Page::OnShortcutListClicked));
    AttachEventProperty(doc.GetElement("add_shortcut_button"), "onclick", add.get());
    AttachEventProperty(doc.GetElement("del_shortcut_button"), "onclick", del.get());
    AttachEventProperty(doc.GetElement("shortcut_list"), "onclick", pick.get());
  }
  QVMMBoxes2HtmlPage::OnReady();
}

// keys and symbols run in parallel: position i in both, and item i in the list, are the same
// shortcut. Each insertion or removal must change both and then refill.
void QVFormMMBoxes2ShortcutsHTML::RefillList(const HtmlDoc& doc) {
  std::vector<std::string> items;
  for (size_t i = 0; i < keys.size(); ++i) items.push_back("  " + keys[i] + "  -  " + symbols[i]);
  doc.FillTextList("shortcut_list", items, "sellistitem", "li");
}

void QVFormMMBoxes2ShortcutsHTML::LoadHtml() {
  if (loadState != kNotFilled && filled) return;
  WithDocument([this](const HtmlDoc& doc, QVConfigMMBoxes& boxes) {
    filled = true;
    doc.SetChecked("enter_selects", boxes.MMB_EnterSelect.value);
    doc.SetChecked("shift_left_right", boxes.MMB_ShiftLeftRight.value);
    doc.SetChecked("ctl_ctl", boxes.MMB_CtlCtl.value);
    // Both lists are emptied first, so a repeated fill does not show the stored shortcuts twice.
    keys.clear();
    symbols.clear();
    for (const auto& [key, child] : boxes.MMB_StockShortcut.entries) {
      keys.push_back(key);
      symbols.push_back(child.value);
    }
    RefillList(doc);
  });
}

void QVFormMMBoxes2ShortcutsHTML::OnShortcutListClicked() {
  WithElements([this](const HtmlDoc& doc) {
    std::vector<std::string> texts;
    std::vector<bool> selected;
    doc.GetChildTextsAndFlags("shortcut_list", texts, "selected", selected);
    // Takes the first selected item and stops at the shorter of the two lists, so an item without
    // a shortcut behind it is not used as an index.
    for (size_t i = 0; i < selected.size() && i < keys.size(); ++i) {
      if (!selected[i]) continue;
      selectedIndex = static_cast<int>(i);
      doc.SetValue<std::string>("shortcut", keys[i]);
      doc.SetValue<std::string>("symbol", symbols[i]);
      return;
    }
  });
}

void QVFormMMBoxes2ShortcutsHTML::OnAddShortcut() {
  WithElements([this](const HtmlDoc& doc) {
    const std::string symbol = TextOf(doc, "symbol");
    const std::string key = ToUpperUtf8(TextOf(doc, "shortcut"));
    // A key can stand for one symbol only, so a second entry is refused even when its symbol
    // differs. To change a symbol, the user deletes the shortcut and adds it again.
    if (symbol.empty() || key.empty() || std::find(keys.begin(), keys.end(), key) != keys.end()) return Refuse();
    keys.push_back(key);
    symbols.push_back(symbol);
    doc.SetValue<std::string>("shortcut", std::string());
    doc.SetValue<std::string>("symbol", std::string());
    // The list now has a new entry and the fields are blank, so the next delete must not fall back
    // on an item clicked earlier.
    selectedIndex = -1;
    RefillList(doc);
  });
}

void QVFormMMBoxes2ShortcutsHTML::OnDeleteShortcut() {
  WithElements([this](const HtmlDoc& doc) {
    const std::string symbol = ToUpperUtf8(TextOf(doc, "symbol"));
    const std::string key = ToUpperUtf8(TextOf(doc, "shortcut"));
    // The typed pair is searched for only when no item was clicked before, and both key and symbol
    // must match. Both fields must hold text even when an item is selected.
    if (selectedIndex < 0)
      for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key && symbols[i] == symbol) {
          selectedIndex = static_cast<int>(i);
          break;
        }
    if (symbol.empty() || key.empty() || selectedIndex < 0 || selectedIndex >= static_cast<int>(keys.size()))
      return Refuse();
    keys.erase(keys.begin() + selectedIndex);
    symbols.erase(symbols.begin() + selectedIndex);
    doc.SetValue<std::string>("shortcut", std::string());
    doc.SetValue<std::string>("symbol", std::string());
    // After the removal the same index would point to the next shortcut, and a second delete would
    // take that one.
    selectedIndex = -1;
    RefillList(doc);
  });
}

void QVFormMMBoxes2ShortcutsHTML::SaveHtml() {
  if (loadState != kSaveRequested || !filled) return;
  WithDocument([this](const HtmlDoc& doc, QVConfigMMBoxes& boxes) {
    ReadBox(doc, "enter_selects", boxes.MMB_EnterSelect);
    ReadBox(doc, "shift_left_right", boxes.MMB_ShiftLeftRight);
    ReadBox(doc, "ctl_ctl", boxes.MMB_CtlCtl);
    // The table is rebuilt from the lists rather than from the stored entries, so a shortcut
    // deleted on the page is not carried over.
    std::map<std::string, std::string> table;
    for (size_t i = 0; i < keys.size(); ++i) table.emplace(keys[i], symbols[i]);
    boxes.MMB_StockShortcut.AssignFrom(table);
  });
}

// ---- Layout and the container ------------------------------------------------------------

QVMMBoxes2TabForm::QVMMBoxes2TabForm(std::shared_ptr<FormLayout> layout, CWnd* owner)
    : QVTabFormAutoConfig((RegisterTemplates(), kTemplate), std::move(layout), owner) {
  leftOffset = kMargin;
  // The appliers are registered by address and are members of this form, so the form must stay at
  // its place in memory for as long as the base class uses them.
  AddApplier(&checkBoxes);
  AddApplier(&doubleEdits);
  AddApplier(&longEdits);
  AddApplier(&radios);
  AddApplier(&combos);
}

QVMMBoxes2TabForm::~QVMMBoxes2TabForm() = default;

// Each AddSubTab call returns the button that stands for its page. The buttons are kept because
// the typed accessors below find their pages through them.
QVFormMMBoxes2::QVFormMMBoxes2(QVOptionsDlg* dialog)
    : QVTabFormWithTabs2(RegisterTemplates(), QVResources::Get().GetFormLayout("QVFormMMBoxes2"), kQuotesId, dialog) {
  quotesButton = AddSubTab("Quotes", kQuotesId, std::make_shared<QVFormMMBoxes2QuotesHTML>(this));
  designButton = AddSubTab("Design", kDesignId, std::make_shared<QVFormMMBoxes2DesignHTML>(this));
  layoutButton = AddSubTab("Layout", kLayoutId, std::make_shared<QVFormWindowsEqLevel1>(this));
  priceLevelsButton = AddSubTab("Price Levels", kPriceLevelsId, std::make_shared<QVFormMMBoxes2PriceLevelsHTML>(this));
  highlightsButton = AddSubTab("Highlights", kHighlightsId, std::make_shared<QVFormMMBoxes2HilitesHTML>(this));
  shortcutsButton = AddSubTab("Shortcuts", kShortcutsId, std::make_shared<QVFormMMBoxes2ShortcutsHTML>(this));
}

QVFormMMBoxes2::~QVFormMMBoxes2() = default;

void QVFormMMBoxes2::Register() {
  // The page is created when the registered function is called, not at registration, and is handed
  // over as a plain pointer to the caller.
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kMMBoxes, [](QVOptionsDlg* d) { return new QVFormMMBoxes2(d); });
}

BOOL QVFormMMBoxes2::OnInitDialog() {
  QVTabFormWithTabs2::OnInitDialog();
  // TRUE lets the dialog manager set the focus to the first control itself.
  return TRUE;
}

// The type named here must be the one added for the button in the constructor. A change to a
// page's class has to be made in both places.
QVFormMMBoxes2QuotesHTML& QVFormMMBoxes2::Quotes() const {
  return PageOf<QVFormMMBoxes2QuotesHTML>(quotesButton.get());
}
QVFormMMBoxes2DesignHTML& QVFormMMBoxes2::Design() const {
  return PageOf<QVFormMMBoxes2DesignHTML>(designButton.get());
}
QVFormWindowsEqLevel1& QVFormMMBoxes2::Layout() const {
  return PageOf<QVFormWindowsEqLevel1>(layoutButton.get());
}
QVFormMMBoxes2PriceLevelsHTML& QVFormMMBoxes2::PriceLevels() const {
  return PageOf<QVFormMMBoxes2PriceLevelsHTML>(priceLevelsButton.get());
}
QVFormMMBoxes2HilitesHTML& QVFormMMBoxes2::Highlights() const {
  return PageOf<QVFormMMBoxes2HilitesHTML>(highlightsButton.get());
}
QVFormMMBoxes2ShortcutsHTML& QVFormMMBoxes2::Shortcuts() const {
  return PageOf<QVFormMMBoxes2ShortcutsHTML>(shortcutsButton.get());
}

}  // namespace nbui::settings
