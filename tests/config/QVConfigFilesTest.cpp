#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config/ConfigMessages.h"
#include "config/ConfigValueAggregate.h"
#include "config/ConfigValueAtomic.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "config/Utf8.h"
#include "net/NetLog.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/NetLogLines.h"
#include "tests/support/RecordingConfigLink.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::ConfigRow;
using nbconfig::ConfigRows;
using nbconfig::ConfigValue;
using nbconfig::ConfigValueBool;
using nbconfig::ConfigValueDouble;
using nbconfig::ConfigValueLong;
using nbconfig::ConfigValueMapStringTo;
using nbconfig::ConfigValueString;
using nbconfig::KeyPath;
using nbconfig::LineToRow;
using nbconfig::QVConfig;
using nbconfig::kCatInstall;
using nbconfig::kCatRights;
using nbconfig::kCatServer;
using nbconfig::kCatUser;
namespace cfgtext = nbconfig::cfgtext;

namespace {

struct Files : ::testing::Test {
  std::filesystem::path dir;
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("nbcfg_" + std::to_string(::getpid()) + "_" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    ::setenv("NB_DATA_DIR", dir.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("NB_DATA_DIR");
    std::filesystem::remove_all(dir);
  }
  static std::string Slurp(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
};

// A small tree: user settings, a server value, a right and a non-exported value.
struct Tree {
  QVConfig config;
  ConfigValueString text{&config, kCatUser, "Text", "default", true, true, true};
  ConfigValueLong soes{&config, kCatUser, "SoesAutoCancel", 0, true, true, true};
  ConfigValueString server{&config, kCatServer, "VPN", "", true, false, true};
  ConfigValueBool right{&config, kCatRights, "UserRightsDVP", false, true, false, true};
  ConfigValueString hidden{&config, kCatUser, "NotExported", "", false, true, false};
  ConfigValueMapStringTo<ConfigValueDouble> shave{&config, "ShaveAmounts"};
  explicit Tree(std::string owner) : config(std::move(owner), false, nbtest::QuietSectionHosts()) {
    for (ConfigValue* v : std::initializer_list<ConfigValue*>{&text, &soes, &server, &right, &hidden, &shave})
      config.Register(v);
  }
};

// Texts a server, a file or a trader could put in a value: line ends, the row separators,
// the escape marker whole, cut short and followed by what looks like an escape, NUL, and
// bytes that are not UTF-8. Generated texts join a few of these with random bytes.
const std::vector<std::string> kHostile = {
    "\r", "\n", "\r\n", "|", "@", "\xCF\xB6", "\xCF", "\xB6", "\xCF\xB6" "7C", "\xCF\xB6u03", "\xCF\xB6U0001F6",
    std::string(1, '\0'), "x", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xED\xA0\x80", "\xC0\x80", "\xFF", "Key|1\r\nVPN|evil",
};

std::vector<std::string> HostileTexts(size_t generated) {
  std::vector<std::string> texts = kHostile;
  texts.push_back("ends with a line feed\n");
  texts.push_back("");
  std::mt19937 rng(11);
  for (size_t i = 0; i < generated; ++i) {
    std::string t;
    for (int n = static_cast<int>(rng() % 6); n >= 0; --n) {
      if (rng() % 4 == 0)
        t += static_cast<char>(rng() & 0xFF);
      else
        t += kHostile[rng() % kHostile.size()];
    }
    texts.push_back(std::move(t));
  }
  return texts;
}

// Collects the configuration's log lines for one test.
using LogLines = nbtest::NetLogLines;

// The snapshot's rows as a reader of its format sees them: one row a CR LF line.
std::vector<ConfigRow> SnapshotRows(const std::string& body) {
  std::vector<ConfigRow> rows;
  size_t start = body.find("\r\n");
  if (start == std::string::npos) return rows;
  start += 2;
  while (start < body.size()) {
    size_t end = body.find("\r\n", start);
    if (end == std::string::npos) end = body.size();
    ConfigRow row;
    EXPECT_TRUE(LineToRow(std::string_view(body).substr(start, end - start), row));
    rows.push_back(std::move(row));
    start = end + 2;
  }
  return rows;
}

}  // namespace

TEST_F(Files, EveryServerRowSurvivesTheSnapshotOrIsRefusedAsItArrives) {
  LogLines log;
  QVConfig config("demo", false, nbtest::QuietSectionHosts());
  ConfigValueMapStringTo<ConfigValueString> map{&config, "Map"};
  ConfigValueString text{&config, kCatUser, "Text", "", true, true, true};
  config.Register(&map);
  config.Register(&text);

  std::set<ConfigRow> expected;
  size_t refused = 0;
  std::vector<std::string> texts = HostileTexts(400);
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string key = "k" + std::to_string(i) + ":" + texts[(i * 7) % texts.size()];
    ConfigRow row{"Map", key, texts[i]};
    nbconfig::ConfigMessages::MsgRspUpdate m(row);
    config.HandleMessage(&m);
    if (cfgtext::IsValidUtf8(key) && cfgtext::IsValidUtf8(texts[i]))
      expected.insert(row);
    else
      ++refused;
  }
  nbconfig::ConfigMessages::MsgRspUpdate last(ConfigRow{"Text", "a\r\nText|injected"});
  config.HandleMessage(&last);
  expected.insert(ConfigRow{"Text", "a\r\nText|injected"});
  ASSERT_GT(refused, 0u);
  EXPECT_EQ(log.Count("Row refused, not UTF-8"), refused);

