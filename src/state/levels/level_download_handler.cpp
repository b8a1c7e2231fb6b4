#include "state/levels/level_download_handler.h"

#include <algorithm>
#include <fstream>
#include <future>
#include <thread>
#include <map>
#include <set>

#include <pugixml.hpp>

#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/formats/zip_archive.h"
#include "platform/storage/files.h"
#include "play/gameplay_level_data.h"
#include "play/level_file_reader.h"
#include "state/profile/user_profile.h"

namespace pel {

namespace {

constexpr const char* kTag = "LevelPacks";

LevelDownloadHandler::Port& ThePort() {
  static LevelDownloadHandler::Port port;
  return port;
}

// A decimal number of at most 7 digits, else none.
std::optional<int> SmallNumber(std::string_view t) {
  if (t.empty() || t.size() > 7) return std::nullopt;
  int v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// The level number of a level file name ("12.xml", "12_h.xml"), else none.
std::optional<int> LevelFileNumber(std::string_view name) {
  if (name.size() < 5 || name.substr(name.size() - 4) != ".xml") return std::nullopt;
  std::string_view stem = name.substr(0, name.size() - 4);
  if (stem.size() > 2 && stem.substr(stem.size() - 2) == "_h") stem.remove_suffix(2);
  return SmallNumber(stem);
}

std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) return parts;
    start = slash + 1;
  }
}

