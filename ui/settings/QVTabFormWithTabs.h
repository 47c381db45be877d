#pragma once
// Settings pages with tabs of their own below the dialog's tab row. QVTabFormWithTabs draws
// a row of sub-tab buttons and switches what it shows itself; QVTabFormWithTabs2 hosts whole
// sub-pages with their buttons, lays the buttons out in balanced rows, shows one sub-page at
// a time, lets the current one veto being left and saves the ones that were shown.
#include <memory>
#include <utility>
#include <vector>

#include "ui/controls/QVTabButton.h"
#include "ui/settings/QVTabForm.h"

namespace nbui::settings {

class QVTabFormWithTabs : public QVTabForm {
 public:
  QVTabFormWithTabs(UINT templateId, std::shared_ptr<nbui::controls::FormLayout> layout, plat::CWnd* parent);

  virtual void BeforeTabChange() {}
  virtual void AfterTabChange() {}

  // Places the shown buttons side by side in one row and selects the first.
  BOOL OnInitDialog() override;
  // False for an index outside the buttons or the selected one.
  bool SelectTab(int index);
  void SelectTabById(int controlId);

  std::shared_ptr<nbui::controls::QVTabButton> currentTabButton;
  int currentIndex = 0;
  std::vector<std::shared_ptr<nbui::controls::QVTabButton>> tabButtons;
};

class QVTabFormWithTabs2 : public QVTabForm {
 public:
  using Pair = std::pair<std::shared_ptr<nbui::controls::QVTabButton>, std::shared_ptr<QVTabForm>>;

  // initialTabId: the button control id to open on (0: the first button's).
  QVTabFormWithTabs2(UINT templateId, std::shared_ptr<nbui::controls::FormLayout> layout, UINT initialTabId, plat::CWnd* parent);

  virtual void BeforeTabChange() {}
  virtual void AfterTabChange() {}

  BOOL OnInitDialog() override;
  // Sub-pages fill themselves when first shown.
  void InitValues(nbconfig::QVConfig* config) override {}
  // Saves every sub-page that was shown.
  void PassValues(nbconfig::QVConfig* config) override;
  // Shows the current sub-page again.
  void RefreshPage(nbconfig::QVConfig* config) override;
  // The current sub-page's answer (true without one).
  bool OKToCloseOut() override;

  void AddPage(std::shared_ptr<nbui::controls::QVTabButton> button, std::shared_ptr<QVTabForm> page, bool select);
  // A sub-tab added unselected: its button (the caption in the sub-tab looks, a click selects
  // the page) bound to the template's control of that id (0: none), returned.
  std::shared_ptr<nbui::controls::QVTabButton> AddSubTab(const std::string& caption, UINT controlId, std::shared_ptr<QVTabForm> page);
  // Takes the pair out (hidden, disabled, saved); two nulls for an unknown index or button.
  Pair RemovePage(int index);
  Pair RemovePageByButton(nbui::controls::QVTabButton* button);
  bool ReplacePages(std::vector<std::shared_ptr<nbui::controls::QVTabButton>> buttons, std::vector<std::shared_ptr<QVTabForm>> pages,
                    int index);

  // False for an index outside the buttons, the selected or a disabled button, or when the
  // current sub-page refuses to be left. The selected button's row moves next to the page.
  bool SelectTab(int index);
  void SelectTabById(int controlId);
  // Logs where each sub-tab sits in the top window.
  void LogSubTabPlaces();
  // Creates missing button windows and spreads the buttons over rows of about equal width.
  void LayoutTabs();

  int IndexOf(const nbui::controls::QVTabButton* button) const;
  // The sub-page of a button, as its type.
  template <class Page>
  Page& PageOf(const nbui::controls::QVTabButton* button) const {
    return dynamic_cast<Page&>(*pages.at(static_cast<size_t>(IndexOf(button))));
  }

  std::shared_ptr<nbui::controls::QVTabButton> currentTabButton;
  std::shared_ptr<QVTabForm> currentPage;
  int currentIndex = -1;
  std::vector<std::shared_ptr<nbui::controls::QVTabButton>> tabButtons;
  std::vector<std::shared_ptr<QVTabForm>> pages;
  UINT initialTabId;
  int rowCount = 1;
  int firstRowStart = 0;
  int rowWidthLimit;
  bool created = false;
  int lastControlId = 17000;

 private:
  void SwapRowWithFirst(int row);
};

}  // namespace nbui::settings
