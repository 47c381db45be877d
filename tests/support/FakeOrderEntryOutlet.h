#pragma once
// A ticket outlet for tests: each of a ticket's runs, Messages-window lines and message boxes
// goes to the function set for it, or to the program's outlet while that function is unset.
// Tickets use it from its making to its end; the outlet handed before comes back after.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "ui/orderentry/OrderEntrySend.h"

namespace nbtest {

class FakeOrderEntryOutlet final : public nbui::orderentry::OrderEntryOutlet {
 public:
  FakeOrderEntryOutlet() : before_(nbui::orderentry::SetOrderEntryOutlet(this)) {}
  ~FakeOrderEntryOutlet() { nbui::orderentry::SetOrderEntryOutlet(before_); }
  FakeOrderEntryOutlet(const FakeOrderEntryOutlet&) = delete;
  FakeOrderEntryOutlet& operator=(const FakeOrderEntryOutlet&) = delete;

  std::function<void(const std::string& runName, const std::shared_ptr<nbcommands::Command>& command,
                     std::shared_ptr<nbui::frame::Group> group, nbui::frame::GroupMember* member, bool keepGroup)>
      runCommand;
  std::function<void(const std::string& text, int category, uint32_t colour)> postText;
  std::function<int(const std::string& text, int type)> messageBox;

  void RunCommand(const std::string& runName, const std::shared_ptr<nbcommands::Command>& command, std::shared_ptr<nbui::frame::Group> group,
                  nbui::frame::GroupMember* member, bool keepGroup) override {
    if (runCommand)
      runCommand(runName, command, std::move(group), member, keepGroup);
    else
      nbui::orderentry::ProgramOrderEntryOutlet().RunCommand(runName, command, std::move(group), member, keepGroup);
  }
  void PostText(const std::string& text, int category, uint32_t colour) override {
    if (postText)
      postText(text, category, colour);
    else
      nbui::orderentry::ProgramOrderEntryOutlet().PostText(text, category, colour);
  }
  int ShowMessageBox(const std::string& text, int type) override {
    return messageBox ? messageBox(text, type) : nbui::orderentry::ProgramOrderEntryOutlet().ShowMessageBox(text, type);
  }

 private:
  nbui::orderentry::OrderEntryOutlet* before_;
};

}  // namespace nbtest
