/*
 * Edits an orders window's five filter flags and twelve row colours, writing each change straight
 * into that window. InitValues copies the window's settings into the controls, and PassValues
 * copies the whole set back; clicks on the boxes, the swatches and the reset button reach it
 * through OnCommand. Listeners on the window's state keep other holders of these settings in step,
 * and the page leaves its own out when it made the change. Colours are indexed by state × 3 + side
 * but swatch controls by side × 4 + state, so code crossing between them must convert.
 */
#include "ui/orders/QVFormWindowsOrder.h"

#include "config/QVConfig.h"
#include "config/QVConfigTest.h"
#include "platform/gui/DC.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/WinControls.h"
#include "ui/controls/CColorPickerDlg.h"
#include "ui/controls/QVResources.h"
#include "ui/frame/base/SettingsPageTemplate.h"
#include "ui/orders/QVOrderWnd.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;
using nbui::frame::SettingsPageTemplate;

using nbui::grid::CallbackListener;
using nbconfig::QVConfig;
using nbconfig::Value;
using nbconfig::ValueBool;
using plat::BS_OWNERDRAW;
using plat::CBrush;
using plat::CButton;
using plat::CDC;
using plat::CWnd;
using plat::DialogItemTemplate;
using plat::DialogTemplate;
using plat::IDOK;
using plat::RECT;
using plat::SS_CENTER;
using plat::SS_ETCHEDHORZ;
using plat::SS_ETCHEDVERT;
using nbui::controls::CColorPickerDlg;
using nbui::controls::QVCheckBox;
using nbui::controls::QVResources;

using nbui::settings::QVTabForm;
using nbui::settings::QVWindowsTabForm;

namespace nbui::orders {

using nbrt::order_color;

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr DWORD kBox = BS_OWNERDRAW | WS_TABSTOP;
constexpr DWORD kSwatch = BS_OWNERDRAW | WS_TABSTOP;
// The first five keys run parallel to kBoxIds and boxes. OC has no box and stands last so that
// savedTexts covers it too.
constexpr const char* kKeys[6] = {"SA", "SE", "SC", "ST", "LF", "OC"};
constexpr int kBoxIds[5] = {QVFormWindowsOrder::kShowActive, QVFormWindowsOrder::kShowExecuted,
                            QVFormWindowsOrder::kShowCancelled, QVFormWindowsOrder::kShowTriggered,
                            QVFormWindowsOrder::kLinkFilter};
constexpr const char* kStates[4] = {"Pending", "Partial", "Executed", "Cancelled"};
constexpr const char* kSides[3] = {"Buy", "Sell", "Short Sell"};
constexpr char kSideLetters[3] = {'B', 'S', 'T'};

// Null when the window has no entry under the key or the entry is not a boolean, so callers test
// the result.
ValueBool* BoolOf(QVOrderWnd& w, const char* key) { return dynamic_cast<ValueBool*>(w.FindValue(key)); }

}  // namespace

BEGIN_MESSAGE_MAP(QVFormWindowsOrder, QVWindowsTabForm)
  ON_WM_CTLCOLOR()
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

const DialogTemplate& QVFormWindowsOrder::Template() {
  static const DialogTemplate t = [] {
    DialogTemplate d = SettingsPageTemplate(383, 126, 10);
    d.items = std::vector<DialogItemTemplate>{
        {"BUTTON", "Show Active Orders", kShowActive, kBox, 10, 18, 95, 10},
        {"BUTTON", "Show Executed Orders", kShowExecuted, kBox, 10, 30, 95, 10},
        {"BUTTON", "Show Cancelled Orders", kShowCancelled, kBox, 10, 42, 95, 10},
        {"BUTTON", "Show Triggered", kShowTriggered, kBox, 10, 54, 95, 10},
        {"BUTTON", "Link Filter", kLinkFilter, kBox, 10, 84, 95, 10},
        {"STATIC", "Order Type/ Status", -1, 0, 130, 16, 55, 18},
        {"STATIC", "Buy", -1, SS_CENTER, 188, 20, 30, 8},
        {"STATIC", "Sell", -1, SS_CENTER, 223, 20, 30, 8},
        {"STATIC", "Sell Short", -1, SS_CENTER, 258, 20, 30, 8},
        {"STATIC", "", -1, SS_ETCHEDHORZ, 130, 32, 160, 1},
        {"BUTTON", "Reset to default colors", kReset, BS_OWNERDRAW | WS_TABSTOP, 188, 97, 100, 11},
    };
    // Etched lines between the grid's rows (the one under the column labels above) and
    // between its columns.
    for (int state = 1; state < 4; ++state)
      d.items.push_back({"STATIC", "", -1, SS_ETCHEDHORZ, 130, static_cast<short>(34 + state * 14), 160, 1});
    for (const short x : {186, 220, 255}) d.items.push_back({"STATIC", "", -1, SS_ETCHEDVERT, x, 16, 1, 72});
    // State gives the row and side the column: Executed (2) under Sell (1) lies at x 225, y 64 and
    // gets id kFirstSwatch + 6, which is 11339.
    for (int state = 0; state < 4; ++state) {
      const short y = static_cast<short>(36 + state * 14);
      d.items.push_back({"STATIC", state == 1 ? "Partial Fill" : kStates[state], -1, 0, 130, static_cast<short>(y + 1), 52, 8});
      for (int side = 0; side < 3; ++side)
        d.items.push_back({"BUTTON", "", kFirstSwatch + side * 4 + state, kSwatch,
                           static_cast<short>(190 + side * 35), y, 26, 10});
    }
    // Done in one pass at the end so that it also reaches the items pushed by the loops.
    for (DialogItemTemplate& item : d.items) item.style |= WS_VISIBLE;
    return d;
  }();
  return t;
}

