#pragma once
// The base of every administration tab: a page of control binders that edits only when the
// tab was made editable; otherwise its bound controls stay disabled for its life.
#include <memory>
#include <vector>

#include "platform/gui/Dialog.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/settings/QVTabForm.h"

namespace nbui::controls { class FormLayout; }

namespace nbadmin {

class QVAdminTabForm : public nbui::settings::QVTabFormAutoConfig {
 public:
  // host: the administration page the tab is shown on.
  QVAdminTabForm(UINT templateId, std::shared_ptr<nbui::controls::FormLayout> layout, plat::CWnd* host, bool editable);

  // Binds the controls; a tab that may not edit disables them.
  BOOL OnInitDialog() override;

  const bool editable;
};


namespace admintab {

// The 30 characters a symbol edit of the tabs refuses.
constexpr const char* kSymbolRefused = " \"`@~!#$%^&*()_+{}:\\|<>?-=[];'";
// White captions on the settings page's colour.
constexpr COLORREF kText = RGB(255, 255, 255);
// An empty child-page template of the tabs' size and font.
plat::DialogTemplate TabTemplate();
// The colours of the tabs with static labels: the settings page's, then white labels on a
// transparent background, labels and the page itself on the page colour.
HBRUSH LabelColours(nbui::settings::QVTabForm& tab, plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);
// A check box of the tabs' look for the template's control of that id.
std::unique_ptr<nbui::controls::QVCheckBox> MakeBox(QVAdminTabForm& tab, UINT id);
// Gives made check boxes the page's text face, 13 units high (without it they draw their
// captions in Arial of four fifths of their height, too wide for the columns).
void UsePageFont(const std::vector<std::unique_ptr<nbui::controls::QVCheckBox>>& boxes);

}  // namespace admintab

}  // namespace nbadmin
