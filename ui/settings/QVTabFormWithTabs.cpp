#include "ui/settings/QVTabFormWithTabs.h"

#include <algorithm>

#include "runtime/DpiPoints.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/ClickText.h"
#include "ui/settings/PageParts.h"
#include "ui/settings/QVOptionsDlg.h"

using nbconfig::QVConfig;

using plat::BS_OWNERDRAW;
using plat::CDialog;
using plat::CRect;
using plat::CWnd;
using plat::POINT;
using plat::RECT;
using nbui::draw::ClickText;
using nbui::controls::FormLayout;
using nbui::controls::QVResources;
using nbui::controls::QVTabButton;

namespace nbui::settings {

namespace DpiPoints = nbrt::DpiPoints;

namespace {

// Containers sit this far (1/96 inch) from their parent's left edge.
constexpr double kContainerLeft = 17;

ClickText* TabLook(const QVTabButton& b, bool endOfRow) {
  return QVResources::Get().buttonLooks[b.alternateLooks ? (endOfRow ? 7 : 4) : (endOfRow ? 3 : 0)].get();
}

void PlainLook(QVTabButton& b) { b.currentLook = TabLook(b, false); }
void EndOfRowLook(QVTabButton& b) { b.currentLook = TabLook(b, true); }

void MarkSelected(QVTabButton& b, bool selected, CWnd* dialog) {
  b.isCurrent = selected;
  b.UpdatePosition(dialog);
  if (b.GetSafeHwnd() != nullptr) b.Invalidate(FALSE);
}

}  // namespace

// ---- QVTabFormWithTabs ----

QVTabFormWithTabs::QVTabFormWithTabs(UINT templateId, std::shared_ptr<FormLayout> layout, CWnd* parent)
    : QVTabForm(templateId, std::move(layout), parent) {
  leftOffset = kContainerLeft;
}

BOOL QVTabFormWithTabs::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!tabButtons.empty()) {
    // One row: a row count of none would place the buttons above the page's top edge.
    for (auto& b : tabButtons) b->Place(0, 1, nullptr);
    int x = 0;
    bool first = true;
    for (auto& b : tabButtons) {
      if (!b->shown) continue;
      if (first) b->SetFirstInRow();
      first = false;
      b->LayoutInRow(x, 1);
    }
    SelectTab(0);
  }
  return TRUE;
}

bool QVTabFormWithTabs::SelectTab(int index) {
  if (index < 0 || index >= static_cast<int>(tabButtons.size()) || tabButtons[index]->isCurrent) return false;
  if (currentTabButton) {
    BeforeTabChange();
    MarkSelected(*currentTabButton, false, this);
  }
  currentTabButton = tabButtons[index];
  MarkSelected(*currentTabButton, true, this);
  currentIndex = index;
  if (Layout() && Layout()->background) {
    const RECT r = Layout()->background->Rect();
    Service().Invalidate(POINT{r.left, r.top}, POINT{r.right, r.bottom});
  }
  AfterTabChange();
  return true;
}

void QVTabFormWithTabs::SelectTabById(int controlId) {
  for (size_t i = 0; i < tabButtons.size(); ++i)
    if (tabButtons[i]->GetSafeHwnd() != nullptr && tabButtons[i]->GetDlgCtrlID() == controlId) {
      SelectTab(static_cast<int>(i));
      return;
    }
}

// ---- QVTabFormWithTabs2 ----

QVTabFormWithTabs2::QVTabFormWithTabs2(UINT templateId, std::shared_ptr<FormLayout> layout, UINT initialTabId,
                                       CWnd* parent)
    : QVTabForm(templateId, std::move(layout), parent),
      initialTabId(initialTabId),
      rowWidthLimit(DpiPoints::ToPixels(770)) {
  leftOffset = kContainerLeft;
}

BOOL QVTabFormWithTabs2::OnInitDialog() {
  CDialog::OnInitDialog();
  created = true;
  LayoutTabs();
  UINT id = initialTabId;
  if (id == 0 && !tabButtons.empty() && tabButtons.front()->GetSafeHwnd() != nullptr)
    id = static_cast<UINT>(tabButtons.front()->GetDlgCtrlID());
  if (id != 0) SelectTabById(static_cast<int>(id));
  return TRUE;
}

int QVTabFormWithTabs2::IndexOf(const QVTabButton* button) const {
  for (size_t i = 0; i < tabButtons.size(); ++i)
    if (tabButtons[i].get() == button) return static_cast<int>(i);
  return -1;
}

