#pragma once
// What the chart's HTML settings pages after "Chart Parameters" share: the chart they edit,
// a reload callback the chart's other open pages call after they stored a change, and the
// chart's style value ("CS"). User-interface thread only.
#include <memory>
#include <string>
#include <string_view>

#include "config/StyleText.h"
#include "ui/grid/WeakCallbackList.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/QVFormWindowsHtml.h"

namespace nbui::chart {

class NBAChartWnd;
class ChartStyleValue;

class ChartSettingsHtmlPage : public nbui::html::LoadSaveHtmlPage {
 public:
  ChartSettingsHtmlPage(NBAChartWnd& window, plat::CWnd* parent, std::string_view page);
  ~ChartSettingsHtmlPage() override;

  // Joins the chart's page listeners, then the base (which loads the page).
  void OnReady() override;

  ChartStyleValue& StyleValue() const;
  // The chart's style as its text reads now.
  nbconfig::AChartStyle CurrentStyle() const;
  // The chart's other open pages reload; the chart asks for its data again.
  void TellOtherPagesAndRequest();
  // The document, when the page has one.
  bool Doc(nbui::html::HtmlDoc& doc) const;

  NBAChartWnd& window;
  const std::shared_ptr<nbui::grid::CallbackListener> reloadCallback = std::make_shared<nbui::grid::CallbackListener>();
};

namespace chartpages {
// The whole number a page's number field holds: blanks, an optional sign, digits up to the
// first other character ("12a" is 12); no digits is 0.
int64_t ReadWholeNumber(std::string_view text);
// A number rounded to whole units as the pages show it: halves away from zero, judged on its
// first decimal (2.46 is 2, 2.5 is 3, -2.5 is -3).
int64_t RoundToWhole(double value);
bool Checked(const nbui::html::HtmlDoc& doc, std::string_view id);
// The selected option's value as a whole number; the fallback without a selection.
int32_t SelectedNumber(const nbui::html::HtmlDoc& doc, std::string_view id, int32_t fallback);
}  // namespace chartpages

}  // namespace nbui::chart
