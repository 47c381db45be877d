// The block trades window's "Filters", "Colors" and "Design" pages.
#include "ui/quote/BlockTradePages.h"

#include <algorithm>

#include "platform/gui/DC.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Shell.h"
#include "platform/gui/WinControls.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/CColorPickerDlg.h"
#include "ui/controls/FormStyle.h"
#include "ui/controls/GroupFrames.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/QuestionMarkPic.h"
#include "ui/controls/Units.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/draw/DEBackground.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/draw/DEText.h"
#include "ui/draw/TextMeasurer.h"
#include "Business/secmaster/SecurityMaster.h"
#include "ui/frame/base/SettingsPageTemplate.h"
#include "ui/quote/BlockTradeWnd.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;
using nbui::frame::SettingsPageList;
using nbui::frame::SettingsPageTemplate;

using nbconfig::QVConfig;
using nbconfig::rgb_color;
using plat::BS_OWNERDRAW;
using plat::CBS_DROPDOWNLIST;
using plat::CBS_HASSTRINGS;
using plat::CBS_OWNERDRAWFIXED;
using plat::CBrush;
using plat::CDC;
using plat::CEdit;
using plat::CFont;
using plat::CListBox;
using plat::CWnd;
using plat::DRAWITEMSTRUCT;
using plat::DialogItemTemplate;
using plat::DialogTemplate;
using plat::ES_AUTOHSCROLL;
using plat::ES_UPPERCASE;
using plat::LBS_HASSTRINGS;
using plat::LBS_NOINTEGRALHEIGHT;
using plat::LBS_NOTIFY;
using plat::LBS_OWNERDRAWFIXED;
using plat::LBS_SORT;
using plat::LB_SETITEMHEIGHT;
using plat::MB_ICONINFORMATION;
using plat::MSG;
using plat::MessageBeep;
using plat::ODS_SELECTED;
using plat::RECT;
using plat::SS_ETCHEDHORZ;
using nbui::draw::DEBackground;
using nbui::draw::DETextInRect;
using nbnet::Service;
using nbui::controls::CColorPickerDlg;
using nbui::controls::CShadeButtonST;
using nbui::controls::CheckItem;
using nbui::controls::CheckTextItem;
using nbui::controls::ColoredComboBox;
using nbui::controls::GetDrawFont;
using nbui::controls::GetFont;
using nbui::controls::GetSharedTextRenderer;
using nbui::controls::GetStyleFont;
using nbui::controls::MakeDEODBitmap;
using nbui::controls::MakeFormBackground;
using nbui::controls::MakeQuestionMarkPic;
using nbui::controls::PointsToPixels;
using nbui::controls::QVCheckBox;
using nbui::controls::QVResources;
using nbui::controls::ResolveColor;
using nbui::controls::StockInput;
using nbui::controls::YesNoDialog;
namespace QVResourcesUtil = nbui::controls::QVResourcesUtil;

using nbui::settings::QVTabForm;
using nbui::settings::QVWindowsTabForm;

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::DpiRect;
using nbrt::DpiSize;

using nbsecmaster::SecurityMaster;

