#include "ui/settings/QVFormWindows.h"

#include <algorithm>
#include <mutex>

#include "platform/gui/DC.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/WindowBackend.h"
#include "platform/gui/Wnd.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/BuiltInLayouts.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/DEBackground.h"
#include "ui/frame/groups/Layout.h"
#include "ui/settings/PageParts.h"
#include "ui/settings/QVOptionsDlg.h"
#include "ui/settings/SettingsTemplates.h"

using nbui::frame::Layout;
using nbui::frame::Layout2;
using nbui::frame::QVBaseWnd2;
using nbui::frame::SettingsPage;
using nbui::frame::SettingsPageList;

using nbconfig::QVConfig;
using plat::CDC;
using plat::CWnd;
using plat::DS_CONTROL;
using plat::DialogTemplate;
using plat::ODS_SELECTED;
using plat::RECT;
using plat::SIZE;
using nbui::draw::DEBackground;
using nbui::controls::FormLayout;
using nbui::controls::MakeFormLayout;
namespace PageGeometry = nbui::controls::PageGeometry;
using nbui::controls::QVResources;
using nbui::controls::QVTabButton;

namespace nbui::settings {

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::DpiSize;

namespace {

constexpr UINT kWindowPageTemplate = 32600;

void RegisterWindowsTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    SettingsTemplates::Register();
    DialogTemplate holder;
    holder.style = WS_CHILD | DS_CONTROL;
    holder.cx = 383;
    holder.cy = 110;
    plat::RegisterDialogTemplate(kWindowPageTemplate, holder);
  });
}

// A window's page fills the area under its sub-tabs: the page width less the sub-page offset,
// the page height less the sub-tab rows, in the pages' dark colour.
std::shared_ptr<FormLayout> WindowPageLayout() {
  const SIZE size = DpiSize::ToPixels(PageGeometry::kPageWidth - 17,
                                      PageGeometry::kPageHeight - PageGeometry::kTabRowHeight + 5);
  return MakeFormLayout(std::make_shared<DEBackground>(RECT{0, 0, size.cx, size.cy}, QVTabForm::kDarkBackground));
}

bool Listed(QVBaseWnd2* w) {
  auto layout = w->GetLayout();
  const Layout2* l2 = layout ? layout->AsLayout2() : nullptr;
  return l2 != nullptr && l2->settingsPage;
}

}  // namespace

void QVFormWindowsChooser::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (dc == nullptr) return;
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  dc->FillSolidRect(&dis->rcItem, selected ? RGB(0, 0, 128) : RGB(255, 255, 255));
  std::string text;
  if (static_cast<int>(dis->itemID) >= 0 && static_cast<int>(dis->itemID) < GetCount()) GetLBText(static_cast<int>(dis->itemID), text);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
  RECT r = dis->rcItem;
  r.left += 2;
  dc->DrawText(text, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);  // names are shown as they are
}

QVFormWindowPage::QVFormWindowPage(std::shared_ptr<SettingsPage> p, CWnd* parent)
    : QVTabForm(kWindowPageTemplate, WindowPageLayout(), parent), page(std::move(p)) {
  RegisterWindowsTemplates();
}

QVFormWindowPage::~QVFormWindowPage() {
  if (page && page->GetSafeHwnd()) page->DestroyWindow();
}

BOOL QVFormWindowPage::OnInitDialog() {
  const BOOL result = QVTabForm::OnInitDialog();
  if (!gone && page->Create(page->templateId, this)) {
    // The window's page covers the whole area, not only its template's extent, and holds its
    // form when that reaches lower.
    if (Layout() && Layout()->background)
      page->MoveWindow(0, 0, Layout()->background->width,
                       HeightHoldingControls(*page, Layout()->background->height, true), FALSE);
    page->ShowWindow(SW_SHOW);
  }
  return result;
}

