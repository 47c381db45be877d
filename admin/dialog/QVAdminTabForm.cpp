#include "admin/dialog/QVAdminTabForm.h"

#include <mutex>
#include <set>

#include "runtime/DpiPoints.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/SettingsDialogLook.h"

using plat::CBrush;
using plat::CDC;
using plat::CFont;
using plat::CWnd;
using plat::DS_CONTROL;
using plat::DS_SETFONT;
using plat::DialogTemplate;

using nbui::controls::FormLayout;
using nbui::controls::QVCheckBox;
using nbui::controls::QVResources;
namespace ctl = nbui::controls::ctl;

using nbui::settings::QVTabForm;
using nbui::settings::QVTabFormAutoConfig;

namespace DpiPoints = nbrt::DpiPoints;

namespace nbadmin {

namespace {
constexpr int kTabMargin = 10;  // 1/96 inch
}  // namespace

QVAdminTabForm::QVAdminTabForm(UINT templateId, std::shared_ptr<FormLayout> layout, CWnd* host, bool editable)
    : QVTabFormAutoConfig(templateId, std::move(layout), host), editable(editable) {
  leftOffset = kTabMargin;
}

BOOL QVAdminTabForm::OnInitDialog() {
  QVTabFormAutoConfig::OnInitDialog();
  if (!editable) SetReadOnly(true);
  return TRUE;
}

namespace admintab {

DialogTemplate TabTemplate() {
  DialogTemplate t;
  t.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
  t.cx = 383;
  t.cy = 126;
  t.fontFace = L"Microsoft Sans Serif";
  t.pointSize = 10;
  return t;
}

HBRUSH LabelColours(QVTabForm& tab, CDC* dc, CWnd* wnd, UINT ctlColor) {
  const HBRUSH answer = tab.QVTabForm::OnCtlColor(dc, wnd, ctlColor);
  if (ctlColor != CTLCOLOR_STATIC && ctlColor != CTLCOLOR_DLG) return answer;
  if (ctlColor == CTLCOLOR_STATIC && dc != nullptr) {
    dc->SetTextColor(kText);
    dc->SetBkMode(TRANSPARENT);
  }
  CBrush* brush = QVResources::Get().GetBrush(ctl::kSettingsDialogBack);
  return brush ? static_cast<HBRUSH>(*brush) : answer;
}

void UsePageFont(const std::vector<std::unique_ptr<QVCheckBox>>& boxes) {
  CFont* font =
      QVResources::Get().GetFont("Microsoft Sans Serif", DpiPoints::ToPixels(13), false, false, false, false, true);
  for (const auto& box : boxes)
    if (box->GetSafeHwnd() != nullptr) box->SetFont(font, FALSE);
}

std::unique_ptr<QVCheckBox> MakeBox(QVAdminTabForm& tab, UINT id) {
  auto box = std::make_unique<QVCheckBox>(kText, ctl::kSettingsDialogBack, static_cast<int>(id), false);
  tab.SetControlObject(static_cast<int>(id), box.get());
  return box;
}

}  // namespace admintab

}  // namespace nbadmin
