/*
 * Adds or removes the highlight colour of a four-letter market maker identifier for one symbol,
 * through a small popup form. The combo index carries the choice all the way: 0 clears, and n
 * stands for palette entry n - 1. OnInitDialog fills the combo in that order, OnColorChange
 * previews the colour on the symbol text, and OnOK filters the typed text and hands it with the
 * index to Apply. Apply updates the stored map and returns a message line, which goes to postLine
 * if one is set.
 */
#include "ui/quote/MMHiliteDlg.h"

#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigSections.h"

using nbconfig::ConfigValueMapStringTo;
using nbconfig::ConfigValueUInt;
using nbconfig::MMBoxesOf;
using nbconfig::QVConfig;
using nbconfig::QVConfigMMBoxes;
using nbconfig::SettingsOf;

using plat::CBS_DROPDOWNLIST;
using plat::CBS_OWNERDRAWFIXED;
using plat::CWnd;
using plat::DS_SETFONT;
using plat::DialogTemplate;
using plat::EC_LEFTMARGIN;
using plat::EC_RIGHTMARGIN;
using plat::EM_SETMARGINS;
using plat::ES_UPPERCASE;
using plat::GetWindowRect;
using plat::IDOK;
using plat::ODS_SELECTED;
using plat::POINT;
using plat::RECT;
using plat::SetWindowPos;
namespace nbui::quote::MMHilite {

// For symbol "XYZ", identifier "ABCD" and selection 3, the key "XYZ-ABCD" gets the value 2 and the
// result is "ABCD added to highlights for XYZ". Selection 0 removes the key and reports it as
// removed, whether or not it was there. An identifier of another length or a negative selection
// changes nothing and returns an empty string.
std::string Apply(ConfigValueMapStringTo<ConfigValueUInt>& hilites, const std::string& symbol,
                  const std::string& identifier, int selection) {
  if (identifier.size() != 4 || selection < 0) return {};
  const std::string key = symbol + "-" + identifier;
  std::string word;
  if (selection == 0) {
    hilites.Remove(key);
    word = "removed from";
  } else {
    // The palette position is stored and not the colour, one less than the combo index because
    // "Clear" takes index 0.
    hilites.Put(key, static_cast<uint32_t>(selection - 1));
    word = "added to";
  }
  return identifier + " " + word + " highlights for " + symbol;
}

// Keeps the first four ASCII letters in upper case and drops everything else: "ab1c-de" becomes
// "ABCD". A result shorter than four letters is possible, and Apply turns it down.
std::string FilterIdentifier(const std::string& typed) {
  std::string out;
  for (char ch : typed) {
    if (out.size() == 4) break;
    if (ch >= 'a' && ch <= 'z') out.push_back(static_cast<char>(ch - 'a' + 'A'));
    else if (ch >= 'A' && ch <= 'Z') out.push_back(ch);
  }
  return out;
}

}  // namespace nbui::quote::MMHilite

// ---------------------------------------------------------------------------------------------
// The dialog.

#include "Business/alerts/MessagesCache.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigSettings.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/DEBackground.h"
#include "ui/draw/DEText.h"
#include "ui/frame/base/QVScreen.h"
#include "ui/settings/QVOptionsDlg.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::QVScreen;

using nbui::draw::DELineBorder;
using nbui::draw::DEText;
using nbui::controls::FormLayout;
using nbui::controls::MakeFormLayout;
using nbui::controls::QVForm;
using nbui::controls::QVSpaceForm;
namespace ctl = nbui::controls::ctl;

using nbalerts::MessagesCache;

namespace DpiPoints = nbrt::DpiPoints;

namespace nbui::quote {

namespace mmhilite_dialog {

const DialogTemplate& Template() {
  // Built and registered on the first call only. The combo's height of 100 is that of the opened
  // list, not of the closed box.
  static const DialogTemplate tmpl = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CLIPCHILDREN | DS_SETFONT;
    t.cx = 72;
    t.cy = 28;
    t.fontFace = L"Microsoft Sans Serif";
    t.pointSize = 10;
    t.items = {
        {"EDIT", "", MMHiliteAdd::kEditId, ES_UPPERCASE | WS_TABSTOP, 4, 11, 29, 7},
        {"COMBOBOX", "", MMHiliteAdd::kComboId, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_TABSTOP, 35, 9, 37, 100},
    };
    plat::RegisterDialogTemplate(MMHiliteAdd::kTemplateId, t);
    return t;
  }();
  return tmpl;
}

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

}  // namespace mmhilite_dialog

