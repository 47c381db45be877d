#pragma once
// The options quote window's "Style" page ("/OL2Style.htm"): the font and text colour of the
// window's six kinds of text and the colour of its selector and ticket controls, settings
// every options quote window shares. While the page shows, a new controls colour is
// previewed on the window that owns the settings (cancel puts back the colour it had when
// the page was loaded); the settings are written only on accept, a font text only when its
// font or colour changed. Two buttons open the quote montage's level 1 and level 2 set-up
// dialogs. User-interface thread only.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "config/QVConfigOptionDefaults.h"
#include "ui/options/OL2SettingsPages.h"

namespace nbui::options {

// A font text: family, size in points, CSS style, CSS weight and the text colour (decimal
// COLORREF), joined by ','. The size is written with at most three decimals and the unit "p"
// (11p, 7.5p); reading takes it with or without the unit. Commas are dropped from the family.
std::string OL2FontText(std::string_view family, double points, std::string_view style, std::string_view weight,
                        COLORREF colour);
// The same font and colour in both texts (size to three decimals); false when either has
// fewer than five fields.
bool SameOL2Font(std::string_view a, std::string_view b);

class QVFormWindowsOL2StyleHTML : public QVFormWindowsOL2Html {
 public:
  static constexpr const char* kPage = "/OL2Style.htm";
  static constexpr COLORREF kDefaultControlsColor = 13172680;
  struct Row {
    const char* sample;
    const char* background;
    const char* swatch;
    nbconfig::ConfigValueString nbconfig::QVConfigOptionDefaults::*setting;
  };
  static const std::array<Row, 6> kRows;

  QVFormWindowsOL2StyleHTML(QVOptionsQuote& window, plat::CWnd* parent);
  ~QVFormWindowsOL2StyleHTML() override;

  void InitValues(nbconfig::QVConfig* config) override;
  bool OKToCloseOut() override { return true; }
  // Puts back the controls colour the window had at the load when one was previewed, and the
  // settings found at the load when a save wrote others.
  bool OKToCancel() override;
  void OnReady() override;
  void LoadHtml() override;
  void SaveHtml() override;
  void OnSetDefaultClick();
  void OnColorSwatchClick(nbui::html::HtmlElement* element, nbui::html::HtmlEvent* event);
  void OnLevel1Click();
  void OnLevel2Click();

  nbui::html::HTMLEventSinkMap<QVFormWindowsOL2StyleHTML> sinks;
  COLORREF controlsColorAtOpen = kDefaultControlsColor;
  COLORREF lastPreviewedColor = kDefaultControlsColor;
  // The set-up dialogs; unset: the level 1 and level 2 set-up dialogs, modal.
  std::function<void()> openLevel1, openLevel2;

 private:
  nbconfig::QVConfigOptionDefaults* Defaults() const;
  void PreviewControlsColor(COLORREF colour);
};

class OL2StylePage : public frame::FormHostPage<QVFormWindowsOL2StyleHTML> {
 public:
  static constexpr UINT kTemplate = 11428;
  explicit OL2StylePage(QVOptionsQuote& window);
};

}  // namespace nbui::options
