// A test program's log watch for the cloud clients: a log sink installed over the whole program keeps
// every line, and at the end no line may hold a text that only a request's credentials or signature
// contain, nor any credential, token or proof the tests saw (`RememberSecret`).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/base/log.h"

namespace pel::test {

inline std::vector<LogLine>& SeenLogLines() {
  static std::vector<LogLine> lines;
  return lines;
}
inline std::vector<std::string>& SeenSecrets() {
  static std::vector<std::string> secrets;
  return secrets;
}
inline void RememberSecret(std::string secret) { SeenSecrets().push_back(std::move(secret)); }

class NoSecretInTheLog : public ::testing::Environment {
 public:
  // `extraForbidden`: further texts no line may hold; secrets shorter than `minSecretLength` are not
  // looked for (an empty or very short one would match ordinary text).
  explicit NoSecretInTheLog(std::vector<std::string> extraForbidden = {}, std::size_t minSecretLength = 1)
      : extra_(std::move(extraForbidden)), minSecretLength_(minSecretLength) {}
  void SetUp() override {
    SetLogSink([](const LogLine& line) { SeenLogLines().push_back(line); });
  }
  void TearDown() override {
    SetLogSink(nullptr);
    std::vector<std::string> forbidden = {"AWS4-HMAC-SHA256", "Credential=", "Signature=", "X-Amz-Signature",
                                          "X-Amz-Security-Token", "x-amz-security-token", "Authorization"};
    forbidden.insert(forbidden.end(), extra_.begin(), extra_.end());
    for (const auto& secret : SeenSecrets())
      if (secret.size() >= minSecretLength_) forbidden.push_back(secret);
    for (const LogLine& line : SeenLogLines())
      for (const auto& f : forbidden)
        EXPECT_EQ((line.tag + " " + line.message).find(f), std::string::npos)
            << "log line [" << line.tag << "] " << line.message.substr(0, 80) << "... holds a secret";
  }

 private:
  std::vector<std::string> extra_;
  std::size_t minSecretLength_;
};

}  // namespace pel::test
