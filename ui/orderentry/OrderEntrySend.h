#pragma once
// Turning one ticket into one trading command: the price checks, the description line, the
// command class by order type and the parameters written from the ticket. The window runs the
// command for its group and applies its after-sending settings (OrderEntrySend.cpp).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "Business/orderentry/OrderEntryRecords.h"

namespace nbaccounts { class Account; }
namespace nbcommands {
class Command;
}  // namespace nbcommands

namespace nbui::frame {
class Group;
class GroupMember;
}  // namespace nbui::frame

namespace nbui::orderentry {

class LOEOrderConfirm;

// What a build reads besides the ticket.
struct OrderSendContext {
  const std::map<std::string, std::string>* customOrderTypes = nullptr;
  const nborderentry::OrderEntrySetFlags* commandPolicy = nullptr;  // "When I Send a Command..." (ENC)
  bool displaySizeInUse = false;                      // the display size field is offered
  bool dvpRight = false;
  bool showMessageBoxes = true;
  std::string groupSymbol;
  // OK (1) or Cancel (2) to the question; answered OK while message boxes are off.
  std::function<int(std::string_view question)> askOkCancel;
  // The configured command of that name (CommandManager::FindByName unless set).
  std::function<std::shared_ptr<nbcommands::Command>(const std::string& name)> findCommand;
};

struct OrderSendBuild {
  bool refused = false;  // a zero price: the message is posted, nothing else happens
  std::string name;  // the order type the command was chosen by
  std::shared_ptr<nbcommands::Command> command;
};

inline constexpr std::string_view kZeroPriceText = "Order not sent. 0 is not a valid price.";
inline constexpr uint32_t kZeroPriceColour = 0x100000F;

// The logged description: price part, secondary price, types, quantities, side, commission
// for done trades, time in force and group; begins with a blank.
std::string OrderSendDescription(const nborderentry::OrderEntryDefaults& ticket, std::string_view groupSymbol);
// True when the type's stop or limit price that must be set is 0.
bool HasZeroStopPrice(const nborderentry::OrderEntryDefaults& ticket);
// The checks and the command; the ticket is left as it was (a "Stop Limit" build swaps its
// prices only while it writes them).
OrderSendBuild BuildOrderCommand(nborderentry::OrderEntryDefaults& ticket, const OrderSendContext& context);
// Makes this thread's next "OEW2" and "ROUTE" commands ahead, as fresh as those a build makes
// itself: the window calls it once its order has gone.
void PrepareOrderCommands();

// Where a ticket's built command runs and its Messages-window lines, message boxes and list
// order confirmations go. The program makes one for the session (it runs the command through
// the session's command manager, posts to the Messages window and shows the message box and the
// confirmation) and hands it with the windows' context (WindowContext::OrderEntry); a test hands
// its own the same way.
class OrderEntryOutlet {
 public:
  virtual void RunCommand(const std::string& runName, const std::shared_ptr<nbcommands::Command>& command,
                          std::shared_ptr<frame::Group> group, frame::GroupMember* member, bool keepGroup) = 0;
  virtual void PostText(const std::string& text, int category, uint32_t colour) = 0;
  virtual int ShowMessageBox(const std::string& text, int type) = 0;
  // Runs a list command batch's confirmation modally: IDOK sends the batch.
  virtual int ConfirmListOrders(LOEOrderConfirm& dialog) = 0;

 protected:
  ~OrderEntryOutlet() = default;
};

}  // namespace nbui::orderentry