namespace nbui::quote {

namespace {

// The list is drop-down only, with no typing, so the selection is an entry or nothing. Without
// CBS_SORT the entries keep the order they were added in, which is what makes a combo position
// usable as an index into a choice list.
constexpr DWORD kBtCombo = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;
// LBS_SORT places a new line by its text, not at the end, so a remembered line number can go stale
// after an insertion. LBS_HASSTRINGS keeps the text in the control, where BtLine reads it back,
// and LBS_NOTIFY brings the selection notices the OnCommand handlers react to.
constexpr DWORD kBtLines = LBS_OWNERDRAWFIXED | LBS_SORT | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                           WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kBtButton = BS_OWNERDRAW | WS_TABSTOP;
// Buttons that start disabled because their edit is empty when the page opens. The handlers of the
// edits' change notices switch them on through BtEnable.
constexpr DWORD kBtButtonOff = BS_OWNERDRAW | WS_TABSTOP | WS_DISABLED;
// Swatches are owner-drawn buttons that take no clicks.
constexpr DWORD kBtSwatch = BS_OWNERDRAW | WS_DISABLED;
// Typed letters become upper case, so the case-sensitive lookups in the sets and maps find a name
// however the user typed it.
constexpr DWORD kBtUpperEdit = ES_UPPERCASE | ES_AUTOHSCROLL | WS_TABSTOP;
constexpr COLORREF kBtWhite = 0xFFFFFF;

// The items come by value, so changing heights here touches a private copy. A combo entered in the
// tables below with height 93 ends up 12 high; other controls keep their own height.
DialogTemplate BtPageTemplate(std::vector<DialogItemTemplate> items) {
  DialogTemplate t = SettingsPageTemplate(383, 126, 10);
  // A combo box of the layer is as high as its field (its list drops on its own): the
  // templates' drop-down heights become field heights.
  for (DialogItemTemplate& item : items)
    if (item.className == "COMBOBOX") item.cy = 12;
  t.items = std::move(items);
  return t;
}

// Clearing first means a second fill does not double the entries. After the fill, entry n of the
// combo is element n of the list, and Load, Save and BtSelect count on that match.
void BtFill(ColoredComboBox& combo, const std::vector<BlockTradeChoice>& list) {
  if (!combo.GetSafeHwnd()) return;
  combo.ResetContent();
  for (const BlockTradeChoice& c : list) combo.AddString(c.text);
}

// An index of -1 clears the selection, so a stored value that no entry has shows as an empty
// field.
void BtSelect(ColoredComboBox& combo, int index) {
  if (combo.GetSafeHwnd()) combo.SetCurSel(index);
}

// Gives -1 both for no selection and for a combo without a window. Save takes either as "leave the
// stored value alone".
int BtSelected(const ColoredComboBox& combo) { return combo.GetSafeHwnd() ? combo.GetCurSel() : -1; }

void BtEnable(CWnd& w, bool enable) {
  if (w.GetSafeHwnd()) w.EnableWindow(enable ? TRUE : FALSE);
}

// FALSE skips erasing the background first. The drawing code fills the item's rectangle itself, so
// an erase would only add flicker.
void BtRepaint(CWnd& w) {
  if (w.GetSafeHwnd()) w.Invalidate(FALSE);
}

// A control without a window reads as empty text, which the change handlers treat like an edit the
// user has cleared.
std::string BtText(const CWnd& w) { return w.GetSafeHwnd() ? w.GetWindowTextString() : std::string(); }

// Empties the edit (its change notice runs the page's handler).
void BtEmpty(CWnd& w) {
  if (w.GetSafeHwnd()) w.SetWindowText("");
}

// Setting text puts the caret at the start, so without this the next key would go in front of the
// text. For "IBM" the selection becomes 3 to 3: nothing marked, caret behind the M.
void BtCaretToEnd(CEdit& edit) {
  const int n = static_cast<int>(edit.GetWindowTextString().size());
  edit.SetSel(n, n);
}

// Out-of-range lines give an empty string. That covers the -1 of "no selection", the item number
// -1 that an empty owner-drawn list passes when it paints its focus, and a remembered line past
// the end after a deletion.
std::string BtLine(const CListBox& list, int index) {
  std::string text;
  if (index >= 0 && index < list.GetCount()) list.GetText(index, text);
  return text;
}

// WM_SYSKEYDOWN is what arrives while Alt is held, so Alt+Enter counts as Enter too. A null
// message is not Enter.
bool BtIsEnter(const MSG* msg) {
  return msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && msg->wParam == VK_RETURN;
}

// SizeListLines works out the line height from the same 10 points, so a different font size here
// needs the same change there.
CFont* BtLineFont() { return nbui::controls::GetFont("Arial", PointsToPixels(10), false, false, false); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared

BlockTradePageBase::BlockTradePageBase(QVBlockTradeWnd& w, UINT templateId, const char* layoutName, CWnd* parent)
    : QVWindowsTabForm(&w, templateId, QVResources::Get().GetFormLayout(layoutName), parent), window(w) {
  // The picker sits behind a replaceable function, and PickColour is the one place that calls it.
  // The dialog edits a local copy, and whatever that holds afterwards is written back whether or
  // not the user confirmed; the callers then sort out kNoColour.
  runColorDialog = [this](COLORREF& colour, const std::string& title) {
    GraphicsUnits::rgb_color value = colour;
    CColorPickerDlg dialog(Config(), &value, title, this);
    dialog.DoModal();
    colour = value;
  };
}

// Sets the text colours on the device context and returns the brush for the control's background.
// Just labels and list boxes are handled here; edits, buttons and the rest keep the base form's
// colours.
HBRUSH BlockTradePageBase::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  const auto brush = [](COLORREF c) {
    CBrush* b = QVResources::Get().GetBrush(c);
    return b ? static_cast<HBRUSH>(*b) : nullptr;
  };
  if (ctlColor != CTLCOLOR_STATIC && ctlColor != CTLCOLOR_LISTBOX) return QVTabForm::OnCtlColor(dc, wnd, ctlColor);
  // The text background is made transparent so that letters show the brush returned below instead
  // of a box in the context's own background colour.
  if (dc) {
    dc->SetTextColor(kBtWhite);
    dc->SetBkMode(TRANSPARENT);
  }
  if (ctlColor == CTLCOLOR_STATIC) return brush(kPageColour);
  // The primary markets list sits on the page colour; the other lists are black.
  if (wnd && wnd->GetDlgCtrlID() == QVFormWindowsBlockTrades::kMarketsList) return brush(GetBackgroundColor());
  // Colour 0 is black, the same fill the owner-drawn lines use when they are not selected, so the
  // empty part of a list blends with its lines.
  return brush(0);
}

// The right and bottom fields of box.units hold a width and a height: {8, 50, 63, 44} becomes the
// rectangle 8, 50 to 71, 94 before mapping. MapDialogRect needs the page's window, so this belongs
// in OnInitDialog or later.
void BlockTradePageBase::AddGroupFrame(const GroupBox& box, int shiftPixels) {
  RECT r{box.units.left, box.units.top, box.units.left + box.units.right, box.units.top + box.units.bottom};
  MapDialogRect(&r);
  // The shift is in pixels and is therefore added after the dialog units have been mapped; added
  // earlier it would be scaled with them.
  r.left += shiftPixels;
  r.right += shiftPixels;
  // The caption rises 7 points above the frame's top edge: a frame nearer the page's top
  // would draw it above the page.
  r.top = std::max<LONG>(r.top, DpiPoints::ToPixels(7));
  // The caption is measured so that the frame can be told where it ends. The range passed on
  // begins 6 points in and closes 4 points behind the last letter, whatever the caption's length.
  const auto* font = GetDrawFont("Arial", DpiPoints::ToPixels(15), true, true, false);
  const int width = GetSharedTextRenderer().GetTextExtent(box.caption, font).cx;
  const int left = DpiPoints::ToPixels(6);
  QVResourcesUtil::AddGroupFrameToForm(this, r.left, r.top, r.right, r.bottom, box.caption, left,
                                       left + width + DpiPoints::ToPixels(4));
}

// Paints a colour swatch. The sunken edge comes after the fill because the fill covers the whole
// rectangle and would wipe it out.
void BlockTradePageBase::FillItem(const DRAWITEMSTRUCT& dis, COLORREF colour) {
  CDC* dc = CDC::FromHandle(dis.hDC);
  if (!dc) return;
  RECT r = dis.rcItem;
  dc->FillSolidRect(&r, colour);
  dc->DrawEdge(&r, EDGE_SUNKEN, BF_RECT);
}

// Draws one list line from back to front: fill, optional bar, text. The bar is 4 pixels wide and
// the text starts at 6, so 2 pixels stay free between them. The text keeps that inset without a
// bar too, so it does not jump when a line is selected.
void BlockTradePageBase::DrawListLine(const DRAWITEMSTRUCT& dis, const std::string& text, COLORREF fill,
                                      COLORREF textColour, const COLORREF* bar) {
  CDC* dc = CDC::FromHandle(dis.hDC);
  if (!dc) return;
  RECT r = dis.rcItem;
  dc->FillSolidRect(&r, fill);
  if (bar) dc->FillSolidRect(r.left, r.top, 4, r.bottom - r.top, *bar);
  // The context belongs to the list's paint request, so the font found in it is kept and selected
  // again at the end.
  CFont* old = dc->SelectObject(BtLineFont());
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(textColour);
  r.left += 6;
  // DT_NOPREFIX draws an ampersand as it is; otherwise it would vanish and underline the next
  // letter.
  dc->DrawText(text, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  dc->SelectObject(old);
}

// With LBS_OWNERDRAWFIXED one height holds for the whole list, hence item 0. The extra 4 pixels
// leave room above and below the 10 point letters.
void BlockTradePageBase::SizeListLines(CListBox& list) {
  if (list.GetSafeHwnd()) list.SetItemHeight(0, static_cast<UINT>(PointsToPixels(10) + 4));
}

// Creates the edit by code because it is not in the page's template. It runs after the base
// OnInitDialog, since both the mapping and the parent handle need an existing page window.
void BlockTradePageBase::MakeSymbolEdit(StockInput& edit, int id, RECT rect96) {
  // Two of the rectangle's 1/96 inch make one dialog unit of the page: placed through the
  // dialog units, the edit keeps its place beside its list at any dialog font.
  RECT r{rect96.left / 2, rect96.top / 2, rect96.right / 2, rect96.bottom / 2};
  MapDialogRect(&r);
  edit.font = BtLineFont();
  // The qualified call uses CEdit's own Create, whatever StockInput may declare under that name.
  // The id must be the one OnCommand compares, or the edit's change notices go past the page's
  // handler.
  edit.CEdit::Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, r, this, static_cast<UINT>(id));
}

// Buttons without a window are skipped without notice, so call this after the base OnInitDialog
// has run.
void BlockTradePageBase::ShadeButtons(std::initializer_list<CShadeButtonST*> buttons) {
  for (CShadeButtonST* b : buttons)
    if (b->GetSafeHwnd()) b->SetShade(7, 4, 30, 28, 0x30A030);
}

// With no picker function set, the starting colour comes back unchanged. Callers must still
// compare the result with kNoColour before they store it.
COLORREF BlockTradePageBase::PickColour(COLORREF start, const std::string& title) {
  COLORREF colour = start;
  if (runColorDialog) runColorDialog(colour, title);
  return colour;
}

// ---------------------------------------------------------------------------------------------
// Filters

namespace {

// The last two numbers of each box are width and height. The Shares frame runs from 8 to 71,
// contracts from 75 to 138 and price from 142 to 205, all at the same height, so the three stand
// in a row with gaps of 4 units.
const BlockTradePageBase::GroupBox kBtFilterGroups[] = {{{4, 2, 350, 97}, " Display Filters "},
                                                       {{8, 50, 63, 44}, " Shares "}};
const BlockTradePageBase::GroupBox kBtContractsGroup{{75, 50, 63, 44}, " Opt. Contracts "};
const BlockTradePageBase::GroupBox kBtPriceGroup{{142, 50, 63, 44}, " Price "};
// Applied to the price frame and to the four price controls alike, which keeps the controls inside
// their frame.
constexpr int kBtPriceShift = -125;  // pixels, when the contracts group is hidden

}  // namespace

BEGIN_MESSAGE_MAP(QVFormWindowsBlockTrades, QVWindowsTabForm)
  ON_WM_DRAWITEM()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

const std::vector<std::string>& QVFormWindowsBlockTrades::OfferedMarkets() {
  // The order here is the order of the lines on the page. The names are also the keys for the
  // permission check and for the settings, so a changed spelling changes which stored market a
  // line stands for.
  static const std::vector<std::string> markets{"NYSE", "NSDQ", "AMEX", "BATS", "ARCA", "IEXG"};
  return markets;
}

const DialogTemplate& QVFormWindowsBlockTrades::Template() {
  using F = QVFormWindowsBlockTrades;
  // Built on the first call and kept. Labels have an id of their own where OnInitDialog hides or
  // moves them; the others use -1. The markets list has no LBS_SORT, so its lines stay in the
  // order in which they are added, which InitValues needs.
  static const DialogTemplate t = BtPageTemplate({
      {"STATIC", "Min", -1, 0, 12, 65, 12, 8},
      {"STATIC", "Max", -1, 0, 12, 77, 14, 8},
      {"COMBOBOX", "", F::kMinShares, kBtCombo, 26, 63, 42, 93},
      {"COMBOBOX", "", F::kMaxShares, kBtCombo, 26, 76, 42, 93},
      {"STATIC", "Min", F::kContractsMin, 0, 79, 65, 12, 8},
      {"STATIC", "Max", F::kContractsMax, 0, 79, 77, 14, 8},
      {"COMBOBOX", "", F::kMinContracts, kBtCombo, 93, 63, 42, 93},
      {"COMBOBOX", "", F::kMaxContracts, kBtCombo, 93, 76, 42, 93},
      {"STATIC", "Min", F::kPriceMinLabel, 0, 146, 64, 12, 8},
      {"STATIC", "Max", F::kPriceMaxLabel, 0, 146, 77, 14, 8},
      {"COMBOBOX", "", F::kMinPrice, kBtCombo, 160, 63, 42, 93},
      {"COMBOBOX", "", F::kMaxPrice, kBtCombo, 160, 76, 42, 93},
      {"STATIC",
       "Use these options to filter the desired block trades you wish to be visible in the window. You may filter "
       "these trades based upon the trade size, trade price, and/or market(s).",
       -1, 0, 10, 12, 153, 33},
      {"STATIC", "Excl. Markets", -1, 0, 215, 12, 43, 8},
      {"LISTBOX", "", F::kExcludedList, kBtLines, 215, 21, 37, 72},
      {"EDIT", "", F::kExcludedEdit, kBtUpperEdit, 256, 21, 28, 10},
      {"BUTTON", "Add", F::kAdd, kBtButtonOff, 256, 32, 28, 10},
      {"BUTTON", "Delete", F::kDelete, kBtButtonOff, 256, 43, 28, 10},
      {"STATIC", "Primary Markets", -1, 0, 300, 12, 50, 8},
      {"LISTBOX", "", F::kMarketsList, LBS_OWNERDRAWFIXED | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP, 300, 22, 40, 80},
  });
  return t;
}

QVFormWindowsBlockTrades::QVFormWindowsBlockTrades(QVBlockTradeWnd& w, CWnd* parent)
    : BlockTradePageBase(w, kTemplate, "QVFormWindowsBlockTrades", parent) {
  // The initializer of a static local runs once, so later pages of this kind do not register the
  // template again. Registration has to come before the page's window is made from that id.
  static const bool registered = [] {
    plat::RegisterDialogTemplate(kTemplate, Template());
    return true;
  }();
  (void)registered;
  // Links each template id to its member object, so that the members stand for real controls once
  // the page's window exists. The Bt helpers test for a window because the members exist before it
  // does.
  SetControlObject(kMinShares, &minSharesCombo);
  SetControlObject(kMaxShares, &maxSharesCombo);
  SetControlObject(kMinContracts, &minContractsCombo);
  SetControlObject(kMaxContracts, &maxContractsCombo);
  SetControlObject(kMinPrice, &minPriceCombo);
  SetControlObject(kMaxPrice, &maxPriceCombo);
  SetControlObject(kExcludedList, &excludedList);
  SetControlObject(kExcludedEdit, &excludedEdit);
  SetControlObject(kAdd, &addButton);
  SetControlObject(kDelete, &deleteButton);
  SetControlObject(kMarketsList, &marketsList);
}

// The window goes while this class and its control members still exist. Left to the base
// destructor, messages sent during destruction would no longer reach this class's overrides, and
// the control members would already be gone.
QVFormWindowsBlockTrades::~QVFormWindowsBlockTrades() {
  if (GetSafeHwnd()) DestroyWindow();
}

// Prepares what the template cannot hold: list entries, frames and the layout for users without
// options. It has to finish before InitValues, which selects combo entries and reads the market
// names back from the list.
BOOL QVFormWindowsBlockTrades::OnInitDialog() {
  QVWindowsTabForm::OnInitDialog();
  ShadeButtons({&addButton, &deleteButton});
  BtFill(minSharesCombo, BlockTradeMinShares());
  BtFill(maxSharesCombo, BlockTradeMaxShares());
  BtFill(minContractsCombo, BlockTradeMinContracts());
  BtFill(maxContractsCombo, BlockTradeMaxContracts());
  BtFill(minPriceCombo, BlockTradeMinPrice());
  BtFill(maxPriceCombo, BlockTradeMaxPrice());
  // Read once and kept, so the layout chosen here and the later loading and saving agree even if
  // the permission changes while the page is open.
  optionsPermitted = QVBlockTradeWnd::OptionsPermitted(window.Config());
  for (const GroupBox& g : kBtFilterGroups) AddGroupFrame(g);
  if (optionsPermitted) {
    AddGroupFrame(kBtContractsGroup);
    AddGroupFrame(kBtPriceGroup);
  } else {
    // The controls are hidden, not destroyed. They stay filled, but InitValues leaves them without
    // a selection, and Save is told through optionsPermitted to leave the contract settings alone.
    for (int id : {kContractsMin, kContractsMax, kMinContracts, kMaxContracts})
      if (CWnd* item = GetDlgItem(id)) item->ShowWindow(SW_HIDE);
    // The price group takes the contracts group's place.
    AddGroupFrame(kBtPriceGroup, kBtPriceShift);
    for (int id : {kPriceMinLabel, kPriceMaxLabel, kMinPrice, kMaxPrice})
      if (CWnd* item = GetDlgItem(id)) {
        // GetWindowRect answers in screen coordinates while MoveWindow on a child expects those of
        // the parent, so the rectangle is converted before the shift. A control 300 pixels from
        // the page's left edge ends up at 175.
        RECT r{};
        item->GetWindowRect(&r);
        ScreenToClient(&r);
        r.left += kBtPriceShift;
        r.right += kBtPriceShift;
        item->MoveWindow(&r, TRUE);
      }
  }
  SizeListLines(excludedList);
  if (CFont* pageFont = GetFont()) marketsList.font = pageFont;
  marketsList.SendMessage(LB_SETITEMHEIGHT, 0, DpiPoints::ToPixels(14));
  // Just the permitted markets get a line, so a line number is not an index into OfferedMarkets.
  // Code that needs the names takes them from the list.
  for (const std::string& market : OfferedMarkets())
    if (SecurityMaster::IsMarketPermitted(window.Config(), market)) marketsList.AddItem(std::make_unique<CheckTextItem>(market));
  marketsList.RecalcItemHeight();
  return TRUE;
}

// Fills the controls from the settings. The offered names come from the list itself, so Load sees
// exactly the markets that OnInitDialog let through.
void QVFormWindowsBlockTrades::InitValues(QVConfig* c) {
  QVWindowsTabForm::InitValues(c);
  std::vector<std::string> offered;
  for (int i = 0; i < marketsList.GetCount(); ++i)
    if (CheckItem* item = marketsList.ItemAt(i)) offered.push_back(item->Text());
  BlockTradeFilterChoices choices;
  choices.Load(window.settings, offered, optionsPermitted);
  // excludedSet and excludedList hold the same names, the set for lookups and the list for
  // display. They are cleared together here, and a change to one needs the same change to the
  // other.
  excludedSet.clear();
  excludedList.ResetContent();
  for (const std::string& center : choices.excluded) {
    excludedSet.insert(center);
    excludedList.AddString(center.c_str());
  }
  if (optionsPermitted) {
    BtSelect(minContractsCombo, choices.minContracts);
    BtSelect(maxContractsCombo, choices.maxContracts);
  }
  BtSelect(minSharesCombo, choices.minShares);
  BtSelect(maxSharesCombo, choices.maxShares);
  BtSelect(minPriceCombo, choices.minPrice);
  BtSelect(maxPriceCombo, choices.maxPrice);
  // Entries are matched to lines by position, which works because Load was given the names in line
  // order.
  for (size_t i = 0; i < choices.primaryMarkets.size(); ++i)
    if (CheckItem* item = marketsList.ItemAt(static_cast<int>(i))) item->checked = choices.primaryMarkets[i].second;
  BtRepaint(marketsList);
}

// Collects the state of the controls in a fresh object and lets Save decide what is stored. A
// combo without a selection stays -1 and leaves its setting as it was.
void QVFormWindowsBlockTrades::PassValues(QVConfig* c) {
  QVWindowsTabForm::PassValues(c);
  BlockTradeFilterChoices choices;
  choices.optionsPermitted = optionsPermitted;
  // The lines are read from the sorted list, so the excluded centers are handed over in the list's
  // order and not in the order the user added them.
  for (int i = 0; i < excludedList.GetCount(); ++i) choices.excluded.push_back(BtLine(excludedList, i));
  choices.minShares = BtSelected(minSharesCombo);
  choices.maxShares = BtSelected(maxSharesCombo);
  choices.minContracts = BtSelected(minContractsCombo);
  choices.maxContracts = BtSelected(maxContractsCombo);
  choices.minPrice = BtSelected(minPriceCombo);
  choices.maxPrice = BtSelected(maxPriceCombo);
  // Unchecked markets are passed as well, so Save can tell a market switched off from one that was
  // not offered to this user.
  for (int i = 0; i < marketsList.GetCount(); ++i)
    if (CheckItem* item = marketsList.ItemAt(i)) choices.primaryMarkets.emplace_back(item->Text(), item->checked);
  choices.Save(window.settings);
}

// Enter in the exclusion edit adds the text instead of going on to the form's own key handling.
// The focus test compares window handles, which works whichever object wraps the focused window.
BOOL QVFormWindowsBlockTrades::PreTranslateMessage(MSG* msg) {
  const CWnd* focus = CWnd::GetFocus();
  if (BtIsEnter(msg) && excludedEdit.GetSafeHwnd() && focus && focus->GetSafeHwnd() == excludedEdit.GetSafeHwnd()) {
    OnAdd();
    return TRUE;
  }
  return QVWindowsTabForm::PreTranslateMessage(msg);
}

// The low word of wParam is the control's id and the high word its notice code. Both must match a
// branch; other notices, even from these same controls, go to the base form.
BOOL QVFormWindowsBlockTrades::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kExcludedEdit && code == EN_CHANGE) {
    OnExcludedTextChange();
  } else if (id == kAdd && code == BN_CLICKED) {
    OnAdd();
  } else if (id == kDelete && code == BN_CLICKED) {
    OnDelete();
  } else if (id == kExcludedList && code == LBN_SELCHANGE) {
    OnExcludedSelChange();
  } else {
    return QVWindowsTabForm::OnCommand(wParam, lParam);
  }
  return TRUE;
}

