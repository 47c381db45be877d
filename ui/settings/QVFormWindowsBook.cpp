/*
 * Builds, loads and saves a settings page for the look of a book window: font and background
 * colours for nine slots, two fonts, the decimals shown, a minimum share count and the price and
 * quantity order. The template gives the nine slots consecutive control ids, so the command and
 * draw handlers get the slot back by subtracting the first id. Loading copies the settings into
 * members, and the controls then change those members and raise one of four changed flags. Saving
 * compares the members with the settings, writes the differences and brackets them with the shared
 * hooks, so that one refresh command covers them. Fonts stay pending until the save, and the
 * destructor drops what was not saved.
 */
#include "ui/settings/QVFormWindowsBook.h"

#include <cstdlib>

#include "config/QVConfigSections.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/Button.h"
#include "platform/gui/DC.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/WinControls.h"
#include "ui/controls/CColorPickerDlg.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/ShadeButton.h"
#include "ui/frame/base/SettingsPageTemplate.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::ConfigEmbed;
using nbui::frame::SettingsPageTemplate;

using nbconfig::ConfigValueRgb;
using nbconfig::ConfigValueVector;
using nbconfig::QVConfig;
using nbconfig::QVConfigSettings;
using nbconfig::rgb_color;
using plat::BS_OWNERDRAW;
using plat::CBrush;
using plat::CDC;
using plat::CFont;
using plat::CWnd;
using plat::DialogItemTemplate;
using plat::DialogTemplate;
using plat::ES_AUTOHSCROLL;
using plat::LBS_NOTIFY;
using plat::LBS_SORT;
using plat::RECT;
using plat::SS_CENTER;
using nbui::controls::CColorPickerDlg;
using nbui::controls::CShadeButtonST;
using nbui::controls::NBFont;
using nbui::controls::QVCheckBox;
using nbui::controls::QVResources;