// A path part that stays where it is: not empty, not "." or "..", no separator or drive mark.
bool PlainPart(std::string_view p) {
  return !p.empty() && p != "." && p != ".." && p.find_first_of("\\:") == std::string_view::npos &&
         std::none_of(p.begin(), p.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// The scratch folder's files are written plainly (no flush to the disk each): they only live during
// the installation, and a level file that did not reach the disk reads as no level later.
Status WritePlain(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return out ? Status::Ok() : Status::Fail("cannot write " + path);
}

struct PackFile {
  std::string sub;   // "" for a file of the top folder
  std::string name;  // "12.xml"
  int level = 0;
  std::size_t entry = 0;
};

}  // namespace

int HighestListedPack(const std::vector<std::string>& keys, int lastDownloaded) {
  int found = 0;
  for (const std::string& key : keys) {
    for (std::string_view part : SplitPath(key)) {
      if (part.find(".zip") == std::string_view::npos) continue;
      const int v = SmallNumber(part.substr(0, part.find('.'))).value_or(0);
      if (v > lastDownloaded) found = std::max(found, v);
    }
  }
  return found;
}

Result<LevelPackInstall> InstallLevelPack(const std::string& archive, int v, const std::string& F, const std::string& S) {
  using R = Result<LevelPackInstall>;
  // A scratch folder left by an install that was stopped goes first, so no refusal leaves one behind.
  if (Files::DirectoryExists(S)) Files::DeleteDirectory(S);
  if (archive.size() > kMaxLevelPackBytes) return R::Fail("the pack is larger than " + std::to_string(kMaxLevelPackBytes) + " bytes");
  auto zip = ZipArchive::OpenMemory(archive);
  if (!zip.ok()) return R::Fail("the pack does not open: " + zip.error());
  const auto& names = zip->EntryNames();
  if (names.size() > kMaxLevelPackEntries)
    return R::Fail("the pack has " + std::to_string(names.size()) + " entries, more than " + std::to_string(kMaxLevelPackEntries));
  const std::string top = std::to_string(v);

  // 1. Which entries are the pack's level files, within the caps by their declared sizes before any is
  // unpacked; each of them must read as a level.
  LevelPackInstall out;
  std::vector<PackFile> files;
  std::uint64_t unpacked = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto parts = SplitPath(names[i]);
    const bool plain = std::all_of(parts.begin(), parts.end(), PlainPart);
    const auto level = LevelFileNumber(parts.back());
    if (!plain || parts.size() < 2 || parts.size() > 3 || parts[0] != top || !level) {
      ++out.skipped;
      continue;
    }
    auto size = zip->EntrySize(i);
    if (!size.ok()) return R::Fail("entry " + names[i] + " does not read: " + size.error());
    if (*size > kMaxLevelFileBytes) return R::Fail("entry " + names[i] + " is too large");
    unpacked += *size;
    if (unpacked > kMaxLevelPackUnpackedBytes)
      return R::Fail("the pack's level files are over " + std::to_string(kMaxLevelPackUnpackedBytes) + " bytes unpacked");
    files.push_back({parts.size() == 3 ? std::string(parts[1]) : std::string(), std::string(parts.back()), *level, i});
  }
  std::vector<std::string> texts;
  texts.reserve(files.size());
  for (const PackFile& f : files) {
    auto bytes = zip->ReadEntry(f.entry);
    if (!bytes.ok()) return R::Fail("entry " + names[f.entry] + " does not read: " + bytes.error());
    texts.push_back(std::move(*bytes));
  }
  // Each level file is read as a level; the reader keeps no state, so a few workers share the files
  // while this thread waits.
  const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
  std::vector<std::future<std::string>> verdicts;
  for (std::size_t w = 0; w < workers; ++w) {
    verdicts.push_back(std::async(std::launch::async, [&texts, w, workers] {
      for (std::size_t k = w; k < texts.size(); k += workers) {
        pugi::xml_document doc;
        GameplayLevelData gp;
        if (Status s = ReadLevelText(texts[k], doc, gp); !s.ok()) return std::to_string(k) + "\n" + s.error();
      }
      return std::string();
    }));
  }
  std::string firstBad;
  for (auto& v : verdicts)
    if (std::string bad = v.get(); !bad.empty() && firstBad.empty()) firstBad = std::move(bad);
  if (!firstBad.empty()) {
    const std::size_t k = std::stoul(firstBad.substr(0, firstBad.find('\n')));
    return R::Fail("entry " + names[files[k].entry] + " is not a level: " + firstBad.substr(firstBad.find('\n') + 1));
  }
  // The top folder's own files, when it has any; else the files of its subfolders.
  const bool flat = std::any_of(files.begin(), files.end(), [](const PackFile& f) { return f.sub.empty(); });
  std::vector<std::size_t> chosen;
  for (std::size_t k = 0; k < files.size(); ++k)
    if (files[k].sub.empty() == flat) chosen.push_back(k);
    else ++out.skipped;

  // 2. Complete: every level of the pack is in it or already in its place.
  std::set<std::string> subs;
  for (std::size_t k : chosen) subs.insert(files[k].sub);
  std::set<int> present;
  for (std::size_t k : chosen)
    if (files[k].name == std::to_string(files[k].level) + ".xml") present.insert(files[k].level);
  for (int n = 100 * v + 1; n <= 100 * v + 100; ++n) {
    if (present.count(n)) continue;
    for (const std::string& sub : subs)
      if (Files::FileExists(F + (sub.empty() ? "" : "/" + sub) + "/" + std::to_string(n) + ".xml")) present.insert(n);
    if (!present.count(n)) return R::Fail("the pack lacks level " + std::to_string(n));
  }

  // 3. Written into the scratch folder (the archive and its level files), moved without replacing.
  auto fail = [&S](const std::string& why) {
    Files::DeleteDirectory(S);
    return R::Fail(why);
  };
  if (Status s = Files::CreateDirectory(S); !s.ok()) return R::Fail("scratch folder: " + s.error());
  if (Status s = WritePlain(S + "/" + top + ".zip", archive); !s.ok()) return fail("archive: " + s.error());
  for (const std::string& sub : subs) {
    if (Status s = Files::CreateDirectory(S + "/" + top + (sub.empty() ? "" : "/" + sub)); !s.ok())
      return fail("scratch folder: " + s.error());
    if (Status s = Files::CreateDirectory(F + (sub.empty() ? "" : "/" + sub)); !s.ok()) return fail("level folder: " + s.error());
  }
  for (std::size_t k : chosen) {
    const PackFile& f = files[k];
    const std::string dir = S + "/" + top + (f.sub.empty() ? "" : "/" + f.sub);
    if (Status s = WritePlain(dir + "/" + f.name, texts[k]); !s.ok()) return fail("level file: " + s.error());
  }
  for (std::size_t k : chosen) {
    const PackFile& f = files[k];
    const std::string to = F + (f.sub.empty() ? "" : "/" + f.sub) + "/" + f.name;
    if (Files::FileExists(to)) {
      ++out.kept;
      continue;
    }
    if (Status s = Files::Move(S + "/" + top + (f.sub.empty() ? "" : "/" + f.sub) + "/" + f.name, to, false); !s.ok())
      return fail("moving " + f.name + ": " + s.error());
    ++out.installed;
  }
  Files::DeleteDirectory(S);
  return out;
}

// ---- The handler ----

void LevelDownloadHandler::SetPort(Port port) { ThePort() = std::move(port); }

void LevelDownloadHandler::Awake() { Singleton<LevelDownloadHandler>::Awake(); }

void LevelDownloadHandler::OnDestroy() { *alive_ = false; }

std::string LevelDownloadHandler::LevelFolderName(GameModes mode) {
  switch (mode) {
    case GameModes::ExpertMode: return "RotateLevels";
    case GameModes::MasterMode: return "MasterLevels";
    default: return "Levels";
  }
}

std::string LevelDownloadHandler::ModeStorageName(GameModes mode) {
  switch (mode) {
    case GameModes::ClassicMode: return "Classic";
    case GameModes::MasterMode: return "Master";
    default: return "";
  }
}

bool LevelDownloadHandler::downloading(GameModes mode) const {
  return std::find(busy_.begin(), busy_.end(), mode) != busy_.end();
}

