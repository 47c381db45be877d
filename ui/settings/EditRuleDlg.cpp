/*
 * Edits the list of From/To link translation rules held in the LinkXlateRuleA setting.
 * OnInitDialog parses the setting into list lines of the form "from&to", and the list box is then
 * the working copy that the Add, Change and Delete handlers alter. The setting is written only in
 * OnOK, which joins the lines again. Selecting a line copies it into the two edits, while typing
 * in From drops the selection and turns the entry into a new rule. The updating flag tells these
 * two cases apart, because filling the edits from code raises the same change notice as typing.
 */
#include "ui/settings/EditRuleDlg.h"

#include <algorithm>

#include "config/QVConfigLinking.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/DC.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/WinControls.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/FormStyle.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEText.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/TextRenderer.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbconfig::LinkTranslationRules;
using nbconfig::QVConfig;
using nbconfig::SettingsOf;

using plat::CBrush;
using plat::CDC;
using plat::CListBox;
using plat::CWnd;
using plat::DialogTemplate;
using plat::ES_AUTOHSCROLL;
using plat::IDCANCEL;
using plat::IDOK;
using plat::LBS_HASSTRINGS;
using plat::LBS_NOTIFY;
using plat::LBS_OWNERDRAWFIXED;
using plat::ODS_SELECTED;
using plat::RECT;
using nbui::draw::ClickText;
using nbui::draw::DETextInRect;
using nbui::draw::StandardButton;
using nbui::controls::FormLayout;
using nbui::controls::GetStyleFont;
using nbui::controls::MakeFormBackground;
using nbui::controls::QVForm;
using nbui::controls::QVResources;
using nbui::controls::ResolveColor;
namespace ctl = nbui::controls::ctl;

namespace nbui::settings {

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::DpiRect;
using nbrt::DpiSize;

namespace {

// One line, centred both ways.
constexpr int32_t kRuleTextFlags = 0x25;

// The rectangle must already be in pixels; only the font size is converted here, from points.
std::shared_ptr<DETextInRect> RuleFormText(const std::string& text, RECT r, double points, bool bold) {
  return std::make_shared<DETextInRect>(text, r,
                                        QVResources::TextFontOf(GetStyleFont(DpiPoints::ToPixelsCached(points), bold)),
                                        ResolveColor(EditRuleDlg::kTextColourId), kRuleTextFlags);
}

}  // namespace

// The columns sit at fixed pixel offsets from the item's left edge: From runs from 3 to 43, the
// dividing line is at 43 and To starts at 48. The font height follows the item height, with a
// floor of 1.
void EditRuleListBox::DrawRule(nbui::draw::Canvas& canvas, const RECT& item, bool selected, const std::string& text) {
  constexpr int kFromX = 3, kToStep = 45;
  const auto view = canvas.GetView();
  view.FillRect(item, selected ? 0xFF99A1EEu : GraphicsUnits::ToArgb(0xFFFFFF));
  const nbui::draw::TextFont font{"Calibri", std::max<int32_t>(1, item.bottom - item.top), 400, false, false};
  const size_t amp = text.find('&');
  RECT from = item, to = item;
  from.left = item.left + kFromX;
  from.right = item.left + kFromX + kToStep - 5;
  to.left = item.left + kFromX + kToStep;
  canvas.DrawTextInRect(text.substr(0, amp), &font, 0x000000, from, 0, 1);
  // Without the test, amp + 1 would wrap round to 0 for a line with no '&' and draw the whole text
  // a second time under To.
  if (amp != std::string::npos) canvas.DrawTextInRect(text.substr(amp + 1), &font, 0x000000, to, 0, 1);
  const LONG x = item.left + kFromX + kToStep - 5;
  view.FillRect(RECT{x, item.top, x + 1, item.bottom}, GraphicsUnits::ToArgb(0x000000));
}

void EditRuleListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  // Windows sends an itemID of -1 when an empty list box has the focus; the range test then leaves
  // the text empty, and just a blank row is drawn.
  const int index = static_cast<int>(dis->itemID);
  std::string text;
  if (index >= 0 && index < GetCount()) GetText(index, text);
  ctl::DrawItemThroughCanvas(*dis, [&](nbui::draw::Canvas& canvas, const RECT& r) {
    DrawRule(canvas, r, (dis->itemState & ODS_SELECTED) != 0, text);
  });
}

// Built and registered once, on the first call; later calls return the same object.
const DialogTemplate& EditRuleDlg::Template() {
  static const DialogTemplate tmpl = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    t.title = "Add/Edit Translation Rules";
    t.cx = 226;  // the layout sizes the form
    t.cy = 224;
    t.fontFace = L"MS Shell Dlg";
    t.items = {
        {"EDIT", "", kFrom, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 8, 36, 32, 12},
        {"EDIT", "", kTo, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 44, 36, 32, 12},
        {"LISTBOX", "", kList,
         WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 90, 36, 126, 100},
    };
    plat::RegisterDialogTemplate(kTemplateId, t);
    return t;
  }();
  return tmpl;
}

