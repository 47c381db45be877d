// The complex option order entry's logic object: construction and teardown.
#include "ui/options/coe/NBComplexOptionOrderEntryImpl.h"

NBComplexOptionOrderEntryImpl::NBComplexOptionOrderEntryImpl(COEWindowHost* w, QVConfig* c) : window(w), config(c) {}

NBComplexOptionOrderEntryImpl::~NBComplexOptionOrderEntryImpl() { *alive_ = false; }

void NBComplexOptionOrderEntryImpl::HandleMessage(const Message* message) {}
