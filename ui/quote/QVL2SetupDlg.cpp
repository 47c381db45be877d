/*
 * Edits the level 2 design in a modal dialog: column order, nine colour bands for active and
 * inactive windows, fonts and the trade prints. OnInitDialog unpacks the settings into slot
 * arrays, position tables and colour arrays, and the handlers change those and refresh the boxes
 * and samples. Column moves keep two views in step, the slots (id and width by position) that OnOK
 * writes and the tables (column by position) that the boxes show. OnOK commits the fonts, turns
 * the members back into settings text and list entries, applies them and then updates the montage
 * windows.
 */
#include "ui/quote/QVL2SetupDlg.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigSettings.h"
#include "config/QuoteWindowSettings.h"
#include "net/NetLog.h"
#include "platform/gui/DC.h"
#include "platform/gui/GdiObjects.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/CColorPickerDlg.h"
#include "ui/controls/SettingsDialogLook.h"
#include "ui/quote/ExchCodesDlg.h"
#include "ui/quote/GradientDlg.h"
#include "ui/quote/QVQuoteWnd.h"
#include "ui/quote/QuoteFontTable.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbconfig::ConfigValueRgb;
using nbconfig::ConfigValueVector;
using nbconfig::QVConfig;
using nbconfig::QVConfigMMBoxes;
using nbconfig::QVConfigSettings;
using nbconfig::QuoteWindowSettings;
using nbconfig::rgb_color;

using plat::BS_DEFPUSHBUTTON;
using plat::BS_OWNERDRAW;
using plat::CBrush;
using plat::CClientDC;
using plat::CDC;
using plat::CDialog;
using plat::CFont;
using plat::CPen;
using plat::CPoint;
using plat::CWnd;
using plat::DS_CENTER;
using plat::DS_MODALFRAME;
using plat::DialogItemTemplate;
using plat::DialogTemplate;
using plat::GetClientRect;
using plat::GetWindowRect;
using plat::IDCANCEL;
using plat::IDOK;
using plat::LBS_NOTIFY;
using plat::RECT;
using plat::SS_CENTER;
using plat::SS_LEFT;
using plat::SS_OWNERDRAW;
using plat::SS_WHITEFRAME;
using nbui::controls::CColorPickerDlg;
using nbui::controls::CShadeButtonST;
using nbui::controls::NBFont;
using nbui::controls::QVCheckBox;
namespace ctl = nbui::controls::ctl;

namespace DpiPoints = nbrt::DpiPoints;