QVFormWindowsOrder::QVFormWindowsOrder(QVOrderWnd& w, CWnd* parent)
    : QVWindowsTabForm(&w, kTemplate, QVResources::Get().GetFormLayout("QVFormWindowsOrder"), parent), window(w) {
  // The static makes the registration happen once, with the first page; later pages use the same
  // template.
  static const bool registered = [] {
    plat::RegisterDialogTemplate(kTemplate, Template());
    return true;
  }();
  (void)registered;
  for (size_t i = 0; i < boxes.size(); ++i) {
    boxes[i] = std::make_unique<QVCheckBox>(kWhite, kPageColour, kBoxIds[i], false);
    SetControlObject(kBoxIds[i], boxes[i].get());
  }
  SetControlObject(kReset, &resetButton);
  for (int id = kFirstSwatch; id <= kLastSwatch; ++id)
    SetControlObject(id, &swatches[static_cast<size_t>(id - kFirstSwatch)]);
  // Taken before a control can write anything, as these texts are what OKToCancel loads back.
  for (size_t i = 0; i < savedTexts.size(); ++i)
    if (Value* v = window.FindValue(kKeys[i])) savedTexts[i] = v->ToText();
  const auto& oc = window.state->OC.value.colors;
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = oc[i / 3][i % 3];
  listener = std::make_shared<CallbackListener>();
  // Reloads the controls when another holder changes the settings. The callback keeps a bare
  // pointer to the page, which is why the destructor drops the listener before anything else.
  listener->callback = [this] { InitValues(config); };
  window.state->listeners.Add(listener);
  // Any answer but IDOK becomes kRefused. Its top byte is set, so it can't equal a 24-bit colour,
  // and black (0) remains a valid choice.
  runColourPicker = [this](COLORREF start, const std::string& name) {
    GraphicsUnits::rgb_color value(start);
    CColorPickerDlg picker(Config(), &value, name, this);
    return picker.DoModal() == IDOK ? static_cast<COLORREF>(value) : kRefused;
  };
}

