#pragma once
// The HTML form of the super smart command: side, target (bid or offer), the ordered
// preferred markets, the remainder route, through distance, marketable limit, overspray
// shares, order sizes, confirm and the individual and total times in force.
// User-interface thread only.
#include <memory>
#include <string>
#include <vector>

#include "runtime/TimeInForce.h"
#include "ui/commands/CommandFormHTML.h"

namespace nbcommands {
class CommandSmart07;
}  // namespace nbcommands

namespace nbbusiness {
class Application;
}  // namespace nbbusiness

namespace nbui::commands {

struct CommandFormSmart07Impl : CommandFormHTMLImpl {
  explicit CommandFormSmart07Impl(std::shared_ptr<nbcommands::CommandSmart07> command);
  // The markets offered are the session's (none: the fixed codes only).
  void FillPage(const nbui::html::HtmlDoc& doc, nbbusiness::Application* session);

  struct Own {
    bool buy = true;
    int32_t target = 0;
    std::vector<std::string> preferred;
    std::string remainder;
    double through = 0, marketableLimit = 0;
    long overspray = 0;
    int32_t individualTif = nbrt::kTifSettingDay;
    bool operator==(const Own&) const = default;
  };
  std::shared_ptr<nbcommands::CommandSmart07> smart;
  htmlsections::Values values;  // sizes, confirm and the total time in force
  Own own;
};

class CommandFormSmart07 : public CommandFormHTML {
 public:
  static constexpr const char* kPage = "/CommandFormSmart07.htm";
  static const htmlsections::Options& Options();

  CommandFormSmart07(std::shared_ptr<nbcommands::CommandSmart07> command, nbui::settings::QVTabFormWithTabs2* owner);
  void LoadFromCommand() override;

 protected:
  void FillSections(const nbui::html::HtmlDoc& doc) override;
  void SaveSections(const nbui::html::HtmlDoc& doc) override;

 private:
  CommandFormSmart07Impl* state = nullptr;  // the base's impl, seen as this form's
};

}  // namespace nbui::commands
