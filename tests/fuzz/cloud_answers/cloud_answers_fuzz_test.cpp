// Bounded random-input runs of the readers of the cloud's answers: the JSON answer reader with the row
// reader behind it, the object listing reader and the error-text reader. Under the sanitizers nothing
// may crash, and what they accept holds only values the game can use.
#include <gtest/gtest.h>

#include <cctype>

#include "platform/aws/object_client.h"
#include "platform/aws/table_client.h"
#include "platform/base/prng.h"

namespace pel {
namespace {

// Each run damages a well-formed seed text with Mutate, hands it to a reader and checks what comes
// out; a refused table answer or listing is a normal outcome. The table test has two stages,
// ReadJsonAnswer and then TableClient::ReadRows on the Items it found, while the XML test feeds a
// listing and an error text in the same run. Each test owns a Prng with a fixed seed, so a failing
// input comes back on the next run as long as the order of draws stays the same.
constexpr int kRuns = 3000;

// JSON and XML fragments share one list, so each reader also meets the other format's syntax.
// Inserting the empty token changes nothing.
const char* const kTokens[] = {"",   "{",    "}",      "[",        "]",     ",",      ":",       "\"",   "null",
                               "1e999", "-0", "\"S\"", "\"N\"",    "\"BOOL\"", "true", "\"L\"", "\"M\"", "\\u0000",
                               "\xff", "\xc0\x80", "<", ">", "</Key>", "<Key>", "<Contents>", "</Contents>", "&amp;",
                               "<!DOCTYPE x [<!ENTITY a \"aaaa\">]>", "&a;", "<![CDATA[", "]]>", "\"Items\"",
                               "\"LastEvaluatedKey\"", "\"__type\"", "99999999999999999999999"};

std::string Mutate(std::string s, Prng& prng) {
  const int edits = prng.Range(1, 6);
  for (int e = 0; e < edits; ++e) {
    // The position may equal the size, so an insert can append; the bit flip clamps it to the last
    // byte and the erase skips it.
    const size_t pos = s.empty() ? 0 : prng.Below(s.size() + 1);
    switch (prng.Range(0, 5)) {
      case 0:
        if (!s.empty()) s[std::min(pos, s.size() - 1)] ^= static_cast<char>(1 << prng.Range(0, 8));
        break;
      case 1: s.insert(pos, kTokens[prng.Below(std::size(kTokens))]); break;
      case 2:
        if (pos < s.size()) s.erase(pos, prng.Range(1, 16));
        break;
      case 3: s.resize(pos); break;
      default: s.insert(s.begin() + static_cast<std::ptrdiff_t>(std::min(pos, s.size())), static_cast<char>(prng.NextU32()));
    }
  }
  return s;
}

// Checks length and alphabet, not grammar or magnitude: "1e999" passes, while an empty text, "NaN"
// or 41 digits fail.
bool UsableNumber(const std::string& s) {
  if (s.empty() || s.size() > 40) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-' && c != '+' && c != '.' && c != 'e' && c != 'E') return false;
  return true;
}

TEST(CloudAnswersFuzz, TableAnswersGiveOnlyUsableValues) {
  const std::string seed =
      R"({"Items":[{"UniqueId":{"S":"us-west-2:6f0c2a9e-4b1d-4e7a-9c35-0d8e1b7f2a64"},"CoinBalance":{"N":"120"},)"
      R"("ConsentReceived":{"BOOL":true},"Themes":{"S":"1,2,3"}},{"UniqueId":{"S":"x"}}],"Count":2,)"
      R"("LastEvaluatedKey":{"UniqueId":{"S":"x"}}})";
  Prng prng(21);
  int accepted = 0;
  for (int run = 0; run < kRuns; ++run) {
    HttpResponse r;
    r.status = prng.Range(0, 10) == 0 ? 400 : 200;
    r.body = Mutate(seed, prng);
    auto answer = ReadJsonAnswer(r);
    if (!answer) continue;
    ++accepted;
    int skipped = 0;
    // An answer without Items still goes through the row reader, as an empty array.
    auto rows = TableClient::ReadRows(answer->contains("Items") ? (*answer)["Items"] : Json::array(), skipped);
    for (const auto& row : rows)
      for (const auto& [name, value] : row) {
        EXPECT_FALSE(name.empty());
        if (value.type == AttrType::N) {
          EXPECT_TRUE(UsableNumber(value.text)) << value.text;
        }
        if (value.type == AttrType::BOOL) {
          EXPECT_TRUE(value.text == "True" || value.text == "False");
        }
      }
  }
  // Without this the test would pass even if every answer were refused and no row checked.
  EXPECT_GT(accepted, 0) << "some mutations stay valid answers";
}

TEST(CloudAnswersFuzz, ListingAndErrorReadersNeverTrustBrokenXml) {
  const std::string listing =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ListBucketResult><Name>b</Name><IsTruncated>false</IsTruncated>"
      "<Contents><Key>Levels/Classic/1.zip</Key><Size>10</Size></Contents><Contents><Key>Levels/Classic/2.zip</Key>"
      "</Contents></ListBucketResult>";
  const std::string error = "<Error><Code>NoSuchKey</Code><Message>The specified key does not exist.</Message></Error>";
  Prng prng(2121);
  for (int run = 0; run < kRuns; ++run) {
    ObjectListing l;
    if (ObjectClient::ReadListing(Mutate(listing, prng), l)) {
      EXPECT_LE(l.keys.size(), ObjectClient::kMaxListedKeys);
      for (const auto& k : l.keys) EXPECT_FALSE(k.empty());
    }
    // Checked in every run, whatever became of the listing: the status prefix must survive any
    // damage to the body, and the limit of 240 counts bytes.
    const std::string text = ObjectClient::ErrorText(403, Mutate(error, prng));
    EXPECT_TRUE(text.starts_with("HTTP 403"));
    EXPECT_LE(text.size(), 240u);
  }
}

}  // namespace
}  // namespace pel
