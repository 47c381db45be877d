/*
 * Makes the editing form that fits a command's class. CreateForm names the command and sends a
 * visitor through it; the Visit overload reached for its class builds the form and leaves it in
 * the visitor's result, which CreateForm hands back.
 */
#include "ui/commands/CommandFormFactory.h"

#include <utility>

#include "commands/CommandAggregate.h"
#include "commands/CommandCustom.h"
#include "ui/commands/CommandFormAggregateHTML.h"
#include "commands/CommandOEW.h"
#include "commands/CommandRoute.h"
#include "ui/commands/CommandFormOEWHTML.h"
#include "commands/CommandSmart.h"
#include "commands/CommandSmart07.h"
#include "ui/commands/CommandFormSmart07.h"
#include "commands/CommandStop.h"
#include "ui/commands/CommandFormStopHTML.h"
#include "ui/commands/CommandFormCustomHTML.h"
#include "ui/commands/CommandForm.h"
#include "ui/commands/CommandFormSmart.h"

using nbui::settings::QVTabFormWithTabs2;
using nbcommands::Command;
using nbcommands::CommandAggregate;
using nbcommands::CommandCustom;
using nbcommands::CommandOEW;
using nbcommands::CommandRoute;
using nbcommands::CommandSmart;
using nbcommands::CommandSmart07;
using nbcommands::CommandStop;

namespace nbui::commands {

std::shared_ptr<CommandFormFactory>& CommandFormFactory::Instance() {
  static std::shared_ptr<CommandFormFactory> factory;
  // Tested on every call, not just the first: the caller gets a reference to the pointer itself,
  // and if it is reset the next call makes a new factory.
  if (!factory) factory = std::make_shared<CommandFormFactory>();
  return factory;
}

std::shared_ptr<CommandForm> CommandFormFactory::CreateForm(QVTabFormWithTabs2* page, const std::string& name,
                                                            const std::shared_ptr<Command>& command) {
  if (!command) return nullptr;
  command->SetName(name);
  // The visitor keeps references to name and command, so it must not outlive this call.
  FormVisitor visitor(page, name, command);
  command->Accept(visitor);
  // The result is a member and not a local variable, so without the move the shared pointer would
  // be copied.
  return std::move(visitor.result);
}

// Each form is built on the command the visit arrived at, with the page as its owner.
void FormVisitor::Visit(const std::shared_ptr<CommandSmart>& c) { result = std::make_shared<CommandFormSmart>(c, page); }
void FormVisitor::Visit(const std::shared_ptr<CommandRoute>& c) { result = std::make_shared<CommandFormRouteHTML>(c, page); }
void FormVisitor::Visit(const std::shared_ptr<CommandCustom>& c) { result = std::make_shared<CommandFormCustomHTML>(c, page); }
void FormVisitor::Visit(const std::shared_ptr<CommandOEW>& c) { result = std::make_shared<CommandFormOEWHTML>(c, page); }
void FormVisitor::Visit(const std::shared_ptr<CommandStop>& c) { result = std::make_shared<CommandFormStopHTML>(c, page); }
void FormVisitor::Visit(const std::shared_ptr<CommandAggregate>& c) {
  result = std::make_shared<CommandFormAggregateHTML>(c, page);
}
void FormVisitor::Visit(const std::shared_ptr<CommandSmart07>& c) { result = std::make_shared<CommandFormSmart07>(c, page); }

}  // namespace nbui::commands
