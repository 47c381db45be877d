#include "ui/settingspages/TierSizesPage.h"

#include <set>
#include <utility>

#include "Business/marketdata/Quote.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigSettings.h"
#include "ui/controls/QVMessageBox.h"
#include "ui/controls/TextHelpers.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/HtmlText.h"
#include "ui/quote/QVQuoteWnd.h"
#include "ui/settings/QVOptionsDlg.h"
#include "ui/settingspages/PageHelpers.h"

using nborders::repeat;

using nbconfig::ConfigValueBool;
using nbconfig::ConfigValueLong;
using nbconfig::CurrentUtcDate;
using nbconfig::DatedSize;
using nbconfig::MMBoxesOf;
using nbconfig::QVConfigSettings;
using plat::CWnd;
using nbui::quote::QVQuoteWnd;
using nbui::controls::QVMessageBox;
using nbui::controls::SplitUtf8Views;

using nbui::html::ComPtr;
using nbui::html::GetResourceUrlPrefix;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
using nbui::html::HtmlElementCollection;
using nbui::html::HtmlEvent;
using nbui::html::QVFormWindowsHtml;
using nbui::settings::QVOptionsDlg;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;
namespace HtmlText = nbui::html::HtmlText;

namespace nbui::settingspages {

using nbmarketdata::IsValidSymbol;

namespace {

constexpr const char* kListValues = "custom-tier-list-list-values";

struct TierChanger {
  const char* key;
  ConfigValueBool QVConfigSettings::*use;
  ConfigValueLong QVConfigSettings::*size;
};
constexpr TierChanger kChangers[] = {
    {"0", &QVConfigSettings::TS_Use0, &QVConfigSettings::TS_0},
    {"1", &QVConfigSettings::TS_Use1, &QVConfigSettings::TS_1},
    {"2", &QVConfigSettings::TS_Use2, &QVConfigSettings::TS_2},
    {"3", &QVConfigSettings::TS_Use3, &QVConfigSettings::TS_3},
    {"4", &QVConfigSettings::TS_Use4, &QVConfigSettings::TS_4},
    {"5", &QVConfigSettings::TS_Use5, &QVConfigSettings::TS_5},
    {"6", &QVConfigSettings::TS_Use6, &QVConfigSettings::TS_6},
    {"7", &QVConfigSettings::TS_Use7, &QVConfigSettings::TS_7},
    {"8", &QVConfigSettings::TS_Use8, &QVConfigSettings::TS_8},
    {"9", &QVConfigSettings::TS_Use9, &QVConfigSettings::TS_9},
    {"slash", &QVConfigSettings::TS_UseDivide, &QVConfigSettings::TS_DIVIDE},
    {"asterisk", &QVConfigSettings::TS_UseMultiply, &QVConfigSettings::TS_MULTIPLY},
    {"minus", &QVConfigSettings::TS_UseSubtract, &QVConfigSettings::TS_SUBTRACT},
    {"plus", &QVConfigSettings::TS_UseAdd, &QVConfigSettings::TS_ADD},
};

using SettingsBox = FlagBox<QVConfigSettings>;
constexpr SettingsBox kSaveBoxes[] = {
    {"save-default-tier-after-logoff", &QVConfigSettings::TS_LogoffSave},
    {"save-default-tier-overnight", &QVConfigSettings::TS_OvernightSave},
    {"save-to-default-after-retype", &QVConfigSettings::TS_SymbolChangeNoSave},
};
constexpr SettingsBox kChangerBoxes[] = {
    {"use-numpad-to-change-tier", &QVConfigSettings::TS_QuoteNumberSetTierSize},
    {"use-5-key-to-set-tier", &QVConfigSettings::TS_FIVE},
};

bool HasControl(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

int32_t ReadInteger(std::string_view text) { return HtmlText::ParseInt32(text); }

// "Pos" is the position (-1); anything else an integer.
int32_t SaveTierSizeEdit(const std::string& text) { return text == "Pos" ? -1 : ReadInteger(text); }

std::vector<std::string> QuoteWindowSymbols() {
  std::vector<std::string> symbols;
  for (QVQuoteWnd* window : QVQuoteWnd::QuoteWindows()) {
    if (window == nullptr) continue;
    const auto& quote = window->GetQuote();
    symbols.push_back(quote && IsValidSymbol(quote->symbol) ? quote->symbol : std::string());
  }
  return symbols;
}

}  // namespace

std::map<std::string, int32_t> ParseTierList(const std::string& text) {
  std::map<std::string, int32_t> sizes;
  for (std::string_view piece : SplitUtf8Views(text, U'|')) {
    const size_t comma = piece.find(',');
    const std::string symbol(piece.substr(0, comma));
    if (symbol.empty() || HasControl(symbol)) continue;
    const int32_t size = comma == std::string_view::npos ? 0 : ReadInteger(piece.substr(comma + 1));
    sizes.emplace(symbol, size);  // the first piece of a symbol wins
  }
  return sizes;
}

std::string TierListText(const std::map<std::string, int32_t>& sizes) {
  std::string text;
  for (const auto& [symbol, size] : sizes) text += (text.empty() ? "" : "|") + symbol + "," + std::to_string(size);
  return text;
}

std::string TierListItemMarkup(const std::string& symbol, int32_t size) {
  return "<div style='width:50pt; text-align:left; float:left;'>" + HtmlText::EscapeMarkup(symbol) +
         "</div><div style='text-align:right; padding-right:2pt;'>" + std::to_string(size) + "</div>";
}

QVFormTierSizesHTML::QVFormTierSizesHTML(CWnd* parent)
    : QVFormWindowsHtml(nullptr, parent, GetResourceUrlPrefix() + kPage, {0, 2, 752, 232}, kTemplateFill, kLayoutFill) {
  leftOffset = 16.0;
  openQuoteSymbols = QuoteWindowSymbols;
  tell = [](const std::string& text) { QVMessageBox(text, 0); };
}

QVFormTierSizesHTML::~QVFormTierSizesHTML() { HTMLEventSinks::Release(sinks); }

void QVFormTierSizesHTML::Register() {
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kTierSizes, [](QVOptionsDlg* d) { return new QVFormTierSizesHTML(d); });
}

void QVFormTierSizesHTML::OnReady() {
  control.ShowWindow(SW_SHOW);
  control.SetFocus();
  loaded = true;
  ComPtr<HtmlElementCollection> all;
  if (GetAllElements(all))
    HTMLEventSinks::OnChange(sinks, HtmlDoc(all).GetElement("save-to-default-after-retype").shared(), this,
                             &QVFormTierSizesHTML::OnSymbolChangeSave);
  UpdateHTMLFromConfig();
}

void QVFormTierSizesHTML::UpdateHTMLFromConfig() {
  ComPtr<HtmlElementCollection> all;
  config = Config();
  if (!loaded || !GetAllElements(all) || config == nullptr) return;
  Suppress suppress(*this);
  const HtmlDoc doc(all);
  control.InvokeScript("Initialize", {});
  QVConfigSettings& s = *SettingsOf(config);
  for (const SettingsBox& box : kSaveBoxes) doc.SetChecked(box.id, (s.*box.flag).value);
  doc.SelectValue<long>("set-all-stock-orders-at", s.TS_DefaultSize.value.size);
  for (const SettingsBox& box : kChangerBoxes) doc.SetChecked(box.id, (s.*box.flag).value);
  std::map<std::string, int32_t> sizes;
  std::vector<std::string> items;
  for (const auto& [symbol, dated] : s.TS_StockMap.Entries()) {
    sizes.emplace(symbol, dated->value.size);
    items.push_back(TierListItemMarkup(symbol, dated->value.size));
  }
  doc.SetValue<std::string>(kListValues, TierListText(sizes));
  doc.FillHtmlList("custom-tier-list-list", items, "sellistitem", "li");
  for (const TierChanger& changer : kChangers) {
    doc.SetChecked(std::string("checkbox-") + changer.key, (s.*changer.use).value);
    const int32_t size = (s.*changer.size).value;
    const std::string edit = std::string("textedit-") + changer.key;
    if (size < 0)
      doc.SetValue<const char*>(edit, "Pos");
    else
      doc.SetValue<long>(edit, size);
  }
}

void QVFormTierSizesHTML::UpdateConfigFromHTML() {
  ComPtr<HtmlElementCollection> all;
  config = Config();
  if (!loaded || !GetAllElements(all) || config == nullptr) return;
  Suppress suppress(*this);
  const HtmlDoc doc(all);
  QVConfigSettings& s = *SettingsOf(config);
  for (const SettingsBox& box : kSaveBoxes) ReadFlag(doc, box.id, s.*box.flag);
  long master = 0;
  if (doc.GetSelectedValue<long>("set-all-stock-orders-at", master) && master != s.TS_DefaultSize.value.size)
    s.TS_DefaultSize.Set(DatedSize{CurrentUtcDate(), static_cast<int32_t>(master), true}, true);
  std::string listText;
  // An empty hidden value reads as none: the list was cleared.
  if (doc.GetElement(kListValues)) {
    doc.GetValue<std::string>(kListValues, listText);
    const std::map<std::string, int32_t> sizes = ParseTierList(listText);
    for (const std::string& symbol : s.TS_StockMap.Keys())
      if (!sizes.count(symbol)) s.TS_StockMap.Remove(symbol);
    // Put leaves an entry of the same size (and its date) alone.
    for (const auto& [symbol, size] : sizes) s.TS_StockMap.Put(symbol, DatedSize{CurrentUtcDate(), size, true});
  }
  for (const SettingsBox& box : kChangerBoxes) ReadFlag(doc, box.id, s.*box.flag);
  for (const TierChanger& changer : kChangers) {
    ReadFlag(doc, (std::string("checkbox-") + changer.key).c_str(), s.*changer.use);
    std::string text;
    if (doc.GetValue<std::string>(std::string("textedit-") + changer.key, text))
      (s.*changer.size).Set(SaveTierSizeEdit(text), true);
  }
  if (conflictMark) {
    conflictMark = false;
    // Set by a check, acted on even when the box was unchecked again since.
    if (MMBoxesOf(config) != nullptr) {
      MMBoxesOf(config)->MMB_MultipleWindows.Set(false, true);
      if (tell) tell(kTurnedOff);
    }
  }
}

void QVFormTierSizesHTML::OnSymbolChangeSave(HtmlElement*, HtmlEvent*) {
  ComPtr<HtmlElementCollection> all;
  config = Config();
  if (!loaded || !GetAllElements(all) || config == nullptr || MMBoxesOf(config) == nullptr) return;
  const HtmlDoc doc(all);
  bool on = false;
  if (!doc.GetChecked("save-to-default-after-retype", on) || !on) return;
  if (!MMBoxesOf(config)->MMB_MultipleWindows.value) return;
  // A window without a valid symbol counts as the empty text.
  std::set<std::string> seen;
  bool repeat = false;
  for (const std::string& symbol : openQuoteSymbols ? openQuoteSymbols() : std::vector<std::string>{}) {
    if (!seen.insert(symbol).second) {
      repeat = true;
      break;
    }
  }
  if (repeat) {
    doc.SetChecked("save-to-default-after-retype", false);
    if (tell) tell(kRefused);
    return;
  }
  conflictMark = true;
}

}  // namespace nbui::settingspages
