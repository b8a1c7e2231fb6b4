/*
 * Helpers shared by the service clients: the clock in Unix seconds, host and region text, and the
 * step that turns an HTTP response into a JSON object or a short error. ReadJsonAnswer checks the
 * transfer first, then the body, then the status and error fields together.
 */
#include "platform/aws/aws_call.h"

#include <chrono>

namespace pel {

std::int64_t SystemUnixTime() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string AwsHost(std::string_view service, std::string_view region) {
  return std::string(service) + "." + std::string(region) + ".amazonaws.com";
}

std::string RegionOf(std::string_view poolOrIdentityId) {
  // The text before the first colon: "us-west-2:abc" has it at 9 and gives "us-west-2". Without a
  // colon the length is 0, so the result is empty, not the whole text.
  const auto colon = poolOrIdentityId.find(':');
  return std::string(poolOrIdentityId.substr(0, colon == std::string_view::npos ? 0 : colon));
}

namespace {
// At most this much of a service's error text is kept.
constexpr std::size_t kMaxErrorText = 200;

std::string Clip(std::string text) {
  if (text.size() > kMaxErrorText) text.resize(kMaxErrorText);
  return text;
}
}  // namespace

Result<Json> ReadJsonAnswer(const HttpResponse& response) {
  using R = Result<Json>;
  if (!response.transferred()) return R::Fail(response.timedOut ? "no answer in time" : "network: " + response.error);
  auto parsed = ParseJson(response.body);
  const bool object = parsed.ok() && parsed->is_object();
  std::string type, message;
  if (object) {
    if (auto it = parsed->find("__type"); it != parsed->end() && it->is_string()) type = it->get<std::string>();
    // Both spellings are accepted; if both are present, "Message" is read last and wins.
    for (const char* name : {"message", "Message"})
      if (auto it = parsed->find(name); it != parsed->end() && it->is_string()) message = it->get<std::string>();
  }
  // "com.amazonaws.dynamodb.v20120810#ResourceNotFoundException" -> "ResourceNotFoundException".
  if (auto hash = type.rfind('#'); hash != std::string::npos) type = type.substr(hash + 1);
  // A 200 that carries an error type still fails. Status 400 with type X and message Y reads "HTTP
  // 400 X: Y".
  if (response.status != 200 || !object || !type.empty()) {
    std::string text = "HTTP " + std::to_string(response.status);
    if (!type.empty()) text += " " + type;
    if (!message.empty()) text += ": " + message;
    if (response.status == 200 && !object) text += " (answer is not a JSON object)";
    return R::Fail(Clip(std::move(text)));
  }
  return std::move(*parsed);
}

}  // namespace pel
