/*
 * Builds the two settings pages of the watchlist window and moves values between their controls
 * and the window's stored settings. The options form holds its own copies: InitValues fills them
 * from the window, radio groups, a combo and a check box are bound to them, and PassValues writes
 * them back and schedules an apply if a setting changed. The list form does the same with one
 * value, the list name, and leaves the rest to its base and the shared editor. Two small host
 * pages create these forms on demand through factory lambdas.
 */
#include "ui/watchlist/WatchlistPages.h"

#include "platform/gui/Dialog.h"
#include "ui/controls/QVResources.h"
#include "ui/frame/base/SettingsPageTemplate.h"
#include "ui/watchlist/QVWatchlistWnd.h"
#include "ui/watchlist/UIState.h"

using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;
using nbui::frame::SettingsPageTemplate;

using nbconfig::QVConfig;
using plat::BS_OWNERDRAW;
using plat::CBS_DROPDOWNLIST;
using plat::CBS_HASSTRINGS;
using plat::CBS_OWNERDRAWFIXED;
using plat::CWnd;
using plat::DialogItemTemplate;
using plat::DialogTemplate;
using nbui::controls::QVCheckBox;
using nbui::controls::QVResources;

using nbui::settings::QVWindowsTabForm;

namespace nbui::watchlist {

namespace {
constexpr COLORREF kText = 0xFFFFFF, kPage = 0x404040;
// Owner-drawn buttons keep no check state of their own in Win32, so which box is on has to come
// from the bound values.
constexpr DWORD kBox = BS_OWNERDRAW | WS_TABSTOP;
}  // namespace

// ---- "Options" ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(QVFormWindowsWatchlistOptions, QVWindowsTabForm)
END_MESSAGE_MAP()

const DialogTemplate& QVFormWindowsWatchlistOptions::Template() {
  // Built once on first use; being static, the returned reference stays valid afterwards.
  static const DialogTemplate t = [] {
    DialogTemplate d = SettingsPageTemplate(360, 110, 10);
    using F = QVFormWindowsWatchlistOptions;
    // The last four numbers are x, y, width and height. Rows within a group are 10 apart, and the
    // step from 45 to 57 sets the duration pair off from the highlight group. The combo's height
    // of 60 includes its dropped-down list.
    d.items = {
        {"BUTTON", "None", F::kHighlightNone, kBox, 9, 15, 100, 8},
        {"BUTTON", "Trades", F::kHighlightTrades, kBox, 9, 25, 100, 8},
        {"BUTTON", "High/Low", F::kHighlightHighLow, kBox, 9, 35, 100, 8},
        {"BUTTON", "+/- Net Change", F::kHighlightNetChange, kBox, 9, 45, 100, 8},
        {"BUTTON", "Fast highlight", F::kFast, kBox, 9, 57, 100, 8},
        {"BUTTON", "Slow highlight", F::kSlow, kBox, 9, 67, 100, 8},
        {"BUTTON", "Net Change", F::kColourNetChange, kBox, 137, 15, 100, 8},
        {"BUTTON", "Trades", F::kColourTrades, kBox, 137, 25, 100, 8},
        {"BUTTON", "Tick", F::kColourTick, kBox, 137, 35, 100, 8},
        {"BUTTON", "High/Low", F::kColourHighLow, kBox, 137, 45, 100, 8},
        {"BUTTON", "Show Sum Row", F::kShowSum, kBox, 9, 87, 100, 8},
        {"COMBOBOX", "", F::kListMode, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_TABSTOP, 137, 67,
         100, 60},
    };
    for (DialogItemTemplate& item : d.items) item.style |= WS_VISIBLE;
    return d;
  }();
  return t;
}

QVFormWindowsWatchlistOptions::QVFormWindowsWatchlistOptions(QVWatchlistWndCommon& w, CWnd* parent)
    : QVWindowsTabForm(&w, kTemplate, QVResources::Get().GetFormLayout("QVFormWindowsWatchlistOptions"), parent),
      window(w),
      none(kText, kPage, kHighlightNone, false),
      trades(kText, kPage, kHighlightTrades, false),
      highLow(kText, kPage, kHighlightHighLow, false),
      netChange(kText, kPage, kHighlightNetChange, false),
      fast(kText, kPage, kFast, false),
      slow(kText, kPage, kSlow, false),
      colourNetChange(kText, kPage, kColourNetChange, false),
      colourTrades(kText, kPage, kColourTrades, false),
      colourTick(kText, kPage, kColourTick, false),
      colourHighLow(kText, kPage, kColourHighLow, false),
      sum(kText, kPage, kShowSum, false),
      listModeCombo(0, kText) {
  // The static initialiser registers the template at the first construction only; later forms
  // reuse it.
  static const bool registered = [] {
    plat::RegisterDialogTemplate(kTemplate, Template());
    return true;
  }();
  (void)registered;
  for (QVCheckBox* b : {&none, &trades, &highLow, &netChange, &fast, &slow, &colourNetChange, &colourTrades,
                        &colourTick, &colourHighLow, &sum})
    SetControlObject(b->tag, b);
  SetControlObject(kListMode, &listModeCombo);
  // Buttons and numbers pair up by position, so both lists must keep the same order and length. In
  // the next group, for example, slow stands for a duration of 5, not for index 1.
  integerRadios.Add({&none, &trades, &highLow, &netChange}, &highlight, {0, 1, 2, 3});
  integerRadios.Add({&fast, &slow}, &duration, {1, 5});
  integerRadios.Add({&colourNetChange, &colourTrades, &colourTick, &colourHighLow}, &colouring, {0, 1, 2, 3});
  // The stored mode is not the row index: choosing the second row, "Link", gives 2, and "Link
  // List" gives 5.
  integerCombos.Add(&listModeCombo, &listMode, {0, 2, 5}, {"Symbol List", "Link", "Link List"});
  checkBoxes.Add(&sum, &showSum);
}

QVFormWindowsWatchlistOptions::~QVFormWindowsWatchlistOptions() {
  // The window has to go while the control members still exist, since they are destroyed before
  // the base destructor runs.
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL QVFormWindowsWatchlistOptions::OnInitDialog() {
  QVWindowsTabForm::OnInitDialog();
  listModeCombo.ShowWindow(SW_SHOW);
  return TRUE;
}

void QVFormWindowsWatchlistOptions::InitValues(QVConfig* c) {
  // The copies are loaded before the base call, so it already sees the window's current values
  // instead of the defaults.
  const auto& d = *window.impl;
  highlight.Set(d.HLT.value, false);
  duration.Set(d.HLTDUR.value, false);
  colouring.Set(d.OPT.value, false);
  listMode.Set(d.LISTMODE.value, false);
  showSum.Set(d.SUM.value, false);
  QVWindowsTabForm::InitValues(c);
}

void QVFormWindowsWatchlistOptions::PassValues(QVConfig* c) {
  QVWindowsTabForm::PassValues(c);
  auto& d = *window.impl;
  // The |= operator does not short-circuit, so each later Set still runs after an earlier one has
  // reported a change; with || those settings would be skipped.
  bool changed = d.HLT.Set(static_cast<int32_t>(highlight.value), true);
  changed |= d.HLTDUR.Set(static_cast<int32_t>(duration.value), true);
  changed |= d.OPT.Set(static_cast<int32_t>(colouring.value), true);
  changed |= d.LISTMODE.Set(static_cast<int32_t>(listMode.value), true);
  changed |= d.SUM.Set(showSum.value, true);
  if (changed) window.ScheduleSettingsApply();
}

BOOL QVFormWindowsWatchlistOptions::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // The sum box must be tested first, because the next condition takes every clicked id except the
  // combo's and would treat it as a radio button.
  if (code == BN_CLICKED && id == kShowSum) {
    checkBoxes.OnClicked(id);
    return TRUE;
  }
  if (code == BN_CLICKED && id != kListMode) {
    OnRadioClicked(id);
    return TRUE;
  }
  if (id == kListMode && code == CBN_SELCHANGE) {
    OnComboSelChange(id);
    return TRUE;
  }
  return QVWindowsTabForm::OnCommand(wParam, lParam);
}

// ---- "Watchlist" -------------------------------------------------------------------------------

QVFormWindowsWatchlist::QVFormWindowsWatchlist(QVWatchlistWndCommon& w, CWnd* parent)
    : QVFormWatchlistBase(&w, QVResources::Get().GetFormLayout("QVFormWindowsWatchlist"), parent), window(w) {}

void QVFormWindowsWatchlist::InitValues(QVConfig* c) {
  // The window's list is offered even before anything is stored under its name.
  editor->selectedName.Set(window.impl->WL.value, false);
  // With no list name, the editor's working copy is left as it was. Otherwise a new one is taken
  // and Get is called for its effect, as its result is dropped.
  if (!window.impl->WL.value.empty()) {
    editor->working = WatchlistWorkingCopy::Take(Config());
    editor->working->Get(window.impl->WL.value);
  }
  QVFormWatchlistBase::InitValues(c);
}

void QVFormWindowsWatchlist::PassValues(QVConfig* c) {
  QVFormWatchlistBase::PassValues(c);
  const std::string& chosen = editor->selectedName.value;
  // Runs after the base has passed its values on. An empty choice keeps the window's present list,
  // and choosing the same name again does not set it a second time.
  if (!chosen.empty() && window.impl->WL.value != chosen) window.SetListName(chosen);
}

// Here kTemplate is the host page's own 21110, not the form's 1110. The downcast is unchecked and
// relies on the factory being handed the window given to this constructor, which must be a
// QVWatchlistWndCommon.
WatchlistOptionsPage::WatchlistOptionsPage(QVWatchlistWndCommon& w)
    : FormHostPage(kTemplate, w, [](QVBaseWnd2& window, CWnd* parent) {
        return std::make_unique<QVFormWindowsWatchlistOptions>(static_cast<QVWatchlistWndCommon&>(window), parent);
      }) {}

WatchlistListPage::WatchlistListPage(QVWatchlistWndCommon& w)
    : FormHostPage(kTemplate, w, [](QVBaseWnd2& window, CWnd* parent) {
        return std::make_unique<QVFormWindowsWatchlist>(static_cast<QVWatchlistWndCommon&>(window), parent);
      }) {}

}  // namespace nbui::watchlist
