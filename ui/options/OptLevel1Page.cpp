/*
 * Runs the options level 1 layout editor inside a dialog built from a template in code. The
 * constructor parses the live layout into the editor's edit state, and drawing, dragging and
 * alignment are passed on to the editor, which works on that state alone. The settings stay
 * untouched until OKToCloseOut, which turns the state into the stored texts, the live layout and
 * the numbered field list, and then schedules every options quote window to apply them. The
 * control ids in the template, CreateControlObject and the message map have to agree.
 */
#include "ui/options/OptLevel1Page.h"

#include <vector>

#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigSettings.h"
#include "config/QuoteWindowSettings.h"
#include "platform/gui/DC.h"
#include "platform/gui/GdiObjects.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/SettingsDialogLook.h"
#include "ui/frame/base/SettingsPageTemplate.h"
#include "ui/options/OptionsQuoteWnd.h"
#include "ui/quote/QVL1SetupDlg.h"
#include "ui/quote/QVL2SetupDlg.h"

using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;
using nbui::frame::SettingsPageTemplate;

using nbconfig::DefaultOptionL1Fields;
using nbconfig::QVConfig;
using nbconfig::QVConfigMMBoxes;
using nbconfig::QVConfigSettings;
using nbconfig::QuoteWindowSettings;
using nbconfig::l1FieldList;
using plat::BS_OWNERDRAW;
using plat::CDC;
using plat::CWnd;
using plat::DialogItemTemplate;
using plat::DialogTemplate;
using plat::LBS_HASSTRINGS;
using plat::LBS_NOTIFY;
using plat::LBS_OWNERDRAWFIXED;
using plat::SS_LEFT;
using plat::SS_NOTIFY;
using plat::SS_OWNERDRAW;
using nbui::quote::BuildL1LayoutText;
using nbui::quote::L1Layout;
using nbui::quote::L1LayoutEdit;
using nbui::quote::L1LayoutEditor;
using nbui::quote::L1TextHead;
using nbui::quote::ParseL1Layout;
using nbui::quote::QVL1SetupDlg;
using nbui::quote::QVL2SetupDlg;
using nbui::controls::CShadeButtonST;
using nbui::controls::QVResources;
namespace ctl = nbui::controls::ctl;

using nbui::settings::QVWindowsTabForm;

