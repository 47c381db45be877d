/*
 * Checks that dump settings survive a save and load through a registry store in a temporary
 * folder, that a program without its own key gets the common one, and which dump files count as
 * newest. The first test is one sequence: each step depends on the keys the earlier ones left in
 * the store, so its order matters.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TempDir.h"
#include "platform/core/CrashDumpSettings.h"
#include "platform/core/RegistryStore.h"

namespace {

using plat::CrashDumpSettings;
namespace fs = std::filesystem;

TEST(CrashDumpSettings, KeptUnderTheErrorReportingKey) {
  TempDir dir;
  plat::RegistryStore store(dir.path / "r");
  EXPECT_FALSE(CrashDumpSettings::Load(store, "Nimbrel"));

  CrashDumpSettings s;
  s.dumpFolder = "/var/dumps";
  s.dumpCount = 5;
  s.dumpType = 2;
  ASSERT_TRUE(s.Save(store, "Nimbrel"));
  const std::string key = "SOFTWARE\\Microsoft\\Windows\\Windows Error Reporting\\LocalDumps\\Nimbrel";
  EXPECT_EQ(store.GetString(key, "DumpFolder"), "/var/dumps");
  EXPECT_EQ(store.GetDword(key, "DumpCount"), 5u);
  EXPECT_EQ(store.GetDword(key, "DumpType"), 2u);
  EXPECT_FALSE(store.GetDword(key, "CustomDumpFlags"));

  auto back = CrashDumpSettings::Load(store, "Nimbrel");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Folder(), "/var/dumps");
  EXPECT_EQ(back->dumpCount, 5u);
  EXPECT_EQ(back->dumpType, 2u);

  // Another program falls back to the common key (there through its subkey: defaults).
  auto other = CrashDumpSettings::Load(store, "Other");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->dumpType, 1u);
  // A stored 0 must come back as 0, not as the default 1 seen just above. Values the common key
  // lacks, such as the count, still take their defaults.
  store.SetDword(CrashDumpSettings::KeyFor(""), "DumpType", 0);
  store.SetDword(CrashDumpSettings::KeyFor(""), "CustomDumpFlags", 0x21);
  auto common = CrashDumpSettings::Load(store, "Other");
  ASSERT_TRUE(common);
  EXPECT_EQ(common->dumpType, 0u);
  EXPECT_EQ(common->customDumpFlags, 0x21u);
  EXPECT_EQ(common->dumpCount, 10u);  // default
  EXPECT_EQ(common->Folder(), CrashDumpSettings::DefaultFolder());

  ASSERT_TRUE(CrashDumpSettings::Remove(store, "Nimbrel"));
  EXPECT_FALSE(store.KeyExists(key));
  EXPECT_TRUE(CrashDumpSettings::Load(store, "Nimbrel"));  // now the common key
  // The empty name removes the common key itself, so no fallback is left and the load below finds
  // nothing.
  ASSERT_TRUE(CrashDumpSettings::Remove(store, ""));
  EXPECT_FALSE(CrashDumpSettings::Load(store, "Nimbrel"));
}

TEST(CrashDumpSettings, NewestDumpsAreTheThreeLatestDmpFiles) {
  TempDir dir;
  auto now = fs::file_time_type::clock::now();
  const char* files[] = {"a.dmp", "b.dmp", "c.txt", "d.dmp", "e.dmp"};
  int age = 10;
  // Ages fall by an hour per file: a.dmp is 10 hours old, e.dmp 6.
  for (const char* f : files) {
    std::ofstream(dir.path / f) << "x";
    fs::last_write_time(dir.path / f, now - std::chrono::hours(age--));
  }
  fs::create_directory(dir.path / "f.dmp");  // a folder is not a dump
  auto newest = CrashDumpSettings::NewestDumps(dir.path.string());
  // Newest first: c.txt is passed over for its extension, and a.dmp is the fourth dump, beyond the
  // three kept.
  EXPECT_EQ(newest, (std::vector<std::string>{(dir.path / "e.dmp").string(), (dir.path / "d.dmp").string(),
                                              (dir.path / "b.dmp").string()}));
  EXPECT_TRUE(CrashDumpSettings::NewestDumps((dir.path / "missing").string()).empty());
}

}  // namespace
