/*
 * Runs the settings dialog: it decides which tabs a user gets, arranges their buttons in rows and
 * switches between their pages. Page makers are registered by tab id beforehand; the constructor
 * calls the makers of the tabs whose rule holds and keeps buttons and pages in two parallel
 * vectors, so one index names both. OnInitDialog then measures the tabs, spreads them over rows,
 * sizes and places the window and opens the first tab. From there SelectTab is the single way to
 * change pages. The dialog owns its pages, and one static pointer keeps a second dialog from
 * opening.
 */
#include "ui/settings/QVOptionsDlg.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <numeric>

#include "Business/Application.h"
#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTest.h"
#include "platform/gui/Dialog.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/BuiltInLayouts.h"
#include "ui/settings/PageParts.h"
#include "ui/settings/SettingsTemplates.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/base/QVBaseWnd2.h"
#include "ui/frame/base/QVScreen.h"
#include "ui/frame/base/QVWnd.h"
#include "ui/frame/main/IWindowManager.h"

using nbui::frame::Layout;
using nbui::frame::Layout2;
using nbui::frame::QVBaseWnd2;
using nbui::frame::QVScreen;
using nbui::frame::QVWnd;

using nbconfig::ConfigHandle;
using nbconfig::ConfigValueBool;
using nbconfig::QVConfig;
using nbconfig::QVConfigLayout;
using nbconfig::QVConfigRights;
using nbconfig::UIVersion;
using plat::CDialog;
using plat::CWnd;
using plat::GetClientRect;
using plat::GetWindowRect;
using plat::IDCANCEL;
using plat::IDOK;
using plat::RECT;
using plat::SetWindowPos;
using nbui::draw::DisplayElement;
using nbui::controls::CShadeButtonST;
using nbui::controls::FormLayout;
using nbui::controls::MakeOptionsDlgLayout;
using nbui::controls::QVForm;
using nbui::controls::QVTabButton;
using nbbusiness::AppDebugLog;