// Brings text, buttons and list selection into line. A text not in the set can be added but not
// deleted; a text in the set can be deleted but not added, and its line is selected.
void QVFormWindowsBlockTrades::OnExcludedTextChange() {
  excludedText = BtText(excludedEdit);
  if (!excludedText.empty()) {
    if (!excludedSet.count(excludedText)) {
      excludedList.SetCurSel(-1);
      BtEnable(addButton, true);
      BtEnable(deleteButton, false);
    } else {
      // The line "Delete" removes is the one showing the text, typed or picked.
      excludedIndex = excludedList.FindStringExact(-1, excludedText.c_str());
      // Selecting a line from code sends no LBN_SELCHANGE, so this does not start
      // OnExcludedSelChange and loop back here.
      excludedList.SetCurSel(excludedIndex);
      BtEnable(addButton, false);
      BtEnable(deleteButton, true);
    }
  }
  BtRepaint(excludedList);
  // The focus returns to the edit after a click on a button or a line, so the user can type the
  // next name straight away.
  if (excludedEdit.GetSafeHwnd()) excludedEdit.SetFocus();
}

// Enter comes here without passing the button, so its disabled state is no protection. The empty
// and duplicate cases are therefore tested again.
void QVFormWindowsBlockTrades::OnAdd() {
  if (excludedText.empty() || excludedSet.count(excludedText)) return;
  excludedSet.insert(excludedText);
  excludedList.AddString(excludedText.c_str());
  BtRepaint(excludedList);
  BtEmpty(excludedEdit);
  // The direct call reads the now empty text into excludedText even if the edit sent no notice, so
  // a second Enter finds nothing to add.
  OnExcludedTextChange();
}