  ASSERT_TRUE(config.WriteSnapshot());
  std::vector<ConfigRow> back = SnapshotRows(Slurp(config.SnapshotPath()));
  // Every row written reads back unchanged, in its place, and no other row appears.
  ConfigRows written;
  for (const auto& [key, value] : config.Registry())
    if (value->InSnapshot()) value->CollectRows(KeyPath{key}, written);
  EXPECT_EQ(back, written);
  std::set<ConfigRow> received;
  for (const auto& row : back)
    if (row[0] == "Map" || row[0] == "Text") received.insert(row);
  EXPECT_EQ(received, expected);
}

TEST_F(Files, LayoutRoundTripKeepsEveryTextAndReportsWhatItCannotKeep) {
  std::vector<std::string> texts = HostileTexts(400);
  QVConfig a("demo", false, nbtest::QuietSectionHosts()), b("demo", false, nbtest::QuietSectionHosts());
  ConfigValueMapStringTo<ConfigValueString> mapA{&a, "Map"};
  ConfigValueMapStringTo<ConfigValueString> mapB{&b, "Map"};
  a.Register(&mapA);
  b.Register(&mapB);
  std::map<std::string, std::string> whole;
  size_t cut = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    std::string key = "k" + std::to_string(i) + ":" + texts[(i * 3) % texts.size()];
    mapA.ParseRow(std::vector<std::string>{key, texts[i]});
    if (cfgtext::IsValidUtf8(key) && cfgtext::IsValidUtf8(texts[i]))
      whole[key] = texts[i];
    else
      ++cut;
  }
  ASSERT_GT(cut, 0u);
  std::stringstream s;
  LogLines log;
  a.WriteLayoutText(s, false);
  EXPECT_EQ(log.Count("Layout: bytes that are not UTF-8 left out"), cut);
  ASSERT_TRUE(b.ReadLayoutText(s));
  for (const auto& [key, value] : whole) {
    ASSERT_NE(mapB.Find(key), nullptr) << key;
    EXPECT_EQ(mapB.Find(key)->value, value) << key;
  }
  EXPECT_EQ(mapB.Size(), mapA.Size());  // the cut rows arrive under their cut keys, no more
}

TEST_F(Files, FailedWritesKeepTheEarlierFileAndAreReported) {
  Tree t("demo");
  t.text.Set("first");
  ASSERT_TRUE(t.config.WriteSnapshot());
  const std::string before = Slurp(t.config.SnapshotPath());
  t.text.Set(std::string(4096, 'x'));
  LogLines log;
  {
    FileSizeLimit full(before.size() + 100);
    EXPECT_FALSE(t.config.WriteSnapshot());
  }
  EXPECT_EQ(Slurp(t.config.SnapshotPath()), before);
  EXPECT_EQ(log.Count("Snapshot not written"), 1u);
  size_t files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 1u);
}

TEST_F(Files, SnapshotRowsEscapedPrivateAndNamedSafely) {
  Tree t("../evil/user");
  t.text.Set("a|b@c\xCF\xB6");
  t.soes.Set(99999);
  t.hidden.Set("not in snapshot");
  ASSERT_TRUE(t.config.WriteSnapshot());
  auto path = t.config.SnapshotPath();
  EXPECT_EQ(path.parent_path(), dir);
  EXPECT_EQ(path.filename(), "_._evil_user.nbc");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string body = Slurp(path);
  EXPECT_EQ(body.rfind("Config Snapshot 1\r\n", 0), 0u);
  EXPECT_NE(body.find("SoesAutoCancel|99999\r\n"), std::string::npos);
  EXPECT_NE(body.find("Text|a\xCF\xB6" "7Cb\xCF\xB6" "40c\xCF\xB6u03F6\r\n"), std::string::npos);
  EXPECT_EQ(body.find("not in snapshot"), std::string::npos);

  Tree anonymous("");
  EXPECT_EQ(anonymous.config.SnapshotPath().filename(), "Nimbrel.nbc");
}

