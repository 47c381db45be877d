// The Tables tab: the tables offered, their function rows, the map editors' conversions and
// saving, and the comma-separated export, for a trader of the simulated configuration server.
#include "admin/dialog/AdminTablesTab.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/QVConfig.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/CommonDialogs.h"
#include "platform/gui/Dialog.h"
#include "tests/admin/dialog/AdminPageFixture.h"
#include "ui/frame/base/QVBaseWnd2.h"


using nbconfig::QVConfig;
using plat::CListCtrl;
using plat::LVIS_SELECTED;
using nbadmin::ButtonFunc;
using nbadmin::KVEditFunc;
using nbadmin::QVFormAdmin;
using nbadmin::QVFormAdminTables;
using nbadmin::TableSpec;
namespace tables = nbadmin::tables;

namespace {

struct AdminTablesTest : admintest::AdminPageFixture {
  // The handlers set by the tests refer to local variables that are gone once the test body ends.
  // They are cleared before the base class closes the dialog, so a late message box cannot call
  // into them.
  void TearDown() override {
    plat::SetFileDialogHandler(nullptr);
    plat::SetMessageBoxHandler(nullptr);
    AdminPageFixture::TearDown();
  }
  static void Pick(QVFormAdminTables& tab, const std::string& name) {
    tab.view->names.SetCurSel(tab.view->names.FindStringExact(-1, name.c_str()));
    Command(tab, tab.view->names, CBN_SELCHANGE);
  }
  // Each function of a table has a button whose id is the first function's plus its index: 0
  // exports, and for map tables 1 sets and 2 removes.
  static void Press(QVFormAdminTables& tab, size_t k) {
    tab.SendMessage(WM_COMMAND, MAKEWPARAM(QVFormAdminTables::kFirstFunction + k, BN_CLICKED), 0);
  }
  // Works only while a map table is shown. A table with just the export has no function 1, and the
  // access throws, which fails the test.
  static KVEditFunc& Editor(QVFormAdminTables& tab) { return dynamic_cast<KVEditFunc&>(*tab.view->current.at(1)); }
  // Fills both fields and presses Set, as a user would; conversion and any refusal happen in the
  // tab.
  static void Set(QVFormAdminTables& tab, const std::string& key, const std::string& value) {
    Editor(tab).keyEdit.SetWindowText(key.c_str());
    Editor(tab).valueEdit.SetWindowText(value.c_str());
    Press(tab, 1);
  }
  // Copies the first two columns as displayed, so a result kept by the caller does not change with
  // later edits.
  static std::vector<std::vector<std::string>> Shown(QVFormAdminTables& tab) {
    std::vector<std::vector<std::string>> out;
    CListCtrl& list = tab.view->list;
    for (int i = 0; i < list.GetItemCount(); ++i) out.push_back({list.GetItemText(i, 0), list.GetItemText(i, 1)});
    return out;
  }
};

using TableRows = std::vector<std::vector<std::string>>;

// The export writes the header and one line per row, cells as they are; a cell holding a
// comma, a quote or a line end is quoted so that it stays one cell of its row.
TEST(TablesCsv, FieldsHoldingACommaQuoteOrLineEndAreQuoted) {
  struct Case {
    const char* cell;
    const char* written;
  } cases[] = {{"plain", "plain"},           {"", ""},
               {"a,b", "\"a,b\""},           {"say \"hi\"", "\"say \"\"hi\"\"\""},
               {"two\nlines", "\"two\nlines\""}, {"cr\r", "\"cr\r\""}};
  // A quote inside a quoted cell is doubled: say "hi" becomes "say ""hi""". Line ends stay as they
  // are within the quotes.
  for (const Case& c : cases) EXPECT_EQ(tables::CsvField(c.cell), c.written) << c.cell;
  TableSpec table("T");
  table.columns = {{"A", 1}, {"B", 1}};
  table.rows = {{"1", "x,y"}, {"2", "q\"q"}, {"3", "l\nm"}};
  // The last row ends with a line feed too.
  EXPECT_EQ(table.Csv(), "A,B\n1,\"x,y\"\n2,\"q\"\"q\"\n3,\"l\nm\"\n");
}

TEST_F(AdminTablesTest, TablesAreListedByNameAndOnlyMapTablesOfferSetAndRemove) {
  LogIn({{"UserRightsAdmin", "1"}});
  QVFormAdmin& page = Open();
  auto& tab = Show<QVFormAdminTables>(page, QVFormAdmin::kTablesId);
  std::vector<std::string> names;
  for (int i = 0; i < tab.view->names.GetCount(); ++i) {
    std::string n;
    tab.view->names.GetLBText(i, n);
    names.push_back(n);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Configuration Setting Categories", "Configuration Settings",
                                             "Order Routing", "Order Routing Options", "Quote Conditions"}));
  // The first table is shown without anything being picked.
  ASSERT_EQ(tab.view->shown->name, "Configuration Setting Categories");
  EXPECT_EQ(Shown(tab).front(), (std::vector<std::string>{"CV_SERVER", "1"}));
  EXPECT_EQ(Shown(tab).back(), (std::vector<std::string>{"CV_TRADING", "64"}));

  Pick(tab, "Order Routing Options");
  // The reference is kept because the editor cannot be fetched again once a table without one is
  // shown. Its controls live on and are only hidden.
  KVEditFunc& editor = Editor(tab);
  EXPECT_TRUE(editor.keyEdit.IsWindowVisible());
  Pick(tab, "Configuration Settings");
  // Export is the one function left for a table that is not a map.
  ASSERT_EQ(tab.view->current.size(), 1u);
  EXPECT_FALSE(editor.keyEdit.IsWindowVisible());
  EXPECT_FALSE(editor.button.IsWindowVisible());
  EXPECT_TRUE(dynamic_cast<ButtonFunc&>(*tab.view->current[0]).button.IsWindowVisible());
}

