#pragma once
// The chart's "Style" settings page ("/AChartLayout.htm"): the five colours and three fonts
// of the chart's style ("CS"), every swatch and sample on the chart's background, and the
// saved styles, which hold the chart's whole style. A chosen saved style follows every change
// of the chart's style, made here or on another page. Cancel puts back the chart's style and
// the saved styles as they were when the settings opened. User-interface thread only.
#include <functional>
#include <map>
#include <string>

#include "config/QVConfigStyle.h"
#include "ui/chart/ChartPageBase.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/html/HtmlEvents.h"
#include "ui/html/StyleFormFunctionality.h"

namespace nbui::chart {

class QVFormWindowsAChartStyle : public ChartSettingsHtmlPage, public nbui::html::StyleFormFunctionality {
 public:
  static constexpr const char* kPage = "/AChartLayout.htm";

  QVFormWindowsAChartStyle(NBAChartWnd& window, plat::CWnd* parent, nbconfig::AChartStyle styleAtOpen);
  ~QVFormWindowsAChartStyle() override;

  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  bool OKToCloseOut() override { return true; }
  bool OKToCancel() override;
  void OnReady() override;
  void LoadHtml() override;
  void SaveHtml() override;

  void ApplyStyleToWindow() override;
  void ReadStyleFromWindow() override;

  // The background, foreground and text swatches reload the page after their pick.
  void OnPageColourClick(nbui::html::HtmlElement* element, nbui::html::HtmlEvent* event);

  // A sample's weight as the font picker writes it: "bold", or a number of 600 and more.
  static bool IsBoldWeight(const std::string& weight);

  nbconfig::AChartStyle styleSnapshot;
  nbui::html::HTMLEventSinkMap<QVFormWindowsAChartStyle> sinks;

};

class AChartStyleSettingsPage : public frame::FormHostPage<QVFormWindowsAChartStyle> {
 public:
  static constexpr UINT kTemplate = 11447;
  explicit AChartStyleSettingsPage(NBAChartWnd& window);
};

}  // namespace nbui::chart
