// The game program: owns main() and the loop. (Placeholder until the engine loop lands.)
#include <cstdio>

int main() {
  std::puts("pelmora: engine not built yet");
  return 0;
}
