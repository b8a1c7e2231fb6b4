// The sound replacement tool of development builds: a list "AudioDetails.xml" on a test web server says
// which game clip (`tag`) each WAV file there replaces (`audioToReplace`, without ".wav"; the first entry
// of a tag wins); a run downloads the list and the listed files into the persistent folder "Sounds",
// decodes them and keeps them by the game clip's name, where UIAudioController::PlayMusicClip finds them.
// The next start of a development build loads the kept files again. The developer window "ReplaceSounds"
// starts a run and shows its lines.
// Outside input is checked: a name with "/", "\", ".." or NUL (from the list or from the server's page)
// is refused, so nothing is read or written outside "Sounds"; the list, the page and each file are
// size-capped; a file that is not a WAV is skipped with a line in the window; a run that cannot fetch the
// list keeps the previous replacements and their files.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/audio_model.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

namespace pel {

class Button;
class GameObject;
class HttpClient;
struct HttpResponse;

class AudioReplaceManager : public ComponentT<AudioReplaceManager> {
 public:
  static constexpr std::string_view kServerKey = "AudioReplaceServer";  // the test server's base address
  static constexpr std::string_view kDefaultServer = "http://127.0.0.1:8642/";
  static constexpr std::size_t kMaxListBytes = 256 * 1024;
  static constexpr std::size_t kMaxPageBytes = 1024 * 1024;
  static constexpr std::size_t kMaxWavBytes = 16 * 1024 * 1024;
  static constexpr std::size_t kMaxEntries = 512;
  static constexpr double kRequestSeconds = 10.0;

  using Pairs = std::vector<std::pair<std::string, std::string>>;

  // Whether the tool runs: development builds only (tests set it).
  static bool developmentBuild;
  static AudioReplaceManager* Instance() { return instance_.Get(); }

  std::string Soundpath;                 // the server folder: base address + product name + "/"
  Pairs dict_audioToReplace;             // tag -> replacement name, in list order
  std::map<std::string, std::shared_ptr<const AudioClip>> dict_downloadedFiles;
  std::optional<Pairs> audioDetails;     // the list last read in this run
  Handle<GameObject> replaced_Text;      // the window's text (may be none)
  Handle<Button> replaceAudioButton;     // the window's start button (may be none)

  AudioReplaceManager();
  AudioReplaceManager(const AudioReplaceManager&) = delete;  // owns its HTTP client
  ~AudioReplaceManager() override;

  void Awake() override;
  void OnEnable() override;  // the server folder; in a development build the reload of the kept files
  void OnDestroy() override;

  void StartReplacingAudio();
  bool FileExist(const std::string& fileName) const;
  // A name that stays inside "Sounds": not empty, at most 128 bytes, no "/", "\", ".." or NUL.
  static bool IsPlainName(std::string_view name);
  // The entries of a list's XML text: the root's `audio` children with both attributes, first tag wins;
  // none when the text is not XML or too large.
  static std::optional<Pairs> ParseAudioDetails(std::string_view xml);
  // The double-quoted texts of a listing page that contain ".wav", quotes removed, in page order.
  static std::vector<std::string> WavNamesOnPage(std::string_view page);
  // The window's text so far.
  std::string WindowText() const;
  bool running() const { return running_; }
  // Blocks until the requests sent so far have been answered on the worker (tests then step a frame).
  void JoinRequestsForTests() const;

 private:
  Routine CheckForOldData();
  Routine StartProcess();
  // One file's answer: decoded, kept under "Sounds" and added under its tag (first one wins).
  void DownloadAudio(const std::string& soundName, const HttpResponse& response);
  void DownloadAudioFromDataPath(const std::string& fileName);
  void SetText(const std::string& text);
  void AddText(const std::string& line);
  void SetButton(bool pressable);
  std::string Folder() const;
  const std::string* TagOf(std::string_view fileNameWithoutWav) const;

  static inline Handle<AudioReplaceManager> instance_;
  std::unique_ptr<HttpClient> http_;
  std::string text_;
  bool running_ = false;
};

// The developer window's component: hands its text and button to the manager when shown.
class ReplaceSounds : public ComponentT<ReplaceSounds> {
 public:
  Handle<GameObject> replaceText;
  Handle<Button> replaceButton;
  void OnEnable() override;
  void RemapReferences(const CloneMap& map) override;
  void StartReplace();  // gated: 0.7 s lock, then a run
  void OnClose();
};

// Adds the manager to the scene (kept across scene loads) and lets the interface audio find its clips.
void AddAudioReplaceManager(Engine& engine);
// Registers "ReplaceSounds".
void RegisterReplaceSoundsTemplate();

}  // namespace pel