namespace nbui::quote {

namespace {

constexpr DWORD kL2Label = WS_VISIBLE | SS_LEFT;
constexpr DWORD kL2Button = WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
// The missing WS_VISIBLE has a second use: CreateControlObject takes a button without it for a
// check box. Adding the flag would turn the boxes into push buttons.
constexpr DWORD kL2Box = WS_TABSTOP | BS_OWNERDRAW;  // shown by the dialog
constexpr DWORD kL2Drawn = WS_VISIBLE | SS_OWNERDRAW;
// Row numbers of printsAt_. The matching slot id is one higher, so the exchange is 1, price 2 and
// quantity 3, while id 0 marks the slot left empty by a hidden exchange.
constexpr int kPrintsExchange = 0, kPrintsPrice = 1, kPrintsQuantity = 2;

constexpr QVL2SetupDlg::Colours kDefaultBands{0x6CFFFF, 0xCAFFFF, 0xCAFFCA, 0xA0FF50, 0xE8E850,
                                              0xFFAECA, 0xFF94FF, 0xAC94FF, 0x8050FF};

// OnOK passes this to RebuildQuoteFontsText to tell the level 1 entries from the level 2 entries
// edited here.
bool IsLevel1Entry(const std::string& entry) { return entry.find("Q2L1") != std::string::npos; }

// The parts of a settings text before its numbers: tag and version.
std::pair<std::string, std::string> TextHead(const std::string& text, const char* tag, const char* version) {
  // For "Q2L2COLS:3:1,60" the colons are at 8 and 10, giving "Q2L2COLS" and "3". Text without a
  // colon, empty text included, yields both defaults; with a single colon the tag is kept and the
  // version is the default.
  const size_t a = text.find(':');
  if (a == std::string::npos) return {tag, version};
  const size_t b = text.find(':', a + 1);
  return {text.substr(0, a), b == std::string::npos ? std::string(version) : text.substr(a + 1, b - a - 1)};
}

// Entries past the end of the list are skipped, not appended.
void StoreL2Entry(ConfigValueVector<ConfigValueRgb>& list, size_t index, COLORREF colour) {
  if (list.Count() > index) list.elements[index].Set(rgb_color(colour), true);
}

COLORREF L2EntryOr0(const ConfigValueVector<ConfigValueRgb>& list, size_t index) {
  return list.Count() > index ? static_cast<COLORREF>(list.elements[index].value.value) : 0;
}

// One column moved to a position among three: the column there takes the moved one's old
// position, their slots swapped.
template <class SlotArray>
void MoveColumn(bool at[3][3], SlotArray& slots, int column, int position) {
  // at[c][p] says that column c stands at position p. Take columns 0, 1, 2 in order and move
  // column 0 to position 2: column 2 is found there and goes to position 0, the old place of
  // column 0, and slots 0 and 2 swap with their widths. Column 1 stays put. The swap needs a
  // column standing at the target position.
  if (at[column][position]) return;
  at[column][position] = true;
  int other = -1;
  for (int c = 0; c < 3; ++c)
    if (c != column && at[c][position]) other = c;
  if (other < 0) return;
  at[other][position] = false;
  int before = -1;
  for (int p = 0; p < 3; ++p)
    if (p != position && at[column][p]) before = p;
  if (before < 0) return;
  at[other][before] = true;
  at[column][before] = false;
  std::swap(slots[static_cast<size_t>(position)], slots[static_cast<size_t>(before)]);
}

}  // namespace

// The place of an id in these four arrays is its band number, from 0 at the top. Template,
// ShowBandButtons and OnBandColour all rely on that order.
const std::array<int, 9>& QVL2SetupDlg::ActiveTextButtons() {
  static const std::array<int, 9> ids{11197, 11198, 11199, 11200, 11201, 11202, 11203, 11204, 11205};
  return ids;
}
const std::array<int, 9>& QVL2SetupDlg::ActiveBackButtons() {
  static const std::array<int, 9> ids{11206, 11207, 11208, 11209, 11210, 11211, 11212, 11213, 11214};
  return ids;
}
// These ids have gaps, so a band is found by searching the array and not by subtracting a first
// id.
const std::array<int, 9>& QVL2SetupDlg::InactiveTextButtons() {
  static const std::array<int, 9> ids{11226, 11233, 11234, 11235, 11236, 11237, 11238, 11240, 11241};
  return ids;
}
const std::array<int, 9>& QVL2SetupDlg::InactiveBackButtons() {
  static const std::array<int, 9> ids{11242, 11243, 11244, 11245, 11246, 11247, 11248, 11249, 11250};
  return ids;
}

// The order is fixed: active text, active background, inactive text, inactive background.
// OnGradient uses the offset of its button id as an index into this array.
const std::array<QVL2SetupDlg::Group, 4>& QVL2SetupDlg::Groups() {
  static const std::array<Group, 4> groups{{
      {kOneTextActive, kActiveTextAll, &ActiveTextButtons(), &QVL2SetupDlg::activeText_, true},
      {kOneBackActive, kActiveBackAll, &ActiveBackButtons(), &QVL2SetupDlg::activeBack_, false},
      {kOneTextInactive, kInactiveTextAll, &InactiveTextButtons(), &QVL2SetupDlg::inactiveText_, true},
      {kOneBackInactive, kInactiveBackAll, &InactiveBackButtons(), &QVL2SetupDlg::inactiveBack_, false},
  }};
  return groups;
}

// The ranges are written as plain numbers and must follow the id arrays above. A range may also
// take in ids that are not in use, which is why the handlers check the id again.
BEGIN_MESSAGE_MAP(QVL2SetupDlg, CDialog)
  ON_WM_CTLCOLOR()
  ON_WM_DRAWITEM()
  ON_WM_PAINT()
  ON_WM_NCHITTEST()
  ON_CONTROL_RANGE(BN_CLICKED, 11178, 11188, &QVL2SetupDlg::OnPositionBox)
  ON_CONTROL_RANGE(BN_CLICKED, 11215, 11221, &QVL2SetupDlg::OnPrintsBox)
  ON_CONTROL_RANGE(BN_CLICKED, 11223, 11225, &QVL2SetupDlg::OnPrintsBox)
  ON_CONTROL_RANGE(BN_CLICKED, 11195, 11196, &QVL2SetupDlg::OnSingleColourBox)
  ON_CONTROL_RANGE(BN_CLICKED, 11253, 11254, &QVL2SetupDlg::OnSingleColourBox)
  ON_CONTROL_RANGE(BN_CLICKED, 11197, 11214, &QVL2SetupDlg::OnBandColour)
  ON_CONTROL_RANGE(BN_CLICKED, 11226, 11226, &QVL2SetupDlg::OnBandColour)
  ON_CONTROL_RANGE(BN_CLICKED, 11233, 11238, &QVL2SetupDlg::OnBandColour)
  ON_CONTROL_RANGE(BN_CLICKED, 11240, 11252, &QVL2SetupDlg::OnBandColour)
  ON_CONTROL_RANGE(BN_CLICKED, 11230, 11230, &QVL2SetupDlg::OnBandColour)
  ON_CONTROL_RANGE(BN_CLICKED, 11232, 11232, &QVL2SetupDlg::OnBandColour)
  ON_CONTROL_RANGE(BN_CLICKED, 11131, 11134, &QVL2SetupDlg::OnGradient)
  ON_BN_CLICKED(QVL2SetupDlg::kChangeDataFont, &QVL2SetupDlg::OnChangeDataFont)
  ON_BN_CLICKED(QVL2SetupDlg::kPrintsFont, &QVL2SetupDlg::OnPrintsFont)
  ON_BN_CLICKED(QVL2SetupDlg::kPrintsBack, &QVL2SetupDlg::OnPrintsBackground)
  ON_BN_CLICKED(QVL2SetupDlg::kDefaultLevel2, &QVL2SetupDlg::OnDefaultLevel2)
  ON_BN_CLICKED(QVL2SetupDlg::kDefaultPrints, &QVL2SetupDlg::OnDefaultPrints)
  ON_BN_CLICKED(QVL2SetupDlg::kExchangeCodes, &QVL2SetupDlg::OnSetExchangeCodes)
  ON_LBN_SELCHANGE(QVL2SetupDlg::kDecimals, &QVL2SetupDlg::OnDecimalsChange)
END_MESSAGE_MAP()

const DialogTemplate& QVL2SetupDlg::Template() {
  static const DialogTemplate tmpl = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER;
    t.title = " Level 2 Design, Fonts & Colors";
    t.cx = 345;
    t.cy = 234;
    t.fontFace = L"MS Shell Dlg";
    t.pointSize = 8;
    auto& items = t.items;
    // Narrows the coordinates to short in one place, so the layout arithmetic below can stay in
    // int.
    auto add = [&](const char* cls, const char* text, int id, DWORD style, int x, int y, int cx, int cy) {
      items.push_back({cls, text, id, style, static_cast<short>(x), static_cast<short>(y), static_cast<short>(cx),
                       static_cast<short>(cy)});
    };
    // Level 2 columns.
    const char* rows[] = {"Market maker ......", "Price ................", "Quantity ..........."};
    for (int r = 0; r < 3; ++r) {
      add("STATIC", rows[r], 0xFFFF, kL2Label, 7, 9 + 12 * r, 70, 8);
      for (int p = 0; p < 3; ++p) {
        const char caption[2] = {static_cast<char>('1' + p), 0};
        // Ids advance by four per row although a row has three boxes. Quantity at the third
        // position is offset 4 * 2 + 2 = 10, which OnPositionBox takes apart again as 10 / 4 = 2
        // and 10 % 4 = 2.
        add("BUTTON", caption, kMarketMaker1 + 4 * r + p, kL2Box, 80 + 16 * p, 8 + 12 * r, 15, 10);
      }
    }
    add("BUTTON", "  Mirror column display for Bid / Ask", kMirror, kL2Box, 7, 46, 145, 10);
    add("BUTTON", "Show col names", kShowNames, kL2Box, 7, 58, 70, 10);
    add("BUTTON", "Show col lines", kShowLines, kL2Box, 80, 58, 70, 10);
    add("STATIC", "Lvl 2 font:", 0xFFFF, kL2Label, 7, 76, 38, 8);
    add("STATIC", "", kDataSample, kL2Drawn, 45, 72, 72, 15);
    add("BUTTON", "Change", kChangeDataFont, kL2Button, 120, 72, 32, 15);
    // Trade prints.
    add("STATIC", "", 0xFFFF, WS_VISIBLE | SS_WHITEFRAME, 5, 98, 149, 110);
    add("STATIC", "  Trade Prints ", 0xFFFF, kL2Label, 10, 94, 52, 8);
    const char* printsRows[] = {"Exch.", "Price", "Qty."};
    const int firsts[] = {kExchange1, kPrintsPrice1, kPrintsQuantity1};
    for (int r = 0; r < 3; ++r) {
      add("STATIC", printsRows[r], 0xFFFF, kL2Label, 12, 107 + 12 * r, 24, 8);
      for (int p = 0; p < 3; ++p) {
        const char caption[2] = {static_cast<char>('1' + p), 0};
        add("BUTTON", caption, firsts[r] + p, kL2Box, 38 + 16 * p, 106 + 12 * r, 15, 10);
      }
    }
    add("BUTTON", "Hide", kHide, kL2Box, 86, 106, 26, 10);
    add("STATIC", "Dec pos", 0xFFFF, kL2Label, 116, 106, 32, 8);
    add("LISTBOX", "", kDecimals, WS_VISIBLE | WS_TABSTOP | WS_BORDER | LBS_NOTIFY, 116, 116, 32, 30);
    add("STATIC", "Font:", 0xFFFF, kL2Label, 12, 153, 20, 8);
    add("STATIC", "", kPrintsSample, kL2Drawn, 34, 149, 64, 15);
    add("BUTTON", "Font", kPrintsFont, kL2Button, 101, 149, 22, 15);
    add("BUTTON", "BG", kPrintsBack, kL2Button, 126, 149, 22, 15);
    add("BUTTON", "Set exchange codes", kExchangeCodes, kL2Button, 12, 172, 136, 14);
    add("BUTTON", "Use default Lvl 2", kDefaultLevel2, kL2Button, 5, 214, 72, 14);
    add("BUTTON", "Use default prints", kDefaultPrints, kL2Button, 82, 214, 72, 14);
    // The two band columns, active then inactive.
    struct Side {
      int x;
      const char* title;
      int oneText, oneBack, preview, textAll, backAll, gradText, gradBack;
      const std::array<int, 9>* text;
      const std::array<int, 9>* back;
      const char *oneTextCaption, *oneBackCaption;
    } sides[] = {
        {162, "Active Level 2", kOneTextActive, kOneBackActive, kActivePreview, kActiveTextAll, kActiveBackAll,
         kGradientActiveText, kGradientActiveBack, &ActiveTextButtons(), &ActiveBackButtons(), "1 font color [A]",
         "1 BG color [A]"},
        {254, "Inactive Level 2", kOneTextInactive, kOneBackInactive, kInactivePreview, kInactiveTextAll,
         kInactiveBackAll, kGradientInactiveText, kGradientInactiveBack, &InactiveTextButtons(),
         &InactiveBackButtons(), "1 font color [I]", "1 BG color [I]"},
    };
    for (const Side& s : sides) {
      add("STATIC", s.title, 0xFFFF, WS_VISIBLE | SS_CENTER, s.x, 4, 86, 8);
      add("BUTTON", s.oneTextCaption, s.oneText, kL2Box, s.x, 14, 86, 10);
      add("BUTTON", s.oneBackCaption, s.oneBack, kL2Box, s.x, 25, 86, 10);
      add("STATIC", "", s.preview, kL2Drawn, s.x + 21, 38, 44, 135);
      // The rows are 15 units apart from 38 on, and the preview is 9 * 15 = 135 units high from
      // the same top, so a pair of buttons stands beside the band it changes.
      for (int k = 0; k < 9; ++k) {
        add("BUTTON", "Font", (*s.text)[static_cast<size_t>(k)], kL2Button, s.x, 38 + 15 * k, 20, 14);
        add("BUTTON", "BG", (*s.back)[static_cast<size_t>(k)], kL2Button, s.x + 66, 38 + 15 * k, 20, 14);
      }
      // These tall buttons cover the same place as the nine small ones, from 38 to 172, and start
      // hidden. ShowBandButtons shows either the tall one or the nine.
      add("BUTTON", "Font", s.textAll, WS_TABSTOP | BS_OWNERDRAW, s.x, 38, 20, 134);
      add("BUTTON", "BG", s.backAll, WS_TABSTOP | BS_OWNERDRAW, s.x + 66, 38, 20, 134);
      add("BUTTON", "Font", s.gradText, kL2Button, s.x, 176, 22, 13);
      add("STATIC", "Generate", 0xFFFF, WS_VISIBLE | SS_CENTER, s.x + 22, 178, 42, 8);
      add("BUTTON", "BG", s.gradBack, kL2Button, s.x + 64, 176, 22, 13);
    }
    add("BUTTON", "OK", IDOK, kL2Button | BS_DEFPUSHBUTTON, 232, 214, 46, 14);
    add("BUTTON", "Cancel", IDCANCEL, kL2Button, 286, 214, 46, 14);
    plat::RegisterDialogTemplate(kTemplateId, t);
    return t;
  }();
  return tmpl;
}

