// The document store: XML documents read from the game's shipped text resources or from the persistent
// folder (optionally encrypted, plain text accepted), and saved back. Parsing may run on a worker while the
// caller waits (ParseAsync). No state between calls. Not responsible for what the documents mean.
#pragma once
#include <future>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/result.h"
#include "platform/formats/xml_document.h"

namespace pel {

class XMLParser {
 public:
  enum class FileLocation { ApplicationResource = 1, PersistantResource = 2 };
  // Value names serve as folder names; None means the persistent folder itself.
  enum class PersistantDirectory { CommonLevels = 0, SpecialLevels = 1, Episodelevels = 2, None = 3 };

  static std::string_view DirectoryName(PersistantDirectory d);
  // The persistent folder the store works in (Files::PersistentDataPath()).
  static std::string PersistentPath();
  // The on-disk folder of a named directory: the encrypted folder name (no "/") under the persistent folder.
  static std::string DirectoryPath(PersistantDirectory d);

  // The parsed document, or none: a missing file, an unreadable file, a missing asset or malformed XML
  // give none without a log line. With isEncrypted the text passes through DataEncryptor::Decrypt first.
  static std::optional<XmlDocument> ParseXML(std::string_view fileName, FileLocation location, bool isEncrypted,
                                             PersistantDirectory directoryName = PersistantDirectory::None);
  // Writes the document (indented, no declaration), encrypted when doEncrypt, to persistent folder + "/" +
  // fileName, atomically, keeping the previous copy.
  static Status SaveXML(const XmlDocument& document, std::string_view fileName, bool doEncrypt);
  // ApplicationResource: true without looking. PersistantResource: whether persistent + "/" + path exists.
  static bool FileExists(std::string_view path, FileLocation location);
  // Parses on a worker task; the caller waits on the future (or keeps working and collects it later).
  static std::future<Result<XmlDocument>> ParseAsync(std::string text);

  // Helpers on the encrypted folders under the persistent folder.
  static bool FileExistsInDirectory(std::string_view fileName, PersistantDirectory directoryName);
  static bool DirectoryExists(PersistantDirectory directoryName);
  static Status DeleteDirectory(PersistantDirectory directoryName);
  static Status DeleteFile(std::string_view fileName, PersistantDirectory directoryName);
};

}  // namespace pel
