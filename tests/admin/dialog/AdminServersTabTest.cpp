// The Servers tab of an administrator logged in to the simulated configuration and quote
// servers: the address in force by the current tags and its marks, the editor's Update and
// Delete, a save that stores and moves only what changed (the quote connection to a second
// server and back again), the executor moved through the application, and S / G.
#include "admin/dialog/AdminServersTab.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Business/Application.h"
#include "Business/orders/ServiceExecutor.h"
#include "Business/quotes/ServiceQuote.h"
#include "config/QVConfig.h"
#include "config/QVConfigServers.h"
#include "net/Service.h"
#include "sim/QuoteServer.h"
#include "tests/admin/dialog/AdminPageFixture.h"

using nbconfig::ConfigRows;
using nbconfig::QVConfig;
using nbconfig::QVConfigServers;

using plat::CListCtrl;
using plat::CWnd;
using plat::LVIS_SELECTED;
using plat::NMHDR;
using plat::NM_CLICK;
using nbnet::Service;
using nbbusiness::ExecutorLink;

using nbadmin::QVFormAdmin;
using nbadmin::QVFormAdminAbout;
using nbadmin::QVFormAdminServers;

namespace {

struct AdminServersTest : admintest::AdminPageFixture {
  // Port 0 lets the system choose a free port, which is then written into the configuration before
  // the login. Waiting for the accepted quote login matters to the tests that count logins: the
  // first server has then seen one "OQ" request, and a reconnect makes it two.
  void LogInWithQuotes(ConfigRows rows = {}) {
    const uint16_t port = quotes_.Start(0);
    ASSERT_NE(port, 0);
    rows.push_back({"UserRightsAdmin", "1"});
    rows.push_back({"SRV_Ip_Quote", "127.0.0.1"});
    rows.push_back({"SRV_Port_Quote", std::to_string(port)});
    rows.push_back({"SRV_SSL_Quote", "0"});
    LogIn(rows);
    ASSERT_NE(app_->QuoteService(), nullptr);
    ASSERT_TRUE(apptest::PumpUntil([&] { return app_->QuoteService()->IsLoginAccepted(); }));
  }
  QVFormAdminServers& ShowServers(QVFormAdmin& page) { return Show<QVFormAdminServers>(page, QVFormAdmin::kServersId); }
  // An unknown name is recorded as a failure and answered with 0, so the test goes on with the
  // first row instead of an index outside the list.
  static int RowOf(QVFormAdminServers& tab, const std::string& name) {
    for (size_t i = 0; i < tab.impl->rows.size(); ++i)
      if (tab.impl->rows[i]->name == name) return static_cast<int>(i);
    ADD_FAILURE() << "no row " << name;
    return 0;
  }
  // Rows selected earlier are cleared first, since setting the state of one item leaves the others
  // as they are. The index found in the rows is used for the list as well, so both must keep the
  // same order.
  static void ClickServer(QVFormAdminServers& tab, const std::string& name) {
    CListCtrl& list = tab.impl->serverList;
    for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, 0, LVIS_SELECTED);
    list.SetItemState(RowOf(tab, name), LVIS_SELECTED, LVIS_SELECTED);
    Notify(tab, QVFormAdminServers::kServerList);
  }
  // The selection is set on one line and cleared on the others in a single pass; an index past the
  // end leaves nothing selected.
  static void ClickTag(QVFormAdminServers& tab, int line) {
    CListCtrl& list = tab.impl->tagList;
    for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, i == line ? LVIS_SELECTED : 0, LVIS_SELECTED);
    Notify(tab, QVFormAdminServers::kTagList);
  }
  // Changing an item's state is not a click, so the click notification is built by hand. The
  // control's id goes both into the header and into the first message parameter.
  static void Notify(QVFormAdminServers& tab, UINT id) {
    NMHDR header{};
    header.idFrom = id;
    header.code = NM_CLICK;
    tab.SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&header));
  }
  // One text per entry, with the cells for tags, host, port and SSL flag joined by bars. A star
  // marks the value in force, and an empty cell means that the entry's tag set has no such value.
  static std::vector<std::string> TagLines(QVFormAdminServers& tab) {
    std::vector<std::string> out;
    CListCtrl& list = tab.impl->tagList;
    for (int i = 0; i < list.GetItemCount(); ++i)
      out.push_back(list.GetItemText(i, 0) + "|" + list.GetItemText(i, 1) + "|" + list.GetItemText(i, 2) + "|" +
                    list.GetItemText(i, 3));
    return out;
  }
  static void Type(QVFormAdminServers& tab, CWnd& edit, const std::string& text) {
    edit.SetWindowText(text.c_str());
    Command(tab, edit, EN_CHANGE);
  }
  static void Press(QVFormAdminServers& tab, CWnd& button) {
    Command(tab, button, BN_CLICKED);
  }
  // As a member the server outlives the test body and is still there while the fixture's TearDown
  // runs.
  nbsim::QuoteServer quotes_;
};

