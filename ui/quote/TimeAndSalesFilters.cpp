// The time and sales "Filters" page.
#include "ui/quote/TimeAndSalesFilters.h"

#include "config/QVConfigQuotes.h"
#include "config/QVConfigSections.h"
#include "platform/gui/Dialog.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/QVResources.h"
#include "ui/frame/base/SettingsPageTemplate.h"
#include "ui/quote/TimeAndSalesWnd.h"

using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;
using nbui::frame::SettingsPageTemplate;

using nbconfig::QVConfig;
using nbconfig::QuotesOf;
using plat::BS_OWNERDRAW;
using plat::CFont;
using plat::CWnd;
using plat::DialogTemplate;
using plat::LBS_NOTIFY;
using plat::LBS_OWNERDRAWFIXED;
using plat::LB_SETITEMHEIGHT;
using nbui::controls::CheckItem;
using nbui::controls::CheckListBox;
using nbui::controls::CheckTextItem;
using nbui::controls::GetFont;
using nbui::controls::QVResources;

using nbui::settings::QVTabForm;
using nbui::settings::QVWindowsTabForm;

namespace DpiPoints = nbrt::DpiPoints;

namespace nbui::quote {

namespace {

// The checked texts of a list; every item checked stands for all, which is stored empty.
std::set<std::string> TsCheckedOrAll(CheckListBox& list, const std::set<std::string>& all) {
  // Works on texts, not rows, so two checked items with the same text count once.
  std::set<std::string> checked;
  for (int i = 0; i < list.GetCount(); ++i)
    if (CheckItem* item = list.ItemAt(i); item && item->checked) checked.insert(item->Text());
  // With all = {A, B}, checking only A returns {A}, while checking both returns {}. Checking
  // neither also gives {}, so a list with nothing checked is stored as "all" and comes back fully
  // checked through TsCheckFrom.
  return checked == all ? std::set<std::string>{} : checked;
}

// Every item whose text is in the set is checked; an empty set checks every item.
void TsCheckFrom(CheckListBox& list, const std::set<std::string>& chosen) {
  for (int i = 0; i < list.GetCount(); ++i)
    if (CheckItem* item = list.ItemAt(i)) item->checked = chosen.empty() || chosen.count(item->Text()) > 0;
  // The flags are set directly on the items, so the list must be told to repaint; before its
  // window exists there is nothing to repaint.
  if (list.GetSafeHwnd()) list.Invalidate(FALSE);
}

void TsFill(CheckListBox& list, const std::set<std::string>& items) {
  for (const std::string& text : items) list.AddItem(std::make_unique<CheckTextItem>(text));
}

}  // namespace

void QVFormWindowsTimeAndSales::RegisterTemplate() {
  // The static initializer runs the lambda on the first call only, so each later form reuses the
  // same registered template.
  static const bool registered = [] {
    DialogTemplate t = SettingsPageTemplate(383, 126, 10);
    const DWORD list = LBS_OWNERDRAWFIXED | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP;
    t.items = {{"LISTBOX", "", kCentersList, list, 14, 15, 37, 80},
               {"LISTBOX", "", kSourcesList, list, 193, 15, 37, 80},
               // One line each: drawn, a lone carriage return broke no line ("Show trades oth").
               {"BUTTON", "Show trades\nother\nmarkets not\nlisted", kShowOtherBox,
                BS_OWNERDRAW | WS_TABSTOP, 60, 34, 53, 38}};
    plat::RegisterDialogTemplate(kTemplate, t);
    return true;
  }();
  (void)registered;
}

// The comma expression registers the template before the base constructor receives kTemplate. The
// controls are members, built after the base, so they are bound to their ids in the body.
QVFormWindowsTimeAndSales::QVFormWindowsTimeAndSales(QVTimeAndSalesWnd& w, CWnd* parent)
    : QVWindowsTabForm((RegisterTemplate(), &w), kTemplate,
                       QVResources::Get().GetFormLayout("QVFormWindowsTimeAndSales"), parent),
      window(w),
      sourcesList(0),
      centersList(0),
      showOtherBox(0xFFFFFF, QVTabForm::kDarkBackground, 2, true) {
  // Without a configuration the set stays empty, the centres list gets no rows, and PassValues
  // then stores an empty set for it.
  if (QVConfig* c = window.Config()) allCenters = QuotesOf(c)->MarketCenters.value;
  SetControlObject(kSourcesList, &sourcesList);
  SetControlObject(kCentersList, &centersList);
  SetControlObject(kShowOtherBox, &showOtherBox);
}

QVFormWindowsTimeAndSales::~QVFormWindowsTimeAndSales() {
  // Destroys the window while the list and check box members still exist, since members are
  // destroyed only after this body ends.
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL QVFormWindowsTimeAndSales::OnInitDialog() {
  QVWindowsTabForm::OnInitDialog();
  CFont* pageFont = GetFont();
  for (CheckListBox* list : {&sourcesList, &centersList}) {
    if (pageFont) list->font = pageFont;
    // For a fixed-height owner-drawn list, index 0 sets the height of every row.
    list->SendMessage(LB_SETITEMHEIGHT, 0, DpiPoints::ToPixels(14));
  }
  // The rows must exist before InitValues can check them or PassValues can read them; an unfilled
  // list would read as "all".
  TsFill(sourcesList, allSources);
  TsFill(centersList, allCenters);
  sourcesList.RecalcItemHeight();
  centersList.RecalcItemHeight();
  // Hidden, yet still loaded and saved with the page. Its one entry, ISLD, yields an empty set
  // whether checked or not.
  sourcesList.ShowWindow(SW_HIDE);
  return TRUE;
}

void QVFormWindowsTimeAndSales::InitValues(QVConfig* c) {
  QVWindowsTabForm::InitValues(c);
  auto& d = window.Impl();
  TsCheckFrom(sourcesList, d.sources.value);
  TsCheckFrom(centersList, d.centers.value);
  // The given configuration wins over the window's own, but only for the switch; both filter sets
  // come from the window itself. With neither configuration the box is unchecked.
  QVConfig* config = c ? c : window.Config();
  showOtherBox.checked = config && QuotesOf(config)->ShowOtherMktTrades.value;
  if (showOtherBox.GetSafeHwnd()) showOtherBox.Invalidate(FALSE);
}

void QVFormWindowsTimeAndSales::PassValues(QVConfig* c) {
  QVWindowsTabForm::PassValues(c);
  auto& d = window.Impl();
  d.sources.Set(TsCheckedOrAll(sourcesList, allSources), true);
  d.centers.Set(TsCheckedOrAll(centersList, allCenters), true);
  QVConfig* config = c ? c : window.Config();
  // The window's filters are already stored by now; only the switch is skipped.
  if (!config) return;
  auto& showOther = QuotesOf(config)->ShowOtherMktTrades;
  // A program-wide switch: every time and sales window follows it.
  if (showOtherBox.checked != showOther.value) showOther.Set(showOtherBox.checked, true);
}

TimeAndSalesFiltersPage::TimeAndSalesFiltersPage(QVTimeAndSalesWnd& w, CWnd*)
    : FormHostPage(kTemplate, w, [](QVBaseWnd2& window, CWnd* parent) {
        // The downcast holds because the window handed to the host is the QVTimeAndSalesWnd passed
        // as w.
        return std::make_unique<QVFormWindowsTimeAndSales>(static_cast<QVTimeAndSalesWnd&>(window), parent);
      }) {}

void InstallTimeAndSalesFiltersPage() {
  // The lambda captures nothing, so the stored maker depends on no object's lifetime; window and
  // parent arrive with each call.
  TimeAndSalesPageMaker::Instance().filters = [](QVTimeAndSalesWnd& window, CWnd* parent) {
    return std::make_shared<TimeAndSalesFiltersPage>(window, parent);
  };
}

}  // namespace nbui::quote