namespace {

bool ShownNow(const CWnd& w) {
  const plat::WindowBackend* backend = plat::CurrentBackend();
  return w.GetSafeHwnd() && (backend != nullptr ? backend->PeerShown(w) : w.IsWindowVisible() != FALSE);
}

// How low what a hosted form shows reaches in its client area (0: nothing shown): its lowest
// shown control, a web view by what it laid out, a form it hosts by what that one shows (a
// form's layout may be taller than what it shows), each hosted form told its holders' room
// first. The form is grown to hold it.
int ShownReach(CWnd& w) {
  RECT client{};
  w.GetClientRect(&client);
  int reach = 0;
  for (CWnd* child : w.Children()) {
    if (child == nullptr || !ShownNow(*child)) continue;
    RECT r{};
    child->GetWindowRect(&r);
    w.ScreenToClient(&r);
    // One parked wholly below is not held.
    if (r.top >= client.bottom) continue;
    if (const auto* laid = dynamic_cast<const LaidOutContent*>(child)) {
      const plat::SIZE content = laid->LaidOutSize();
      if (content.cy > 0) reach = std::max<int>(reach, r.top + content.cy);
      continue;
    }
    if (dynamic_cast<plat::CDialog*>(child) != nullptr) {
      if (auto* form = dynamic_cast<QVTabForm*>(child)) form->HolderPlaced();
      const int inner = ShownReach(*child);
      plat::POINT origin{0, 0};
      child->ClientToScreen(&origin);
      w.ScreenToClient(&origin);
      if (inner > 0) reach = std::max<int>(reach, origin.y + inner);
      continue;
    }
    reach = std::max<int>(reach, r.bottom);
  }
  if (reach > client.bottom) {
    RECT window{};
    w.GetWindowRect(&window);
    w.SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, window.right - window.left,
                   window.bottom - window.top + (reach - client.bottom), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return reach;
}

}  // namespace

void QVFormWindowPage::HoldPage(CWnd& page) {
  // A hosted form that grew (a web page laid out late) grows the hosted page with it.
  if (ShownNow(*this))
    AfterShow();
  else
    QVTabForm::HoldPage(page);
}

void QVFormWindowPage::AfterShow() {
  // Mend: a template's control made without WS_VISIBLE is shown with its page all the same,
  // and the heights held before the page was shown left it out: the hot buttons Buttons
  // page's lists ran below the page, cut and without a scroll bar.
  if (gone || !page || !page->GetSafeHwnd()) return;
  if (!ShownNow(*this)) {
    // Shown before its dialog is: held once the dialog has come up.
    if (heldLater) return;
    heldLater = true;
    const HWND self = GetSafeHwnd();
    plat::PostToMessageLoop([this, self] {
      if (!::IsWindow(self) || !ShownNow(*this)) return;
      AfterShow();
      if (page && page->GetSafeHwnd()) pageparts::RetellAround(*page);
    });
    return;
  }
  RECT client{};
  GetClientRect(&client);
  if (ShownReach(*this) <= client.bottom) return;
  if (auto* holder = dynamic_cast<nbui::controls::QVForm*>(GetParent())) holder->HoldPage(*this);
  // The hosted forms were placed before the forms around them grew: placed again in the room
  // they have now.
  ShownReach(*this);
}

void QVFormWindowPage::PassValues(QVConfig*) {
  if (!gone && page->GetSafeHwnd()) page->SavePage();
}

void QVFormWindowPage::WindowGone() {
  gone = true;
  if (page->GetSafeHwnd()) page->DestroyWindow();
}

QVFormWindows::QVFormWindows(QVOptionsDlg* dialog)
    : QVTabFormWithTabs2(kTemplate, QVResources::Get().GetFormLayout("QVFormWindows"), kInitialTab, dialog) {
  RegisterWindowsTemplates();
  SetControlObject(kChooser, &chooser);
  leaveKey_ = QVBaseWnd2::WatchLeaving([this](QVBaseWnd2* w) { OnWindowLeaving(w); });
}

QVFormWindows::~QVFormWindows() { QVBaseWnd2::StopWatchingLeaving(leaveKey_); }

void QVFormWindows::Register() {
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kWindows, [](QVOptionsDlg* d) { return new QVFormWindows(d); });
}

BOOL QVFormWindows::OnInitDialog() {
  const BOOL result = QVTabFormWithTabs2::OnInitDialog();
  if (chooser.GetSafeHwnd()) {
    RECT r{};
    chooser.ShowWindow(SW_SHOW);
    chooser.GetWindowRect(&r);
    firstRowStart = (r.right - r.left) + DpiPoints::ToPixels(4);
  }
  return result;
}

std::vector<QVBaseWnd2*> QVFormWindows::ListedWindows() const {
  std::vector<QVBaseWnd2*> list;
  for (const auto& [w, data] : windows) list.push_back(w);
  return list;
}

void QVFormWindows::InitValues(QVConfig*) {
  QVBaseWnd2* pathWindow = nullptr;
  const auto& live = QVBaseWnd2::LiveWindows();
  if (!openPath.empty() && openPath[0].kind == OpenPathItem::Kind::Window) {
    auto* w = dynamic_cast<QVBaseWnd2*>(openPath[0].window);
    if (w != nullptr && live.count(w) != 0) pathWindow = w;
  }
  if (openPath.size() >= 2 && openPath[1].kind == OpenPathItem::Kind::Page) {
    hasTarget = true;
    targetPage = openPath[1].page;
  } else if (openPath.size() == 1 && pathWindow != nullptr) {
    targetPage = pathWindow->GetMainSettingsPage();
    hasTarget = !targetPage.empty();
  }
  for (QVBaseWnd2* w : live) {
    if (!Listed(w)) continue;
    auto data = std::make_shared<WindowData>();
    data->window = w;
    if (auto layout = w->GetLayout()) data->title = layout->menuCaption.empty() ? layout->windowTypeName : layout->menuCaption;
    data->windowName = w->GetWindowName();
    windows[w] = data;
  }
  chooser.Fill(ListedWindows());
  if (pathWindow != nullptr) chooser.Select(pathWindow);
  OnSelChangeWindow();
}