TEST_F(Files, LayoutTextRoundTripsExportableValuesOnly) {
  Tree a("demo");
  a.text.Set("x|y\xCF\xB6z");
  a.server.Set("server value");
  a.right.Set(true);
  a.shave.ParseRow(std::vector<std::string>{"ABC", "0.05"});
  std::stringstream s;
  a.config.WriteLayoutText(s, false);
  EXPECT_EQ(s.str().find("VPN"), std::string::npos);
  EXPECT_EQ(s.str().find("UserRightsDVP"), std::string::npos);

  Tree b("demo");
  b.soes.Set(5);  // reset to its default, then set from the text's row
  b.server.Set("kept");
  ASSERT_TRUE(b.config.ReadLayoutText(s));
  EXPECT_EQ(b.text.value, "x|y\xCF\xB6z");
  EXPECT_EQ(b.soes.value, 0);
  EXPECT_EQ(b.server.value, "kept");
  ASSERT_NE(b.shave.Find("ABC"), nullptr);
  EXPECT_EQ(b.shave.Find("ABC")->value, 0.05);
}

// Rows apply in order up to the point where the text stops making rows: the values were
// reset to their defaults first, and the read succeeds.
TEST_F(Files, LayoutTextAppliesEveryRowUpToWhereItStops) {
  struct Case {
    const char* text;
    bool read;
    const char* textValue;
    int64_t soesValue;
  } cases[] = {
      {"Version 2\nText|x\nSoesAutoCancel|7\n", false, "mine", 5},           // wrong header: nothing changes
      {"Version 1\nText|x\nSoesAutoCancel|7", true, "x", 7},                   // last row ended by the input
      {"Version 1\nText|x\nSoes", true, "x", 0},                               // input ends inside a key
      {"Version 1\n|x\nText|y\n", true, "default", 0},                        // an empty key ends the reading
      {"Version 1\nText|bad\xCF\xB6zz\nSoesAutoCancel|7\n", true, "bad", 7},  // a malformed escape ends its field
      {"Version 1\nUnknownKey|1\r\nNotExported|n\nText|x\r\n", true, "x", 0},  // unknown and unexported rows skipped
      {"Version 1\nTextWithoutBar\nText|x\n", true, "x", 0},                   // a line without '|' is skipped
  };
  for (const Case& c : cases) {
    Tree t("demo");
    t.text.Set("mine");
    t.soes.Set(5);
    t.hidden.Set("kept");
    std::istringstream in(c.text);
    EXPECT_EQ(t.config.ReadLayoutText(in), c.read) << c.text;
    EXPECT_EQ(t.text.value, c.textValue) << c.text;
    EXPECT_EQ(t.soes.value, c.soesValue) << c.text;
    EXPECT_EQ(t.hidden.value, "kept") << c.text;
  }
}

// A layout read ends with the sections' after-load pass, as a login does; a refused text runs
// none of it. The window-id allocation is cleared before the rows apply.
TEST_F(Files, LayoutReadRunsTheAfterLoadPass) {
  Tree t("demo");
  std::vector<std::string> calls;
  t.config.AddAfterLoad([&] { calls.push_back("after load:" + t.text.value); });
  t.config.SetLayoutHooks([&] { calls.push_back("clear ids:" + t.text.value); }, [&] { calls.push_back("extra"); });
  t.text.Set("mine");
  std::istringstream refused("Version 2\nText|x\n");
  EXPECT_FALSE(t.config.ReadLayoutText(refused));
  EXPECT_EQ(calls, std::vector<std::string>{});
  std::istringstream ok("Version 1\r\nText|x\r\n");
  ASSERT_TRUE(t.config.ReadLayoutText(ok));
  EXPECT_EQ(calls, (std::vector<std::string>{"clear ids:mine", "after load:x", "extra"}));
}

// The installation's own values (versions, download and usage-upload addresses, the upload
// account) come from the server and stay on this machine: never in the snapshot, an update
// request or a settings export.
TEST_F(Files, InstallationValuesNeverLeaveInASnapshotAnUpdateOrAnExport) {
  QVConfig config("demo", true, nbtest::QuietSectionHosts());
  nbtest::RecordingLink link;
  config.SetServiceLink(&link);
  auto& s = config.Settings();
  ConfigValueString* values[] = {&s.ProductionVersionMac, &s.ManualUrlNimbrel, &s.UpgradeUrlNimbrelMac,
                                 &s.UsageFtpServer,       &s.UsageFtpUser,     &s.UsageFtpPassword};
  for (ConfigValueString* v : values) {
    SCOPED_TRACE(v->Key());
    EXPECT_EQ(v->Category(), kCatInstall);
    v->ParseRow(std::vector<std::string>{"installed-" + v->Key()});
    EXPECT_EQ(v->value, "installed-" + v->Key()) << "read from the server's row";
  }
  EXPECT_TRUE(link.updates.empty()) << link.updates.size() << " rows offered back to the server";

  ASSERT_TRUE(config.WriteSnapshot());
  std::stringstream exported;
  config.WriteLayoutText(exported, false);
  const std::string snapshot = Slurp(config.SnapshotPath());
  for (ConfigValueString* v : values) {
    EXPECT_EQ(snapshot.find(v->Key()), std::string::npos) << v->Key() << " in the snapshot";
    EXPECT_EQ(exported.str().find(v->Key()), std::string::npos) << v->Key() << " in the export";
  }
  EXPECT_EQ(snapshot.find("installed-UsageFtpPassword"), std::string::npos);
}