void QVFormWindowsBlockTrades::OnDelete() {
  if (excludedIndex >= 0 && BtLine(excludedList, excludedIndex) == excludedText) excludedList.DeleteString(excludedIndex);
  // The set entry has to go before the edit is emptied: the edit's change notice clears
  // excludedText, and the name to erase would be lost.
  excludedSet.erase(excludedText);
  excludedIndex = -1;
  BtEmpty(excludedEdit);
  OnExcludedTextChange();
}

// Copies the picked line into the edit and lets the text handler do the rest, so picking a name
// and typing it lead to the same state.
void QVFormWindowsBlockTrades::OnExcludedSelChange() {
  excludedIndex = excludedList.GetCurSel();
  if (excludedEdit.GetSafeHwnd()) excludedEdit.SetWindowText(BtLine(excludedList, excludedIndex).c_str());
  BtEnable(deleteButton, true);
  OnExcludedTextChange();
  BtRepaint(excludedList);
}

void QVFormWindowsBlockTrades::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  if (!dis || id != kExcludedList) {
    QVWindowsTabForm::OnDrawItem(id, dis);
    return;
  }
  // The item number is unsigned. The value an empty list sends becomes -1 in the cast, so BtLine
  // returns an empty text and the line is painted plain black.
  const int line = static_cast<int>(dis->itemID);
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  DrawListLine(*dis, BtLine(excludedList, line), selected && line >= 0 ? kSelectedLine : 0, kBtWhite, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Colors

namespace {
const BlockTradePageBase::GroupBox kBtColorsGroup{{4, 2, 347, 97}, " Color Hilighting "};
}  // namespace

BEGIN_MESSAGE_MAP(QVFormWindowsBlockTradesColors, QVWindowsTabForm)
  ON_WM_CTLCOLOR()
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

const DialogTemplate& QVFormWindowsBlockTradesColors::Template() {
  // The literal ids must agree with the ids held by the two Side objects, through which the
  // constructor connects the controls and SideOf finds them. The symbol edit has no entry because
  // OnInitDialog creates it; the market edit is an ordinary entry.
  static const DialogTemplate t = BtPageTemplate({
      {"STATIC",
       "You may colorize trades based upon the trade size and/or trades for specific symbols or specific markets. "
       "You may define a color for the text and/or the background for these hilighted entries.",
       -1, 0, 10, 12, 99, 49},
      {"STATIC", "", -1, SS_ETCHEDHORZ, 10, 65, 98, 1},
      {"STATIC", "Trades >=", -1, 0, 10, 73, 32, 8},
      {"COMBOBOX", "", kThreshold, kBtCombo, 44, 71, 38, 93},
      {"STATIC", "Shares/\nContracts", -1, 0, 84, 67, 30, 17},
      {"STATIC", "Colors:", -1, 0, 10, 86, 22, 8},
      {"BUTTON", "Text", kShareText, kBtButton, 34, 85, 25, 10},
      {"BUTTON", "", kShareTextSwatch, kBtSwatch, 60, 87, 6, 6},
      {"BUTTON", "BG", kShareBack, kBtButton, 72, 85, 25, 10},
      {"BUTTON", "", kShareBackSwatch, kBtSwatch, 98, 87, 6, 6},
      {"STATIC", "Symbol(s)", -1, 0, 115, 12, 32, 8},
      {"LISTBOX", "", 11241, kBtLines, 115, 21, 37, 73},
      {"STATIC", "Colors:", -1, 0, 155, 34, 22, 8},
      {"BUTTON", "Text", 11137, kBtButtonOff, 154, 42, 28, 10},
      {"BUTTON", "BG", 11138, kBtButtonOff, 154, 53, 28, 10},
      {"BUTTON", "", 11304, kBtSwatch, 183, 44, 6, 6},
      {"BUTTON", "", 11305, kBtSwatch, 183, 55, 6, 6},
      {"BUTTON", "Add", 11133, kBtButtonOff, 154, 73, 28, 10},
      {"BUTTON", "Delete", 11134, kBtButtonOff, 154, 84, 28, 10},
      {"STATIC", "Market(s)", -1, 0, 197, 12, 29, 8},
      {"LISTBOX", "", 11240, kBtLines, 197, 21, 37, 73},
      {"EDIT", "", 11297, kBtUpperEdit, 236, 21, 28, 12},
      {"STATIC", "Colors:", -1, 0, 237, 34, 22, 8},
      {"BUTTON", "Text", 11139, kBtButtonOff, 236, 42, 28, 10},
      {"BUTTON", "BG", 11140, kBtButtonOff, 236, 53, 28, 10},
      {"BUTTON", "", 11306, kBtSwatch, 265, 44, 6, 6},
      {"BUTTON", "", 11307, kBtSwatch, 265, 55, 6, 6},
      {"BUTTON", "Add", 11135, kBtButtonOff, 236, 73, 28, 10},
      {"BUTTON", "Delete", 11136, kBtButtonOff, 236, 84, 28, 10},
      {"STATIC",
       "If more than one of the criteria apply to the same trade, the order of priority used to set the hilighting "
       "is:",
       -1, 0, 278, 12, 70, 46},
      {"STATIC", "Trade Size\r\nSymbol\r\nMarket", -1, 0, 289, 61, 36, 26},
  });
  return t;
}

QVFormWindowsBlockTradesColors::QVFormWindowsBlockTradesColors(QVBlockTradeWnd& w, CWnd* parent)
    : BlockTradePageBase(w, kTemplate, "QVFormWindowsBlockTradesColors", parent), symbolEdit(w.Context().Config()) {
  static const bool registered = [] {
    plat::RegisterDialogTemplate(kTemplate, Template());
    return true;
  }();
  (void)registered;
  SetControlObject(kThreshold, &thresholdCombo);
  SetControlObject(kShareText, &shareTextButton);
  SetControlObject(kShareBack, &shareBackButton);
  SetControlObject(kShareTextSwatch, &shareTextSwatch);
  SetControlObject(kShareBackSwatch, &shareBackSwatch);
  SetControlObject(markets.editId, &marketEdit);
  // The two sides use different edit classes, a StockInput and a plain edit. The pointer hides
  // that difference, so one set of handlers serves both sides.
  symbols.edit = &symbolEdit;
  markets.edit = &marketEdit;
  for (Side* s : {&symbols, &markets}) {
    SetControlObject(s->listId, &s->list);
    SetControlObject(s->addId, &s->addButton);
    SetControlObject(s->deleteId, &s->deleteButton);
    SetControlObject(s->textId, &s->textButton);
    SetControlObject(s->backId, &s->backButton);
    SetControlObject(s->textSwatchId, &s->textSwatch);
    SetControlObject(s->backSwatchId, &s->backSwatch);
    // spec holds the colours the two swatches show and the next add or change stores. It starts
    // from newSpec, the colours given to a key without an entry.
    s->spec = s->newSpec;
  }
}

// The window is destroyed here for the same reason as on the "Filters" page: this class's handlers
// and control members must still exist while it closes.
QVFormWindowsBlockTradesColors::~QVFormWindowsBlockTradesColors() {
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL QVFormWindowsBlockTradesColors::OnInitDialog() {
  QVWindowsTabForm::OnInitDialog();
  ShadeButtons({&shareTextButton, &shareBackButton});
  for (Side* s : {&symbols, &markets}) {
    ShadeButtons({&s->addButton, &s->deleteButton, &s->textButton, &s->backButton});
    s->spec = s->newSpec;
    s->enterAdds = false;
    SizeListLines(s->list);
  }
  BtFill(thresholdCombo, BlockTradeSizeThresholds());
  AddGroupFrame(kBtColorsGroup);
  // Halved, the rectangle is 154, 21 to 182, 33 in dialog units: right of the symbol list, which
  // ends at 152, and as wide as the "Add" and "Delete" buttons, which also run from 154 to 182.
  MakeSymbolEdit(symbolEdit, symbols.editId, RECT{309, 42, 365, 66});
  return TRUE;
}

// Copies the settings into the page's own fields. All later edits work on these copies, so the
// window's settings stay as they are until PassValues runs.
void QVFormWindowsBlockTradesColors::InitValues(QVConfig* c) {
  QVWindowsTabForm::InitValues(c);
  const BlockTradeSettings& s = window.settings;
  // A stored size that no entry has gives -1 and an empty field. PassValues then skips the
  // setting, so an unusual value survives opening and saving the page.
  BtSelect(thresholdCombo, BlockTradeChoiceIndex(BlockTradeSizeThresholds(), s.shareColorCount.value));
  shareFg = s.shareColorFg.value.value;
  shareBg = s.shareColorBg.value.value;
  symbols.map = s.symbolsColors.value;
  markets.map = s.marketsColors.value;
  // The lines show just the keys. Their colours are looked up in the map when a line is drawn, so
  // a colour change needs a repaint but no new line.
  for (Side* side : {&symbols, &markets}) {
    side->list.ResetContent();
    for (const auto& [key, spec] : side->map) side->list.AddString(key.c_str());
  }
  BtRepaint(shareTextSwatch);
  BtRepaint(shareBackSwatch);
}

void QVFormWindowsBlockTradesColors::PassValues(QVConfig* c) {
  QVWindowsTabForm::PassValues(c);
  // Colours picked for a listed entry count without "Change".
  for (Side* side : {&symbols, &markets})
    if (side->specDirty && !side->key.empty()) side->map[side->key] = side->spec;
  BlockTradeSettings& s = window.settings;
  // The range test drops the -1 of an empty field before the index is used, since the cast to
  // size_t would turn it into a huge number.
  const int threshold = BtSelected(thresholdCombo);
  if (threshold >= 0 && threshold < static_cast<int>(BlockTradeSizeThresholds().size()))
    s.shareColorCount.Set(static_cast<int32_t>(BlockTradeSizeThresholds()[static_cast<size_t>(threshold)].value));
  s.shareColorFg.Set(rgb_color(shareFg));
  s.shareColorBg.Set(rgb_color(shareBg));
  s.symbolsColors.Set(symbols.map);
  s.marketsColors.Set(markets.map);
}

// Finds which side a control belongs to, so OnCommand needs one branch per action instead of one
// per side. The swatches are left out because they are disabled and send no clicks. Null means the
// id belongs to neither side.
QVFormWindowsBlockTradesColors::Side* QVFormWindowsBlockTradesColors::SideOf(int id) {
  for (Side* s : {&symbols, &markets})
    if (id == s->editId || id == s->listId || id == s->addId || id == s->deleteId || id == s->textId ||
        id == s->backId)
      return s;
  return nullptr;
}

// enterAdds is true while a side's edit has text, so Enter acts on it wherever the focus is. With
// text in both edits the symbol goes first; adding it empties its edit, and the next Enter takes
// the market.
BOOL QVFormWindowsBlockTradesColors::PreTranslateMessage(MSG* msg) {
  if (BtIsEnter(msg)) {
    if (symbols.enterAdds) {
      OnAddOrChange(symbols);
      return TRUE;
    }
    if (markets.enterAdds) {
      OnAddOrChange(markets);
      return TRUE;
    }
  }
  return QVWindowsTabForm::PreTranslateMessage(msg);
}

// The two size colour buttons belong to no side and are tested first. A notice from a side's
// control that matches none of the actions falls through to the base form.
BOOL QVFormWindowsBlockTradesColors::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if ((id == kShareText || id == kShareBack) && code == BN_CLICKED) {
    OnPickShareColour(id == kShareBack);
    return TRUE;
  }
  if (Side* side = SideOf(id)) {
    if (id == side->editId && code == EN_CHANGE) {
      OnInputChange(*side);
      return TRUE;
    }
    if (id == side->listId && code == LBN_SELCHANGE) {
      OnSelChange(*side);
      return TRUE;
    }
    if (code == BN_CLICKED && id == side->addId) {
      OnAddOrChange(*side);
      return TRUE;
    }
    if (code == BN_CLICKED && id == side->deleteId) {
      OnDelete(*side);
      return TRUE;
    }
    if (code == BN_CLICKED && (id == side->textId || id == side->backId)) {
      OnPickColour(*side, id == side->backId);
      return TRUE;
    }
  }
  return QVWindowsTabForm::OnCommand(wParam, lParam);
}

// Sets the side's whole state from its edit. There are three cases: a key without an entry (add),
// a key with one (change or delete) and no key (all four buttons off). Picking a line, adding and
// deleting also end here, through the edit's change notice.
void QVFormWindowsBlockTradesColors::OnInputChange(Side& side) {
  side.enterAdds = false;
  side.key = side.edit ? BtText(*side.edit) : std::string();
  if (!side.key.empty()) {
    BtEnable(side.addButton, true);
    auto it = side.map.find(side.key);
    if (it == side.map.end()) {
      side.isNew = true;
      if (side.addButton.GetSafeHwnd()) side.addButton.SetWindowText("Add");
      // An unlisted key begins with the default colours, so it does not inherit those of the entry
      // shown before it.
      side.spec = side.newSpec;
      BtEnable(side.deleteButton, false);
      side.index = -1;
    } else {
      side.isNew = false;
      if (side.addButton.GetSafeHwnd()) side.addButton.SetWindowText("Change");
      // This is a copy of the entry. Colours picked from here on change the copy, and the map
      // follows on "Change" or in PassValues.
      side.spec = it->second;
      BtEnable(side.deleteButton, true);
      // The line "Delete" removes is the one showing the key, typed or picked.
      side.index = side.list.GetSafeHwnd() ? side.list.FindStringExact(-1, side.key.c_str()) : -1;
    }
    BtEnable(side.textButton, true);
    BtEnable(side.backButton, true);
    if (side.edit && side.edit->GetSafeHwnd()) BtCaretToEnd(*side.edit);
    // Set last and in this branch alone. It was cleared on entry, so an edit that has become empty
    // leaves Enter to the form.
    side.enterAdds = true;
  } else {
    if (side.addButton.GetSafeHwnd()) side.addButton.SetWindowText("Add");
    for (CWnd* b : std::initializer_list<CWnd*>{&side.addButton, &side.textButton, &side.backButton,
                                                 &side.deleteButton})
      BtEnable(*b, false);
    // With no key there is nothing to store: the colours go back to the defaults, and clearing
    // specDirty keeps PassValues from writing them anywhere.
    side.index = -1;
    side.spec = side.newSpec;
    side.specDirty = false;
  }
  if (side.edit && side.edit->GetSafeHwnd()) side.edit->SetFocus();
  BtRepaint(side.textSwatch);
  BtRepaint(side.backSwatch);
  BtRepaint(side.list);
}

// Writing the line into the edit sends a change notice, and OnInputChange then loads the entry's
// colours and sets the buttons. No further step is needed here.
void QVFormWindowsBlockTradesColors::OnSelChange(Side& side) {
  side.index = side.list.GetCurSel();
  if (side.edit && side.edit->GetSafeHwnd()) side.edit->SetWindowText(BtLine(side.list, side.index).c_str());
}

// One handler serves "Add", "Change" and Enter. The map decides which it is, not the button's
// caption: a new key gets an entry and a line, a known key just gets new colours.
void QVFormWindowsBlockTradesColors::OnAddOrChange(Side& side) {
  if (side.key.empty()) return;
  auto it = side.map.find(side.key);
  if (it == side.map.end()) {
    side.map.emplace(side.key, side.spec);
    side.list.AddString(side.key.c_str());
  } else {
    it->second = side.spec;
  }
  side.specDirty = false;
  // Emptying the edit comes last because its notice clears the key and resets spec, both of which
  // are needed above.
  if (side.edit) BtEmpty(*side.edit);
}

// Map entry and line are removed while the key is still known. The line's text is compared first,
// since the index may be out of date in a sorted list.
void QVFormWindowsBlockTradesColors::OnDelete(Side& side) {
  side.map.erase(side.key);
  if (side.index >= 0 && BtLine(side.list, side.index) == side.key) side.list.DeleteString(side.index);
  side.specDirty = false;
  if (side.edit) BtEmpty(*side.edit);
}

// Lets the user pick the text or background colour for the current key. The dialog opens with the
// stored colour if the key has an entry and with the swatch's colour otherwise.
void QVFormWindowsBlockTradesColors::OnPickColour(Side& side, bool background) {
  auto it = side.map.find(side.key);
  const GraphicsUnits::color_spec start = it != side.map.end() ? it->second : side.spec;
  const COLORREF picked = PickColour(background ? start.back : start.text,
                                     side.key + (background ? " trades (bkgnd)" : " trades (text)"));
  // The conditional expression yields the member itself, so the assignment goes to either back or
  // text. kNoColour leaves the side's colours as they were.
  if (picked != kNoColour) (background ? side.spec.back : side.spec.text) = picked;
  BtRepaint(background ? side.backSwatch : side.textSwatch);
  BtRepaint(side.list);
  // Marks the colours for PassValues, so they count even without a click on "Change". A new key is
  // not marked: it needs "Add" before it gets an entry.
  if (!side.isNew) side.specDirty = true;
}

void QVFormWindowsBlockTradesColors::OnPickShareColour(bool background) {
  // A reference, so the assignment below changes the page's field directly. These two colours have
  // no "Change" step; PassValues stores whatever they hold.
  COLORREF& colour = background ? shareBg : shareFg;
  const COLORREF picked =
      PickColour(colour, background ? "hilighting large trades (bg)" : "hilighting large trades (text)");
  if (picked != kNoColour) colour = picked;
  BtRepaint(background ? shareBackSwatch : shareTextSwatch);
}

void QVFormWindowsBlockTradesColors::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  if (!dis) return;
  if (id == kShareTextSwatch || id == kShareBackSwatch) {
    // Swatches show the page's current picks, while list lines show what is in the map, so the two
    // can differ until the pick is stored.
    FillItem(*dis, id == kShareTextSwatch ? shareFg : shareBg);
    return;
  }
  for (Side* side : {&symbols, &markets}) {
    if (id == side->textSwatchId || id == side->backSwatchId) {
      FillItem(*dis, id == side->textSwatchId ? side->spec.text : side->spec.back);
      return;
    }
    if (id == side->listId) {
      const int line = static_cast<int>(dis->itemID);
      const std::string key = BtLine(side->list, line);
      auto it = side->map.find(key);
      // A line without a map entry, such as the empty one of an empty list, is drawn with default
      // colours instead of reading past the map's end.
      const GraphicsUnits::color_spec spec = it != side->map.end() ? it->second : GraphicsUnits::color_spec{};
      const bool selected = line >= 0 && (dis->itemState & ODS_SELECTED) != 0;
      // A selected line keeps its own two colours, so the user can still judge them. The selection
      // shows as a bar in the text colour, which stands out from the background as well as the
      // text does.
      const COLORREF bar = spec.text;
      DrawListLine(*dis, key, spec.back, spec.text, selected ? &bar : nullptr);
      return;
    }
  }
  QVWindowsTabForm::OnDrawItem(id, dis);
}