void QVFormWindows::OnSelChangeWindow() {
  QVBaseWnd2* w = chooser.GetSafeHwnd() ? chooser.GetSelectedWindow() : nullptr;
  if (w == nullptr || (current && current->window == w)) return;
  auto it = windows.find(w);
  if (it == windows.end() || !it->second) return;
  const std::shared_ptr<WindowData> data = it->second;
  if (!data->title.empty()) SessionDebugLog("CONFIG WINDOWS:", data->title + " window selected");
  if (current) current->selectedIndex = currentIndex;
  if (!data->pagesMade) {
    data->pagesMade = true;
    int selected = 0;
    const SettingsPageList list = w->CreateSettingsForm();
    for (size_t i = 0; i < list.size(); ++i) {
      const auto& [caption, page] = list[i];
      data->tabButtons.push_back(std::make_shared<QVTabButton>(
          caption, [this](QVTabButton& b) { SelectTabById(b.GetDlgCtrlID()); }, true));
      auto holder = std::make_shared<QVFormWindowPage>(page, this);
      if (hasTarget && caption == targetPage) {
        hasTarget = false;
        holder->openPath = openPath;
        selected = static_cast<int>(i);
      }
      data->pageObjects.push_back(std::move(holder));
    }
    data->selectedIndex = selected;
  }
  current = data;
  ReplacePages(data->tabButtons, data->pageObjects, data->selectedIndex);
  LogPagePlaces();
}

void QVFormWindows::LogPagePlaces() {
  // Where each of the window's page tabs sits (dialog client coordinates), for whoever drives
  // the dialog from outside.
  CWnd* dialog = GetParent();
  if (!GetSafeHwnd() || dialog == nullptr) return;
  std::string line = "Page Places:";
  for (auto& b : tabButtons) {
    if (!b->GetSafeHwnd()) continue;
    RECT r{};
    b->GetWindowRect(&r);
    dialog->ScreenToClient(&r);
    line += " " + b->caption + "=" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
            std::to_string(r.right - r.left) + "," + std::to_string(r.bottom - r.top) + ";";
  }
  SessionDebugLog("CONFIG WINDOWS:", line);
}

void QVFormWindows::PassValues(QVConfig* config) {
  QVTabFormWithTabs2::PassValues(config);
  // The saves may have let a window go: the ones still here are told.
  std::vector<QVBaseWnd2*> shown;
  for (const auto& [w, data] : windows) shown.push_back(w);
  for (QVBaseWnd2* w : shown)
    if (windows.count(w)) w->ScheduleSettingsApply();
}

bool QVFormWindows::OKToCancel() {
  // A page answers with the event loop running, where a window may close and take its pages
  // out of the list: the walk goes over the windows as they were, each held until it is done.
  std::vector<std::shared_ptr<WindowData>> asked;
  for (const auto& [w, data] : windows) asked.push_back(data);
  bool all = true;
  for (const auto& data : asked)
    for (const auto& page : std::vector<std::shared_ptr<QVTabForm>>(data->pageObjects))
      all = page->OKToCancel() && all;
  return all;
}

void QVFormWindows::OnWindowLeaving(QVBaseWnd2* w) {
  auto it = windows.find(w);
  if (it == windows.end()) return;
  const std::shared_ptr<WindowData> data = it->second;
  windows.erase(it);
  for (const auto& page : data->pageObjects) static_cast<QVFormWindowPage&>(*page).WindowGone();
  if (current == data) {
    current.reset();
    ReplacePages({}, {}, -1);
  }
  if (chooser.GetSafeHwnd()) {
    QVBaseWnd2* shown = current ? current->window : nullptr;
    chooser.ResetContent();
    chooser.Fill(ListedWindows());
    chooser.Select(shown);
  }
  if (!current) OnSelChangeWindow();
}

BOOL QVFormWindows::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kChooser && HIWORD(wParam) == CBN_SELCHANGE) {
    OnSelChangeWindow();
    return TRUE;
  }
  return QVTabFormWithTabs2::OnCommand(wParam, lParam);
}

}  // namespace nbui::settings
