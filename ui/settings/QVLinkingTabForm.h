#pragma once
// The "Linking" settings tab and its pages: the tab holds the "General..." page when the user
// may link; the base binds the enable check box and the group combo box to the linking
// section; the general page lists the linked outside windows and the symbol translation
// rules and runs the capture dialog and the rule editor.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Button.h"
#include "platform/gui/ListBox.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/settings/QVFormLinkingGeneral.h"
#include "ui/settings/QVTabForm.h"
#include "ui/settings/QVTabFormWithTabs.h"

namespace nbconfig {
class ConfigValueBool;
class ConfigValueLong;
}  // namespace nbconfig
namespace nbui::draw {
class StandardButton;
}  // namespace nbui::draw
namespace nbui::draw {
class Canvas;
}

namespace nbui::settings {

class QVOptionsDlg;

class QVLinkingTabForm : public QVTabFormAutoConfig {
 public:
  static constexpr int kEnable = 10273, kGroup = 10693;

  QVLinkingTabForm(UINT templateId, std::shared_ptr<nbui::controls::FormLayout> layout, plat::CWnd* parent);
  ~QVLinkingTabForm() override;

  // Fills the group combo ("Link to Focus", then the listed groups), binds both controls,
  // then loads them through the base.
  BOOL OnInitDialog() override;

  // The values the two controls edit.
  virtual nbconfig::ConfigValueBool* EnableValue(nbconfig::QVConfig* config) = 0;
  virtual nbconfig::ConfigValueLong* GroupValue(nbconfig::QVConfig* config) = 0;

  // "Enable Linking To ...": white text on the page's background.
  nbui::controls::QVCheckBox enableBox;

 private:
  std::vector<std::unique_ptr<ConfigurationApplier>> ownedAppliers_;
};

// The rule list: black rows, the from part and the to part in white with a white line
// between them.
class LinkRuleListBox : public plat::CListBox {
 public:
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  // One row into canvas over item; itemIndex 999 or more draws a blank.
  static void DrawRule(nbui::draw::Canvas& canvas, const plat::RECT& item, int itemIndex, const std::string& text);
};

// The "General..." page.
class QVFormLinkingGeneralPage : public QVLinkingTabForm {
 public:
  static constexpr UINT kTemplateId = 1128;
  static constexpr int kLinks = 11113, kRules = 11368;
  static constexpr int kAddLink = 11112, kRemoveLink = 11114, kEditRules = 11131;
  // The arrow pictures beside the lists.
  static constexpr int kLinksPicture = 11369, kRulesPicture = 11370;
  static constexpr int kLinksBitmap = 1272, kRulesBitmap = 1274;

  explicit QVFormLinkingGeneralPage(nbconfig::QVConfig* config, plat::CWnd* parent = nullptr);
  ~QVFormLinkingGeneralPage() override;
  static const plat::DialogTemplate& Template();

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  nbconfig::ConfigValueBool* EnableValue(nbconfig::QVConfig* config) override;
  nbconfig::ConfigValueLong* GroupValue(nbconfig::QVConfig* config) override;

  void OnAddLink();
  void OnRemoveLink();
  void OnEditRules();

  // The lines of a list control.
  std::vector<std::string> ListLines(int id) const;
  bool RemoveEnabled() const;
  bool AddEnabled() const;

  // The linked windows and rules behind the controls (its runCapture and runRuleEditor are
  // the tests' seams).
  QVFormLinkingGeneral links;
  LinkRuleListBox rules;

 private:
  void FillRules();
  void EnableRemove(bool on);
  std::vector<std::unique_ptr<nbui::draw::StandardButton>> buttons_;
};

// The "Linking" tab of the settings dialog: one "General..." sub-page, made only when the
// user's rights allow linking.
class QVFormLinking : public QVTabFormWithTabs2 {
 public:
  static constexpr UINT kTemplateId = 1044;

  explicit QVFormLinking(QVOptionsDlg* dialog);
  static const plat::DialogTemplate& Template();
  // Puts the tab's maker into the settings dialog.
  static void Register();
};

}  // namespace nbui::settings