void QVL2SetupDlg::Open(QVConfig* config, CWnd* parent) {
  QVL2SetupDlg dialog(config, parent);
  dialog.DoModal();
}

QVL2SetupDlg::QVL2SetupDlg(QVConfig* config, CWnd* parent) : CDialog(&Template(), parent), config_(config) {
  // The sub-dialogs are reached through function members, and the handlers test them before the
  // call, so they can be replaced or left empty.
  pickColor = [this](COLORREF initial, const std::string& subject) {
    GraphicsUnits::rgb_color value = initial;
    CColorPickerDlg picker(config_, &value, subject, this);
    picker.DoModal();
    return static_cast<COLORREF>(value);
  };
  // The gradient is written through the pointer, and true is returned just for IDOK. OnGradient
  // therefore passes a separate array and copies it to the colours after success.
  runGradient = [this](Colours& result, RECT anchor) {
    GradientDlg dialog(&result, anchor, this);
    return dialog.DoModal() == IDOK;
  };
  runExchangeCodes = [this](RECT anchor) {
    ExchCodesDlg dialog(config_, anchor, this);
    dialog.DoModal();
  };
}

// Destroys the window while the control objects held in the two maps still exist.
QVL2SetupDlg::~QVL2SetupDlg() { DestroyWindow(); }

