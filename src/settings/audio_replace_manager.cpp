// The sound replacement tool (audio_replace_manager.h).
#include "settings/audio_replace_manager.h"

#include <algorithm>

#include "platform/base/build_info.h"
#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/formats/xml_document.h"
#include "platform/net/http_client.h"
#include "platform/storage/files.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "kit/popups/popup_parts.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"

namespace pel {

namespace {

constexpr const char* kTag = "AudioReplaceManager";
constexpr const char* kProductName = "Pelmora";
constexpr const char* kListName = "AudioDetails.xml";

// Removes the first ".wav" wherever it stands, and only in lower case: "hit.wav" gives "hit",
// "hit.WAV" stays as it is.
std::string WithoutWav(std::string_view name) {
  std::string s(name);
  const auto at = s.find(".wav");
  if (at != std::string::npos) s.erase(at, 4);
  return s;
}

// Shared by the waiting routine and the request's callback. Each holds a shared_ptr, so an answer
// that arrives after the routine was stopped still has a place to go.
struct Answer {
  bool done = false;
  HttpResponse response;
};

// Sends a GET of `url` (a body of at most `maxBytes`); the answer is filled in when it arrives.
std::shared_ptr<Answer> Fetch(HttpClient& http, const std::string& url, std::size_t maxBytes, double timeoutSeconds) {
  auto answer = std::make_shared<Answer>();
  HttpRequest request;
  request.url = url;
  request.timeoutSeconds = timeoutSeconds;
  request.maxBodyBytes = maxBytes;
  http.Send(request, [answer](HttpResponse r) {
    answer->response = std::move(r);
    // Set after the response is stored, because the waiting routine reads the response as soon as
    // this is true.
    answer->done = true;
  });
  return answer;
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }

}  // namespace

// Gates both the loading of kept sounds in OnEnable and the start of a new replacement run.
bool AudioReplaceManager::developmentBuild = IsDevelopmentBuild();

AudioReplaceManager::AudioReplaceManager() = default;
AudioReplaceManager::~AudioReplaceManager() = default;

// Names from the list and the server page are joined to Folder() and Soundpath, so separators and
// ".." are refused. The ".." test looks anywhere in the name, so "a..b.wav" is refused too.
bool AudioReplaceManager::IsPlainName(std::string_view name) {
  if (name.empty() || name.size() > 128) return false;
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
  if (name.find("..") != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  return true;
}

// Returns nullopt for text that is too long or does not parse, and an empty list for readable XML
// without usable entries. StartProcess depends on the difference: the first keeps the old
// replacements, the second clears them.
std::optional<AudioReplaceManager::Pairs> AudioReplaceManager::ParseAudioDetails(std::string_view xml) {
  if (xml.size() > kMaxListBytes) return std::nullopt;
  auto doc = XmlDocument::Parse(xml);
  if (!doc) return std::nullopt;
  Pairs pairs;
  for (pugi::xml_node n : doc->Root().children("audio")) {
    const pugi::xml_attribute tag = n.attribute("tag"), file = n.attribute("audioToReplace");
    if (!tag || !file) continue;
    const std::string t = tag.value();
    // The first entry of a tag wins and later ones are dropped, so each tag appears once, in
    // document order.
    if (std::any_of(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == t; })) continue;
    if (pairs.size() >= kMaxEntries) break;
    pairs.emplace_back(t, file.value());
  }
  return pairs;
}

// Takes quoted texts only, so a link such as <a href="hit.wav">hit.wav</a> gives the name once.
// Repeated links give repeated names.
std::vector<std::string> AudioReplaceManager::WavNamesOnPage(std::string_view page) {
  std::vector<std::string> names;
  // A page that is too long is cut, not refused. A name split by the cut has lost its closing
  // quote and is left out.
  if (page.size() > kMaxPageBytes) page = page.substr(0, kMaxPageBytes);
  // Quotes pair up in page order; a quoted text does not run over a line end.
  std::size_t at = 0;
  while ((at = page.find('"', at)) != std::string_view::npos) {
    const std::size_t end = page.find_first_of("\"\n", at + 1);
    if (end == std::string_view::npos) break;
    // No closing quote on this line: the opening one is dropped and pairing starts afresh on the
    // next line, so one stray quote cannot upset the rest of the page.
    if (page[end] == '\n') {
      at = end + 1;
      continue;
    }
    const std::string_view quoted = page.substr(at + 1, end - at - 1);
    if (quoted.find(".wav") != std::string_view::npos) names.emplace_back(quoted);
    at = end + 1;
  }
  return names;
}

// The first manager becomes the shared instance. The client is made here because StartProcess uses
// it without a null test.
void AudioReplaceManager::Awake() {
  if (!instance_.Get()) instance_ = this;
  http_ = std::make_unique<HttpClient>(engine()->mainThreadQueue());
}

void AudioReplaceManager::OnDestroy() {
  // A second manager being destroyed must not clear the instance that belongs to the first.
  if (instance_.Get() == this) instance_.Reset();
  http_.reset();
}

void AudioReplaceManager::OnEnable() {
  const SettingsStore* s = engine()->settingsStore();
  std::string base = s ? s->GetString(kServerKey, kDefaultServer) : std::string(kDefaultServer);
  // A stored address with or without the final slash gives the same Soundpath. Soundpath itself
  // ends in a slash because file names are appended to it directly.
  if (base.empty() || base.back() != '/') base += '/';
  Soundpath = base + kProductName + "/";
  if (developmentBuild) StartRoutine("CheckForOldData", CheckForOldData());
}

std::string AudioReplaceManager::Folder() const { return Files::Join(Files::PersistentDataPath(), "Sounds"); }

bool AudioReplaceManager::FileExist(const std::string& fileName) const {
  return IsPlainName(fileName) && Files::FileExists(Files::Join(Folder(), fileName));
}

// Compares with the file value as the list writes it, so that value must have no ".wav" to be
// found. The pointer leads into dict_audioToReplace and holds only until that list changes.
const std::string* AudioReplaceManager::TagOf(std::string_view fileNameWithoutWav) const {
  for (const auto& [tag, file] : dict_audioToReplace)
    if (file == fileNameWithoutWav) return &tag;
  return nullptr;
}

std::string AudioReplaceManager::WindowText() const { return text_; }

void AudioReplaceManager::JoinRequestsForTests() const {
  if (http_) http_->WaitIdle();
}

void AudioReplaceManager::SetText(const std::string& text) {
  // The text is kept even when no window is open, so ReplaceSounds can show the progress so far
  // when it opens.
  text_ = text;
  if (Text* t = replaced_Text.Get() ? replaced_Text->GetComponent<Text>() : nullptr) t->SetText(text_);
}

void AudioReplaceManager::AddText(const std::string& line) { SetText(text_ + line); }

void AudioReplaceManager::SetButton(bool pressable) {
  if (Button* b = replaceAudioButton.Get()) b->interactable = pressable;
}

// A start during a run is ignored, because two runs would clear and fill the same lists and
// folder.
void AudioReplaceManager::StartReplacingAudio() {
  if (!developmentBuild || running_) return;
  // That routine fills the same lists from the old folder, so it must not go on beside the new
  // run.
  StopRoutine("CheckForOldData");
  StartRoutine("StartProcess", StartProcess());
}

// Restores the last fetched set from disk without the network. A missing list ends quietly, since
// nothing may have been fetched yet; one that cannot be read or parsed is logged.
Routine AudioReplaceManager::CheckForOldData() {
  const std::string folder = Folder();
  if (!Files::CreateDirectory(folder).ok()) co_return;
  const std::string listPath = Files::Join(folder, kListName);
  if (!Files::FileExists(listPath)) co_return;
  auto text = Files::ReadText(listPath);
  auto list = text ? ParseAudioDetails(*text) : std::nullopt;
  if (!list) {
    LogWarning(kTag, "the kept list " + listPath + " does not read: no replacements");
    co_return;
  }
  // Also marks that a previous set exists, which decides the warning StartProcess logs when a
  // fetch fails.
  audioDetails = list;
  // Tags already present keep their entry, so enabling the manager again adds no duplicates.
  for (const auto& p : *list)
    if (std::none_of(dict_audioToReplace.begin(), dict_audioToReplace.end(), [&](const auto& e) { return e.first == p.first; }))
      dict_audioToReplace.push_back(p);
  // Local files load at once, one after another.
  for (std::size_t i = 0; i < dict_audioToReplace.size(); ++i) DownloadAudioFromDataPath(dict_audioToReplace[i].second);
}

void AudioReplaceManager::DownloadAudioFromDataPath(const std::string& fileName) {
  std::string name = fileName;
  if (name.find(".wav") == std::string::npos) name += ".wav";
  // CheckForOldData takes names from the kept list unfiltered, so the name test has to happen
  // here, before the path is built.
  if (!IsPlainName(name)) {
    LogWarning(kTag, "a kept name with a folder part is refused");
    return;
  }
  const std::string path = Files::Join(Folder(), name);
  if (Files::KindOf(path) != Files::EntryKind::File) return;
  auto bytes = Files::ReadBytes(path);
  if (!bytes || bytes->size() > kMaxWavBytes) return;
  auto clip = DecodeWavClip(WithoutWav(name), Bytes(*bytes));
  if (!clip.ok()) {
    LogWarning(kTag, name + " is not a WAV file: skipped");
    return;
  }
  // A tag that already has a clip keeps it, and a file no entry names is not stored.
  if (const std::string* tag = TagOf(WithoutWav(name)); tag && !dict_downloadedFiles.count(*tag))
    dict_downloadedFiles[*tag] = *clip;
}

// Fetches the list, replaces the old set, then reads the folder page and downloads each file named
// by both. Every exit must clear running_ and enable the button again, or no later run could
// start.
Routine AudioReplaceManager::StartProcess() {
  running_ = true;
  SetButton(false);
  SetText("Getting the Audio file ... ");
  // The list first: only a list that arrives and reads replaces the previous set.
  const std::string listUrl = Soundpath + kListName;
  auto list = Fetch(*http_, listUrl, kMaxListBytes, kRequestSeconds);
  auto listArrived = [list] { return list->done; };
  WaitUntil listArrivedWait{listArrived};  // a named wait: no temporary inside the co_await
  co_await listArrivedWait;
  // A failed request and an unreadable body end the same way, before anything old has been
  // touched.
  std::optional<Pairs> fetched = list->response.ok() ? ParseAudioDetails(list->response.body) : std::nullopt;
  if (!fetched) {
    SetText("Audio file not found ... ");
    if (!audioDetails) LogWarning(kTag, "no replacement list at " + listUrl);
    else LogWarning(kTag, "the replacement list could not be fetched: the previous replacements stay");
    running_ = false;
    SetButton(true);
    co_return;
  }
  // From here the old set is gone. If the page or a file fails later, it is not brought back, and
  // the tags concerned have no replacement.
  dict_audioToReplace.clear();
  dict_downloadedFiles.clear();
  const std::string folder = Folder();
  (void)Files::DeleteDirectory(folder);
  co_await WaitEndOfFrame{};
  (void)Files::CreateDirectory(folder);
  (void)Files::WriteAtomic(Files::Join(folder, kListName), list->response.body, false);
  // The folder now holds the server's own text of the list, which CheckForOldData parses again at
  // a later start.
  audioDetails = fetched;
  if (fetched->empty()) {
    SetText("No sounds available at this moment ... ");
    running_ = false;
    SetButton(true);
    co_return;
  }
  SetText("Replaced sounds are : ");
  for (const auto& p : *fetched) {
    // The extension is added for the test because that is the form used on disk. A refused entry
    // never enters dict_audioToReplace, so TagOf cannot match it and its file is not requested.
    if (!IsPlainName(p.second + ".wav")) {
      AddText("\n" + p.first + ": the name " + p.second + " is refused");
      continue;
    }
    dict_audioToReplace.push_back(p);
  }
  // The server folder's listing page names the files.
  auto page = Fetch(*http_, Soundpath, kMaxPageBytes, kRequestSeconds);
  auto pageArrived = [page] { return page->done; };
  WaitUntil pageArrivedWait{pageArrived};  // a named wait: no temporary inside the co_await
  co_await pageArrivedWait;
  co_await WaitNextFrame{};
  if (page->response.ok()) {
    const std::vector<std::string> names = WavNamesOnPage(page->response.body);
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (!IsPlainName(names[i])) continue;  // a name with a folder part is not ours to fetch
      // Files on the page that the list does not mention are passed over without a request.
      if (!TagOf(WithoutWav(names[i]))) continue;
      // Files are fetched one at a time. A failed one adds its line to the window text and the
      // loop goes on with the next.
      auto file = Fetch(*http_, Soundpath + names[i], kMaxWavBytes, kRequestSeconds);
      auto fileArrived = [file] { return file->done; };
      WaitUntil fileWait{fileArrived};  // a named wait: no temporary inside the co_await
      co_await fileWait;
      DownloadAudio(names[i], file->response);
    }
  } else {
    AddText("\n" + (page->response.error.empty() ? "HTTP " + std::to_string(page->response.status) : page->response.error) +
            " error " + Soundpath);
  }
  running_ = false;
  SetButton(true);
}

