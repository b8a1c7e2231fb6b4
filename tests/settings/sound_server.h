// Our local test server for the sound replacement tool: an HTTP/1.1 server on a free loopback port, in a
// thread of its own, answering GET requests from a table of paths (a missing path answers 404) and
// recording every path asked for.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pel::test {

// One background thread does all the network work: it accepts a connection, reads one request,
// records its path, looks it up in the table and closes after one answer, so clients are served
// strictly one at a time. The test thread changes the table and reads the record through the
// public methods, and one mutex guards both. A server is ready for requests as soon as its
// constructor returns.
class SoundServer {
 public:
  SoundServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so parallel runs don't collide; getsockname then
    // reads back the number that base() needs.
    a.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 16);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Loop(); });
  }
  ~SoundServer() {
    // The flag is set before the shutdown that wakes a blocked accept, so Loop ends either on the
    // failed accept or on its next check, and the join can return.
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  void Serve(const std::string& path, std::string body) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_[path] = std::move(body);
  }
  void Remove(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_.erase(path);
  }
  std::vector<std::string> requested() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requested_;
  }

 private:
  void Loop() {
    while (!stop_) {
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string request;
      char buf[4096];
      // A request may arrive in several pieces, so reading goes on to the blank line that ends the
      // headers.
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::read(c, buf, sizeof buf);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
      }
      const auto sp1 = request.find(' '), sp2 = request.find(' ', sp1 + 1);
      // For "GET /Pelmora/ HTTP/1.1" the spaces are at 3 and 13, giving 9 characters from index 4.
      // A line without two spaces gives an empty path.
      const std::string path = sp1 == std::string::npos || sp2 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1);
      std::string body;
      bool found = false;
      {
        // The body is copied under the lock, so a slow client never holds up Serve or Remove.
        // Recording before answering means a client that has its answer finds its path in
        // requested().
        std::lock_guard<std::mutex> lock(mutex_);
        requested_.push_back(path);
        if (auto it = files_.find(path); it != files_.end()) {
          body = it->second;
          found = true;
        }
      }
      const std::string head = std::string(found ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
      const std::string answer = head + body;
      std::size_t sent = 0;
      // write may take only part of the answer, so the rest is sent from where it stopped.
      while (sent < answer.size()) {
        const ssize_t n = ::write(c, answer.data() + sent, answer.size() - sent);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
      ::close(c);
    }
  }
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::map<std::string, std::string> files_;
  std::vector<std::string> requested_;
  std::thread thread_;
};

}  // namespace pel::test
