/*
 * Edits the bar's buttons as four parallel lists, names, labels, colours and fontColours, in which
 * one index means one button. InitValues copies them from the bar and evens out their lengths, the
 * editing methods change only these copies, and PassValues writes them back. An edit that goes
 * through ends the same way: RefreshButtonList rebuilds the list box, which loses its selection,
 * SelectButton puts the selection back, and UpdateControls sets the other controls from it.
 * Windows messages reach the editing methods through OnCommand, OnVScroll and OnNotify.
 */
#include "ui/hotbuttons/HotButtonsButtonsPage.h"

#include "platform/gui/CommonControls.h"

#include <algorithm>

#include "commands/CommandsSection.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTest.h"
#include "platform/gui/DC.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/WinControls.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/CColorPickerDlg.h"
#include "ui/controls/QVResources.h"
#include "ui/frame/base/SettingsPageTemplate.h"
#include "ui/hotbuttons/HotButtonStylePage.h"
#include "ui/hotbuttons/HotButtonsHooks.h"
#include "ui/hotbuttons/QVHotButtonsWnd.h"
#include "ui/settings/QVOptionsDlg.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;
using nbui::frame::SettingsPage;
using nbui::frame::SettingsPageTemplate;

using nbconfig::QVConfig;
using plat::BS_OWNERDRAW;
using plat::BS_PUSHBUTTON;
using plat::CDC;
using plat::CScrollBar;
using plat::CWnd;
using plat::DialogTemplate;
using plat::ES_AUTOHSCROLL;
using plat::LBS_NOINTEGRALHEIGHT;
using plat::LBS_NOTIFY;
using plat::LBS_OWNERDRAWFIXED;
using plat::LBS_SORT;
using plat::NMHDR;
using plat::NMUPDOWN;
using plat::ODS_DISABLED;
using plat::RECT;
using plat::SB_THUMBPOSITION;
using plat::UDN_DELTAPOS;
using plat::UDS_ARROWKEYS;
using nbui::controls::CColorPickerDlg;
using nbui::controls::QVCheckBox;
using nbui::controls::QVResources;
using nbcommands::CommandWrapper;
using nbcommands::CommandsSectionOf;
using nbcommands::QVConfigCommands;

using nbui::settings::KeyMappingModel;
using nbui::settings::QVOptionsDlg;
using nbui::settings::QVWindowsTabForm;

