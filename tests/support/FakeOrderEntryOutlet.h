#pragma once
// A ticket outlet for tests, handed with a window's context (WindowContext::WithOrderEntry):
// each of a ticket's runs, Messages-window lines, message boxes and list order confirmations
// goes to the function set for it, else to the outlet behind it when one was given, else
// nowhere (a box and a confirmation answer OK).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "ui/orderentry/OrderEntrySend.h"

namespace nbtest {

class FakeOrderEntryOutlet final : public nbui::orderentry::OrderEntryOutlet {
 public:
  // The outlet behind stays alive while this one does.
  explicit FakeOrderEntryOutlet(nbui::orderentry::OrderEntryOutlet* behind = nullptr) : behind_(behind) {}
  FakeOrderEntryOutlet(const FakeOrderEntryOutlet&) = delete;
  FakeOrderEntryOutlet& operator=(const FakeOrderEntryOutlet&) = delete;

  std::function<void(const std::string& runName, const std::shared_ptr<nbcommands::Command>& command,
                     std::shared_ptr<nbui::frame::Group> group, nbui::frame::GroupMember* member, bool keepGroup)>
      runCommand;
  std::function<void(const std::string& text, int category, uint32_t colour)> postText;
  std::function<int(const std::string& text, int type)> messageBox;
  std::function<int(nbui::orderentry::LOEOrderConfirm& dialog)> confirmListOrders;

  void RunCommand(const std::string& runName, const std::shared_ptr<nbcommands::Command>& command, std::shared_ptr<nbui::frame::Group> group,
                  nbui::frame::GroupMember* member, bool keepGroup) override {
    if (runCommand)
      runCommand(runName, command, std::move(group), member, keepGroup);
    else if (behind_)
      behind_->RunCommand(runName, command, std::move(group), member, keepGroup);
  }
  void PostText(const std::string& text, int category, uint32_t colour) override {
    if (postText)
      postText(text, category, colour);
    else if (behind_)
      behind_->PostText(text, category, colour);
  }
  int ShowMessageBox(const std::string& text, int type) override {
    if (messageBox) return messageBox(text, type);
    return behind_ ? behind_->ShowMessageBox(text, type) : 1;
  }
  int ConfirmListOrders(nbui::orderentry::LOEOrderConfirm& dialog) override {
    if (confirmListOrders) return confirmListOrders(dialog);
    return behind_ ? behind_->ConfirmListOrders(dialog) : 1;
  }

 private:
  nbui::orderentry::OrderEntryOutlet* behind_;
};

}  // namespace nbtest