void LevelDownloadHandler::WaitForInstalls() {
  for (auto& [mode, task] : installs_)
    if (task) task->JoinWorkers();
}

void LevelDownloadHandler::CheckForRuntimeLevels(GameModes modeToCheck) {
  ++checks;
  if (LevelDownloadHandler* h = instance.Get()) h->Check(modeToCheck);
}

void LevelDownloadHandler::Check(GameModes mode) {
  // Expert is never grown; the daily challenge and matches have no packs.
  const std::string name = ModeStorageName(mode);
  UserProfile* p = UserProfile::Instance();
  const Port& port = ThePort();
  if (name.empty() || !p || !port.list || downloading(mode)) return;
  const int last = p->GetLastUnlockLevel(mode);
  const int total = p->GetTotalLevelsInMode(mode);
  if (last < total - beforelevelNo) return;
  const int lastDownloaded = total / checklevelNo - 1;
  busy_.push_back(mode);
  std::weak_ptr<bool> alive = alive_;
  port.list("Levels/" + name + "/", [this, alive, mode, lastDownloaded](bool ok, const std::vector<std::string>& keys) {
    if (auto a = alive.lock(); !a || !*a) return;
    busy_.erase(std::remove(busy_.begin(), busy_.end(), mode), busy_.end());
    if (!ok) return;  // offline or failed: the next completed level or sync tries again
    const int found = HighestListedPack(keys, lastDownloaded);
    if (lastDownloaded < found) Download(lastDownloaded + 1, mode);
  });
}

void LevelDownloadHandler::DownloadBunchOfThisLevel(int levelNo, GameModes modeToCheck, bool showDownloadPopup) {
  if (ModeStorageName(modeToCheck).empty() || levelNo < 1) return;
  if (showDownloadPopup && ThePort().openWindow) ThePort().openWindow(kDownloadingPopup);
  Download((levelNo - 1) / checklevelNo, modeToCheck);
}

void LevelDownloadHandler::Download(int v, GameModes mode) {
  const Port& port = ThePort();
  if (!port.download || downloading(mode)) return;
  busy_.push_back(mode);
  std::weak_ptr<bool> alive = alive_;
  const std::string key = "Levels/" + ModeStorageName(mode) + "/" + std::to_string(v) + ".zip";
  port.download(key, [this, alive, v, mode](bool ok, const std::string& bytes) {
    if (auto a = alive.lock(); !a || !*a) return;
    busy_.erase(std::remove(busy_.begin(), busy_.end(), mode), busy_.end());
    if (!ok || bytes.empty()) return;  // nothing changes; tried again later
    Installed(v, mode, bytes);
  });
}

void LevelDownloadHandler::Installed(int v, GameModes mode, const std::string& bytes) {
  UserProfile* p = UserProfile::Instance();
  if (!p || !engine()) return;
  const std::string base = !p->persistantPath.empty() ? p->persistantPath : Files::PersistentDataPath();
  const std::string folder = LevelFolderName(mode);
  // Unpacking, reading and writing up to the caps' worth of level files takes longer than a frame: a
  // worker does it, the mode stays busy until its result is applied here on the main thread.
  auto& task = installs_[mode];
  if (!task) task = std::make_shared<WorkerTask<Result<LevelPackInstall>>>(engine()->mainThreadQueue());
  busy_.push_back(mode);
  std::weak_ptr<bool> alive = alive_;
  task->Start(
      [archive = bytes, v, levels = base + "/" + folder, scratch = base + "/ZipData" + folder] {
        return InstallLevelPack(archive, v, levels, scratch);
      },
      [this, alive, v, mode](Result<LevelPackInstall> done) {
        if (auto a = alive.lock(); !a || !*a) return;
        busy_.erase(std::remove(busy_.begin(), busy_.end(), mode), busy_.end());
        Apply(v, mode, done);
      });
}

void LevelDownloadHandler::Apply(int v, GameModes mode, const Result<LevelPackInstall>& done) {
  UserProfile* p = UserProfile::Instance();
  if (!p) return;
  if (!done.ok()) {
    LogWarning(kTag, ModeStorageName(mode) + " pack " + std::to_string(v) + " not installed: " + done.error());
    return;
  }
  Log(kTag, ModeStorageName(mode) + " pack " + std::to_string(v) + ": " + std::to_string(done->installed) +
                " level file(s) installed, " + std::to_string(done->kept) + " kept, " + std::to_string(done->skipped) +
                " other entr(ies) skipped");
  p->SetTotalLevelsInMode(checklevelNo * (v + 1), mode);
  const Port& port = ThePort();
  if (port.topWindowName && port.closeTopWindow && port.topWindowName() == kDownloadingPopup) port.closeTopWindow();
  Check(mode);
}

}  // namespace pel