CWnd* QVL2SetupDlg::CreateControlObject(const DialogItemTemplate& item) {
  if (item.className == "LISTBOX" && item.id == kDecimals) return &decimals_;
  if (item.className != "BUTTON" || item.id == 0xFFFF) return nullptr;
  // A button created hidden becomes a check box, except for the four tall band buttons, which are
  // hidden at first but are push buttons. The maps own the objects and the framework gets a plain
  // pointer, so an entry must stay in its map while the window lives.
  if ((item.style & WS_VISIBLE) == 0 && item.id != kActiveTextAll && item.id != kActiveBackAll &&
      item.id != kInactiveTextAll && item.id != kInactiveBackAll) {
    auto& box = boxes_[item.id];
    box = std::make_unique<QVCheckBox>(0xFFFFFF, ctl::kSettingsDialogBack, 0, false);
    return box.get();
  }
  auto& button = buttons_[item.id];
  button = std::make_unique<CShadeButtonST>();
  return button.get();
}

// Null for an id without a check box, so callers test the result.
QVCheckBox* QVL2SetupDlg::Box(int id) const {
  auto it = boxes_.find(id);
  return it == boxes_.end() ? nullptr : it->second.get();
}

CShadeButtonST* QVL2SetupDlg::Button(int id) const {
  auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : it->second.get();
}

BOOL QVL2SetupDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (auto& row : l2At_)
    for (bool& b : row) b = false;
  for (auto& row : printsAt_)
    for (bool& b : row) b = false;
  exchangeHidden_ = true;
  const QuoteWindowSettings* q = config_ ? &config_->QuoteSettings() : nullptr;
  if (q) {
    // The first three slots belong to the position boxes. The fourth has no box and is carried
    // along so that OnOK can write it back.
    for (size_t i = 0; i < 4; ++i) l2Slots_[i] = {q->level2Columns[i].first, q->level2Columns[i].second};
    for (size_t i = 0; i < 3; ++i) printsSlots_[i] = {q->printsColumns[i].first, q->printsColumns[i].second};
  }
  for (int p = 0; p < 3; ++p) {
    const int l2 = l2Slots_[static_cast<size_t>(p)].id, prints = printsSlots_[static_cast<size_t>(p)].id;
    // Turns a slot id into a table row: id 2 in the first slot sets l2At_[1][0], price at the
    // first position. Other ids, such as 0 for the hidden exchange, set nothing.
    if (l2 >= 1 && l2 <= 3) l2At_[l2 - 1][p] = true;
    if (prints >= 1 && prints <= 3) printsAt_[prints - 1][p] = true;
  }
  for (auto& [id, button] : buttons_) ctl::ShadeSettingsButton(*button);
  for (auto& [id, box] : boxes_) {
    // The boxes in these ranges look like radio buttons, but it is RefreshPositionBoxes that keeps
    // one per row checked, from the position tables.
    const bool position = (id >= 11178 && id <= 11188) || (id >= kExchange1 && id <= 11221) ||
                          (id >= kPrintsQuantity1 && id <= 11225);
    box->radio = position;
    box->ShowWindow(SW_SHOW);
  }
  // Runs while initialised_ is still false, so filling the boxes does not count as a change of the
  // column order.
  RefreshPositionBoxes();
  // The order is that of the six Y/N flags at the end of the Q2L2Cols text. OnOK repeats the list,
  // and the two must match.
  const int flagBoxes[] = {kShowNames, kShowLines, kOneTextActive, kOneBackActive, kOneTextInactive, kOneBackInactive};
  for (size_t i = 0; i < 6; ++i)
    if (QVCheckBox* b = Box(flagBoxes[i])) b->checked = q && q->level2Flags[i];
  // Has to follow the loop above, because it reads the check marks just set.
  for (const Group& g : Groups()) ShowBandButtons(g);
  QVConfigMMBoxes* mmb = config_ ? config_->MMBoxes() : nullptr;
  if (QVCheckBox* b = Box(kMirror)) b->checked = mmb && mmb->MMB_Q2ColumnMirror.value;
  dataFont_ = QuoteFont(config_, "Q2L2DATA", "Arial,9,N,N,N,0");
  printsFont_ = QuoteFont(config_, "Q2L2PRINTS", "Arial,8,N,N,N,16777215");
  if (config_) {
    const QVConfigSettings& s = config_->Settings();
    // Both lists keep the nine band backgrounds at 2 to 10 and the nine text colours at 11 to 19.
    // The prints background follows at 20 in the active list. OnOK stores with the same offsets.
    for (size_t k = 0; k < 9; ++k) {
      activeBack_[k] = L2EntryOr0(s.Q2BgColors, 2 + k);
      activeText_[k] = L2EntryOr0(s.Q2BgColors, 11 + k);
      inactiveBack_[k] = L2EntryOr0(s.Q2BgInactiveColors, 2 + k);
      inactiveText_[k] = L2EntryOr0(s.Q2BgInactiveColors, 11 + k);
    }
    printsBack_ = L2EntryOr0(s.Q2BgColors, 20);
  }
  for (const char* text : {".00", ".000", ".0000"}) decimals_.AddString(text);
  // Row 0 stands for two decimals, so a count of 4 selects row 2. A count outside 2 to 4 selects
  // no row, but the index is kept: 5 becomes index 3, and OnOK writes 3 + 2 = 5 back unless the
  // user picks a row.
  decimalsIndex_ = (q ? q->printsCount : 2) - 2;
  decimals_.SetCurSel(decimalsIndex_ >= 0 && decimalsIndex_ <= 2 ? decimalsIndex_ : -1);
  initialised_ = true;
  return TRUE;
}