// Runs while the base class's arguments are being evaluated, so it must not use any member of the
// dialog.
std::shared_ptr<FormLayout> EditRuleDlg::MakeLayout() {
  auto layout = MakeFormBackground(DpiSize::ToPixels(255, 273), true, false, false);
  layout->Add(RuleFormText("Add/Edit Translation Rules", DpiRect::ToPixels(0, 10, 255, 20), 12, true));
  return layout;
}

// The comma expression calls Template() for its side effect: the template has to be registered
// before the base class receives its id.
EditRuleDlg::EditRuleDlg(QVConfig* config, CWnd* parent)
    : QVForm((Template(), kTemplateId), MakeLayout(), parent), config_(config) {
  SetControlObject(kList, &list_);
}

EditRuleDlg::~EditRuleDlg() {
  // The window is destroyed here rather than left to the base destructor, while the buttons,
  // labels and this class's message handlers still exist. The drawn elements are then taken out of
  // Service() before their owners go.
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  for (auto& [id, button] : buttons_) button->Detach();
  for (auto& label : labels) Service().RemoveElement(label);
}

BEGIN_MESSAGE_MAP(EditRuleDlg, QVForm)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

BOOL EditRuleDlg::OnInitDialog() {
  QVForm::OnInitDialog();
  // Buttons and labels in dialog units; the heading is the layout's.
  struct Place {
    int id;
    const char* text;
    RECT r;
    void (EditRuleDlg::*click)();
  };
  const Place places[] = {
      {IDOK, "OK", {29, 145, 79, 159}, &EditRuleDlg::OnOK},
      {IDCANCEL, "Cancel", {93, 145, 143, 159}, &EditRuleDlg::OnCancel},
      {kAdd, "Add", {27, 55, 67, 67}, &EditRuleDlg::OnAdd},
      {kChange, "Change", {27, 71, 67, 83}, &EditRuleDlg::OnChange},
      {kDelete, "Delete", {27, 87, 67, 99}, &EditRuleDlg::OnDelete},
  };
  // Elements from an earlier run are removed first, so initialising the dialog again does not
  // leave two sets of buttons; the labels below get the same treatment.
  for (auto& [id, button] : buttons_) button->Detach();
  buttons_.clear();
  for (const Place& p : places) {
    RECT r = p.r;
    // Turns dialog units into pixels using the dialog's own font, which is why the buttons are
    // built here and not in the constructor.
    MapDialogRect(&r);
    buttons_.emplace_back(p.id, std::make_unique<StandardButton>(
                                    &Service(), p.text, r,
                                    [this, click = p.click](ClickText* button) {
                                      // The handler tests the flag itself, so a click on a
                                      // disabled button runs nothing.
                                      if (button->enabled) (this->*click)();
                                      return true;
                                    },
                                    0x000000, kButtonFace));
  }
  for (auto& label : labels) Service().RemoveElement(label);
  labels.clear();
  const std::pair<const char*, RECT> labelPlaces[] = {
      {"From", {13, 26, 30, 34}}, {"To", {50, 26, 59, 34}}, {"From", {95, 26, 112, 34}}, {"To", {126, 26, 135, 34}}};
  // Each entry is copied, so MapDialogRect can change the rectangle although the table is const.
  for (auto [text, r] : labelPlaces) {
    MapDialogRect(&r);
    labels.push_back(RuleFormText(text, r, 10, false));
    Service().AddElement(labels.back());
  }
  auto* list = static_cast<CListBox*>(GetDlgItem(kList));
  // Without a configuration the list simply starts empty.
  if (list && config_)
    for (const std::string& rule : LinkTranslationRules::Parse(SettingsOf(config_)->LinkXlateRuleA.value).rules)
      list->AddString(rule);
  // From here on a change in From counts as the user's own.
  updating = false;
  return TRUE;
}

// Gives null for an unknown id and for every id before OnInitDialog has built the buttons, so
// callers must test the result.
ClickText* EditRuleDlg::Button(int id) const {
  for (const auto& [buttonId, button] : buttons_)
    if (buttonId == id) return button->clickText.get();
  return nullptr;
}

bool EditRuleDlg::ButtonEnabled(int id) const {
  const ClickText* button = Button(id);
  return button != nullptr && button->enabled;
}

HBRUSH EditRuleDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  // Static, because the control goes on using the returned brush after this call ends.
  static CBrush white(RGB(255, 255, 255));
  // DrawRule paints each row itself, so what this brush fills is the part of the list without
  // rows.
  if (wnd != nullptr && wnd->GetDlgCtrlID() == kList) {
    dc->SetTextColor(RGB(255, 255, 255));
    dc->SetBkMode(TRANSPARENT);
    return white;
  }
  return QVForm::OnCtlColor(dc, wnd, ctlColor);
}

