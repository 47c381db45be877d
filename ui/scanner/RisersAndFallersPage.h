#pragma once
// The settings dialog's "Risers && Fallers" tab: the price range, minimum volume, markets,
// refresh, symbol lists, columns and font of the risers and fallers windows. Values are
// written only when they differ; a price select still on the option shown at load keeps the
// stored price, and the font is written only after a confirmed font choice. Every save makes
// the open risers and fallers windows redraw and ask for their lists again. User-interface
// thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "ui/html/HtmlEvents.h"
#include "ui/html/QVFormWindowsHtml.h"

namespace nbui::scanner {

// The option a price select shows for a stored price: the first not below its whole part.
long RnFMinimumOption(double price);
long RnFMaximumOption(double price);

class QVFormRisersAndFallersHTML : public nbui::html::QVFormWindowsHtml {
 public:
  static constexpr const char* kPage = "/NB_RisersAndFallers.htm";

  explicit QVFormRisersAndFallersHTML(plat::CWnd* parent);
  ~QVFormRisersAndFallersHTML() override;
  // Puts the tab's maker into the settings dialog.
  static void Register();

  void OnReady() override;
  void UpdateHTMLFromConfig() override;
  void UpdateConfigFromHTML() override;
  void OnFontSampleClick(nbui::html::HtmlElement* element, nbui::html::HtmlEvent* event);

  // The font dialog on a font (true: chosen, the font changed); the program's dialog unless
  // replaced.
  std::function<bool(plat::LOGFONTW& font)> chooseFont;

  bool fontChosen = false;
  nbui::html::HTMLEventSinkMap<QVFormRisersAndFallersHTML> sinks;

 private:
};

}  // namespace nbui::scanner
