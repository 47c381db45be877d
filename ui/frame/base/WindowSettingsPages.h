#pragma once
// The window's part of the settings dialog: the "Window" page (name, default flag, group
// link, copy of settings to another window of the family), the "Debug" page (every entry
// of the window's settings) and the chooser of the other windows of the family.
// The layer's standard controls stand in for the drawn ones. User-interface thread only.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/Button.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Edit.h"
#include "platform/gui/ListBox.h"
#include "ui/frame/base/QVBaseWnd2.h"

namespace nbui::frame {

// A page of the settings dialog: a child dialog that loads its controls from the window's
// values and saves them back.
class SettingsPage : public plat::CDialog {
 public:
  SettingsPage(UINT templateId, QVBaseWnd2& window) : plat::CDialog(templateId), window(window), templateId(templateId) {}
  virtual void SavePage() {}
  // Whether the dialog may close with OK, or with Cancel (a page undoes its own changes here).
  virtual bool OKToCloseOut() { return true; }
  virtual bool OKToCancel() { return true; }
  QVBaseWnd2& window;
  const UINT templateId;
};

}  // namespace nbui::frame

namespace nbconfig { class QVConfig; }

namespace nbui::frame {

namespace formhost {
// Registers an empty child-dialog template of the size (dialog units) under the id, again
// when the size differs from the one registered last.
void RegisterTemplate(UINT templateId, short cx, short cy);
}  // namespace formhost

// A page that hosts one settings form in a child dialog and saves it with the dialog; the
// form loads from and saves to the window's configuration.
template <class Form>
class FormHostPage : public SettingsPage {
 public:
  using Maker = std::function<std::unique_ptr<Form>(QVBaseWnd2& window, plat::CWnd* parent)>;
  FormHostPage(UINT templateId, QVBaseWnd2& window, Maker maker, short cx = 510, short cy = 170)
      : SettingsPage(templateId, window), maker(std::move(maker)) {
    formhost::RegisterTemplate(templateId, cx, cy);
  }
  ~FormHostPage() override {
    form.reset();
    if (GetSafeHwnd()) DestroyWindow();
  }
  BOOL OnInitDialog() override {
    plat::CDialog::OnInitDialog();
    if (maker) form = maker(window, this);
    if (form) {
      form->config = window.Config();
      form->Activate(0);
    }
    return TRUE;
  }
  void SavePage() override {
    if (form && form->GetSafeHwnd()) form->PassValues(window.Config());
  }
  bool OKToCancel() override { return !form || form->OKToCancel(); }
  Maker maker;
  std::unique_ptr<Form> form;

 protected:
  // Mend: around its form (placed in from the page's left and top edges) the page shows the
  // form's own face; it showed its holder's dark one, a dark bracket left of and above the form.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if constexpr (requires(const Form& f) { f.GetBackgroundColor(); })
      if (message == WM_CTLCOLORDLG && reinterpret_cast<HWND>(lParam) == GetSafeHwnd() && form &&
          form->GetSafeHwnd())
        if (const COLORREF face = form->GetBackgroundColor(); face != 0) {
          if (!surround.GetSafeHandle() || surround.Color() != face) {
            surround.DeleteObject();
            surround.CreateSolidBrush(face);
          }
          return reinterpret_cast<LRESULT>(static_cast<HBRUSH>(surround));
        }
    return SettingsPage::WindowProc(message, wParam, lParam);
  }

 private:
  plat::CBrush surround;
};

// The other windows of a family, sorted by settings family and then by address.
class QVBaseWnd2Chooser : public plat::CComboBox {
 public:
  static bool Less(QVBaseWnd2* a, QVBaseWnd2* b);
  // Lists the windows; reselects the one selected before (the first when none was).
  void Fill(const std::vector<QVBaseWnd2*>& windows);
  void Select(QVBaseWnd2* window);
  QVBaseWnd2* GetSelectedWindow() const;
  std::vector<QVBaseWnd2*> Windows() const;
  static std::string ItemText(QVBaseWnd2* window);
};

// One item of the link combo: label and group number (-1 "Unlink", 0 "Link To Focus").
struct LinkComboItem {
  std::string label;
  int32_t group;
  bool operator==(const LinkComboItem&) const = default;
};

class QVFormWindowsBase : public SettingsPage {
 public:
  static constexpr UINT kTemplate = 1087;
  static constexpr int kNameEdit = 10902, kDefaultButton = 10579, kLinkCombo = 10763, kCopyButton = 10577,
                       kChooser = 10762, kDefaultCheck = 10578;
  static constexpr const char* kNameChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ _1234567890";

  explicit QVFormWindowsBase(QVBaseWnd2& window);
  // The link combo's items for a window, and whether the combo is enabled.
  static std::vector<LinkComboItem> LinkItems(QVBaseWnd2& window, bool& enabled);
  // The window's group as its LI value takes it: the chosen group number minus one.
  static int32_t LinkValueToLI(int32_t group) { return group - 1; }
  // Copies levels 0 and 1 to the target (referenced objects under new identities) and
  // schedules its apply; the base settings stay.
  static void CopySettings(QVBaseWnd2& from, QVBaseWnd2& to);
  // After a save: a window that is now the default clears the flag on the rest of its family.
  static void KeepOneDefault(QVBaseWnd2& window);
  // Drops characters outside the allowed set.
  static std::string FilterName(const std::string& text);

  BOOL OnInitDialog() override;
  void SavePage() override;
  void OnDefault();
  void OnCopy();
  void OnChooserChange();
  void OnNameChange();

  plat::CEdit nameEdit;
  plat::CButton defaultButton;
  plat::CComboBox linkCombo;
  plat::CButton copyButton;
  QVBaseWnd2Chooser chooser;
  plat::CButton defaultCheck;
  std::vector<LinkComboItem> linkItems;

 protected:
  DECLARE_MESSAGE_MAP()
};

class QVFormWindowsDebugBase : public SettingsPage {
 public:
  static constexpr UINT kTemplate = 1090;
  explicit QVFormWindowsDebugBase(QVBaseWnd2& window);
  // "key:text" for the plain entries, "$key:text" for the '$' entries, "?key:text" for
  // the unknown ones.
  static std::vector<std::string> Lines(const ConfigEmbed& embed);
  BOOL OnInitDialog() override;
  plat::CListBox list;
};

// The pages every settings-bearing window offers: "FocusWnd Key" first when the window has a
// focus command; "Window" when the window has one; "Debug" while the debug switch is on.
SettingsPageList MakeWindowSettingsPages(QVBaseWnd2& window);

}  // namespace nbui::frame