// ---------------------------------------------------------------------------------------------
// Design

namespace {
const BlockTradePageBase::GroupBox kBtDesignGroup{{4, 2, 353, 97}, " Fixed (non-scrolling) trades "};
}  // namespace

BEGIN_MESSAGE_MAP(QVFormWindowsBlockTradesDesign, QVWindowsTabForm)
  ON_WM_CTLCOLOR()
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

const DialogTemplate& QVFormWindowsBlockTradesDesign::Template() {
  using D = QVFormWindowsBlockTradesDesign;
  // The labels share the id -1 because no code looks them up. The symbol edit is again absent from
  // the table and is created in OnInitDialog.
  static const DialogTemplate t = BtPageTemplate({
      {"STATIC",
       "You may define certain trades that you want to remain visible (i.e. preventing them from scrolling out of "
       "view) to insure you don't miss them. These non-scrollable trades can be defined based upon symbol and/or "
       "trade size.",
       -1, 0, 10, 12, 160, 43},
      {"STATIC", "Maximum number of trades in the fixed area:", -1, 0, 10, 57, 130, 8},
      {"EDIT", "", D::kCount, ES_AUTOHSCROLL | WS_TABSTOP, 141, 56, 16, 12},
      {"STATIC",
       "If more trades matching the selection criteria are found than will fit in this area, older trades will be "
       "replaced by newer trades.",
       -1, 0, 10, 70, 163, 24},
      {"STATIC", "Show trades in the fixed area...", -1, 0, 180, 12, 91, 8},
      {"BUTTON", "Based on symbol(s)", D::kOnSymbol, kBtButton, 187, 24, 72, 9},
      {"BUTTON", "and", D::kAnd, kBtButton, 203, 38, 20, 9},
      {"STATIC", "/", -1, 0, 224, 38, 5, 8},
      {"BUTTON", "or", D::kOr, kBtButton, 229, 38, 16, 9},
      {"BUTTON", "Based on trade size", D::kOnSize, kBtButton, 187, 52, 78, 9},
      {"STATIC", ">=", -1, 0, 190, 66, 8, 8},
      {"COMBOBOX", "", D::kThreshold, kBtCombo, 200, 64, 42, 93},
      {"STATIC", "Shares/\nContracts", -1, 0, 245, 62, 30, 17},
      {"STATIC", "---->", -1, 0, 261, 24, 13, 8},
      {"STATIC", "Symbol(s)", -1, 0, 283, 12, 32, 8},
      {"LISTBOX", "", D::kSymbolList, kBtLines, 277, 21, 44, 73},
      {"BUTTON", "Add", D::kAdd, kBtButtonOff, 323, 35, 28, 10},
      {"BUTTON", "Delete", D::kDelete, kBtButtonOff, 323, 46, 28, 10},
  });
  return t;
}

