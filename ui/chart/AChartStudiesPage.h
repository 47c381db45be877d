#pragma once
// The chart window's "Studies" page ("/AChartStudies.htm"): the plots of the chart's style
// ("CS"): the price and volume plots, and the studies listed under "Current Studies". A study
// is made from the block of its kind (one block of elements per kind); Add puts it on the
// chart, a selected study takes the block's values as they change, Remove and Clear take
// studies off, "Add to Toolbar" puts the block's study on the chart toolbar. Each change is
// stored at once and the chart redraws; Cancel puts back the style of the moment the settings
// opened. User-interface thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "config/StyleText.h"
#include "ui/chart/PlotParam.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/grid/WeakCallbackList.h"
#include "ui/html/HtmlEvents.h"
#include "ui/html/QVFormWindowsHtml.h"

namespace nbui::html {
class HtmlDoc;
}  // namespace nbui::html

namespace nbui::chart {

class NBAChartWnd;

// The price and volume plots as the page edits them: their text fields as numbers (the bar
// width in percent, as the text keeps it).
struct StudiesPagePlot {
  std::string label;  // the price plot's own symbol
  int32_t style = 1;
  uint32_t up = 0x64E164, down = 0x3232FF, line = 0x64E164;
  uint32_t barPercent = 80;
  int32_t lineWidth = 1;

  static StudiesPagePlot FromPrice(const PricePlotParam& p);
  static StudiesPagePlot FromVolume(const VolumePlotParam& p);
  std::string PriceText() const;
  std::string VolumeText() const;
};

class QVFormWindowsAChartStudies : public nbui::html::LoadSaveHtmlPage {
 public:
  static constexpr const char* kPage = "/AChartStudies.htm";
  enum class StudyAction { Remove, Clear, UpdateSelected, Add };

  // What Cancel puts back and the study the chart asked to edit, taken when the settings open.
  struct AtOpen {
    std::string styleText;
    std::string studyToEdit;
  };
  static AtOpen TakeAtOpen(NBAChartWnd& window);

  QVFormWindowsAChartStudies(NBAChartWnd& window, plat::CWnd* parent, AtOpen atOpen);
  ~QVFormWindowsAChartStudies() override;

  bool OKToCancel() override;
  void OnReady() override;
  void LoadHtml() override;
  void SaveHtml() override;

  // Rereads "CS" and the list's selection (with one more study when given); writes nothing.
  void ReloadStudies(const std::string& extraSelected = {});
  void RefreshStudiesList();
  void ApplyStudyAction(StudyAction action);
  void UpdateButtons();

  // The click handlers.
  void OnAddStudy(nbui::html::HtmlElement* = nullptr, nbui::html::HtmlEvent* = nullptr);
  void OnRemoveStudy(nbui::html::HtmlElement* = nullptr, nbui::html::HtmlEvent* = nullptr);
  void OnRemoveAllStudies(nbui::html::HtmlElement* = nullptr, nbui::html::HtmlEvent* = nullptr);
  void OnStudiesClick(nbui::html::HtmlElement* = nullptr, nbui::html::HtmlEvent* = nullptr);
  void OnAddAsTool(nbui::html::HtmlElement* = nullptr, nbui::html::HtmlEvent* = nullptr);

  // The study blocks.
  // Fills the block of the study's kind and shows it; a plot of no study kind changes nothing.
  void FillBlockFromStudy(const PlotParam& study);
  void FillBlocksWithDefaults();
  // A new study of the kind made from its block; empty for a key of no study kind.
  PlotParam::Ptr MakeStudyFromBlock(const std::string& key);
  void ShowStudyBlock(const std::string& key);
  void SetPlotRowsVisibility(uint32_t style, const char* barRow, const char* lineRow, const char* colourRow,
                             const char* upDownRow);
  void OfferNewStudyColours();

  // The colours offered to new studies, in turn.
  static const std::array<uint32_t, 26> kNewStudyPalette;
  // The default study of a kind (by study index 0 to 19); empty for others.
  static PlotParam::Ptr DefaultStudy(int32_t studyIndex);
  // The blocks' colour cells, or the block elements whose changes store the page (all but the
  // trendline's unit and the Fibonacci levels).
  static std::vector<std::string> BlockElements(bool colourCells);
  // A select's value as a number: leading blanks skipped, the digits up to the first other
  // character (none gives 0); false when the select's value cannot be read.
  static bool SelectedNumber(const nbui::html::HtmlDoc& doc, std::string_view id, int64_t& out);
  // A price field's number: six decimals, half away from zero; 0 when empty.
  static double ReadPrice(const nbui::html::HtmlDoc& doc, const char* id);

  NBAChartWnd& window;
  nbconfig::AChartStyle workingStyle;
  StudiesPagePlot priceParam;
  StudiesPagePlot volumeParam{{}, 5, 0x64E164, 0x3232FF, 0x64E164, 80, 2};
  bool showVolume = false;
  bool hasExecutions = false;
  // Text forms of the selected studies: equal studies are selected together.
  std::set<std::string> selectedStudies;
  std::vector<nbui::html::HtmlListItem> listItems;
  std::shared_ptr<nbui::grid::CallbackListener> reloadCallback;
  AtOpen atOpen;
  nbui::html::HTMLEventSinkMap<QVFormWindowsAChartStudies> sinks;

 private:
  bool Doc(nbui::html::ComPtr<nbui::html::HtmlElementCollection>& all) const;
  void StoreStyle(const nbconfig::AChartStyle& style);
  // The listed studies of the working style: their places in its studies.
  std::vector<size_t> ListedPlaces() const;
  // The text forms of the list's selected items, in list order.
  std::vector<std::string> ListSelection(const nbui::html::HtmlDoc& doc) const;
  std::string SelectedKind(const nbui::html::HtmlDoc& doc) const;
};

// The page in the chart's settings book.
class AChartStudiesSettingsPage : public frame::FormHostPage<QVFormWindowsAChartStudies> {
 public:
  static constexpr UINT kTemplate = 11441;
  explicit AChartStudiesSettingsPage(NBAChartWnd& window);
};

}  // namespace nbui::chart
