// The game program's body (see game_app.h).
#include "game_app.h"

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "device_clock_source.h"
#include "frame_dump.h"
#include "flow/program_relay.h"
#include "flow/program_scene.h"
#include "flow/wiring.h"
#include "frame_pacer.h"
#include "platform/base/log.h"
#include "platform/anim/anim_system.h"
#include "platform/engine/clipboard.h"
#include "platform/services/link_opener.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_system.h"
#include "platform/render/rasterizer.h"
#include "platform/services/rewarded_video.h"
#include "platform/sdl/sdl_window.h"
#include "platform/storage/files.h"
#include "platform/storage/instance_lock.h"
#include "platform/storage/resources.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/ui_system.h"
#include "shell/boot/app_plugin.h"
#include "shell/script/script_runner.h"
#include "platform/base/build_info.h"
#include "platform/base/datetime.h"
#include "state/config/data_wipe.h"
#include "state/config/gdpr_controller.h"
#include "state/config/sdk_initializer.h"
#include "state/session/session_manager.h"
#include "platform/sdl/sdl_audio_output.h"
#include "shell/boot/start_scenes.h"
#include "state/core/constants.h"
#include "state/core/game_modes.h"

#ifndef PELMORA_GENERATED_ASSETS
#define PELMORA_GENERATED_ASSETS "assets-generated"
#endif

namespace pel {

namespace {
constexpr int kFps = 60;
constexpr Micros kPausedWait = 250'000;  // while paused, how long one wait for input lasts

// Set by SIGTERM/SIGINT; the main loop turns it into the quit path at the next frame.
volatile std::sig_atomic_t g_quitSignal = 0;

extern "C" void OnQuitSignal(int) { g_quitSignal = 1; }

// Replaces the default "terminate at once" (and the window library's own handlers) for the two signals a
// desktop session or a service manager sends to end a program.
void InstallQuitSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnQuitSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

// The path as written, made absolute and with "." / ".." and symbolic links resolved as far as they exist.
// A last part that is a link (even one to nowhere) is followed to where a write through it would land.
std::filesystem::path Resolved(const std::string& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p = fs::absolute(file, ec);
  if (ec) p = file;
  for (int hop = 0; hop < 40; ++hop) {
    fs::path canonical = fs::weakly_canonical(p, ec);
    if (ec) return p.lexically_normal();
    if (!fs::is_symlink(fs::symlink_status(canonical, ec))) return canonical;
    const fs::path target = fs::read_symlink(canonical, ec);
    if (ec) return canonical;
    p = target.is_absolute() ? target : canonical.parent_path() / target;
  }
  return p.lexically_normal();
}

// Largest --script file read.
constexpr std::uintmax_t kMaxScriptBytes = 4u << 20;

bool IsInside(const std::filesystem::path& p, const std::filesystem::path& folder) {
  auto f = folder.begin();
  auto q = p.begin();
  for (; f != folder.end(); ++f, ++q) {
    if (f->empty()) continue;  // a trailing separator
    if (q == p.end() || *q != *f) return false;
  }
  return true;
}

// A screenshot or dump must never replace a file the game keeps: anything in the data folder, the settings
// store with its journal files, or the lock file.
Status CheckOutputFile(const std::string& file) {
  const std::filesystem::path target = Resolved(file);
  const std::filesystem::path data = Resolved(Files::PersistentDataPath());
  if (IsInside(target, data)) return Status::Fail("refusing to write '" + file + "' inside the game's data folder");
  const std::string store = Resolved(Files::SettingsStorePath()).string();
  const std::string lock = Resolved(InstanceLock::PathFor(Files::PersistentDataPath())).string();
  const std::string t = target.string();
  for (const std::string& own : {store, store + "-wal", store + "-shm", store + "-journal", lock}) {
    if (t == own) return Status::Fail("refusing to write '" + file + "' over the game's own file");
  }
  return Status::Ok();
}
}  // namespace

// Before anything reads the data folder: an erasure that a kill interrupted is finished, one that has
// fallen due runs (so the run starts as a fresh install), and the consent record is loaded with its
// migration. The device clock must be installed.
static void StartConsentRecord(SettingsStore& settings, bool developer) {
  const std::string cache = Files::TemporaryCachePath();
  const bool cacheIsNew = !Files::DirectoryExists(cache);
  if (Files::CreateDirectory(cache).ok()) (void)DataWipe::MarkFolder(cache, cacheIsNew);
  const GDPRController::WipeFolders folders{Files::PersistentDataPath(), cache};
  DataWipe::ResumeIfInterrupted(settings, folders.data, folders.cache);
  // A one-minute erasure only with the developer aids of a development build.
  GDPRController::shortErasureForDevelopers = developer && IsDevelopmentBuild();
  const DeviceMoment now = DeviceClock::Now();
  GDPRController::IsDeleteRequestInProcess(settings, UnixSecondsFromCivil(now.local) - now.utcOffsetSeconds, folders);
  DataWipe::wipedThisRun = false;  // nothing of the erased player was loaded in this run
  GDPRController::GetGDPR_Data(&settings);
  // A social account still signed in after an erasure is signed out at its next login answer.
  GDPRController::ListenForSocialSignOut(&settings);
}

struct GameApp::Impl {
  GameApp* self = nullptr;
  AppOptions options;
  std::optional<InstanceLock> lock;  // held from the start of Boot to the end of the teardown
  std::unique_ptr<SettingsStore> settings;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<UiSystem> ui;
  std::unique_ptr<AnimSystem> anim;        // animators and particles (stage 6)
  std::unique_ptr<PhysicsSystem> physics;  // contacts (stage 7) and ray casts
  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<SdlAudioOutput> audio;  // windowed runs only; headless runs keep the silent model
  std::optional<ScriptRunner> script;
  std::unique_ptr<EngineScriptHost> host;
  std::shared_ptr<ProgramClock> clock;  // the device clock the game reads; scripts move it
  bool quitAsked = false;  // the game asked to end the run; the next frame carries the quit
  bool eraseAtExit = false;  // an erasure fell due in the run: the wipe follows everything saved
  int exitCode = 0;
  // --stats: steps taken and the time the engine and presenting took in them.
  std::int64_t steps = 0;
  double stepSeconds = 0, presentSeconds = 0;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