TEST_F(AdminServersTest, TheAddressInForceIsTheEntryWithTheMostTagsThatAllApply) {
  LogInWithQuotes({{"SRV_Ip_News", "10.0.0.1"}, {"SRV_Ip_News", "A", "10.0.0.2"}, {"SRV_Ip_News", "A/B", "10.0.0.3"}});
  QVConfigServers& servers = QVConfig::current->Servers();
  // The loop walks a copy, because each removal changes the set of active tags.
  for (const std::string& t : std::set<std::string>(servers.ActiveTags())) servers.RemoveServer(t);
  servers.AddServer("A");
  QVFormAdmin& page = Open();
  SettledRequests();
  QVFormAdminServers& tab = ShowServers(page);
  ClickServer(tab, "News");
  EXPECT_EQ(TagLines(tab), (std::vector<std::string>{"|10.0.0.1|*0|*No", "A|*10.0.0.2||", "A/B|10.0.0.3||"}))
      << "the untagged port and flag apply: no entry for A carries them";
  EXPECT_EQ(tab.impl->rows[RowOf(tab, "News")]->resolvedHost, "10.0.0.2");
  EXPECT_EQ(tab.impl->hostEdit.GetWindowTextString(), "10.0.0.1") << "the first entry in the editor";
  EXPECT_EQ(tab.GetDlgItem(QVFormAdminServers::kCurrentTags)->GetWindowTextString(), "Current Tags:A");

  // Without current tags the untagged entry is in force.
  servers.RemoveServer("A");
  // The row keeps what it resolved when it was built, so after a change of tags it is built again,
  // and the click then refills the tag list.
  tab.impl->rows[RowOf(tab, "News")]->Build();
  ClickServer(tab, "News");
  EXPECT_EQ(TagLines(tab)[0], "|*10.0.0.1|*0|*No");
  EXPECT_EQ(TagLines(tab)[1], "A|10.0.0.2||");

  // Update into a new tag set, a line's values into the editor, Delete of a line.
  Type(tab, tab.impl->tagEdit, "C");
  // Only the tags and the host are typed. Port and flag still hold the untagged entry's 0 and No,
  // and Update stores all three under C.
  Type(tab, tab.impl->hostEdit, "10.0.0.9");
  Press(tab, tab.impl->updateButton);
  EXPECT_EQ(TagLines(tab).back(), "C|10.0.0.9|0|No");
  ClickTag(tab, 1);
  EXPECT_EQ(tab.impl->tagText.value, "A");
  EXPECT_EQ(tab.impl->hostText.value, "10.0.0.2");
  ClickTag(tab, 2);
  Press(tab, tab.impl->deleteButton);
  EXPECT_EQ(TagLines(tab).size(), 3u);

  // The save stores the new and the removed entries, nothing else.
  Show<QVFormAdminAbout>(page, QVFormAdmin::kAboutId);
  EXPECT_EQ(Keys(SettledRequests()),
            (std::vector<std::string>{"SRV_Ip_News=C|10.0.0.9", "SRV_Port_News=C|0", "SRV_SSL_News=C|0"}));
  // Entries are keyed by their set of tags, so A/B is looked up as the set of A and B. The
  // requests above name only C's values; the removal is checked here.
  EXPECT_EQ(servers.Find("News")->ip->entries.count({"A", "B"}), 0u);
  EXPECT_EQ(servers.Find("News")->ip->entries.at({"C"}), "10.0.0.9");
}

