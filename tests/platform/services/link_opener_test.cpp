// The program's link opener takes plain http(s) page addresses only: a table of addresses it must
// refuse (other schemes, a user part, no host, characters a shell or a command line would read, white
// space, over-long) and of ones it opens; an opened one is kept (the last 16), a refused one is not.
#include <gtest/gtest.h>

#include <string>

#include "platform/services/link_opener.h"

namespace pel {
namespace {

TEST(LinkOpener, OpensOnlyPlainHttpAddresses) {
  struct Case {
    std::string url;
    bool openable;
  };
  const Case cases[] = {
      {"https://pelmora.example/privacy-policy", true},
      {"http://pelmora.example", true},
      {"https://pelmora.example:8443/terms?lang=es#top", true},
      {"https://pelmora.example/a%20b", true},
      {"HTTPS://pelmora.example/", false},  // the game's own addresses are written in lower case
      {"market://details?id=pelmora", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://pelmora.example/", false},
      {"https://", false},
      {"https:///path", false},
      {"https://user:pass@pelmora.example/", false},
      {"https://pelmora.example:/", false},
      {"https://pelmora.example:12ab/", false},
      {"https://-pelmora.example/", false},
      {"https://pelmora.example/ a", false},
      {"https://pelmora.example/$(reboot)", true},  // "$", "(" and ")" are address characters; nothing runs it
      {"https://pelmora.example/`id`", false},
      {"https://pelmora.example/\"quoted\"", false},
      {"https://pelmora.example/a\\b", false},
      {"https://pelmora.example/a\nb", false},
      {"https://pelmora.example/;rm -rf", false},
      {"https://pelmora.example/" + std::string(LinkOpener::kMaxLength, 'a'), false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url.substr(0, 80));
    LinkOpener::ResetForTests();
    EXPECT_EQ(LinkOpener::IsOpenable(c.url), c.openable);
    EXPECT_EQ(LinkOpener::Open(c.url), c.openable);
    EXPECT_EQ(LinkOpener::Opened().size(), c.openable ? 1u : 0u);
  }
}

TEST(LinkOpener, KeepsTheLastSixteenAddresses) {
  LinkOpener::ResetForTests();
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(LinkOpener::Open("https://pelmora.example/" + std::to_string(i)));
  ASSERT_EQ(LinkOpener::Opened().size(), LinkOpener::kKept);
  EXPECT_EQ(LinkOpener::Opened().front(), "https://pelmora.example/4");
  EXPECT_EQ(LinkOpener::Opened().back(), "https://pelmora.example/19");
  LinkOpener::ResetForTests();
}

}  // namespace
}  // namespace pel