namespace nbui::settings {

namespace DpiPoints = nbrt::DpiPoints;

namespace {

int OptPx(double units) { return DpiPoints::ToPixels(units); }

// The tabs in the order they are tested, appended and walked.
struct TabRow {
  UINT id;
  const char* templateText;
};
// Each id here also needs a row in kButtons: the constructor stores the result of ButtonById
// without a test, and OnInitDialog dereferences it. A new tab needs a case in RuleHolds too, or it
// is never offered.
constexpr std::array<TabRow, 19> kTabOrder{{
    {QVOptionsDlg::kAdmin, "Admin"},
    {QVOptionsDlg::kAbout, "About"},
    {QVOptionsDlg::kAccounts, "Password Change"},
    {QVOptionsDlg::kAlerts, "Personal Alerts"},
    {QVOptionsDlg::kCustomOrders, "Custom Orders"},
    {QVOptionsDlg::kDesign, "Design"},
    {QVOptionsDlg::kECNOrders, "ECN Orders"},
    {QVOptionsDlg::kIndex, "Index"},
    {QVOptionsDlg::kKeyboard, "Keyboard Mapping"},
    {QVOptionsDlg::kLinking, "Linking"},
    {QVOptionsDlg::kMMBoxes, "MM Boxes"},
    {QVOptionsDlg::kOrderPopup, "Price Increments"},
    {QVOptionsDlg::kReserve, "MKXT"},
    {QVOptionsDlg::kRisersFallers, "Risers & Fallers"},
    {QVOptionsDlg::kSmartOrders, "Smart Orders"},
    {QVOptionsDlg::kSuperSmart, "Super Smart"},
    {QVOptionsDlg::kTierSizes, "Tier Sizes"},
    {QVOptionsDlg::kTrading, "Trading"},
    {QVOptionsDlg::kWindows, "Windows"},
}};

// The 23 buttons in creation order: caption and bound control id (0: never bound).
struct ButtonRow {
  const char* caption;
  UINT id;
};
// The position matters: allButtons is filled in this order, and ButtonById uses an index found
// here to read it.
constexpr std::array<ButtonRow, 23> kButtons{{
    {"About", QVOptionsDlg::kAbout},
    {"*ADMIN*", QVOptionsDlg::kAdmin},
    {"Custom Orders", QVOptionsDlg::kCustomOrders},
    {"ECN Orders", QVOptionsDlg::kECNOrders},
    {"Keyboard", QVOptionsDlg::kKeyboard},
    {"Linking", QVOptionsDlg::kLinking},
    {"Reserve", QVOptionsDlg::kReserve},
    {"MM Boxes", QVOptionsDlg::kMMBoxes},
    {"Accounts", QVOptionsDlg::kAccounts},
    {"Alerts", QVOptionsDlg::kAlerts},
    {"Order Popup", QVOptionsDlg::kOrderPopup},
    {"Quotes", QVOptionsDlg::kQuotes},
    {"Risers && Fallers", QVOptionsDlg::kRisersFallers},
    {"Smart Orders", QVOptionsDlg::kSmartOrders},
    {"Super Smart", QVOptionsDlg::kSuperSmart},
    {"TIF", 0},
    {"Tier Sizes", QVOptionsDlg::kTierSizes},
    {"Design", QVOptionsDlg::kDesign},
    {"Export", 0},
    {"Trading", QVOptionsDlg::kTrading},
    {"Watchlists", QVOptionsDlg::kWatchlists},
    {"Windows", QVOptionsDlg::kWindows},
    {"Index", QVOptionsDlg::kIndex},
}};

constexpr std::array<const char*, 18> kSmartCommands{
    "SmartBuyTier1",         "SmartBuyTier2",         "SmartBuyTier3",         "SmartSellTier1",
    "SmartSellTier2",        "SmartSellTier3",        "SmartBuyCloseout1",     "SmartBuyCloseout2",
    "SmartBuyCloseout3",     "SmartSellCloseout1",    "SmartSellCloseout2",    "SmartSellCloseout3",
    "SmartBuyCloseoutFull1", "SmartBuyCloseoutFull2", "SmartBuyCloseoutFull3", "SmartSellCloseoutFull1",
    "SmartSellCloseoutFull2", "SmartSellCloseoutFull3"};

// A function-local static, so the map exists by the first registration, even one made while other
// statics are still being initialised.
std::map<UINT, QVOptionsDlg::PageMaker>& Makers() {
  static std::map<UINT, QVOptionsDlg::PageMaker> makers;
  return makers;
}

// A fresh layout per dialog (its rows move it): 780 by 311 units with one row of tabs.
std::shared_ptr<FormLayout> MakeSettingsDialogLayout() {
  auto layout = MakeOptionsDlgLayout();
  layout->count = 1;
  return layout;
}

// True when any of the layout's detached states, on pages 0 to 10, records a window with that
// identity; the tab then stays available whatever the rights say.
bool RisersAndFallersDetached(QVConfig& config) {
  QVConfigLayout* layout = config.Layout();
  if (layout == nullptr) return false;
  for (int page = 0; page <= 10; ++page) {
    auto* states = layout->GetDetachedState(page);
    if (states == nullptr) continue;
    for (const auto& [id, state] : states->Get())
      if (state.window.identity == "Risers and Fallers") return true;
  }
  return false;
}

// Walks the live windows and stops at the first whose layout has a settings page; the "Windows"
// tab depends on at least one.
bool SettingsWindowOpen() {
  for (QVBaseWnd2* w : QVBaseWnd2::LiveWindows()) {
    auto layout = w->GetLayout();
    const Layout2* l2 = layout ? layout->AsLayout2() : nullptr;
    if (l2 != nullptr && l2->settingsPage) return true;
  }
  return false;
}

// The condition for a tab apart from having a page. The right helper answers false without a
// configuration, so tabs that depend on a right alone are refused then, while the unconditional
// ones remain.
bool RuleHolds(UINT id, QVConfig* config) {
  const auto right = [&](ConfigValueBool QVConfigRights::*value) {
    return config != nullptr && (config->Rights().*value).Get();
  };
  const auto& env = OptionsDialogEnvironment::Instance();
  switch (id) {
    case QVOptionsDlg::kAdmin:
      return right(&QVConfigRights::UserRightsAdmin) || (config != nullptr && config->Test().TestMode.Get());
    case QVOptionsDlg::kECNOrders:
    case QVOptionsDlg::kKeyboard:
    case QVOptionsDlg::kOrderPopup:
    case QVOptionsDlg::kTierSizes:
      return right(&QVConfigRights::UserRightsKeyboardMapping);
    case QVOptionsDlg::kIndex:
      return config != nullptr && config->Settings().NewIndexBarStyle.Get() != UIVersion{0};
    case QVOptionsDlg::kLinking:
      return right(&QVConfigRights::UserRightsGeneralLink);
    case QVOptionsDlg::kRisersFallers:
      if (config != nullptr && RisersAndFallersDetached(*config)) return true;
      // The older right counts only while the newer one is absent: with both set, the tab appears
      // only through a detached window.
      return right(&QVConfigRights::UserRightsRandF) && !right(&QVConfigRights::UserRightsRandFNew);
    case QVOptionsDlg::kSmartOrders:
      // The mapping test is an installed hook; without it the tab is not offered. With it, one
      // mapped command out of the list is enough.
      if (!env.commandMapped) return false;
      return std::any_of(kSmartCommands.begin(), kSmartCommands.end(),
                         [&](const char* name) { return env.commandMapped(config, name); });
    case QVOptionsDlg::kSuperSmart:
      return right(&QVConfigRights::UserRightsSmartOrders);
    case QVOptionsDlg::kWindows:
      return SettingsWindowOpen();
    case QVOptionsDlg::kAbout:
    case QVOptionsDlg::kAccounts:
    case QVOptionsDlg::kAlerts:
    case QVOptionsDlg::kCustomOrders:
    case QVOptionsDlg::kDesign:
    case QVOptionsDlg::kMMBoxes:
    case QVOptionsDlg::kReserve:
    case QVOptionsDlg::kTrading:
      return true;
    // Ids without a rule of their own are refused, even when a page is registered for them.
    default:
      return false;
  }
}

}  // namespace

OptionsDialogEnvironment& OptionsDialogEnvironment::Instance() {
  static OptionsDialogEnvironment env;
  return env;
}

// A later registration for the same id replaces the earlier one.
void QVOptionsDlg::RegisterPage(UINT tabId, PageMaker maker) { Makers()[tabId] = std::move(maker); }

bool QVOptionsDlg::HasPage(UINT tabId) {
  auto it = Makers().find(tabId);
  // An entry whose maker is empty counts as no page.
  return it != Makers().end() && it->second;
}

bool QVOptionsDlg::IsTabAvailable(UINT tabId, QVConfig* config) { return HasPage(tabId) && RuleHolds(tabId, config); }

// The result follows kTabOrder, not the order of registration, and so fixes the order of the
// buttons, the pages and the next/previous walk.
std::vector<UINT> QVOptionsDlg::AvailableTabs(QVConfig* config) {
  std::vector<UINT> tabs;
  for (const auto& t : kTabOrder)
    if (IsTabAvailable(t.id, config)) tabs.push_back(t.id);
  return tabs;
}

QVOptionsDlg* QVOptionsDlg::open_ = nullptr;

// Blocks until the dialog closes. When one is already open, the requested tab, path and
// configuration are dropped and the caller gets IDCANCEL, just as if the user had cancelled.
INT_PTR QVOptionsDlg::Run(UINT tab, CWnd* parent, OpenPath path, ConfigHandle config, nbbusiness::Application* session) {
  // One settings dialog at a time: a second open (a key, a window's gear) brings it forward.
  // A second dialog over the first would edit the same live settings; the first, closed
  // after it, writes its page as shown at its own open and undoes the second's edits.
  if (open_ != nullptr) {
    if (open_->GetSafeHwnd()) {
      open_->BringWindowToTop();
      open_->SetActiveWindow();
    }
    return IDCANCEL;
  }
  QVOptionsDlg dialog(tab, parent, std::move(config), session);
  dialog.SetOpenPath(std::move(path));
  open_ = &dialog;
  // Declared after dialog and so destroyed before it: open_ is already null when the dialog's
  // destructor runs, and it is also cleared if DoModal leaves by an exception.
  struct Clear {
    ~Clear() { open_ = nullptr; }
  } clear;
  return dialog.DoModal();
}

namespace {

// A dialog made with only a parent edits its parent window's configuration.
ConfigHandle HandedOrParents(ConfigHandle config, CWnd* parent) {
  if (config.Handed()) return config;
  if (auto* window = dynamic_cast<nbui::frame::QVBaseWnd*>(parent)) return window->HandedConfig();
  return {};
}

// Climbs from the window itself through its parents and takes the first tool window's manager or
// the first window that is a manager; null when the chain ends without either.
nbui::frame::IWindowManager* WindowsAround(CWnd* window) {
  for (CWnd* p = window; p; p = p->GetParent()) {
    if (auto* tool = dynamic_cast<nbui::frame::QVBaseWnd*>(p)) return &tool->Context().Windows();
    if (auto* manager = dynamic_cast<nbui::frame::IWindowManager*>(p)) return manager;
  }
  return nullptr;
}

}  // namespace

// Works in a fixed order: the templates are registered before any page is made, and all buttons
// exist before ButtonById is asked for the tabs' own. The page makers receive this dialog while it
// is still under construction, with its configuration, session and window manager already set.
QVOptionsDlg::QVOptionsDlg(UINT initial, CWnd* parent, ConfigHandle config, nbbusiness::Application* session)
    : QVForm(kTemplate, MakeSettingsDialogLayout(), parent), initialTab(initial),
      config_(HandedOrParents(std::move(config), parent)),
      session_(session),
      windows_(WindowsAround(parent)) {
  SettingsTemplates::Register();
  for (const auto& b : kButtons) {
    // A copy for the click handler, which outlives the loop. Id 0 marks a button that is created
    // to keep the positions but is tied to no control.
    const UINT id = b.id;
    auto button = std::make_shared<QVTabButton>(
        b.caption, [this, id](QVTabButton&) { OpenTabById(id); }, false);
    allButtons.push_back(button);
    if (id != 0) SetControlObject(static_cast<int>(id), button.get());
  }
  SetControlObject(IDOK, &okButton);
  SetControlObject(IDCANCEL, &cancelButton);
  for (UINT id : AvailableTabs(Config())) {
    QVTabForm* page = Makers()[id](this);
    // A maker may decline; skipping the button as well keeps tabButtons and pages at equal
    // indexes.
    if (page == nullptr) continue;
    tabButtons.push_back(ButtonById(id));
    pages.push_back(page);
  }
}

CWnd* QVOptionsDlg::MainFrame() const { return windows_ ? windows_->MainFrameCWnd() : nullptr; }

// A page's window is destroyed before its object is deleted, while the dialog's members are still
// intact.
QVOptionsDlg::~QVOptionsDlg() {
  for (QVTabForm* page : pages) {
    if (page->GetSafeHwnd()) page->DestroyWindow();
    delete page;
  }
  pages.clear();
  currentButton.reset();
  tabButtons.clear();
}

std::shared_ptr<QVTabButton> QVOptionsDlg::ButtonById(UINT id) const {
  for (size_t i = 0; i < kButtons.size(); ++i)
    if (kButtons[i].id == id) return allButtons[i];
  return nullptr;
}

// Without a session the text is dropped.
void PageHolder::SessionDebugLog(const std::string& category, const std::string& text) const {
  if (nbbusiness::Application* session = HandedSession()) session->DebugLog(category, text);
}

void QVOptionsDlg::Log(const std::string& text) { SessionDebugLog("CONFIG DLG:", text); }

// Gives each tab a row number, aiming at equal total widths. Four tabs of 100 in 2 rows, with a
// limit of 300, have a target of 200: the second tab reaches 200 and closes row 0, the other two
// go to row 1, giving 0, 0, 1, 1. Row numbers never fall from one tab to the next, which PlaceRows
// relies on.
std::vector<int> QVOptionsDlg::DistributeRows(const std::vector<int>& widths, int limit, int rows) {
  std::vector<int> result(widths.size(), 0);
  if (widths.empty() || rows <= 1) return result;
  const unsigned total = static_cast<unsigned>(std::accumulate(widths.begin(), widths.end(), 0));
  const unsigned target = total / static_cast<unsigned>(rows);
  unsigned accumulated = 0;
  int row = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    const unsigned before = accumulated;
    accumulated += static_cast<unsigned>(widths[i]);
    if (accumulated < target) {
      result[i] = row;
      continue;
    }
    // The last row takes whatever is left, however wide, so no row number reaches rows.
    if (row + 1 >= rows) {
      for (size_t j = i; j < widths.size(); ++j) result[j] = row;
      break;
    }
    // Reaching the target closes the row with this tab, unless the row was already beyond it or
    // the tab would bring it to the limit; then the tab starts the next row.
    if (before > target || accumulated >= static_cast<unsigned>(limit)) {
      ++row;  // this tab opens the next row
      result[i] = row;
      accumulated = static_cast<unsigned>(widths[i]);
    } else {
      result[i] = row;  // this tab closes the row
      ++row;
      accumulated = 0;
    }
  }
  return result;
}

