/*
 * Builds the settings tabs that edit the order ticket's merge policies, plus a tab that picks
 * markets. An editor holds one policy as rows of a mode and a value; a page's constructor makes
 * the editor, adds the choices its rows offer and hands it to AddEditor, which makes and binds the
 * controls that OnInitDialog later creates as windows. Edits go into the editor's pending values
 * and row modes, and ShowValues redraws the value controls from its state machine. The policy
 * setting itself changes only in SaveControls, which writes modes and values together.
 */
#include "ui/orderentry/OEFlagsPages.h"

#include <cmath>
#include <set>

#include "Business/ApplicationQuoteData.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "commands/OrderEntryChoiceConfig.h"
#include "config/ConfigText.h"
#include "config/QVConfig.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/Dialog.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/QVMessageBox.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/DEBitmap.h"
#include "ui/draw/DEText.h"
#include "ui/draw/TextMeasurer.h"
#include "ui/frame/base/SettingsPageTemplate.h"
#include "ui/orderentry/OrderPopupPages.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::ConfigEmbed;
using nbui::frame::SettingsPageTemplate;

using nborders::tif;
using nbconfig::QVConfig;
using nbconfig::QVConfigQuotes;
using nbconfig::QVConfigRights;
using nbconfig::ValueAtomicSet;
using nbconfig::ValueBool;
namespace cfgtext = nbconfig::cfgtext;
using plat::BS_OWNERDRAW;
using plat::CFont;
using plat::CWnd;
using plat::DialogItemTemplate;
using plat::DialogTemplate;
using plat::POINT;
using plat::RECT;
using plat::SIZE;
using nbui::draw::DEBorder;
using nbui::draw::DETextInRect;
using nbui::controls::CShadeButtonST;
using nbui::controls::CheckItem;
using nbui::controls::CheckTextItem;
using nbui::controls::ColoredComboBox;
using nbui::controls::FormLayout;
using nbui::controls::QVCheckBox;
using nbui::controls::QVComboCtrl;
using nbui::controls::QVMessageBox;
using nbui::controls::QVResources;
using nbcommands::ReadOrderEntryChoiceSources;

namespace ConfigurationApplierDetails = nbui::settings::ConfigurationApplierDetails;
using nbui::settings::QVWindowsTabForm;

namespace nbui::orderentry {

namespace DpiPoints = nbrt::DpiPoints;

using nbmarketdata::GlobalQuoteData;

using nborderentry::OrderEntryDefaults;
using nborderentry::OrderEntryNumberSpec;
using nborderentry::OrderEntryParams;
using nborderentry::OrderEntrySetFlags;
using nborderentry::OrderEntrySizeSpec;

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
// A COLORREF has red in its low byte, so this is red 0x6B, green 0x86, blue 0x73.
constexpr COLORREF kPageColour = 0x73866B;
constexpr int kValueStyles[OEFlagsEdit::kRows] = {0x2000000, 0x1000600, 0x1000600, 0xC00,
                                                  0xC00,     0x1000600, 0x1000600, 0xC00};
// Buy, close, sell and short as the side bar shows them.
constexpr char kSides[] = {'B', 'C', 'S', 'T'};
// Runs parallel to kSides and to the button arrays in ShowValues and OnValueChanged. One index s
// is used for all of them, so a change of order has to be made in each.
constexpr const char* kSideTexts[] = {"Buy", "Close", "Sell", "Short"};

// A page without a configuration counts as having no equity right, which hides rows or leaves out
// the whole editor.
bool EquityRight(QVConfig* c) {
  return c && c->Rights().UserRightsEquityCommands.value;
}

DialogTemplate PageTemplate(std::vector<DialogItemTemplate> items) {
  DialogTemplate d = SettingsPageTemplate(383, 126, 10);
  d.items = std::move(items);
  return d;
}

// Registers the page's template once and answers its id.
UINT Registered(UINT id, std::vector<DialogItemTemplate> items = {}) {
  // The set lives as long as the program, so the items passed with an id count only the first
  // time; later calls for the same id drop theirs. An id must therefore stand for one fixed list
  // of items. The pages call this in their base class arguments, so the template is registered
  // before the base constructor gets the id.
  static std::set<UINT> done;
  if (done.insert(id).second) plat::RegisterDialogTemplate(id, PageTemplate(std::move(items)));
  return id;
}

constexpr DWORD kBox = BS_OWNERDRAW | WS_TABSTOP;

std::shared_ptr<FormLayout> LayoutOf(const char* name) { return QVResources::Get().GetFormLayout(name); }

// The row and editor of a control id of the row blocks (five ids per row).
bool RowOf(int id, int first, int& row, size_t& editor) {
  // Ids are laid out as first + 5 * row + editor. An offset of 13 gives editor 13 % 5 = 3 and row
  // (13 - 3) / 5 = 2. Outside the block both outputs stay untouched. The editor can still be one
  // the page does not have, so the callers compare it with editors.size().
  if (id < first || id >= first + 5 * OEFlagsEdit::kRows) return false;
  editor = static_cast<size_t>((id - first) % 5);
  row = (id - first - static_cast<int>(editor)) / 5;
  return true;
}

std::string WindowText(const CWnd& w) { return ConfigurationApplierDetails::ControlText(w); }

}  // namespace

