// The story markup's fuzz body over its corpus, then over a bounded number of mutations of
// it: whatever a news server sends, the inert story keeps no script, frame or embedded object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/support/CorpusReplay.h"
#include "tests/support/MutationRun.h"
#include "ui/news/NewsStoryPage.h"

namespace {

using nbui::news::newsstory::InertStory;

// Why the inert form of a story is not sound, or empty.
std::string StoryFault(std::string_view story) {
  const std::string inert = InertStory(story);
  std::string lower = inert;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* tag : {"<script", "<iframe", "<frame", "<object", "<embed"})
    if (lower.find(tag) != std::string::npos) return std::string(tag + 1) + " is kept";
  return {};
}

struct Findings {
  size_t count = 0;
  std::string first, why;
  void Look(const uint8_t* data, size_t size) {
    const std::string_view story(reinterpret_cast<const char*>(data), size);
    const std::string fault = StoryFault(story);
    if (fault.empty()) return;
    if (count++ == 0) first = std::string(story), why = fault;
  }
};

TEST(NewsStoryFuzz, TheCorpusAndItsMutationsGiveSoundInertStories) {
  Findings found;
  nbtest::ReplayCorpus(NB_STORY_FUZZ_CORPUS, [&](const uint8_t* d, size_t n) { found.Look(d, n); });
  EXPECT_EQ(found.count, 0u) << found.why << ": " << found.first;
  // Each unsound story is a failure of its own, so the run's figures count the inputs lost.
  nbtest::RunMutations("story", NB_STORY_FUZZ_CORPUS, 5000, 151, [&](const uint8_t* d, size_t n) {
    const std::string fault = StoryFault(std::string_view(reinterpret_cast<const char*>(d), n));
    EXPECT_EQ(fault, "") << std::string_view(reinterpret_cast<const char*>(d), std::min<size_t>(n, 400));
    found.Look(d, n);
  });
  EXPECT_EQ(found.count, 0u) << found.why << ": " << found.first;
}

}  // namespace