// Shares the spare space by raising the narrowest first. Widths 50, 80, 100 in 290 leave 60: the
// 50 grows by 30 to 80, then the two 80s share the remaining 30, giving 95, 95, 100. A row already
// as wide as the space comes back unchanged.
std::vector<int> QVOptionsDlg::EqualiseRow(const std::vector<int>& widths, int space) {
  std::vector<int> out = widths;
  long free = space - std::accumulate(widths.begin(), widths.end(), 0L);
  std::vector<size_t> order(widths.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return widths[a] < widths[b]; });
  size_t group = 0;
  while (free > 0 && !order.empty()) {
    const int smallest = out[order[0]];
    // The group is the set of equally narrow entries at the front. It is kept between rounds and
    // only grows, as members raised together stay equal while space remains.
    if (group == 0) group = 1;
    while (group < order.size() && out[order[group]] <= smallest) ++group;
    long step = 0;
    const bool larger = group < order.size();
    if (larger) step = out[order[group]] - smallest;
    // With no wider entry to catch up with, or too little space to reach it, the rest is divided
    // evenly over the group.
    if (!larger || step * static_cast<long>(group) > free) step = free / static_cast<long>(group);
    // The division can give 0, as with 1 pixel for 2 entries, and the loop would then never end.
    // One pixel at a time is handed out from the front instead.
    step = std::max(step, 1L);
    for (size_t k = 0; k < group && free > 0; ++k) {
      const long grow = std::min(step, free);
      out[order[k]] += static_cast<int>(grow);
      free -= grow;
    }
    // Keep the order by width for the next round.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return out[a] < out[b]; });
  }
  return out;
}