TEST_F(AdminServersTest, ASaveMovesOnlyAChangedConnectionAndMovesItBackAgain) {
  LogInWithQuotes();
  nbsim::QuoteServer second;
  const uint16_t secondPort = second.Start(0);
  ASSERT_NE(secondPort, 0);
  // The first server's port is read from the running service, to be typed in again later.
  const uint16_t firstPort = app_->QuoteService()->GetPort();
  QVFormAdmin& page = Open();
  SettledRequests();
  QVFormAdminServers& tab = ShowServers(page);
  Show<QVFormAdminAbout>(page, QVFormAdmin::kAboutId);
  EXPECT_EQ(Keys(SettledRequests()), std::vector<std::string>{}) << "an unchanged save stores nothing";
  // No session on the second server yet, so the single login counted further down can only come
  // from the move.
  EXPECT_EQ(second.Sessions(), 0);

  ShowServers(page);
  ClickServer(tab, "Quote");
  Type(tab, tab.impl->portEdit, std::to_string(secondPort));
  Press(tab, tab.impl->updateButton);
  Show<QVFormAdminAbout>(page, QVFormAdmin::kAboutId);
  EXPECT_EQ(Keys(SettledRequests()), (std::vector<std::string>{"SRV_Port_Quote=" + std::to_string(secondPort)}));
  // The service has the new port as soon as the tab is left; the login to the new server follows
  // later and has to be waited for.
  EXPECT_EQ(app_->QuoteService()->GetPort(), secondPort);
  EXPECT_TRUE(apptest::PumpUntil([&] { return second.CountRequests("OQ") == 1; }))
      << "the quote connection logs in to the second server";

  // Changed back within the same dialog: the connection follows.
  ShowServers(page);
  // The Quote row is still the one in the editor after the tab was left and shown again, so no
  // click is needed.
  Type(tab, tab.impl->portEdit, std::to_string(firstPort));
  Press(tab, tab.impl->updateButton);
  // The save has to compare with the address saved last. Compared with the one from when the
  // dialog was opened, the first port would look unchanged and the connection would stay on the
  // second server.
  PressOK();
  EXPECT_EQ(app_->QuoteService()->GetPort(), firstPort);
  // Two logins on the first server: the one at the start and the one after moving back.
  EXPECT_TRUE(apptest::PumpUntil([&] { return quotes_.CountRequests("OQ") == 2; })) << "and to the first one again";
}

TEST_F(AdminServersTest, StopAndDisconnectLogTheQuoteConnectionOffFirstAndGoStartsIt) {
  LogInWithQuotes();
  QVFormAdmin& page = Open();
  QVFormAdminServers& tab = ShowServers(page);
  ClickServer(tab, "Quote");
  Service* quote = app_->QuoteService();
  Press(tab, tab.impl->stopButton);
  // The server must receive the reason text while the connection is still up, so the log-off has
  // to be sent before the connection is closed.
  EXPECT_TRUE(quotes_.WaitForRequest("OTManual Stop - Admin Tab|"));
  EXPECT_TRUE(apptest::PumpUntil([&] { return !quote->IsConnected(); })) << "then the connection ends";
  // This flag is what separates the two buttons: Stop clears it and Start is needed to log in
  // again, while Disconnect ends only the connection and leaves it set.
  EXPECT_FALSE(quote->Impl()->started.load());
  Press(tab, tab.impl->startButton);
  EXPECT_TRUE(apptest::PumpUntil([&] { return quotes_.CountRequests("OQ") == 2; })) << "logged in again";
  Press(tab, tab.impl->disconnectButton);
  EXPECT_TRUE(quotes_.WaitForRequest("OTManual Disconnect - Admin Tab|"));
  EXPECT_TRUE(quote->Impl()->started.load()) << "a disconnect leaves the service started";

  // A row without a connection ignores the three.
  ClickServer(tab, "Control");
  // Nothing is compared here; the presses only have to pass without a connection behind the row.
  Press(tab, tab.impl->stopButton);
  Press(tab, tab.impl->startButton);
}

TEST_F(AdminServersTest, AnExecutorRowsNewAddressGoesThroughTheApplication) {
  LogInWithQuotes();
  ASSERT_NE(app_->ExecutorService(), nullptr);
  QVFormAdmin& page = Open();
  QVFormAdminServers& tab = ShowServers(page);
  // Searching backwards from position 0 can match only at the start, so this tests for the prefix.
  // The rest of the name depends on the executor and is left open.
  ASSERT_EQ(tab.impl->rows.front()->name.rfind("Executor_", 0), 0u);
  ClickServer(tab, tab.impl->rows.front()->name);
  Type(tab, tab.impl->hostEdit, "127.0.0.1");
  Type(tab, tab.impl->portEdit, "6001");
  Press(tab, tab.impl->updateButton);
  PressOK();
  // Port and host are read right after OK without waiting: the application has taken over the
  // address by then. Whether anything answers there is not part of the test.
  EXPECT_EQ(app_->ExecutorService()->GetPort(), 6001);
  EXPECT_EQ(app_->ExecutorService()->GetHost(), "127.0.0.1");
}

