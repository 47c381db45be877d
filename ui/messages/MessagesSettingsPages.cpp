/*
 * Builds the two settings forms of the messages window and the host pages that create them. A form
 * registers its dialog template, binds control ids to member controls, loads copies of the
 * window's values in InitValues and writes them back in PassValues. Until then edits touch the
 * copies alone; a change found on saving makes the form ask the window to schedule an apply. The
 * tick form also keeps a symbol map that its list box mirrors line by line.
 */
#include "ui/messages/MessagesSettingsPages.h"

#include "Business/ApplicationQuoteData.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/alerts/MessageRow.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "platform/gui/Dialog.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/QVResources.h"
#include "ui/frame/base/SettingsPageTemplate.h"
#include "ui/messages/QVMessagesWnd2.h"

using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;
using nbui::frame::SettingsPageTemplate;

using nbconfig::ConfigValueBool;
using nbconfig::QVConfig;
using nbconfig::QVConfigRights;
using nbconfig::ValueAtomic;
using plat::BS_OWNERDRAW;
using plat::CBS_DROPDOWNLIST;
using plat::CBS_HASSTRINGS;
using plat::CBS_OWNERDRAWFIXED;
using plat::CFont;
using plat::CWnd;
using plat::DialogItemTemplate;
using plat::DialogTemplate;
using plat::ES_AUTOHSCROLL;
using plat::ES_UPPERCASE;
using plat::LBS_NOINTEGRALHEIGHT;
using plat::LBS_NOTIFY;
using plat::LBS_OWNERDRAWFIXED;
using plat::LB_SETITEMHEIGHT;
using nbui::controls::CShadeButtonST;
using nbui::controls::CheckItem;
using nbui::controls::CheckTextItem;
using nbui::controls::ColoredComboBox;
using nbui::controls::GetFont;
using nbui::controls::QVResources;

using nbui::settings::QVWindowsTabForm;

