// Short notices shown over the main canvas by template name ("ModeUnlockNotification", ...): the
// template runs its own animation and removes itself. A platform with the templates shows them; the
// desktop build logs each notice and keeps the names shown, so a person and the tests can see them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/device_network.h"

namespace pel {

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  virtual void Show(std::string_view templateName) = 0;
};

class LoggedNotificationService : public NotificationService {
 public:
  void Show(std::string_view templateName) override;
  const std::vector<std::string>& shown() const { return shown_; }
  void Clear() { shown_.clear(); }

 private:
  std::vector<std::string> shown_;
};


}  // namespace pel