void QVL2SetupDlg::ShowBandButtons(const Group& g) {
  const QVCheckBox* box = Box(g.box);
  // A missing check box counts as unchecked, which leaves the nine band buttons visible.
  const bool one = box && box->checked;
  if (CShadeButtonST* single = Button(g.single)) single->ShowWindow(one ? SW_SHOW : SW_HIDE);
  for (int id : *g.buttons)
    if (CShadeButtonST* b = Button(id)) b->ShowWindow(one ? SW_HIDE : SW_SHOW);
}

void QVL2SetupDlg::RefreshPositionBoxes() {
  // The boxes are set from the tables and not from the click, so a click that was refused or that
  // moved a second column still ends with the right marks.
  for (int c = 0; c < 3; ++c)
    for (int p = 0; p < 3; ++p)
      if (QVCheckBox* b = Box(kMarketMaker1 + 4 * c + p)) {
        b->checked = l2At_[c][p];
        b->Invalidate();
      }
  exchangeHidden_ = !(printsAt_[kPrintsExchange][0] || printsAt_[kPrintsExchange][1] || printsAt_[kPrintsExchange][2]);
  // With the exchange hidden, price and quantity share the first two positions. Their third boxes
  // are disabled because MoveColumn would find no column there to swap with.
  if (QVCheckBox* b = Box(kPrintsPrice1 + 2)) b->EnableWindow(!exchangeHidden_);
  if (QVCheckBox* b = Box(kPrintsQuantity1 + 2)) b->EnableWindow(!exchangeHidden_);
  const int firsts[] = {kExchange1, kPrintsPrice1, kPrintsQuantity1};
  for (int c = 0; c < 3; ++c)
    for (int p = 0; p < 3; ++p)
      if (QVCheckBox* b = Box(firsts[c] + p)) {
        b->checked = printsAt_[c][p];
        b->Invalidate();
      }
  if (QVCheckBox* b = Box(kHide)) {
    b->checked = exchangeHidden_;
    b->Invalidate();
  }
  // From here on the call comes from a user's click. The flag makes OnOK hand the new column ids
  // to the windows.
  if (!initialised_) return;
  columnOrderChanged_ = true;
  // Writes the column id for each position, 1, 2 or 3 from left to right. With price first, then
  // market maker and quantity, this gives 2, 1, 3 and then the closing 0.
  for (int p = 0; p < 3; ++p) columnOrder_[static_cast<size_t>(p)] = l2At_[0][p] ? 1 : l2At_[1][p] ? 2 : 3;
  columnOrder_[3] = 0;
}

void QVL2SetupDlg::OnPositionBox(UINT id) {
  const int n = static_cast<int>(id) - kMarketMaker1;
  const int column = n / 4, position = n % 4;
  // Position 3 comes from the spare fourth id of a row and is refused, as is a click on the place
  // the column already has.
  if (n < 0 || column > 2 || position > 2 || l2At_[column][position]) return;
  MoveColumn(l2At_, l2Slots_, column, position);
  RefreshPositionBoxes();
}

void QVL2SetupDlg::OnPrintsBox(UINT uid) {
  const int id = static_cast<int>(uid);
  if (id == kHide) {
    // Hide works one way: clicking it again does nothing, and the exchange comes back through a
    // click on one of its positions.
    if (exchangeHidden_) return;
    HideExchange();
  } else if (id >= kExchange1 && id < kExchange1 + 3) {
    const int position = id - kExchange1;
    if (printsAt_[kPrintsExchange][position]) return;
    // A hidden exchange has no old position to give in return, so it is inserted and the others
    // shift; a visible one swaps places.
    if (exchangeHidden_)
      ShowExchangeAt(position);
    else
      MoveColumn(printsAt_, printsSlots_, kPrintsExchange, position);
  } else {
    // Telling the two rows apart this way needs the quantity ids to lie above the price ids.
    const int column = id >= kPrintsQuantity1 ? kPrintsQuantity : kPrintsPrice;
    const int position = id - (column == kPrintsQuantity ? kPrintsQuantity1 : kPrintsPrice1);
    if (position < 0 || position > 2 || printsAt_[column][position]) return;
    MoveColumn(printsAt_, printsSlots_, column, position);
  }
  RefreshPositionBoxes();
}

