/*
 * Edits the personal alerts as a working copy in a list and stores them when the page is passed
 * on. RefreshPage fills the list from the configuration; adding, deleting, importing and the keys
 * leave the saved alerts alone; PassValues stores the rows and empties the list. Price and volume
 * exclude each other: typing one clears and locks the other. The input handlers end in
 * UpdateAddButton, whose result also decides whether Enter and Insert add an alert. OnInitDialog
 * must have made the buttons and the symbol entry first.
 */
#include "ui/alerts/QVFormPersonalAlerts.h"

#include <cmath>

#include "Business/Application.h"
#include "Business/alerts/AlertCsv.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "platform/core/Clock.h"
#include "platform/gui/CommonDialogs.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/WinControls.h"
#include "runtime/DpiPoints.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TextHelpers.h"
#include "runtime/TimeZoneInfo.h"
#include "ui/controls/QVMessageBox.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEText.h"
#include "ui/frame/base/QVWnd.h"
#include "ui/frame/base/SettingsPageTemplate.h"
#include "ui/settings/QVOptionsDlg.h"
#include "ui/frame/main/LayoutKinds.h"

using nbrt::Message;

using nbui::frame::LayoutStockInput;
using nbui::frame::QVWnd;
using nbui::frame::SettingsPageTemplate;

using nbconfig::AlertDesc;
using nbconfig::AlertParams;
using nbconfig::QVConfig;
using nbconfig::QVConfigAlerts;
namespace qt = nbconfig::qt;
using plat::BS_OWNERDRAW;
using plat::CBS_DROPDOWNLIST;
using plat::CBS_HASSTRINGS;
using plat::CBS_OWNERDRAWFIXED;
using plat::CDialog;
using plat::CFileDialog;
using plat::CWnd;
using plat::DTN_DATETIMECHANGE;
using plat::DialogTemplate;
using plat::ES_AUTOHSCROLL;
using plat::ES_MULTILINE;
using plat::GetFocus;
using plat::IDOK;
using plat::LVIS_FOCUSED;
using plat::LVIS_SELECTED;
using plat::LVNI_SELECTED;
using plat::LVN_ITEMCHANGED;
using plat::LVS_NOLABELWRAP;
using plat::LVS_NOSORTHEADER;
using plat::LVS_OWNERDRAWFIXED;
using plat::LVS_REPORT;
using plat::LVS_SHOWSELALWAYS;
using plat::LVS_SINGLESEL;
using plat::MCSC_TITLEBK;
using plat::MSG;
using plat::NMHDR;
using plat::NM_DBLCLK;
using plat::OFN_FILEMUSTEXIST;
using plat::OFN_HIDEREADONLY;
using plat::OFN_NOCHANGEDIR;
using plat::OFN_OVERWRITEPROMPT;
using plat::RECT;
using plat::SYSTEMTIME;
using nbui::draw::ClickText;
using nbui::draw::DETextInRect;
using nbui::draw::StandardButton;
using nbnet::Service;
using nbui::controls::FormLayout;
using nbui::controls::GetDrawFont;
using nbui::controls::QVMessageBox;
using nbui::controls::QVResources;
using nbui::controls::StockInput;
using nbcommands::QVConfigCommands;

using nbui::settings::QVOptionsDlg;
using nbui::settings::QVTabForm;

