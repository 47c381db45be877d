// The page layer's costs: parsing a 100 KB settings page into the element model and walking
// it into a keyed snapshot (the mirror's work), and FillSelect of 1,000 options. Baselines in
// the same run: the parser alone, and the same options set as one markup text.
#include <benchmark/benchmark.h>
#include <gumbo.h>

#include <string>
#include <vector>

#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlText.h"

using nbui::html::HtmlDoc;
using nbui::html::HtmlDocument;
using nbui::html::HtmlElementCollection;
namespace HtmlStatus = nbui::html::HtmlStatus;
namespace HtmlText = nbui::html::HtmlText;

namespace {

// Builds table rows until the text reaches 102,400 bytes, so the page ends slightly above that.
// Each row has a label, a text field, a select and a checkbox, with ids made unique by letter and
// row number: row 3 has l3, v3, s3 and c3.
std::string Page100KB() {
  std::string page = "<!DOCTYPE html><html><head><title>t</title></head><body><table id=\"t\">";
  for (int i = 0; page.size() < 100 * 1024; ++i) {
    const std::string n = std::to_string(i);
    page += "<tr class=\"headerrow\"><td id=\"l" + n + "\" style=\"color: #ffffff; font-size: 9pt\">Label " + n +
            "</td><td><input id=\"v" + n + "\" type=\"text\" value=\"" + n + ".25\"></td><td><select id=\"s" + n +
            "\"><option value=\"1\">One</option><option value=\"2\" selected>Two</option></select></td>"
            "<td><input id=\"c" + n + "\" type=\"checkbox\" checked></td></tr>\n";
  }
  return page + "</table></body></html>";
}

void BM_ParseAndMirror100KB(benchmark::State& state) {
  const std::string page = Page100KB();
  size_t nodes = 0;
  for (auto _ : state) {
    // The document is made and dropped within the iteration, so releasing the tree is timed too,
    // as it is in the parser baseline.
    auto doc = HtmlDocument::Parse(page);
    // The mirror: every element by key with its form state.
    for (const auto& e : doc->All()) {
      // Adding the key's low bit to a sum that is used at the end keeps the key reads from being
      // optimized away.
      nodes += e->Key() & 1;
      benchmark::DoNotOptimize(e->Value());
    }
    benchmark::DoNotOptimize(doc);
  }
  // Both page benchmarks report bytes of the same page, so their throughput can be compared
  // directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
  benchmark::DoNotOptimize(nodes);
}
BENCHMARK(BM_ParseAndMirror100KB)->Unit(benchmark::kMillisecond);

void BM_BaselineGumboOnly100KB(benchmark::State& state) {
  const std::string page = Page100KB();
  for (auto _ : state) {
    GumboOutput* out = gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size());
    benchmark::DoNotOptimize(out);
    // Must get the same options as the parse, since these name the functions that allocate and
    // free the tree.
    gumbo_destroy_output(&kGumboDefaultOptions, out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_BaselineGumboOnly100KB)->Unit(benchmark::kMillisecond);

// Labels and values pair up by index: entry 3 is "Option 3" with value "21".
struct Options {
  std::vector<std::string> labels, values;
  Options() {
    for (int i = 0; i < 1000; ++i) {
      labels.push_back("Option " + std::to_string(i));
      values.push_back(std::to_string(i * 7));
    }
  }
};

void BM_FillSelect1000(benchmark::State& state) {
  const Options o;
  // Parsed once outside the loop, so every iteration fills the same select, which is empty only
  // for the first.
  auto doc = HtmlDocument::Parse("<select id=\"s\"></select>");
  const HtmlDoc d(HtmlElementCollection::AllOf(doc), HtmlStatus::kOk);
  for (auto _ : state) benchmark::DoNotOptimize(d.FillSelect("s", o.labels, o.values));
}
BENCHMARK(BM_FillSelect1000)->Unit(benchmark::kMicrosecond);

void BM_BaselineSelectMarkup1000(benchmark::State& state) {
  const Options o;
  auto doc = HtmlDocument::Parse("<select id=\"s\"></select>");
  // The element is looked up once, outside the timing, whereas FillSelect above is given the id on
  // each call.
  auto select = doc->FindByIdOrName(u"s");
  for (auto _ : state) {
    // The text is rebuilt every time because joining and escaping belong to the cost of this
    // approach. Values are plain digits, so only the labels are escaped.
    std::string markup;
    for (size_t i = 0; i < o.labels.size(); ++i)
      markup += "<option value=\"" + o.values[i] + "\">" + HtmlText::EscapeMarkup(o.labels[i]) + "</option>";
    // Replaces the previous content, so the select holds 1,000 options after each round.
    select->SetInnerHtml(markup);
  }
}
BENCHMARK(BM_BaselineSelectMarkup1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