void QVL2SetupDlg::HideExchange() {
  auto& s = printsSlots_;
  int at = -1;
  for (int p = 0; p < 3; ++p)
    if (printsAt_[kPrintsExchange][p]) at = p;
  if (at < 0) return;
  const int32_t width = s[static_cast<size_t>(at)].width;
  // Closes the gap and parks an empty slot with the exchange's width at the end. Exchange, price,
  // quantity with widths 30, 50, 40 becomes price 50, quantity 40 and id 0 with width 30, so
  // showing the exchange again restores its width.
  for (int p = at; p < 2; ++p) s[static_cast<size_t>(p)] = s[static_cast<size_t>(p + 1)];
  s[2] = {0, width};
  printsAt_[kPrintsExchange][at] = false;
  // The table has to follow the shifted slots: columns to the right of the gap move one position
  // to the left.
  for (int c : {kPrintsPrice, kPrintsQuantity})
    for (int p = at + 1; p < 3; ++p)
      if (printsAt_[c][p]) {
        printsAt_[c][p] = false;
        printsAt_[c][p - 1] = true;
        break;
      }
}

void QVL2SetupDlg::ShowExchangeAt(int position) {
  auto& s = printsSlots_;
  // Expects the exchange to be hidden, so that the last slot is the empty one holding its width.
  // That slot is overwritten by the shift, hence the width is read first.
  const int32_t width = s[2].width;
  // Goes from the right so that no slot is overwritten before it is copied. With price and
  // quantity shown and position 1 chosen, quantity moves from slot 1 to slot 2 and the exchange
  // takes slot 1, giving price, exchange, quantity.
  for (int p = 2; p > position; --p) s[static_cast<size_t>(p)] = s[static_cast<size_t>(p - 1)];
  s[static_cast<size_t>(position)] = {1, width};
  for (int c : {kPrintsPrice, kPrintsQuantity})
    for (int p = 1; p >= position; --p)
      if (printsAt_[c][p]) {
        printsAt_[c][p] = false;
        printsAt_[c][p + 1] = true;
        break;
      }
  printsAt_[kPrintsExchange][position] = true;
}

void QVL2SetupDlg::OnSingleColourBox(UINT id) {
  // Swaps the buttons without touching the colours: nine different bands stay different until a
  // colour is picked with the tall button.
  for (const Group& g : Groups())
    if (g.box == static_cast<int>(id)) ShowBandButtons(g);
}

void QVL2SetupDlg::OnBandColour(UINT uid) {
  const int id = static_cast<int>(uid);
  for (const Group& g : Groups()) {
    int band = -1;
    for (size_t k = 0; k < 9; ++k)
      if ((*g.buttons)[k] == id) band = static_cast<int>(k);
    // An id that is neither a band button nor the tall button of this group belongs to another
    // group.
    if (band < 0 && id != g.single) continue;
    Colours& colours = this->*g.colours;
    std::string subject;
    if (band >= 0)
      subject = "the band " + std::to_string(band + 1) + (g.text ? " font" : " BG");
    else
      subject = g.text ? "all Level 2 fonts" : "the Level 2 bkground";
    // The tall button starts the picker with the first band's colour and then gives all nine bands
    // the result. The value 0xFF000000 means no choice and cannot be a 24-bit colour.
    const COLORREF chosen = pickColor ? pickColor(colours[band >= 0 ? static_cast<size_t>(band) : 0], subject) : 0xFF000000u;
    if (chosen == 0xFF000000u) return;
    if (band >= 0)
      colours[static_cast<size_t>(band)] = chosen;
    else
      colours.fill(chosen);
    Repaint();
    return;
  }
}

RECT QVL2SetupDlg::SubDialogAnchor() const {
  RECT r{};
  GetWindowRect(&r);
  // Moves top and bottom by the same amount, so the rectangle keeps its size and just sits lower
  // than this dialog.
  const int down = DpiPoints::ToPixelsCached(22);
  r.top += down;
  r.bottom += down;
  return r;
}

void QVL2SetupDlg::OnGradient(UINT id) {
  const int n = static_cast<int>(id) - kGradientActiveText;
  if (n < 0 || n > 3 || !runGradient) return;
  const Group& g = Groups()[static_cast<size_t>(n)];
  // Text and background of one side share a gradient array, so the second of them opens with what
  // the first one left there. The displayed colours change after OK.
  Colours& result = n < 2 ? activeGradient_ : inactiveGradient_;
  if (!runGradient(result, SubDialogAnchor())) return;
  if (QVCheckBox* b = Box(g.box)) {
    // Nine graded colours do not fit the one-colour setting. The mark has to be cleared before
    // ShowBandButtons, which reads it to bring the nine buttons back.
    b->checked = false;
    b->Invalidate();
  }
  ShowBandButtons(g);
  this->*g.colours = result;
  Repaint();
}

void QVL2SetupDlg::ChooseFont(NBFont* font, const char* caption, bool withColour) {
  if (font && font->Choose(withColour, caption)) Repaint();
}

// No colour is offered for the data font because the band text colours decide it; the prints font
// has a colour of its own.
void QVL2SetupDlg::OnChangeDataFont() { ChooseFont(dataFont_.get(), "Level 2 Data font:", false); }
void QVL2SetupDlg::OnPrintsFont() { ChooseFont(printsFont_.get(), "Prints Data font:", true); }