void AudioReplaceManager::DownloadAudio(const std::string& soundName, const HttpResponse& r) {
  if (!r.ok()) {
    AddText("\n" + (r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error) + " error " + soundName);
    return;
  }
  // Decoded before it is written, so a body that is not a WAV file, such as an error page, does
  // not reach the folder.
  auto clip = DecodeWavClip(WithoutWav(soundName), Bytes(r.body));
  if (!clip.ok()) {
    AddText("\n" + soundName + " is not a WAV file: skipped");
    return;
  }
  (void)Files::WriteAtomic(Files::Join(Folder(), soundName), r.body, false);
  const std::string* tag = TagOf(WithoutWav(soundName));
  // A second file for the same tag is on disk by now but changes neither the clip nor the text.
  if (!tag || dict_downloadedFiles.count(*tag)) return;
  // For tag "click" and file "hit.wav" the line reads "click-->hit".
  AddText("\n" + WithoutWav(*tag) + "-->" + WithoutWav(soundName));
  dict_downloadedFiles[*tag] = *clip;
}

// ---- The developer window ----

void ReplaceSounds::RemapReferences(const CloneMap& map) {
  // The template's builder points these at the template's own objects. Without the remap, a window
  // cloned from it would keep pointing there instead of at its own text and button.
  map.Remap(replaceText);
  map.Remap(replaceButton);
}