// The control keeps a raw pointer to the item, so each item is allocated on its own and does not
// move when the vector grows. The list text is just a blank, because DrawItem paints from the
// item.
void HiliteColorCombo::AddItem(COLORREF colour, std::string caption) {
  items_.push_back(std::make_unique<Item>(Item{colour, std::move(caption)}));
  const int index = AddString(" ");
  if (index >= 0) SetItemDataPtr(index, items_.back().get());
}

// The range is tested before the control is asked, so an index of -1, meaning no selection, gives
// null and not the control's error value.
const HiliteColorCombo::Item* HiliteColorCombo::ItemAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return static_cast<const Item*>(GetItemDataPtr(index));
}

void HiliteColorCombo::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (dis == nullptr) return;
  // An owner-drawn combo with nothing to show passes an item id of -1, for which ItemAt gives
  // null; then only the background is painted.
  const Item* item = ItemAt(static_cast<int>(dis->itemID));
  ctl::DrawItemThroughCanvas(*dis, [&](nbui::draw::Canvas& canvas, const RECT& r) {
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    canvas.GetView().FillRect(r, GraphicsUnits::ToArgb(selected ? RGB(200, 200, 200) : RGB(255, 255, 255)));
    if (!item) return;
    // An item without a caption is a palette colour, drawn as a swatch two pixels in from each
    // edge so that the selection grey stays visible around it.
    if (item->caption.empty()) {
      const RECT swatch{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
      canvas.GetView().FillRect(swatch, GraphicsUnits::ToArgb(item->colour));
    } else {
      static const nbui::draw::TextFont font{"Arial", 12};
      canvas.DrawTextInRect(item->caption, &font, 0, RECT{r.left + 3, r.top, r.right, r.bottom}, 0, 1);
    }
  });
}

// Called while the base class arguments are being built, before the form's own members exist, so
// it must not depend on them.
std::shared_ptr<FormLayout> MMHiliteAdd::BuildFormLayout(COLORREF fill) {
  const int w = DpiPoints::ToPixels(180), h = DpiPoints::ToPixels(50);
  auto layout = MakeFormLayout(std::make_shared<DELineBorder>(RECT{0, 0, w, h}, fill, 0x896A6F));
  // Static because the text element is given the font's address and uses it after this function
  // has returned.
  static const nbui::draw::TextFont titleFont{"Arial", DpiPoints::ToPixels(11), 700};
  layout->Add(std::make_shared<DEText>("Highlight MM/ECN for:", POINT{DpiPoints::ToPixels(6), DpiPoints::ToPixels(3)},
                                       &titleFont, 0xFFFFFF));
  return layout;
}

MMHiliteAdd::MMHiliteAdd(QVConfig* config, std::string symbol, COLORREF fill, RECT windowRect, CWnd* parent)
    : QVSpaceForm(kTemplateId, BuildFormLayout(fill), parent),
      config(config),
      symbol(std::move(symbol)),
      windowRect(windowRect),
      marketMakerEdit(mmhilite_dialog::kLetters) {
  // The base class is given only the template id, so this call makes sure the template is
  // registered under it before the window is created.
  mmhilite_dialog::Template();
  static const nbui::draw::TextFont symbolFont{"Microsoft Sans Serif", DpiPoints::ToPixels(9), 700};
  // White stands in when there is no palette. Otherwise the symbol starts in the first palette
  // colour, which matches the entry that OnInitDialog selects.
  COLORREF first = 0xFFFFFF;
  if (config && !SettingsOf(config)->highlightPalette.empty())
    first = static_cast<COLORREF>(SettingsOf(config)->highlightPalette.front().value);
  // The member is named through this because the parameter of the same name has already been moved
  // from.
  symbolElement = std::make_shared<DEText>(this->symbol, POINT{DpiPoints::ToPixels(125), DpiPoints::ToPixels(4)},
                                           &symbolFont, first);
  if (Layout()) Layout()->Add(symbolElement);
  SetControlObject(kEditId, &marketMakerEdit);
  SetControlObject(kComboId, &colorCombo);
}