namespace nbui::messages {

namespace DpiPoints = nbrt::DpiPoints;

using nbmarketdata::GlobalQuoteData;

using nbalerts::TickFilterLevelName;

namespace {

constexpr COLORREF kText = 0xFFFFFF;
constexpr DWORD kCombo = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_TABSTOP | WS_VISIBLE;

DialogTemplate PageTemplate(std::vector<DialogItemTemplate> items) {
  DialogTemplate d = SettingsPageTemplate(383, 126, 10);
  d.items = std::move(items);
  return d;
}

// The static belongs to the template instantiation, so each form type has its own flag and
// registers its template on first construction; further forms of that type skip the call.
template <class Form>
void RegisterOnce() {
  static const bool registered = [] {
    plat::RegisterDialogTemplate(Form::kTemplate, Form::Template());
    return true;
  }();
  (void)registered;
}

// A missing configuration counts as no right, so the controls that depend on it are hidden.
bool Right(QVConfig* c, ConfigValueBool QVConfigRights::*right) {
  return c && (c->Rights().*right).value;
}

void Show(CWnd* w, bool show) {
  if (w && w->GetSafeHwnd()) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void Enable(CWnd& w, bool enable) {
  if (w.GetSafeHwnd()) w.EnableWindow(enable ? TRUE : FALSE);
}

// Levels run from 0 without gaps, in the order LevelNames lists them. The symbol combo relies on
// this: its selected index is stored as the level itself, so index 2 means level 2.
const std::vector<long> kLevels = {0, 1, 2, 3};
std::vector<std::string> LevelNames() {
  std::vector<std::string> names;
  for (long level : kLevels) names.push_back(TickFilterLevelName(static_cast<int32_t>(level)));
  return names;
}

// Every market and ECN name of the session's quote data, in name order.
std::set<std::string> MarketNames(nbbusiness::Application* session) {
  std::set<std::string> names;
  // The set merges a name found in both sources, and without quote data the result is empty.
  if (auto g = nbbusiness::SessionQuoteData(session)) {
    for (const auto& [listed, alias] : g->aliasByListedName) names.insert(listed);
    for (const std::string& book : g->directBookNames) names.insert(book);
  }
  return names;
}

}  // namespace

// ---- "Rows"

BEGIN_MESSAGE_MAP(QVFormWindowsMessages2, QVWindowsTabForm)
END_MESSAGE_MAP()

const DialogTemplate& QVFormWindowsMessages2::Template() {
  static const DialogTemplate t = PageTemplate({
      {"COMBOBOX", "", kUser, kCombo, 72, 11, 50, 82},
      {"COMBOBOX", "", kAdmin, kCombo, 72, 23, 50, 82},
      {"COMBOBOX", "", kTrading, kCombo, 72, 35, 50, 82},
      {"COMBOBOX", "", kTicks, kCombo, 72, 54, 50, 82},
  });
  return t;
}

// The comma expression registers the template before the base constructor receives its id; a call
// in the body would run after the base constructor.
QVFormWindowsMessages2::QVFormWindowsMessages2(QVMessagesWnd2& w, CWnd* parent)
    : QVWindowsTabForm((RegisterOnce<QVFormWindowsMessages2>(), &w), kTemplate,
                       QVResources::Get().GetFormLayout("QVFormWindowsMessages2"), parent),
      window(w),
      userCombo(0, kText),
      adminCombo(0, kText),
      tradingCombo(0, kText),
      ticksCombo(0, kText) {
  // Counts and texts are parallel: index 3 pairs the number 50 with the text "50". A new choice
  // must go into both at the same place.
  const std::vector<long> counts = {0, 1, 5, 50, 100};
  const std::vector<std::string> texts = {"0", "1", "5", "50", "100"};
  const std::pair<int, std::pair<ColoredComboBox*, ValueAtomic<long>*>> combos[] = {
      {kUser, {&userCombo, &user}}, {kAdmin, {&adminCombo, &admin}},
      {kTrading, {&tradingCombo, &trading}}, {kTicks, {&ticksCombo, &ticks}}};
  for (const auto& [id, combo] : combos) {
    SetControlObject(id, combo.first);
    integerCombos.Add(combo.first, combo.second, counts, texts);
  }
}

QVFormWindowsMessages2::~QVFormWindowsMessages2() {
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL QVFormWindowsMessages2::OnInitDialog() {
  QVWindowsTabForm::OnInitDialog();
  for (ColoredComboBox* c : {&userCombo, &adminCombo, &tradingCombo, &ticksCombo}) c->ShowWindow(SW_SHOW);
  return TRUE;
}

// Fills the form's copies before the base step runs, so the base class starts from the window's
// present counts. The pairs are user with MI, admin with MA, trading with MT and ticks with MTI,
// and PassValues must keep the same pairing.
void QVFormWindowsMessages2::InitValues(QVConfig* c) {
  user.Set(window.MI.value, false);
  admin.Set(window.MA.value, false);
  trading.Set(window.MT.value, false);
  ticks.Set(window.MTI.value, false);
  QVWindowsTabForm::InitValues(c);
}

void QVFormWindowsMessages2::PassValues(QVConfig* c) {
  QVWindowsTabForm::PassValues(c);
  bool changed = window.MI.Set(static_cast<int32_t>(user.value), true);
  // The |= form runs Set even after an earlier value reported a change; a short-circuiting ||
  // would leave the later counts unwritten.
  changed |= window.MA.Set(static_cast<int32_t>(admin.value), true);
  changed |= window.MT.Set(static_cast<int32_t>(trading.value), true);
  changed |= window.MTI.Set(static_cast<int32_t>(ticks.value), true);
  if (changed) window.ScheduleSettingsApply();
}

BOOL QVFormWindowsMessages2::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if ((id == kUser || id == kAdmin || id == kTrading || id == kTicks) && HIWORD(wParam) == CBN_SELCHANGE) {
    OnComboSelChange(id);
    return TRUE;
  }
  return QVWindowsTabForm::OnCommand(wParam, lParam);
}

// ---- "Ticks"

BEGIN_MESSAGE_MAP(QVFormWindowsMessages2Ticks, QVWindowsTabForm)
END_MESSAGE_MAP()

const DialogTemplate& QVFormWindowsMessages2Ticks::Template() {
  const DWORD button = BS_OWNERDRAW | WS_TABSTOP | WS_DISABLED;
  // The list has no sorting style and must not get one: OnDelete takes the line number as a
  // position in symbolMap.
  const DWORD lines = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP | WS_BORDER;
  static const DialogTemplate t = PageTemplate({
      {"STATIC", "For Positions:", kPositionsLabel, 0, 6, 12, 50, 8},
      {"COMBOBOX", "", kPositions, kCombo, 58, 10, 80, 82},
      {"STATIC", "For Phantoms:", kPhantomsLabel, 0, 6, 28, 50, 8},
      {"COMBOBOX", "", kPhantoms, kCombo, 58, 26, 80, 82},
      {"EDIT", "", kSymbolEdit, ES_UPPERCASE | ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER, 238, 11, 50, 12},
      {"COMBOBOX", "", kSymbolLevel, kCombo, 238, 32, 80, 82},
      {"BUTTON", "Add", kAdd, button, 161, 47, 34, 12},
      {"BUTTON", "Delete", kDelete, button, 199, 47, 34, 12},
      {"LISTBOX", "", kSymbols, lines, 161, 62, 180, 34},
      {"STATIC", "Exclude\nECN Ticks", kEcnsLabel, 0, 6, 56, 40, 18},
      {"LISTBOX", "", kEcns, LBS_OWNERDRAWFIXED | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP, 50, 54, 100, 44},
  });
  return t;
}

QVFormWindowsMessages2Ticks::QVFormWindowsMessages2Ticks(QVMessagesWnd2& w, CWnd* parent)
    : QVWindowsTabForm((RegisterOnce<QVFormWindowsMessages2Ticks>(), &w), kTemplate,
                       QVResources::Get().GetFormLayout("QVFormWindowsMessages2Ticks"), parent),
      window(w),
      positionsCombo(0, kText),
      phantomsCombo(0, kText),
      levelCombo(0, kText),
      // Symbol characters only: no punctuation, at sign, bar or blank.
      symbolEdit("~`!#$%^&*()_+{}:\"\\<>?-=[];',.@| "),
      ecnList(0) {
  SetControlObject(kPositions, &positionsCombo);
  SetControlObject(kPhantoms, &phantomsCombo);
  SetControlObject(kSymbolLevel, &levelCombo);
  SetControlObject(kSymbolEdit, &symbolEdit);
  SetControlObject(kAdd, &addButton);
  SetControlObject(kDelete, &deleteButton);
  SetControlObject(kSymbols, &symbolList);
  SetControlObject(kEcns, &ecnList);
  // These two combos are bound to values here. The symbol-level combo is filled in OnInitDialog
  // and read in OnCommand instead, as its choice belongs to the next Add and not to a window
  // setting.
  integerCombos.Add(&positionsCombo, &positions, kLevels, LevelNames());
  integerCombos.Add(&phantomsCombo, &phantoms, kLevels, LevelNames());
}

QVFormWindowsMessages2Ticks::~QVFormWindowsMessages2Ticks() {
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL QVFormWindowsMessages2Ticks::OnInitDialog() {
  QVWindowsTabForm::OnInitDialog();
  // Both rights are read here and kept; phantomRight also decides in PassValues whether the
  // phantom level is written.
  phantomRight = Right(config, &QVConfigRights::UserRightsPhantom);
  ecnRight = Right(config, &QVConfigRights::UserRightsEquityCommands);
  positionsCombo.ShowWindow(SW_SHOW);
  Show(&phantomsCombo, phantomRight);
  Show(GetDlgItem(kPhantomsLabel), phantomRight);
  Show(&ecnList, ecnRight);
  Show(GetDlgItem(kEcnsLabel), ecnRight);
  if (levelCombo.GetSafeHwnd()) {
    levelCombo.ResetContent();
    for (const std::string& name : LevelNames()) levelCombo.AddString(name.c_str());
    levelCombo.SetCurSel(0);
    levelCombo.ShowWindow(SW_SHOW);
  }
  for (CShadeButtonST* b : {&addButton, &deleteButton})
    if (b->GetSafeHwnd()) b->SetShade(7, 4, 30, 28, 0x30A030);
  if (CFont* pageFont = GetFont()) ecnList.font = pageFont;
  symbolList.SendMessage(LB_SETITEMHEIGHT, 0, DpiPoints::ToPixels(14));
  ecnList.SendMessage(LB_SETITEMHEIGHT, 0, DpiPoints::ToPixels(14));
  for (const std::string& name : MarketNames(Session())) ecnList.AddItem(std::make_unique<CheckTextItem>(name));
  ecnList.RecalcItemHeight();
  UpdateButtons();
  return TRUE;
}

// A participant's line is checked when its text is in the excluded set. The list is invalidated
// afterwards because the marks are changed directly on the items.
void QVFormWindowsMessages2Ticks::InitValues(QVConfig* c) {
  positions.Set(window.TFP.value, false);
  phantoms.Set(window.TFPH.value, false);
  QVWindowsTabForm::InitValues(c);
  symbolMap = window.TFSL.value;
  excludedSet = window.TFMM.value;
  for (int i = 0; i < ecnList.GetCount(); ++i)
    if (CheckItem* item = ecnList.ItemAt(i)) item->checked = excludedSet.count(item->Text()) > 0;
  if (ecnList.GetSafeHwnd()) ecnList.Invalidate(FALSE);
  RedrawSymbols();
}

void QVFormWindowsMessages2Ticks::PassValues(QVConfig* c) {
  QVWindowsTabForm::PassValues(c);
  bool changed = window.TFSL.Set(symbolMap, true);
  // The excluded set is the checked lines, nothing else.
  std::set<std::string> excluded;
  for (int i = 0; i < ecnList.GetCount(); ++i)
    if (CheckItem* item = ecnList.ItemAt(i); item && item->checked) excluded.insert(item->Text());
  // Copied here because the next line moves the local set away.
  excludedSet = excluded;
  changed |= window.TFMM.Set(std::move(excluded), true);
  changed |= window.TFP.Set(static_cast<int32_t>(positions.value), true);
  // Without the right the combo is hidden, so the window keeps the phantom level it had.
  if (phantomRight) changed |= window.TFPH.Set(static_cast<int32_t>(phantoms.value), true);
  if (changed) {
    // The tick filter is shared through the configuration, so it is copied there before the
    // window's own apply is scheduled. The row counts of the other form have no such step.
    window.StoreLinkedSettings();
    window.ScheduleSettingsApply();
  }
}

BOOL QVFormWindowsMessages2Ticks::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if ((id == kPositions || id == kPhantoms) && code == CBN_SELCHANGE) {
    OnComboSelChange(id);
  } else if (id == kSymbolLevel && code == CBN_SELCHANGE) {
    // GetCurSel gives -1 when nothing is selected; that becomes level 0.
    symbolLevel = std::max(0, levelCombo.GetCurSel());
  } else if (id == kAdd && code == BN_CLICKED) {
    OnAdd();
  } else if (id == kDelete && code == BN_CLICKED) {
    OnDelete();
  } else if ((id == kSymbolEdit && code == EN_CHANGE) || (id == kSymbols && code == LBN_SELCHANGE)) {
    UpdateButtons();
  } else {
    return QVWindowsTabForm::OnCommand(wParam, lParam);
  }
  return TRUE;
}

// Works on the form's copy. With ABC at level 1 and symbolLevel 2, emplace leaves the old entry
// and reports added as false, so the level is overwritten with 2. If ABC already has level 2, the
// method returns without a redraw, which keeps the list's selection.
void QVFormWindowsMessages2Ticks::OnAdd() {
  const std::string symbol = symbolEdit.GetSafeHwnd() ? symbolEdit.GetWindowTextString() : std::string();
  if (symbol.empty()) return;
  auto [it, added] = symbolMap.emplace(symbol, symbolLevel);
  if (!added) {
    if (it->second == symbolLevel) return;
    it->second = symbolLevel;
  }
  RedrawSymbols();
}

void QVFormWindowsMessages2Ticks::OnDelete() {
  const int line = symbolList.GetSafeHwnd() ? symbolList.GetCurSel() : -1;
  if (line < 0 || line >= static_cast<int>(symbolMap.size())) return;
  symbolMap.erase(std::next(symbolMap.begin(), line));
  RedrawSymbols();
}

// Rebuilds the whole list, which drops the selection; the closing UpdateButtons call therefore
// disables Delete until a line is picked again.
void QVFormWindowsMessages2Ticks::RedrawSymbols() {
  if (!symbolList.GetSafeHwnd()) return;
  symbolList.ResetContent();
  for (const auto& [symbol, level] : symbolMap) symbolList.AddString((TickFilterLevelName(level) + " " + symbol).c_str());
  UpdateButtons();
}

void QVFormWindowsMessages2Ticks::UpdateButtons() {
  const bool text = symbolEdit.GetSafeHwnd() && !symbolEdit.GetWindowTextString().empty();
  Enable(addButton, text);
  Enable(deleteButton, symbolList.GetSafeHwnd() && symbolList.GetCurSel() >= 0);
}

// The factory ignores its window argument and uses the captured w, since the form needs the
// derived type. The capture is by reference, so the window must outlive the page.
MessagesRowsPage::MessagesRowsPage(QVMessagesWnd2& w)
    : FormHostPage(kTemplate, w, [&w](QVBaseWnd2&, CWnd* parent) { return std::make_unique<QVFormWindowsMessages2>(w, parent); }) {}

MessagesTicksPage::MessagesTicksPage(QVMessagesWnd2& w)
    : FormHostPage(kTemplate, w, [&w](QVBaseWnd2&, CWnd* parent) {
        return std::make_unique<QVFormWindowsMessages2Ticks>(w, parent);
      }) {}

}  // namespace nbui::messages