// "and" and "or" are two separate check boxes, not a radio pair. Nothing in the controls keeps
// them opposite; ShowBoxes does that from the single andMode flag.
QVFormWindowsBlockTradesDesign::QVFormWindowsBlockTradesDesign(QVBlockTradeWnd& w, CWnd* parent)
    : BlockTradePageBase(w, kTemplate, "QVFormWindowsBlockTradesDesign", parent),
      onSymbolBox(kBtWhite, kPageColour, kOnSymbol, false),
      andBox(kBtWhite, kPageColour, kAnd, false),
      orBox(kBtWhite, kPageColour, kOr, false),
      onSizeBox(kBtWhite, kPageColour, kOnSize, false),
      symbolEdit(w.Context().Config()) {
  static const bool registered = [] {
    plat::RegisterDialogTemplate(kTemplate, Template());
    return true;
  }();
  (void)registered;
  SetControlObject(kCount, &countEdit);
  SetControlObject(kOnSymbol, &onSymbolBox);
  SetControlObject(kAnd, &andBox);
  SetControlObject(kOr, &orBox);
  SetControlObject(kOnSize, &onSizeBox);
  SetControlObject(kThreshold, &thresholdCombo);
  SetControlObject(kSymbolList, &symbolList);
  SetControlObject(kAdd, &addButton);
  SetControlObject(kDelete, &deleteButton);
}