namespace nbui::options {

namespace {

constexpr DWORD kOptL1Drawn = WS_VISIBLE | SS_OWNERDRAW;
constexpr DWORD kOptL1Button = WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
constexpr DWORD kOptL1Label = WS_VISIBLE | SS_LEFT;
// Heads the stored layout text but not the live one: it is put on when the layout is built and cut
// off by length before the text is parsed or made live.
constexpr const char* kOptL1Prefix = "OPTL1XFLDS:1:";

l1FieldList OptL1Catalogue(QVConfig* c) {
  QVConfigMMBoxes* mmb = c ? c->MMBoxes() : nullptr;
  l1FieldList list = mmb ? mmb->Opt_L1_XUserFieldsV1.value : l1FieldList();
  const l1FieldList& defaults = DefaultOptionL1Fields();
  // A stored list shorter than the defaults is completed from the same positions on. With 18
  // stored fields and 21 defaults, defaults 18 to 20 (counted from 0) are appended and the user's
  // first 18 stay as they are.
  for (size_t i = list.size(); i < defaults.size(); ++i) list.fields.push_back(defaults.fields[i]);
  return list;
}

}  // namespace

// "Align columns" and "Best fit" are two faces of one setting, so both clicks go to the same
// toggle.
BEGIN_MESSAGE_MAP(QVFormWindowsOptLevel1, QVWindowsTabForm)
  ON_WM_DRAWITEM()
  ON_WM_CTLCOLOR()
  ON_BN_CLICKED(QVFormWindowsOptLevel1::kUseDefault, &QVFormWindowsOptLevel1::OnUseDefault)
  ON_BN_CLICKED(QVFormWindowsOptLevel1::kLevel1Setup, &QVFormWindowsOptLevel1::OnLevel1Setup)
  ON_BN_CLICKED(QVFormWindowsOptLevel1::kLevel2Setup, &QVFormWindowsOptLevel1::OnLevel2Setup)
  ON_BN_CLICKED(L1LayoutEditor::kAligned, &QVFormWindowsOptLevel1::OnToggleAlignment)
  ON_BN_CLICKED(L1LayoutEditor::kBestFit, &QVFormWindowsOptLevel1::OnToggleAlignment)
END_MESSAGE_MAP()

const DialogTemplate& QVFormWindowsOptLevel1::Template() {
  // Built and registered once, on the first call; later calls return the same template.
  static const DialogTemplate tmpl = [] {
    DialogTemplate t = SettingsPageTemplate(486, 130, 8);
    // The plain labels share the id 0xFFFF because no code here addresses them. The grid and the
    // arrows are static controls, which report mouse clicks to their parent only with SS_NOTIFY.
    t.items = {
        {"STATIC", "Level 1 fields (right-click in the template to set vertical spacing between the rows)", 0xFFFF,
         kOptL1Label, 7, 3, 330, 8},
        {"STATIC", "", L1LayoutEditor::kColumnStrip, kOptL1Drawn, 18, 15, 229, 5},
        {"STATIC", "", L1LayoutEditor::kTemplateGrid, kOptL1Drawn | SS_NOTIFY, 18, 20, 229, 103},
        {"STATIC", "", L1LayoutEditor::kLeftArrow, kOptL1Drawn | SS_NOTIFY, 7, 60, 9, 12},
        {"STATIC", "", L1LayoutEditor::kRightArrow, kOptL1Drawn | SS_NOTIFY, 249, 60, 9, 12},
        {"LISTBOX", "", L1LayoutEditor::kFieldList,
         WS_VISIBLE | WS_VSCROLL | WS_BORDER | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY, 270, 14, 58, 83},
        {"STATIC", "Data fields", 0xFFFF, kOptL1Label, 270, 99, 58, 8},
        {"STATIC", "Drag desired data fields in/out of the  template", 0xFFFF, kOptL1Label, 343, 94, 130, 16},
        {"BUTTON", "Level 1 Fonts and Colors", kLevel1Setup, kOptL1Button, 342, 14, 136, 13},
        {"BUTTON", "Level 2 Design, Fonts and Colors", kLevel2Setup, kOptL1Button, 342, 29, 136, 13},
        {"BUTTON", "Align columns", L1LayoutEditor::kAligned, kOptL1Button, 343, 60, 80, 10},
        {"STATIC", "or", 0xFFFF, kOptL1Label, 350, 72, 10, 8},
        {"BUTTON", "Best fit", L1LayoutEditor::kBestFit, kOptL1Button, 343, 82, 80, 10},
        {"BUTTON", "Use default layout", kUseDefault, kOptL1Button, 335, 111, 90, 14},
    };
    plat::RegisterDialogTemplate(kTemplateId, t);
    return t;
  }();
  return tmpl;
}

// The comma expression calls Template() for its side effect: the template has to be registered
// before the base class is given its id.
QVFormWindowsOptLevel1::QVFormWindowsOptLevel1(QVOptionsQuote& w, CWnd* parent)
    : QVWindowsTabForm(&w, (Template(), kTemplateId), QVResources::Get().GetFormLayout("OptionsLevel1Layout"), parent),
      window(w) {
  L1LayoutEdit& edit = editor.edit;
  // Without a configuration an empty text is parsed, so the editor still gets a defined state.
  // Committed and displayed rows start out equal.
  const L1Layout live = ParseL1Layout(config ? config->QuoteSettings().optionLevel1Layout : std::string());
  edit.committed = edit.displayed = live.rows;
  edit.spacing = live.spacing;
  edit.aligned = live.alignedColumns;
  edit.catalogue = OptL1Catalogue(config);
}

// The window is destroyed here, while the editor and the buttons still exist. By the time the base
// destructor runs, these members are gone, and messages sent during destruction could no longer
// reach them.
QVFormWindowsOptLevel1::~QVFormWindowsOptLevel1() { DestroyWindow(); }

CWnd* QVFormWindowsOptLevel1::CreateControlObject(const DialogItemTemplate& item) {
  // The editor is asked first, for its own controls; the three buttons of this page follow. Null
  // means that the page keeps no object for the item, as with the labels.
  if (CWnd* own = editor.ControlFor(item.id)) return own;
  switch (item.id) {
    case kUseDefault: return &useDefault_;
    case kLevel1Setup: return &level1_;
    case kLevel2Setup: return &level2_;
    default: return nullptr;
  }
}

BOOL QVFormWindowsOptLevel1::OnInitDialog() {
  QVWindowsTabForm::OnInitDialog();
  config = window.Config();
  for (CShadeButtonST* b : {&useDefault_, &level1_, &level2_}) ctl::ShadeSettingsButton(*b);
  editor.Init(editor.edit.aligned);
  return TRUE;
}

void QVFormWindowsOptLevel1::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  if (!editor.Draw(id, dis)) CWnd::OnDrawItem(id, dis);
}