// Hands this window's text and button to the manager, so a run already under way writes its next
// lines here. The text gathered before the window opened is shown at once.
void ReplaceSounds::OnEnable() {
  if (AudioReplaceManager* m = AudioReplaceManager::Instance()) {
    m->replaced_Text = replaceText;
    m->replaceAudioButton = replaceButton;
    if (Text* t = replaceText.Get() ? replaceText->GetComponent<Text>() : nullptr) t->SetText(m->WindowText());
  }
}

void ReplaceSounds::StartReplace() {
  if (!AcceptPopupTap(0.7f)) return;
  if (AudioReplaceManager* m = AudioReplaceManager::Instance()) m->StartReplacingAudio();
}

void ReplaceSounds::OnClose() {
  // Closes only the window: the run belongs to the manager and goes on without it.
  if (StackManager* stack = StackManager::Instance()) stack->OnBackButtonPressed(true);
}

void AddAudioReplaceManager(Engine& engine) {
  GameObject* o = engine.CreateObject("AudioReplaceManager");
  o->AddComponent<AudioReplaceManager>();
  // Keeps the decoded clips and a running download across scene changes.
  engine.SetSurvivesSceneLoad(o);
  // The sound player asks by tag, and null means there is no replacement. The instance is looked
  // up at each call, so the hook holds no pointer to a manager that may be gone.
  UIAudioController::ReplacedAudio = [](const std::string& name) -> std::shared_ptr<const AudioClip> {
    AudioReplaceManager* m = AudioReplaceManager::Instance();
    if (!m) return nullptr;
    const auto it = m->dict_downloadedFiles.find(name);
    return it == m->dict_downloadedFiles.end() ? nullptr : it->second;
  };
}