  Status Boot();
  // The one way the game ends a run: the next frame delivers the quit to the engine (components hear
  // it, settings are committed) and the loop stops after it; the engine's teardown then disables the
  // managers (the session's close time is written) and commits the settings once more.
  void RequestQuit() { quitAsked = true; }
  void RunFrame(Micros now, Micros dt, std::vector<InputEvent> events);
  void Present();
  bool Done(std::int64_t frame, Micros now) const;
  void PrintStats() const;
};

void GameApp::Impl::PrintStats() const {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);  // every thread's, a software GL driver's workers too
  const double cpu = static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                     static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  const double n = static_cast<double>(std::max<std::int64_t>(1, steps));
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Totals since the start, so two lines of a run give the figures between them.
  std::printf("stats: %lld steps, wall %.3f s, CPU %.3f s, engine %.3f s, presenting %.3f s (per step: CPU %.3f ms, "
              "engine %.3f ms, presenting %.3f ms)",
              static_cast<long long>(steps), wall, cpu, stepSeconds, presentSeconds, cpu * 1000 / n,
              stepSeconds * 1000 / n, presentSeconds * 1000 / n);
  if (window) {
    const PresentStats& p = window->Stats();
    std::printf(", %lld frames presented (%lld whole), %lld damaged pixels (%lld per presented frame)",
                static_cast<long long>(p.frames), static_cast<long long>(p.wholeFrames),
                static_cast<long long>(p.damagedPixels), static_cast<long long>(p.frames ? p.damagedPixels / p.frames : 0));
  }
  std::printf("\n");
  std::fflush(stdout);
}

GameApp::GameApp(AppOptions options) : impl_(std::make_unique<Impl>()) { 
  impl_->options = std::move(options);
  impl_->self = this;
}

GameApp::~GameApp() {
  // Reverse order of creation: the UI system leaves the engine before the engine destroys its objects.
  impl_->host.reset();
  impl_->physics.reset();
  impl_->anim.reset();
  impl_->ui.reset();
  impl_->engine.reset();
  impl_->audio.reset();
  if (impl_->window) Clipboard::Install({});  // SDL's clipboard goes with the window
  impl_->window.reset();
  GDPRController::StopListeningForSocialSignOut();  // it reads the store that goes next
  GDPRController::eraseAtQuit = nullptr;
  if (impl_->eraseAtExit && impl_->settings) {
    // Everything the run saved on its way out is written by now: the wipe leaves nothing of it.
    const DeviceMoment now = DeviceClock::Now();
    GDPRController::IsDeleteRequestInProcess(*impl_->settings, UnixSecondsFromCivil(now.local) - now.utcOffsetSeconds,
                                             {Files::PersistentDataPath(), Files::TemporaryCachePath()});
  }
  impl_->settings.reset();
  impl_->lock.reset();
}

