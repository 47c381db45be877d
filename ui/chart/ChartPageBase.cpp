/*
 * Ties a settings page to its chart's listener list: the page joins when it is ready, leaves when
 * it is destroyed, and in between a change stored on one page makes the others load their HTML
 * again. StyleValue hands out the chart's own value, not a copy. The chartpages helpers turn field
 * text and numbers into whole values, giving 0, false or a fallback when there is nothing to read.
 */
#include "ui/chart/ChartPageBase.h"

#include <cctype>

#include "ui/chart/NBAChartWnd.h"
#include "ui/chart/NBAChartWndImpl.h"
#include "ui/html/HtmlResources.h"

using nbconfig::AChartStyle;

using plat::CWnd;
using nbui::html::ComPtr;
using nbui::html::GetResourceUrlPrefix;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElementCollection;
using nbui::html::LoadSaveHtmlPage;
using nbui::html::QVFormWindowsHtml;

namespace nbui::chart {

ChartSettingsHtmlPage::ChartSettingsHtmlPage(NBAChartWnd& w, CWnd* parent, std::string_view page)
    : LoadSaveHtmlPage(&w, parent, GetResourceUrlPrefix() + std::string(page), {0, 2, 766, 254}), window(w) {
  reloadCallback->callback = [this] { LoadHtml(); };
}

// The callback captures this page, so it has to leave the list before the page is gone.
ChartSettingsHtmlPage::~ChartSettingsHtmlPage() { window.pageListeners.Remove(reloadCallback.get()); }

void ChartSettingsHtmlPage::OnReady() {
  window.pageListeners.Add(reloadCallback);
  QVFormWindowsHtml::OnReady();
}

ChartStyleValue& ChartSettingsHtmlPage::StyleValue() const { return window.Impl().chartStyle; }

AChartStyle ChartSettingsHtmlPage::CurrentStyle() const { return AChartStyle::Parse(StyleValue().ToText()); }

void ChartSettingsHtmlPage::TellOtherPagesAndRequest() {
  // A page reloading at another page's word tells no one again: the first word reached all.
  static int32_t telling = 0;
  // The counter is one for all pages and charts: a nested call made while others reload skips the
  // broadcast but still asks for data below.
  if (telling == 0) {
    ++telling;
    window.pageListeners.CallAllExcept(reloadCallback.get());
    --telling;
  }
  window.Impl().RequestChartData();
}

bool ChartSettingsHtmlPage::Doc(HtmlDoc& doc) const {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return false;
  doc = HtmlDoc(all);
  return true;
}

namespace chartpages {

int64_t ReadWholeNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t n = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    // Tested before multiplying: the largest n let through is 922337203685477579, and ten times
    // that plus 9 still fits.
    if (n > (INT64_MAX - 9) / 10) break;  // a longer run of digits keeps what fits
    n = n * 10 + (text[i] - '0');
  }
  return negative ? -n : n;
}

int64_t RoundToWhole(double value) {
  // Written as a negated range so that NaN fails it too; the bound keeps value * 10 within int64_t
  // for the cast.
  if (!(value > -9.0e17 && value < 9.0e17)) return 0;  // not a number, or beyond any field
  const int64_t tenths = static_cast<int64_t>(value * 10);
  return value >= 0 ? (tenths + 5) / 10 : (tenths - 5) / 10;
}

bool Checked(const HtmlDoc& doc, std::string_view id) {
  bool on = false;
  return doc.GetChecked(id, on) && on;
}

int32_t SelectedNumber(const HtmlDoc& doc, std::string_view id, int32_t fallback) {
  std::string value;
  if (!doc.GetSelectedValue<std::string>(id, value) || value.empty()) return fallback;
  return static_cast<int32_t>(ReadWholeNumber(value));
}

}  // namespace chartpages

}  // namespace nbui::chart
