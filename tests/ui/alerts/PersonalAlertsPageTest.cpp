// The "Personal Alerts" page on the fake window layer: the entry form's price and volume
// coupling (".DJIA" and ".DKIDX" rules), the limit counted on the saved alerts (50 and 0),
// duplicates, the keys (Delete only in the list, Right wrapping the colours, 'N'), a double
// click loading a volume alert, the write-back of changed rows only, and the hint.
#include <gtest/gtest.h>

#include <cstdlib>

#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/CommonDialogs.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/QtTextMeasurer.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/Files.h"
#include "tests/support/QueuePump.h"
#include "tests/support/RecordingConfigLink.h"
#include "ui/alerts/QVFormPersonalAlerts.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/TextRenderer.h"
#include "ui/settings/PageParts.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/FakeConfigHosts.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbconfig::AddAlert;
using nbconfig::AlertParams;
using nbconfig::QVConfig;
using nbconfig::QVConfigAlerts;
using nbconfig::QVKeyStroke;

using plat::CFont;
using plat::CRect;
using plat::LOGFONTA;
using plat::CWnd;
using plat::DateDropCalendar;
using plat::ES_READONLY;
using plat::LVIS_FOCUSED;
using plat::LVIS_SELECTED;
using plat::MCSC_TITLEBK;
using plat::MSG;
using plat::OFN_FILEMUSTEXIST;
using plat::OFN_NOCHANGEDIR;
using plat::RECT;
using plat::SIZE;
using plat::SYSTEMTIME;
using nbui::alerts::PersonalTickerColorComboBox;
using nbui::alerts::QVFormPersonalAlerts;
using nbui::settings::PagePart;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;
namespace pageparts = nbui::settings::pageparts;

using nbrt::SetScreenDpiProvider;
namespace DpiPoints = nbrt::DpiPoints;

namespace alertpage {
namespace {

struct PersonalAlertsPage : testing::Test {
  nbtest::TestCommandManager commands_;
  bool guiReady = (plat::GuiApplication::EnsureCreated(), rt_test::AttachMain(), RegisterCommandsLibrary(), true);
  plat::WindowLayerFakeBackend fake;
  nbtest::RecordingLink link;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  QVConfigAlerts& alerts = *config.Alerts();
  CWnd host;
  std::unique_ptr<QVFormPersonalAlerts> page;
  std::vector<std::string> boxes;

  PersonalAlertsPage() {
    SetScreenDpiProvider([] { return std::make_pair(96, 96); });
    config.SetServiceLink(&link);
    config.Init();
    QVConfig::current = &config;
    host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 400), nullptr, 0);
  }
  ~PersonalAlertsPage() override {
    page.reset();
    host.DestroyWindow();
    QVConfig::current = nullptr;
    SetScreenDpiProvider(nullptr);
  }
  QVFormPersonalAlerts& Open() {
    page = std::make_unique<QVFormPersonalAlerts>(&host);
    page->config = &config;
    page->messageBox = [this](const std::string& text) { boxes.push_back(text); };
    page->Activate(0);
    EXPECT_TRUE(page->GetSafeHwnd());
    return *page;
  }
  void Type(CWnd& edit, const char* text, void (QVFormPersonalAlerts::*changed)()) {
    edit.SetWindowText(text);
    (page.get()->*changed)();
  }
  void Symbol(const char* text) { Type(*page->symbolEntry, text, &QVFormPersonalAlerts::OnSymbolChanged); }
  void Price(const char* text) { Type(page->priceEdit, text, &QVFormPersonalAlerts::OnPriceChanged); }
  void Volume(const char* text) { Type(page->volumeEdit, text, &QVFormPersonalAlerts::OnVolumeChanged); }
  static bool Shown(CWnd& w) { return (w.GetStyle() & WS_VISIBLE) != 0; }
  bool Key(UINT vk, CWnd* focus) {
    if (focus) focus->SetFocus();
    MSG m{};
    m.hwnd = focus ? focus->GetSafeHwnd() : page->GetSafeHwnd();
    m.message = WM_KEYDOWN;
    m.wParam = vk;
    return page->PreTranslateMessage(&m);
  }
};

// The settings dialog destroys the page's host window before the page: the symbol entry goes
// with its window, the page after it, and nothing is freed twice.
TEST_F(PersonalAlertsPage, TheHostClosingBeforeThePageFreesEachControlOnce) {
  auto& p = Open();
  Symbol("IBM");
  ASSERT_NE(p.symbolEntry, nullptr);
  host.DestroyWindow();
  page.reset();
}

