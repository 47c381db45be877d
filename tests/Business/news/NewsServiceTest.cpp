// The news service against the simulated news server over loopback: the opening
// messages, every reply kind with its edge cases, story texts as HTML, malformed and
// unknown lines, and the HTML flag across a reconnection.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Business/news/NewsMessages.h"
#include "Business/news/ServiceNews.h"
#include "net/InternalMessages.h"
#include "net/NetEnvironment.h"
#include "runtime/AppRuntime.h"
#include "runtime/ObserverSet.h"
#include "runtime/Strand.h"
#include "runtime/WindowThreadPort.h"
#include "sim/NewsServer.h"
#include "tests/support/NetLogLines.h"
#include "tests/support/QueuePump.h"
#include "tests/support/MessageRecorder.h"
#include "tests/net/ServiceStrands.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::ObserverSet;

using nbnet::EditMessage;
using nbrt::ObserverQueue;
namespace InternalMessages = nbnet::InternalMessages;
using nbnet::MakeMessage;
using nbnet::MessageOf;

using nbrt::StrandPtr;

namespace NewsMessages = nbnews::NewsMessages;
using nbnews::ServiceNews;
using nbnews::ServiceNewsDetails;
using nbnews::StoryTextToHtml;

namespace {

using namespace NewsMessages;
using nbtest::PumpPending;
using nbtest::PumpUntil;

// Runs on the queue it is given, here the strand's own, so messages are recorded in the order the
// strand handles them.
class NewsRecorder : public nbtest::MessageRecorder {
 public:
  explicit NewsRecorder(std::shared_ptr<ObserverQueue> q) : MessageRecorder(std::move(q), "NewsRecorder") {}
};

// Attaches a recorder for all messages before the service is started. Tests then compare what the
// recorder saw with what the server was sent, and choose for themselves when to connect.
class NewsServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nettest::OpenServiceStrands(strand_, side_);
    sim_.SetExpectedVersion("1.2.3");
    port_ = sim_.Start(0);
    ASSERT_NE(port_, 0);
    service_ = std::make_shared<ServiceNews>(strand_);
    service_->SetLoginIdentity("TRADER1", "1.2.3");
    all_ = std::make_unique<NewsRecorder>(strand_->Queue());
    service_->Attach(all_.get(), {ObserverSet::kAll});
  }
  // The service holds the recorder by a plain pointer, so it has to be stopped and released before
  // the recorder is destroyed.
  void TearDown() override {
    nettest::StopAndRelease(service_);
    all_.reset();
    nbnet::Net().sideQueue.reset();
  }
  void Connect(int session = 1) {
    // The counts are taken before anything is started, and the waits below look for growth over
    // them. The same function therefore works for a first connection and for a later one, when the
    // recorder already holds earlier replies.
    const int logins = all_->Count(kRspLogin), heads = all_->Count(kRspHeadlinesResponse);
    const size_t live = sim_.CountRequests("QD");
    if (session == 1) {
      service_->Configure("127.0.0.1", port_, false, false);
      service_->Start();
    } else {
      service_->Reconnect();
    }
    ASSERT_TRUE(PumpUntil([&] { return all_->Count(kRspLogin) == logins + 1; }));
    ASSERT_TRUE(PumpUntil([&] { return all_->Count(kRspHeadlinesResponse) >= heads + 10; }));
    // The live request is the last of the opening messages. Waiting for it at the server means a
    // test that reads the list of requests afterwards sees the complete opening.
    ASSERT_TRUE(PumpUntil([&] { return sim_.CountRequests("QD") == live + 1; }));
  }
  // The server drops the connection; the service connects and logs in again.
  void Reconnect() {
    // Taken before the disconnect, so a loss that is reported quickly is still counted as new.
    const int lost = all_->Count(InternalMessages::kConnectionLost);
    sim_.Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return all_->Count(InternalMessages::kConnectionLost) == lost + 1; }));
    Connect(2);
  }
  // Sends bytes and waits until the service has seen a story reply numbered `marker` after them.
  void SendThenMark(const std::string& bytes, int32_t marker) {
    // The marker goes out in the same send, behind the bytes. The connection keeps their order, so
    // once the marker's reply is recorded, everything before it has been parsed. A marker must not
    // be used twice in one test: the recorder keeps old replies, and the wait would end at once.
    ASSERT_TRUE(sim_.Send(bytes + nbsim::NewsServer::StoryLine(marker, "")));
    ASSERT_TRUE(PumpUntil([&] {
      for (auto* m : all_->All<MsgRspNewsResponse>(kRspNewsResponse))
        if (m->requestNumber == marker) return true;
      return false;
    }));
  }
  // Gives the first recorded reply with this number, or null if there is none yet. Numbers have to
  // be unique within a test for the same reason.
  const MsgRspNewsResponse* Story(int32_t number) {
    for (auto* m : all_->All<MsgRspNewsResponse>(kRspNewsResponse))
      if (m->requestNumber == number) return m;
    return nullptr;
  }

  nbtest::NetLogLines log_;
  nbsim::NewsServer sim_{7};
  uint16_t port_ = 0;
  StrandPtr strand_, side_;
  std::shared_ptr<ServiceNews> service_;
  std::unique_ptr<NewsRecorder> all_;
};

