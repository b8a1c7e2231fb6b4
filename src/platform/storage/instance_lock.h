// One running copy of the game per data folder: an advisory lock (flock) on a small file beside the
// persistent folder, held for the life of the process. The kernel drops the lock when the process ends,
// however it ends, so a killed copy never blocks the next start. Not responsible for what the folder holds.
#pragma once
#include <string>

#include "platform/base/result.h"

namespace pel {

class InstanceLock {
 public:
  // Where the lock of a data folder lives: "<folder>.lock", beside the folder like the settings store, so
  // that a wipe of the folder's contents never removes a held lock.
  static std::string PathFor(const std::string& persistentFolder);

  // Takes the lock at `path` without waiting. Fails when another process holds it (the message names that
  // process when the file says which) or when the file cannot be made.
  static Result<InstanceLock> Acquire(const std::string& path);

  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();  // releases the lock (the file stays; its content is only a hint)

  const std::string& path() const { return path_; }

 private:
  InstanceLock(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  std::string path_;
  int fd_ = -1;
};

}  // namespace pel
