// Wire forms of the configuration server's messages.
#include <gtest/gtest.h>

#include "ConfigTestSupport.h"
#include "config/AdminMessages.h"
#include "config/ConfigMessages.h"
#include "config/ConfigValueAggregate.h"
#include "config/ConfigWire.h"
#include "config/ConfigServiceDetails.h"
#include "config/ServiceConfig.h"
#include "config/QVConfig.h"
#include "net/InternalMessages.h"
#include "tests/support/FakeConfigHosts.h"

#include <sstream>
#include <string_view>
#include <vector>

namespace NBPtr = nbrt::NBPtr;

using nbconfig::ConfigRow;
using nbconfig::ConfigRows;
using nbconfig::ConfigServiceDetails;
using nbconfig::ConfigValueMapStringTo;
using nbconfig::ConfigValueString;
using nbconfig::KeyPath;
using nbconfig::MakeMsgReqReconnect;
using nbconfig::MakeMsgReqReconnect2;
using nbconfig::QVConfig;
using nbconfig::RowFields;
namespace AdminMessages = nbconfig::AdminMessages;
namespace BroadcastMessages = nbconfig::BroadcastMessages;
namespace configwire = nbconfig::configwire;

using nbnet::MakeMessage;
using nbnet::MessageOf;

namespace {

using namespace nbconfig::ConfigMessages;

std::string Wire(const NBPtr::buffer_ptr& m) {
  std::string out;
  EXPECT_TRUE(ConfigServiceDetails::EncodeRequest(MessageOf(m), out));
  return out;
}

TEST(ConfigCodec, RequestsInTheirExactWireForm) {
  cfgtest::MainStrand();
  const std::string omega = "\xCF\xB6";  // the row escape marker
  struct Case {
    NBPtr::buffer_ptr message;
    std::string wire;
  } cases[] = {
      {MakeMsgReqReconnect("jo|e", "p@ss", "host", "10.0.0.1", "10.0.0.2;"),
       "LI|jo" + omega + "7Ce|p" + omega + "40ss|host|10.0.0.1|10.0.0.2;@"},
      {MakeMsgReqReconnect2("joe", "pw", "h", "1.2.3.4", "", {{7, -1}, {8, 9}}), "LI|joe|pw|h|1.2.3.4||2|7|-1|8|9@"},
      {MakeMessage<MsgReqUpdate>("joe", ConfigRow{"ShaveAmounts", "AAPL", "0.05"}), "UP|joe|ShaveAmounts|AAPL|0.05@"},
      {MakeMessage<MsgReqUpdate>("joe", ConfigRow{"Text", "a|b@c" + omega}),
       "UP|joe|Text|a" + omega + "7Cb" + omega + "40c" + omega + "u03F6@"},
      {MakeMessage<MsgReqDelete>("joe", KeyPath{"ShaveAmounts", "AAPL"}), "DE|joe|ShaveAmounts|AAPL@"},
      {MakeMessage<MsgReqMassiveUpdate>("joe", ConfigRows{{"M", ""}, {"A", "1", "x"}}), "MU|joe|2|M||3|A|1|x@"},
      {MakeMessage<MsgReqBasicToken>("joe"), "TK|joe@"},
      {MakeMessage<MsgReqServiceIp>("joe", "10.0.0.1", "Q"), "SI|joe|10.0.0.1|Q@"},
      {MakeMessage<MsgReqPing>("LOGOUT"), "PG|LOGOUT@"},
  };
  cases[1].wire.replace(0, 2, "L2");
  for (auto& c : cases) EXPECT_EQ(Wire(c.message), c.wire);
}

TEST(ConfigCodec, ServerMessagesParseAndMalformedOnesAreDropped) {
  cfgtest::MainStrand();
  const std::string omega = "\xCF\xB6";
  auto row = ConfigServiceDetails::ParseText("RW|Text|a" + omega + "7Cb|");
  ASSERT_TRUE(row);
  EXPECT_EQ(static_cast<const MsgRspUpdate*>(MessageOf(row))->fields, (ConfigRow{"Text", "a|b", ""}));
  EXPECT_EQ(MessageOf(ConfigServiceDetails::ParseText("EN"))->type, kRspEnd);
  auto login = ConfigServiceDetails::ParseText("LR|A|Logged in");
  ASSERT_TRUE(login);
  EXPECT_EQ(static_cast<const MsgRspLogin*>(MessageOf(login))->status, 'A');
  EXPECT_EQ(MessageOf(login)->text, "Logged in");
  auto links = ConfigServiceDetails::ParseText("L2R|5|x|A|6||D|7|y|D");
  ASSERT_TRUE(links);
  auto* l = static_cast<const MsgRspReconnect2*>(MessageOf(links));
  ASSERT_EQ(l->entries.size(), 3u);
  EXPECT_EQ(l->entries[1].linkId, 6);
  EXPECT_EQ(l->deniedCount, 2);
  auto fd = ConfigServiceDetails::ParseText("FD|Logged in elsewhere|M");
  ASSERT_TRUE(fd);
  EXPECT_EQ(static_cast<const MsgReqForcedDisconnect*>(MessageOf(fd))->kind, "M");
  EXPECT_EQ(static_cast<const MsgReqForcedDisconnect*>(MessageOf(fd))->reason, "Logged in elsewhere");
  EXPECT_EQ(static_cast<const MsgReqForcedDisconnect*>(MessageOf(fd))->userId, "");
  auto tok = ConfigServiceDetails::ParseText("TR|a|r|t");
  ASSERT_TRUE(tok);
  EXPECT_EQ(static_cast<const MsgRspBasicToken*>(MessageOf(tok))->refreshToken, "r");

  auto pong = ConfigServiceDetails::ParseText("PR|LOGOUT");
  ASSERT_TRUE(pong);
  EXPECT_EQ(MessageOf(pong)->type, kRspPing);
  EXPECT_EQ(MessageOf(pong)->text, "LOGOUT");
  auto last = ConfigServiceDetails::ParseText("LT|17000000000000000");
  ASSERT_TRUE(last);
  EXPECT_EQ(static_cast<const MsgRspLastTimestamp*>(MessageOf(last))->time, 17000000000000000);
  EXPECT_EQ(MessageOf(ConfigServiceDetails::ParseText("LT"))->type, kRspLastTimestamp);

  for (const char* bad : {"PR", "LT|12x", "RW", "XX|1", "LR", "L2R|x|v|A", "L2R|1|v", "FD|only", "TR|a|b", "RW|k|v" "\xCF\xB6" "Z"})
    EXPECT_FALSE(ConfigServiceDetails::ParseText(bad)) << bad;
}

TEST(ConfigCodec, AdministratorTextsAndTheirMalformedForms) {
  cfgtest::MainStrand();
  auto history = ConfigServiceDetails::ParseText("AH|Early close|ADMIN|17000000000000000");
  ASSERT_TRUE(history);
  auto* h = static_cast<const BroadcastMessages::MsgRspAdminHistory*>(MessageOf(history));
  EXPECT_EQ(h->text, "Early close");
  EXPECT_EQ(h->source, "ADMIN");
  EXPECT_EQ(h->time, 17000000000000000);
  EXPECT_EQ(MessageOf(ConfigServiceDetails::ParseText("AE"))->type, BroadcastMessages::kRspAdminHistoryEnd);
  std::string wire = configwire::Encode(configwire::kAdminInfo, {"a|b@c"});
  wire.pop_back();  // the terminator
  auto info = ConfigServiceDetails::ParseText(wire);
  ASSERT_TRUE(info);
  EXPECT_EQ(MessageOf(info)->type, AdminMessages::kRspInfo);
  EXPECT_EQ(MessageOf(info)->text, "a|b@c");
  auto logoff = ConfigServiceDetails::ParseText("AO|0|t1|t2");
  ASSERT_TRUE(logoff);
  auto* o = static_cast<const AdminMessages::MsgRspLogoff*>(MessageOf(logoff));
  EXPECT_FALSE(o->flag);
  EXPECT_EQ(o->text2, "t2");
  for (const char* bad : {"AH", "AH|t|s|12x", "AI", "AO", "AO|2", "AO|yes"})
    EXPECT_FALSE(ConfigServiceDetails::ParseText(bad)) << bad;
}

TEST(ConfigCodec, LoginsAndTokenRepliesAreNeverTraced) {
  cfgtest::MainStrand();
  ConfigServiceDetails d(nullptr);
  EXPECT_TRUE(d.IsTraceSuppressed(MessageOf(MakeMsgReqReconnect("a", "secret", "h", "1", ""))));
  EXPECT_TRUE(d.IsTraceSuppressed(MessageOf(MakeMsgReqReconnect2("a", "secret", "h", "1", "", {}))));
  EXPECT_TRUE(d.IsTraceSuppressed(MessageOf(ConfigServiceDetails::ParseText("TR|a|r|t"))));
  EXPECT_FALSE(d.IsTraceSuppressed(MessageOf(ConfigServiceDetails::ParseText("RW|k|v"))));
  // The password change and the settings copy carry passwords too.
  EXPECT_TRUE(d.IsTraceSuppressed(MessageOf(MakeMessage<MsgReqChangePassword>("old", "new"))));
  EXPECT_TRUE(d.IsTraceSuppressed(MessageOf(MakeMessage<MsgReqCopySettings>("desk", "pw"))));
}

TEST(ConfigCodec, PasswordChangeAndSettingsCopyOnTheWire) {
  cfgtest::MainStrand();
  ConfigServiceDetails d(nullptr);
  std::string out;
  ASSERT_TRUE(d.EncodeRequest(MessageOf(MakeMessage<MsgReqChangePassword>("o|ld", "n@w")), out));
  ASSERT_TRUE(d.EncodeRequest(
      MessageOf(MakeMessage<MsgReqCopySettings>("desk2", "p|w", uint16_t{0x0C}, ConfigRows{{"A", "1"}, {"M", "k", "v|w"}})),
      out));
  // The copy carries its categories and the rows as a bulk update does.
  EXPECT_EQ(out, configwire::Encode(configwire::kPasswordChange, {"o|ld", "n@w"}) +
                     configwire::Encode(configwire::kCopySettings,
                                        {"desk2", "p|w", "12", "2", "A", "1", "3", "M", "k", "v|w"}));
  struct Case {
    const char* text;
    uint32_t type;
    bool accepted;
    const char* message;
  } cases[] = {{"PWR|A|Password changed", kRspChangePassword, true, "Password changed"},
               {"PWR|R|Too short", kRspChangePassword, false, "Too short"},
               {"CSR|A|Settings copied to desk2", kRspCopySettings, true, "Settings copied to desk2"},
               {"CSR|R", kRspCopySettings, false, ""}};
  for (const Case& c : cases) {
    auto m = ConfigServiceDetails::ParseText(c.text);
    ASSERT_TRUE(m) << c.text;
    auto* a = static_cast<const MsgRspAnswer*>(MessageOf(m));
    EXPECT_EQ(a->type, c.type) << c.text;
    EXPECT_EQ(a->accepted, c.accepted) << c.text;
    EXPECT_EQ(a->text, c.message) << c.text;
  }
  for (const char* bad : {"PWR", "PWR|", "CSR|AA|x"}) EXPECT_FALSE(ConfigServiceDetails::ParseText(bad)) << bad;
}

// Rows of a keyed setting loaded in key order (each entry added past the last) give the same
// store as the same rows after an entry out of order, which the store indexes at once: odd
// values, a repeated key (the later row wins) and lines that are dropped.
TEST(ConfigCodec, RowsInKeyOrderLoadAsRowsInAnyOrder) {
  cfgtest::MainStrand();
  const std::string omega = "\xCF\xB6";
  const std::string longText(300, 'L');
  const auto row = [](const std::string& key, const std::string& text) {
    return configwire::Encode(configwire::kRow, {"Big", key, text});
  };
  struct Case {
    std::string wire;
    const char* key;    // the entry the row names
    const char* found;  // its text once every row is in; null: no entry
  };
  const Case cases[] = {
      {row("A1", "plain"), "A1", "plain"},
      {row("A2", ""), "A2", "second"},  // repeated below
      {row("A3", "a|b@c\r\n\\" + omega), "A3", nullptr},
      {row("A4", longText), "A4", nullptr},
      {row("A5", "\xC3\xA9t\xC3\xA9"), "A5", "\xC3\xA9t\xC3\xA9"},
      {row("A2", "second"), "A2", "second"},
      {row("A6", "x"), "A6", "y"},
      {row("A6", "y"), "A6", "y"},
      {"RW|Big|A7|bad" + omega + "@", "A7", nullptr},  // a malformed escape: no message
      {"RW|Big|A8|" + omega + "ZZ@", "A8", nullptr},
      {"RW|Big|A9|\xFF@", "A9", nullptr},  // not UTF-8: refused
      {"RW|Big|A9x@", "A9x", nullptr},     // no text
  };
  const auto load = [](QVConfig& config, const std::string& wire) {
    ASSERT_EQ(wire.back(), '@');
    NBPtr::buffer_ptr m = ConfigServiceDetails::ParseText(std::string_view(wire).substr(0, wire.size() - 1));
    if (m) config.HandleMessage(MessageOf(m));
  };
  struct Tree {
    QVConfig config{"rows", false, nbtest::QuietSectionHosts()};
    ConfigValueMapStringTo<ConfigValueString> map{&config, "Big"};
    Tree() { config.Register(&map); }
  };
  Tree inOrder, outOfOrder;
  load(outOfOrder.config, row("Z0", "first"));
  for (const Case& c : cases) {
    load(inOrder.config, c.wire);
    load(outOfOrder.config, c.wire);
  }
  load(inOrder.config, row("Z0", "first"));
  for (Tree* t : {&inOrder, &outOfOrder}) {
    SCOPED_TRACE(t == &inOrder ? "in key order" : "after an entry out of order");
    EXPECT_EQ(t->map.Keys(), (std::vector<std::string>{"A1", "A2", "A3", "A4", "A5", "A6", "Z0"}));
    for (const Case& c : cases) {
      const ConfigValueString* v = t->map.Find(c.key);
      const bool kept = c.found || std::string_view(c.key) == "A3" || std::string_view(c.key) == "A4";
      ASSERT_EQ(v != nullptr, kept) << c.key;
      if (c.found) EXPECT_EQ(v->value, c.found) << c.key;
    }
    EXPECT_EQ(t->map.Find("A3")->value, "a|b@c\r\n\\" + omega);
    EXPECT_EQ(t->map.Find("A4")->value, longText);
  }
  std::ostringstream a, b;
  inOrder.map.WriteRows(a);
  outOfOrder.map.WriteRows(b);
  EXPECT_EQ(a.str(), b.str());
}

}  // namespace