TEST_F(PersonalAlertsPage, PriceAndVolumeCouplingAndTheAddRules) {
  auto& p = Open();
  Symbol("IBM");
  EXPECT_FALSE(p.AddEnabled()) << "neither price nor volume";
  Price("12.5");
  EXPECT_FALSE(Shown(p.volumeEdit)) << "a price hides the volume";
  EXPECT_FALSE(p.volumeLabel->visible);
  EXPECT_TRUE(Shown(p.priceKindCombo));
  EXPECT_TRUE(p.AddEnabled());
  Price("0");
  EXPECT_FALSE(p.AddEnabled()) << "a price of 0";
  Price("");
  EXPECT_TRUE(Shown(p.volumeEdit));
  EXPECT_FALSE(Shown(p.priceKindCombo));
  Volume("500");
  EXPECT_TRUE(p.AddEnabled());
  EXPECT_TRUE(p.priceEdit.GetStyle() & ES_READONLY);
  Volume("");
  // An index: no volume, and no price kind.
  Symbol(".DJIA");
  EXPECT_TRUE(Shown(p.volumeEdit));
  EXPECT_TRUE(p.volumeEdit.GetStyle() & ES_READONLY);
  Price("39000");
  EXPECT_FALSE(Shown(p.priceKindCombo));
  // ".DKIDX" takes any price, a negative one too.
  Symbol(".DKIDX");
  Price("-3.5");
  EXPECT_TRUE(p.AddEnabled());
  // An expiry already past (Eastern time) disables Add until "None" is ticked again.
  p.noneBox.checked = false;
  SYSTEMTIME old;
  old.wYear = 2001, old.wMonth = 1, old.wDay = 2;
  p.expiryPicker.SetTime(old);
  p.OnNoExpiration();
  EXPECT_FALSE(p.AddEnabled());
  p.noneBox.checked = true;
  p.OnNoExpiration();
  EXPECT_TRUE(p.AddEnabled());
}

TEST_F(PersonalAlertsPage, DuplicatesAndTheLimitOnTheSavedAlerts) {
  config.Rights().ApplyMaxLimits.Set(true, false);
  AlertParams params;
  for (int i = 0; i < 49; ++i) AddAlert(alerts.AlertMap, {"S" + std::to_string(i), 1, 0, 0}, params);
  auto& p = Open();
  EXPECT_EQ(p.list.GetItemCount(), 49);
  // 49 saved: rows may be added beyond 50 before the page is saved.
  for (const char* price : {"10", "11"}) {
    Symbol("IBM");
    Price(price);
    p.OnAdd();
  }
  EXPECT_EQ(p.list.GetItemCount(), 51);
  EXPECT_TRUE(boxes.empty());
  Symbol("IBM");
  Price("10");
  p.OnAdd();
  EXPECT_EQ(boxes, std::vector<std::string>{"Personal Alerts:\nThis Alert already exists"});
  // 50 saved: the limit is reached even with the list cleared.
  AddAlert(alerts.AlertMap, {"S49", 1, 0, 0}, params);
  p.OnClearAll();
  boxes.clear();
  Symbol("MSFT");
  Price("5");
  p.OnAdd();
  EXPECT_EQ(boxes, std::vector<std::string>{"Maximum number of Alerts entries reached."});
  // A limit of 0 refuses every alert on this page.
  config.Rights().ApplyMaxLimits.Set(false, false);
  config.Settings().AlertsLimit.Set(0, false);
  boxes.clear();
  p.OnAdd();
  EXPECT_EQ(boxes, std::vector<std::string>{"Maximum number of Alerts entries reached."});
}