TEST_F(AdminTablesTest, SetConvertsKeysAndValuesAnEmptyKeyIsTheZeroKeyAndSaveReachesTheServer) {
  LogIn({{"UserRightsAdmin", "1"}});
  std::vector<std::string> notices;
  // A refused input would show a message box, so the recorded notices tell whether one was
  // refused. Answering OK keeps the test from waiting for a user.
  plat::SetMessageBoxHandler([&](const std::string& t, const std::string&, UINT) {
    notices.push_back(t);
    return plat::IDOK;
  });
  QVFormAdmin& page = Open();
  SettledRequests();
  auto& tab = Show<QVFormAdminTables>(page, QVFormAdmin::kTablesId);

  Pick(tab, "Quote Conditions");
  const TableRows before = Shown(tab);
  Set(tab, "A", "Open");
  Set(tab, "", "Closed");
  EXPECT_EQ(notices, std::vector<std::string>{}) << "an empty key is not refused";
  TableRows want = before;
  want.push_back({"A", "Open"});
  want.push_back({"", "Closed"});
  // The table is shown in key order. The empty text sorts first, just as the zero character does
  // among the keys, so sorting the expected rows gives the same order.
  std::sort(want.begin(), want.end());
  EXPECT_EQ(Shown(tab), want) << "stored under the zero character, shown with an empty first cell";
  // The key exists, so its value is replaced. The number 7 is accepted as well as a name like
  // Open, and is shown as a number.
  Set(tab, "A", "7");
  EXPECT_NE(std::find(Shown(tab).begin(), Shown(tab).end(), std::vector<std::string>{"A", "7"}), Shown(tab).end());

  Pick(tab, "Order Routing");
  // A numeric key is read up to the first character that is no digit: 12abc is stored as 12.
  Set(tab, "12abc", "ARCA");
  EXPECT_EQ(Shown(tab).back(), (std::vector<std::string>{"12", "ARCA"}));

  // An option set and removed again leaves that map as stored: of the edited maps only the
  // routes are sent (the quote conditions stay in this program).
  Pick(tab, "Order Routing Options");
  Set(tab, "K", "V");
  // The new option is expected in the last row; it is selected there and then removed.
  tab.view->list.SetItemState(static_cast<int>(Shown(tab).size()) - 1, LVIS_SELECTED, LVIS_SELECTED);
  Press(tab, 2);
  PressOK();
  std::vector<std::string> keys = Keys(SettledRequests());
  std::string sent;
  // Each key is cut at its equals sign, so the searches below see setting names and no values.
  // OrderRoutes and OrderRouteOptions differ after "OrderRoute", so neither search can find the
  // other.
  for (const std::string& k : keys) sent += k.substr(0, k.find('=')) + ";";
  EXPECT_NE(sent.find("OrderRoutes"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("OrderRouteOptions"), std::string::npos) << sent;
  EXPECT_EQ(QVConfig::current->Trading().OrderRoutes.value.at(12), "ARCA");
  EXPECT_EQ(QVConfig::current->Quotes()->QuoteConditions.value.at('A'), 7) << "kept here, not sent";
  // The name Closed, set with the empty key, was converted to 1.
  EXPECT_EQ(QVConfig::current->Quotes()->QuoteConditions.value.at('\0'), 1);
}

TEST_F(AdminTablesTest, ExportWritesTheTableAndAnUnopenableFileIsReported) {
  LogIn({{"UserRightsAdmin", "1"}});
  // The process id in the name keeps test runs at the same time apart.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("nb-tables-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "out").string();
  std::string proposed;
  std::vector<std::string> notices;
  // The handler stands in for the file dialog. It refers to the path variable, so changing that
  // later sends the next export elsewhere.
  plat::SetFileDialogHandler([&](plat::FileDialogRequest& r) {
    proposed = r.fileName;
    r.chosen = {path};
  });
  plat::SetMessageBoxHandler([&](const std::string& t, const std::string&, UINT) {
    notices.push_back(t);
    return plat::IDOK;
  });
  QVFormAdmin& page = Open();
  auto& tab = Show<QVFormAdminTables>(page, QVFormAdmin::kTablesId);
  Press(tab, 0);
  EXPECT_EQ(proposed, "Configuration Setting Categories.csv");
  // The chosen name was "out"; the export adds the missing .csv.
  std::ifstream in(dir / "out.csv");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), tab.view->shown->Csv());
  // The header with its line feed takes 11 characters and the first row another 11, which makes
  // the 22 compared.
  EXPECT_EQ(text.str().substr(0, 22), "Name,Value\nCV_SERVER,1");

  // This folder is never created, so the file cannot be opened. The list must hold exactly one
  // notice, which also shows that the first export gave none.
  path = (dir / "missing" / "x.csv").string();
  Press(tab, 0);
  EXPECT_EQ(notices, std::vector<std::string>{"Save Table:\nCannot open file " + path});
  std::filesystem::remove_all(dir);
}

// The tab is always made editable, whatever flag it is given: its edits are stored.
TEST_F(AdminTablesTest, TheTablesTabIsAlwaysEditable) {
  LogIn({{"UserRightsAdmin", "1"}});
  QVFormAdmin& page = Open();
  SettledRequests();
  // The false asks for a read-only tab. The tab is built and created directly here, not through
  // the page's own tabs.
  QVFormAdminTables tab(&page, false);
  tab.Create(QVFormAdminTables::kTemplate, &page);
  EXPECT_TRUE(tab.editable);
  Pick(tab, "Order Routing");
  Set(tab, "5", "EDGX");
  EXPECT_EQ(Shown(tab).back(), (std::vector<std::string>{"5", "EDGX"}));
  // The save step is called by hand, since this tab is not the one the page shows.
  tab.PassValues(QVConfig::current);
  EXPECT_EQ(QVConfig::current->Trading().OrderRoutes.value.at(5), "EDGX");
  // The request carries the one entry set above, as key and value joined by a bar.
  EXPECT_EQ(Keys(SettledRequests()), (std::vector<std::string>{"OrderRoutes=5|EDGX"}));
}

}  // namespace
