#include "ui/settings/quote/EqLevel1Page.h"

#include <stdexcept>
#include <vector>

#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigSettings.h"
#include "config/QuoteWindowSettings.h"
#include "net/NetLog.h"
#include "platform/gui/DC.h"
#include "platform/gui/GdiObjects.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/NBFont.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/SettingsDialogLook.h"
#include "ui/frame/base/SettingsPageTemplate.h"
#include "ui/quote/QVQuoteWnd.h"
#include "ui/quote/QuoteFontTable.h"

using nbui::frame::SettingsPageTemplate;

using nbconfig::BuiltInStockL1Catalogue;
using nbconfig::ConfigValueRgb;
using nbconfig::ConfigValueVector;
using nbconfig::DefaultStockL1FieldsText;
using nbconfig::QVConfig;
using nbconfig::QVConfigMMBoxes;
using nbconfig::QVConfigSettings;
using nbconfig::QuoteWindowSettings;
using nbconfig::l1FieldList;
using plat::BS_OWNERDRAW;
using plat::CDC;
using plat::CFont;
using plat::CWnd;
using plat::DialogItemTemplate;
using plat::DialogTemplate;
using plat::LBS_HASSTRINGS;
using plat::LBS_NOTIFY;
using plat::LBS_OWNERDRAWFIXED;
using plat::MSG;
using plat::RECT;
using plat::SS_LEFT;
using plat::SS_NOTIFY;
using plat::SS_OWNERDRAW;
using plat::STN_CLICKED;
using nbui::quote::BuildL1CatalogueText;
using nbui::quote::BuildL1LayoutText;
using nbui::quote::L1Layout;
using nbui::quote::L1LayoutEdit;
using nbui::quote::L1LayoutEditor;
using nbui::quote::L1TextHead;
using nbui::quote::ParseL1Layout;
using nbui::quote::QVQuoteWnd;
using nbui::quote::QuoteFont;
using nbui::quote::RebuildQuoteFontsText;
using nbui::controls::CShadeButtonST;
using nbui::controls::NBFont;
using nbui::controls::QVCheckBox;
using nbui::controls::QVResources;
namespace ctl = nbui::controls::ctl;

