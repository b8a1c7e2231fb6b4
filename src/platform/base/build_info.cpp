// The build's kind (build_info.h), from the CMake option PELMORA_DEVELOPMENT_BUILD.
#include "platform/base/build_info.h"

#ifndef PELMORA_DEVELOPMENT_BUILD
#define PELMORA_DEVELOPMENT_BUILD 0
#endif

namespace pel {

bool IsDevelopmentBuild() { return PELMORA_DEVELOPMENT_BUILD != 0; }

}  // namespace pel
