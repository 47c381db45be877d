/*
 * Edits two settings of the news window, DAYS and HDLS, through a pair of combos. InitValues
 * copies the window's settings into the form's own values, the combos work on those copies, and
 * PassValues writes them back, asking the window to apply them if either one changed. The page
 * creates the form through a factory that carries the window along.
 */
#include "ui/news/NewsSettingsPage.h"

#include "platform/gui/Dialog.h"
#include "ui/controls/QVResources.h"
#include "ui/frame/base/SettingsPageTemplate.h"
#include "ui/news/QVNewsWnd2.h"

using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;
using nbui::frame::SettingsPageTemplate;

using nbconfig::QVConfig;
using plat::CBS_DROPDOWNLIST;
using plat::CBS_HASSTRINGS;
using plat::CBS_OWNERDRAWFIXED;
using plat::CWnd;
using plat::DialogTemplate;
using nbui::controls::QVResources;

using nbui::settings::QVWindowsTabForm;

namespace nbui::news {

namespace {
constexpr COLORREF kText = 0xFFFFFF;
}  // namespace

BEGIN_MESSAGE_MAP(QVFormWindowsNews2, QVWindowsTabForm)
END_MESSAGE_MAP()

const DialogTemplate& QVFormWindowsNews2::Template() {
  // Built on the first call and kept for good, so the returned reference stays valid.
  static const DialogTemplate t = [] {
    DialogTemplate d = SettingsPageTemplate(383, 126, 10);
    const DWORD combo = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_TABSTOP | WS_VISIBLE;
    d.items = {
        {"COMBOBOX", "", kDays, combo, 72, 10, 80, 82},
        {"COMBOBOX", "", kHeadlines, combo, 72, 24, 80, 82},
    };
    return d;
  }();
  return t;
}

QVFormWindowsNews2::QVFormWindowsNews2(QVNewsWnd2& w, CWnd* parent)
    : QVWindowsTabForm(&w, kTemplate, QVResources::Get().GetFormLayout("QVFormWindowsNews2"), parent),
      window(w),
      daysCombo(0, kText),
      headlinesCombo(0, kText) {
  // The static makes the first form built register the template; later forms skip it.
  static const bool registered = [] {
    plat::RegisterDialogTemplate(kTemplate, Template());
    return true;
  }();
  (void)registered;
  SetControlObject(kDays, &daysCombo);
  SetControlObject(kHeadlines, &headlinesCombo);
  // Values and labels pair up by position: 14 goes with "14 days", 0 with "All Available". The
  // window's age check starts at 1, so 0 means no limit.
  integerCombos.Add(&daysCombo, &days, {1, 7, 14, 30, 0}, {"1 day", "7 days", "14 days", "30 days", "All Available"});
  integerCombos.Add(&headlinesCombo, &headlines, {1, 5, 10, 25, 50}, {"1", "5", "10", "25", "50"});
}

QVFormWindowsNews2::~QVFormWindowsNews2() {
  // Done here, while the combos still exist; they are members and are gone by the time the base
  // destructor runs. A form that never got a window has nothing to destroy.
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL QVFormWindowsNews2::OnInitDialog() {
  QVWindowsTabForm::OnInitDialog();
  daysCombo.ShowWindow(SW_SHOW);
  headlinesCombo.ShowWindow(SW_SHOW);
  return TRUE;
}

void QVFormWindowsNews2::InitValues(QVConfig* c) {
  days.Set(window.DAYS.value, false);
  headlines.Set(window.HDLS.value, false);
  QVWindowsTabForm::InitValues(c);
}

void QVFormWindowsNews2::PassValues(QVConfig* c) {
  QVWindowsTabForm::PassValues(c);
  bool changed = window.DAYS.Set(static_cast<int32_t>(days.value), true);
  // Uses |= so that HDLS is written even when DAYS has already changed; a short-circuiting ||
  // would skip it.
  changed |= window.HDLS.Set(static_cast<int32_t>(headlines.value), true);
  if (changed) window.ScheduleSettingsApply();
}

BOOL QVFormWindowsNews2::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if ((id == kDays || id == kHeadlines) && HIWORD(wParam) == CBN_SELCHANGE) {
    OnComboSelChange(id);
    return TRUE;
  }
  return QVWindowsTabForm::OnCommand(wParam, lParam);
}

// The factory holds the window by reference, so the window must outlive the page.
NewsSettingsPage::NewsSettingsPage(QVNewsWnd2& w)
    : FormHostPage(kTemplate, w, [&w](QVBaseWnd2&, CWnd* parent) { return std::make_unique<QVFormWindowsNews2>(w, parent); }) {}

}  // namespace nbui::news
