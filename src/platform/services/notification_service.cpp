/*
 * Keeps and logs each notice's template name, and answers whether the machine has an IPv4 or IPv6
 * interface that is up and not loopback, without sending anything to test the connection.
 */
#include "platform/services/notification_service.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "platform/base/log.h"

namespace pel {

void LoggedNotificationService::Show(std::string_view templateName) {
  shown_.emplace_back(templateName);
  Log("Notification", std::string("shown: ") + std::string(templateName));
}

bool NetworkReachable() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool reachable = false;
  for (ifaddrs* i = list; i != nullptr && !reachable; i = i->ifa_next) {
    // An interface may be listed without an address, so this comes before its family is read.
    if (i->ifa_addr == nullptr) continue;
    const int family = i->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    if ((i->ifa_flags & IFF_UP) == 0 || (i->ifa_flags & IFF_LOOPBACK) != 0) continue;
    reachable = true;
  }
  freeifaddrs(list);
  return reachable;
}

}  // namespace pel
