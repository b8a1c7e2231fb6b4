// The record shape: class "SendMultiplayerLevelData" with members CategoryName (string), LevelNo (Int32).
#include "state/profile/my_serializer.h"

#include "platform/formats/nrbf_record.h"

namespace pel {
namespace {

// Converts a match's level reference to bytes and back; writing and reading share this one shape,
// so a changed name alters both directions at once and records written under the old names no
// longer fit.
constexpr NrbfStringIntShape kShape{MySerializer::kLibraryName, "SendMultiplayerLevelData", "CategoryName", "LevelNo"};

}  // namespace

std::string MySerializer::GetDataBytes(const SendMultiplayerLevelData& record) {
  return NrbfWriteStringInt(kShape, {record.CategoryName, record.LevelNo});
}

Result<SendMultiplayerLevelData> MySerializer::GetObjFromBytes(std::string_view bytes) {
  auto v = NrbfReadStringInt(kShape, bytes);
  if (!v) return Result<SendMultiplayerLevelData>::Fail(v.error());
  return SendMultiplayerLevelData{v->text.value_or(std::string()), v->number};
}

}  // namespace pel
