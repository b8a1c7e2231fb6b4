// Root ignores file modes; FileModesApply drops the capabilities that let it do so (DAC override, DAC read
// search, owner override) for the life of the object, so a test of a read-only or unreadable file means what
// it says when the suite runs as root. ok() tells whether modes now apply.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace pel {

class FileModesApply {
 public:
  FileModesApply() {
    if (::geteuid() != 0) return;
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~FileModesApply() {
    if (dropped_) ::syscall(SYS_capset, &header_, saved_);
  }
  FileModesApply(const FileModesApply&) = delete;
  FileModesApply& operator=(const FileModesApply&) = delete;
  bool ok() const { return ::geteuid() != 0 || dropped_; }

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2] = {};
  bool dropped_ = false;
};

}  // namespace pel