MMHiliteAdd::~MMHiliteAdd() = default;

BOOL MMHiliteAdd::OnInitDialog() {
  QVForm::OnInitDialog();
  if (marketMakerEdit.GetSafeHwnd()) {
    marketMakerEdit.SetFont(nbui::controls::GetFont("Arial", DpiPoints::ToPixels(12), true, false, false), TRUE);
    // Four characters is the one identifier length that Apply accepts.
    marketMakerEdit.SetLimitText(4);
    marketMakerEdit.SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(3, 3));
  }
  // "Clear" must be added first: Apply treats index 0 as removal and index 1 as palette entry 0.
  colorCombo.AddItem(0xFFFFFF, "Clear");
  if (config)
    for (const auto& colour : SettingsOf(config)->highlightPalette) colorCombo.AddItem(static_cast<COLORREF>(colour.value), "");
  // Starts on the first palette colour, so confirming without touching the combo adds a highlight.
  // With an empty palette there is no entry 1, and nothing is selected.
  colorCombo.SetCurSel(1);
  RECT self{};
  GetWindowRect(&self);
  const int w = self.right - self.left, h = self.bottom - self.top;
  // The form stands on top of the given rectangle, aligned to its left edge: for left 100, top 300
  // and a form of 180 by 50 this is 100, 250, 280, 300. The screen object, if there is one, may
  // then adjust it.
  RECT wanted{windowRect.left, windowRect.top - h, windowRect.left + w, windowRect.top};
  if (auto screen = QVScreen::Instance()) wanted = screen->PlaceRect(wanted, QVScreen::kKeepIfInOne);
  // The size and z-order flags make the call ignore the zero extents and the null window, so the
  // form is only moved.
  SetWindowPos(static_cast<const CWnd*>(nullptr), wanted.left, wanted.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  return TRUE;
}

// Previews the choice by painting the symbol in the item's colour, which is white for "Clear".
// With nothing selected the colour stays as it was.
void MMHiliteAdd::OnColorChange() {
  const auto* item = colorCombo.ItemAt(colorCombo.GetCurSel());
  if (!item || !symbolElement) return;
  symbolElement->colour = item->colour;
  if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
}

LRESULT MMHiliteAdd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The helper sees the message first, and when it takes it, its answer is returned without the
  // base class being called.
  if (LRESULT held = 0; nbui::settings::HoldNcActivation(message, held)) return held;
  return QVSpaceForm::WindowProc(message, wParam, lParam);
}

BOOL MMHiliteAdd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The low word is the control's id and the high word its notification, so other combo
  // notifications go on to the base class.
  if (LOWORD(wParam) == kComboId && HIWORD(wParam) == CBN_SELCHANGE) {
    OnColorChange();
    return TRUE;
  }
  return QVForm::OnCommand(wParam, lParam);
}

// The form closes whether or not a highlight was stored. A missing configuration, too few letters
// or no selection leaves the map unchanged and posts no line.
void MMHiliteAdd::OnOK() {
  std::string text;
  if (marketMakerEdit.GetSafeHwnd()) marketMakerEdit.GetWindowText(text);
  // Without a combo window the selection is -1, which Apply refuses.
  const int selection = colorCombo.GetSafeHwnd() ? colorCombo.GetCurSel() : -1;
  QVConfigMMBoxes* mmb = config ? MMBoxesOf(config) : nullptr;
  if (mmb) {
    const std::string line = MMHilite::Apply(mmb->MMB_MMHilite, symbol, MMHilite::FilterIdentifier(text), selection);
    if (!line.empty()) {
      if (postLine) postLine(line);
    }
  }
  EndDialog(IDOK);
}

}  // namespace nbui::quote
