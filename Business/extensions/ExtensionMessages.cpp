/*
 * Builds a log line message, stamping its time at construction, so a line delivered late still
 * shows when it was made.
 */
#include "Business/extensions/ExtensionMessages.h"

#include "platform/core/Clock.h"

using nbrt::Message;

namespace nbextensions {

namespace ExtensionMessages {

MsgAddMessage::MsgAddMessage(std::string category, std::string line, uint32_t colour)
    : Message(kAddMessage), time(plat::UtcNowTicks()), category(std::move(category)), colour(colour) {
  text = std::move(line);
}

}  // namespace ExtensionMessages

}  // namespace nbextensions
