#pragma once
// The hot button bar's "Style" page: the bar's background colour and the saved styles, on the
// page "/NB_HotButtonsStyle.htm". A picked colour goes to the bar at once; Cancel puts the
// colour and the saved styles back as they were when the page was made.
// User-interface thread only.
#include <memory>
#include <string>

#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/html/HtmlEvents.h"
#include "ui/html/StyleFormPage.h"

namespace nbui::hotbuttons {

class QVHotButtonsWnd;

class QVFormWindowsHotButtonStyle : public nbui::html::StyleFormPage {
 public:
  static constexpr const char* kPage = "/NB_HotButtonsStyle.htm";

  QVFormWindowsHotButtonStyle(QVHotButtonsWnd& bar, plat::CWnd* parent);
  ~QVFormWindowsHotButtonStyle() override;

  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  bool OKToCancel() override;
  void OnReady() override;
  void LoadHtml() override;
  void SaveHtml() override;

  void ApplyStyleToWindow() override;
  void ReadStyleFromWindow() override;

  QVHotButtonsWnd& bar;
  // "BC" as text when the page was made.
  std::string backgroundAtOpen;
  nbui::html::HTMLEventSinkMap<QVFormWindowsHotButtonStyle> sinks;
  int32_t busy = 0;
  bool ready = false;

 private:
  void ApplyToBar();
};

// The page in the bar's settings book: hosts the form, saves it with the book and passes Cancel on.
class HotButtonStyleSettingsPage : public frame::FormHostPage<QVFormWindowsHotButtonStyle> {
 public:
  static constexpr UINT kTemplate = 11387;
  explicit HotButtonStyleSettingsPage(QVHotButtonsWnd& bar);
  QVHotButtonsWnd& bar;
};

}  // namespace nbui::hotbuttons