// The code is what a row's mode stores, the text is what its combo shows. The page constructors
// add all of a row's choices before AddEditor, which passes the codes and texts to the combo
// binding.
void AddRowChoices(OEFlagsEdit& editor, OEFlagsEdit::Row row,
                   std::initializer_list<std::pair<long, const char*>> entries) {
  for (const auto& [code, text] : entries) editor.rows[row].Add(code, text);
}

// Every row starts with the same two choices, code 0 for no change and code 1 for a value entered
// by hand, and the page adds its own after them. A null setting is allowed: the rows then keep
// their initial modes, and SaveControls writes nothing.
OEFlagsEdit::OEFlagsEdit(QVFormWindowsOEFlagsBase* page, POINT origin, std::string title,
                         ValueOrderEntrySetFlags* setting, std::string noChange)
    : page(page), origin(origin), title(std::move(title)), setting(setting) {
  // The flags are edited for no symbol: no security master is asked.
  routeState.sources = ReadOrderEntryChoiceSources(page->config, nbbusiness::SessionQuoteData(page->Session()).get(), nullptr);
  const bool right = EquityRight(page->config);
  for (int r = 0; r < kRows; ++r) {
    OEFlagsRow& row = rows[static_cast<size_t>(r)];
    // Without the equity right the market and visible size rows are hidden but still exist, so row
    // numbers, control ids and the saved record keep their layout.
    row.shown = right || (r != kMarketRow && r != kVisibleRow);
    row.Add(0, noChange);
    row.Add(1, "Set To ->");
    if (setting) {
      // Rows and the record's modes are numbered differently; kRecordMode gives the record's index
      // for a row. SaveControls uses the same table to write back.
      const size_t m = static_cast<size_t>(kRecordMode[static_cast<size_t>(r)]);
      row.mode.defaultValue = setting->defaultValue.modes[m];
      row.mode.value = setting->value.modes[m];
    }
  }
  if (setting) Pending() = setting->value.values;
  // The machine's previous values start equal to the pending ones, so the editor opens with no
  // difference between the two.
  routeState.machine.previous = Pending();
}

// Adds only the frame and the title. The title starts at y and the frame 5 points lower, so the
// text sits across the frame's top edge.
void OEFlagsEdit::BindControls(CWnd&) {
  const CFont* font = nbui::controls::GetFont("Arial", QVFormWindowsOEFlagsBase::Px(15), true, true, false);
  const nbui::draw::TextFont* textFont = QVResources::TextFontOf(font);
  const int x = origin.x, y = origin.y;
  const RECT frame{x, y + QVFormWindowsOEFlagsBase::Px(5), x + QVFormWindowsOEFlagsBase::Px(300),
                   y + QVFormWindowsOEFlagsBase::Px(195)};
  page->Service().AddElement(DEBorder::DEBorderStyled(frame, true, false, false));
  // An estimate for when no font is found: 8 pixels a character and 18 high, so "When I Login..."
  // with its 15 characters gets 120 pixels.
  SIZE size{static_cast<LONG>(title.size() * 8), 18};
  if (textFont) size = nbui::draw::TextMeasurer(RECT{}).GetTextExtent(title, textFont);
  const int left = x + QVFormWindowsOEFlagsBase::Px(10);
  page->Service().AddElement(std::make_shared<DETextInRect>(
      title, RECT{left, y, left + QVFormWindowsOEFlagsBase::Px(10) + size.cx, y + QVFormWindowsOEFlagsBase::Px(2) + size.cy},
      textFont, kWhite, 1, kPageColour));
}

// Starts from a copy of the stored record because the rows cover only some of its modes; the modes
// without a row pass through unchanged. The record is then set once, as a whole, so modes and
// values cannot be stored apart.
void OEFlagsEdit::SaveControls(QVConfig*) {
  if (!setting) return;
  OrderEntrySetFlags copy = setting->value;
  copy.values = Pending();
  for (int r = 0; r < kRows; ++r)
    copy.modes[static_cast<size_t>(kRecordMode[static_cast<size_t>(r)])] =
        static_cast<int32_t>(rows[static_cast<size_t>(r)].mode.value);
  setting->Set(copy, true);
}

QVFormWindowsOEFlagsBase::QVFormWindowsOEFlagsBase(UINT templateId, std::shared_ptr<FormLayout> layout,
                                                   ConfigEmbed* embed, CWnd* parent)
    : QVWindowsTabForm(embed, templateId, std::move(layout), parent) {}

QVFormWindowsOEFlagsBase::~QVFormWindowsOEFlagsBase() {
  if (GetSafeHwnd()) DestroyWindow();
}

int QVFormWindowsOEFlagsBase::Px(double points) { return DpiPoints::ToPixels(points); }

