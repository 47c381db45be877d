#pragma once
// The HTML form of the aggregate command: the commands it runs in order (added from the
// commands of a category, removed and moved; one that would run the aggregate itself is
// refused), its through price and reference, order sizes, confirm, time in force and which
// of them override its members'. Done refuses to close while a member would run the
// aggregate. User-interface thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/commands/CommandFormHTML.h"

namespace nbcommands {
class CommandAggregate;
}  // namespace nbcommands

namespace nbui::commands {

struct AggregateFormState : CommandFormHTMLImpl {
  explicit AggregateFormState(std::shared_ptr<nbcommands::CommandAggregate> command);
  void FillPage(const nbui::html::HtmlDoc& doc);

  struct Own {
    std::string through;
    int32_t reference = 1;
    bool overrideThrough = false, overrideTif = false, overrideSize = false;
    bool operator==(const Own&) const = default;
  };
  std::shared_ptr<nbcommands::CommandAggregate> aggregate;
  std::vector<std::string> participatingNames, participatingTexts, availableNames, availableTexts;
  htmlsections::Values values;  // sizes, confirm, time in force
  Own own;
};

class CommandFormAggregateHTML : public CommandFormHTML {
 public:
  static constexpr const char* kPage = "/NB_CustomCommands_Aggregate.htm";
  static const htmlsections::Options& Options();

  CommandFormAggregateHTML(std::shared_ptr<nbcommands::CommandAggregate> command, nbui::settings::QVTabFormWithTabs2* owner);
  ~CommandFormAggregateHTML() override;
  void LoadFromCommand() override;
  void OnPageReady() override;
  // Stays open while a member would run the aggregate, then the name check.
  void Close() override;

  void FillAvailable();
  void AddSelected();
  void RemoveSelected();
  void Move(int distance);
  const AggregateFormState& State() const { return *state; }

 protected:
  void FillSections(const nbui::html::HtmlDoc& doc) override;
  void SaveSections(const nbui::html::HtmlDoc& doc) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnCategory(nbui::html::HtmlElement*, nbui::html::HtmlEvent*) { FillAvailable(); }
  void OnAdd(nbui::html::HtmlElement*, nbui::html::HtmlEvent*) { AddSelected(); }
  void OnRemove(nbui::html::HtmlElement*, nbui::html::HtmlEvent*) { RemoveSelected(); }
  void OnUp(nbui::html::HtmlElement*, nbui::html::HtmlEvent*) { Move(-1); }
  void OnDown(nbui::html::HtmlElement*, nbui::html::HtmlEvent*) { Move(1); }
  // The participating list as the page holds it.
  void ReadParticipating(const nbui::html::HtmlDoc& doc);
  void FillParticipating(const nbui::html::HtmlDoc& doc, const std::vector<bool>& selected);
  bool RunsThisAggregate(const std::string& name) const;
  AggregateFormState* state = nullptr;  // the base's impl, seen as this form's
  nbui::html::HTMLEventSinkMap<CommandFormAggregateHTML> aggregateSinks;
};

}  // namespace nbui::commands
