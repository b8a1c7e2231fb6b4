// ZIP archives: entries come back in order with their bytes, the same entries always give the
// same archive bytes, and bad archives are reported instead of read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "support/temp_folder.h"
#include "platform/formats/zip_archive.h"

namespace pel {
namespace {

namespace fs = std::filesystem;

// Writes archives into a temporary folder and reads them back, from the file or from its bytes in
// memory. ReadAll loads the raw bytes for the memory case and for comparing two archives. Entries
// are fetched by index, in written order, or by name, and opening, reading and writing report
// failure through a result that has to be checked with ok().
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class ZipArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test writes with an empty
    // dir_.
    ASSERT_TRUE(folder_.made());
    dir_ = folder_.fs();
  }
  test::TempFolder folder_{"pelmora-zip-"};
  fs::path dir_;
};

TEST_F(ZipArchiveTest, WritesAndReadsInOrder) {
  // 11.xml stands before 1.xml, so sorting by name would show. The 5000 equal bytes and the empty
  // entry cover large and zero-length content.
  const std::vector<ZipEntry> entries{
      {"levels/11.xml", "<a/>"}, {"levels/1.xml", std::string(5000, 'x')}, {"levels/empty.xml", ""}};
  const std::string path = (dir_ / "levels").string();
  ASSERT_TRUE(WriteZipArchive(path, entries).ok());
  auto zip = ZipArchive::OpenFile(path);
  ASSERT_TRUE(zip.ok()) << zip.error();
  EXPECT_EQ(zip->EntryNames(), (std::vector<std::string>{"levels/11.xml", "levels/1.xml", "levels/empty.xml"}));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    auto bytes = zip->ReadEntry(i);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    EXPECT_EQ(*bytes, entries[i].bytes);
  }
  EXPECT_EQ(*zip->ReadEntry("levels/1.xml"), entries[1].bytes);
  // Valid indexes are 0 to 2, so 3 is the first one past the end.
  EXPECT_FALSE(zip->ReadEntry(3).ok());
  EXPECT_FALSE(zip->ReadEntry("levels/2.xml").ok());

  auto fromMemory = ZipArchive::OpenMemory(ReadAll(path));
  ASSERT_TRUE(fromMemory.ok()) << fromMemory.error();
  EXPECT_EQ(*fromMemory->ReadEntry(0), "<a/>");
}

TEST_F(ZipArchiveTest, SameEntriesSameBytes) {
  const std::vector<ZipEntry> entries{{"a/1.xml", "one"}, {"a/2.xml", std::string(300, 'y')}};
  ASSERT_TRUE(WriteZipArchive((dir_ / "x").string(), entries).ok());
  ASSERT_TRUE(WriteZipArchive((dir_ / "y").string(), entries).ok());
  const std::string x = ReadAll(dir_ / "x");
  // ReadAll gives empty text for a file it cannot open, so without this check two unreadable files
  // would count as equal.
  EXPECT_FALSE(x.empty());
  EXPECT_EQ(x, ReadAll(dir_ / "y"));
}

TEST_F(ZipArchiveTest, BadArchivesAreReported) {
  EXPECT_FALSE(ZipArchive::OpenFile((dir_ / "missing").string()).ok());
  EXPECT_FALSE(ZipArchive::OpenMemory("not a zip archive").ok());
  // Empty bytes are an archive without entries.
  auto empty = ZipArchive::OpenMemory("");
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->EntryNames().empty());
  // The text starts with the signature of a ZIP entry but has no directory behind it, so looking
  // at the first bytes alone would not be enough.
  std::ofstream((dir_ / "junk").string()) << "PK\x03\x04 broken";
  EXPECT_FALSE(ZipArchive::OpenFile((dir_ / "junk").string()).ok());
}

}  // namespace
}  // namespace pel