// The page takes ownership, but the pointers handed out here to the editor and to its row modes
// stay good, since moving the unique_ptr does not move the object. Each call adds one control per
// row, so modeCombos[row][i] and valueControls[row][i] belong to editors[i]. Hidden rows get
// controls too, which keeps that indexing simple.
void QVFormWindowsOEFlagsBase::AddEditor(std::unique_ptr<OEFlagsEdit> editor) {
  AddApplier(editor.get());
  editor->resetButton = std::make_shared<CShadeButtonST>();
  editor->clearButton = std::make_shared<CShadeButtonST>();
  resetButtons.push_back(editor->resetButton);
  clearButtons.push_back(editor->clearButton);
  for (int r = 0; r < OEFlagsEdit::kRows; ++r) {
    auto combo = std::make_shared<ColoredComboBox>(0xFFFFFF, 0x000000, ColoredComboBox::kSystemHighlight, 2);
    modeCombos[static_cast<size_t>(r)].push_back(combo);
    OEFlagsRow& row = editor->rows[static_cast<size_t>(r)];
    if (!row.codes.empty()) integerCombos.Add(combo.get(), &row.mode, row.codes, row.texts, true);
    valueControls[static_cast<size_t>(r)].push_back(std::make_shared<QVComboCtrl>(Config()));
  }
  editors.push_back(std::move(editor));
}

// Creates the windows of all editors before the base class initialises the page. The visibility of
// the value controls is set last, after the base call, so that it agrees with the modes as they
// stand at the end.
BOOL QVFormWindowsOEFlagsBase::OnInitDialog() {
  const CFont* labelFont = nbui::controls::GetFont("Arial", Px(12), false, false, false);
  for (size_t i = 0; i < editors.size(); ++i) {
    OEFlagsEdit& e = *editors[i];
    const int x = e.origin.x, y0 = e.origin.y + Px(20);
    // The editor's index is added to each id block, whose rows are five ids apart, so a page can
    // have at most five editors. A sixth, with index 5, would get the ids of the first editor's
    // next row.
    const int id = static_cast<int>(i);
    e.clearButton->Create("X", 0x5000000B, RECT{x + Px(15), y0 + Px(158), x + Px(37), y0 + Px(180)}, this,
                          static_cast<UINT>(OEFlagsEdit::kClearIds + id));
    e.clearButton->SetShade(7, 4, 30, 28, 0x30A030);
    int t = y0;
    for (int r = 0; r < OEFlagsEdit::kRows; ++r) {
      const OEFlagsRow& row = e.rows[static_cast<size_t>(r)];
      if (row.shown)
        Service().AddElement(std::make_shared<DETextInRect>(OEFlagsEdit::kLabels[static_cast<size_t>(r)],
                                                            RECT{x, t + Px(4), x + Px(80), t + Px(26)},
                                                            QVResources::TextFontOf(labelFont), kWhite, 34));
      ColoredComboBox& combo = *modeCombos[static_cast<size_t>(r)][i];
      // The closed box's height: the layer sizes the drop-down list itself.
      combo.Create(row.shown ? 0x50000213 : 0x40000213, RECT{x + Px(80), t + Px(1), x + Px(180), t + Px(19)}, this,
                   static_cast<UINT>(OEFlagsEdit::kModeIds + 5 * r + id));
      combo.SetFont(nbui::controls::GetFont("Microsoft Sans Serif", Px(10), false, false, false));
      combo.SetItemHeight(0, static_cast<UINT>(Px(11)));
      QVComboCtrl& value = *valueControls[static_cast<size_t>(r)][i];
      value.Create(kValueStyles[r], RECT{x + Px(180), t + Px(3), x + Px(290), t + Px(20)}, this,
                   OEFlagsEdit::kValueIds + 5 * r + id);
      value.Layout();
      // A hidden row takes no height, so the next shown row moves up into its place. With two of
      // eight rows hidden, the block is 120 points high instead of 160.
      if (row.shown) t += Px(20);
    }
    // Comes after the loop because ShowValues fills the controls of all rows of this editor at
    // once.
    ShowValues(i);
  }
  const BOOL result = QVWindowsTabForm::OnInitDialog();
  for (size_t i = 0; i < editors.size(); ++i)
    for (int r = 0; r < OEFlagsEdit::kRows; ++r) ShowValueControl(i, r);
  return result;
}

// A value control is visible only while its row is shown and its mode is 1, the "Set To ->"
// choice; in the other modes the entered value has no use. A control that has no window yet is
// skipped.
void QVFormWindowsOEFlagsBase::ShowValueControl(size_t editor, int row) {
  if (editor >= editors.size()) return;
  QVComboCtrl& value = *valueControls[static_cast<size_t>(row)][editor];
  const OEFlagsRow& r = editors[editor]->rows[static_cast<size_t>(row)];
  if (value.GetSafeHwnd()) value.ShowWindow(r.shown && r.mode.value == 1 ? SW_SHOW : SW_HIDE);
}

