// flock on "<folder>.lock"; the holder writes its process id into the file for the refusal message.
#include "platform/storage/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pel {

// Takes an exclusive flock without waiting and ties it to an open descriptor. Acquire opens the
// file, locks it, records the process id and wraps the descriptor in an InstanceLock; moves pass
// that descriptor on and leave -1 behind, so one object at a time owns it and its destructor
// closes it.
std::string InstanceLock::PathFor(const std::string& persistentFolder) { return persistentFolder + ".lock"; }

Result<InstanceLock> InstanceLock::Acquire(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return Result<InstanceLock>::Fail("cannot create the lock file '" + path + "': " + std::strerror(errno));
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved at once, because pread and close may overwrite errno before the choice of message
    // below.
    const int err = errno;
    std::string holder;
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n > 0) {
      // Reads leading digits only: "4711\n" gives "4711", an empty file gives no process.
      for (ssize_t i = 0; i < n && buf[i] >= '0' && buf[i] <= '9'; ++i) holder += buf[i];
    }
    ::close(fd);
    if (err == EWOULDBLOCK) {
      return Result<InstanceLock>::Fail("another copy of the game is already running on this data folder" +
                                        (holder.empty() ? std::string() : " (process " + holder + ")") +
                                        "; close it first (lock file '" + path + "')");
    }
    return Result<InstanceLock>::Fail("cannot lock '" + path + "': " + std::strerror(err));
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  // The lock already stands, so a failure here is ignored.
  if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
  return InstanceLock(path, fd);
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : path_(std::move(other.path_)), fd_(other.fd_) {
  other.fd_ = -1;
}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    // Gives up the lock held so far before taking over the other.
    if (fd_ >= 0) ::close(fd_);
    path_ = std::move(other.path_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the flock
}

}  // namespace pel
