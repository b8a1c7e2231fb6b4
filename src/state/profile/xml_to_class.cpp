// File side of the record store.
#include "state/profile/xml_to_class.h"

#include "platform/base/log.h"
#include "platform/storage/files.h"
#include "state/profile/data_encryptor.h"

namespace pel {

// Pass the name without its extension: "UserData" becomes "UserData.xml".
std::string XmlToClass::RecordPath(std::string_view fileName, std::string_view directoryPath) {
  return Files::Join(directoryPath, std::string(fileName) + ".xml");
}

Result<XmlToClass::FileText> XmlToClass::ReadRecordText(const std::string& path) {
  bool tooLarge = false;
  auto bytes = Files::ReadText(path, kMaxFileBytes, &tooLarge);
  // Tested before the missing case so that an over-large file gets its own message.
  if (tooLarge) return Result<FileText>::Fail(path + ": larger than a record can be");
  if (!bytes) return Result<FileText>::Fail(path + ": missing or unreadable");
  if (bytes->empty()) return Result<FileText>::Fail(path + ": empty file");
  // Failed decryption is no error here: the bytes pass on as plain text with wasEncrypted false,
  // and ReadFile uses that flag to refuse or convert the file.
  auto plain = DataEncryptor::TryDecrypt(*bytes);
  if (plain) return FileText{std::move(plain.value()), true};
  return FileText{std::move(*bytes), false};
}

Status XmlToClass::WriteRecordText(const std::string& path, std::string_view plainText, bool keepPrevious) {
  // Keeps an empty text from replacing a good record.
  if (plainText.empty()) return Status::Fail(path + ": nothing to write");
  return Files::WriteAtomic(path, DataEncryptor::Encrypt(plainText), keepPrevious);
}

void XmlToClass::ConversionFailed(const std::string& path, const Status& why) {
  LogWarning("XmlToClass", path + " read as plain text and is kept so for now (" + why.error() +
                               "); the next save writes it encrypted");
}

}  // namespace pel