// Redraws the value controls of one editor from its state machine and pending values. It runs when
// the dialog opens and again after each accepted edit, because a changed order type or market can
// change what the other rows offer.
void QVFormWindowsOEFlagsBase::ShowValues(size_t editor) {
  if (editor >= editors.size()) return;
  OEFlagsEdit& e = *editors[editor];
  // The choices have to be refilled before p is read below, so that ranges, lists and shown sides
  // belong to the current state.
  auto hold = e.routeState.machine.FillChoices({});
  const OrderEntryParams& p = e.routeState.machine.params;
  const OrderEntryDefaults& v = e.Pending();
  auto control = [&](int row) -> QVComboCtrl& { return *valueControls[static_cast<size_t>(row)][editor]; };
  // Sides.
  QVComboCtrl& side = control(OEFlagsEdit::kSideRow);
  side.ClearItems();
  const OrderEntryParams::SideButton* buttons[] = {&p.buy, &p.close, &p.sell, &p.shortSell};
  for (int s = 0; s < 4; ++s) {
    // A side that is not shown adds no item, so item positions count shown sides only: with Close
    // left out, Sell is at position 1, not 2. The item's id still comes from s and so stays the
    // same for a side. OnValueChanged counts positions in the same way.
    if (!buttons[s]->shown) continue;
    const int index = side.AddItem(kSideTexts[s], 18625 + s, static_cast<int>(side.Items().size()), true, false);
    if (index >= 0) side.SetItemChecked(index, v.side == kSides[s]);
  }
  auto number = [&](int row, const OrderEntryNumberSpec& spec, double value) {
    QVComboCtrl& c = control(row);
    // The range goes in before the value, so that the value is set under the limits of the current
    // choices.
    c.SetRange(spec.minimum, spec.maximum, spec.step, spec.increment, spec.increment * 5);
    c.SetValue(value);
  };
  number(OEFlagsEdit::kPriceRow, p.price, v.price);
  number(OEFlagsEdit::kAllowanceRow, p.secondaryPrice, v.secondaryPrice);
  auto size = [&](int row, const OrderEntrySizeSpec& spec, int32_t value) {
    QVComboCtrl& c = control(row);
    c.SetRange(spec.minimum, spec.maximum, spec.step, spec.increment, spec.increment * 5);
    c.SetValue(value);
  };
  size(OEFlagsEdit::kQuantityRow, p.size, v.size);
  size(OEFlagsEdit::kVisibleRow, p.displaySize, v.displaySize);
  auto list = [&](int row, const std::vector<std::string>& texts, const std::string& current) {
    QVComboCtrl& c = control(row);
    c.list.Clear();
    for (const auto& t : texts) c.AddListItem(t, false);
    // A current text the list does not hold is still shown as the control's text, so a stored type
    // or market stays visible. With an empty list the control's text is left alone.
    if (!c.SelectText(current) && !texts.empty()) c.SetWindowText(current.c_str());
  };
  std::vector<std::string> types, routes, tifs;
  for (const auto& entry : p.orderType.entries) types.push_back(entry.text);
  // Markets are listed by key, while order types and times in force are listed by text; the stored
  // route is compared with these same keys.
  for (const auto& entry : p.route.entries) routes.push_back(entry.key);
  for (const auto& [code, text] : p.tif.byCode) tifs.push_back(text);
  list(OEFlagsEdit::kTypeRow, types, v.orderType);
  list(OEFlagsEdit::kMarketRow, routes, v.route);
  // The setting stores seconds and the list shows texts. A number of seconds without a text gives
  // an empty string, so no time in force is claimed for it.
  auto tif = p.tif.byCode.find(v.tifSeconds);
  list(OEFlagsEdit::kTifRow, tifs, tif == p.tif.byCode.end() ? std::string() : tif->second);
  for (int r = 0; r < OEFlagsEdit::kRows; ++r)
    if (control(r).GetSafeHwnd()) control(r).Invalidate();
}

BOOL QVFormWindowsOEFlagsBase::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // The 40 ids are five for each of the eight rows. The clear and reset blocks have five ids each,
  // one per editor. Everything else goes to the base class.
  if (code == CBN_SELCHANGE && id >= OEFlagsEdit::kModeIds && id < OEFlagsEdit::kModeIds + 40) {
    OnModeSelChange(id);
    return TRUE;
  }
  if (code == BN_CLICKED && id >= OEFlagsEdit::kClearIds && id < OEFlagsEdit::kClearIds + 5) {
    OnClearEditor(id);
    return TRUE;
  }
  if (code == BN_CLICKED && id >= OEFlagsEdit::kResetIds && id < OEFlagsEdit::kResetIds + 5) {
    OnResetEditor(id);
    return TRUE;
  }
  return QVWindowsTabForm::OnCommand(wParam, lParam);
}

LRESULT QVFormWindowsOEFlagsBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A value control reports a change with its control id in wParam, which OnValueChanged splits
  // into row and editor.
  if (message == QVComboCtrl::kMsgChanged) {
    OnValueChanged(static_cast<int>(wParam));
    return 0;
  }
  return QVWindowsTabForm::WindowProc(message, wParam, lParam);
}

