// Files through platform/storage (atomic writes), text assets through Resources.
#include "state/profile/xml_parser.h"

#include "platform/storage/files.h"
#include "platform/storage/resources.h"
#include "state/profile/data_encryptor.h"
#include "state/profile/xml_to_class.h"

namespace pel {
namespace {

// The file name stays readable on disk; just the folder name is encrypted. For None this gives the
// same folder as DirectoryPath(None).
std::string FilePath(std::string_view fileName, XMLParser::PersistantDirectory d) {
  if (d == XMLParser::PersistantDirectory::None) return Files::Join(XMLParser::PersistentPath(), fileName);
  return Files::Join(XMLParser::DirectoryPath(d), fileName);
}

}  // namespace

// These spellings are the input to GetEncryptedString in DirectoryPath, so changing one, even the
// small l in "Episodelevels", points the store at a different folder and leaves existing files
// behind.
std::string_view XMLParser::DirectoryName(PersistantDirectory d) {
  switch (d) {
    case PersistantDirectory::CommonLevels: return "CommonLevels";
    case PersistantDirectory::SpecialLevels: return "SpecialLevels";
    case PersistantDirectory::Episodelevels: return "Episodelevels";
    case PersistantDirectory::None: break;
  }
  return "None";
}

std::string XMLParser::PersistentPath() { return Files::PersistentDataPath(); }

std::string XMLParser::DirectoryPath(PersistantDirectory d) {
  if (d == PersistantDirectory::None) return PersistentPath();
  return Files::Join(PersistentPath(), DataEncryptor::GetEncryptedString(DirectoryName(d)));
}

// isEncrypted and directoryName count for a persistent file alone; a shipped asset is looked up by
// fileName and parsed as it stands.
std::optional<XmlDocument> XMLParser::ParseXML(std::string_view fileName, FileLocation location, bool isEncrypted,
                                               PersistantDirectory directoryName) {
  std::string text;
  if (location == FileLocation::PersistantResource) {
    const std::string path = FilePath(fileName, directoryName);
    if (!Files::FileExists(path)) return std::nullopt;
    // Sized first: a file larger than any document can be is refused before it is read.
    auto bytes = Files::ReadText(path, XmlToClass::kMaxFileBytes);
    if (!bytes) return std::nullopt;
    text = isEncrypted ? DataEncryptor::Decrypt(*bytes) : std::move(*bytes);
  } else if (location == FileLocation::ApplicationResource) {
    auto asset = Resources::LoadText(fileName);
    if (!asset) return std::nullopt;
    text = std::move(asset->text);
  } else {
    return std::nullopt;
  }
  // get() blocks until the worker is done, so this call gains no time from it. The parser's error
  // text is dropped below; ParseAsync hands it to the caller.
  auto doc = ParseAsync(std::move(text)).get();
  if (!doc) return std::nullopt;
  return std::move(doc.value());
}

// There is no directory argument: the file lands directly in the persistent folder, where ParseXML
// finds it with PersistantResource and None.
Status XMLParser::SaveXML(const XmlDocument& document, std::string_view fileName, bool doEncrypt) {
  std::string text = document.ToText();
  if (doEncrypt) text = DataEncryptor::Encrypt(text);
  return Files::WriteAtomic(Files::Join(PersistentPath(), fileName), text, true);
}

bool XMLParser::FileExists(std::string_view path, FileLocation location) {
  if (location == FileLocation::ApplicationResource) return true;
  if (location == FileLocation::PersistantResource) return Files::FileExists(Files::Join(PersistentPath(), path));
  return false;
}

// launch::async forces a separate thread, where the default policy could put the work off until
// get(). The text is moved into the task, so the caller's string need not outlive the call.
// Dropping the returned future blocks until the parse ends.
std::future<Result<XmlDocument>> XMLParser::ParseAsync(std::string text) {
  return std::async(std::launch::async, [t = std::move(text)] { return XmlDocument::Parse(t); });
}

bool XMLParser::FileExistsInDirectory(std::string_view fileName, PersistantDirectory directoryName) {
  return Files::FileExists(FilePath(fileName, directoryName));
}

bool XMLParser::DirectoryExists(PersistantDirectory directoryName) {
  return Files::DirectoryExists(DirectoryPath(directoryName));
}

Status XMLParser::DeleteDirectory(PersistantDirectory directoryName) {
  // DirectoryPath(None) is the persistent folder, so without this check the call below would be
  // asked to remove everything under it.
  if (directoryName == PersistantDirectory::None) return Status::Fail("the persistent folder itself is never deleted here");
  return Files::DeleteDirectory(DirectoryPath(directoryName));
}

// None is accepted here, unlike in DeleteDirectory: it means a file directly in the persistent
// folder.
Status XMLParser::DeleteFile(std::string_view fileName, PersistantDirectory directoryName) {
  return Files::DeleteFile(FilePath(fileName, directoryName));
}

}  // namespace pel
