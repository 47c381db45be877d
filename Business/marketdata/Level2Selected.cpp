/*
 * Makes the selection message in a buffer and gets it back for filling in; Of does an unchecked
 * downcast, so its buffer must hold a Level2Selected.
 */
#include "Business/marketdata/Level2Selected.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::BuildMessage;

namespace nbmarketdata::GroupMessages {

NBPtr::buffer_ptr Level2Selected::Make() { return NBPtr::buffer_ptr::Adopt(BuildMessage<Level2Selected>()); }

Level2Selected* Level2Selected::Of(const NBPtr::buffer_ptr& item) {
  if (!item) return nullptr;
  return const_cast<Level2Selected*>(static_cast<const Level2Selected*>(Message::FromItem(item.get())));
}

}  // namespace nbmarketdata::GroupMessages