// Each change of row starts again at the left margin, so the tabs of one row have to be neighbours
// in tabButtons; LayoutInRow moves x past each tab.
void QVOptionsDlg::PlaceRows() {
  int x = OptPx(kRowStart);
  int lastRow = -1;
  for (auto& b : tabButtons) {
    if (b->row != lastRow) x = OptPx(kRowStart);
    lastRow = b->row;
    b->LayoutInRow(x, rowCount);
  }
}

BOOL QVOptionsDlg::OnInitDialog() {
  QVForm::OnInitDialog();
  if (!IsTabAvailable(initialTab, Config()) && initialTab == kMMBoxes) initialTab = kQuotes;
  // Last resort for a tab this user does not have. If this one has no page either, OpenTabById
  // finds no match and no page is shown.
  if (!IsTabAvailable(initialTab, Config())) initialTab = kAbout;
  // Both hooks are tested before use, since either may not be installed.
  if (const auto& keys = QVWnd::Environment(); keys.paletteVisible && keys.paletteVisible() && keys.hidePalette) {
    keys.hidePalette();
  }

  // The template's buttons that are no tab of this user ("Quotes", "Watchlists", tabs not
  // offered) stay hidden; the tabs are shown as they are placed.
  for (auto& b : allButtons)
    if (b->GetSafeHwnd() && std::find(tabButtons.begin(), tabButtons.end(), b) == tabButtons.end())
      b->ShowWindow(SW_HIDE);
  // The template's "Ticker Alert" control is bound to no button: left shown, it lay over
  // whichever tab came to its place and took that tab's clicks.
  if (CWnd* unused = GetDlgItem(kUnusedTickerAlert)) unused->ShowWindow(SW_HIDE);

  // A first pass in a single row, made only to measure: the positions it sets are replaced by
  // PlaceRows once the rows are known.
  rowCount = 1;
  int x = OptPx(kRowStart);
  // The room each tab takes in its row: a tab advances by its selected width, a little more
  // than its width. Rows counted and filled by the plain widths reach past the dialog's
  // right edge, and the last tabs of a full row could not be seen or clicked.
  std::vector<int> advances;
  for (size_t i = 0; i < tabButtons.size(); ++i) {
    auto& b = tabButtons[i];
    b->row = 0;
    const int before = x;
    b->LayoutInRow(x, rowCount);
    advances.push_back(x - before);
    if (static_cast<UINT>(b->GetDlgCtrlID()) == initialTab) {
      // The path goes only to the page that will open first, and has to be there before
      // OpenTabById activates it.
      pages[i]->openPath = std::move(openPath);
      openPath.clear();
    }
  }
  const int limit = OptPx(kRowLimit), start = OptPx(kRowStart);
  std::vector<int> widths;
  int running = 0;
  for (size_t i = 0; i < tabButtons.size(); ++i) {
    widths.push_back(tabButtons[i]->normalWidth);
    // Counted by the room taken, so that no row reaches past the dialog's edge.
    running += advances[i];
    // With 700 pixels of room, three tabs taking 300 each reach 900 at the third, which starts row
    // 2 with its own 300.
    if (running > limit - start) {
      ++rowCount;
      running = advances[i];
    }
  }
  const std::vector<int> rows = DistributeRows(widths, limit, rowCount);
  for (size_t i = 0; i < tabButtons.size(); ++i) tabButtons[i]->row = rows[i];

  const auto& layout = Layout();
  if (layout && rowCount != layout->count) {
    // The layout was made for one row, so three rows move everything down by two row heights.
    // Storing the new count afterwards keeps the shift from being applied twice.
    const int shift = (rowCount - layout->count) * OptPx(kRowHeight);
    for (auto& e : layout->elements) e->y += shift;
    if (layout->titleText) layout->titleText->y += shift;
    layout->count = rowCount;
    if (layout->background) {
      layout->background->height += shift;
      RECT window{}, client{};
      GetWindowRect(&window);
      GetClientRect(&client);
      // The layout gives the client size; the difference between the window and client rectangles
      // adds the frame and caption.
      SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0,
                   layout->background->width + (window.right - window.left) - client.right,
                   layout->background->height + (window.bottom - window.top) - client.bottom,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }

  // Below the main frame, else high over the parent; kept on one monitor.
  if (layout && layout->background) {
    const int w = layout->background->width, h = layout->background->height;
    CWnd* parent = GetParent();
    CWnd* main = MainFrame();
    RECT p{};
    if (parent != nullptr && parent->GetSafeHwnd()) parent->GetWindowRect(&p);
    // Centred on the parent: for a parent from 100 to 1100 and a width of 780, the left edge is
    // 100 + (1000 - 780) / 2 = 210.
    int px = p.left + ((p.right - p.left) - w) / 2, py = p.bottom;
    auto screen = QVScreen::Instance();
    // Also taken without a parent, where p is all zeros and the screen's placement has to supply a
    // sensible position.
    if (parent == nullptr || parent != main) {
      py = std::min<int>(p.top + OptPx(30), p.bottom);
      const RECT placed = screen->PlaceRect(RECT{px, py, px + w, py + h}, QVScreen::kCentreHigh);
      px = placed.left;
      py = placed.top;
    }
    const RECT placed = screen->PlaceRect(RECT{px, py, px + w, py + h}, QVScreen::kKeepIfInOne);
    SetWindowPos(static_cast<const CWnd*>(nullptr), placed.left, placed.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    // Cancel 5 units in from the bottom right; OK beside it at Cancel's height.
    if (cancelButton.GetSafeHwnd() && okButton.GetSafeHwnd()) {
      RECT c{}, o{};
      cancelButton.GetWindowRect(&c);
      okButton.GetWindowRect(&o);
      const int cw = c.right - c.left, ch = c.bottom - c.top, ow = o.right - o.left;
      // Measured from the layout's final size, so this has to follow the growth for extra rows. At
      // one pixel per unit, in a 780 by 311 dialog with both buttons 60 by 20, Cancel lands at
      // 715, 286 and OK at 650, 286.
      const int right = w - OptPx(5), bottom = h - OptPx(5);
      cancelButton.SetWindowPos(static_cast<const CWnd*>(nullptr), right - cw, bottom - ch, cw, ch, SWP_NOZORDER | SWP_NOACTIVATE);
      okButton.SetWindowPos(static_cast<const CWnd*>(nullptr), right - cw - OptPx(5) - ow, bottom - ch, ow, ch, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (CShadeButtonST* b : {&okButton, &cancelButton}) {
      b->SetShade(7, 4, 30, 28, 0x30A030);
      if (b->GetSafeHwnd()) b->ShowWindow(SW_SHOW);
    }
  }

  // Each row's tabs, by the room they take, end at the limit.
  for (int r = 0; r < rowCount; ++r) {
    std::vector<QVTabButton*> row;
    std::vector<int> rowWidths;
    for (size_t i = 0; i < tabButtons.size(); ++i)
      if (tabButtons[i]->row == r) {
        row.push_back(tabButtons[i].get());
        rowWidths.push_back(advances[i]);
      }
    const std::vector<int> grown = EqualiseRow(rowWidths, limit - start);
    for (size_t k = 0; k < row.size(); ++k) {
      // Rows are balanced by the room taken, but only the difference is added to the button
      // widths. The surplus a selected tab needs is therefore kept.
      const int d = grown[k] - rowWidths[k];
      row[k]->normalWidth += d;
      row[k]->currentWidth += d;
    }
  }
  PlaceRows();
  OpenTabById(initialTab);
  Log("Open Config Dialog");
  return TRUE;
}

// A page taller than the page area grows the dialog (and moves OK and Cancel down): without
// it the page's lowest controls lie below the dialog's edge, out of reach.
void QVOptionsDlg::HoldPage(CWnd& page) {
  const auto& layout = Layout();
  if (!GetSafeHwnd() || !page.GetSafeHwnd() || !layout || !layout->background || layout->elements.empty()) return;
  // The page area is the layout's first element; the pages lie on it.
  DisplayElement& area = *layout->elements.front();
  RECT r{};
  page.GetWindowRect(&r);
  ScreenToClient(&r);
  const int grow = r.bottom - (area.y + area.height);
  if (grow <= 0) return;
  area.height += grow;
  layout->background->height += grow;
  RECT window{};
  GetWindowRect(&window);
  window.bottom += grow;
  // The taller window may reach past the monitor, so its position is corrected along with its
  // size.
  const RECT placed = QVScreen::Instance()->PlaceRect(window, QVScreen::kKeepIfInOne);
  SetWindowPos(static_cast<const CWnd*>(nullptr), placed.left, placed.top, placed.right - placed.left,
               placed.bottom - placed.top, SWP_NOZORDER | SWP_NOACTIVATE);
  for (CShadeButtonST* b : {&okButton, &cancelButton}) {
    if (!b->GetSafeHwnd()) continue;
    RECT at{};
    b->GetWindowRect(&at);
    ScreenToClient(&at);
    b->SetWindowPos(static_cast<const CWnd*>(nullptr), at.left, at.top + grow, 0, 0,
                    SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Invalidate(FALSE);
  Log("Page area grown by " + std::to_string(grow) + " for a page reaching " + std::to_string(r.bottom));
}

// An id that belongs to none of this user's tabs changes nothing.
void QVOptionsDlg::OpenTabById(UINT tabId) {
  for (size_t i = 0; i < tabButtons.size(); ++i)
    if (static_cast<UINT>(tabButtons[i]->GetDlgCtrlID()) == tabId) {
      SelectTab(static_cast<int>(i));
      return;
    }
}

// Leaves the old tab, brings the new tab's row to position 0, then lets the old page finish before
// the new one is activated. Choosing the current tab or a disabled one does nothing, so a page is
// not deactivated and activated again by a repeated click.
void QVOptionsDlg::SelectTab(int index) {
  if (index < 0 || static_cast<size_t>(index) >= tabButtons.size()) return;
  auto button = tabButtons[static_cast<size_t>(index)];
  if (button == currentButton || (button->GetSafeHwnd() && !button->IsWindowEnabled())) return;
  if (currentButton) {
    currentButton->isCurrent = false;
    currentButton->UpdatePosition(this);
    if (currentButton->GetSafeHwnd()) currentButton->Invalidate(FALSE);
  }
  currentButton = button;
  const int oldIndex = currentIndex;
  currentIndex = index;
  Log(button->GetWindowTextString() + " Tab Opened");
  button->isCurrent = true;
  const int r = button->row;
  // Rows trade places as a whole: a click in row 2 moves that row to 0 and the former row 0 to 2,
  // leaving the others where they are.
  if (r != 0) {
    for (auto& b : tabButtons) {
      if (b->row == r)
        b->Place(0, rowCount, this);
      else if (b->row == 0)
        b->Place(r, rowCount, this);
    }
  }
  button->UpdatePosition(this);
  if (button->GetSafeHwnd()) button->Invalidate(FALSE);
  if (currentPage != nullptr) {
    currentPage->Deactivate();
    // A page may supply a fresh copy of itself once it is deactivated. The copy takes the same
    // slot, which keeps the indexes matching, and the old page is destroyed here; currentPage
    // points at the deleted object until it is set again below.
    if (QVTabForm* copy = currentPage->CreateCopy(this); copy != nullptr && oldIndex >= 0) {
      QVTabForm*& slot = pages[static_cast<size_t>(oldIndex)];
      if (slot->GetSafeHwnd()) slot->DestroyWindow();
      delete slot;
      slot = copy;
    }
  }
  currentPage = pages[static_cast<size_t>(index)];
  currentPage->Activate(rowCount);
  LogTabPlaces();
  pageparts::LogShown(*this, *currentPage, button->GetWindowTextString());
}

void QVOptionsDlg::LogTabPlaces() {
  // Where each tab sits now (client coordinates), for whoever drives the dialog from outside.
  if (!GetSafeHwnd()) return;
  std::string line = "Tab Places:";
  for (auto& b : tabButtons) {
    if (!b->GetSafeHwnd()) continue;
    RECT r{};
    b->GetWindowRect(&r);
    ScreenToClient(&r);
    line += " " + b->GetWindowTextString() + "=" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
            std::to_string(r.right - r.left) + "," + std::to_string(r.bottom - r.top) + ";";
  }
  // One entry per tab, such as "About=10,5,80,20;" for left, top, width and height. Tabs without a
  // window are left out.
  AppDebugLog("CONFIG DLG:", line);
}

void QVOptionsDlg::OnNextTab() {
  const int n = static_cast<int>(tabButtons.size());
  if (n == 0) return;
  // With no tab open the walk begins behind the last one, so the first tab is tried first. It
  // wraps round, from 4 to 0 with five tabs, passes over disabled tabs and ends on returning to
  // its start.
  const int c = currentIndex >= 0 ? currentIndex : n - 1;
  for (int i = (c + 1) % n; i != c; i = (i + 1) % n)
    if (!tabButtons[static_cast<size_t>(i)]->GetSafeHwnd() || tabButtons[static_cast<size_t>(i)]->IsWindowEnabled()) {
      SelectTab(i);
      return;
    }
}

void QVOptionsDlg::OnPrevTab() {
  const int n = static_cast<int>(tabButtons.size());
  if (n == 0) return;
  const int c = currentIndex >= 0 ? currentIndex : n - 1;
  // Adding n before the remainder keeps the index from going negative: with five tabs, 0 leads to
  // 4.
  for (int i = (c + n - 1) % n; i != c; i = (i + n - 1) % n)
    if (!tabButtons[static_cast<size_t>(i)]->GetSafeHwnd() || tabButtons[static_cast<size_t>(i)]->IsWindowEnabled()) {
      SelectTab(i);
      return;
    }
}

// Asks every page before anything is closed, and one refusal keeps the dialog open. Only the page
// on view is deactivated here, because SelectTab already did that for the pages left earlier.
void QVOptionsDlg::OnOK() {
  for (QVTabForm* page : pages)
    if (!page->OKToCloseOut()) return;
  if (currentPage != nullptr) currentPage->Deactivate();
  Log("OK");
  CDialog::OnOK();
}

// Pages can hold the dialog open here too, but the current page is not deactivated.
void QVOptionsDlg::OnCancel() {
  for (QVTabForm* page : pages)
    if (!page->OKToCancel()) return;
  Log("Cancel");
  CDialog::OnCancel();
}

BOOL QVOptionsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case QVTabForm::kNextTabCommand:
      OnNextTab();
      return TRUE;
    case QVTabForm::kPreviousTabCommand:
      OnPrevTab();
      return TRUE;
    case kOK:
      OnOK();
      return TRUE;
    case kCancel:
      OnCancel();
      return TRUE;
    default:
      return QVForm::OnCommand(wParam, lParam);
  }
}

// While an alert popup is open, answers WM_NCACTIVATE itself. The default handling, which redraws
// the caption as active or inactive, is not reached, so the caption keeps its look. Without the
// hook, or with no popup, the message passes on and result is untouched.
bool HoldNcActivation(UINT message, LRESULT& result) {
  if (message != WM_NCACTIVATE) return false;
  const auto& env = OptionsDialogEnvironment::Instance();
  if (!env.openAlertPopups || env.openAlertPopups() <= 0) return false;
  result = TRUE;
  return true;
}

LRESULT QVOptionsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (LRESULT held = 0; HoldNcActivation(message, held)) return held;
  return QVForm::WindowProc(message, wParam, lParam);
}

}  // namespace nbui::settings
