#include "ui/grid/ColumnID.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;

TEST(ColumnIDTest, InternsNamesWithPrefixAndArguments) {
  auto x = ColumnID::Get("COL_IdTestX");
  EXPECT_EQ(x->GetName(), "IdTestX");
  EXPECT_EQ(ColumnID::Get("IdTestX"), x);
  EXPECT_EQ(ColumnID::Get("COL_IdTestX"), x);
  EXPECT_EQ(ColumnID::Get("COL_")->GetName(), "");

  auto v10 = ColumnID::Get("IdVolume:10");
  EXPECT_EQ(v10->GetArgument(), "10");
  EXPECT_EQ(v10->GetBase(), ColumnID::Get("IdVolume"));
  EXPECT_EQ(v10->WithArgument("20")->GetName(), "IdVolume:20");
  EXPECT_EQ(v10->WithArgument(""), ColumnID::Get("IdVolume"));

  auto abc = ColumnID::Get("IdA:b:c");
  EXPECT_EQ(abc->GetArgument(), "b:c");
  EXPECT_EQ(abc->GetBase()->GetName(), "IdA");

  auto bare = ColumnID::Get("IdA:");
  EXPECT_EQ(bare->GetArgument(), "");
  EXPECT_EQ(bare->GetBase(), bare);
  EXPECT_TRUE(bare->Equals(*ColumnID::Get("COL_IdA:")));
  EXPECT_FALSE(bare->Equals(*abc));
}

TEST(ColumnIDTest, WithArgumentCutsLongNamesAt512) {
  auto id = ColumnID::Get("IdLong")->WithArgument(std::string(600, 'a'));
  EXPECT_EQ(id->GetName().size(), 512u);
  EXPECT_EQ(id->GetBase(), ColumnID::Get("IdLong"));
}

// Ids are created at run time from several threads; run under ThreadSanitizer to see races.
TEST(ColumnIDTest, WithArgumentFromFourThreadsGivesOneIdentityPerName) {
  auto base = ColumnID::Get("IdThreaded");
  std::vector<std::vector<ColumnIDPtr>> seen(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) seen[t].push_back(base->WithArgument(std::to_string(i)));
    });
  for (auto& th : threads) th.join();
  for (int t = 1; t < 4; ++t) EXPECT_EQ(seen[t], seen[0]);
  EXPECT_EQ(seen[0][7]->GetName(), "IdThreaded:7");
}