BOOL EditRuleDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (id == kList && code == LBN_SELCHANGE) {
    OnSelChange();
    return TRUE;
  }
  // Only From is watched. Editing To keeps the selection, which is what lets Change replace the To
  // part of the selected rule.
  if (id == kFrom && code == EN_CHANGE) {
    OnFromChanged();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kAdd: OnAdd(); return TRUE;
      case kChange: OnChange(); return TRUE;
      case kDelete: OnDelete(); return TRUE;
      default: break;
    }
  }
  return QVForm::OnCommand(wParam, lParam);
}

// '&' separates the two halves of a line, so one typed by the user would shift the split; '%' is
// dropped with it. "A&B%" comes back as "AB".
std::string EditRuleDlg::RuleText(int id) const {
  std::string text = GetDlgItemText(id);
  std::erase_if(text, [](char c) { return c == '&' || c == '%'; });
  return text;
}

// Returns the lines in list order, or none when the list control is missing.
std::vector<std::string> EditRuleDlg::Lines() const {
  std::vector<std::string> lines;
  const auto* list = static_cast<const CListBox*>(GetDlgItem(kList));
  if (!list) return lines;
  for (int i = 0; i < list->GetCount(); ++i) {
    std::string line;
    list->GetText(i, line);
    lines.push_back(line);
  }
  return lines;
}

// Emptying From raises a change notice that runs OnFromChanged, so this also drops the selection,
// disables all three rule buttons and puts the focus back in From.
void EditRuleDlg::ClearEdits() {
  SetDlgItemText(kFrom, "");
  SetDlgItemText(kTo, "");
}

void EditRuleDlg::Enable(int id, bool enable) {
  if (ClickText* button = Button(id); button != nullptr && button->enabled != enable) {
    button->enabled = enable;
    button->Invalidate();
  }
}

void EditRuleDlg::OnAdd() {
  auto* list = static_cast<CListBox*>(GetDlgItem(kList));
  // The list has no sort style, so the rule goes to the end. It is not compared with the existing
  // lines, and an empty To gives "A&".
  list->AddString(RuleText(kFrom) + "&" + RuleText(kTo));
  ClearEdits();
}

void EditRuleDlg::OnChange() {
  auto* list = static_cast<CListBox*>(GetDlgItem(kList));
  const int sel = list->GetCurSel();
  if (sel < 0) return;  // nothing selected: nothing to change
  const std::string line = RuleText(kFrom) + "&" + RuleText(kTo);
  // A list box cannot replace an item's text in place, so the line is deleted and inserted at the
  // same index. For the last of three lines, index 2 equals the count left after the deletion, and
  // the insert appends.
  list->DeleteString(static_cast<UINT>(sel));
  list->InsertString(sel, line.c_str());
  ClearEdits();
}

void EditRuleDlg::OnDelete() {
  auto* list = static_cast<CListBox*>(GetDlgItem(kList));
  const int sel = list->GetCurSel();
  if (sel < 0) return;
  list->DeleteString(static_cast<UINT>(sel));
  ClearEdits();
  const int count = list->GetCount();
  if (count > 10 && count - list->GetTopIndex() < 10) list->SetTopIndex(count - 10);
}

void EditRuleDlg::OnSelChange() {
  auto* list = static_cast<CListBox*>(GetDlgItem(kList));
  const int sel = list->GetCurSel();
  if (sel < 0) return;
  std::string line;
  list->GetText(sel, line);
  const size_t amp = line.find('&');
  // The flag covers only the edits' own change notices, so a line without '&' does not
  // leave it set to swallow the user's next change.
  updating = true;
  if (amp != std::string::npos) {
    const size_t next = line.find('&', amp + 1);
    SetDlgItemText(kFrom, line.substr(0, amp).c_str());
    // A second '&' ends the To part: "A&B&C" puts "A" in From and "B" in To.
    SetDlgItemText(kTo, line.substr(amp + 1, next == std::string::npos ? std::string::npos : next - amp - 1).c_str());
  }
  updating = false;
  // The selected rule is already in the list, so it can be changed or deleted but not added again.
  Enable(kAdd, false);
  Enable(kChange, true);
  Enable(kDelete, true);
}

void EditRuleDlg::OnFromChanged() {
  // The notice came from OnSelChange filling From. Going on would clear the selection the user has
  // just made.
  if (updating) {
    updating = false;
    return;
  }
  auto* list = static_cast<CListBox*>(GetDlgItem(kList));
  // Setting the selection from code sends no LBN_SELCHANGE, so this does not call OnSelChange
  // back.
  list->SetCurSel(-1);
  Enable(kChange, false);
  Enable(kDelete, false);
  // A rule needs a From text, while To may stay empty.
  Enable(kAdd, !GetDlgItemText(kFrom).empty());
  if (CWnd* from = GetDlgItem(kFrom)) from->SetFocus();
}

void EditRuleDlg::OnOK() {
  // Must come before the base class's OnOK, which closes the dialog, because Lines() reads the
  // list control.
  if (config_) SettingsOf(config_)->LinkXlateRuleA.Set(LinkTranslationRules::Join(Lines()), true);
  QVForm::OnOK();
}

}  // namespace nbui::settings
