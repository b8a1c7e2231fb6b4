// The window stack as data for the program's --dump output and the harness: the open windows, top
// first, with their active flags. Not responsible for the object tree part of the dump.
#pragma once
#include <nlohmann/json.hpp>

namespace pel {

class Engine;

// A JSON array, top first: {"name": ..., "active": ...} per live window; empty without a stack.
nlohmann::json WindowStackJson();

}  // namespace pel