namespace nbui::settings {

namespace {

// The list box sorts its entries; these sort in the order given here, a shorter one coming before
// the longer ones it begins. The index therefore stays the number of decimals less 2, which
// LoadPage and SelectDecimals rely on.
const char* const kBookDecimalItems[3] = {".00", ".000", ".0000"};
// Static control styles the page's template uses.
constexpr DWORD kBookOwnerDrawStatic = 0x000D, kBookEtchedLine = 0x0010, kBookSunken = 0x1000;

// Positions and sizes are in dialog units, not pixels. The ids of a slot's controls are a first id
// plus the slot number, so each of these ranges has to keep nine free ids in a row.
DialogTemplate BookPageTemplate() {
  DialogTemplate t = SettingsPageTemplate(383, 126, 10);
  using Q = QVFormWindowsBook;
  static const short kIncludeX[9] = {3, 33, 65, 100, 130, 162, 197, 227, 259};
  for (int i = 0; i < 9; ++i) {
    // Three columns inside the window page (a step of 86 put the last one's buttons past its edge).
    const short x = static_cast<short>(108 + 84 * (i / 3));
    // Slots run down a column before moving right: slot 5 has i / 3 = 1 and i % 3 = 2, which puts
    // it at x = 192, y = 71.
    const short y = static_cast<short>(i % 3 == 0 ? 6 : i % 3 == 1 ? 38 : 71);
    // The text is a placeholder until LoadPage puts the slot's name there.
    t.items.push_back({"STATIC", "XXXX", Q::kFirstLabel + i, 0, static_cast<short>(x + 1), y,
                       static_cast<short>(i == 4 ? 42 : 43), 8});
    // Owner-drawn, so the sample has no text of its own: OnDrawItem paints it with the slot's
    // current colours and the book font.
    t.items.push_back({"STATIC", "", Q::kFirstSample + i, kBookOwnerDrawStatic | kBookSunken, x, static_cast<short>(y + 8), 42, 13});
    t.items.push_back({"BUTTON", "Font color", Q::kFirstFontColor + i, BS_OWNERDRAW, static_cast<short>(x + 44),
                       static_cast<short>(y + 1), 38, 10});
    t.items.push_back({"BUTTON", "BG color", Q::kFirstBackColor + i, BS_OWNERDRAW, static_cast<short>(x + 44),
                       static_cast<short>(y + 12), 38, 10});
    DialogItemTemplate include{"BUTTON", "Include", Q::kFirstInclude + i, BS_OWNERDRAW, kIncludeX[i], 116, 34, 8};
    t.items.push_back(include);
  }
  t.items.push_back({"BUTTON", "Set Book Font", Q::kBookFont, BS_OWNERDRAW, 2, 6, 55, 10});
  t.items.push_back({"BUTTON", "Set Symbol Font", Q::kSymbolFont, BS_OWNERDRAW, 2, 16, 55, 10});
  t.items.push_back({"STATIC", "", Q::kSymbolSample, kBookOwnerDrawStatic | kBookSunken, 8, 26, 42, 11});
  t.items.push_back({"BUTTON", "Single font color *", Q::kSingleFont, BS_OWNERDRAW, 2, 40, 57, 10});
  t.items.push_back({"BUTTON", "Single BG color *", Q::kSingleBack, BS_OWNERDRAW, 2, 50, 57, 10});
  t.items.push_back({"STATIC", "* will use the  1st color for  all others", -1, 0, 3, 61, 56, 15});
  t.items.push_back({"STATIC", "", -1, kBookEtchedLine, 4, 79, 56, 1});
  t.items.push_back({"LISTBOX", "", Q::kDecimals, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP, 74, 6, 19, 26});
  t.items.push_back({"STATIC", "Decimal positions displayed", -1, SS_CENTER, 70, 33, 30, 25});
  t.items.push_back({"EDIT", "", Q::kMinShares, ES_AUTOHSCROLL | WS_TABSTOP, 72, 62, 25, 12});
  // One line each, 7 units apart: over one another when 8 high.
  t.items.push_back({"STATIC", "Minimum", -1, SS_CENTER, 70, 75, 30, 7});
  t.items.push_back({"STATIC", "shares to", -1, SS_CENTER, 70, 82, 30, 7});
  t.items.push_back({"STATIC", "display", -1, SS_CENTER, 70, 89, 30, 7});
  t.items.push_back({"BUTTON", "Price/Quantity", Q::kPriceQuantity, BS_OWNERDRAW | WS_GROUP, 4, 582, 55, 9});
  t.items.push_back({"BUTTON", "Quantity/Price", Q::kQuantityPrice, BS_OWNERDRAW, 4, 591, 55, 9});
  return t;
}

// True when every entry equals the first. SingleEnabled and SingleColor use it to tell whether
// copying the first colour would change anything.
template <size_t N>
bool AllEqual(const std::array<COLORREF, N>& colours) {
  for (size_t i = 1; i < N; ++i)
    if (colours[i] != colours[0]) return false;
  return true;
}

// An index the list does not hold gives the fallback. LoadPage passes the member's present value,
// so a short list leaves the remaining slots' colours as they were.
COLORREF BookListColor(const ConfigValueVector<ConfigValueRgb>& list, size_t index, COLORREF fallback) {
  ConfigValueRgb::ValueType c{};
  return list.GetAt(index, c) ? static_cast<COLORREF>(c.value) : fallback;
}

}  // namespace

BEGIN_MESSAGE_MAP(QVFormWindowsBook, QVWindowsTabForm)
  ON_WM_DRAWITEM()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

BookWindowHooks& BookWindowHooks::Instance() {
  // One object for the whole process, made on first use, so hooks set anywhere are the ones
  // SavePage calls.
  static BookWindowHooks hooks;
  return hooks;
}

const DialogTemplate& QVFormWindowsBook::Template() {
  static const DialogTemplate t = BookPageTemplate();
  return t;
}

QVFormWindowsBook::QVFormWindowsBook(ConfigEmbed* embed, CWnd* parent)
    : QVWindowsTabForm(embed, kTemplate, QVResources::Get().GetFormLayout("QVFormWindowsBook"), parent),
      priceQuantityBox(RGB(255, 255, 255), RGB(107, 134, 115), kPriceQuantity, false),
      quantityPriceBox(RGB(255, 255, 255), RGB(107, 134, 115), kQuantityPrice, false) {
  for (int i = 0; i < 9; ++i) {
    // The shade buttons share one array: 0 to 8 are the font colours, 9 to 17 the backgrounds, 18
    // and 19 the two fonts, 20 and 21 the single colour buttons. Slot 2's background button is
    // thus entry 11.
    SetControlObject(kFirstFontColor + i, &shadeButtons[static_cast<size_t>(i)]);
    SetControlObject(kFirstBackColor + i, &shadeButtons[static_cast<size_t>(9 + i)]);
    SetControlObject(kFirstInclude + i, &includeBoxes[static_cast<size_t>(i)]);
  }
  SetControlObject(kBookFont, &shadeButtons[18]);
  SetControlObject(kSymbolFont, &shadeButtons[19]);
  SetControlObject(kSingleFont, &shadeButtons[20]);
  SetControlObject(kSingleBack, &shadeButtons[21]);
  SetControlObject(kDecimals, &decimalsList);
  SetControlObject(kMinShares, &minSharesEdit);
  SetControlObject(kPriceQuantity, &priceQuantityBox);
  SetControlObject(kQuantityPrice, &quantityPriceBox);
  // The static's initializer runs once, so the template is registered by the first page
  // constructed and later pages reuse it. It has to be registered before the dialog window is
  // created from kTemplate.
  static const bool registered = [] {
    plat::RegisterDialogTemplate(kTemplate, Template());
    return true;
  }();
  (void)registered;
  // The colour goes in as the starting value and comes back as whatever the picker left in it;
  // DoModal's result is not looked at. PickColor recognises the value that stands for no choice.
  runColorDialog = [this](COLORREF& colour, const std::string& caption) {
    GraphicsUnits::rgb_color value = colour;
    CColorPickerDlg dialog(Config(), &value, caption, this);
    dialog.DoModal();
    colour = value;
  };
}

QVFormWindowsBook::~QVFormWindowsBook() {
  // Choices not saved are dropped.
  bookFont.CommitPending(false);
  symbolFont.CommitPending(false);
}

BOOL QVFormWindowsBook::OnInitDialog() {
  QVTabFormAutoConfig::OnInitDialog();
  for (CShadeButtonST& b : shadeButtons)
    if (b.GetSafeHwnd()) b.SetShade(7, 4, 30, 28, RGB(48, 160, 48));
  // The Include boxes are not shown.
  for (int i = 0; i < 9; ++i)
    if (CWnd* include = GetDlgItem(kFirstInclude + i)) include->ShowWindow(SW_HIDE);
  // The order boxes lie far below the page in the template: they are brought up under the
  // left column's line, where the trader reaches them without the page growing to them.
  for (int id : {kPriceQuantity, kQuantityPrice}) {
    CWnd* box = GetDlgItem(id);
    if (!box) continue;
    // In dialog units until MapDialogRect turns them into pixels. The boxes take 84 to 93 and 93
    // to 102, below the etched line at 79 and within the page's height of 126.
    RECT r{4, id == kPriceQuantity ? 84 : 93, 4 + 55, 0};
    r.bottom = r.top + 9;
    MapDialogRect(&r);
    box->SetWindowPos(static_cast<const CWnd*>(nullptr), r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    box->ShowWindow(SW_SHOW);
  }
  // Loading comes last because it fills the decimals list, the labels and the edit box, which need
  // their windows to exist.
  LoadPage(config ? config : Config());
  return TRUE;
}

// Copies the settings into the members and shows them in whatever controls have windows; the
// window checks let it run without a dialog. A null configuration leaves everything as it is.
void QVFormWindowsBook::LoadPage(QVConfig* cfg) {
  if (!cfg) return;
  QVConfigSettings& s = *SettingsOf(cfg);
  for (size_t i = 0; i < 9; ++i) {
    s.BookNames.GetAt(i, slotNames[i]);
    // The colour lists are read one entry further on than the names and visibility: slot 0 takes
    // colour entry 1, slot 8 entry 9. SavePage uses the same shift, and the two must stay in step.
    fontColors[i] = BookListColor(s.BookFontColors, i + 1, fontColors[i]);
    backColors[i] = BookListColor(s.BookBgColors, i + 1, backColors[i]);
    bool visible = true;
    s.BookVisibility.GetAt(i, visible);
    slotVisible[i] = visible;
    includeBoxes[i].checked = visible;
    if (includeBoxes[i].GetSafeHwnd()) includeBoxes[i].Invalidate();
    if (CWnd* label = GetSafeHwnd() ? GetDlgItem(kFirstLabel + static_cast<int>(i)) : nullptr)
      label->SetWindowText(slotNames[i].c_str());
  }
  decimals = static_cast<int>(s.BookDecPos.value);
  // Two decimals is the first entry, so a stored 3 selects index 1, ".000".
  decimalsIndex = decimals - 2;
  if (decimalsList.GetSafeHwnd()) {
    decimalsList.ResetContent();
    for (const char* item : kBookDecimalItems) decimalsList.AddString(item);
    decimalsList.SetCurSel(decimalsIndex);
  }
  ShowSingleButtons();
  bookFont.spec = s.BookFont.value;
  bookFont.SetSpec(s.BookFont.value);
  bookFont.CommitPending(true);
  symbolFont.SetSpec(s.BookSymbolFont.value);
  symbolFont.CommitPending(true);
  const int32_t minShares = s.MinBookDisplayShares.value;
  // A count below 1 shows as an empty box. SavePage reads an empty box as 0, so a stored 0 comes
  // back unchanged and is not written.
  minSharesText = minShares < 1 ? std::string() : std::to_string(minShares);
  if (CWnd* edit = GetSafeHwnd() ? GetDlgItem(kMinShares) : nullptr) edit->SetWindowText(minSharesText.c_str());
  priceQuantity = s.BookSequencePriceQuantity.value;
  quantityPrice = s.BookSequenceQuantityPrice.value;
  ShowOrderBoxes();
}

// A single colour button is of use only while its nine colours differ.
bool QVFormWindowsBook::SingleEnabled(bool background) const {
  return !AllEqual(background ? backColors : fontColors);
}

// Has to run after a change to either colour array, since picking one colour can make the nine
// equal or unequal.
void QVFormWindowsBook::ShowSingleButtons() {
  if (!GetSafeHwnd()) return;
  for (bool background : {false, true})
    if (CWnd* b = GetDlgItem(background ? kSingleBack : kSingleFont)) {
      b->EnableWindow(SingleEnabled(background));
      b->Invalidate();
    }
}

// Carries the two order flags into the boxes; the flags are what SavePage reads, not the boxes.
void QVFormWindowsBook::ShowOrderBoxes() {
  priceQuantityBox.checked = priceQuantity;
  quantityPriceBox.checked = quantityPrice;
  for (QVCheckBox* b : {&priceQuantityBox, &quantityPriceBox})
    if (b->GetSafeHwnd()) b->Invalidate();
}

// Gives 123.45 for two decimals, 123.456 for three and 123.4567 for four.
std::string QVFormWindowsBook::SampleText() const {
  return std::string("123.45") + (decimals == 3 ? "6" : decimals == 4 ? "67" : "");
}

// Lets the trader choose one slot's font or background colour. The new colour stays in the members
// until SavePage; a slot outside 0 to 8 is ignored.
void QVFormWindowsBook::PickColor(int slot, bool background) {
  if (slot < 0 || slot > 8) return;
  const size_t i = static_cast<size_t>(slot);
  COLORREF colour = background ? backColors[i] : fontColors[i];
  if (runColorDialog) runColorDialog(colour, "the " + slotNames[i] + (background ? " bkgrnd" : " font"));
  // This value means no colour was chosen, so the slot and the flag stay untouched. Any other
  // result counts as a change, even the colour the slot already had; SavePage then finds nothing
  // to write for that slot but still sends a refresh.
  if (colour != 0xFF000000u) {
    (background ? backColors : fontColors)[i] = colour;
    if (CWnd* sample = GetSafeHwnd() ? GetDlgItem(kFirstSample + slot) : nullptr) sample->Invalidate();
    colorsChanged = true;
  }
  ShowSingleButtons();
}

// Copies slot 0's colour over the other eight. When they are equal already, no flag is raised and
// a later save has nothing to do for it.
void QVFormWindowsBook::SingleColor(bool background) {
  auto& colours = background ? backColors : fontColors;
  if (!AllEqual(colours)) {
    for (size_t i = 1; i < 9; ++i) colours[i] = colours[0];
    if (GetSafeHwnd())
      for (int i = 0; i < 9; ++i)
        if (CWnd* sample = GetDlgItem(kFirstSample + i)) sample->Invalidate();
    colorsChanged = true;
  }
  ShowSingleButtons();
}

void QVFormWindowsBook::SelectDecimals(int index) {
  // Picking the same entry again raises no flag, and a negative index, as a list box gives when
  // nothing is selected, is dropped. Index 2 means four decimals.
  if (index == decimalsIndex || index < 0 || index > 2) return;
  decimalsIndex = index;
  decimals = index + 2;
  decimalsChanged = true;
}

// Flips the clicked flag and sets the other to its opposite, so after a click exactly one is set.
// Clicking the box that is already on therefore switches to the other order: price/quantity on
// becomes quantity/price on.
void QVFormWindowsBook::ClickOrder(bool clickedPriceQuantity) {
  orderChanged = true;
  if (clickedPriceQuantity) {
    priceQuantity = !priceQuantity;
    quantityPrice = !priceQuantity;
  } else {
    quantityPrice = !quantityPrice;
    priceQuantity = !quantityPrice;
  }
  ShowOrderBoxes();
}

void QVFormWindowsBook::ChooseFont(bool symbol) {
  NBFont& font = symbol ? symbolFont : bookFont;
  // A declined choice leaves the flag and the samples alone. An accepted one is held as pending:
  // the samples show it at once, and SavePage makes it final.
  if (!font.Choose(true, symbol ? "Book symbol font:" : "Book data font:")) return;
  fontsChanged = true;
  if (GetSafeHwnd()) {
    for (int i = 0; i < 9; ++i)
      if (CWnd* sample = GetDlgItem(kFirstSample + i)) sample->Invalidate();
    if (CWnd* sample = GetDlgItem(kSymbolSample)) sample->Invalidate();
  }
}

// Picks the one command that covers the changes: colours alone or fonts alone get their own, while
// both together, or a change of decimals or order, need the full refresh. With no flag set it
// would answer the fonts command, which SavePage avoids by returning earlier.
UINT QVFormWindowsBook::RefreshCommand(bool colors, bool fonts, bool decimals, bool order) {
  if (decimals || order || (colors && fonts)) return kCmdRefreshAll;
  return colors ? kCmdColorsChanged : kCmdFontsChanged;
}

BOOL QVFormWindowsBook::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id >= kFirstFontColor && id < kFirstFontColor + 9) {
    PickColor(id - kFirstFontColor, false);
  } else if (id >= kFirstBackColor && id < kFirstBackColor + 9) {
    PickColor(id - kFirstBackColor, true);
  } else if (id == kSingleFont || id == kSingleBack) {
    SingleColor(id == kSingleBack);
  } else if (id == kBookFont || id == kSymbolFont) {
    ChooseFont(id == kSymbolFont);
  } else if (id == kDecimals && code == LBN_SELCHANGE) {
    SelectDecimals(decimalsList.GetCurSel());
  } else if (id == kPriceQuantity || id == kQuantityPrice) {
    // The box toggled itself: the page follows it and sets the other one opposite.
    QVCheckBox& clicked = id == kPriceQuantity ? priceQuantityBox : quantityPriceBox;
    (id == kPriceQuantity ? priceQuantity : quantityPrice) = !clicked.checked;
    ClickOrder(id == kPriceQuantity);
  } else {
    return QVWindowsTabForm::OnCommand(wParam, lParam);
  }
  return TRUE;
}

