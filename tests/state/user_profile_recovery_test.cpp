// Starting the profile on a damaged record: a missing record or one that is not a regular file is restored
// from its readable previous copy (which stays as it was), the bad entry is kept aside, and a plain record
// that cannot be rewritten encrypted (a read-only folder) is used as read.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>

#include "support/file_modes_apply.h"
#include "platform/base/log.h"
#include "platform/storage/files.h"
#include "profile_test_world.h"
#include "state/profile/data_encryptor.h"
#include "state/profile/xml_to_class.h"

namespace pel {
namespace {

class ProfileRecovery : public ProfileWorld {
 protected:
  // The player "Keeper" with 640 coins, saved twice: the record and its previous copy both hold it.
  void SaveKeeper() {
    UserProfileDataContext ctx;
    ctx.folder = dir_;
    UserProfileData d;
    d.SetContext(&ctx);
    d._UserName = "Keeper";
    d._TotalCoins = 640;
    ASSERT_TRUE(d.UserProfileDataClassToXml(false));
    ASSERT_TRUE(d.UserProfileDataClassToXml(false));
  }
  bool ReadsAsKeeper(const std::string& name) {
    auto r = XmlToClass::ReadFile<UserProfileData>(Path(name), false);
    return r && r->_UserName == "Keeper" && r->_TotalCoins == 640;
  }
};

TEST_F(ProfileRecovery, MissingOrNonFileRecordIsRestoredFromItsCopy) {
  struct Case {
    const char* name;
    void (*spoil)(const std::string& path);
    bool keptAside;
  } cases[] = {
      {"missing", [](const std::string& p) { ::unlink(p.c_str()); }, false},
      {"a folder", [](const std::string& p) {
         ::unlink(p.c_str());
         ::mkdir(p.c_str(), 0755);
       }, true},
      {"a pipe", [](const std::string& p) {
         ::unlink(p.c_str());
         ::mkfifo(p.c_str(), 0644);
       }, true},
      {"a link to a device", [](const std::string& p) {
         ::unlink(p.c_str());
         ::symlink("/dev/zero", p.c_str());
       }, true},
      {"a link to nowhere", [](const std::string& p) {
         ::unlink(p.c_str());
         ::symlink("/no/such/file", p.c_str());
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(e.path(), ec);
    SaveKeeper();
    const auto copy = Files::ReadBytes(Path("UserData.xml.bak"));
    c.spoil(Path("UserData.xml"));
    NewRun();
    LogCapture log;
    UserProfile* p = CreateProfile();
    EXPECT_EQ(p->_UserProfileData->_UserName, "Keeper") << "not a new player";
    EXPECT_EQ(p->GetTotalCoin(), 640);
    EXPECT_TRUE(log.Contains("restored from its previous copy"));
    EXPECT_TRUE(ReadsAsKeeper("UserData.xml")) << "the restored record is written";
    EXPECT_EQ(Files::ReadBytes(Path("UserData.xml.bak")), copy) << "the copy is left as it was";
    EXPECT_EQ(Files::KindOf(Path("UserData.xml.corrupt-1")) != Files::EntryKind::Missing, c.keptAside);
    // Saves go on from there, and the next start reads the record itself.
    p->UpdateTotalCoin(5, CoinType::freeCoins, false);
    NewRun();
    EXPECT_EQ(CreateProfile()->GetTotalCoin(), 645);
    harness_.reset();
  }
}

// A record that reads as XML but is not a record this game saved, or is too large to be one: it is damaged
// like any unreadable file (kept aside, the copy restored), and never overwrites the good copy.
TEST_F(ProfileRecovery, RecordThatIsNotASavedRecordIsDamagedAndTheCopyRestored) {
  struct Case {
    const char* name;
    void (*spoil)(const std::string& path);
  } cases[] = {
      {"well-formed but lacking the saved fields", [](const std::string& p) {
         ASSERT_TRUE(Files::WriteAtomic(p, DataEncryptor::Encrypt("<Resources><UserName>Alice</UserName></Resources>"), false));
       }},
      {"lacking only the unlocked levels", [](const std::string& p) {
         ASSERT_TRUE(Files::WriteAtomic(
             p, DataEncryptor::Encrypt("<Resources><Coins>5</Coins><SpentCoin>0</SpentCoin><FreeCoin>0</FreeCoin>"
                                       "<PurchasedCoin>0</PurchasedCoin><MagnetPowerCount>1</MagnetPowerCount>"
                                       "<HintPowerCount>1</HintPowerCount></Resources>"), false));
       }},
      {"plain text though records are encrypted", [](const std::string& p) {
         UserProfileData other;
         other._UserName = "Mallory";
         other._TotalCoins = 99999;
         ASSERT_TRUE(Files::WriteAtomic(p, XmlToClass::ToText(other), false));
       }},
      {"a 6 GB file (sparse)", [](const std::string& p) {
         ::unlink(p.c_str());
         const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(::ftruncate(fd, 6LL << 30), 0);
         ::close(fd);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(e.path(), ec);
    NewRun();
    settings_->SetInt("DataEncryptorFlag", 1);  // a player whose records are encrypted
    SaveKeeper();
    const auto copy = Files::ReadBytes(Path("UserData.xml.bak"));
    c.spoil(Path("UserData.xml"));
    NewRun();
    LogCapture log;
    UserProfile* p = CreateProfile();
    EXPECT_EQ(p->_UserProfileData->_UserName, "Keeper");
    EXPECT_EQ(p->GetTotalCoin(), 640);
    EXPECT_TRUE(log.Contains("restored from its previous copy"));
    EXPECT_TRUE(ReadsAsKeeper("UserData.xml")) << "the restored record is written";
    EXPECT_EQ(Files::ReadBytes(Path("UserData.xml.bak")), copy) << "the copy is left as it was";
    EXPECT_EQ(Files::KindOf(Path("UserData.xml.corrupt-1")), Files::EntryKind::File) << "the bad record is kept aside";
    // The first save keeps the good record as the copy, not the bad one.
    p->UpdateTotalCoin(5, CoinType::freeCoins, false);
    EXPECT_TRUE(ReadsAsKeeper("UserData.xml.bak"));
    NewRun();
    EXPECT_EQ(CreateProfile()->GetTotalCoin(), 645);
    harness_.reset();
    ::unlink(Path("UserData.xml.corrupt-1").c_str());
  }
}

// With no readable copy, a plain-text record found where records are encrypted is still the player's best
// record: it is used as read rather than replaced by a new player.
TEST_F(ProfileRecovery, PlainRecordWithoutACopyIsUsedWhenRecordsAreEncrypted) {
  settings_->SetInt("DataEncryptorFlag", 1);
  UserProfileData old;
  old._UserName = "Old";
  old._TotalCoins = 321;
  ASSERT_TRUE(Files::WriteAtomic(Path("UserData.xml"), XmlToClass::ToText(old), false));
  LogCapture log;
  UserProfile* p = CreateProfile();
  EXPECT_EQ(p->_UserProfileData->_UserName, "Old");
  EXPECT_EQ(p->GetTotalCoin(), 321);
  EXPECT_TRUE(log.Contains("plain-text record is used as read"));
}

TEST_F(ProfileRecovery, UnreadableRecordAndCopyAreBothKeptBeforeANewPlayer) {
  ASSERT_TRUE(Files::WriteAtomic(Path("UserData.xml"), "<Resources><Coins>1", false));
  ASSERT_TRUE(Files::WriteAtomic(Path("UserData.xml.bak"), "half a copy", false));
  UserProfile* p = CreateProfile();
  EXPECT_EQ(p->GetTotalCoin(), 100);  // a new player
  // The new player's two first saves replace neither of them.
  EXPECT_EQ(Files::ReadBytes(Path("UserData.xml.corrupt-1")), std::optional<std::string>("<Resources><Coins>1"));
  EXPECT_EQ(Files::ReadBytes(Path("UserData.xml.bak.corrupt-1")), std::optional<std::string>("half a copy"));
}

TEST_F(ProfileRecovery, PlainRecordInAReadOnlyFolderIsUsedAsRead) {
  UserProfileData old;
  old._UserName = "Old";
  old._TotalCoins = 321;
  ASSERT_TRUE(Files::WriteAtomic(Path("UserData.xml"), XmlToClass::ToText(old), false));
  settings_->SetInt("DataEncryptorFlag", 0);
  {
    FileModesApply modes;
    ASSERT_TRUE(modes.ok());
    ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
    LogCapture log;
    UserProfile* p = CreateProfile();
    EXPECT_EQ(p->_UserProfileData->_UserName, "Old");
    EXPECT_EQ(p->GetTotalCoin(), 321);
    EXPECT_TRUE(log.Contains("kept so for now"));
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    // The next save writes it encrypted.
    p->UpdateTotalCoin(9, CoinType::freeCoins, false);
  }
  auto text = Files::ReadText(Path("UserData.xml"));
  ASSERT_TRUE(text);
  EXPECT_TRUE(DataEncryptor::TryDecrypt(*text));
  EXPECT_TRUE(Files::KindOf(Path("UserData.xml.corrupt-1")) == Files::EntryKind::Missing);
  NewRun();
  EXPECT_EQ(CreateProfile()->GetTotalCoin(), 330);
}

}  // namespace
}  // namespace pel
