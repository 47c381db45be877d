// Fuzz bodies of the configuration rows (the server's framed messages, their bulk rows and
// the lines of the files) and of the layout files. Nothing may crash; a row that reads back
// is written and read again to the same fields. Run over the corpora by the tests, and as a
// libFuzzer target under clang when built with NB_CONFIG_ROWS_FUZZ_MAIN.
#include "fuzz/ConfigRowsFuzz.h"

#include <cstdlib>
#include <vector>
#include <sstream>
#include <string>
#include <string_view>

#include "config/ConfigMessages.h"
#include "config/ConfigServiceDetails.h"
#include "config/ConfigValueAtomic.h"
#include "config/ConfigWire.h"
#include "config/QVConfig.h"
#include "runtime/PooledMessage.h"
#include "tests/support/FakeConfigHosts.h"

namespace {

using nbconfig::ConfigRow;
using nbconfig::ConfigRows;
namespace configwire = nbconfig::configwire;

// A property broken is a finding: the fuzzer and the tests both see it as a crash.
void Require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

int FuzzConfigRowsOnce(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int rows = 0;
  // The server's messages, each up to its terminator.
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find(configwire::kTerminator, at);
    if (end == std::string_view::npos) end = text.size();
    ConfigRow message;
    if (configwire::Decode(text.substr(at, end - at), message) && !message.empty()) {
      ++rows;
      // Bytes that are not UTF-8 are written as the line writer documents, not kept.
      if (!nbconfig::RowIsUtf8(message)) {
        at = end + 1;
        continue;
      }
      const ConfigRow fields(message.begin() + 1, message.end());
      const std::string again = configwire::Encode(message[0], fields);
      Require(!again.empty() && again.back() == configwire::kTerminator);
      ConfigRow back;
      Require(configwire::Decode(std::string_view(again).substr(0, again.size() - 1), back));
      Require(back == message);
      ConfigRows bulk;
      if (configwire::ReadRows(message, 1, bulk)) {
        ConfigRow written;
        configwire::AppendRows(written, bulk);
        ConfigRows reread;
        Require(configwire::ReadRows(written, 0, reread) && reread == bulk);
      }
    }
    at = end + 1;
  }
  // The lines of a snapshot or a layout file.
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    ConfigRow row;
    if (!nbconfig::LineToRow(line, row) || !nbconfig::RowIsUtf8(row)) continue;
    ConfigRow back;
    Require(nbconfig::LineToRow(nbconfig::RowToLine(row), back) && back == row);
  }
  return rows;
}

namespace {

// One tree for every run: two layout values, a server value and another category.
struct LayoutTree {
  nbconfig::QVConfig config{"fuzz", false, nbtest::QuietSectionHosts()};
  nbconfig::ConfigValueString text{&config, nbconfig::kCatUser, "Text", "default", true, true, true};
  nbconfig::ConfigValueLong soes{&config, nbconfig::kCatUser, "SoesAutoCancel", 0, true, true, true};
  nbconfig::ConfigValueString server{&config, nbconfig::kCatServer, "VPN", "", true, false, true};
  nbconfig::ConfigValueString other{&config, 0x02, "OtherCategory", "", true, true, true};
  LayoutTree() {
    for (nbconfig::ConfigValue* v : std::initializer_list<nbconfig::ConfigValue*>{&text, &soes, &server, &other})
      config.Register(v);
  }
  bool Load(std::string_view bytes) {
    std::istringstream in{std::string(bytes)};
    return config.ReadLayoutText(in);
  }
};

LayoutTree& Layout() {
  static LayoutTree* tree = new LayoutTree;
  return *tree;
}

}  // namespace

int FuzzLayoutFileOnce(const uint8_t* data, size_t size) {
  LayoutTree& tree = Layout();
  tree.server.Set("kept", false);
  const bool loaded = tree.Load(std::string_view(reinterpret_cast<const char*>(data), size));
  // A layout file never reaches the server's values.
  Require(tree.server.value == "kept");
  return loaded ? 1 : 0;
}

std::string LayoutFileLoss(const uint8_t* data, size_t size) {
  LayoutTree& tree = Layout();
  tree.text.Set("standing", false);
  tree.soes.Set(7, false);
  tree.other.Set("other", false);
  tree.server.Set("kept", false);
  std::string lost;
  auto expect = [&](bool holds, const char* what) {
    if (!holds) lost += std::string(lost.empty() ? "" : "; ") + what;
  };
  const bool loaded = tree.Load(std::string_view(reinterpret_cast<const char*>(data), size));
  expect(tree.server.value == "kept", "a server value changed");
  if (!loaded) {
    expect(tree.text.value == "standing" && tree.soes.value == 7 && tree.other.value == "other",
           "a layout that did not load changed a setting");
  }
  expect(tree.Load("Version 1\r\nText|next\r\nSoesAutoCancel|3\r\n"), "the good layout behind it did not load");
  expect(tree.text.value == "next" && tree.soes.value == 3, "the good layout behind it did not take");
  return lost;
}

std::string ConfigRowsLoss(const uint8_t* data, size_t size) {
  using nbconfig::ConfigServiceDetails;
  using nbconfig::ConfigMessages::MsgRspRows;
  using nbconfig::ConfigMessages::MsgRspUpdate;
  const std::string text = std::string(reinterpret_cast<const char*>(data), size) + "@RW|DefaultSymbol|Z\\Z|2@";
  MsgRspRows batch;
  std::vector<ConfigRow> alone;  // the rows as each text reads alone
  auto rowOf = [](nbconfig::RowFields f) { return ConfigRow(f.begin(), f.end()); };
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find(configwire::kTerminator, at);
    if (end == std::string::npos) break;  // no message until its terminator comes
    const std::string_view one(text.data() + at, end - at);
    at = end + 1;
    const size_t before = batch.RowCount();
    const ConfigServiceDetails::RowText kind = ConfigServiceDetails::AddRow(batch, one);
    const nbrt::NBPtr::buffer_ptr read = ConfigServiceDetails::ParseText(one);
    const MsgRspUpdate* update = MessageIn<MsgRspUpdate>(read);
    const bool fastRow = one.size() > 3 && one.substr(0, 3) == "RW|";
    if (kind == ConfigServiceDetails::RowText::kAdded) {
      if (batch.RowCount() != before + 1) return "a row added did not count";
      if (!update) return "a row gathered in a batch is refused alone: " + std::string(one);
      const ConfigRow got = rowOf(batch.Row(before));
      if (got != ConfigRow(update->fields.begin(), update->fields.end()))
        return "a row reads differently in a batch and alone: " + std::string(one);
      alone.push_back(got);
    } else {
      if (batch.RowCount() != before) return "a text not gathered changed the batch's count";
      if (fastRow && update) return "a row read alone is refused in a batch: " + std::string(one);
    }
  }
  if (batch.RowCount() != alone.size()) return "the batch lost rows";
  for (size_t i = 0; i < alone.size(); ++i)
    if (rowOf(batch.Row(i)) != alone[i]) return "a row of the batch was changed by a later text";
  if (alone.empty() || alone.back() != ConfigRow{"DefaultSymbol", "Z\\Z", "2"})
    return "the good row behind the text was not gathered whole";
  return {};
}

#ifdef NB_CONFIG_ROWS_FUZZ_MAIN
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzConfigRowsOnce(data, size);
  FuzzLayoutFileOnce(data, size);
  if (!ConfigRowsLoss(data, size).empty() || !LayoutFileLoss(data, size).empty()) std::abort();
  return 0;
}
#endif