void GameApp::RequestQuit() { impl_->RequestQuit(); }

Status GameApp::Impl::Boot() {
  if (!options.dataDir.empty()) Files::SetPersistentDataPath(options.dataDir);
  // The folder is the program's to provide; the game writes into it without creating it.
  const bool folderIsNew = !Files::DirectoryExists(Files::PersistentDataPath());
  Status folder = Files::CreateDirectory(Files::PersistentDataPath());
  if (!folder.ok()) return Status::Fail("data folder: " + folder.error());
  // From here on the folder goes by its real path (links resolved), so the lock, the settings store and
  // the other files beside it are the same whichever name of the folder a copy was started with.
  {
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(Files::PersistentDataPath(), ec);
    if (ec) return Status::Fail("data folder: cannot resolve '" + Files::PersistentDataPath() + "': " + ec.message());
    if (real == real.root_path())
      return Status::Fail("data folder: the file system's root cannot be the data folder (its files go beside it)");
    Files::SetPersistentDataPath(real.string());
  }
  // The folder is marked as the game's own, which an erasure requires before it deletes anything in it.
  (void)DataWipe::MarkFolder(Files::PersistentDataPath(), folderIsNew);
  // Two copies on one folder would each overwrite the other's saves: the second one stops here.
  auto held = InstanceLock::Acquire(InstanceLock::PathFor(Files::PersistentDataPath()));
  if (!held.ok()) return Status::Fail(held.error());
  lock.emplace(std::move(*held));
  if (!options.script.empty()) {
    // A regular file of a bounded size: a device, a pipe or a folder is refused, not read or run as empty.
    bool tooLarge = false;
    auto text = Files::ReadBytes(options.script, kMaxScriptBytes, &tooLarge);
    if (tooLarge)
      return Status::Fail("script " + options.script + " is larger than " + std::to_string(kMaxScriptBytes) + " bytes");
    if (!text) return Status::Fail("cannot read script " + options.script + " (a regular file is needed)");
    auto parsed = ScriptRunner::FromText(*text);
    if (!parsed.ok()) return Status::Fail(options.script + ": " + parsed.error());
    script.emplace(std::move(*parsed));
  }
  if (!options.headless) {
    SdlWindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.windowSurfaceOverSoftwareGl = true;  // software GL: a change costs what it damaged, not a frame
    auto w = SdlWindow::Create(wo);
    if (!w.ok()) return Status::Fail(w.error() + " (use --headless to run without a window)");
    window = std::move(*w);
    // Copies go to the system clipboard while a window is up (a headless run keeps them in memory).
    Clipboard::Install({SdlWindow::SetClipboardText, SdlWindow::ClipboardText});
    Log("app", "window on video driver " + window->DriverName() + ", renderer " + window->RendererName());
    // A player's run shows the pages it opens (privacy policy, terms, store pages) in the desktop's
    // browser; scripted runs and the offscreen driver only log them.
    if (!script && window->DriverName() != "offscreen" && window->DriverName() != "dummy")
      LinkOpener::SetSystemOpener([](const std::string& url) { return LinkOpener::OpenWithDesktop(url); });
    audio = std::make_unique<SdlAudioOutput>();
    if (!audio->Attach()) {
      LogWarning("app", "no audio device: the game runs silent");
      audio.reset();
    }
  }
  InstallQuitSignals();  // after the window, whose library installs handlers of its own
  // The device clock: from --clock or the wall clock, then game time in fixed-step runs (so a headless
  // run's hours pass in seconds) or the monotonic clock.
  clock = std::make_shared<ProgramClock>(options.clock, options.headless || options.seconds.has_value());
  InstallDeviceClock(clock);
  const char* locale = std::getenv("LC_ALL");
  if (locale == nullptr || *locale == 0) locale = std::getenv("LANG");
  PluginUtilityCollection::SetPlugin(std::make_shared<DesktopAppPlugin>(locale != nullptr ? locale : ""));
  // A desktop player who answers "Yes" to quitting expects the game to end, not to be minimised: the
  // send-to-background step ends the run through the quit path, with exit status 0.
  PluginUtilityCollection::SetActivity(std::make_shared<DesktopActivity>([this] { RequestQuit(); }));

  // Content the build generates: the level bundles as the streaming assets, the difficulty-slot level
  // texts as a second resource folder after assets/.
  const std::string generated = PELMORA_GENERATED_ASSETS;
  if (!Files::DirectoryExists(generated)) LogWarning("app", "no generated content in " + generated + ": no levels ship");
  Resources::AddAssetsFolder(generated);
  Files::SetStreamingAssetsPath(Files::Join(generated, "StreamingAssets"));

  settings = std::make_unique<SettingsStore>(Files::SettingsStorePath());
  StartConsentRecord(*settings, options.developer);
  GDPRController::eraseAtQuit = [this] {
    eraseAtExit = true;
    RequestQuit();
  };
  engine = std::make_unique<Engine>();
  engine->SetSettingsStore(settings.get());
  engine->SetTargetFrameRate(kFps);
  engine->SetScreenSize(options.width, options.height);
  ui = std::make_unique<UiSystem>(*engine);
  anim = std::make_unique<AnimSystem>(*engine);
  physics = std::make_unique<PhysicsSystem>(*engine);
  Status font = ui->LoadDefaultFont(Resources::AssetsFolder());
  if (!font.ok()) return font;
  // The loading scene first, then the main scene with the menus.
  GameModes mode = GameModes::ClassicMode;
  if (options.mode == "Expert") mode = GameModes::ExpertMode;
  if (options.mode == "Master") mode = GameModes::MasterMode;
  if (options.mode == "Daily") mode = GameModes::DailyChallangeMode;
  const std::optional<int> level = options.mode.empty() ? std::nullopt : options.level;
  // The developer switch: off in the shipped program, on for a person tuning levels and for tests.
  Constants::difficultyGUI = options.developer;
  // The cloud: the --cloud file, or none (offline); the managers join the main scene.
  if (!options.cloud.empty()) {
    if (Status cloud = UseCloudFile(options.cloud); !cloud.ok()) return cloud;
  }
  // The relay of matches (--relay), and the remote values the simulated service holds (--remote).
  if (!options.relay.empty()) {
    if (Status relay = UseRelayService(options.relay); !relay.ok()) return relay;
  }
  SDKInitializer::simulatedServerValues = options.remote;
  // The features' hooks, before the main scene is built (the consent windows read the --currency setting).
  WireFeatures(options.currency);
  // Rewarded videos: the simulated network, shown on a full-screen card with its countdown.
  UseSimulatedVideos(ParseSimulatedVideoOutcome(options.ads).value_or(SimulatedVideoOutcome::Complete));
  // Crash reports are written once the player consented and the service's readiness check passed.
  SDKInitializer::crashReportingEnabled = true;
  auto buildMenus = [mode, level](Engine& e) {
    BuildProgramMenus(e);
    if (level) OpenProgramLevel(e, mode, *level);
  };
  if (options.editor) {
    StartEditorProgram(*engine, buildMenus);
  } else {
    StartGame(*engine, buildMenus);
    RegisterEditorScene(*engine);
  }

  host = std::make_unique<EngineScriptHost>(*engine);
  host->screenshot = [this](const std::string& f) { return self->Screenshot(f); };
  host->dump = [this](const std::string& f) { return self->Dump(f); };
  host->resize = [this](int w, int h) {
    if (window) window->Resize(w, h);
  };
  host->moveClock = [this](Micros delta) { clock->Move(delta); };
  return Status::Ok();
}