void QVFormWindowsOEFlagsBase::OnModeSelChange(int id) {
  int row = 0;
  size_t editor = 0;
  // Has to come first: ShowValueControl decides by the row's mode value, so the new choice must be
  // taken over before it is called.
  OnComboSelChange(id);
  if (!RowOf(id, OEFlagsEdit::kModeIds, row, editor) || editor >= editors.size()) return;
  ShowValueControl(editor, row);
}

// Puts every row on code 0, the no-change choice. The entered values are not touched, so a row
// that is switched back to "Set To ->" shows its earlier value.
void QVFormWindowsOEFlagsBase::OnClearEditor(int id) {
  const size_t editor = static_cast<size_t>(id - OEFlagsEdit::kClearIds);
  if (editor >= editors.size()) return;
  for (int r = 0; r < OEFlagsEdit::kRows; ++r) {
    OEFlagsRow& row = editors[editor]->rows[static_cast<size_t>(r)];
    row.mode.Set(0, true);
    // Setting the mode does not by itself select the entry in the combo. The binding is looked up
    // by the address of the mode, which is how AddEditor registered it.
    if (auto* binding = integerCombos.ByValue(&row.mode)) integerCombos.ShowValue(*binding);
    ShowValueControl(editor, r);
  }
}

void QVFormWindowsOEFlagsBase::OnResetEditor(int id) {
  const size_t editor = static_cast<size_t>(id - OEFlagsEdit::kResetIds);
  if (editor >= editors.size()) return;
  for (int r = 0; r < OEFlagsEdit::kRows; ++r) {
    OEFlagsRow& row = editors[editor]->rows[static_cast<size_t>(r)];
    // The default is the one the editor's constructor copied from the setting's default policy.
    // Only modes go back to it; the entered values stay as they are.
    row.mode.Set(row.mode.defaultValue, true);
    if (auto* binding = integerCombos.ByValue(&row.mode)) integerCombos.ShowValue(*binding);
    ShowValueControl(editor, r);
  }
}

// Takes one edited control into the pending values, then redraws the whole editor. An id outside
// the value block or for an editor the page does not have is ignored.
void QVFormWindowsOEFlagsBase::OnValueChanged(int id) {
  int row = 0;
  size_t editor = 0;
  if (!RowOf(id, OEFlagsEdit::kValueIds, row, editor) || editor >= editors.size()) return;
  OEFlagsEdit& e = *editors[editor];
  QVComboCtrl& c = *valueControls[static_cast<size_t>(row)][editor];
  OrderEntryDefaults& v = e.Pending();
  const OrderEntryParams& p = e.routeState.machine.params;
  switch (row) {
    case OEFlagsEdit::kSideRow: {
      const OrderEntryParams::SideButton* buttons[] = {&p.buy, &p.close, &p.sell, &p.shortSell};
      // The position moves on only for shown sides, matching the items ShowValues added. If no
      // item is checked the side stays as it was; if several are, the last one in this order
      // counts.
      int index = 0;
      for (int s = 0; s < 4; ++s) {
        if (!buttons[s]->shown) continue;
        if (c.GetItemChecked(index)) v.side = kSides[s];
        ++index;
      }
      break;
    }
    case OEFlagsEdit::kPriceRow:
      v.price = cfgtext::ParseDoubleText(c.ValueText());
      break;
    case OEFlagsEdit::kAllowanceRow:
      v.secondaryPrice = cfgtext::ParseDoubleText(c.ValueText());
      break;
    case OEFlagsEdit::kQuantityRow:
      // Sizes lose their fraction toward zero, so 250.9 becomes 250; the two price rows keep
      // theirs.
      v.size = static_cast<int32_t>(std::trunc(cfgtext::ParseDoubleText(c.ValueText())));
      break;
    case OEFlagsEdit::kVisibleRow:
      v.displaySize = static_cast<int32_t>(std::trunc(cfgtext::ParseDoubleText(c.ValueText())));
      break;
    case OEFlagsEdit::kTypeRow:
      // Order type and market go through the route state instead of being written to v, so that it
      // can work out what follows from the new text for the other fields.
      e.routeState.SetText(OrderEntryRouteState::kOrderTypeText, WindowText(c));
      break;
    case OEFlagsEdit::kMarketRow:
      e.routeState.SetText(OrderEntryRouteState::kRouteText, WindowText(c));
      break;
    case OEFlagsEdit::kTifRow: {
      // A text the list does not hold keeps the code it had.
      const auto it = p.tif.byText.find(WindowText(c));
      if (it != p.tif.byText.end()) v.tifSeconds = it->second;
      break;
    }
    default:
      return;
  }
  // The machine's snapshot takes the edited values before ShowValues refills the choices, so the
  // redraw shows the new state and not the one before the edit.
  e.routeState.machine.snapshot2 = v;
  ShowValues(editor);
}

