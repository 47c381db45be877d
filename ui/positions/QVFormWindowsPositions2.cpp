/*
 * Builds a settings page of eight owner-drawn check boxes, each looked up against one of the
 * positions window's own stored values. The constructor registers the dialog layout, then pairs
 * control id, box and value by their shared index in kIds and kKeys. A click goes to the check box
 * list first and to the base form after it. When the values are passed on, the window is told to
 * apply them. PositionsSettingsPage only gives its host a factory for the form.
 */
#include "ui/positions/QVFormWindowsPositions2.h"

#include "platform/gui/Dialog.h"
#include "platform/gui/WinControls.h"
#include "ui/controls/QVResources.h"
#include "ui/positions/QVPositionsWnd2.h"

using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;

using nbconfig::QVConfig;
using nbconfig::ValueBool;
using plat::BS_OWNERDRAW;
using plat::BS_RIGHT;
using plat::CWnd;
using plat::DS_CONTROL;
using plat::DS_SETFONT;
using plat::DialogItemTemplate;
using plat::DialogTemplate;
using nbui::controls::QVCheckBox;
using nbui::controls::QVResources;

using nbui::settings::QVWindowsTabForm;

namespace nbui::positions {

namespace {
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr DWORD kBox = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_RIGHT | BS_OWNERDRAW;
}  // namespace

const DialogTemplate& QVFormWindowsPositions2::Template() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.style = WS_CHILD | WS_CLIPCHILDREN | DS_CONTROL | DS_SETFONT;
    d.cx = 383;
    d.cy = 126;
    d.fontFace = L"Microsoft Sans Serif";
    d.pointSize = 10;
    d.items = std::vector<DialogItemTemplate>{
        {"BUTTON", "Show Closed Positions", kShowClosed, kBox, 12, 12, 89, 8},
        {"BUTTON", "Show Hidden Positions", kShowHidden, kBox, 12, 21, 89, 8},
        {"BUTTON", "Show Mock Positions", kShowMock, kBox, 12, 30, 89, 8},
        {"BUTTON", "Show Phantom Positions", kShowPhantom, kBox, 12, 39, 89, 8},
        {"BUTTON", "Link Filter", kLinkFilter, kBox, 12, 69, 89, 8},
        {"BUTTON", "Summarize All Positions", kSummarizeAll, kBox, 145, 12, 89, 8},
        {"BUTTON", "Summarize Long Positions", kSummarizeLong, kBox, 145, 21, 89, 8},
        {"BUTTON", "Summarize Short Positions", kSummarizeShort, kBox, 145, 30, 89, 8},
    };
    return d;
  }();
  return t;
}

QVFormWindowsPositions2::QVFormWindowsPositions2(QVPositionsWnd2& w, CWnd* parent)
    : QVWindowsTabForm(&w, kTemplate, QVResources::Get().GetFormLayout("QVFormWindowsPositions2"), parent), window(w) {
  // The static's initializer runs on the first construction only, so a page opened again does not
  // register the template twice.
  static const bool registered = [] {
    plat::RegisterDialogTemplate(kTemplate, Template());
    return true;
  }();
  (void)registered;
  for (size_t i = 0; i < boxes.size(); ++i) {
    // Index 4 is the "Link Filter" box, id 11250, key "LF"; reordering kIds or kKeys alone would
    // tie a box to another setting.
    boxes[i] = std::make_unique<QVCheckBox>(kWhite, GetBackgroundColor(), kIds[i], false);
    SetControlObject(kIds[i], boxes[i].get());
    // Where the cast gives null, the box is still made but stays unbound.
    if (auto* value = dynamic_cast<ValueBool*>(window.FindValue(kKeys[i]))) checkBoxes.Add(boxes[i].get(), value);
  }
}

QVFormWindowsPositions2::~QVFormWindowsPositions2() {
  // SetControlObject was given raw pointers to the boxes, so the native window goes while they are
  // still alive.
  if (GetSafeHwnd()) DestroyWindow();
  for (auto& box : boxes) box.reset();
}

void QVFormWindowsPositions2::PassValues(QVConfig* config) {
  QVWindowsTabForm::PassValues(config);
  window.OnEmbedApply();
}

BOOL QVFormWindowsPositions2::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED)
    for (int id : kIds)
      if (LOWORD(wParam) == id) checkBoxes.OnClicked(id);
  return QVWindowsTabForm::OnCommand(wParam, lParam);
}

PositionsSettingsPage::PositionsSettingsPage(QVPositionsWnd2& window)
    : FormHostPage<QVFormWindowsPositions2>(kTemplate, window, [&window](QVBaseWnd2&, CWnd* parent) {
        // The lambda keeps a reference, so the positions window must outlive this page.
        return std::make_unique<QVFormWindowsPositions2>(window, parent);
      }) {}

}  // namespace nbui::positions
