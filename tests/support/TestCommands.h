#pragma once
// The command managers a test has made and that still live, oldest first: the fakes that make
// one enter it here, and the test's window contexts hand the one made last.
#include <algorithm>
#include <vector>

namespace nbcommands {
class CommandManager;
}  // namespace nbcommands

namespace nbtest {

inline std::vector<nbcommands::CommandManager*>& LiveTestCommands() {
  static std::vector<nbcommands::CommandManager*> live;
  return live;
}

// The test's manager made last that still lives; null while none does.
inline nbcommands::CommandManager* LatestTestCommands() {
  return LiveTestCommands().empty() ? nullptr : LiveTestCommands().back();
}

// Enters a manager for its lifetime.
class TestCommandsEntry {
 public:
  explicit TestCommandsEntry(nbcommands::CommandManager& manager) : manager_(&manager) {
    LiveTestCommands().push_back(manager_);
  }
  ~TestCommandsEntry() { std::erase(LiveTestCommands(), manager_); }
  TestCommandsEntry(const TestCommandsEntry&) = delete;
  TestCommandsEntry& operator=(const TestCommandsEntry&) = delete;

 private:
  nbcommands::CommandManager* manager_;
};

}  // namespace nbtest