TEST_F(NewsServiceTest, OpensWithLoginGeneralQueryAndLiveRequestInOrder) {
  Connect();
  std::vector<std::string> r = sim_.Requests();
  // Stops the test before the indexing below if a request is missing. The exact count is checked
  // afterwards, so an extra request fails as well.
  ASSERT_GE(r.size(), 3u);
  EXPECT_EQ(r[0], "OQNBPD|TRADER1|-|NimBrel|1.2.3|0");
  // An empty symbol makes this the general query. It asks for at most ten headlines and carries
  // tag 1, which the replies below have to echo.
  EXPECT_EQ(r[1], "QS|0|10||1");
  EXPECT_EQ(r[2], "QD");
  EXPECT_EQ(r.size(), 3u);

  // The ten newest headlines, unescaped, with the tag echoed.
  auto heads = all_->All<MsgRspHeadlinesResponse>(kRspHeadlinesResponse);
  ASSERT_EQ(heads.size(), 10u);
  std::vector<nbsim::NewsServer::Headline> seeded = sim_.Headlines();
  for (size_t i = 0; i < heads.size(); ++i) {
    // The server keeps its headlines from oldest to newest but answers newest first, so reply 0 is
    // compared with the last seeded headline, reply 1 with the one before it, and so on.
    const auto& want = seeded[seeded.size() - 1 - i];
    SCOPED_TRACE(want.referenceId);
    EXPECT_EQ(heads[i]->requestTag, 1);
    EXPECT_EQ(heads[i]->symbols, want.symbols);
    EXPECT_EQ(heads[i]->headline, want.headline);
    EXPECT_EQ(heads[i]->instruction, want.instruction);
    EXPECT_EQ(heads[i]->date, want.date);
    EXPECT_EQ(heads[i]->time, want.time);
    EXPECT_EQ(heads[i]->referenceId, want.referenceId);
    EXPECT_EQ(heads[i]->source, want.source);
  }

  // Live headlines after "QD@".
  ASSERT_TRUE(sim_.PushHeadlines(3));
  ASSERT_TRUE(PumpUntil([&] { return all_->Count(kRspHeadlinesUpdate) == 3; }));
  auto updates = all_->All<MsgRspHeadlinesUpdate>(kRspHeadlinesUpdate);
  // The list is read again because the pushed headlines were added to its end.
  seeded = sim_.Headlines();
  EXPECT_EQ(updates.back()->referenceId, seeded.back().referenceId);
  EXPECT_EQ(updates.back()->headline, seeded.back().headline);
}

