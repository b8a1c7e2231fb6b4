// The part of the level window's state that reading a level file fills: the cells, the board size
// and turning rule, the tray layout lists and the colour groups. Owned by the level window; the
// board and tray builds read it. Not responsible for finding the file or building anything.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "play/piece.h"

namespace pel {

class GameplayLevelData {
 public:
  GameplayLevelData() = default;
  // Cells link to each other by address, so the data is never copied.
  GameplayLevelData(const GameplayLevelData&) = delete;
  GameplayLevelData& operator=(const GameplayLevelData&) = delete;

  // The level's cells in file order, invisible cells dropped; neighbour links point into it.
  std::vector<std::unique_ptr<Piece>> listOfPieces;
  int minRowBorder = 50;
  int maxRowBorder = -50;
  int minColBorder = 50;
  int maxColBorder = -50;
  // The "Level-Main" element of the document being read; valid while that document lives.
  pugi::xml_node LevelElement;
  float scaleValue = 0.5f;
  std::string GroupPos_P;
  std::string GroupPos_L;
  std::string GroupRotate_P;
  std::string GroupRotate_L;
  std::vector<std::string> GroupPos_P_List;
  std::vector<std::string> GroupPos_L_List;
  std::vector<std::string> GroupRotate_P_List;
  std::vector<std::string> GroupRotate_L_List;
  int totalGeneratedGroup = 0;
  // Group keys in order of first occurrence; the index is the group number ("Group_" k).
  std::vector<std::string> totalNoOfGroup;
  // One entry per group, -1 until the completion scoring fills it.
  std::vector<int> GroupAccuracyList;
  // The "Rotate" value; non-zero means groups turn.
  int isRotateMode = 0;
  std::vector<int> RotateAngles{0, 45, 90, 135, 180, 225, 270, 315, 360};
  float offsetyPos = 1.1f;
  std::string LevelName;
  // Board size as read ("Row" and "Column"); the loader copies them into the profile.
  int row = 0;
  int column = 0;
};

}  // namespace pel
