#pragma once
// The "Style" settings page of a grid window: the page "/NB_Columned_Layout.htm" in which the
// user sets the window's colours and fonts, whether headers and grid lines show, the scroll
// bars, the label alignment and the money brackets, and keeps named looks. Every change is
// written to the window at once and the window re-applies its settings; Cancel puts back
// the values the window had when the page was made, and the saved looks.
// User-interface thread only.
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The grid units first: the HTML page base declares an RpRect of its own.
#include "ui/grid/GridUnits.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/html/HtmlEvents.h"
#include "ui/html/StyleFormPage.h"

namespace nbui::frame { class QVBaseWnd2; }

namespace nbui::grid {

class QVColumnedWnd2;

class QVFormWindowsColumnsLayoutHTML : public nbui::html::StyleFormPage {
 public:
  static constexpr uint32_t kGridlineColour = 0x100000E;
  static constexpr const char* kPage = "/NB_Columned_Layout.htm";

  QVFormWindowsColumnsLayoutHTML(nbui::frame::QVBaseWnd2& window, plat::CWnd* parent);
  ~QVFormWindowsColumnsLayoutHTML() override;

  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  bool OKToCancel() override;
  void OnReady() override;
  void LoadHtml() override;
  void SaveHtml() override;

  // The named-look transfer of the edited window.
  void ApplyStyleToWindow() override;
  void ReadStyleFromWindow() override;

  // Whether "Cascade" is offered for the vertical scroll bar.
  bool CascadeOffered() const;

  nbui::frame::QVBaseWnd2& window;
  QVColumnedWnd2* grid;
  // (key, text form) of the settings as they were when the page was made.
  std::vector<std::pair<std::string, std::string>> snapshot;
  nbui::html::HTMLEventSinkMap<QVFormWindowsColumnsLayoutHTML> sinks;
  int32_t busy = 0;

 private:
  bool Has(const char* key) const;
  void Reapply();
};

// The page inside the window's settings dialog: hosts the HTML page and passes the dialog's
// save and cancel on to it.
class ColumnedStyleSettingsPage : public nbui::frame::FormHostPage<QVFormWindowsColumnsLayoutHTML> {
 public:
  static constexpr UINT kTemplate = 11396;
  ColumnedStyleSettingsPage(nbui::frame::QVBaseWnd2& window, plat::CWnd* parent);
};

void InstallStylePageMaker();

}  // namespace nbui::grid
