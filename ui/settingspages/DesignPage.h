#pragma once
// The settings dialog's "Design" tab: the look of the index and status bars, the default
// style of new windows and "Apply All" (a named style on every open window, each chart
// keeping its own studies and order lines), data display, profit and loss, the news source
// and the fee rates. Cancel puts back the window styles, the default style and the index
// style as they were when the page became ready. User-interface thread only.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/QVConfigStyle.h"
#include "ui/html/QVFormWindowsHtml.h"

namespace nbui::frame { class ConfigEmbed; }

namespace nbui::settingspages {

// The UI versions the select offers: 8.0 and 8.1; the newest with the right or a stored value
// above 2; a stored value above 3 by its own name. 2 never. Pairs of text and value.
std::vector<std::pair<std::string, int32_t>> DesignUiVersions(bool newUiCapable, int32_t stored);

class QVFormDesign : public nbui::html::QVFormWindowsHtml {
 public:
  static constexpr const char* kPage = "/NBDesignTab.htm";
  static constexpr const char* kCustomNews = "<Custom>";

  explicit QVFormDesign(plat::CWnd* parent);
  ~QVFormDesign() override;
  // Puts the tab's maker into the settings dialog.
  static void Register();

  void OnReady() override;
  void UpdateHTMLFromConfig() override;
  void UpdateConfigFromHTML() override;
  bool OKToCancel() override;
  // Clicks on the style list and on "Apply All".
  void SelectDefaultStyle();
  void ApplyStyleToAllWindows();

  // What the page reaches of the program; each defaults to that of the main frame its dialog
  // opened over, tests set their own.
  // The windows of the main frame's frames that keep embedded settings.
  std::function<std::vector<frame::ConfigEmbed*>()> frameWindows;
  // The frames redraw.
  std::function<void()> refreshFrames;
  // The main frame takes its appearance from "IndexWindowStyle" again.
  std::function<void()> rebuildFrame;
  // The main frame rebuilds its caption and strips for a new bar style.
  std::function<void()> rebuildForBarStyle;
  // The most-actives subscription takes the refresh period again.
  std::function<void(int64_t periodMs)> updateRefreshRate;

  std::string defaultStyleAtOpen;
  std::unordered_map<frame::ConfigEmbed*, nbconfig::StyleSpec> savedWindowStyles;
  std::string indexStyleAtLoad;

 private:
  // The first selected style name; false when none is.
  bool SelectedStyle(std::string& name) const;
  bool stylesSaved_ = false;
  // Whether the stored refresh period is an option, and the option shown after the load.
};

}  // namespace nbui::settingspages