namespace nbui::alerts {

using nbrt::ConvertTime;
using nbrt::DateTimeParts;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::MarketTimeZone;
using nbrt::ParseDouble;
using nbrt::UtcTimeZone;
using nbrt::kPriceTolerance;

using nbalerts::AlertCsvHost;
using nbalerts::AlertEntry;
using nbalerts::AlertList;
using nbalerts::DefaultAlertCsvName;
using nbalerts::ExportAlertCsv;
using nbalerts::ImportAlertCsv;

namespace {

constexpr DWORD kCheck = BS_OWNERDRAW | WS_TABSTOP;
constexpr DWORD kEditStyle = ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER;
constexpr DWORD kCombo = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;
constexpr const char* kNoteChars =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890.!?()-/#$%&+=, ";

// Built and registered once, on the first call. The symbol entry is not among the items:
// OnInitDialog creates it by hand.
const DialogTemplate& PageTemplate() {
  static const DialogTemplate t = [] {
    using P = QVFormPersonalAlerts;
    DialogTemplate d = SettingsPageTemplate(389, 123, 10);
    d.items = {
        {"EDIT", "", P::kPrice, kEditStyle, 40, 14, 38, 8},
        {"COMBOBOX", "", P::kPriceKind, kCombo, 40, 23, 38, 100},
        {"EDIT", "", P::kVolume, kEditStyle, 40, 25, 38, 8},
        {"BUTTON", "Show Message", P::kShowMessage, kCheck, 16, 36, 61, 8},
        {"COMBOBOX", "", P::kColour, kCombo, 40, 47, 38, 100},
        {"BUTTON", "Play Sound", P::kPlaySound, kCheck, 16, 62, 61, 8},
        {"BUTTON", "None", P::kNone, kCheck, 40, 74, 28, 8},
        {"SysDateTimePick32", "", P::kExpiry, WS_TABSTOP | WS_BORDER, 4, 82, 74, 11},
        {"EDIT", "", P::kNote, ES_MULTILINE | kEditStyle, 4, 100, 74, 16},
        {"SysListView32", "", P::kList,
         LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOLABELWRAP | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER |
             WS_BORDER | WS_TABSTOP,
         80, 13, 287, 90},
        {"BUTTON", "Keep Add Alert Pop Up Open", P::kKeepOpen, kCheck, 80, 2, 100, 8},
        {"BUTTON", "Cascade Alert Popups", P::kCascade, kCheck, 200, 2, 100, 8},
        {"COMBOBOX", "", P::kSound, kCombo, 30, 61, 48, 100},
    };
    // Shown but for the price kind, which takes the volume box's place once a price is typed,
    // and "Play Sound", which only holds its value.
    for (auto& item : d.items)
      if (item.id != P::kPriceKind && item.id != P::kPlaySound) item.style |= WS_VISIBLE;
    plat::RegisterDialogTemplate(P::kTemplate, d);
    return d;
  }();
  return t;
}

// Registers the template first, because this runs while the base class arguments are evaluated,
// ahead of the dialog's creation from kTemplate.
std::shared_ptr<FormLayout> PageLayout() {
  (void)PageTemplate();
  return QVResources::Get().GetFormLayout("QVFormPersonalAlerts");
}

int PagePx(double points) { return DpiPoints::ToPixels(points); }

// The list as the CSV file reads and writes it.
class ListRows : public AlertList {
 public:
  explicit ListRows(QVListCtrl& list) : list_(list) {}
  // A negative count becomes 0; cast directly, -1 would turn into the largest size_t.
  size_t RowCount() const override { return static_cast<size_t>(std::max(0, list_.GetItemCount())); }
  // Returns a reference to one reused buffer, so a result is valid only until the next call; an
  // index without a row gives an empty entry.
  const AlertEntry& Row(size_t index) const override {
    const QVListCtrl::Entry* e = list_.GetAlertAt(static_cast<int>(index));
    row_ = e ? AlertEntry{e->desc, e->params} : AlertEntry{};
    return row_;
  }
  void InsertRow(const AlertEntry& entry) override { list_.InsertAlert(list_.GetItemCount(), entry.desc, entry.params); }
  void DeleteAllRows() override { list_.DeleteAllItems(); }

