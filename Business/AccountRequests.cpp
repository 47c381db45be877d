/*
 * Sends password changes and settings copies to the configuration server and passes its answers
 * back to the callers. Each kind of request has its own stored callback, which doubles as its busy
 * mark, so a change and a copy can wait side by side. Observing the configuration service brings
 * the replies to HandleMessage, which frees the callback's slot before running it.
 */
#include "Business/AccountRequests.h"

#include "Business/Application.h"
#include "config/ConfigMessages.h"
#include "config/QVConfig.h"
#include "config/ServiceConfig.h"

using nbrt::Message;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverSet;

using nbconfig::QVConfig;

using namespace nbconfig::ConfigMessages;

namespace nbbusiness {

namespace {

void Wipe(std::string& secret) {
  // clear() alone would only set the length to zero; assigning the same length first writes over
  // the characters.
  secret.assign(secret.size(), '\0');
  secret.clear();
}

}  // namespace

AccountRequests::AccountRequests(Application& app) : Observer(app.DefaultQueue()), app_(app) {
  attachment_ = app_.GetConfigService().AttachReturningAttachment(this, {ObserverSet::kAll});
}

AccountRequests::~AccountRequests() {
  attachment_ = attachment();
  Wipe(pending_);
}

bool AccountRequests::Ready(Answer& answer) {
  if (app_.GetConfigService().IsReady()) return true;
  if (answer) answer(false, kNotConnectedText);
  return false;
}

void AccountRequests::ChangePassword(std::string current, std::string next, std::string confirm, Answer answer) {
  bool match = next == confirm;
  Wipe(confirm);
  if (!match) {
    Wipe(current);
    Wipe(next);
    if (answer) answer(false, kMismatchText);
    return;
  }
  if (passwordAnswer_) {
    if (answer) answer(false, kBusyText);
    return;
  }
  if (!Ready(answer)) return;
  passwordAnswer_ = std::move(answer);
  // Copied before next is moved into the post below; HandleMessage needs it once the answer comes.
  pending_ = next;
  app_.Log("Password", "Change requested");
  app_.GetConfigService().PostChangePassword(std::move(current), std::move(next));
}

void AccountRequests::CopySettings(std::string trader, std::string password, Answer answer) {
  if (copyAnswer_) {
    Wipe(password);
    if (answer) answer(false, kBusyText);
    return;
  }
  QVConfig* config = app_.CurrentConfig();
  if (!config || !Ready(answer)) {
    Wipe(password);
    // Ready has already answered when it returned false; only the missing configuration, which
    // skips Ready, is answered here, so the caller hears once.
    if (!config && answer) answer(false, kNotConnectedText);
    return;
  }
  // The settings go as rows of this login's configuration; the server checks the other
  // trader's password and this login's right to write those settings before it writes any.
  if (!config->SendCategoryTo(trader, std::move(password), QVConfig::kCopiedCategories)) {
    if (answer) answer(false, kNotConnectedText);
    return;
  }
  // Stored only after the send succeeded, so a failed one leaves no busy mark.
  copyAnswer_ = std::move(answer);
  app_.Log("Settings", "Copy to " + trader + " requested");
}

void AccountRequests::HandleMessage(const Message* message) {
  if (message->type != kRspChangePassword && message->type != kRspCopySettings) return;
  auto* m = dynamic_cast<const MsgRspAnswer*>(message);
  if (!m) return;
  if (m->type == kRspChangePassword) {
    Answer answer = std::move(passwordAnswer_);
    // A moved-from std::function has an unspecified state, so the busy mark is cleared explicitly;
    // the callback may then start another request.
    passwordAnswer_ = nullptr;
    // An empty pending_ means no change is waiting, and the configuration's password stays.
    if (m->accepted && !pending_.empty()) {
      // The re-login after a drop must use the password the server now holds.
      if (QVConfig* config = app_.CurrentConfig()) config->SetPassword(pending_);
    }
    Wipe(pending_);
    app_.Log("Password", m->accepted ? "Changed" : "Change refused");
    if (answer) answer(m->accepted, m->text);
    return;
  }
  Answer answer = std::move(copyAnswer_);
  copyAnswer_ = nullptr;
  app_.Log("Settings", m->accepted ? "Copied" : "Copy refused: " + m->text);
  if (answer) answer(m->accepted, m->text);
}

}  // namespace nbbusiness