HBRUSH QVFormWindowsOptLevel1::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (HBRUSH brush = L1LayoutEditor::ControlColour(dc, ctlColor)) return brush;
  return QVWindowsTabForm::OnCtlColor(dc, wnd, ctlColor);
}

void QVFormWindowsOptLevel1::OnLevel1Setup() { QVL1SetupDlg::Open(config); }
void QVFormWindowsOptLevel1::OnLevel2Setup() { QVL2SetupDlg::Open(config); }

void QVFormWindowsOptLevel1::OnUseDefault() {
  // The constant is in the stored form, so its prefix is cut off before parsing. Rows, spacing and
  // catalogue are replaced together because the rows refer to catalogue fields; the field list is
  // then refilled to match. Nothing is saved until the page is left.
  const L1Layout defaults = ParseL1Layout(std::string(kDefaultLayoutText).substr(std::string(kOptL1Prefix).size()));
  editor.edit.committed = editor.edit.displayed = defaults.rows;
  editor.edit.spacing = defaults.spacing;
  editor.edit.catalogue = DefaultOptionL1Fields();
  editor.FillFieldList();
  editor.RepaintAll();
}

bool QVFormWindowsOptLevel1::OKToCloseOut() {
  if (!config) config = window.Config();
  // A page whose window was never created has nothing to commit, and leaving it is still allowed.
  if (!config || !GetSafeHwnd()) return true;
  QVConfigSettings& s = config->Settings();
  QuoteWindowSettings& q = config->QuoteSettings();
  const L1LayoutEdit& edit = editor.edit;
  // The head of the present text is kept and the rest rebuilt from the live settings. With fields
  // 3 and 7 and flags true and false, "3,7,N,Y,N" follows the head.
  std::string legacy = L1TextHead(s.OptL1Flds.value);
  for (int32_t f : q.optionFields) legacy += std::to_string(f) + ",";
  legacy += "N";
  for (bool flag : q.optionFlags) legacy += flag ? ",Y" : ",N";
  s.OptL1Flds.Set(legacy, true);
  // Built from the committed rows, not the displayed ones, while the alignment comes from the
  // check control.
  const std::string layout = BuildL1LayoutText(kOptL1Prefix, edit.committed, edit.spacing, false, editor.aligned.checked);
  s.OptL1XFlds.Set(layout, true);
  config->SetOptLevel1Layout(layout.substr(std::string(kOptL1Prefix).size()));
  if (QVConfigMMBoxes* mmb = config->MMBoxes()) {
    l1FieldList numbered = edit.catalogue;
    // Ids are renumbered by position from 1, so the third field gets id 3. This is done on a copy;
    // the editor's own catalogue keeps its ids.
    for (size_t i = 0; i < numbered.fields.size(); ++i) numbered.fields[i].id = static_cast<int32_t>(i + 1);
    mmb->Opt_L1_XUserFieldsV1.Set(std::move(numbered), true);
  }
  for (QVOptionsQuote* w : OptionsQuoteWindows())
    if (w) w->ScheduleSettingsApply();
  return true;
}

OptLevel1SettingsPage::OptLevel1SettingsPage(QVOptionsQuote& w)
    : FormHostPage(kTemplate, w, [&w](QVBaseWnd2&, CWnd* parent) { return std::make_unique<QVFormWindowsOptLevel1>(w, parent); }) {}

}  // namespace nbui::options
