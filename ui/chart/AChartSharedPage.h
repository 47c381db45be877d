#pragma once
// The chart's "Tools" settings page ("/AChartShared.htm"): what every chart of the account
// shares. The toolbar ("AChartTools": a line tool, an average or a chart command per
// position), kept with Add, Remove, the moves and "Readd default tools"; and the mouse, spike
// correction and summary options of "AChartShared". Adding a tool shows the chart's toolbar.
// Every change is stored at once; Cancel puts the toolbar and the options back as they were
// when the settings opened. User-interface thread only.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "config/ConfigRecords.h"
#include "ui/chart/ChartPageBase.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/html/HtmlEvents.h"

namespace nbconfig { class QVConfigSettings; }

namespace nbui::chart {

class QVFormWindowsAChartShared : public ChartSettingsHtmlPage {
 public:
  static constexpr const char* kPage = "/AChartShared.htm";
  struct AtOpen {
    std::map<int32_t, nbconfig::AChartTool> tools;
    nbconfig::AChartShared shared;
  };
  static AtOpen TakeAtOpen(NBAChartWnd& window);
  // The choices of "tooltoadd": (label, value) of the line tools, the average, then the chart
  // commands not on the toolbar.
  static std::vector<std::pair<std::string, std::string>> ToolChoices(const std::vector<std::string>& onToolbar);

  QVFormWindowsAChartShared(NBAChartWnd& window, plat::CWnd* parent, AtOpen atOpen);
  ~QVFormWindowsAChartShared() override;

  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  bool OKToCloseOut() override { return true; }
  bool OKToCancel() override;
  void OnReady() override;
  void LoadHtml() override;
  void SaveHtml() override;

  void AddTool(nbui::html::HtmlElement* = nullptr, nbui::html::HtmlEvent* = nullptr);
  void RemoveTools(nbui::html::HtmlElement* = nullptr, nbui::html::HtmlEvent* = nullptr);
  void MoveToolsUp(nbui::html::HtmlElement* = nullptr, nbui::html::HtmlEvent* = nullptr) { MoveTools(true); }
  void MoveToolsDown(nbui::html::HtmlElement* = nullptr, nbui::html::HtmlEvent* = nullptr) { MoveTools(false); }
  void ReaddDefaultTools(nbui::html::HtmlElement* = nullptr, nbui::html::HtmlEvent* = nullptr);
  void OnToolsClick(nbui::html::HtmlElement* = nullptr, nbui::html::HtmlEvent* = nullptr) { UpdateToolButtons(); }

  // The toolbar list again, the tools of the given texts selected.
  void FillToolLists(const std::vector<std::string>& selected);
  void UpdateToolButtons();
  // The tool the page would add for a choice: its text; empty for none.
  std::string ToolTextFor(const nbui::html::HtmlDoc& doc, const std::string& choice) const;

  AtOpen atOpen;
  nbui::html::HTMLEventSinkMap<QVFormWindowsAChartShared> sinks;

 private:
  nbconfig::QVConfigSettings* Settings() const;
  // The toolbar's texts in position order.
  std::vector<std::string> ToolTexts() const;
  // The list's values with whether each is selected.
  void ListedTools(const nbui::html::HtmlDoc& doc, std::vector<std::string>& values, std::vector<bool>& selected) const;
  // The texts of the list's selected tools, in list order.
  std::vector<std::string> SelectedTools(const nbui::html::HtmlDoc& doc) const;
  void MoveTools(bool up);
};

class AChartSharedSettingsPage : public frame::FormHostPage<QVFormWindowsAChartShared> {
 public:
  static constexpr UINT kTemplate = 11448;
  explicit AChartSharedSettingsPage(NBAChartWnd& window);
};

}  // namespace nbui::chart
