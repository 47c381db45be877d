// Rebuilding the key tables of the commands section with 500 stored bindings (key map 1 and the
// popup map 11, each name found through the lookup order), beside the bound of filling a plain
// ordered map of the same 500 codes with the same commands.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "commands/QVConfigCommands.h"
#include "config/KeyboardMapping.h"
#include "config/QVConfig.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::QVConfig;
using nbconfig::QVKeyStroke;

using nbcommands::Command;
using nbcommands::CommandCustom;
using nbcommands::CommandTable;
using nbcommands::KeyTable;
using nbcommands::MakeCommand;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;
namespace {

// CodeOf maps indexes below 500 to distinct key and modifier pairs; the popup table's 50 entries
// are a prefix of the same range.
constexpr int kBindings = 500;

// The remainder picks the key and the quotient the second argument: 257 gives 0x30 + 57 = 0x69
// with 2.
QVKeyStroke CodeOf(int i) { return QVKeyStroke::Of(0x30 + static_cast<uint32_t>(i % 100), static_cast<uint32_t>(i / 100)); }

struct Section {
  std::unique_ptr<QVConfig> config;
  // Borrowed from config, which owns the section, so it is valid only while config lives.
  QVConfigCommands* commands = nullptr;
  Section() {
    RegisterCommandsLibrary();
    QVConfigCommands::Hooks() = {};
    config = std::make_unique<QVConfig>("bench", true, nbtest::QuietSectionHosts());
    commands = dynamic_cast<QVConfigCommands*>(config->Commands());
    KeyTable keys, popup;
    CommandTable user;
    for (int i = 0; i < kBindings; ++i) {
      std::string name = "Cmd" + std::to_string(i);
      // Odd indexes go in through AddCommand and even ones into the user table, so the names to
      // resolve are split 250 to 250 between the two sources.
      if (i % 2)
        commands->AddCommand(name, MakeCommand<CommandCustom>(), 7, i, "Bench" + std::to_string(i) + "Tier", 0);
      else
        user[name] = MakeCommand<CommandCustom>();
      // The tables hold names, not commands, which leaves the name lookup to the timed rebuild.
      keys[CodeOf(i)] = name;
      if (i < 50) popup[CodeOf(i)] = name;
    }
    commands->UserCommands.Set(user, false);
    commands->CommandMap.Set(keys, false);
    commands->PopupCommandMap.Set(popup, false);
  }
};

void BM_RebuildKeyTables500(benchmark::State& state) {
  Section s;
  for (auto _ : state) s.commands->RebuildKeyTables();
  // Read once after the loop, so it adds nothing to each pass.
  benchmark::DoNotOptimize(s.config->GetKeyMap(1)->GetBindings().size());
}
BENCHMARK(BM_RebuildKeyTables500)->Unit(benchmark::kMicrosecond);

void BM_PlainMapOf500(benchmark::State& state) {
  std::vector<std::pair<uint32_t, std::shared_ptr<Command>>> source;
  for (int i = 0; i < kBindings; ++i) source.emplace_back(CodeOf(i).code, MakeCommand<CommandCustom>());
  for (auto _ : state) {
    std::map<uint32_t, std::shared_ptr<Command>> map;
    // The commands already exist here, so a pass pays for nodes, shared pointer copies and the
    // map's destruction, but for no lookup by name.
    for (const auto& [code, command] : source) map.emplace(code, command);
    benchmark::DoNotOptimize(map.size());
  }
}
BENCHMARK(BM_PlainMapOf500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