// ---- the pages

namespace {

constexpr const char* kCommandHelp =
    "This tab applies to how the order entry ticket settings are \nupdated when you click on a hot button to place "
    "an order. \n[Note: it does not apply to orders submitted by a hot \nbutton that go straight to the market "
    "without using the \norder entry ticket.]";

// The quote sources of a price and of a size, in combo order.
const std::initializer_list<std::pair<long, const char*>> kPriceSources = {
    {3, "Inside Bid"}, {4, "Inside Ask"}, {6, "Inside Hit"}, {5, "Inside Join"}, {7, "Last Trade"}, {8, "Inside Average"}};
// The numbers are the stored mode codes and the order is only that of the combo. Codes shared with
// the price list have the same texts there; 12 and 13 are offered for sizes only.
const std::initializer_list<std::pair<long, const char*>> kSizeSources = {
    {3, "Inside Bid"}, {4, "Inside Ask"}, {7, "Last Trade"}, {12, "Tier Size"}, {13, "Closeout"}};

// The price and both sizes take the quote sources (and "Automatic" when asked).
void AddQuoteSources(OEFlagsEdit& editor, bool automatic) {
  using E = OEFlagsEdit;
  AddRowChoices(editor, E::kPriceRow, kPriceSources);
  for (E::Row r : {E::kQuantityRow, E::kVisibleRow}) AddRowChoices(editor, r, kSizeSources);
  // Added after the quote sources, so "Automatic" stands last in these three combos. Its code here
  // is 2.
  if (automatic)
    for (E::Row r : {E::kPriceRow, E::kQuantityRow, E::kVisibleRow}) AddRowChoices(editor, r, {{2, "Automatic"}});
}

// The setting is looked up by its key in the page's embed. If the key is not there the editor gets
// null and works without storing anything.
std::unique_ptr<OEFlagsEdit> MakeEditor(QVFormWindowsOEFlagsBase& page, const char* key, const char* title,
                                        const char* noChange) {
  return std::make_unique<OEFlagsEdit>(&page, POINT{0, 0}, title, page.Find<ValueOrderEntrySetFlags>(key), noChange);
}

// The box is tied to its control id even when the setting is missing; it then works on screen but
// has no value bound to it.
void BindBox(QVFormWindowsOEFlagsBase& page, QVCheckBox& box, int id, const char* key, bool atOnce) {
  page.SetControlObject(id, &box);
  if (auto* v = page.Find<ValueBool>(key)) page.checkBoxes.Add(&box, v, atOnce);
}

}  // namespace

// The rectangle is given in points and scaled here, so callers must not scale it themselves.
void QVFormWindowsOEFlagsBase::AddHelpText(const std::string& text, RECT r) {
  const CFont* font = nbui::controls::GetFont("Arial", Px(12), true, false, false);
  Service().AddElement(std::make_shared<DETextInRect>(
      text, RECT{Px(r.left), Px(r.top), Px(r.right), Px(r.bottom)}, QVResources::TextFontOf(font), kWhite, 0));
}

// All eight rows offer "Automatic": five get it here and the price and both sizes get it from
// AddQuoteSources.
QVFormWindowsOrderEntryCommand::QVFormWindowsOrderEntryCommand(ConfigEmbed* embed, CWnd* parent)
    : QVFormWindowsOEFlagsBase(Registered(kTemplate), LayoutOf("QVFormWindowsOrderEntryCommand"), embed, parent) {
  auto made = MakeEditor(*this, "ENC", "When I Send a Command...", "Don't Update");
  // A plain pointer kept for the page's own use; ownership goes to the base class in AddEditor.
  editor = made.get();
  using E = OEFlagsEdit;
  for (E::Row r : {E::kSideRow, E::kAllowanceRow, E::kTypeRow, E::kTifRow}) AddRowChoices(*editor, r, {{2, "Automatic"}});
  // For the market row "Automatic" is code 9, not the 2 of the other rows.
  AddRowChoices(*editor, E::kMarketRow, {{9, "Automatic"}});
  AddQuoteSources(*editor, true);
  AddHelpText(kCommandHelp, RECT{315, 25, 650, 125});
  AddEditor(std::move(made));
}

QVFormWindowsOrderEntryLogin::QVFormWindowsOrderEntryLogin(ConfigEmbed* embed, CWnd* parent)
    : QVFormWindowsOEFlagsBase(
          Registered(kTemplate, {{"BUTTON", "Save At Logoff", kSaveAtLogoff, kBox, 160, 10, 80, 10}}),
          LayoutOf("QVFormWindowsOrderEntryLogin"), embed, parent),
      saveAtLogoff(GraphicsUnits::rgb_color(kWhite), GraphicsUnits::rgb_color(kPageColour), 2, true) {
  BindBox(*this, saveAtLogoff, kSaveAtLogoff, "ENSLO", false);
  auto made = MakeEditor(*this, "ENL", "When I Login...", "Don't Set");
  // No choices are added here: at login a field is either left alone or set to an entered value,
  // as there is no quote or command to take it from.
  editor = made.get();
  AddHelpText("This tab applies to how the order entry ticket settings are \nupdated when you first log onto the system.",
              RECT{323, 55, 680, 95});
  AddEditor(std::move(made));
}

