#pragma once
// The "Index" tab of the settings dialog: the page "/NB_IndexWndSettings.htm" on which the user
// picks the fields of the frame's index strip, their order and short labels, the fonts of
// label, value and change, and the strip's style. Saved into the three field lists and the
// font values of the configuration; a style click takes effect at once and Cancel puts back
// the style the page opened with. User-interface thread only.
#include <cstdint>
#include <string>
#include <vector>

// The grid units first: the HTML page base declares an RpRect of its own.
#include "ui/grid/GridUnits.h"
#include "ui/html/HtmlEvents.h"
#include "ui/html/QVFormWindowsHtml.h"

namespace nbui::account {

class NBIndexWndSettings : public nbui::html::LoadSaveHtmlPage {
 public:
  static constexpr const char* kPage = "/NB_IndexWndSettings.htm";

  // A field the page offers: its value code and its label.
  struct AvailableField {
    std::string value;
    std::string label;
    bool operator==(const AvailableField&) const = default;
  };
  // Futures buying power with the "FUTURES" market right; the two portfolio margin figures
  // with the application's portfolio-margin flag.
  static std::vector<AvailableField> AvailableFields(bool futures, bool portfolioMargin);
  // The stored form of a typed short label: the entry separators taken out.
  static std::string CleanLabel(const std::string& label);

  explicit NBIndexWndSettings(plat::CWnd* parent);
  ~NBIndexWndSettings() override;

  BOOL OnInitDialog() override;
  void OnReady() override;
  bool OKToCancel() override;
  void LoadHtml() override;
  void SaveHtml() override;

  void OnFontSampleClicked(nbui::html::HtmlElement* element, nbui::html::HtmlEvent* event);
  void OnAddItemClicked(nbui::html::HtmlElement* element, nbui::html::HtmlEvent* event);
  void OnStyleClicked(nbui::html::HtmlElement* element, nbui::html::HtmlEvent* event);

  // Registers the page as the settings dialog's "Index" tab.
  static void Register();

  std::vector<AvailableField> available;
  std::vector<std::string> names, values, types;
  std::string currentStyle, openingStyle;
  int32_t loading = 0;
  bool ready = false;
  bool modified = false;
  nbui::html::HTMLEventSinkMap<NBIndexWndSettings> sinks;
  // Sinks of the page's list items; released before the element sinks.
  nbui::html::HTMLEventSinkMap<NBIndexWndSettings> listItemSinks;

 private:
  // The look of the main frame the dialog opened over again after a style change: colours, caption and the strip.
  void ReapplyFrameLook();
};

}  // namespace nbui::account
