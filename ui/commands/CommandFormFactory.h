#pragma once
// Ties command classes to their editing forms: a command is visited and its class's visit
// makes the form; classes without a form get none (a named command gets the form of the
// command it stands for). User-interface thread only.
#include <memory>
#include <string>

#include "commands/Command.h"

namespace nbui::settings {
class QVTabFormWithTabs2;
}  // namespace nbui::settings

namespace nbui::commands {

class CommandForm;

class FormVisitor : public nbcommands::CommandVisitorHierarchical {
 public:
  FormVisitor(nbui::settings::QVTabFormWithTabs2* page, const std::string& name, const std::shared_ptr<nbcommands::Command>& command)
      : page(page), name(name), command(command) {}
  using nbcommands::CommandVisitorHierarchical::Visit;
  void Visit(const std::shared_ptr<nbcommands::CommandSmart>& c) override;
  void Visit(const std::shared_ptr<nbcommands::CommandRoute>& c) override;
  void Visit(const std::shared_ptr<nbcommands::CommandCustom>& c) override;
  void Visit(const std::shared_ptr<nbcommands::CommandOEW>& c) override;
  void Visit(const std::shared_ptr<nbcommands::CommandStop>& c) override;
  void Visit(const std::shared_ptr<nbcommands::CommandAggregate>& c) override;
  void Visit(const std::shared_ptr<nbcommands::CommandSmart07>& c) override;
  // Classes without a form: the visit ends here.
  void Visit(const std::shared_ptr<nbcommands::CommandOEWKey>&) override {}
  void Visit(const std::shared_ptr<nbcommands::Command>&) override {}

  nbui::settings::QVTabFormWithTabs2* page;
  const std::string& name;
  const std::shared_ptr<nbcommands::Command>& command;
  std::shared_ptr<CommandForm> result;
};

class CommandFormFactory {
 public:
  static std::shared_ptr<CommandFormFactory>& Instance();

  // Names the command, then makes its class's form on the page; empty without one.
  std::shared_ptr<CommandForm> CreateForm(nbui::settings::QVTabFormWithTabs2* page, const std::string& name,
                                          const std::shared_ptr<nbcommands::Command>& command);
};

}  // namespace nbui::commands