// Texts added one after another to one batch hold, row by row, the fields ParseText gives
// each alone; a malformed row leaves nothing behind, and other texts are not rows.
TEST(ConfigCodec, ABatchHoldsTheRowsParseTextMakesOneByOne) {
  cfgtest::MainStrand();
  const std::string omega = "\xCF\xB6";
  const std::string texts[] = {
      "RW|Big|A1|plain",
      "RW|Big|A2|bad" + omega + "ZZ",  // a malformed escape
      "RW|Big|A3|a" + omega + "7Cb",
      "RW|Big|A4|1|2|3|4|5|6",  // more fields than a short row holds in place
      "RW|",
      "RW",
      "RW|Big|A5|" + omega + "ZZ|x",
      "EN",
      "RWX|a",
      "RW|Big|A6|" + std::string(300, 'L'),
      "RW|Big|A7|\xFF",  // not UTF-8: a row all the same, refused by the root
  };
  MsgRspRows batch;
  std::vector<std::vector<std::string>> expected;
  for (const std::string& t : texts) {
    NBPtr::buffer_ptr alone = ConfigServiceDetails::ParseText(t);
    auto* row = dynamic_cast<const MsgRspUpdate*>(MessageOf(alone));
    const size_t fieldsBefore = batch.fields.size();
    const auto took = ConfigServiceDetails::AddRow(batch, t, 4096);
    if (row) {
      EXPECT_EQ(took, ConfigServiceDetails::RowText::kAdded) << t;
      expected.emplace_back(row->fields.begin(), row->fields.end());
    } else if (t.rfind("RW|", 0) == 0) {
      EXPECT_EQ(took, ConfigServiceDetails::RowText::kMalformed) << t;
      EXPECT_EQ(batch.fields.size(), fieldsBefore) << t;
    } else {
      EXPECT_EQ(took, ConfigServiceDetails::RowText::kNotARow) << t;
    }
  }
  ASSERT_EQ(batch.RowCount(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    RowFields r = batch.Row(i);
    EXPECT_EQ(std::vector<std::string>(r.begin(), r.end()), expected[i]) << i;
  }
  const MsgRspRows part(batch, 1, 2);
  ASSERT_EQ(part.RowCount(), 2u);
  EXPECT_EQ(part.Row(1).data(), batch.Row(2).data()) << "a view copies no row";
}
