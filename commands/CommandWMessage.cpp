#include "commands/CommandWMessage.h"

void CommandWMessage::Init() {
  Command::Init();
  RegisterParameter("MSG", &message_);
  RegisterParameter("LISTENER", &listener_);
  RegisterParameter("REPEATABLE", &repeatable_);
}

std::function<bool(int32_t, int32_t)>& CommandWMessage::Poster() {
  static std::function<bool(int32_t, int32_t)> poster;
  return poster;
}

ExecutedPtr CommandWMessage::DoExecute(CommandEnvironment&) {
  auto r = std::make_shared<ExecutedCommand>();
  auto& post = Poster();
  if (!post || !post(listener_.value, message_.value)) r->errors.push_back("No target window");
  return r;
}
