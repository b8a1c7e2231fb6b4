// The key arrives as a compile definition of this one file, so no source file carries it.
#include "platform/formats/data_key.h"

#ifndef PELMORA_DATA_KEY
#error "PELMORA_DATA_KEY must be set by the build (see src/platform/formats/CMakeLists.txt)"
#endif

namespace pel {

std::string_view DataKey() {
  static constexpr char kKey[] = PELMORA_DATA_KEY;
  static_assert(sizeof(kKey) == 33, "the data key must be 32 characters");
  return std::string_view(kKey, 32);
}

}  // namespace pel
