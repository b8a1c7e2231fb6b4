// Binary form of a match's level reference as the peers of a match exchange it in room properties:
// one fixed [MS-NRBF] record shape, written and read by hand (platform/formats/nrbf_record.h). Anything
// that is not exactly that shape is rejected; this is not a general deserializer.
#pragma once
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/base/result.h"
#include "state/profile/send_multiplayer_level_data.h"

namespace pel {

class MySerializer {
 public:
  // The library name written into every record; both peers of a match must use the same text.
  static constexpr std::string_view kLibraryName = "Pelmora, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

  static std::string GetDataBytes(const SendMultiplayerLevelData& record);
  // A record whose text member is null reads with an empty CategoryName.
  static Result<SendMultiplayerLevelData> GetObjFromBytes(std::string_view bytes);
  template <class T>
  static Result<T> GetObjFromBytes(std::string_view bytes) {
    static_assert(std::is_same_v<T, SendMultiplayerLevelData>, "only the match level record has a binary form");
    return GetObjFromBytes(bytes);
  }
};

}  // namespace pel