void QVL2SetupDlg::OnPrintsBackground() {
  const COLORREF chosen = pickColor ? pickColor(printsBack_, "the Prints bkground") : 0xFF000000u;
  if (chosen == 0xFF000000u) return;
  printsBack_ = chosen;
  Repaint();
}

void QVL2SetupDlg::OnDecimalsChange() {
  const int row = decimals_.GetCurSel();
  // With no row selected, or the same row again, the stored index is left alone.
  if (row < 0 || row == decimalsIndex_) return;
  decimalsIndex_ = row;
  Repaint();
}

void QVL2SetupDlg::OnDefaultLevel2() {
  // Column positions and the mirror setting are not reset here. The backgrounds differ by band, so
  // their one-colour boxes go off, while the texts are all black and theirs go on.
  activeBack_ = inactiveBack_ = kDefaultBands;
  activeText_.fill(0);
  inactiveText_.fill(0);
  const std::pair<int, bool> flags[] = {{kShowNames, false},    {kShowLines, false},      {kOneTextActive, true},
                                        {kOneBackActive, false}, {kOneTextInactive, true}, {kOneBackInactive, false}};
  for (auto [id, on] : flags)
    if (QVCheckBox* b = Box(id)) {
      b->checked = on;
      b->Invalidate();
    }
  // Comes after the flags are set, so that the visible buttons match them.
  for (const Group& g : Groups()) ShowBandButtons(g);
  if (dataFont_) dataFont_->SetSpec("Arial,9,N,N,N,0");
  Repaint();
}

void QVL2SetupDlg::OnDefaultPrints() {
  printsBack_ = 0;
  if (printsFont_) printsFont_->SetSpec("Arial,8,N,N,N,16777215");
  Repaint();
}

void QVL2SetupDlg::OnSetExchangeCodes() {
  if (runExchangeCodes) runExchangeCodes(SubDialogAnchor());
}

void QVL2SetupDlg::Repaint() {
  // Lets the handlers change values before the window exists.
  if (!GetSafeHwnd()) return;
  for (int id : {kDataSample, kActivePreview, kInactivePreview, kPrintsSample})
    if (CWnd* item = GetDlgItem(id)) item->Invalidate();
  Invalidate();
}

void QVL2SetupDlg::DrawBands(CDC& dc, const RECT& r, const Colours& back, const Colours& text) {
  // Whole pixels per band: a height of 135 gives 15, so band 2 runs from 30 to 45 below the top.
  // The caller has already selected the font and the transparent text background.
  const int band = (r.bottom - r.top) / 9;
  for (size_t k = 0; k < 9; ++k) {
    RECT b{r.left, r.top + band * static_cast<int>(k), r.right, r.top + band * static_cast<int>(k + 1)};
    CBrush fill(back[k]);
    dc.FillRect(&b, &fill);
    dc.SetTextColor(text[k]);
    dc.DrawText("xxxx 23.14", &b, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOCLIP);
  }
}

void QVL2SetupDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  if (dis == nullptr || (id != kDataSample && id != kActivePreview && id != kInactivePreview && id != kPrintsSample))
    return CWnd::OnDrawItem(id, dis);
  CDC* dc = CDC::FromHandle(dis->hDC);
  const RECT r = dis->rcItem;
  NBFont* font = id == kPrintsSample ? printsFont_.get() : dataFont_.get();
  // The pending font is shown if there is one. Without a font object nothing is selected, and
  // previous stays null so nothing is put back at the end.
  CFont* previous = font ? dc->SelectObject(font->pending ? &font->PendingFont() : &font->Font()) : nullptr;
  dc->SetBkMode(TRANSPARENT);
  const UINT centred = DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOCLIP;
  RECT t = r;
  if (id == kDataSample) {
    CBrush white(0xFFFFFF);
    dc->FillRect(&r, &white);
    dc->SetTextColor(0);
    dc->DrawText("xxxx  112.63", &t, centred);
  } else if (id == kPrintsSample) {
    CBrush fill(printsBack_);
    dc->FillRect(&r, &fill);
    dc->SetTextColor(font ? (font->pending ? font->pendingColor : font->color) : 0xFFFFFF);
    // Shows as many decimals as the chosen row stands for: two, three, and four for any other
    // index.
    dc->DrawText(decimalsIndex_ == 0 ? "N  112.58" : decimalsIndex_ == 1 ? "N  112.582" : "N  112.5823", &t, centred);
  } else if (id == kActivePreview) {
    DrawBands(*dc, r, activeBack_, activeText_);
  } else {
    DrawBands(*dc, r, inactiveBack_, inactiveText_);
  }
  if (previous) dc->SelectObject(previous);
}

void QVL2SetupDlg::OnPaint() {
  // The default painting comes first because it validates the window. A client DC does not do
  // that, and without it WM_PAINT would keep coming. The frame is then drawn on top.
  Default();
  CClientDC paint(this);
  RECT r{};
  GetClientRect(&r);
  const auto line = [&](CDC& dc, int inset, COLORREF left, COLORREF bottom, COLORREF right) {
    const int l = r.left + inset, b = r.bottom - 1 - inset, rt = r.right - 1 - inset, t = r.top;
    CPen leftPen(PS_SOLID, 1, left), bottomPen(PS_SOLID, 1, bottom), rightPen(PS_SOLID, 1, right);
    CPen* old = dc.SelectObject(&leftPen);
    dc.MoveTo(l, t);
    dc.LineTo(l, b);
    dc.SelectObject(&bottomPen);
    dc.LineTo(rt, b);
    dc.SelectObject(&rightPen);
    // LineTo leaves out its end point, so the line aims one pixel above the top to include the top
    // row. The corners are covered because the next line starts where the previous one stopped.
    dc.LineTo(rt, t - 1);
    // The pens are locals, so the old pen has to be selected back before they are destroyed.
    dc.SelectObject(old);
  };
  // Two nested borders, the second one pixel further in, along the left, bottom and right edges;
  // the top stays open.
  line(paint, 0, 0x949E8C, 0x313829, 0x394139);
  line(paint, 1, 0x849684, 0x5A695A, 0x526152);
}