void GameApp::Impl::RunFrame(Micros now, Micros dt, std::vector<InputEvent> events) {
  clock->SetGameTime(now);  // read only by a fixed-step clock
  if (script) {
    std::vector<InputEvent> scripted = script->BeforeStep(now, *host);
    events.insert(events.end(), scripted.begin(), scripted.end());
  }
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  engine->Step(dt, events);
  const auto t1 = Clock::now();
  if (window) {
    window->SetTextInput(engine->textInputRequested());
    auto shown = window->Present(ui->drawList(), ui->textures());
    if (!shown.ok()) LogError("app", shown.error());
  }
  ++steps;
  stepSeconds += std::chrono::duration<double>(t1 - t0).count();
  presentSeconds += std::chrono::duration<double>(Clock::now() - t1).count();
  if (options.stats && steps % 60 == 0) PrintStats();  // a line a second of steps: a run's figures are the differences
  if (script) script->AfterStep(now, *host);
}

bool GameApp::Impl::Done(std::int64_t frame, Micros now) const {
  if (engine->quitRequested()) return true;
  if (options.seconds) return now >= SecondsToMicros(*options.seconds);
  if (script && options.headless) return script->finished() && now >= script->endTime();
  (void)frame;
  return false;
}

int GameApp::Run() {
  Impl& m = *impl_;
  Status boot = m.Boot();
  if (!boot.ok()) {
    std::fprintf(stderr, "pelmora: %s\n", boot.error().c_str());
    return 1;
  }
  const bool fixedStep = m.options.headless || m.options.seconds.has_value();
  std::int64_t frame = 0;
  Micros now = 0, last = 0;
  Micros realStart = m.window ? m.window->Now() : 0;
  FramePacer pacer;
  const auto realtimeStart = std::chrono::steady_clock::now();
  Micros stepClock = 0;  // window clock of the last real-clock step
  bool quit = false;
  while (!quit) {
    std::vector<InputEvent> events;
    Micros dt = 0;
    if (fixedStep) {
      now = FrameTime(frame, kFps);
      if (m.window) {  // pace the fixed steps to real time so the window shows the run at its speed
        Micros wait = now - (m.window->Now() - realStart);
        m.window->CollectEvents(events, std::max<Micros>(0, wait));
      } else if (m.options.realtime) {  // a headless run at the wall clock's pace (a relay's clock runs so)
        std::this_thread::sleep_until(realtimeStart + std::chrono::microseconds(now));
      }
      dt = frame == 0 ? 0 : now - last;
    } else {
      // Real clock: wait for input or the next frame tick, whichever comes first; while paused or
      // minimised, wait for input only and do not step.
      Micros wait = frame == 0 ? 0 : pacer.paused() ? kPausedWait : stepClock + FrameTime(1, kFps) - m.window->Now();
      m.window->CollectEvents(events, std::max<Micros>(0, wait));
      // A quit steps even while paused or minimised, so a signal then still ends the run.
      if (g_quitSignal != 0) events.push_back(InputEvent::Of(InputEventType::Quit));
      const Micros clock = m.window->Now();
      std::optional<FramePacer::Frame> next = pacer.Next(clock, events);
      if (!next) continue;
      stepClock = clock;
      events = std::move(next->events);
      dt = next->dt;
      now = pacer.realTime();
    }
    if (g_quitSignal != 0) m.RequestQuit();  // SIGTERM/SIGINT: the same path as the window's close
    if (m.quitAsked) events.push_back(InputEvent::Of(InputEventType::Quit));
    for (const InputEvent& e : events)
      if (e.type == InputEventType::Quit) quit = true;
    m.RunFrame(now, dt, std::move(events));
    last = now;
    if (m.Done(frame, now)) quit = true;
    ++frame;
  }
  if (m.options.stats) m.PrintStats();
  if (m.script) {
    for (const std::string& e : m.script->errors()) std::fprintf(stderr, "pelmora: script: %s\n", e.c_str());
    if (!m.script->errors().empty()) m.exitCode = 3;
  }
  if (!m.options.screenshot.empty()) {
    Status s = Screenshot(m.options.screenshot);
    if (!s.ok()) {
      std::fprintf(stderr, "pelmora: %s\n", s.error().c_str());
      m.exitCode = 1;
    }
  }
  if (!m.options.dump.empty()) {
    Status s = Dump(m.options.dump);
    if (!s.ok()) {
      std::fprintf(stderr, "pelmora: %s\n", s.error().c_str());
      m.exitCode = 1;
    }
  }
  return m.exitCode;
}

Result<PixelImage> GameApp::Frame() {
  Impl& m = *impl_;
  if (!m.engine) return Result<PixelImage>::Fail("no frame: the game did not start");
  if (m.window) return m.window->PresentAndRead(m.ui->drawList(), m.ui->textures());
  return RasterizeToImage(m.ui->drawList(), m.ui->textures());
}

Status GameApp::Screenshot(const std::string& file) {
  if (Status own = CheckOutputFile(file); !own.ok()) return own;
  auto img = Frame();
  if (!img.ok()) return Status::Fail(img.error());
  return SavePngFile(*img, file);
}

Status GameApp::Dump(const std::string& file) {
  if (!impl_->engine) return Status::Fail("no dump: the game did not start");
  if (Status own = CheckOutputFile(file); !own.ok()) return own;
  std::string text = BuildFrameDump(*impl_->engine).dump(2) + "\n";
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return Status::Fail("cannot write " + file);
  out << text;
  return out ? Status::Ok() : Status::Fail("write failed: " + file);
}

}  // namespace pel
