// A loopback HTTP/1.1 forwarder for the tests: passes the first `allowed` requests to a target server
// (answers carry a Content-Length) and then stops as a server that went away mid-conversation would:
// the request that comes next is dropped unanswered and no new connection is accepted.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pel::test {

class StoppingProxy {
 public:
  StoppingProxy(int targetPort, int allowed) : target_(targetPort), allowed_(allowed) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_, 16);
    socklen_t len = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
  }
  ~StoppingProxy() {
    Stop();
    acceptor_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& t : workers_) t.join();
  }
  int port() const { return port_; }
  int served() const { return served_; }

 private:
  void Stop() {
    if (stopped_.exchange(true)) return;
    ::shutdown(listen_, SHUT_RDWR);
    ::close(listen_);
  }
  void Accept() {
    for (;;) {
      const int c = ::accept(listen_, nullptr, nullptr);
      if (c < 0) return;
      std::lock_guard<std::mutex> lock(mutex_);
      workers_.emplace_back([this, c] { Serve(c); });
    }
  }
  // One HTTP message (headers and a Content-Length body) from `fd`; "" when the peer closed.
  static std::string ReadMessage(int fd) {
    std::string m;
    char buf[8192];
    std::size_t headerEnd = std::string::npos, need = 0;
    for (;;) {
      if (headerEnd == std::string::npos && (headerEnd = m.find("\r\n\r\n")) != std::string::npos) {
        std::size_t length = 0;
        for (const char* name : {"content-length:", "Content-Length:"})
          if (auto at = m.find(name); at != std::string::npos && at < headerEnd) length = std::strtoul(m.c_str() + at + 15, nullptr, 10);
        need = headerEnd + 4 + length;
      }
      if (headerEnd != std::string::npos && m.size() >= need) return m;
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return "";
      m.append(buf, static_cast<std::size_t>(n));
    }
  }
  void Serve(int client) {
    for (;;) {
      const std::string request = ReadMessage(client);
      if (request.empty()) break;
      if (served_.fetch_add(1) >= allowed_) {
        Stop();
        break;  // dropped unanswered
      }
      const int up = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      a.sin_port = htons(static_cast<uint16_t>(target_));
      if (::connect(up, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::send(up, request.data(), request.size(), 0) < 0) {
        ::close(up);
        break;
      }
      const std::string answer = ReadMessage(up);
      ::close(up);
      if (answer.empty() || ::send(client, answer.data(), answer.size(), 0) < 0) break;
    }
    ::close(client);
  }

  int target_, allowed_;
  int listen_ = -1, port_ = 0;
  std::atomic<int> served_{0};
  std::atomic<bool> stopped_{false};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> workers_;
};

}  // namespace pel::test