TEST_F(PersonalAlertsPage, KeysDoubleClickAndTheWriteBack) {
  AlertParams plain, volume;
  volume.colorIndex = 1;
  AddAlert(alerts.AlertMap, {"IBM", 12.5, 0, 0}, plain);
  AddAlert(alerts.AlertMap, {"MSFT", 0, 2500, 0}, volume);
  AddAlert(alerts.AlertMap, {"ZZZ", 1, 0, 0}, plain);
  auto& p = Open();
  ASSERT_EQ(p.list.GetItemCount(), 3);
  p.list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  p.deleteButton->clickText->enabled = true;
  // Delete while typing a note deletes a character, not the row (the key is not taken).
  EXPECT_FALSE(Key(VK_DELETE, &p.noteEdit));
  EXPECT_EQ(p.list.GetItemCount(), 3);
  // In the list: Right on the last colour wraps to the first; 'N' clears the message flag.
  p.list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_TRUE(Key(VK_RIGHT, &p.list));
  EXPECT_EQ(p.list.GetAlertAt(1)->params.colorIndex, 0);
  EXPECT_TRUE(Key('N', &p.list));
  EXPECT_FALSE(p.list.GetAlertAt(1)->params.showMessage);
  // A double click loads the volume alert: its volume, no price, "None" ticked.
  p.OnListDoubleClick();
  EXPECT_EQ(p.volumeEdit.GetWindowTextString(), "2500");
  EXPECT_EQ(p.priceEdit.GetWindowTextString(), "");
  EXPECT_TRUE(p.noneBox.checked);
  EXPECT_EQ(p.SymbolText(), "MSFT");
  // Delete in the list removes the row ZZZ after selecting it.
  p.list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  p.deleteButton->clickText->enabled = true;
  EXPECT_TRUE(Key(VK_DELETE, &p.list));
  EXPECT_EQ(p.list.GetItemCount(), 2);
  // Leaving the page: ZZZ removed, MSFT changed, IBM untouched (nothing sent for it).
  link.Clear();
  p.Deactivate();
  EXPECT_EQ(alerts.AlertMap.Find({"ZZZ", 1, 0, 0}), nullptr);
  ASSERT_NE(alerts.AlertMap.Find({"MSFT", 0, 2500, 0}), nullptr);
  EXPECT_EQ(alerts.AlertMap.Find({"MSFT", 0, 2500, 0})->value.colorIndex, 0);
  EXPECT_FALSE(alerts.AlertMap.Find({"MSFT", 0, 2500, 0})->value.showMessage);
  for (const auto& row : link.updates)
    for (const auto& field : row) EXPECT_EQ(field.find("IBM"), std::string::npos);
  EXPECT_EQ(p.list.GetItemCount(), 0) << "the list is emptied when the page is left";
  EXPECT_EQ(p.list.Owned(), 0u) << "and every row's alert freed";
}

TEST_F(PersonalAlertsPage, TheHintNamesTheAddAlertKey) {
  auto* commands = dynamic_cast<QVConfigCommands*>(config.Commands());
  ASSERT_NE(commands, nullptr);
  auto& p = Open();
  EXPECT_EQ(p.Hint(), "");
  commands->CommandMap.Set({{QVKeyStroke::Of('A', QVKeyStroke::kCtrl), "AddAlert"}}, true);
  EXPECT_EQ(p.Hint(), "Press <CTRL+A> to add alerts from main trading screen");
}

// On the window system itself, where a child made without WS_VISIBLE shows with its page: the
// price kind and "Play Sound" stay hidden until a price is typed (they lay over the volume box
// and the Sound drop-down), and no part of the shown page covers or cuts another.
TEST(PersonalAlertsPageShown, OnlyTheEntryFormShowsAndNothingCoversAnother) {
  const nbtest::TestCommandManager commands;
  plat::GuiApplication::EnsureCreated();
  rt_test::AttachMain();
  RegisterCommandsLibrary();
  ASSERT_NE(plat::CurrentBackend(), nullptr);
  SetScreenDpiProvider([] { return std::make_pair(96, 96); });
  // Texts measured in the program's own faces, by the toolkit's renderer.
  nbui::draw::TextRenderer::SetFactory([] { return std::make_unique<plat::QtTextMeasurer>(); });
  struct PutBack {
    ~PutBack() { nbui::draw::TextRenderer::SetFactory({}); }
  } putBack;
  nbtest::RecordingLink link;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  config.SetServiceLink(&link);
  config.Init();
  QVConfig::current = &config;
  {
    CWnd host;
    host.CreateEx(0, "H", "", WS_POPUP, CRect(0, 0, 1000, 400), nullptr, 0);
    QVFormPersonalAlerts page(&host);
    page.config = &config;
    page.Activate(0);
    ASSERT_TRUE(page.GetSafeHwnd());
    page.ShowWindow(SW_SHOW);
    host.ShowWindow(SW_SHOW);
    EXPECT_FALSE(plat::CurrentBackend()->PeerShown(page.priceKindCombo));
    EXPECT_FALSE(plat::CurrentBackend()->PeerShown(page.playSoundBox));
    EXPECT_TRUE(plat::CurrentBackend()->PeerShown(page.volumeEdit));
    RECT client{};
    page.GetClientRect(&client);
    const std::vector<PagePart> parts = pageparts::Of(page);
    EXPECT_EQ(pageparts::Faults(parts, SIZE{client.right, client.bottom}), std::vector<std::string>{})
        << pageparts::Describe(parts, SIZE{client.right, client.bottom});
    page.DestroyWindow();
    host.DestroyWindow();
  }
  QVConfig::current = nullptr;
  SetScreenDpiProvider(nullptr);
}

