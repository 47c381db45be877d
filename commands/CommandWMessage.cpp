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
  auto& post = Poster();
  if (!post || !post(listener_.value, message_.value)) return std::make_shared<ExecutedCommandSimple>("No target window");
  return std::make_shared<ExecutedCommand>();
}
