// Fuzz bodies of the configuration rows (the server's framed messages, their bulk rows and
// the lines of the files) and of the layout files. Nothing may crash; a row that reads back
// is written and read again to the same fields. Run over the corpora by the tests, and as a
// libFuzzer target under clang when built with NB_CONFIG_ROWS_FUZZ_MAIN.
#include "fuzz/ConfigRowsFuzz.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "config/ConfigValueAtomic.h"
#include "config/ConfigWire.h"
#include "config/QVConfig.h"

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

int FuzzLayoutFileOnce(const uint8_t* data, size_t size) {
  // One tree for every run: two layout values, a server value and another category.
  struct Tree {
    nbconfig::QVConfig config{"fuzz", false};
    nbconfig::ConfigValueString text{&config, nbconfig::kCatUser, "Text", "default", true, true, true};
    nbconfig::ConfigValueLong soes{&config, nbconfig::kCatUser, "SoesAutoCancel", 0, true, true, true};
    nbconfig::ConfigValueString server{&config, nbconfig::kCatServer, "VPN", "", true, false, true};
    nbconfig::ConfigValueString other{&config, 0x02, "OtherCategory", "", true, true, true};
    Tree() {
      for (nbconfig::ConfigValue* v : std::initializer_list<nbconfig::ConfigValue*>{&text, &soes, &server, &other})
        config.Register(v);
    }
  };
  static Tree* tree = new Tree;
  tree->server.Set("kept", false);
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  const bool loaded = tree->config.ReadLayoutText(in);
  // A layout file never reaches the server's values.
  Require(tree->server.value == "kept");
  return loaded ? 1 : 0;
}

#ifdef NB_CONFIG_ROWS_FUZZ_MAIN
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzConfigRowsOnce(data, size);
  FuzzLayoutFileOnce(data, size);
  return 0;
}
#endif