void QVFormWindowsBook::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  const bool price = id >= kFirstSample && id < kFirstSample + 9;
  // Paints just the nine price samples and the symbol sample; the owner-drawn buttons, and a null
  // structure, go to the base class.
  if (!dis || (!price && id != kSymbolSample)) {
    QVWindowsTabForm::OnDrawItem(id, dis);
    return;
  }
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (!dc) return;
  NBFont& font = price ? bookFont : symbolFont;
  // A pending font is drawn in preference to the committed one, so the trader sees a choice before
  // saving it. The previous font is kept to be selected back at the end, since the device context
  // must not be left holding the page's font.
  CFont* old = dc->SelectObject(font.pending ? &font.PendingFont() : &font.Font());
  const size_t i = price ? static_cast<size_t>(id - kFirstSample) : 0;
  dc->FillSolidRect(&dis->rcItem, price ? backColors[i] : RGB(0, 0, 0));
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(price ? fontColors[i] : RGB(255, 255, 255));
  RECT r = dis->rcItem;
  dc->DrawText(price ? SampleText() : std::string("AAPL"), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc->SelectObject(old);
}

HBRUSH QVFormWindowsBook::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  // The base class is asked first, but its answer is used just for the kinds not handled below,
  // such as list boxes.
  const HBRUSH answer = QVTabForm::OnCtlColor(dc, wnd, ctlColor);
  auto brush = [](COLORREF c) {
    CBrush* b = QVResources::Get().GetBrush(c);
    return b ? static_cast<HBRUSH>(*b) : nullptr;
  };
  switch (ctlColor) {
    case CTLCOLOR_DLG:
      return brush(RGB(107, 134, 115));
    case CTLCOLOR_STATIC:
      if (dc) {
        dc->SetTextColor(RGB(255, 255, 255));
        dc->SetBkMode(TRANSPARENT);
      }
      // The same colour as the dialog's own background, so the labels' transparent text sits on
      // the page without a visible box.
      return brush(RGB(107, 134, 115));
    case CTLCOLOR_EDIT:
      if (dc) {
        dc->SetTextColor(RGB(255, 255, 255));
        dc->SetBkMode(TRANSPARENT);
      }
      return brush(RGB(0, 0, 0));
    default:
      return answer;
  }
}

