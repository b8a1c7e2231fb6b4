// The lives the results screens read and grant: whether a match can start (a life left) and a gift's
// lives, through the one lives model.
#pragma once

namespace pel {

// True when the lives model has a life left (or the scene has no lives model).
bool HasLifeForMatch();
// Adds `count` lives through the lives model; without one nothing is granted (logged).
void GrantLives(int count);

}  // namespace pel
