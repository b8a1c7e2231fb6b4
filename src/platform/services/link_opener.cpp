// The program's link opener (link_opener.h).
#include "platform/services/link_opener.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "platform/base/log.h"

// POSIX leaves this variable for the program to declare; OpenWithDesktop passes it on so the
// started program inherits this environment.
extern char** environ;

namespace pel {
namespace {

bool HostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// The characters of an address's path, query and fragment: unreserved, reserved and "%".
bool PathCharacter(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // The single quote is left out of the reserved set. A character outside this list, a non-ASCII
  // byte included, has to arrive percent-encoded.
  constexpr std::string_view kAllowed = "-._~:/?#[]@!$&()*+,;=%";
  return kAllowed.find(c) != std::string_view::npos;
}

}  // namespace

bool LinkOpener::IsOpenable(std::string_view url) {
  if (url.empty() || url.size() > kMaxLength) return false;
  std::string_view rest;
  if (url.starts_with("https://")) {
    rest = url.substr(8);
  } else if (url.starts_with("http://")) {
    rest = url.substr(7);
  } else {
    return false;
  }
  // For a rest of "host:8080/a", end is 9, the host is "host" and the port "8080". With no path,
  // query or fragment, end is npos and the authority is the whole rest.
  const std::size_t end = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, end);
  std::string_view host = authority;
  // A user part fails either way: in "user@host" the "@" is no host character, and in
  // "user:word@host" the text after the first colon is not a port.
  if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    const std::string_view port = authority.substr(colon + 1);
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
      if (c < '0' || c > '9') return false;
  }
  if (host.empty() || host.front() == '.' || host.front() == '-' || host.back() == '.') return false;
  for (char c : host)
    if (!HostCharacter(c)) return false;
  if (end == std::string_view::npos) return true;
  for (char c : rest.substr(end))
    if (!PathCharacter(c)) return false;
  return true;
}

bool LinkOpener::Open(std::string_view url) {
  if (!IsOpenable(url)) {
    // The address is not echoed whole: a refused text may be anything.
    LogWarning("Links", "refused a page address that is not a plain http(s) address (" + std::to_string(url.size()) +
                            " characters)");
    return false;
  }
  Log("Links", "page to open: " + std::string(url));
  // Kept before the system opener runs, so Opened() also lists a page whose opener then failed to
  // start.
  opened_.emplace_back(url);
  while (opened_.size() > kKept) opened_.pop_front();
  if (systemOpener_ && !systemOpener_(std::string(url))) {
    LogWarning("Links", "the page could not be shown: the system's page opener did not start");
    return false;
  }
  return true;
}

bool LinkOpener::OpenWithDesktop(const std::string& url, const std::string& program) {
  // Checked again because this can be called without going through Open.
  if (!IsOpenable(url)) return false;
  posix_spawn_file_actions_t io;
  if (posix_spawn_file_actions_init(&io) != 0) return false;
  for (int fd : {0, 1, 2})
    posix_spawn_file_actions_addopen(&io, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  // Both strings outlive the spawn call, which is as long as these pointers are needed; the null
  // entry ends the list.
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, program.c_str(), &io, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&io);
  if (failed != 0) {
    LogWarning("Links", "cannot start " + program);
    return false;
  }
  // Without a wait the finished child would stay in the process table. Its exit status is dropped,
  // so true means only that the program started.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace pel