// The expiry picker shows the date in words and drops its month calendar with the page's
// background in the title; a day chosen there is checked like a typed date: one already past
// (Eastern time) disables Add.
TEST_F(PersonalAlertsPage, TheExpiryCalendarHasThePagesTitleColourAndItsDayIsChecked) {
  auto& p = Open();
  EXPECT_TRUE(p.expiryPicker.ShowsDate());
  EXPECT_EQ(p.expiryPicker.GetMonthCalColor(MCSC_TITLEBK), p.GetBackgroundColor());
  Symbol("IBM");
  Price("12.5");
  p.noneBox.checked = false;
  SYSTEMTIME later;
  later.wYear = 2090, later.wMonth = 3, later.wDay = 1;
  p.expiryPicker.SetTime(later);
  p.OnNoExpiration();
  ASSERT_TRUE(p.AddEnabled());
  p.expiryPicker.SendMessage(WM_SYSKEYDOWN, VK_DOWN, 0);
  DateDropCalendar* calendar = p.expiryPicker.GetMonthCalCtrl();
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->Color(MCSC_TITLEBK), p.GetBackgroundColor());
  EXPECT_EQ(calendar->ShownMonth(), 3);
  calendar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(calendar->DayRect(2).left + 1, calendar->DayRect(2).top + 1));
  EXPECT_EQ(p.expiryPicker.Text(), "March 2, 2090");
  EXPECT_TRUE(p.AddEnabled());
  SYSTEMTIME old;
  old.wYear = 2001, old.wMonth = 1, old.wDay = 2;
  p.expiryPicker.SetTime(old);
  p.expiryPicker.SendMessage(WM_KEYDOWN, VK_F4, 0);
  ASSERT_NE(p.expiryPicker.GetMonthCalCtrl(), nullptr);
  p.expiryPicker.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
  p.expiryPicker.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(p.expiryPicker.Text(), "January 3, 2001");
  EXPECT_FALSE(p.AddEnabled()) << "a day already past";
}

// The date picker takes the page's standard font, and the 9-point Microsoft Sans Serif while
// "None" is ticked; the colour combo holds the configuration's alert colours, the first
// selected.
TEST_F(PersonalAlertsPage, TheDatePickersFontsAndTheConfiguredColours) {
  config.Settings().alertColours = {0x123456, 0x00FF00, 0xABCDEF};
  auto& p = Open();
  auto face = [&](CFont* font) {
    LOGFONTA lf{};
    if (font) font->GetLogFont(&lf);
    return std::make_pair(std::string(lf.lfFaceName), std::abs(static_cast<int>(lf.lfHeight)));
  };
  const auto nine = std::make_pair(std::string("Microsoft Sans Serif"), DpiPoints::ToPixels(9));
  ASSERT_TRUE(p.noneBox.checked);
  EXPECT_EQ(face(p.expiryPicker.GetFont()), nine);
  p.noneBox.checked = false;
  p.OnNoExpiration();
  EXPECT_EQ(p.expiryPicker.GetFont(), p.priceEdit.GetFont()) << "the page's standard font, as the edits";
  EXPECT_NE(face(p.expiryPicker.GetFont()), nine);
  p.noneBox.checked = true;
  p.OnNoExpiration();
  EXPECT_EQ(face(p.expiryPicker.GetFont()), nine);

  ASSERT_EQ(p.colourCombo.GetCount(), 3);
  EXPECT_EQ(p.colourCombo.GetCurSel(), 0);
  const COLORREF expected[] = {0x123456, 0x00FF00, 0xABCDEF};
  for (int i = 0; i < 3; ++i) {
    p.colourCombo.SetCurSel(i);
    EXPECT_EQ(p.colourCombo.SelectedColour(), expected[i]) << i;
  }
}

