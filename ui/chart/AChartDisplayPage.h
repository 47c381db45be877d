#pragma once
// Two of the chart's settings pages over its style ("CS"): "Display" ("/AChartDisplay.htm"),
// the axis labels, header fields, summaries and drawing switches; and "Trading"
// ("/AChartTrading.htm"), the orders overlay, its colours and the executions study. Each
// change is stored at once, starting from the style as it is then, so edits made on another
// page stay; Cancel puts back the style's text as it was when the settings opened.
// User-interface thread only.
#include <string>

#include "ui/chart/ChartPageBase.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/html/HtmlEvents.h"

namespace nbui::chart {

class QVFormWindowsAChartDisplay : public ChartSettingsHtmlPage {
 public:
  static constexpr const char* kPage = "/AChartDisplay.htm";
  // The check boxes and the style switch each one shows.
  struct Switch {
    const char* id;
    bool nbconfig::AChartStyle::*field;
  };
  static const Switch kSwitches[];

  QVFormWindowsAChartDisplay(NBAChartWnd& window, plat::CWnd* parent, std::string styleAtOpen,
                             std::string_view page = kPage);

  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  bool OKToCloseOut() override { return true; }
  bool OKToCancel() override;
  void OnReady() override;
  void LoadHtml() override;
  void SaveHtml() override;

  nbconfig::AChartStyle workingStyle;
  std::string savedStyleText;
};

class QVFormWindowsAChartTrading : public QVFormWindowsAChartDisplay {
 public:
  static constexpr const char* kPage = "/AChartTrading.htm";

  QVFormWindowsAChartTrading(NBAChartWnd& window, plat::CWnd* parent, std::string styleAtOpen);
  ~QVFormWindowsAChartTrading() override;

  void OnReady() override;
  void LoadHtml() override;
  void SaveHtml() override;
  // The four order colours from the style's good and bad colours.
  void ResetOrderColors(nbui::html::HtmlElement* = nullptr, nbui::html::HtmlEvent* = nullptr);

  nbui::html::HTMLEventSinkMap<QVFormWindowsAChartTrading> sinks;

};

// The pages in the chart's settings book; the style's text is taken when the book is made.
class AChartDisplaySettingsPage : public frame::FormHostPage<QVFormWindowsAChartDisplay> {
 public:
  static constexpr UINT kTemplate = 11446;
  explicit AChartDisplaySettingsPage(NBAChartWnd& window);
};

class AChartTradingSettingsPage : public frame::FormHostPage<QVFormWindowsAChartTrading> {
 public:
  static constexpr UINT kTemplate = 11449;
  explicit AChartTradingSettingsPage(NBAChartWnd& window);
};

}  // namespace nbui::chart
