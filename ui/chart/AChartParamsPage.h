#pragma once
// The chart window's "Chart Parameters" page ("/AChartParams.htm"): the chart's own period and
// range ("CP"), stored with every change on the page, and the parameter buttons that every
// chart shares: the named sets in "AChartParams" and their order in "AChartShared", kept with
// Add or Update, Remove, the moves and "Readd default buttons". The selected button follows
// the page's edits. Cancel puts the three values back as they were when the settings opened.
// User-interface thread only.
#include <map>
#include <string>
#include <vector>

#include "config/ConfigRecords.h"
#include "runtime/Observer.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/html/HtmlEvents.h"
#include "ui/html/QVFormWindowsHtml.h"

namespace nbui::html {
class HtmlDoc;
}  // namespace nbui::html
namespace nbconfig { class QVConfigSettings; }

namespace nbui::chart {

class NBAChartWnd;

class QVFormWindowsAChartParams : public nbui::html::LoadSaveHtmlPage {
 public:
  static constexpr const char* kPage = "/AChartParams.htm";

  // What Cancel puts back, and the button the page opens on, taken when the settings open.
  struct AtOpen {
    std::map<std::string, nbconfig::AChartParam> params;
    nbconfig::AChartShared shared;
    std::string chartParamText;
    std::string editedName;
  };
  static AtOpen TakeAtOpen(NBAChartWnd& window);

  QVFormWindowsAChartParams(NBAChartWnd& window, plat::CWnd* parent, AtOpen atOpen);
  ~QVFormWindowsAChartParams() override;

  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  bool OKToCancel() override;
  void OnReady() override;
  void LoadHtml() override;
  void SaveHtml() override;

  // The click handlers.
  void AddParamSet(nbui::html::HtmlElement* = nullptr, nbui::html::HtmlEvent* = nullptr);
  void RemoveParamSets(nbui::html::HtmlElement* = nullptr, nbui::html::HtmlEvent* = nullptr);
  void SelectParamSet(nbui::html::HtmlElement* = nullptr, nbui::html::HtmlEvent* = nullptr);
  void MoveParamSetsUp(nbui::html::HtmlElement* = nullptr, nbui::html::HtmlEvent* = nullptr) { MoveParamSets(true); }
  void MoveParamSetsDown(nbui::html::HtmlElement* = nullptr, nbui::html::HtmlEvent* = nullptr) { MoveParamSets(false); }
  void ReaddDefaultParamSets(nbui::html::HtmlElement* = nullptr, nbui::html::HtmlEvent* = nullptr);

  // The unit of the count for a period and the days flag: "Bars", "Days", "Weeks", "Months".
  static std::string PointsLabel(int32_t period, bool days);
  static void ShowRecord(const nbui::html::HtmlDoc& doc, const nbconfig::AChartParam& r);
  static void ReadRecord(const nbui::html::HtmlDoc& doc, nbconfig::AChartParam& r);

  NBAChartWnd& window;
  nbconfig::AChartParam paramRecord;
  std::vector<std::string> buttonNames;
  AtOpen atOpen;
  nbui::html::HTMLEventSinkMap<QVFormWindowsAChartParams> sinks;

 private:
  nbconfig::QVConfigSettings* Settings() const;
  // The list's names in page order without those that have no set; sets not among them go.
  std::vector<std::string> SyncParamNames(const nbui::html::HtmlDoc& doc);
  void UpdateParamButtons(const nbui::html::HtmlDoc& doc);
  void MoveParamSets(bool up);
  void StoreButtonOrder(const std::vector<std::string>& names);
  struct FocusObserver : nbrt::Observer {};
  FocusObserver focus;
};

// The page in the chart's settings book.
class AChartParamsSettingsPage : public frame::FormHostPage<QVFormWindowsAChartParams> {
 public:
  static constexpr UINT kTemplate = 11440;
  explicit AChartParamsSettingsPage(NBAChartWnd& window);
};

}  // namespace nbui::chart
