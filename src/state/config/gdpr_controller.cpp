// The consent controller's display form of the identity id and its erasure due test (gdpr_controller.h).
#include "state/config/gdpr_controller.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/base/numtext.h"

namespace pel {

namespace {

bool IsSuffix(std::string_view s) {
  return s.size() == 5 && std::all_of(s.begin(), s.end(), [](char c) {
           return GDPRController::kIdAlphabet.find(c) != std::string_view::npos;
         });
}

std::string Suffix(SettingsStore* settings, Prng& random) {
  std::string stored = settings ? settings->GetString(GDPRController::kIdSuffixKey, "NA") : "NA";
  if (IsSuffix(stored)) return stored;
  if (stored != "NA") LogWarning("GDPR", "the stored id suffix is not 5 symbols of the alphabet: drawn again");
  std::string drawn;
  for (int i = 0; i < 5; ++i)
    drawn += GDPRController::kIdAlphabet[static_cast<std::size_t>(random.Range(0, static_cast<int>(GDPRController::kIdAlphabet.size())))];
  if (settings) settings->SetString(GDPRController::kIdSuffixKey, drawn);
  return drawn;
}

}  // namespace

std::string GDPRController::GetEncryptedUniqueId(std::string_view id, SettingsStore* settings, Prng& random) {
  if (id.empty()) return "";
  const auto colon = id.find(':');
  if (colon == std::string_view::npos) return std::string(id);
  const std::string_view region = id.substr(0, colon);
  std::string joined;
  for (char c : id.substr(colon + 1))
    if (c != ':') joined += c;
  std::string out(joined.rbegin(), joined.rend());
  out += '-';
  const std::string suffix = Suffix(settings, random);
  out += suffix.substr(0, region == "us-west-2" ? 5 : 4);
  for (char& c : out) {
    const auto at = kIdAlphabet.find(c);
    if (at != std::string_view::npos) c = kIdAlphabet[(at + 1) % kIdAlphabet.size()];
  }
  return out;
}

bool GDPRController::IsDeleteRequestInProcess(const SettingsStore* settings, std::int64_t nowUnix) {
  if (settings == nullptr || !settings->HasKey("DataEraseEndDate")) return false;
  const auto due = ParseInt64(settings->GetString("DataEraseEndDate", ""));
  if (!due) {
    LogWarning("GDPR", "the erasure due date is not a number of seconds: no request counted");
    return false;
  }
  return *due - nowUnix > 0;
}

}  // namespace pel
