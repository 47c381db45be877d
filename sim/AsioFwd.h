#pragma once
// The Boost.Asio names the simulated servers' headers hold by pointer or reference, declared
// without Asio itself: what a server keeps of Asio lives in its own source.
namespace boost::asio {
class io_context;
namespace ssl {
class context;
}  // namespace ssl
}  // namespace boost::asio

namespace boost::system {
class error_code;
}  // namespace boost::system
