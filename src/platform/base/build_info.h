// What the build was made for, fixed when it is compiled: a development build (the test tree, build-test/)
// carries the developer tools (the sound replacement window, the language switcher); a shipped build
// (build/) does not. The program's --developer flag does not change it.
#pragma once

namespace pel {

bool IsDevelopmentBuild();

}  // namespace pel
