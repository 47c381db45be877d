#include "ui/frame/GroupMessages.h"

namespace GroupMessages {

NBPtr::buffer_ptr OptionSymbolSelected::Create() {
  NimbrelTrader::N_Buffer* block = message_detail::AllocateBlock(kBlock);
  if (!block) return {};
  return NBPtr::buffer_ptr::Adopt(message_detail::PlaceIn<OptionSymbolSelected>(block));
}

OptionSymbolSelected* OptionSymbolSelected::Of(const NBPtr::buffer_ptr& item) {
  if (!item) return nullptr;
  const Message* m = Message::FromItem(item.get());
  if (!m || m->type != kOptionSymbolSelected) return nullptr;
  return const_cast<OptionSymbolSelected*>(static_cast<const OptionSymbolSelected*>(m));
}

}  // namespace GroupMessages