namespace nbui::hotbuttons {

namespace DpiPoints = nbrt::DpiPoints;

namespace {

// LBS_SORT is left out here and added for the command list alone: the button list's row number is
// used as the index into names and its sister lists, so its rows must keep their order.
constexpr DWORD kLists = LBS_OWNERDRAWFIXED | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;

// Looks the text up as a key among the layout's page names. Without a config, a layout or a match
// the text comes back unchanged.
std::string UserPageName(QVConfig* c, const std::string& text) {
  if (c && c->Layout()) {
    const auto& names = c->Layout()->PageNames();
    if (auto it = names.find(text); it != names.end()) return it->second;
  }
  return text;
}

// A control that has no window yet is passed over, so the refresh methods can run before the
// dialog exists.
void Enable(CWnd& w, bool on) {
  if (w.GetSafeHwnd()) w.EnableWindow(on ? TRUE : FALSE);
}

RECT Scaled(int l, int t, int r, int b) {
  return RECT{DpiPoints::ToPixels(l), DpiPoints::ToPixels(t), DpiPoints::ToPixels(r), DpiPoints::ToPixels(b)};
}

}  // namespace

// ---- HotButtonColourSwatch ----

void HotButtonColourSwatch::Show(COLORREF b, COLORREF t, bool s) {
  back = b;
  text = t;
  sample = s;
  // Before the window exists the values are only stored, and the first paint picks them up. No
  // erase is needed because DrawItem fills the whole rectangle.
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void HotButtonColourSwatch::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (!dc) return;
  RECT r = dis->rcItem;
  dc->FillSolidRect(&r, back);
  // A disabled swatch looks sunken and flat, an enabled one raised like a button that can be
  // pressed.
  dc->DrawEdge(&r, (dis->itemState & ODS_DISABLED) ? BDR_SUNKENOUTER : EDGE_RAISED, BF_RECT);
  if (!sample) return;
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(text);
  dc->DrawText("Aa", &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// ---- QVFormWindowsHotButtonsButtons ----

BEGIN_MESSAGE_MAP(QVFormWindowsHotButtonsButtons, QVWindowsTabForm)
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

const DialogTemplate& QVFormWindowsHotButtonsButtons::Template() {
  static const DialogTemplate t = [] {
    DialogTemplate d = SettingsPageTemplate(400, 160, 8);
    d.items = {
        {"EDIT", "", kLabel, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 140, 23, 87, 12},
        {"BUTTON", "Default", kDefault, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 230, 22, 40, 14},
        {"BUTTON", "Order Popups", kOrderPopups, BS_OWNERDRAW | WS_TABSTOP, 280, 23, 90, 12},
        {"LISTBOX", "", kButtons, kLists, 0, 43, 110, 104},
        {"msctls_updown32", "", kMove, UDS_ARROWKEYS, 112, 43, 10, 36},
        {"BUTTON", "Add", kAdd, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 126, 61, 40, 14},
        {"BUTTON", "Remove", kRemove, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 126, 80, 40, 14},
        {"LISTBOX", "", kCommands, kLists | LBS_SORT, 170, 43, 100, 104},
        {"BUTTON", "Top Category", kTopCategory, BS_OWNERDRAW, 274, 43, 120, 10},
    };
    return d;
  }();
  return t;
}

QVFormWindowsHotButtonsButtons::QVFormWindowsHotButtonsButtons(QVHotButtonsWnd& b, CWnd* parent)
    : QVWindowsTabForm(&b, kTemplate, QVResources::Get().GetFormLayout("QVFormWindowsHotButtonsButtons"), parent),
      bar(b),
      orderPopupsBox(0xFFFFFF, 0, 0, false) {
  // The static's initialiser runs on the first construction only, so later forms do not register
  // the template again.
  static const bool registered = [] {
    plat::RegisterDialogTemplate(kTemplate, Template());
    return true;
  }();
  (void)registered;
  SetControlObject(kButtons, &buttonList);
  SetControlObject(kCommands, &commandList);
  SetControlObject(kAdd, &addButton);
  SetControlObject(kRemove, &removeButton);
  SetControlObject(kDefault, &defaultButton);
  SetControlObject(kLabel, &labelEdit);
  SetControlObject(kMove, &moveSpin);
  SetControlObject(kOrderPopups, &orderPopupsBox);
  // This box is bound to the bar's own POP, not to a working copy like the four lists.
  checkBoxes.Add(&orderPopupsBox, &bar.POP);
  order = KeyMappingModel::KeyboardCategories(config && config->Test().TestMode.Get());
  // The result of DoModal is not looked at: whatever the dialog leaves in value goes back to the
  // caller, and PickColour decides whether to keep it.
  runColorDialog = [this](COLORREF& colour, const std::string& title) {
    GraphicsUnits::rgb_color value = colour;
    CColorPickerDlg dialog(Config(), &value, title, this);
    dialog.DoModal();
    colour = value;
  };
}

QVFormWindowsHotButtonsButtons::~QVFormWindowsHotButtonsButtons() = default;

// Turns the third step of the options path into a command category id; a word other than these
// three gives 9.
int32_t QVFormWindowsHotButtonsButtons::CategoryOfWord(const std::string& word) {
  if (word == "CANCELS") return 3;
  if (word == "FUNCTIONS") return 1;
  if (word == "PAGES") return 2;
  return 9;
}

BOOL QVFormWindowsHotButtonsButtons::OnInitDialog() {
  const BOOL result = QVWindowsTabForm::OnInitDialog();
  orderPopupsBox.backgroundColour = GetBackgroundColor();
  colourSwatch.Create("Color", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | WS_DISABLED, Scaled(155, 36, 200, 60), this,
                      kColour);
  fontSwatch.Create("Font", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | WS_DISABLED, Scaled(45, 37, 88, 59), this,
                    kFontColour);
  // The page factory fills openPath after construction, so the constructor could not use it. A
  // path of fewer than three steps leaves currentCategory as it was.
  if (openPath.size() >= 3) currentCategory = CategoryOfWord(openPath[2].page);
  if (auto* section = CommandsSectionOf(config))
    for (const auto& c : order) {
      auto& set = categorySets[c.id];
      set.clear();
      // The wrappers are copied, so the list box works on entries of this page and not on the
      // section's own objects.
      for (const auto& e : section->ListCommands(c.id)) set.push_back(std::make_shared<CommandWrapper>(*e));
    }
  RefreshCommandList();
  // Without a config the box is hidden as well, as if the right were missing.
  if (!(config && config->Rights().UserRightsKeyboardMapping.Get())) orderPopupsBox.ShowWindow(SW_HIDE);
  const UINT height = static_cast<UINT>(DpiPoints::ToPixels(21));
  buttonList.SetItemHeight(0, height);
  commandList.SetItemHeight(0, height);
  UpdateControls();
  return result;
}

void QVFormWindowsHotButtonsButtons::InitValues(QVConfig* c) {
  QVWindowsTabForm::InitValues(c);
  names = bar.CN.value;
  labels = bar.DN.value;
  colours = bar.COLORS.value;
  fontColours = bar.FONTCOLORS.value;
  const size_t n = names.size();
  // Missing labels fall back to the command names: with three names and one label, labels 1 and 2
  // become names[1] and names[2]. Surplus labels are cut by the resize below.
  for (size_t i = labels.size(); i < n; ++i) labels.push_back(names[i]);
  colours.resize(n, kNewColour);
  fontColours.resize(n, 0);
  labels.resize(n);
  RefreshButtonList();
  UpdateControls();
}

// The lists are set first because SyncPageNamesFromLabels is given nothing and works on the bar,
// not on this page's copies.
void QVFormWindowsHotButtonsButtons::PassValues(QVConfig* c) {
  bar.CN.Set(names, true);
  bar.DN.Set(labels, true);
  bar.COLORS.Set(colours, true);
  bar.FONTCOLORS.Set(fontColours, true);
  bar.SyncPageNamesFromLabels();
  QVWindowsTabForm::PassValues(c);
}

// Gives -1 for no window, no selection or a row beyond names, so callers need only test for a
// negative value before they index the four lists.
int QVFormWindowsHotButtonsButtons::SelectedButton() const {
  if (!buttonList.GetSafeHwnd()) return -1;
  const int at = buttonList.GetCurSel();
  return at >= 0 && at < static_cast<int>(names.size()) ? at : -1;
}

void QVFormWindowsHotButtonsButtons::SelectButton(int index) {
  if (buttonList.GetSafeHwnd()) buttonList.SetCurSel(index);
}

// Reads labels at every index of names, so both lists must already have the same length. Resetting
// the box drops the selection; callers that need it select again afterwards.
void QVFormWindowsHotButtonsButtons::RefreshButtonList() {
  if (!buttonList.GetSafeHwnd()) return;
  buttonList.ResetContent();
  auto* section = CommandsSectionOf(config);
  for (size_t i = 0; i < names.size(); ++i) {
    const auto wrapper = section ? section->MakeCommandWrapper(names[i]) : nullptr;
    std::string text;
    if (!wrapper) {
      text = labels[i] + "/" + "????";
    } else if (wrapper->description == labels[i]) {
      text = labels[i];
    } else {
      text = labels[i] + "/" + (wrapper->description.empty() ? wrapper->name : wrapper->description);
    }
    auto entry = std::make_shared<CommandWrapper>(names[i], text, 0, static_cast<int32_t>(i), nullptr);
    if (section) entry->command = section->FindCommand(names[i]);
    buttonList.AddEntry(entry);
  }
  buttonList.Invalidate(FALSE);
}

// Lays out one radio box per category that has commands, then fills the list with the current
// category. Boxes are made on the first call and only moved on later ones.
void QVFormWindowsHotButtonsButtons::RefreshCommandList() {
  if (!commandList.GetSafeHwnd()) return;
  RECT top{};
  // The template's "Top Category" control is a placeholder: its rectangle gives the place and
  // width of the first box, and it is hidden. It keeps its rectangle while hidden, so later calls
  // can measure it again.
  if (CWnd* place = GetDlgItem(kTopCategory)) {
    place->GetWindowRect(&top);
    ScreenToClient(&top);
    place->ShowWindow(SW_HIDE);
  }
  const int height = std::max<int>(top.bottom - top.top, DpiPoints::ToPixels(16));
  int y = top.top;
  for (const auto& c : order) {
    auto it = categorySets.find(c.id);
    // An empty category takes no row, so the boxes below it close up.
    if (it == categorySets.end() || it->second.empty()) continue;
    const RECT r{top.left, y, top.right, y + height};
    auto& box = categoryBoxes[c.id];
    if (!box) {
      box = std::make_unique<QVCheckBox>(0xFFFFFF, GetBackgroundColor(), 0, false);
      box->radio = true;
      // OnCommand gets the category back by subtracting kFirstCategoryBox and accepts 0 to 13
      // only, so a category id must stay in that range for its box to respond.
      box->Create(c.name.c_str(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | WS_TABSTOP, r, this,
                  static_cast<UINT>(kFirstCategoryBox + c.id));
    } else if (box->GetSafeHwnd()) {
      box->MoveWindow(&r);
    }
    y += height;
  }
  // The boxes are separate controls, so the radio behaviour is made here: the box of
  // currentCategory is checked and the others are cleared.
  for (auto& [id, box] : categoryBoxes) {
    box->checked = id == currentCategory;
    if (box->GetSafeHwnd()) box->Invalidate(FALSE);
  }
  commandList.ResetContent();
  if (auto it = categorySets.find(currentCategory); it != categorySets.end())
    for (const auto& e : it->second) commandList.AddEntry(e);
}

// Derives the state of every editing control from the two selections. Call it after the button
// list has been rebuilt and its selection restored, or it will see no selected button.
void QVFormWindowsHotButtonsButtons::UpdateControls() {
  const int a = SelectedButton();
  const bool command = commandList.GetSafeHwnd() && commandList.GetSelectedEntry() != nullptr;
  Enable(addButton, command);
  // Setting the edit's text raises EN_CHANGE, which comes back to EditLabel; the flag makes it
  // return, so a text shown here is not taken for typing.
  refreshing_ = true;
  if (a < 0) {
    Enable(removeButton, false);
    Enable(defaultButton, false);
    if (moveSpin.GetSafeHwnd()) {
      moveSpin.SetRange32(0, 0);
      moveSpin.SetPos32(0);
    }
    if (labelEdit.GetSafeHwnd()) labelEdit.SetWindowText("");
    Enable(colourSwatch, false);
    colourSwatch.Show(kNewColour, 0, false);
    Enable(fontSwatch, false);
    fontSwatch.Show(0, 0, false);
  } else {
    const int n = static_cast<int>(names.size());
    const size_t i = static_cast<size_t>(a);
    Enable(removeButton, true);
    if (moveSpin.GetSafeHwnd()) {
      moveSpin.SetRange32(0, n > 1 ? n - 1 : 0);
      // The spin counts from the bottom so that its up arrow, which raises the position, moves a
      // button up the list. With 5 buttons, index 0 has position 4 and index 4 has position 0.
      moveSpin.SetPos32(n - a - 1);
    }
    const std::string shown = UserPageName(config, labels[i]);
    // Equal text is not written again, since that would throw the caret back while the user types.
    // The edit may show a page's name while labels still holds its key.
    if (labelEdit.GetSafeHwnd() && labelEdit.GetWindowTextString() != shown) labelEdit.SetWindowText(shown);
    Enable(defaultButton, labels[i] != names[i]);
    Enable(colourSwatch, true);
    colourSwatch.Show(colours[i], 0, false);
    Enable(fontSwatch, true);
    fontSwatch.Show(colours[i], fontColours[i], true);
  }
  refreshing_ = false;
}

void QVFormWindowsHotButtonsButtons::Add() {
  const auto c = commandList.GetSafeHwnd() ? commandList.GetSelectedEntry() : nullptr;
  if (!c) return;
  const int a = SelectedButton();
  // The new button goes in front of the selected one, or to the end when none is selected.
  const size_t at = a < 0 ? names.size() : static_cast<size_t>(a);
  names.insert(names.begin() + static_cast<std::ptrdiff_t>(at), c->name);
  labels.insert(labels.begin() + static_cast<std::ptrdiff_t>(at), c->description);
  colours.insert(colours.begin() + static_cast<std::ptrdiff_t>(at), kNewColour);
  fontColours.insert(fontColours.begin() + static_cast<std::ptrdiff_t>(at), 0u);
  RefreshButtonList();
  // With a selection, a + 1 is the button that was selected before, now one row lower. Adding X
  // and then Y at index 1 therefore gives X at 1 and Y at 2, in the order they were added.
  SelectButton(a < 0 ? static_cast<int>(names.size()) - 1 : a + 1);
  UpdateControls();
}

void QVFormWindowsHotButtonsButtons::Remove() {
  const int a = SelectedButton();
  if (a < 0) return;
  names.erase(names.begin() + a);
  labels.erase(labels.begin() + a);
  colours.erase(colours.begin() + a);
  fontColours.erase(fontColours.begin() + a);
  RefreshButtonList();
  const int n = static_cast<int>(names.size());
  // The button that moves up into the gap is selected, or the new last one: removing index 3 of 4
  // selects index 2. An emptied list gets -1, no selection.
  SelectButton(n == 0 ? -1 : std::min(a, n - 1));
  UpdateControls();
}

void QVFormWindowsHotButtonsButtons::Default() {
  const int a = SelectedButton();
  // The default label is the command's name, not its description, although Add starts a button
  // with the description.
  if (a < 0 || labels[static_cast<size_t>(a)] == names[static_cast<size_t>(a)]) return;
  labels[static_cast<size_t>(a)] = names[static_cast<size_t>(a)];
  RefreshButtonList();
  SelectButton(a);
  UpdateControls();
}

// Runs on each change of the edit's text and stores it at once in labels, rebuilding the list so
// that the row follows the typing.
void QVFormWindowsHotButtonsButtons::EditLabel() {
  const int a = SelectedButton();
  if (refreshing_ || a < 0 || !labelEdit.GetSafeHwnd()) return;
  const std::string text = labelEdit.GetWindowTextString();
  if (text == labels[static_cast<size_t>(a)]) return;
  int start = 0, end = 0;
  // UpdateControls may replace the text, for instance when it matches a page key, so the caret is
  // noted first and put back at the end.
  labelEdit.GetSel(start, end);
  labels[static_cast<size_t>(a)] = text;
  RefreshButtonList();
  SelectButton(a);
  UpdateControls();
  labelEdit.SetSel(start, end);
}

// Takes a spin position and swaps the selected button with the one at the index it stands for.
// With 5 buttons and index 1 selected, position 4 gives t = 5 - 4 - 1 = 0, one row up.
void QVFormWindowsHotButtonsButtons::Move(int p) {
  const int n = static_cast<int>(names.size());
  const int b = SelectedButton();
  if (b < 0 || p >= n) return;
  int t = n - p - 1;
  // The position is the selected button's own, which is how OnNotify passes on a step beyond the
  // end. The first button then changes places with the last, and the last with the first; the
  // buttons between them stay put. Elsewhere there is nothing to move.
  if (p + b == n - 1) {
    if (p == n - 1)
      t = n - 1;
    else if (p == 0)
      t = 0;
    else
      return;
  }
  // Catches a list of one button, where both ends are the same index.
  if (t == b) return;
  // All four lists must be swapped together, or a button would take on another one's label or
  // colours.
  std::swap(names[static_cast<size_t>(b)], names[static_cast<size_t>(t)]);
  std::swap(labels[static_cast<size_t>(b)], labels[static_cast<size_t>(t)]);
  std::swap(colours[static_cast<size_t>(b)], colours[static_cast<size_t>(t)]);
  std::swap(fontColours[static_cast<size_t>(b)], fontColours[static_cast<size_t>(t)]);
  RefreshButtonList();
  SelectButton(t);
  UpdateControls();
}

void QVFormWindowsHotButtonsButtons::PickColour(bool background) {
  const int a = SelectedButton();
  if (a < 0) return;
  uint32_t& slot = background ? colours[static_cast<size_t>(a)] : fontColours[static_cast<size_t>(a)];
  COLORREF colour = slot;
  if (runColorDialog) runColorDialog(colour, background ? "the hot button" : "the button text");
  // 0xFF000000 means no choice and keeps the old colour. A plain RGB COLORREF has a zero top byte,
  // so black, 0, is still a colour that can be chosen.
  if (colour != 0xFF000000) slot = colour;
  RefreshButtonList();
  SelectButton(a);
  UpdateControls();
}

void QVFormWindowsHotButtonsButtons::OnVScroll(UINT code, UINT pos, CScrollBar* scrollBar) {
  // An up-down control reports its steps as scroll messages, so the sender's window is compared to
  // tell the spin from a real scroll bar.
  if (moveSpin.GetSafeHwnd() && reinterpret_cast<CWnd*>(scrollBar) != nullptr &&
      reinterpret_cast<CWnd*>(scrollBar)->GetSafeHwnd() == moveSpin.GetSafeHwnd()) {
    // The position travels in 16 bits and is read as signed. The spin's other scroll codes, such
    // as the end of scrolling, are swallowed without a move.
    if (code == SB_THUMBPOSITION) Move(static_cast<int>(static_cast<short>(pos)));
    return;
  }
  QVWindowsTabForm::OnVScroll(code, pos, scrollBar);
}

// A step past either end does not move the control: the move's end rule takes it.
BOOL QVFormWindowsHotButtonsButtons::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && static_cast<int>(wParam) == kMove && header->code == UDN_DELTAPOS) {
    const auto* nm = reinterpret_cast<const NMUPDOWN*>(lParam);
    int lower = 0, upper = 0;
    moveSpin.GetRange32(lower, upper);
    // With 5 buttons and the first selected, the position is 4; an up step gives 5, above the
    // range 0 to 4, so Move(4) swaps the first and last. Returning 1 in result makes the control
    // drop its own step, as UpdateControls has already set the new position.
    const int next = nm->iPos + nm->iDelta;
    if (next < std::min(lower, upper) || next > std::max(lower, upper)) {
      Move(nm->iPos);
      if (result) *result = 1;
      return TRUE;
    }
  }
  return QVWindowsTabForm::OnNotify(wParam, lParam, result);
}

BOOL QVFormWindowsHotButtonsButtons::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (code == BN_CLICKED) {
    switch (id) {
      case kAdd: Add(); return TRUE;
      case kRemove: Remove(); return TRUE;
      case kDefault: Default(); return TRUE;
      case kColour: PickColour(true); return TRUE;
      case kFontColour: PickColour(false); return TRUE;
      case kOrderPopups: checkBoxes.OnClicked(id); return TRUE;
      default:
        if (id >= kFirstCategoryBox && id <= kFirstCategoryBox + 13) {
          // Only the command side changes: the button list and its selection stay, while the
          // refilled command list has nothing selected, which disables Add.
          currentCategory = id - kFirstCategoryBox;
          RefreshCommandList();
          UpdateControls();
          return TRUE;
        }
    }
  }
  if (id == kCommands && code == LBN_DBLCLK) {
    Add();
    return TRUE;
  }
  // Notification codes are numbered separately for each kind of control, so a code is tested
  // together with the control's id.
  if ((id == kButtons || id == kCommands) && code == LBN_SELCHANGE) {
    UpdateControls();
    return TRUE;
  }
  if (id == kLabel && code == EN_CHANGE) {
    EditLabel();
    return TRUE;
  }
  return QVWindowsTabForm::OnCommand(wParam, lParam);
}

// ---- HotButtonsSettingsPage ----

HotButtonsSettingsPage::HotButtonsSettingsPage(QVHotButtonsWnd& b)
    : FormHostPage(
          kTemplate, b,
          [&b](QVBaseWnd2&, CWnd* parent) {
            auto form = std::make_unique<QVFormWindowsHotButtonsButtons>(b, parent);
            // Without an open options dialog the path is left alone and the form starts in its
            // default category.
            if (QVOptionsDlg* dialog = QVOptionsDlg::OpenDialog()) form->openPath = dialog->openPath;
            return form;
          },
          390, 165),
      bar(b) {}

// Puts the two page factories into the shared hooks. Each call of a factory makes a new page that
// keeps a reference to the bar, so the bar must outlive the page.
void InstallHotButtonsPages() {
  HotButtonsHooks::Instance().stylePage = [](QVHotButtonsWnd& bar) -> std::shared_ptr<SettingsPage> {
    return std::make_shared<HotButtonStyleSettingsPage>(bar);
  };
  HotButtonsHooks::Instance().buttonsPage = [](QVHotButtonsWnd& bar) -> std::shared_ptr<SettingsPage> {
    return std::make_shared<HotButtonsSettingsPage>(bar);
  };
}

}  // namespace nbui::hotbuttons
