#pragma once
// The "Order Popup" settings tab, as far as the order pop-up's keys go: while the order
// pop-up is in its mouse style, every showing of the tab adds the pop-up's "Keyboard"
// sub-page and leaving it saves and removes the sub-page again. The tab's other sub-pages
// (increments, settings, routes, markets, command, sent, mouse and style) are not here yet.
// User-interface thread only.
#include <memory>

#include "ui/controls/QVTabButton.h"
#include "ui/settings/QVTabFormWithTabs.h"

class QVOptionsDlg;
struct DialogTemplate;

class QVFormPopup : public QVTabFormWithTabs2 {
 public:
  static constexpr UINT kTemplateId = 1075;
  static constexpr UINT kIncrementsTab = 1138, kKeyboardTab = 1142;

  explicit QVFormPopup(QVOptionsDlg* dialog);
  ~QVFormPopup() override;
  static const DialogTemplate& Template();
  // Puts the tab's maker into the settings dialog.
  static void Register();

  // Adds the mouse-style sub-pages while "OrderEntryPopupStyle" is 2.
  void RefreshPage(QVConfig* config) override;
  // Saves the shown sub-pages, then takes the mouse-style ones out again.
  void PassValues(QVConfig* config) override;

  std::shared_ptr<QVTabButton> keyboardButton;
  // Whether the mouse-style sub-pages are in.
  bool mouseStylePages = false;
};