TEST_F(NewsServiceTest, StoriesArePlainTextInParagraphsOrPassedAsSent) {
  for (int32_t flags : {0, 3}) {
    SCOPED_TRACE(flags);
    // The flags travel in the login reply, so they have to be set before the connection that
    // fetches it. The second round therefore reconnects instead of sending to the open session.
    sim_.SetLoginFlags(flags);
    if (flags)
      Reconnect();
    else
      Connect();
    EXPECT_EQ(service_->Details().HtmlStories(), flags != 0);
    // The recorder keeps the replies of the first round. Starting the second round at 100 gives
    // its stories the numbers 107 to 112, apart from the earlier 7 to 12.
    const int32_t base = flags ? 100 : 0;
    // Both columns have the wire escapes undone, so \40 becomes @ and \7C becomes |. Only the
    // plain column gets paragraphs, one for each line, and an empty story stays empty. The code
    // 00110000 lies just beyond the last Unicode character, U+10FFFF, and turns into the
    // replacement character.
    struct Case {
      std::string rest;  // after the number and its separator, "@" excluded
      std::string plain, html;
    } cases[] = {
        {"hello|", "<p>hello</p>", "hello"},
        {"", "", ""},
        {"|", "", ""},
        {"a\\40b\\7C<b>&|", "<p>a@b|<b>&</p>", "a@b|<b>&"},  // markup stays markup
        {"abc\r\ndef|", "<p>abc</p>\r\n<p>def</p>", "abc\r\ndef"},
        {"\\U00110000|", "<p>\xEF\xBF\xBD</p>", "\xEF\xBF\xBD"},
    };
    std::string bytes;
    for (size_t i = 0; i < std::size(cases); ++i)
      bytes += "NR" + std::to_string(base + 7 + i) + "|" + cases[i].rest + "@";
    SendThenMark(bytes, base + 99);
    for (size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE(cases[i].rest);
      const MsgRspNewsResponse* m = Story(base + 7 + static_cast<int32_t>(i));
      ASSERT_TRUE(m);
      EXPECT_EQ(m->story, flags ? cases[i].html : cases[i].plain);
    }
  }
}

// Only the lowest bit of the flag field decides about HTML: 1 and 5 switch it on, 2 switches it
// off.
TEST_F(NewsServiceTest, LoginFlagParsesWithOrWithoutFinalSeparatorAndClearsOnReconnect) {
  sim_.SetLoginFlags(1);
  Connect();
  ASSERT_TRUE(service_->Details().HtmlStories());
  SendThenMark("ORa|b|2|c@", 1);
  EXPECT_FALSE(service_->Details().HtmlStories());
  SendThenMark("ORa|b|5|c|@", 2);
  EXPECT_TRUE(service_->Details().HtmlStories());
  // One login reply came from connecting and two were sent by hand, one ending in a separator and
  // one without. All three were accepted.
  EXPECT_EQ(all_->Count(kRspLogin), 3);
  // A reconnection clears the flag before any login reply.
  sim_.SetAnswerLogins(false);
  const int lost = all_->Count(InternalMessages::kConnectionLost);
  sim_.Disconnect();
  ASSERT_TRUE(PumpUntil([&] { return all_->Count(InternalMessages::kConnectionLost) == lost + 1; }));
  service_->Reconnect();
  // Wait for the second live request, since Connect cannot be used here: it would wait for a login
  // reply that never comes.
  ASSERT_TRUE(PumpUntil([&] { return sim_.CountRequests("QD") == 2; }));
  EXPECT_FALSE(service_->Details().HtmlStories());
  // A story read in the new session shows that handling ordinary replies does not bring the flag
  // back.
  SendThenMark("", 3);
  EXPECT_FALSE(service_->Details().HtmlStories());
}