void QVTabFormWithTabs2::AddPage(std::shared_ptr<QVTabButton> button, std::shared_ptr<QVTabForm> page, bool select) {
  tabButtons.push_back(std::move(button));
  pages.push_back(std::move(page));
  LayoutTabs();
  if (select) SelectTab(static_cast<int>(tabButtons.size()) - 1);
}

std::shared_ptr<QVTabButton> QVTabFormWithTabs2::AddSubTab(const std::string& caption, UINT controlId,
                                                         std::shared_ptr<QVTabForm> page) {
  auto button = std::make_shared<QVTabButton>(caption, [this](QVTabButton& b) { SelectTabById(b.GetDlgCtrlID()); }, true);
  if (controlId != 0) SetControlObject(controlId, button.get());
  AddPage(button, std::move(page), false);
  return button;
}

QVTabFormWithTabs2::Pair QVTabFormWithTabs2::RemovePage(int index) {
  if (index < 0 || index >= static_cast<int>(tabButtons.size())) return {};
  Pair removed{tabButtons[index], pages[index]};
  tabButtons.erase(tabButtons.begin() + index);
  pages.erase(pages.begin() + index);
  const bool wasCurrent = index == currentIndex;
  if (index < currentIndex) --currentIndex;  // the same sub-page keeps its index
  if (wasCurrent) {
    // A page on its way out has no say in what is shown next.
    removed.first->isCurrent = false;
    currentTabButton.reset();
    currentPage.reset();
    currentIndex = -1;
  }
  LayoutTabs();
  if (wasCurrent) SelectTab(0);
  if (removed.first->GetSafeHwnd() != nullptr) {
    removed.first->ShowWindow(SW_HIDE);
    removed.first->EnableWindow(FALSE);
  }
  if (removed.second) removed.second->Deactivate();
  return removed;
}

QVTabFormWithTabs2::Pair QVTabFormWithTabs2::RemovePageByButton(QVTabButton* button) {
  const int index = IndexOf(button);
  return index < 0 ? Pair{} : RemovePage(index);
}

bool QVTabFormWithTabs2::ReplacePages(std::vector<std::shared_ptr<QVTabButton>> buttons,
                                      std::vector<std::shared_ptr<QVTabForm>> newPages, int index) {
  if (currentTabButton) {
    BeforeTabChange();
    MarkSelected(*currentTabButton, false, this);
    currentTabButton.reset();
    currentIndex = -1;
  }
  if (currentPage) {
    const std::shared_ptr<QVTabForm> leaving = std::move(currentPage);
    leaving->Deactivate();
  }
  for (auto& p : pages)
    if (p && p->GetSafeHwnd() != nullptr) p->ShowWindow(SW_HIDE);
  for (auto& b : tabButtons)
    if (b->GetSafeHwnd() != nullptr) b->ShowWindow(SW_HIDE);
  tabButtons = std::move(buttons);
  pages = std::move(newPages);
  pages.resize(tabButtons.size());
  LayoutTabs();
  return SelectTab(index);
}

bool QVTabFormWithTabs2::SelectTab(int index) {
  if (index < 0 || index >= static_cast<int>(tabButtons.size())) return false;
  const std::shared_ptr<QVTabButton> button = tabButtons[index];
  if (button->isCurrent) return false;
  if (button->GetSafeHwnd() != nullptr && !button->IsWindowEnabled()) return false;
  // The page left answers and saves with the event loop running (a page waits for its view):
  // it is held until it returns, and the pages it was among may be replaced meanwhile.
  const auto stillThere = [&] { return index < static_cast<int>(tabButtons.size()) && tabButtons[index] == button; };
  if (const std::shared_ptr<QVTabForm> leaving = currentPage; leaving && !leaving->OKToCloseOut()) return false;
  if (!stillThere()) return false;
  if (currentTabButton) {
    BeforeTabChange();
    MarkSelected(*currentTabButton, false, this);
  }
  currentTabButton = button;
  MarkSelected(*button, true, this);
  if (button->row != 0) SwapRowWithFirst(button->row);
  if (const std::shared_ptr<QVTabForm> leaving = currentPage) leaving->Deactivate();
  if (!stillThere()) return false;
  const std::shared_ptr<QVTabForm> page = pages[index];
  currentPage = page;
  if (page) page->Activate(rowCount);
  if (currentTabButton == button) {
    currentIndex = index;
  } else if (page) {
    page->Deactivate();  // a selection made while it was shown won
  }
  AfterTabChange();
  SessionDebugLog("CONFIG DLG:", "Sub-page " + button->caption + " opened");
  LogSubTabPlaces();
  // Before its own first placing the container is still of its template's size: its
  // RefreshPage tells the sub-page shown then.
  if (page && currentPage == page && positioned) pageparts::LogShown(*this, *page, button->caption);
  return true;
}