// Only the price and the two sizes get quote sources, without "Automatic"; the remaining rows can
// be left alone or set to an entered value.
QVFormWindowsOrderEntryAfterOrder::QVFormWindowsOrderEntryAfterOrder(ConfigEmbed* embed, CWnd* parent)
    : QVFormWindowsOEFlagsBase(Registered(kTemplate), LayoutOf("QVFormWindowsOrderEntryAfterOrder"), embed, parent) {
  auto made = MakeEditor(*this, "ENAO", "After Sending Order...", "Don't Set");
  editor = made.get();
  AddQuoteSources(*editor, false);
  AddHelpText("This tab applies to how the order entry ticket settings are \nupdated after you send the order.",
              RECT{323, 55, 680, 95});
  AddEditor(std::move(made));
}

// Without the equity right the constructor stops after the two check boxes, and the page has no
// editor. The shared code copes with that, since it loops over editors or checks the index first.
QVFormWindowsOrderEntryMouse::QVFormWindowsOrderEntryMouse(ConfigEmbed* embed, CWnd* parent)
    : QVFormWindowsOEFlagsBase(Registered(kTemplate, {{"BUTTON", "Reverse On\nDoubleclick", kReverse, kBox,
                                                       307, 21, 53, 19},
                                                      {"BUTTON", "Go On\nDoubleclick", kGo, kBox, 307,
                                                       41, 53, 19}}),
                               LayoutOf("QVFormWindowsOrderEntryMouse"), embed, parent),
      reverse(GraphicsUnits::rgb_color(kWhite), GraphicsUnits::rgb_color(kPageColour), 2, true),
      go(GraphicsUnits::rgb_color(kWhite), GraphicsUnits::rgb_color(kPageColour), 2, true) {
  BindBox(*this, reverse, kReverse, "ERD", false);
  BindBox(*this, go, kGo, "EGD", false);
  confirm = [](const std::string& question) { return QVMessageBox(question, 1) == 1; };
  if (!EquityRight(config)) return;
  auto made = MakeEditor(*this, "ENME", "When I Click an Equity...", "Don't Update");
  editor = made.get();
  using E = OEFlagsEdit;
  AddRowChoices(*editor, E::kSideRow, {{10, "Hit"}, {11, "Join"}});
  for (E::Row r : {E::kPriceRow, E::kAllowanceRow, E::kTypeRow, E::kTifRow}) AddRowChoices(*editor, r, {{2, "Automatic"}});
  AddRowChoices(*editor, E::kMarketRow, {{9, "Automatic"}});
  // The quantity row gets its own three choices here instead of the quote sources. The visible
  // size row gets none beyond the two common ones.
  AddRowChoices(*editor, E::kQuantityRow, {{2, "Automatic"}, {12, "Tier Size"}, {13, "Closeout"}});
  AddEditor(std::move(made));
}

BOOL QVFormWindowsOrderEntryMouse::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // The page's two boxes are handled here and do not reach the base class.
  if (HIWORD(wParam) == BN_CLICKED && (id == kGo || id == kReverse)) {
    OnDoubleClickOption(id);
    return TRUE;
  }
  return QVFormWindowsOEFlagsBase::OnCommand(wParam, lParam);
}

// Keeps the two double-click options from being on together. Turning Go on asks first: a yes
// switches Reverse off, while a no, or a missing confirm function, switches Go off again and
// leaves Reverse alone. Turning Reverse on switches Go off without asking, and turning either one
// off changes nothing else. The boxes must already hold their new state when this is called.
void QVFormWindowsOrderEntryMouse::OnDoubleClickOption(int id) {
  auto set = [](QVCheckBox& box, bool on) {
    box.checked = on;
    if (box.GetSafeHwnd()) box.Invalidate();
  };
  if (id == kGo && go.checked) {
    if (confirm && confirm(kGoQuestion))
      set(reverse, false);
    else
      set(go, false);
  } else if (id == kReverse && reverse.checked) {
    set(go, false);
  }
}

QVFormWindowsOrderEntryQuotes::QVFormWindowsOrderEntryQuotes(ConfigEmbed* embed, CWnd* parent)
    : QVFormWindowsOEFlagsBase(Registered(kTemplate, {{"BUTTON", "Propagate size to OE on tier size change", kTierSize,
                                                       kBox, 160, 10, 160, 10}}),
                               LayoutOf("QVFormWindowsOrderEntryQuotes"), embed, parent),
      tierSize(GraphicsUnits::rgb_color(kWhite), GraphicsUnits::rgb_color(kPageColour), 2, true) {
  BindBox(*this, tierSize, kTierSize, "TSS", true);
  std::unique_ptr<OEFlagsEdit> made;
  // The editor depends on the equity right, but the check box and the help text do not, so the
  // page is still usable without it.
  if (EquityRight(config)) {
    made = MakeEditor(*this, "ENQE", "When I Switch to an Equity Quote...", "Don't Update");
    editor = made.get();
    AddQuoteSources(*editor, false);
  }
  AddHelpText("This tab applies to\nhow the order entry\nticket settings are \nupdated when you\ntoggle between\nQuote windows.",
              RECT{323, 55, 740, 220});
  if (made) AddEditor(std::move(made));
}

