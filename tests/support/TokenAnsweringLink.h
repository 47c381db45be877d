#pragma once
// A configuration service link that counts the configuration's token requests and answers
// them as the test says: at once, or when the test calls Answer. It takes no rows (not ready),
// so the configuration keeps its changes as without a link.
#include <optional>
#include <string>

#include "config/ConfigMessages.h"
#include "config/ConfigServiceLink.h"
#include "config/QVConfig.h"

namespace nbtest {

struct TokenAnsweringLink : nbconfig::ConfigServiceLink {
  struct Tokens {
    std::string access, refresh, third;
  };
  explicit TokenAnsweringLink(nbconfig::QVConfig& config) : config(config) { config.SetServiceLink(this); }
  ~TokenAnsweringLink() override {
    if (config.ServiceLink() == this) config.SetServiceLink(nullptr);
  }
  TokenAnsweringLink(const TokenAnsweringLink&) = delete;
  TokenAnsweringLink& operator=(const TokenAnsweringLink&) = delete;

  bool IsReady() const override { return false; }
  void PostUpdate(const std::string&, const nbconfig::ConfigRow&) override {}
  void PostDelete(const std::string&, const nbconfig::KeyPath&) override {}
  void PostMassiveUpdate(const std::string&, const nbconfig::ConfigRows&) override {}
  void PostTokenRequest(const std::string&) override {
    ++requests;
    if (atOnce) Answer(*atOnce);
  }
  // The server's reply to the oldest request.
  void Answer(const Tokens& tokens) {
    nbconfig::ConfigMessages::MsgRspBasicToken reply(tokens.access, tokens.refresh, tokens.third);
    config.HandleMessage(&reply);
  }

  nbconfig::QVConfig& config;
  int requests = 0;
  std::optional<Tokens> atOnce;
};

}  // namespace nbtest