void QVTabFormWithTabs2::LogSubTabPlaces() {
  // Where each sub-tab sits now (client coordinates of the top window), for whoever drives
  // the dialog from outside.
  if (!GetSafeHwnd()) return;
  CWnd* top = this;
  while (CWnd* up = top->GetParent()) top = up;
  std::string line = "Sub-page places:";
  for (auto& b : tabButtons) {
    if (!b->GetSafeHwnd()) continue;
    RECT r{};
    b->GetWindowRect(&r);
    top->ScreenToClient(&r);
    line += " " + b->caption + "=" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
            std::to_string(r.right - r.left) + "," + std::to_string(r.bottom - r.top) + ";";
  }
  SessionDebugLog("CONFIG DLG:", line);
}

void QVTabFormWithTabs2::SelectTabById(int controlId) {
  for (size_t i = 0; i < tabButtons.size(); ++i)
    if (tabButtons[i]->GetSafeHwnd() != nullptr && tabButtons[i]->GetDlgCtrlID() == controlId) {
      SelectTab(static_cast<int>(i));
      return;
    }
}

void QVTabFormWithTabs2::SwapRowWithFirst(int row) {
  for (auto& b : tabButtons) {
    if (b->row == row)
      b->Place(0, rowCount, this);
    else if (b->row == 0)
      b->Place(row, rowCount, this);
  }
}

void QVTabFormWithTabs2::RefreshPage(QVConfig*) {
  if (currentPage) currentPage->Activate(rowCount);
  LogSubTabPlaces();  // placed by now
  if (currentPage && currentTabButton) pageparts::LogShown(*this, *currentPage, currentTabButton->caption);
}

void QVTabFormWithTabs2::PassValues(QVConfig*) {
  // A page's save can replace the pages (its window rebuilds its settings book): the walk
  // goes over the pages as they were, each kept alive until it has saved.
  const std::vector<std::shared_ptr<QVTabForm>> shown = pages;
  for (const auto& p : shown)
    if (p && p->GetSafeHwnd() != nullptr) p->PassValues(Config());
}

bool QVTabFormWithTabs2::OKToCloseOut() {
  const std::shared_ptr<QVTabForm> page = currentPage;  // held while it answers
  return !page || page->OKToCloseOut();
}

void QVTabFormWithTabs2::LayoutTabs() {
  if (!created) return;
  rowCount = 1;
  int x = firstRowStart;
  for (auto& b : tabButtons) {
    if (b->GetSafeHwnd() == nullptr) {
      if (!b->onClick) b->onClick = [this](QVTabButton& clicked) { SelectTab(IndexOf(&clicked)); };
      b->Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 10, 10), this, ++lastControlId);
    }
    b->ShowWindow(SW_SHOW);
    PlainLook(*b);
    b->row = 0;
    b->LayoutInRow(x, rowCount);
  }

  long long running = 0, total = 0;
  for (auto& b : tabButtons) {
    total += b->normalWidth;
    running += b->normalWidth;
    if (running > rowWidthLimit) {
      ++rowCount;
      running = b->normalWidth;
    }
  }
  const long long target = total / rowCount;

  // Rows fill up to about the target width; row 0 is the one next to the page.
  long long accumulated = 0;
  int row = 0;
  for (size_t i = 0; i < tabButtons.size(); ++i) {
    QVTabButton& b = *tabButtons[i];
    if (accumulated == 0) b.SetFirstInRow();
    const long long before = accumulated;
    accumulated += b.normalWidth;
    b.row = row;
    if (accumulated < target || row + 1 >= rowCount) continue;
    if (before > 0 && (before > target || accumulated >= rowWidthLimit)) {
      ++row;  // this button opens the next row
      b.row = row;
      b.SetFirstInRow();
      EndOfRowLook(*tabButtons[i - 1]);
      accumulated = b.normalWidth;
    } else {
      if (row + 1 < rowCount) EndOfRowLook(b);  // closes this row
      ++row;
      accumulated = 0;
    }
  }

  // Each row runs from the first row start; the selected button's row is next to the page.
  for (int r = 0; r < rowCount; ++r) {
    int rx = firstRowStart;
    for (auto& b : tabButtons)
      if (b->row == r) b->LayoutInRow(rx, rowCount);
  }
  if (currentTabButton && currentTabButton->row != 0) SwapRowWithFirst(currentTabButton->row);
  for (auto& b : tabButtons) b->UpdatePosition(this);
}

}  // namespace nbui::settings
