#include "ui/frame/groups/GroupMessages.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;
namespace message_detail = nbrt::message_detail;

using nbrt::Message;

namespace nbui::frame::GroupMessages {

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

NBPtr::buffer_ptr PriceSelected::Create() {
  NimbrelTrader::N_Buffer* block = message_detail::AllocateBlock(kBlock);
  if (!block) return {};
  return NBPtr::buffer_ptr::Adopt(message_detail::PlaceIn<PriceSelected>(block));
}

PriceSelected* PriceSelected::Of(const NBPtr::buffer_ptr& item) {
  if (!item) return nullptr;
  const Message* m = Message::FromItem(item.get());
  if (!m || m->type != kPriceSelected) return nullptr;
  return const_cast<PriceSelected*>(static_cast<const PriceSelected*>(m));
}

NBPtr::buffer_ptr OptionLevel2Selected::Create() {
  NimbrelTrader::N_Buffer* block = message_detail::AllocateBlock(kBlock);
  if (!block) return {};
  return NBPtr::buffer_ptr::Adopt(message_detail::PlaceIn<OptionLevel2Selected>(block));
}

OptionLevel2Selected* OptionLevel2Selected::Of(const NBPtr::buffer_ptr& item) {
  if (!item) return nullptr;
  const Message* m = Message::FromItem(item.get());
  if (!m || m->type != kOptionLevel2Selected) return nullptr;
  return const_cast<OptionLevel2Selected*>(static_cast<const OptionLevel2Selected*>(m));
}

NBPtr::buffer_ptr MsgRollOrder::Make(std::string underlier, const std::vector<Entry>& rolls, int32_t kind) {
  if (rolls.empty()) return {};
  NimbrelTrader::N_Buffer* block = message_detail::AllocateBlock(kBlock);
  if (!block) return {};
  NBPtr::buffer_ptr item = NBPtr::buffer_ptr::Adopt(message_detail::PlaceIn<MsgRollOrder>(block));
  auto* m = const_cast<MsgRollOrder*>(Of(item));
  m->text = std::move(underlier);
  m->rolls = rolls;
  m->kind = kind;
  return item;
}

const MsgRollOrder* MsgRollOrder::Of(const NBPtr::buffer_ptr& item) {
  if (!item) return nullptr;
  const Message* m = Message::FromItem(item.get());
  return m && m->type == kRollOrder ? static_cast<const MsgRollOrder*>(m) : nullptr;
}

}  // namespace nbui::frame::GroupMessages
