// The program's link opener takes plain http(s) page addresses only: a table of addresses it must
// refuse (other schemes, a user part, no host, characters a shell or a command line would read, white
// space, over-long) and of ones it opens; an opened one is kept (the last 16), a refused one is not.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/link_opener.h"
#include "support/temp_folder.h"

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

// An accepted address goes to the installed system opener, a refused one never does; an opener that
// cannot start makes the open answer false (the address is still kept for the window to show).
TEST(LinkOpener, HandsAcceptedAddressesToTheSystemOpener) {
  LinkOpener::ResetForTests();
  std::vector<std::string> shown;
  bool starts = true;
  LinkOpener::SetSystemOpener([&](const std::string& url) {
    shown.push_back(url);
    return starts;
  });
  EXPECT_TRUE(LinkOpener::Open("https://pelmora.example/privacy"));
  EXPECT_FALSE(LinkOpener::Open("file:///etc/passwd"));
  starts = false;
  EXPECT_FALSE(LinkOpener::Open("https://pelmora.example/terms"));
  EXPECT_EQ(shown, (std::vector<std::string>{"https://pelmora.example/privacy", "https://pelmora.example/terms"}));
  EXPECT_EQ(LinkOpener::Opened().size(), 2u);
  LinkOpener::ResetForTests();
}

// The desktop opener starts the program with the address as its one argument, never through a shell:
// an address carrying ";", "$(...)" and "&" reaches the program whole, unexpanded. A program that is not
// there, or an address that is not plain http(s), is reported.
TEST(LinkOpener, DesktopOpenerPassesTheAddressAsOneArgument) {
  test::TempFolder dir("pel-links-");
  ASSERT_TRUE(dir.made());
  const std::string program = dir / "fake-open";
  const std::string record = dir / "args.txt";
  {
    std::ofstream out(program);
    out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << record << ".part\"\nmv \"" << record << ".part\" \""
        << record << "\"\n";
  }
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  const std::string url = "https://pelmora.example/a;id?q=$(id)&b=1";
  ASSERT_TRUE(LinkOpener::IsOpenable(url)) << "the table above must keep this address openable";
  ASSERT_TRUE(LinkOpener::OpenWithDesktop(url, program));
  for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(record);
  std::string count, arg;
  std::getline(in, count);
  std::getline(in, arg);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(arg, url);
  EXPECT_FALSE(LinkOpener::OpenWithDesktop(url, dir / "no-such-program"));
  EXPECT_FALSE(LinkOpener::OpenWithDesktop("javascript:alert(1)", program));
}

}  // namespace
}  // namespace pel