 private:
  QVListCtrl& list_;
  mutable AlertEntry row_;
};

}  // namespace

// The page as the window a symbol entry is made in.
struct QVFormPersonalAlerts::Host : QVWnd {
  explicit Host(CWnd* w) : window(w) {}
  // The page's window exists independently of this object, so nothing is created here.
  bool Create(std::shared_ptr<nbui::frame::Layout>) override { return true; }
  CWnd* GetCWnd() override { return window; }
  CWnd* window;
};

QVFormPersonalAlerts::QVFormPersonalAlerts(CWnd* parent)
    : QVTabForm(kTemplate, PageLayout(), parent),
      noneBox(0xFFFFFF, GetBackgroundColor(), 0, false),
      playSoundBox(0xFFFFFF, GetBackgroundColor(), 0, false),
      showMessageBox(0xFFFFFF, GetBackgroundColor(), 0, false),
      keepOpenBox(0xFFFFFF, GetBackgroundColor(), 0, false),
      cascadeBox(0xFFFFFF, GetBackgroundColor(), 0, false),
      volumeEdit("1234567890", 1),
      priceEdit("1234567890./ -", 1),
      noteEdit(kNoteChars, 1),
      soundCombo(0xFFFFFF, 0x000000),
      priceKindCombo(0xFFFFFF, 0x000000),
      host_(std::make_unique<Host>(this)) {
  // Ties each control member to its template id before the dialog exists, so that OnInitDialog can
  // use the members as live windows.
  SetControlObject(kNone, &noneBox);
  SetControlObject(kPlaySound, &playSoundBox);
  SetControlObject(kVolume, &volumeEdit);
  SetControlObject(kColour, &colourCombo);
  SetControlObject(kSound, &soundCombo);
  SetControlObject(kPriceKind, &priceKindCombo);
  SetControlObject(kList, &list);
  list.config = config;
  // The prices show as many decimals as the application's quotes of their symbols.
  if (nbbusiness::Application* app = Session()) list.marketData = &app->MarketData();
  SetControlObject(kPrice, &priceEdit);
  SetControlObject(kNote, &noteEdit);
  SetControlObject(kExpiry, &expiryPicker);
  SetControlObject(kShowMessage, &showMessageBox);
  SetControlObject(kKeepOpen, &keepOpenBox);
  SetControlObject(kCascade, &cascadeBox);
  showMessageBox.checked = true;
  playSoundBox.checked = true;
  showMessageBox.boxOnRight = playSoundBox.boxOnRight = true;
  noExpiryFont = QVResources::Get().GetFont("Microsoft Sans Serif", PagePx(9), false, false, false, false, true);
  const auto* label = GetDrawFont("Arial", PagePx(12), true, false);
  // A drawn element rather than a child window, so ShowVolume switches its visible flag and a
  // repaint must follow.
  volumeLabel = std::make_shared<DETextInRect>("Volume:", RECT{PagePx(5), PagePx(43), PagePx(70), PagePx(73)}, label,
                                               0xFFFFFF, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  Service().AddElement(volumeLabel);
}

QVFormPersonalAlerts::~QVFormPersonalAlerts() {
  // Done while the list and its window still exist; without a window there are no rows to delete.
  if (list.GetSafeHwnd()) list.DeleteAllItems();
}

void QVFormPersonalAlerts::Register() {
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kAlerts, [](QVOptionsDlg* d) { return new QVFormPersonalAlerts(d); });
}

QVConfig* QVFormPersonalAlerts::Config() const { return config; }

void QVFormPersonalAlerts::Message(const std::string& text) {
  if (messageBox)
    messageBox(text);
  else
    QVMessageBox(text, 0);
}

void QVFormPersonalAlerts::Repaint() {
  if (GetSafeHwnd()) Invalidate(FALSE);
}

BOOL QVFormPersonalAlerts::OnInitDialog() {
  CDialog::OnInitDialog();
  // The rectangles are in dialog units, and MapDialogRect converts the copy to pixels by the
  // dialog's font, so the buttons can only be made once the dialog window exists.
  const auto button = [this](const char* text, RECT du, void (QVFormPersonalAlerts::*click)()) {
    MapDialogRect(&du);
    return std::make_unique<StandardButton>(
        &Service(), text, du,
        [this, click](ClickText*) {
          (this->*click)();
          return true;
        },
        0xFFFFFF, 0x4B5846);
  };
  addButton = button("Add", RECT{80, 105, 110, 114}, &QVFormPersonalAlerts::OnAdd);
  deleteButton = button("Delete", RECT{112, 105, 142, 114}, &QVFormPersonalAlerts::OnDelete);
  clearAllButton = button("Clear All", RECT{338, 105, 368, 114}, &QVFormPersonalAlerts::OnClearAll);
  importButton = button("Import", RECT{305, 2, 335, 11}, &QVFormPersonalAlerts::OnImport);
  exportButton = button("Export", RECT{337, 2, 367, 11}, &QVFormPersonalAlerts::OnExport);
  QVConfigAlerts* alerts = Config() ? Config()->Alerts() : nullptr;
  // The insertion order is the stored value: index 0, 1 and 2 are cast to and from
  // DefaultPriceType and saved as priceSource.
  for (const char* kind : {"Last", "Bid", "Ask"}) priceKindCombo.AddString(kind);
  priceKindCombo.SetCurSel(alerts ? static_cast<int>(alerts->DefaultPriceType.value) : 0);
  auto layout = std::make_shared<LayoutStockInput>(20);
  layout->controlId = kSymbol;
  layout->rect = RECT{PagePx(81), PagePx(5), PagePx(157), PagePx(22)};
  layout->parentWindow = host_.get();
  symbolEntry = new StockInput(Config());
  // On failure the pointer goes back to null; SymbolText then reads as empty and Add stays
  // disabled.
  if (!symbolEntry->Create(layout)) {
    delete symbolEntry;
    symbolEntry = nullptr;
  }
  for (auto* edit : {&volumeEdit, &priceEdit, &noteEdit}) {
    edit->SetFont(StandardFont());
    edit->SetMargins(3, 0);
  }
  // Ten digits stay far inside the 64-bit range that atoll parses.
  volumeEdit.SetLimitText(10);
  priceEdit.SetLimitText(11);
  noteEdit.SetLimitText(100);
  // The position in this box is what an alert stores as colorIndex, so the order of the colours
  // carries meaning.
  for (uint32_t c : alerttext::AlertColours(Config())) colourCombo.AddColour(c);
  colourCombo.SetCurSel(0);
  expiryPicker.SetMonthCalColor(MCSC_TITLEBK, GetBackgroundColor());
  expiryPicker.SetFormat("MMMM d, yyyy");
  expiryPicker.SetFont(StandardFont());
  noneBox.checked = true;
  OnNoExpiration();
  list.SetupColumns();
  // Six entries whose positions are the sound indexes 0 to 5 kept in an alert; 0 is silence.
  for (int i = 0; i < 6; ++i) soundCombo.AddString(i == 0 ? "No sound" : alerttext::SoundName(i));
  soundCombo.SetCurSel(alerts ? static_cast<int>(alerts->AlertSound.value) : 1);
  // Hidden by hand: made without WS_VISIBLE inside a page not shown yet, the window system
  // would show them with the page.
  priceKindCombo.ShowWindow(SW_HIDE);
  playSoundBox.ShowWindow(SW_HIDE);
  UpdateAddButton();
  return TRUE;
}

std::string QVFormPersonalAlerts::SymbolText() const {
  return symbolEntry && symbolEntry->GetSafeHwnd() ? symbolEntry->GetWindowTextString() : std::string();
}

// Index symbols start with a dot, as ".DKIDX" does; for them the page accepts a price but no
// volume.
bool QVFormPersonalAlerts::SymbolIsIndex() const {
  const std::string s = SymbolText();
  return !s.empty() && s[0] == '.';
}

// Volume box and price kind share one place, so exactly one is shown. The label changes only its
// flag here; the calling handlers reach Repaint through UpdateAddButton.
void QVFormPersonalAlerts::ShowVolume(bool show) {
  volumeEdit.ShowWindow(show ? SW_SHOW : SW_HIDE);
  volumeLabel->visible = show;
  priceKindCombo.ShowWindow(show ? SW_HIDE : SW_SHOW);
}

void QVFormPersonalAlerts::RefreshPage(QVConfig*) {
  QVConfig* c = Config();
  QVConfigAlerts* alerts = c ? c->Alerts() : nullptr;
  if (!alerts || !GetSafeHwnd()) return;
  keepOpenBox.checked = alerts->KeepAddAlertDlgOpen.value;
  cascadeBox.checked = alerts->CascadeAlertPopups.value;
  int at = 0;
  // Inserts from position 0 without clearing, so the list has to be empty on entry; PassValues
  // leaves it that way.
  for (const auto& [desc, params] : CopyAlertMap(alerts->AlertMap)) list.InsertAlert(at++, desc, params);
  clearAllButton->clickText->enabled = list.GetItemCount() > 0;
  if (auto& hint = Layout()->titleText) hint->text = Hint();
  Repaint();
}

// Takes the first key bound to the command; with none bound the hint is empty.
std::string QVFormPersonalAlerts::Hint() const {
  QVConfig* c = Config();
  auto* commands = c ? dynamic_cast<QVConfigCommands*>(c->Commands()) : nullptr;
  if (!commands) return {};
  for (const auto& [key, name] : commands->CommandMap.Get())
    if (name == "AddAlert") return "Press " + key.ToBracketText() + " to add alerts from main trading screen";
  return {};
}

void QVFormPersonalAlerts::PassValues(QVConfig*) {
  QVConfig* c = Config();
  QVConfigAlerts* alerts = c ? c->Alerts() : nullptr;
  if (!alerts || !GetSafeHwnd()) return;
  if (keepOpenBox.checked != alerts->KeepAddAlertDlgOpen.value) alerts->KeepAddAlertDlgOpen.Set(keepOpenBox.checked, true);
  if (cascadeBox.checked != alerts->CascadeAlertPopups.value) alerts->CascadeAlertPopups.Set(cascadeBox.checked, true);
  AlertMapCopy rows;
  // Collects the rows together with the colour and message changes made by keyboard, which live
  // only in the list until this point.
  for (int i = list.GetItemCount() - 1; i >= 0; --i)
    if (const QVListCtrl::Entry* e = list.GetAlertAt(i)) rows.emplace(e->desc, e->params);
  StoreAlertMap(alerts->AlertMap, rows);
  list.DeleteAllItems();
}

// Add needs a symbol, a colour, an expiry not in the past and a price or a volume. A filled field
// must be above 0, except that ".DKIDX" takes any price: "-12.5" enables Add there and for no
// other symbol. priceValue is not parsed here, so OnPriceChanged or OnVolumeChanged must have
// brought it up to date first.
void QVFormPersonalAlerts::UpdateAddButton() {
  if (!addButton) return;
  const std::string price = priceEdit.GetSafeHwnd() ? priceEdit.GetWindowTextString() : std::string();
  const std::string volume = volumeEdit.GetSafeHwnd() ? volumeEdit.GetWindowTextString() : std::string();
  bool ok = !expirationInPast && (!price.empty() || !volume.empty());
  if (!price.empty()) ok = ok && (priceValue > 0 || SymbolText() == ".DKIDX");
  if (!volume.empty()) ok = ok && std::atoll(volume.c_str()) > 0;
  ok = ok && colourCombo.GetSafeHwnd() && colourCombo.GetCurSel() >= 0 && !SymbolText().empty();
  addButton->clickText->enabled = ok;
  Repaint();
}

bool QVFormPersonalAlerts::AddEnabled() const { return addButton && addButton->clickText->enabled; }
bool QVFormPersonalAlerts::DeleteEnabled() const { return deleteButton && deleteButton->clickText->enabled; }
bool QVFormPersonalAlerts::ClearAllEnabled() const { return clearAllButton && clearAllButton->clickText->enabled; }

// A typed price empties and locks the volume box and puts the price kind in its place; an emptied
// one undoes this. For an index the volume box stays in view and locked either way, since
// OnSymbolChanged has locked it.
void QVFormPersonalAlerts::OnPriceChanged() {
  if (filling_) return;
  QVConfigAlerts* alerts = Config() ? Config()->Alerts() : nullptr;
  const std::string text = priceEdit.GetWindowTextString();
  priceValue = ParseDouble(text);
  if (!text.empty()) {
    // SetWindowText sends EN_CHANGE during the call; filling_ stops OnVolumeChanged from running
    // in the middle of this handler.
    filling_ = true;
    volumeEdit.SetWindowText("");
    filling_ = false;
    volumeEdit.SetReadOnly(TRUE);
    if (!SymbolIsIndex()) ShowVolume(false);
  } else if (!SymbolIsIndex()) {
    volumeEdit.SetReadOnly(FALSE);
    ShowVolume(true);
    priceKindCombo.SetCurSel(alerts ? static_cast<int>(alerts->DefaultPriceType.value) : 0);
  }
  UpdateAddButton();
}

// Three cases: no symbol or an index empties and locks the volume box; another symbol with a price
// typed shows the price kind; otherwise the volume box is open again and the price kind returns to
// the default.
void QVFormPersonalAlerts::OnSymbolChanged() {
  QVConfigAlerts* alerts = Config() ? Config()->Alerts() : nullptr;
  const int defaultKind = alerts ? static_cast<int>(alerts->DefaultPriceType.value) : 0;
  if (SymbolText().empty() || SymbolIsIndex()) {
    filling_ = true;
    volumeEdit.SetWindowText("");
    filling_ = false;
    volumeEdit.SetReadOnly(TRUE);
    ShowVolume(true);
    priceKindCombo.SetCurSel(defaultKind);
  } else if (!priceEdit.GetWindowTextString().empty()) {
    ShowVolume(false);
  } else {
    volumeEdit.SetReadOnly(FALSE);
    ShowVolume(true);
    priceKindCombo.SetCurSel(defaultKind);
  }
  UpdateAddButton();
}

void QVFormPersonalAlerts::OnVolumeChanged() {
  if (filling_) return;
  if (!volumeEdit.GetWindowTextString().empty()) {
    filling_ = true;
    priceEdit.SetWindowText("");
    filling_ = false;
    // Reset by hand, because filling_ has just kept OnPriceChanged from parsing the emptied box.
    priceValue = 0;
    priceEdit.SetReadOnly(TRUE);
  } else {
    priceEdit.SetReadOnly(FALSE);
  }
  UpdateAddButton();
}

// With None checked no date can be in the past, so an earlier refusal is lifted; unchecking it
// tests the date in the picker at once.
void QVFormPersonalAlerts::OnNoExpiration() {
  if (noneBox.checked) {
    expirationInPast = false;
    expiryPicker.EnableWindow(FALSE);
    if (noExpiryFont) expiryPicker.SetFont(noExpiryFont);
  } else {
    expiryPicker.EnableWindow(TRUE);
    expiryPicker.SetFont(StandardFont());
    CheckExpiration();
  }
  UpdateAddButton();
}

void QVFormPersonalAlerts::CheckExpiration() {
  SYSTEMTIME t;
  expiryPicker.GetTime(t);
  // The picker's date and time of day are taken as market time and converted, so that both sides
  // of the comparison are UTC ticks.
  const DateTimeParts parts(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
  const int64_t utc = ConvertTime(parts.LocalTicks(), MarketTimeZone(), UtcTimeZone());
  expirationInPast = utc < plat::UtcNowTicks();
  UpdateAddButton();
}

// Turns the fields into one list row, after the limit and duplicate checks, then clears the text
// fields for the next alert.
void QVFormPersonalAlerts::OnAdd() {
  QVConfig* c = Config();
  QVConfigAlerts* alerts = c ? c->Alerts() : nullptr;
  if (!alerts) return;
  // Counted on the saved alerts; a limit of 0 refuses every alert here.
  if (alerts->AlertMap.Size() >= alerttext::AlertLimit(*c)) {
    Message("Maximum number of Alerts entries reached.");
    return;
  }
  const std::string symbol = SymbolText();
  if (symbol.empty()) return;
  const int32_t colour = colourCombo.GetCurSel();
  const std::string volumeText = volumeEdit.GetWindowTextString();
  const uint64_t volume = volumeText.empty() ? 0 : static_cast<uint64_t>(std::atoll(volumeText.c_str()));
  // With no volume the price decides; one within the tolerance of 0 counts as missing.
  if (volumeText.empty() && std::fabs(priceValue) < kPriceTolerance) return;
  AlertParams p;
  // With None checked the expiry keeps the defaults of AlertParams; OnListDoubleClick reads the
  // year 1970 as no expiry.
  if (!noneBox.checked) {
    SYSTEMTIME t;
    expiryPicker.GetTime(t);
    p.expiryYear = static_cast<int16_t>(t.wYear);
    p.expiryMonth = static_cast<uint8_t>(t.wMonth);
    p.expiryDay = static_cast<uint8_t>(t.wDay);
  }
  p.note = noteEdit.GetWindowTextString();
  // No selection is -1 and becomes 0, "Last".
  const int kind = std::max(0, priceKindCombo.GetCurSel());
  // Stored at once, ahead of the duplicate check, so the last used kind is remembered even if this
  // alert is refused.
  if (static_cast<int>(alerts->DefaultPriceType.value) != kind)
    alerts->DefaultPriceType.Set(static_cast<qt::price_option>(kind), true);
  // The key carries a price or a volume, not both: a volume of 5000 is stored with price 0.0.
  const AlertDesc desc{symbol, volumeText.empty() ? priceValue : 0.0, volume, 0};
  // Only the key is compared, so the same symbol and price with another note or colour is still
  // refused.
  for (int i = 0; i < list.GetItemCount(); ++i)
    if (const QVListCtrl::Entry* e = list.GetAlertAt(i); e && e->desc == desc) {
      Message("Personal Alerts:\nThis Alert already exists");
      return;
    }
  p.colorIndex = colour;
  p.showMessage = showMessageBox.checked;
  p.playSound = playSoundBox.checked;
  p.soundIndex = std::max(0, soundCombo.GetCurSel());
  p.priceSource = static_cast<uint8_t>(kind);
  const int at = list.InsertAlert(list.GetItemCount(), desc, p);
  // Selecting the new row raises LVN_ITEMCHANGED, through which OnNotify enables Delete.
  list.SetItemState(at, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  for (CWnd* edit : std::initializer_list<CWnd*>{symbolEntry, &priceEdit, &volumeEdit, &noteEdit})
    if (edit) edit->SetWindowText("");
  // Called directly as well, so the locks and priceValue follow the emptied boxes without relying
  // on their change messages.
  OnSymbolChanged();
  OnPriceChanged();
  OnVolumeChanged();
  if (symbolEntry) symbolEntry->SetFocus();
  addButton->clickText->enabled = false;
  clearAllButton->clickText->enabled = true;
  Repaint();
}

void QVFormPersonalAlerts::OnDelete() {
  // GetNextItem from -1 gives the first selected row, or -1 when none is selected.
  const int selected = list.GetNextItem(-1, LVNI_SELECTED);
  if (selected >= 0) {
    list.DeleteItem(selected);
    list.SetFocus();
    deleteButton->clickText->enabled = false;
  }
  clearAllButton->clickText->enabled = list.GetItemCount() > 0;
  Repaint();
}

void QVFormPersonalAlerts::OnClearAll() {
  list.DeleteAllItems();
  clearAllButton->clickText->enabled = false;
  Repaint();
}

// Loads a row back into the fields as a starting point for a new alert. The row stays in the list,
// so pressing Add with the same symbol and price meets the duplicate check.
void QVFormPersonalAlerts::OnListDoubleClick() {
  const QVListCtrl::Entry* e = list.GetAlertAt(list.GetNextItem(-1, LVNI_SELECTED));
  if (!e) return;
  // Copied first, so the steps below do not depend on a pointer into the list.
  const QVListCtrl::Entry row = *e;
  if (symbolEntry) symbolEntry->SetWindowText(row.desc.symbol.c_str());
  // The symbol goes first, because OnPriceChanged asks whether it is an index.
  OnSymbolChanged();
  // An index may have a price of 0, so for a leading dot the price is shown even then; for other
  // symbols a price of 0 means a volume alert.
  if (row.desc.price != 0 || (!row.desc.symbol.empty() && row.desc.symbol[0] == '.')) {
    char text[64];
    // Four decimals: 12.5 appears as "12.5000".
    std::snprintf(text, sizeof text, "%.4f", row.desc.price);
    priceEdit.SetWindowText(text);
    priceKindCombo.SetCurSel(row.params.priceSource);
  } else {
    priceEdit.SetWindowText("");
  }
  OnPriceChanged();
  volumeEdit.SetWindowText(row.desc.volume != 0 ? std::to_string(row.desc.volume).c_str() : "");
  OnVolumeChanged();
  colourCombo.SetCurSel(row.params.colorIndex);
  SYSTEMTIME t;
  // 1970 marks an alert without expiry: the picker shows today's date in the market's time zone
  // and OnNoExpiration disables it.
  if (row.params.expiryYear == 1970) {
    const DateTimeParts today = DateTimeParts::FromUtc(plat::UtcNowTicks(), MarketTimeZone());
    t.wYear = static_cast<uint16_t>(today.year);
    t.wMonth = today.month;
    t.wDay = today.day;
    noneBox.checked = true;
  } else {
    t.wYear = static_cast<uint16_t>(row.params.expiryYear);
    t.wMonth = row.params.expiryMonth;
    t.wDay = row.params.expiryDay;
    noneBox.checked = false;
  }
  expiryPicker.SetTime(t);
  // Runs after SetTime, so that CheckExpiration judges the row's own date; an expired one keeps
  // Add disabled.
  OnNoExpiration();
  noteEdit.SetWindowText(row.params.note.c_str());
  showMessageBox.checked = row.params.showMessage;
  playSoundBox.checked = row.params.playSound;
  // The flags were set directly on the members, so the boxes are redrawn by hand.
  showMessageBox.Invalidate(FALSE);
  playSoundBox.Invalidate(FALSE);
  UpdateAddButton();
}

namespace {
constexpr const char* kCsvFilter = "Text CSV|*.csv|All Files (*.*)|*.*||";
}  // namespace

void QVFormPersonalAlerts::OnImport() {
  QVConfig* c = Config();
  const std::string name = DefaultAlertCsvName(c ? c->OwnerId() : std::string());
  CFileDialog dialog(TRUE, "csv", name.c_str(), OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST, kCsvFilter, this);
  if (dialog.DoModal() != IDOK) return;
  // The adapter lets the import write straight into the list, so imported alerts reach the
  // configuration only with PassValues. Without a configuration the limit passed is 0.
  ListRows rows(list);
  AlertCsvHost host{[this](const std::string& text) { Message(text); }, {}};
  // Enabled after every import that read the file, whether it brought rows or none.
  if (ImportAlertCsv(dialog.GetPathName(), rows, c ? alerttext::AlertLimit(*c) : 0, host))
    clearAllButton->clickText->enabled = true;
  Repaint();
}

void QVFormPersonalAlerts::OnExport() {
  QVConfig* c = Config();
  const std::string name = DefaultAlertCsvName(c ? c->OwnerId() : std::string());
  CFileDialog dialog(FALSE, "csv", name.c_str(), OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT, kCsvFilter,
                     this);
  if (dialog.DoModal() != IDOK) return;
  // Exports the rows as they stand in the list, including changes not stored yet.
  ListRows rows(list);
  AlertCsvHost host{[this](const std::string& text) { Message(text); }, {}};
  ExportAlertCsv(dialog.GetPathName(), rows, host);
}

BOOL QVFormPersonalAlerts::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  // EN_CHANGE from any edit ends here, also from the note, which has no bearing on Add.
  if (code == EN_CHANGE) {
    if (id == kPrice) OnPriceChanged();
    if (id == kVolume) OnVolumeChanged();
    if (id == kSymbol) OnSymbolChanged();
    return TRUE;
  }
  // An alert without a colour is refused, so a new choice here may enable Add.
  if (id == kColour && code == CBN_SELCHANGE) {
    UpdateAddButton();
    return TRUE;
  }
  if (id == kNone && code == BN_CLICKED) {
    OnNoExpiration();
    return TRUE;
  }
  return QVTabForm::OnCommand(wParam, lParam);
}

BOOL QVFormPersonalAlerts::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
  if (nm && nm->idFrom == static_cast<UINT_PTR>(kExpiry) && nm->code == DTN_DATETIMECHANGE) {
    CheckExpiration();
    if (result) *result = 0;
    return TRUE;
  }
  if (nm && nm->idFrom == static_cast<UINT_PTR>(kList)) {
    if (nm->code == LVN_ITEMCHANGED) {
      // The notification comes for deselection too, so the selection is read afresh; the message
      // then goes on to the base class.
      deleteButton->clickText->enabled = list.GetNextItem(-1, LVNI_SELECTED) >= 0;
      Repaint();
    } else if (nm->code == NM_DBLCLK) {
      OnListDoubleClick();
      if (result) *result = 0;
      return TRUE;
    }
  }
  return QVTabForm::OnNotify(wParam, lParam, result);
}

// Handles keys ahead of the controls. Left, Right, N and Y change the selected row directly, and
// only with the focus in the list, so the same keys keep their use in the edits.
BOOL QVFormPersonalAlerts::PreTranslateMessage(MSG* msg) {
  if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN)) {
    CWnd* focus = GetFocus();
    const UINT vk = static_cast<UINT>(msg->wParam);
    const bool listFocused = focus == &list;
    const int selected = list.GetNextItem(-1, LVNI_SELECTED);
    QVListCtrl::Entry* row = list.GetAlertAt(selected);
    const int colours = colourCombo.GetCount();
    if (vk == VK_BACK && focus == &noteEdit) noteEdit.Invalidate(TRUE);
    if ((vk == VK_LEFT || vk == VK_RIGHT) && listFocused && row && colours > 0) {
      // Adding colours keeps the remainder from going negative: with 8 colours, Left on 0 gives (0
      // - 1 + 8) % 8 = 7, and Right on 7 gives 0.
      row->params.colorIndex = (row->params.colorIndex + (vk == VK_RIGHT ? 1 : -1) + colours) % colours;
      list.Invalidate(FALSE);
      return TRUE;
    }
    const bool formFocus = focus == &noneBox || focus == &volumeEdit || focus == &colourCombo || (symbolEntry && focus == symbolEntry) ||
                           focus == &priceEdit || focus == &expiryPicker || focus == &showMessageBox ||
                           focus == &noteEdit;
    // Enter adds only from one of these fields; from the list, for example, it goes on to the base
    // class. Insert below has no such condition.
    if (vk == VK_RETURN && AddEnabled() && formFocus) {
      OnAdd();
      return TRUE;
    }
    if (vk == VK_INSERT && AddEnabled()) {
      OnAdd();
      return TRUE;
    }
    // Delete removes a row only while the list has the focus; in an edit it deletes a character.
    if (vk == VK_DELETE && DeleteEnabled() && listFocused) {
      OnDelete();
      return TRUE;
    }
    if ((vk == 'N' || vk == 'Y') && listFocused && row && colours > 0) {
      row->params.showMessage = vk == 'Y';
      list.Invalidate(FALSE);
      return TRUE;
    }
  }
  return QVTabForm::PreTranslateMessage(msg);
}

}  // namespace nbui::alerts