TEST_F(NewsServiceTest, MalformedLinesLogOnceUnknownAndShortOnesDropSilently) {
  Connect();
  struct Case {
    const char* line;
    bool logged;
  } cases[] = {
      {"QUAAPL|text|AB|12/01/2026|10:00:00|R1|DJ", true},  // two-character instruction byte
      {"QRx|AAPL|t|A|d|t|r|s", true},                       // tag that does not read
      {"QR1|AAPL|t|A|d", true},                             // ends inside the fields
      {"NRseven|hello|", true},
      {"ORa|b", true},
      {"ZZ1|2|3", false},
      {"Q", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The log is compared before and after each line, so a line that is logged twice fails just as
    // one that is not logged at all.
    const size_t before = log_.Count("Exception:");
    // Static, so that it keeps its value from one pass to the next: the markers run from 501 to
    // 508 and none is repeated.
    static int32_t marker = 500;
    SendThenMark(std::string(c.line) + "@", ++marker);
    EXPECT_EQ(log_.Count("Exception:"), before + (c.logged ? 1 : 0));
  }
  // Matches the five cases marked as logged, so each of those entries names the codec and the
  // silent cases add none.
  EXPECT_EQ(log_.Count("ServiceNewsDetails"), 5u);
  // The connection stays open and parses on.
  EXPECT_TRUE(service_->IsConnected());
  const int before = all_->Count(kRspHeadlinesUpdate);
  // An ordinary headline after all the bad lines shows that none of them left the parser in the
  // middle of a message. Its escapes \5C and \7C stand for a backslash and a bar.
  SendThenMark("QUAAPL;MSFT|up \\5C\\7C|B|12/01/2026|10:00:00|R9|DJ@", 900);
  ASSERT_EQ(all_->Count(kRspHeadlinesUpdate), before + 1);
  const auto* u = all_->All<MsgRspHeadlinesUpdate>(kRspHeadlinesUpdate).back();
  EXPECT_EQ(u->headline, "up \\|");
  EXPECT_EQ(u->symbols, "AAPL;MSFT");
  EXPECT_EQ(u->instruction, 'B');
}

TEST_F(NewsServiceTest, RequestFormsAndStoryNumbers) {
  struct Case {
    std::function<NBPtr::buffer_ptr()> make;
    const char* wire;
  } cases[] = {
      {[] {
         auto p = MakeMessage<MsgReqLogin>();
         auto* m = EditMessage<MsgReqLogin>(p);
         m->clientCode = "NBPD";
         m->traderId = "T";
         m->third = "a|b@c\\";
         m->applicationName = "NimBrel";
         m->version = "9";
         return p;
       },
       "OQNBPD|T|a\\7Cb\\40c\\5C|NimBrel|9|0@"},
      {[] {
         auto p = MakeMessage<MsgReqHeadlinesStatic>();
         auto* m = EditMessage<MsgReqHeadlinesStatic>(p);
         m->symbol = "IBM";
         m->firstLimit = 30;
         m->headlineLimit = 50;
         m->requestTag = 2;
         return p;
       },
       "QSIBM|30|50||2@"},
      {[] { return MakeMessage<MsgReqHeadlinesDynamic>(); }, "QD@"},
      {[] {
         auto p = MakeMessage<MsgReqNewsStatic>();
         auto* m = EditMessage<MsgReqNewsStatic>(p);
         m->source = "DJ";
         m->referenceId = "R1";
         m->date = "12/01/2026";
         m->requestNumber = 7;
         return p;
       },
       "NSDJ|R1|12/01/2026|7@"},
  };
  // WriteRequest needs no connection, so the wire forms can be compared directly. The login's
  // third field holds a bar, an @ and a backslash, which are sent as \7C, \40 and \5C; sent as
  // they are, the first two would end the field or the message.
  for (const Case& c : cases) {
    std::string out;
    NBPtr::buffer_ptr p = c.make();
    ASSERT_TRUE(ServiceNewsDetails::WriteRequest(MessageOf(p), out));
    EXPECT_EQ(out, c.wire);
  }
  // A request written while the connection is being made waits behind the login.
  {
    // A codec of its own, which has not yet written a login. The service's own codec is left
    // untouched for the connection made below.
    ServiceNewsDetails details(service_.get());
    std::string out;
    NBPtr::buffer_ptr early = cases[1].make(), login = cases[0].make(), live = cases[2].make();
    // Serialize reports success although it writes nothing: the request is kept and follows the
    // login, so the login is the first thing on the wire.
    ASSERT_TRUE(details.Serialize(MessageOf(early), out));
    EXPECT_EQ(out, "");
    ASSERT_TRUE(details.Serialize(MessageOf(login), out));
    EXPECT_EQ(out, std::string(cases[0].wire) + cases[1].wire);
    // Cleared so that the next check sees the live request alone. With the login written, requests
    // pass straight through.
    out.clear();
    ASSERT_TRUE(details.Serialize(MessageOf(live), out));
    EXPECT_EQ(out, "QD@");
  }
  // Story numbers start at 1 and rise by one with each call. The writing of requests above,
  // including one with number 7, does not use any up.
  EXPECT_EQ(service_->TakeStoryNumber(), 1);
  EXPECT_EQ(service_->TakeStoryNumber(), 2);

  // A story request reaches the server, which answers it with the seeded story.
  Connect();
  const auto seeded = sim_.Headlines();
  const auto& h = seeded[0];
  // The number is chosen by the caller and comes back in the reply, which is how Story(42) finds
  // the right one.
  service_->RequestStory(h.source, h.referenceId, h.date, 42);
  ASSERT_TRUE(PumpUntil([&] { return Story(42) != nullptr; }));
  EXPECT_EQ(Story(42)->story, StoryTextToHtml(h.story));
  // The seeded story contains markup and the characters that are escaped on the wire. They arrive
  // unchanged, so the escaping is undone and the markup is not turned into text.
  EXPECT_NE(Story(42)->story.find("<i>|@\\"), std::string::npos);
}

}  // namespace