namespace nbui::settings {

namespace {

constexpr COLORREF L1PagekWhite = 0xFFFFFF;
constexpr DWORD L1PagekDrawn = WS_VISIBLE | SS_OWNERDRAW;
constexpr DWORD L1PagekButton = WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
constexpr DWORD L1PagekLabel = WS_VISIBLE | SS_LEFT;

bool L1PageIsLevel2Entry(const std::string& entry) { return entry.find("Q2L2") != std::string::npos; }

COLORREF L1PageEntry1(const ConfigValueVector<ConfigValueRgb>& list) {
  return list.Count() > 1 ? static_cast<COLORREF>(list.elements[1].value.value) : 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(QVFormWindowsEqLevel1, QVMMBoxes2TabForm)
  ON_WM_DRAWITEM()
  ON_WM_CTLCOLOR()
  ON_CONTROL(STN_CLICKED, QVFormWindowsEqLevel1::kLabelSample, &QVFormWindowsEqLevel1::OnChooseLabelFont)
  ON_CONTROL(STN_CLICKED, QVFormWindowsEqLevel1::kDataSample, &QVFormWindowsEqLevel1::OnChooseDataFont)
  ON_BN_CLICKED(QVFormWindowsEqLevel1::kLevel1Setup, &QVFormWindowsEqLevel1::OnLevel1Setup)
  ON_BN_CLICKED(QVFormWindowsEqLevel1::kLevel2Setup, &QVFormWindowsEqLevel1::OnLevel2Setup)
  ON_BN_CLICKED(QVFormWindowsEqLevel1::kUseDefault, &QVFormWindowsEqLevel1::OnUseDefault)
  ON_BN_CLICKED(QVFormWindowsEqLevel1::kAligned, &QVFormWindowsEqLevel1::OnToggleAlignment)
  ON_BN_CLICKED(QVFormWindowsEqLevel1::kBestFit, &QVFormWindowsEqLevel1::OnToggleAlignment)
END_MESSAGE_MAP()

const DialogTemplate& QVFormWindowsEqLevel1::Template() {
  static const DialogTemplate tmpl = [] {
    DialogTemplate t = SettingsPageTemplate(486, 138, 8);
    t.items = {
        {"STATIC", "Level 1 fields (right-click in the template to set vertical spacing between the rows)", 0xFFFF,
         L1PagekLabel, 16, 2, 460, 8},
        {"STATIC", "", kColumnStrip, L1PagekDrawn, 27, 12, 229, 5},
        {"STATIC", "", kTemplateGrid, L1PagekDrawn | SS_NOTIFY, 27, 18, 229, 103},
        {"STATIC", "", kLeftArrow, L1PagekDrawn | SS_NOTIFY, 16, 58, 9, 12},
        {"STATIC", "", kRightArrow, L1PagekDrawn | SS_NOTIFY, 258, 58, 9, 12},
        {"STATIC", "Data fields", 0xFFFF, L1PagekLabel, 270, 81, 58, 8},
        {"LISTBOX", "", kFieldList,
         WS_VISIBLE | WS_VSCROLL | WS_BORDER | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY, 270, 12, 58, 67},
        {"STATIC", "Drag desired data fields in/out of the  template", 0xFFFF, L1PagekLabel, 270, 92, 62, 30},
        {"BUTTON", "Use default", kUseDefault, L1PagekButton, 336, 12, 70, 14},
        {"BUTTON", "Level 1 Fonts and Colors", kLevel1Setup, L1PagekButton, 336, 30, 140, 14},
        {"BUTTON", "Level 2 Design, Fonts and Colors", kLevel2Setup, L1PagekButton, 336, 48, 140, 14},
        {"BUTTON", "Show Net Imbalance popup field", kNetImbalance, L1PagekButton, 336, 68, 140, 10},
        {"BUTTON", "Aligned columns", kAligned, L1PagekButton, 336, 82, 76, 10},
        {"STATIC", "or", 0xFFFF, L1PagekLabel, 414, 83, 10, 8},
        {"BUTTON", "Best fit", kBestFit, L1PagekButton, 426, 82, 50, 10},
        {"STATIC", "Labels:", 0xFFFF, L1PagekLabel, 336, 100, 28, 8},
        {"STATIC", "", kLabelSample, L1PagekDrawn | SS_NOTIFY, 366, 97, 60, 13},
        {"STATIC", "Data:", 0xFFFF, L1PagekLabel, 336, 116, 28, 8},
        {"STATIC", "", kDataSample, L1PagekDrawn | SS_NOTIFY, 366, 113, 60, 13},
    };
    plat::RegisterDialogTemplate(QVMMBoxes2TabForm::kTemplate, t);
    return t;
  }();
  return tmpl;
}

QVFormWindowsEqLevel1::QVFormWindowsEqLevel1(CWnd* owner)
    : QVMMBoxes2TabForm((Template(), QVResources::Get().GetFormLayout("Level1Layout")), owner),
      netImbalance_(L1PagekWhite, ctl::kSettingsDialogBack, 0, false) {
  L1LayoutEdit& edit = editor.edit;
  if (config) {
    const L1Layout live = ParseL1Layout(config->QuoteSettings().level1Layout);
    edit.committed = live.rows;
    edit.spacing = live.spacing;
    initialNetImbalance_ = live.showNetImbalance;
    initialAligned_ = live.alignedColumns;
    edit.catalogue = config->l1FieldCatalogue;
  }
  if (edit.catalogue.fields.empty()) edit.catalogue = BuiltInStockL1Catalogue();
  edit.displayed = edit.committed;
  edit.aligned = initialAligned_;
}

QVFormWindowsEqLevel1::~QVFormWindowsEqLevel1() {
  // A font chosen but never committed (the dialog was cancelled) is not kept for the next look.
  for (NBFont* font : {labelFont_.get(), dataFont_.get()})
    if (font && font->pending) font->CommitPending(false);
  DestroyWindow();
}

CWnd* QVFormWindowsEqLevel1::CreateControlObject(const DialogItemTemplate& item) {
  if (CWnd* own = editor.ControlFor(item.id)) return own;
  switch (item.id) {
    case kNetImbalance: return &netImbalance_;
    case kUseDefault: return &useDefault_;
    case kLevel1Setup: return &level1_;
    case kLevel2Setup: return &level2_;
    default: return nullptr;
  }
}

QVCheckBox& QVFormWindowsEqLevel1::Box(int id) {
  return id == kNetImbalance ? netImbalance_ : id == kAligned ? editor.aligned : editor.bestFit;
}

BOOL QVFormWindowsEqLevel1::OnInitDialog() {
  QVMMBoxes2TabForm::OnInitDialog();
  config = Config();
  for (CShadeButtonST* b : {&useDefault_, &level1_, &level2_}) ctl::ShadeSettingsButton(*b);
  netImbalance_.checked = initialNetImbalance_;
  netImbalance_.backgroundColour = ctl::kSettingsDialogBack;
  netImbalance_.ShowWindow(SW_SHOW);
  editor.Init(editor.edit.aligned);
  if (config) {
    background = L1PageEntry1(config->Settings().Q2BgColors);
    inactiveBackground = L1PageEntry1(config->Settings().Q2BgInactiveColors);
  }
  labelFont_ = QuoteFont(config, "Q2L1HDG", "Arial,7,N,N,N,0");
  dataFont_ = QuoteFont(config, "Q2L1DATA", "Arial,8,B,N,N,0");
  return TRUE;
}

// ---- drawing ------------------------------------------------------------------------------

void QVFormWindowsEqLevel1::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  if (editor.Draw(id, dis)) return;
  if (dis == nullptr || (id != kLabelSample && id != kDataSample)) return CWnd::OnDrawItem(id, dis);
  CDC* dc = CDC::FromHandle(dis->hDC);
  const RECT r = dis->rcItem;
  dc->SetBkMode(TRANSPARENT);
  dc->FillSolidRect(&r, background);
  NBFont* font = id == kLabelSample ? labelFont_.get() : dataFont_.get();
  if (!font) return;
  CFont* previous = dc->SelectObject(font->pending ? &font->PendingFont() : &font->Font());
  dc->SetTextColor(font->pending ? font->pendingColor : font->color);
  RECT text = r;
  dc->DrawText(id == kLabelSample ? "LAST" : "22.51", &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOCLIP);
  dc->SelectObject(previous);
}

HBRUSH QVFormWindowsEqLevel1::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (HBRUSH brush = L1LayoutEditor::ControlColour(dc, ctlColor)) return brush;
  return QVMMBoxes2TabForm::OnCtlColor(dc, wnd, ctlColor);
}

BOOL QVFormWindowsEqLevel1::PreTranslateMessage(MSG* msg) { return editor.PreTranslate(msg); }

// ---- buttons ------------------------------------------------------------------------------

void QVFormWindowsEqLevel1::ChooseFont(NBFont* font, const char* caption, int sample) {
  if (!font || !font->Choose(true, caption)) return;
  editor.edit.changed = true;
  if (CWnd* w = GetDlgItem(sample)) w->Invalidate();
}

void QVFormWindowsEqLevel1::OnChooseLabelFont() { ChooseFont(labelFont_.get(), "Level 1 Headings font:", kLabelSample); }
void QVFormWindowsEqLevel1::OnChooseDataFont() { ChooseFont(dataFont_.get(), "Level 1 Data font:", kDataSample); }

void QVFormWindowsEqLevel1::OnUseDefault() {
  const std::string text = kDefaultLayoutText;
  const L1Layout defaults = ParseL1Layout(text.substr(std::string("Q2L1XFLDS:1:").size()));
  editor.edit.committed = editor.edit.displayed = defaults.rows;
  editor.edit.spacing = defaults.spacing;
  QVConfigMMBoxes* mmb = config ? config->MMBoxes() : nullptr;
  l1FieldList catalogue = l1FieldList::Parse(mmb ? mmb->MMB_L1_XFieldsVers3.value : DefaultStockL1FieldsText());
  // Fields the default text does not list keep their built-in entries, so none can be lost.
  const l1FieldList& builtIn = BuiltInStockL1Catalogue();
  for (size_t i = catalogue.fields.size(); i < builtIn.fields.size(); ++i) catalogue.fields.push_back(builtIn.fields[i]);
  editor.edit.catalogue = std::move(catalogue);
  editor.edit.changed = true;
  editor.FillFieldList();
  netImbalance_.checked = false;
  netImbalance_.Invalidate();
  editor.RepaintAll();
}

// ---- leaving ------------------------------------------------------------------------------

bool QVFormWindowsEqLevel1::OKToCloseOut() {
  if (!config) config = Config();
  if (!config || !GetSafeHwnd()) return true;
  QVConfigSettings& s = config->Settings();
  const bool netImbalance = netImbalance_.checked;
  const bool aligned = editor.aligned.checked;
  if (netImbalance != initialNetImbalance_ || aligned != initialAligned_) editor.edit.changed = true;
  for (NBFont* font : {labelFont_.get(), dataFont_.get()})
    if (font && font->pending) {
      editor.edit.changed = true;
      font->CommitPending(true);
    }
  s.Q2Fonts.Set(RebuildQuoteFontsText(config, s.Q2Fonts.value, L1PageIsLevel2Entry), true);

  QuoteWindowSettings& q = config->QuoteSettings();
  q.level1Flags[0] = netImbalance;
  std::string legacy = L1TextHead(s.Q2L1Flds.value);
  if (legacy.empty()) legacy = "Q2L1FLDS:1:";
  for (int32_t f : q.level1Fields) legacy += std::to_string(f) + ",";
  for (size_t i = 0; i < q.level1Flags.size(); ++i) legacy += std::string(i ? "," : "") + (q.level1Flags[i] ? "Y" : "N");
  s.Q2L1Flds.Set(legacy, true);

  const std::string prefix = "Q2L1XFLDS:1:";
  const std::string layout = BuildL1LayoutText(prefix, editor.edit.committed, editor.edit.spacing, netImbalance, editor.edit.aligned);
  s.Q2L1XFlds.Set(layout, true);
  config->SetLevel1Layout(layout.substr(prefix.size()));
  initialNetImbalance_ = netImbalance;
  initialAligned_ = aligned;

  config->l1FieldCatalogue = editor.edit.catalogue;
  if (QVConfigMMBoxes* mmb = config->MMBoxes()) mmb->MMB_L1_XUserFieldsV4.Set(BuildL1CatalogueText(editor.edit.catalogue), true);
  try {
    config->ApplyQuoteSettingsText();
  } catch (const std::runtime_error& e) {
    nbnet::NetLog("Config", e.what());
  }
  for (QVQuoteWnd* w : std::vector<QVQuoteWnd*>(QVQuoteWnd::QuoteWindows()))
    if (w && w->WindowKind() == QVQuoteWnd::kKindMontage) w->TriggerChangeQ2Layout();
  return true;
}

void QVFormWindowsEqLevel1::PassValues(QVConfig* c) {
  QVConfig* target = c ? c : config;
  // Every save of the page gives up the skin's name for the placeholder.
  if (target && target->Settings().Q2CurrentSkin.value != ".")
    target->Settings().Q2CurrentSkin.Set(".", true);
  editor.edit.changed = false;
  QVMMBoxes2TabForm::PassValues(c);
}

}  // namespace nbui::settings