// Closes the window before the members go, as the other two pages do.
QVFormWindowsBlockTradesDesign::~QVFormWindowsBlockTradesDesign() {
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL QVFormWindowsBlockTradesDesign::OnInitDialog() {
  QVWindowsTabForm::OnInitDialog();
  ShadeButtons({&addButton, &deleteButton});
  enterAddsFixedSymbol = false;
  BtFill(thresholdCombo, BlockTradeSizeThresholds());
  AddGroupFrame(kBtDesignGroup);
  // The etched vertical line between the two halves.
  RECT line{174, 13, 175, 93};
  MapDialogRect(&line);
  // Just the left, top and bottom of the mapped rectangle are used. The line is two strips, each 1
  // pixel wide, dark on the left and light on the right, so it stays 2 pixels wide at any dialog
  // font.
  Service().AddElement(std::make_shared<DEBackground>(RECT{line.left, line.top, line.left + 1, line.bottom}, 0x404040));
  Service().AddElement(
      std::make_shared<DEBackground>(RECT{line.left + 1, line.top, line.left + 2, line.bottom}, 0xC0C0C0));
  SizeListLines(symbolList);
  // Halved, this is 323, 21 to 351, 32 in dialog units: right of the list, which ends at 321, and
  // in line with the "Add" and "Delete" buttons below it.
  MakeSymbolEdit(symbolEdit, kSymbolEdit, RECT{646, 43, 703, 65});
  return TRUE;
}

void QVFormWindowsBlockTradesDesign::InitValues(QVConfig* c) {
  QVWindowsTabForm::InitValues(c);
  // choices is the page's working copy. Its symbols and andMode are kept current by the handlers,
  // while count, size and the two "Based on" boxes are read from the controls when needed.
  choices.Load(window.settings);
  if (countEdit.GetSafeHwnd()) {
    countEdit.SetWindowText(choices.countText.c_str());
    // 0 to -1 selects the whole text, so the first digit typed replaces the old count instead of
    // being inserted into it.
    if (!choices.countText.empty()) countEdit.SetSel(0, -1);
  }
  symbolList.ResetContent();
  for (const std::string& symbol : choices.symbols) symbolList.AddString(symbol.c_str());
  BtSelect(thresholdCombo, choices.sizeIndex);
  ShowBoxes();
}

// Merges the working copy with what the controls show now. Use this rather than choices wherever
// the current state matters, since a click on a "Based on" box changes the box and not choices.
// The result is a copy; changes to it must be copied back.
BlockTradeDesignChoices QVFormWindowsBlockTradesDesign::Choices() {
  BlockTradeDesignChoices c = choices;
  if (countEdit.GetSafeHwnd()) c.countText = countEdit.GetWindowTextString();
  c.onSymbol = onSymbolBox.checked;
  c.onSize = onSizeBox.checked;
  if (thresholdCombo.GetSafeHwnd()) c.sizeIndex = thresholdCombo.GetCurSel();
  return c;
}

void QVFormWindowsBlockTradesDesign::PassValues(QVConfig* c) {
  QVWindowsTabForm::PassValues(c);
  Choices().Save(window.settings);
}

// Writes the flags of choices to all four boxes, overwriting what they show. A caller must first
// bring onSymbol and onSize up to date, or a click the user has just made is undone.
void QVFormWindowsBlockTradesDesign::ShowBoxes() {
  onSymbolBox.checked = choices.onSymbol;
  onSizeBox.checked = choices.onSize;
  andBox.checked = choices.andMode;
  orBox.checked = !choices.andMode;
  for (QVCheckBox* b : {&onSymbolBox, &onSizeBox, &andBox, &orBox}) BtRepaint(*b);
}

// Judges the state on screen, including a count not saved yet. An empty complaint lets the page
// close at once; otherwise the user's answer decides.
bool QVFormWindowsBlockTradesDesign::OKToCloseOut() {
  const std::string complaint = Choices().Complaint();
  if (complaint.empty()) return true;
  MessageBeep(MB_ICONINFORMATION);
  return AskToClose(complaint, this);
}

// Puts the complaint under a fixed question and waits for the answer. A dialog result of 1 lets
// the page close; any other result keeps it open.
bool QVFormWindowsBlockTradesDesign::AskToClose(const std::string& complaint, CWnd* parent) {
  constexpr COLORREF kStyleText = 0x1000018;
  auto layout = MakeFormBackground(DpiSize::ToPixels(375, 115), true, false, false);
  layout->Add(MakeDEODBitmap(MakeQuestionMarkPic(ResolveColor(kStyleText)), 17, 17, 58, 58));
  layout->Add(std::make_shared<DETextInRect>("Are you sure you wish to close this tab?\r\n" + complaint,
                                             DpiRect::ToPixels(70, 21, 330, 72),
                                             QVResources::TextFontOf(GetStyleFont(DpiPoints::ToPixelsCached(12), false)),
                                             ResolveColor(kStyleText), 0));
  YesNoDialog question(layout, parent, "Yes", "No", nullptr, std::string(), 0, 0, 0);
  return question.DoModal() == 1;
}

// The flag says that the symbol edit has text, so Enter adds the symbol instead of reaching the
// form's own handling. The focus is not looked at.
BOOL QVFormWindowsBlockTradesDesign::PreTranslateMessage(MSG* msg) {
  if (BtIsEnter(msg) && enterAddsFixedSymbol) {
    OnAdd();
    return TRUE;
  }
  return QVWindowsTabForm::PreTranslateMessage(msg);
}

BOOL QVFormWindowsBlockTradesDesign::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kThreshold && code == CBN_SELCHANGE) {
    OnThresholdChange();
  } else if (id == kSymbolList && code == LBN_SELCHANGE) {
    OnSelChange();
  } else if (id == kSymbolEdit && code == EN_CHANGE) {
    // Runs for typing as well as for text set by code, which is how picking a line and emptying
    // the edit reach the same logic.
    OnInputChange();
  } else if ((id == kAnd || id == kOr) && code == BN_CLICKED) {
    // Both boxes lead to the same toggle, because the pair stands for one flag.
    OnAndOr();
  } else if (id == kAdd && code == BN_CLICKED) {
    OnAdd();
  } else if (id == kDelete && code == BN_CLICKED) {
    OnDelete();
  } else {
    return QVWindowsTabForm::OnCommand(wParam, lParam);
  }
  return TRUE;
}