void QVFormWindowsBook::PassValues(QVConfig* cfg) { SavePage(cfg); }

void QVFormWindowsBook::SavePage(QVConfig* cfg) {
  QVTabFormAutoConfig::PassValues(cfg);
  if (!cfg) return;
  QVConfigSettings& s = *SettingsOf(cfg);
  // Without a window the text stays as LoadPage left it, so saving then writes no new count for a
  // stored value of 0 or more.
  if (CWnd* edit = GetSafeHwnd() ? GetDlgItem(kMinShares) : nullptr) minSharesText = edit->GetWindowTextString();
  // Reads the leading digits: "250 shares" gives 250, and an empty box or plain words give 0.
  const auto minShares = static_cast<int32_t>(std::strtol(minSharesText.c_str(), nullptr, 10));
  if (minShares != s.MinBookDisplayShares.value) s.MinBookDisplayShares.Set(minShares, true);
  // The minimum share count is already saved at this point and raises no flag, so changing it
  // alone calls neither hook. Returning before deferAll also keeps the hooks paired: from there on
  // the code runs straight through to resumeAll.
  if (!colorsChanged && !fontsChanged && !decimalsChanged && !orderChanged) return;
  auto& hooks = BookWindowHooks::Instance();
  // Called before the first of the writes below, so that windows can hold back their updates until
  // resumeAll delivers a single command. Either hook may be unset.
  if (hooks.deferAll) hooks.deferAll();
  if (colorsChanged) {
    for (size_t i = 0; i < 9; ++i) {
      ConfigValueRgb::ValueType c{};
      // Writes a slot only if the list holds its entry and the colour differs; a slot the list
      // lacks is skipped, not added.
      if (s.BookFontColors.GetAt(i + 1, c) && c.value != fontColors[i])
        s.BookFontColors.SetAt(i + 1, rgb_color(fontColors[i]), true);
      c = {};
      if (s.BookBgColors.GetAt(i + 1, c) && c.value != backColors[i])
        s.BookBgColors.SetAt(i + 1, rgb_color(backColors[i]), true);
    }
  }
  if (s.BookDecPos.value != static_cast<uint32_t>(decimals)) s.BookDecPos.Set(static_cast<uint32_t>(decimals), true);
  if (fontsChanged) {
    // Committing must come before GetSpec is compared and stored, so that the specification
    // written is that of the chosen font.
    bookFont.CommitPending(true);
    symbolFont.CommitPending(true);
    if (s.BookFont.value != bookFont.GetSpec()) s.BookFont.Set(bookFont.GetSpec(), true);
    if (s.BookSymbolFont.value != symbolFont.GetSpec()) s.BookSymbolFont.Set(symbolFont.GetSpec(), true);
  }
  // Worked out from the flags, not from what was written: colours and decimals changed together
  // give kCmdRefreshAll.
  const UINT command = RefreshCommand(colorsChanged, fontsChanged, decimalsChanged, orderChanged);
  if (s.BookSequencePriceQuantity.value != priceQuantity) s.BookSequencePriceQuantity.Set(priceQuantity, true);
  if (s.BookSequenceQuantityPrice.value != quantityPrice) s.BookSequenceQuantityPrice.Set(quantityPrice, true);
  if (hooks.resumeAll) hooks.resumeAll(command);
}

}  // namespace nbui::settings