// ---- The developer window's template ----


namespace {

std::unique_ptr<GameObject> BuildReplaceSounds(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  auto* window = root->AddComponent<ReplaceSounds>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {560, 760}, popup::kPanel);
  AddTextById(content, "txt_title", "txt_replaceSoundsTitle", {400, 70}, {0, 320}, 40);
  // A plain box with a Text component, because its content is composed at run time and has no text
  // id. Wrapping and the upper-left alignment suit a list that grows line by line.
  GameObject* lines = AddBox(content, "txtReplaced", {500, 480}, {0, 20});
  Text* t = lines->AddComponent<Text>();
  t->fontSize = 22;
  t->alignment = TextAnchor::UpperLeft;
  t->wrap = true;
  window->replaceText = lines;
  Button* start = AddButton(content, "btnReplace", "txt_replaceSoundsStart", {220, 70}, {-125, -300}, popup::kGo);
  start->BindTemplate(window, &ReplaceSounds::StartReplace);
  // OnEnable passes this reference to the manager, which disables the button while a run is
  // active.
  window->replaceButton = start;
  AddButton(content, "btnClose", "txt_close", {220, 70}, {125, -300}, popup::kStop)
      ->BindTemplate(window, &ReplaceSounds::OnClose);
  return root;
}

}  // namespace

void RegisterReplaceSoundsTemplate() { WindowTemplates::Register("ReplaceSounds", BuildReplaceSounds); }

}  // namespace pel