HBRUSH QVL2SetupDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (HBRUSH brush = ctl::SettingsDialogColour(dc, ctlColor)) return brush;
  return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

LRESULT QVL2SetupDlg::OnNcHitTest(CPoint) { return HTCAPTION; }

void QVL2SetupDlg::OnCancel() {
  // The columns, flags and colours edited here live in members until OnOK, so nothing has to be
  // undone for them.
  if (dataFont_) dataFont_->CommitPending(false);
  if (printsFont_) printsFont_->CommitPending(false);
  CDialog::OnCancel();
}

void QVL2SetupDlg::OnOK() {
  // Without a configuration there is nowhere to store to, and OK just closes the dialog.
  if (!config_) return CDialog::OnOK();
  QVConfigSettings& s = config_->Settings();
  const int flagBoxes[] = {kShowNames, kShowLines, kOneTextActive, kOneBackActive, kOneTextInactive, kOneBackInactive};
  std::array<bool, 6> flags{};
  for (size_t i = 0; i < 6; ++i) flags[i] = Box(flagBoxes[i]) && Box(flagBoxes[i])->checked;
  s.Q2CurrentSkin.Set(".", true);
  // Committed before the font text is rebuilt below, so that the rebuild follows the new choices.
  if (dataFont_) dataFont_->CommitPending(true);
  if (printsFont_) printsFont_->CommitPending(true);
  QVConfigMMBoxes* mmb = config_->MMBoxes();
  std::string fonts = RebuildQuoteFontsText(config_, s.Q2Fonts.value, IsLevel1Entry);
  if (mmb && mmb->MMB_UnderlineDirectECNs.value) {
    // The windows make the underlined data font again from the new data font.
    config_->QuoteSettings().fonts.erase("Q2L2DATAU");
    ForgetQuoteFont("Q2L2DATAU");
    const size_t at = fonts.find(":Q2L2DATAU,");
    // Removes the entry together with the colon behind it and keeps the one in front: in
    // "A:Q2L2DATAU,x:B" the result is "A:B". For a last entry find returns npos, and the oversized
    // count makes erase stop at the end of the text.
    if (at != std::string::npos) fonts.erase(at + 1, fonts.find(':', at + 1) - at);
  }
  s.Q2Fonts.Set(fonts, true);

  auto [l2Tag, l2Version] = TextHead(s.Q2L2Cols.value, "Q2L2COLS", "3");
  // A version that sorts below "3" is raised to it, so "2" becomes "3"; a higher one is kept.
  // After tag and version come the slots as id and width, for example "2,50,", and then the six
  // flags without a closing comma.
  std::string l2 = l2Tag + ":" + (l2Version < "3" ? std::string("3") : l2Version) + ":";
  for (const Slot& slot : l2Slots_) l2 += std::to_string(slot.id) + "," + std::to_string(slot.width) + ",";
  for (size_t i = 0; i < 6; ++i) l2 += std::string(flags[i] ? "Y" : "N") + (i < 5 ? "," : "");
  s.Q2L2Cols.Set(l2, true);

  for (size_t k = 0; k < 9; ++k) {
    StoreL2Entry(s.Q2BgColors, 2 + k, activeBack_[k]);
    StoreL2Entry(s.Q2BgColors, 11 + k, activeText_[k]);
    StoreL2Entry(s.Q2BgInactiveColors, 2 + k, inactiveBack_[k]);
    StoreL2Entry(s.Q2BgInactiveColors, 11 + k, inactiveText_[k]);
  }
  StoreL2Entry(s.Q2BgColors, 0, 3);
  StoreL2Entry(s.Q2BgColors, 20, printsBack_);

  auto [printsTag, printsVersion] = TextHead(s.Q2PrintsCols.value, "Q2PRINTSCOLS", "1");
  std::string prints = printsTag + ":" + printsVersion + ":";
  for (const Slot& slot : printsSlots_) prints += std::to_string(slot.id) + "," + std::to_string(slot.width) + ",";
  // Reverses the subtraction in OnInitDialog: row 1 is written as 3 decimals.
  prints += std::to_string(decimalsIndex_ + 2);
  s.Q2PrintsCols.Set(prints, true);

  if (mmb) mmb->MMB_Q2ColumnMirror.Set(Box(kMirror) && Box(kMirror)->checked, true);
  try {
    // All texts and lists are set by now, so they are applied together. An error is logged, and
    // the windows are updated all the same.
    config_->ApplyQuoteSettingsText();
  } catch (const std::runtime_error& e) {
    nbnet::NetLog("Config", e.what());
  }
  // A copy of the list is walked, so a window opening or closing during the update does not upset
  // the loop.
  for (QVQuoteWnd* w : std::vector<QVQuoteWnd*>(QVQuoteWnd::QuoteWindows())) {
    if (!w || w->WindowKind() != QVQuoteWnd::kKindMontage) continue;
    // Must precede the layout change, so that the window lays itself out with the new column ids.
    // It is skipped when no position box was used.
    if (columnOrderChanged_) w->TakeLevel2ColumnIds();
    w->TriggerChangeQ2Layout();
  }
  if (QVQuoteWnd::AlsoReapply()) QVQuoteWnd::AlsoReapply()();
  CDialog::OnOK();
}

}  // namespace nbui::quote
