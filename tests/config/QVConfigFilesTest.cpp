#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "config/ConfigValueAggregate.h"
#include "config/QVConfig.h"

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
  explicit Tree(std::string owner) : config(std::move(owner), false) {
    for (ConfigValue* v : std::initializer_list<ConfigValue*>{&text, &soes, &server, &right, &hidden, &shave})
      config.Register(v);
  }
};

}  // namespace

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

TEST_F(Files, DamagedLayoutTextChangesNothing) {
  Tree t("demo");
  t.text.Set("mine");
  const char* damaged[] = {
      "Version 2\nText|x\n",          // wrong header
      "Version 1\nText|x\nSoes",      // cut short inside a row
      "Version 1\nText|x",            // last row without its line end
      "Version 1\nTextWithoutBar\n",  // a row without key and value
      "Version 1\n|x\n",              // empty key
      "Version 1\nText|bad\xCF\xB6zz\n",  // malformed escape
  };
  for (const char* text : damaged) {
    std::istringstream in(text);
    EXPECT_FALSE(t.config.ReadLayoutText(in)) << text;
    EXPECT_EQ(t.text.value, "mine") << text;
  }
  std::istringstream ok("Version 1 and more\r\nText|x\r\nUnknownKey|1\r\n");
  EXPECT_TRUE(t.config.ReadLayoutText(ok));
  EXPECT_EQ(t.text.value, "x");
}
