// The story markup's fuzz body over its corpus, then over a bounded number of mutations of
// it: whatever a news server sends, the inert story keeps no script, frame or embedded object,
// and the text that a story shows outside them comes through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "tests/support/CorpusReplay.h"
#include "ui/html/HtmlDom.h"
#include "tests/support/MutationRun.h"
#include "ui/news/NewsStoryPage.h"

namespace {

using nbui::html::HtmlDocument;
using nbui::html::HtmlElement;
using nbui::news::newsstory::InertStory;

// Elements whose content a story does not show: code, styles, frames, embedded objects, forms'
// controls, svg and math.
bool ShownWithout(const std::string& tag) {
  static const char* const kGone[] = {"script", "style", "template", "svg", "math", "iframe", "frame", "frameset",
                                      "object", "embed", "applet", "noscript", "noembed", "noframes", "xmp",
                                      "plaintext", "textarea", "select", "option", "optgroup", "button", "input",
                                      "title", "link", "meta", "base", "param", "source", "track", "audio", "video",
                                      "canvas", "map", "area", "picture", "portal", "dialog", "slot"};
  return std::any_of(std::begin(kGone), std::end(kGone), [&](const char* t) { return tag == t; });
}

// The text of the markup's text nodes that lie outside such elements, end to end.
std::string ShownText(std::string_view markup) {
  std::string out;
  const std::shared_ptr<HtmlDocument> doc = HtmlDocument::Parse(markup);
  if (!doc || !doc->Root()) return out;
  std::vector<const HtmlElement*> pending{doc->Root().get()};
  while (!pending.empty()) {
    const HtmlElement* e = pending.back();
    pending.pop_back();
    if (e->IsText()) {
      for (char16_t c : e->TextContent()) out += c < 0x80 ? static_cast<char>(c) : '?';
      continue;
    }
    if (ShownWithout(e->Tag())) continue;
    for (auto it = e->ChildNodes().rbegin(); it != e->ChildNodes().rend(); ++it) pending.push_back(it->get());
  }
  return out;
}

// A text behind each mutated story: where the story as parsed shows it, the inert story does.
constexpr std::string_view kTail = "Nimbrel151TextBehindTheStory";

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
    const std::string story = std::string(reinterpret_cast<const char*>(d), n) + std::string(kTail);
    if (ShownText(story).find(kTail) != std::string::npos)
      EXPECT_NE(ShownText(InertStory(story)).find(kTail), std::string::npos)
          << std::string_view(story).substr(0, 400) << "\n=> " << InertStory(story).substr(0, 400);
  });
  EXPECT_EQ(found.count, 0u) << found.why << ": " << found.first;
}

}  // namespace
