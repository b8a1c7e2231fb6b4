// The flags of the language picker, drawn by our own code from plain coloured parts (no pictures ship):
// a flag for each shipped language's code and a neutral plate with the code for any other.
#pragma once

namespace pel {

class GameObject;
struct Locale;

// Fills `icon` (a rect) with the flag of the language's code.
void PaintFlag(GameObject* icon, const Locale& locale);

}  // namespace pel