// The executor runs on the start-up settings' address when the configuration names none:
// its row shows that address, not an empty host and port 0; a row with a stored address
// shows that one. Saving changes nothing.
TEST_F(AdminServersTest, AnExecutorWithoutAStoredAddressShowsTheOneItRunsOn) {
  LogInWithQuotes();
  ASSERT_NE(app_->ExecutorService(), nullptr);
  // The address is set before the page is opened, so that the row finds it on the running service
  // when it is built.
  app_->ExecutorService()->Configure("127.0.0.1", 6123, false, false);
  QVFormAdmin& page = Open();
  QVFormAdminServers& tab = ShowServers(page);
  CListCtrl& list = tab.impl->serverList;
  ASSERT_EQ(list.GetItemText(0, 0).rfind("Executor_", 0), 0u);
  EXPECT_EQ(list.GetItemText(0, 1), "127.0.0.1");
  EXPECT_EQ(list.GetItemText(0, 2), "6123");
  EXPECT_EQ(list.GetItemText(0, 3), "No");
  const int quote = RowOf(tab, "Quote");
  EXPECT_EQ(list.GetItemText(quote, 1), "127.0.0.1");
  // The quote port is chosen at run time, so the test can only require that the stored one is
  // shown and not 0.
  EXPECT_NE(list.GetItemText(quote, 2), "0");
  PressOK();
  // Had the save written the row's missing settings as an empty host and port 0, the executor
  // would have been moved off 6123.
  EXPECT_EQ(app_->ExecutorService()->GetPort(), 6123);
  EXPECT_EQ(app_->ExecutorService()->GetHost(), "127.0.0.1");
}

// Two executor links show two rows over the same address settings: an edit in one of them is
// stored and moves the executor; the other row, untouched, does not write its old address
// back over it.
TEST_F(AdminServersTest, TwoExecutorLinksEachHaveARowAndAnEditInOneIsKept) {
  LogInWithQuotes();
  ASSERT_NE(app_->ExecutorService(), nullptr);
  for (const auto& [account, name] : {std::pair{"ACC1", "East"}, std::pair{"ACC2", "West"}}) {
    ExecutorLink link;
    link.name = name;
    // The number comes from the fourth character of the account: ACC1 gives 1 and ACC2 gives 2.
    link.first = account[3] - '0';
    app_->Links().AddLink(account, std::move(link));
  }
  QVFormAdmin& page = Open();
  QVFormAdminServers& tab = ShowServers(page);
  // A hard check, since the next lines index the first two rows.
  ASSERT_GE(tab.impl->rows.size(), 2u);
  EXPECT_EQ(tab.impl->rows[0]->name, "Executor_East");
  EXPECT_EQ(tab.impl->rows[1]->name, "Executor_West");
  SettledRequests();
  ClickServer(tab, "Executor_East");
  Type(tab, tab.impl->hostEdit, "127.0.0.1");
  Type(tab, tab.impl->portEdit, "6002");
  Press(tab, tab.impl->updateButton);
  PressOK();
  EXPECT_EQ(app_->ExecutorService()->GetPort(), 6002);
  EXPECT_EQ(app_->ExecutorService()->GetHost(), "127.0.0.1");
  // Both rows stand for the one "Order" server. If West also stored the address it was built with,
  // the old port could replace 6002 here.
  EXPECT_EQ(QVConfig::current->Servers().Find("Order")->port->GetCurrent(), 6002);
  EXPECT_EQ(QVConfig::current->Servers().Find("Order")->ip->GetCurrent(), "127.0.0.1");
  const auto keys = Keys(SettledRequests());
  // Only the port's key is looked for; which other keys the save sends is left open.
  EXPECT_NE(std::find(keys.begin(), keys.end(), "SRV_Port_Order=6002"), keys.end());
}

}  // namespace