QVFormWindowsOrder::~QVFormWindowsOrder() {
  listener.reset();  // the list drops the expired entry on its next call
  // The window goes here, while the boxes and buttons tied to its controls still exist; members
  // are destroyed only after this body.
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL QVFormWindowsOrder::OnInitDialog() {
  QVWindowsTabForm::OnInitDialog();
  if (resetButton.GetSafeHwnd()) resetButton.SetShade(7, 4, 30, 28, 0x30A030);
  for (size_t i = 0; i < swatches.size(); ++i)
    if (swatches[i].GetSafeHwnd()) {
      RECT r{};
      swatches[i].GetWindowRect(&r);
      // GetWindowRect answers in screen coordinates, and the stored rectangle is relative to the
      // page.
      ScreenToClient(&r);
      swatchRects[i] = r;
    }
  // Box 3 is "Show Triggered". It is only hidden: InitValues still loads ST into it, so PassValues
  // writes the same value back outside test mode.
  if (!(config && config->Test().TestMode.value) && boxes[3]->GetSafeHwnd()) boxes[3]->ShowWindow(SW_HIDE);
  return TRUE;
}

int QVFormWindowsOrder::SwatchIndexOfControl(int id) {
  if (id < kFirstSwatch || id > kLastSwatch) return -1;
  // Id 11338 is offset 5, so side 1 and state 1, and the index is 1 × 3 + 1 = 4: a partial sell.
  const int side = (id - kFirstSwatch) / 4, state = (id - kFirstSwatch) % 4;
  return state * 3 + side;
}

std::string QVFormWindowsOrder::SwatchName(int index) {
  const int state = index / 3, side = index % 3;
  // Executed is the one state name that starts with a vowel: index 7 is state 2, side 1, "an
  // Executed Sell order".
  const std::string article = state == 2 ? "an " : "a ";
  return article + kStates[state] + " " + kSides[side] + " order";
}

void QVFormWindowsOrder::RepaintSwatch(int index) {
  // The inverse of SwatchIndexOfControl: index 7 is side 1, state 2, hence swatch 1 × 4 + 2 = 6.
  CButton& swatch = swatches[static_cast<size_t>(index % 3 * 4 + index / 3)];
  if (swatch.GetSafeHwnd()) swatch.Invalidate(FALSE);
}

void QVFormWindowsOrder::InitValues(QVConfig* c) {
  QVWindowsTabForm::InitValues(c);
  if (!GetSafeHwnd()) return;
  for (int i = 0; i < 12; ++i) {
    const int state = i / 3, side = i % 3;
    // Pending is active only, Partial is both, Executed is executed only and Cancelled is neither.
    // The window's own colour rule turns these flags and the side letter into the colour.
    const bool active = state < 2, executed = state == 1 || state == 2;
    colours[static_cast<size_t>(i)] =
        window.GetOrderColor(kSideLetters[side], executed, active, false, false, false, false) & 0xFFFFFF;
    RepaintSwatch(i);
  }
  for (size_t i = 0; i < boxes.size(); ++i) {
    ValueBool* v = BoolOf(window, kKeys[i]);
    boxes[i]->checked = v && v->value;
    if (boxes[i]->GetSafeHwnd()) boxes[i]->Invalidate(FALSE);
  }
}

// Call it once the new values are in the window. Leaving out the page's own listener keeps
// InitValues from reloading the controls in answer to the page's own write.
void QVFormWindowsOrder::TellOthersAndApply() {
  window.state->listeners.CallAllExcept(listener.get());
  window.OnEmbedApply();
}

// Writes all colours and flags whichever control changed, so the page must have been loaded by
// InitValues first. Without a window it leaves the settings alone.
void QVFormWindowsOrder::PassValues(QVConfig* c) {
  QVWindowsTabForm::PassValues(c);
  if (!GetSafeHwnd()) return;
  order_color oc;
  for (size_t i = 0; i < colours.size(); ++i) oc.colors[i / 3][i % 3] = colours[i] & 0xFFFFFF;
  window.state->OC.Set(oc, true);
  for (size_t i = 0; i < boxes.size(); ++i)
    if (ValueBool* v = BoolOf(window, kKeys[i])) v->Set(boxes[i]->checked, true);
  TellOthersAndApply();
}

// Undoes changes that PassValues has already applied, which is why the window has to apply the
// settings once more here.
bool QVFormWindowsOrder::OKToCancel() {
  for (size_t i = 0; i < savedTexts.size(); ++i)
    if (Value* v = window.FindValue(kKeys[i])) v->LoadText(savedTexts[i]);
  TellOthersAndApply();
  return true;
}

void QVFormWindowsOrder::PickColour(int index) {
  if (index < 0 || index >= 12) return;
  const COLORREF picked = runColourPicker ? runColourPicker(colours[static_cast<size_t>(index)], SwatchName(index))
                                          : kRefused;
  if (picked != kRefused) {
    colours[static_cast<size_t>(index)] = picked & 0xFFFFFF;
    RepaintSwatch(index);
  }
  // Runs after a refused choice too, and then writes back the colours the page already held.
  PassValues(config);
}

void QVFormWindowsOrder::ResetColours() {
  const order_color defaults;
  for (size_t i = 0; i < colours.size(); ++i) {
    colours[i] = defaults.colors[i / 3][i % 3];
    RepaintSwatch(static_cast<int>(i));
  }
  // The defaults take effect at once; the colours from before are still in savedTexts for Cancel.
  PassValues(config);
}

BOOL QVFormWindowsOrder::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED) {
    for (int box : kBoxIds)
      if (id == box) {
        PassValues(config);
        return TRUE;
      }
    if (id == kReset) {
      ResetColours();
      return TRUE;
    }
    if (const int index = SwatchIndexOfControl(id); index >= 0) {
      PickColour(index);
      return TRUE;
    }
  }
  return QVWindowsTabForm::OnCommand(wParam, lParam);
}

void QVFormWindowsOrder::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  if (!dis) return;
  const int index = SwatchIndexOfControl(id);
  // The boxes and the reset button are owner-drawn as well, but their ids give -1 and are left
  // alone here.
  if (index < 0) return;
  if (CDC* dc = CDC::FromHandle(dis->hDC)) {
    RECT r = dis->rcItem;
    dc->FillSolidRect(&r, colours[static_cast<size_t>(index)]);
  }
}

HBRUSH QVFormWindowsOrder::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (ctlColor != CTLCOLOR_STATIC && ctlColor != CTLCOLOR_DLG) return QVTabForm::OnCtlColor(dc, wnd, ctlColor);
  // Labels get white text with no background of their own, so the page brush shows between the
  // letters.
  if (dc && ctlColor == CTLCOLOR_STATIC) {
    dc->SetTextColor(kWhite);
    dc->SetBkMode(TRANSPARENT);
  }
  CBrush* b = QVResources::Get().GetBrush(kPageColour);
  return b ? static_cast<HBRUSH>(*b) : nullptr;
}

// The maker keeps a reference to the orders window, so that window must outlive this page.
OrderSettingsPage::OrderSettingsPage(QVOrderWnd& window)
    : FormHostPage<QVFormWindowsOrder>(kTemplate, window, [&window](QVBaseWnd2&, CWnd* parent) {
        return std::make_unique<QVFormWindowsOrder>(window, parent);
      }) {}

}  // namespace nbui::orders