// This page has no policy editor: its only control is the list of markets, so the base class's
// loops over editors do nothing.
QVFormWindowsOrderEntryMarkets::QVFormWindowsOrderEntryMarkets(ConfigEmbed* embed, CWnd* parent)
    : QVFormWindowsOEFlagsBase(Registered(kTemplate, {{"LISTBOX", "", kList, 0x11 | WS_VSCROLL | WS_TABSTOP, 17, 15, 37, 80}}),
                               LayoutOf("QVFormWindowsOrderEntryMarkets"), embed, parent),
      list(kPageColour) {
  SetControlObject(kList, &list);
}

// Joins the quote session's book names with the configured additional ones and passes them on with
// the user's rights lists. Without a configuration the book names alone are used, and without
// quote data that part is empty. The set sorts the names and drops duplicates. A list of offered
// markets only narrows the result: from A, B, C with B and D offered, B remains and D is not
// added.
std::set<std::string> QVFormWindowsOrderEntryMarkets::MarketNames() const {
  QVConfig* c = config;
  std::vector<std::string> quoteNames, additional;
  if (const auto quotes = nbbusiness::SessionQuoteData(Session()))
    quoteNames.assign(quotes->directBookNames.begin(), quotes->directBookNames.end());
  if (!c) return {quoteNames.begin(), quoteNames.end()};
  if (QVConfigQuotes* q = c->Quotes()) additional.assign(q->AdditionalECNs.value.begin(), q->AdditionalECNs.value.end());
  const QVConfigRights& r = c->Rights();
  const std::vector<std::string> names = PopupVenueChoices(quoteNames, additional, r.UserRightsNBPTKeys.value,
                                                           r.UserRightsNBPDKeys.value, r.UserRightsNBPFKeys.value, {});
  std::set<std::string> out(names.begin(), names.end());
  // As the window's market lists: only the markets the configuration has it offer, when any.
  if (const std::set<std::string>& offered = c->Trading().OEWMarkets.value; !offered.empty())
    std::erase_if(out, [&](const std::string& name) { return !offered.count(name); });
  return out;
}

BOOL QVFormWindowsOrderEntryMarkets::OnInitDialog() {
  const BOOL result = QVFormWindowsOEFlagsBase::OnInitDialog();
  list.SetFont(nbui::controls::GetFont("Arial", Px(12), true, false, false));
  // Filled after the base call, which creates the page's controls. The ticks are the work of
  // InitValues.
  for (const std::string& name : MarketNames()) list.AddItem(std::make_unique<CheckTextItem>(name, false));
  list.RecalcItemHeight();
  return result;
}

// Empty until the list has a window, because the loop tests for it before asking for the count.
std::vector<std::string> QVFormWindowsOrderEntryMarkets::Listed() const {
  std::vector<std::string> out;
  for (int row = 0; list.GetSafeHwnd() && row < list.GetCount(); ++row)
    if (CheckItem* item = list.ItemAt(row)) out.push_back(item->Text());
  return out;
}

void QVFormWindowsOrderEntryMarkets::InitValues(QVConfig* c) {
  QVFormWindowsOEFlagsBase::InitValues(c);
  auto* filtered = Find<ValueAtomicSet<std::string>>("MARKETSFILTEREDOUT");
  if (!filtered || !list.GetSafeHwnd()) return;
  // The setting names the markets left out, so a tick means the name is not in it. An empty set
  // ticks everything, and a market that is new to the list also starts ticked.
  for (int row = 0; row < list.GetCount(); ++row)
    if (CheckItem* item = list.ItemAt(row)) item->checked = !filtered->value.count(item->Text());
  list.Invalidate();
}

void QVFormWindowsOrderEntryMarkets::PassValues(QVConfig* c) {
  QVFormWindowsOEFlagsBase::PassValues(c);
  auto* filtered = Find<ValueAtomicSet<std::string>>("MARKETSFILTEREDOUT");
  // Without a window there is nothing to read, and going on would replace the stored names with an
  // empty set.
  if (!filtered || !list.GetSafeHwnd()) return;
  // Exactly the unticked items: a stored name the list does not show is dropped.
  std::set<std::string> out;
  for (int row = 0; row < list.GetCount(); ++row)
    if (CheckItem* item = list.ItemAt(row); item && !item->checked) out.insert(item->Text());
  filtered->Set(out, true);
  // The embed is told only after the new set is in place, so that whatever it updates sees the new
  // markets.
  if (embed) embed->UpdateWnd();
}

}  // namespace nbui::orderentry
