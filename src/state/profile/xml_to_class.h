// The object-to-file store: a record written in the object-to-XML record form and kept as an encrypted
// text file, written atomically with the previous copy kept. Reading never rewrites the file, except once:
// a plain-text file that reads as a record is converted to its encrypted form (atomically).
// A record type T provides: static constexpr std::string_view kXmlRootName; void ToXml(XmlRecordWriter&)
// const; Status FromXml(const XmlRecordReader&); and a default constructor that holds the defaults.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/result.h"
#include "platform/formats/xml_record.h"

namespace pel {

class XmlToClass {
 public:
  // directoryPath + "/" + fileName + ".xml".
  static std::string RecordPath(std::string_view fileName, std::string_view directoryPath);

  template <class T>
  static Status ClassToXml(const T& record, std::string_view fileName, std::string_view directoryPath) {
    return WriteRecordText(RecordPath(fileName, directoryPath), ToText(record));
  }

  // The record read from that file. An empty, missing, undecryptable-and-unparsable or malformed file fails
  // and is left as it is.
  template <class T>
  static Result<T> xmlToClass(std::string_view fileName, std::string_view dirPath, bool mustBeEncrypted = false) {
    return ReadFile<T>(RecordPath(fileName, dirPath), true, mustBeEncrypted);
  }

  // A record from plain XML text.
  template <class T>
  static Result<T> stringToClass(std::string_view text) {
    auto reader = XmlRecordReader::Parse(text, T::kXmlRootName);
    if (!reader) return Result<T>::Fail(reader.error());
    T record;
    Status s = record.FromXml(*reader);
    if (!s) return Result<T>::Fail(s.error());
    return record;
  }

  // The record form of a record (plain text, declaration first).
  template <class T>
  static std::string ToText(const T& record) {
    XmlRecordWriter w(T::kXmlRootName);
    record.ToXml(w);
    return w.Finish();
  }

  // Reads the record at `path`; with convertPlain a plain-text file that parses is rewritten encrypted.
  // A rewrite that fails (a read-only folder, a full disk) is logged and the record read is still given:
  // the file stays plain, and the next save writes it encrypted. With mustBeEncrypted a file that is not
  // encrypted fails (nothing is rewritten). A record type that names the fields every saved file holds
  // (MissingSavedField) fails when the file lacks one, before anything is rewritten.
  template <class T>
  static Result<T> ReadFile(const std::string& path, bool convertPlain, bool mustBeEncrypted = false) {
    auto text = ReadRecordText(path);
    if (!text) return Result<T>::Fail(text.error());
    if (mustBeEncrypted && !text->wasEncrypted)
      return Result<T>::Fail(path + ": plain text where an encrypted record is expected");
    auto record = stringToClass<T>(text->plain);
    if (!record) return Result<T>::Fail(path + ": " + record.error());
    if constexpr (requires(const T& t) { t.MissingSavedField(); }) {
      if (!record->MissingSavedField().empty())
        return Result<T>::Fail(path + ": the record lacks \"" + record->MissingSavedField() + "\"");
    }
    if (convertPlain && !text->wasEncrypted) {
      if (Status s = WriteRecordText(path, text->plain); !s) ConversionFailed(path, s);
    }
    return record;
  }

  struct FileText {
    std::string plain;
    bool wasEncrypted = false;
  };
  // Largest record file read: the encrypted form of the largest text a document may be. The size is
  // checked before anything is read, so a huge file is refused at once.
  static constexpr std::uintmax_t kMaxFileBytes = (XmlDocument::kMaxTextSize / 3 + 16) * 4 + 64;
  // The file's text, decrypted when it is encrypted; fails for a missing, unreadable, empty or
  // over-large file.
  static Result<FileText> ReadRecordText(const std::string& path);
  // Encrypts the text and writes it atomically, keeping the previous copy unless told not to.
  static Status WriteRecordText(const std::string& path, std::string_view plainText, bool keepPrevious = true);

 private:
  static void ConversionFailed(const std::string& path, const Status& why);
};

}  // namespace pel