// Import and export ask for the file with the user's default name, "Text CSV" then
// "All Files (*.*)", leaving the current directory alone (import: the file must exist). An
// import that read its file enables "Clear All" even when the file brought no row; one whose
// file cannot be opened says so and leaves the list and the button as they were.
TEST_F(PersonalAlertsPage, ImportAndExportAskForTheUsersCsvAndAReadFileEnablesClearAll) {
  const std::filesystem::path folder = nbtest::MakeTempFolder("nbpa");
  ASSERT_FALSE(folder.empty());
  std::vector<plat::FileDialogRequest> asked;
  std::string answer;
  plat::SetFileDialogHandler([&](plat::FileDialogRequest& r) {
    asked.push_back(r);
    r.chosen = {answer};
  });
  auto& p = Open();
  answer = (folder / "mine.csv").string();
  p.OnExport();
  answer = (folder / "headeronly.csv").string();
  ASSERT_TRUE(nbtest::WriteFile(answer, "Symbol,Price\r\n"));
  p.OnClearAll();
  ASSERT_FALSE(p.ClearAllEnabled());
  p.OnImport();
  EXPECT_EQ(p.list.GetItemCount(), 0);
  EXPECT_TRUE(p.ClearAllEnabled()) << "a file read, no row in it";
  p.OnClearAll();
  answer = (folder / "missing.csv").string();
  p.OnImport();
  EXPECT_FALSE(p.ClearAllEnabled());
  EXPECT_EQ(boxes, (std::vector<std::string>{"Could not open file:" + answer}));
  plat::SetFileDialogHandler(nullptr);

  ASSERT_EQ(asked.size(), 3u);
  const std::vector<std::pair<std::string, std::string>> filters = {{"Text CSV", "*.csv"},
                                                                    {"All Files (*.*)", "*.*"}};
  for (size_t i = 0; i < asked.size(); ++i) {
    const plat::FileDialogRequest& r = asked[i];
    EXPECT_EQ(r.kind, i == 0 ? plat::FileDialogRequest::Kind::Save : plat::FileDialogRequest::Kind::Open) << i;
    EXPECT_EQ(r.fileName, "traderAlerts.csv") << i;
    EXPECT_EQ(r.defaultExt, "csv") << i;
    EXPECT_EQ(r.filters, filters) << i;
    EXPECT_TRUE(r.flags & OFN_NOCHANGEDIR) << i;
    EXPECT_EQ((r.flags & OFN_FILEMUSTEXIST) != 0, i > 0) << i;
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

// The colour combo draws each item as its swatch, with its caption only when asked to, and a
// focused item's dotted frame in the inverse of its colour (yellow: blue); emptied, it keeps
// no item.
TEST_F(PersonalAlertsPage, TheColourComboDrawsSwatchesCaptionsOnRequestAndAnInverseFocusFrame) {
  auto& p = Open();
  PersonalTickerColorComboBox& combo = p.colourCombo;
  ASSERT_EQ(combo.GetCount(), 2);
  const int captioned = combo.AddColour(RGB(255, 255, 255), "Marked");
  ASSERT_EQ(captioned, 2);
  const RECT r{0, 0, 60, 18};
  const auto count = [&](int index, bool focused, uint32_t colour) {
    nbui::draw::Canvas canvas(r);
    combo.PaintItem(canvas, r, index, focused, false);
    int n = 0;
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 60; ++x) n += canvas.GetView().At(x, y) == colour;
    return n;
  };
  const uint32_t yellow = GraphicsUnits::ToArgb(RGB(255, 255, 0)), blue = GraphicsUnits::ToArgb(RGB(0, 0, 255)),
                 white = GraphicsUnits::ToArgb(RGB(255, 255, 255));
  EXPECT_EQ(count(0, false, yellow), 60 * 18);
  EXPECT_EQ(count(0, true, blue) > 0 && count(0, true, blue) < 2 * (60 + 18), true) << "a frame, not a fill";
  EXPECT_EQ(count(0, true, yellow) + count(0, true, blue), 60 * 18);
  EXPECT_EQ(count(captioned, false, white), 60 * 18) << "no caption unless asked";
  combo.showCaption = true;
  EXPECT_LT(count(captioned, false, white), 60 * 18);
}

}  // namespace
}  // namespace alertpage