// Sets the buttons from the typed symbol: none when empty, "Add" for a new one, "Delete" for one
// already in the set. Unlike on the "Colors" page a listed symbol has nothing to change, so "Add"
// goes off.
void QVFormWindowsBlockTradesDesign::OnInputChange() {
  enterAddsFixedSymbol = false;
  fixedSymbolText = BtText(symbolEdit);
  if (fixedSymbolText.empty()) {
    BtEnable(addButton, false);
    BtEnable(deleteButton, false);
    fixedSymbolIndex = -1;
  } else if (!choices.symbols.count(fixedSymbolText)) {
    fixedSymbolIsNew = true;
    BtEnable(addButton, true);
    BtEnable(deleteButton, false);
    fixedSymbolIndex = -1;
  } else {
    fixedSymbolIsNew = false;
    BtEnable(addButton, false);
    BtEnable(deleteButton, true);
    fixedSymbolIndex = symbolList.GetSafeHwnd() ? symbolList.FindString(-1, fixedSymbolText.c_str()) : -1;
  }
  if (!fixedSymbolText.empty()) {
    if (symbolEdit.GetSafeHwnd()) BtCaretToEnd(symbolEdit);
    // Set for a listed symbol too. Enter then reaches OnAdd, which answers the duplicate with a
    // beep.
    enterAddsFixedSymbol = true;
  }
  if (symbolEdit.GetSafeHwnd()) symbolEdit.SetFocus();
  BtRepaint(symbolList);
}

void QVFormWindowsBlockTradesDesign::OnAdd() {
  if (fixedSymbolText.empty()) return;
  // The "Add" button is disabled for a listed symbol, so this case comes from Enter.
  if (choices.symbols.count(fixedSymbolText)) {
    MessageBeep(MB_ICONINFORMATION);
    return;
  }
  choices.symbols.insert(fixedSymbolText);
  symbolList.AddString(fixedSymbolText.c_str());
  BtEmpty(symbolEdit);
  // Adding a symbol also turns on "Based on symbol(s)", since the list has no effect on the fixed
  // area without it.
  choices.onSymbol = true;
  // The size box may have been clicked since choices was last updated. Its state is fetched first,
  // or ShowBoxes would put the old one back.
  choices.onSize = onSizeBox.checked;
  ShowBoxes();
  OnInputChange();
}

void QVFormWindowsBlockTradesDesign::OnDelete() {
  // Done before the edit is emptied, because the change notice that follows clears
  // fixedSymbolText.
  choices.symbols.erase(fixedSymbolText);
  if (fixedSymbolIndex >= 0) symbolList.DeleteString(fixedSymbolIndex);
  fixedSymbolIndex = -1;
  BtEmpty(symbolEdit);
  // With no symbols left the symbol criterion has nothing to match, so its box goes off, and "and"
  // gives way through the toggle. The box must be cleared first: OnAndOr reads it through
  // Choices() and would otherwise take it as still checked.
  if (choices.symbols.empty()) {
    onSymbolBox.checked = false;
    BtRepaint(onSymbolBox);
    if (choices.andMode) OnAndOr();
  }
  OnInputChange();
}

// Like typing the symbol: the edit's change notice sets the buttons and the index.
void QVFormWindowsBlockTradesDesign::OnSelChange() {
  fixedSymbolIndex = symbolList.GetCurSel();
  if (symbolEdit.GetSafeHwnd()) symbolEdit.SetWindowText(BtLine(symbolList, fixedSymbolIndex).c_str());
}

// Applies the rules of ChooseSize to the state on screen. Just the three flags are copied back,
// because count and size live in their controls and Choices() reads them again. Picking "N/A"
// while "and" is on thus ends with "or" checked.
void QVFormWindowsBlockTradesDesign::OnThresholdChange() {
  BlockTradeDesignChoices c = Choices();
  c.ChooseSize(c.sizeIndex);
  choices.andMode = c.andMode;
  choices.onSymbol = c.onSymbol;
  choices.onSize = c.onSize;
  ShowBoxes();
}

// Starts from the boxes as shown, lets ToggleAndOr settle how the flags fit together, and shows
// the result. OnDelete calls it too, so it must not depend on a real click.
void QVFormWindowsBlockTradesDesign::OnAndOr() {
  BlockTradeDesignChoices c = Choices();
  c.ToggleAndOr();
  choices.andMode = c.andMode;
  choices.onSymbol = c.onSymbol;
  choices.onSize = c.onSize;
  ShowBoxes();
}

void QVFormWindowsBlockTradesDesign::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  if (!dis || id != kSymbolList) {
    QVWindowsTabForm::OnDrawItem(id, dis);
    return;
  }
  const int line = static_cast<int>(dis->itemID);
  const bool selected = line >= 0 && (dis->itemState & ODS_SELECTED) != 0;
  // A COLORREF has blue in its high byte and red in its low one, so 0x00FFFF is full red and
  // green: yellow text, on black or on the selection colour.
  DrawListLine(*dis, BtLine(symbolList, line), selected ? kSelectedLine : 0, 0x00FFFF, nullptr);
}

// ---------------------------------------------------------------------------------------------
// The pages in the dialog

BlockTradeSettingsPage::BlockTradeSettingsPage(QVBlockTradeWnd& w, FormMaker m)
    : FormHostPage(kTemplate, w, [m = std::move(m)](QVBaseWnd2& window, CWnd* parent) {
        // The host hands the window back as its base type. The cast down holds because the
        // constructor gave it a QVBlockTradeWnd. An empty maker yields no form instead of a call
        // to an empty function, which would throw.
        return m ? m(static_cast<QVBlockTradeWnd&>(window), parent) : nullptr;
      }) {}

// Creates the three tabs without their forms. Each tab carries a maker, and a form comes into
// being when its host page calls that maker with a parent.
SettingsPageList MakeBlockTradeSettingsPages(QVBlockTradeWnd& window) {
  const auto page = [&window](auto make) {
    // make is captured by value, because the maker is called after this function has returned and
    // its locals are gone.
    return std::make_shared<BlockTradeSettingsPage>(window, [make](QVBlockTradeWnd& w, CWnd* parent) {
      // The three makers return three different pointer types. Wrapping each in a unique_ptr to
      // the common base gives them one signature and makes the receiver the owner at once.
      return std::unique_ptr<BlockTradePageBase>(make(w, parent));
    });
  };
  // The order of the entries is the order of the pages in the list, and the strings are their
  // names.
  return {{"Filters", page([](QVBlockTradeWnd& w, CWnd* p) { return new QVFormWindowsBlockTrades(w, p); })},
          {"Colors", page([](QVBlockTradeWnd& w, CWnd* p) { return new QVFormWindowsBlockTradesColors(w, p); })},
          {"Design", page([](QVBlockTradeWnd& w, CWnd* p) { return new QVFormWindowsBlockTradesDesign(w, p); })}};
}

}  // namespace nbui::quote
