// The upload floor: the least a windowed program that shows a new full frame every 1/60 s can cost. Each
// frame changes a band of a W x H RGBA picture, uploads the whole picture to a streaming texture
// (SDL_UpdateTexture), copies it to the window and presents, paced to 60 frames a second on the clock
// (no vertical sync under a virtual display). At the end it prints the frames shown, the frame rate and the
// process's CPU time per frame (every thread, so a software GL driver's workers count).
//   upload_floor [WxH] [seconds]      (default 540x960 for 10 s; SDL_RENDER_DRIVER picks the renderer)
#include <SDL.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  int w = 540, h = 960;
  double seconds = 10;
  if (argc > 1 && std::sscanf(argv[1], "%dx%d", &w, &h) != 2) {
    std::fprintf(stderr, "usage: upload_floor [WxH] [seconds]\n");
    return 2;
  }
  if (argc > 2) seconds = std::atof(argv[2]);
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192 || seconds <= 0) return 2;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("upload floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  SDL_Texture* texture =
      renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h) : nullptr;
  if (texture == nullptr) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return 1;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4, 40);
  const Uint64 freq = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
  const auto now = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(freq); };
  // The first second warms up (driver start, first uploads); the figures count the rest.
  const double warm = 1.0;
  double cpuAtWarm = 0, timeAtWarm = 0;
  long frames = 0, counted = 0;
  bool quit = false;
  while (!quit && now() < seconds + warm) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) quit = true;
    const int band = static_cast<int>(frames % h);  // a changed row, so every upload carries a new frame
    std::memset(pixels.data() + static_cast<std::size_t>(band) * w * 4, static_cast<int>(frames & 255), w * 4);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    ++frames;
    if (timeAtWarm == 0 && now() >= warm) {
      timeAtWarm = now();
      cpuAtWarm = CpuSeconds();
    } else if (timeAtWarm > 0) {
      ++counted;
    }
    const double next = static_cast<double>(frames) / 60.0;
    const double wait = next - now();
    if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000));
  }
  const double wall = now() - timeAtWarm, cpu = CpuSeconds() - cpuAtWarm;
  std::printf("upload floor %dx%d renderer %s: %ld frames in %.2f s = %.1f fps, CPU %.3f cores, %.2f ms per frame\n", w,
              h, info.name ? info.name : "?", counted, wall, counted / wall, cpu / wall, counted ? cpu * 1000 / counted : 0.0);
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
