// Key names, and reading them back.

#include "platform/input/InputEvents.h"

#include <cctype>

namespace engine {

const char* keyName(KeyCode key) {
    switch (key) {
    case KeyCode::Back:
        return "back";
    case KeyCode::Menu:
        return "menu";
    case KeyCode::Enter:
        return "enter";
    case KeyCode::Space:
        return "space";
    case KeyCode::Other:
        return "other";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "other";
}

// Searches through keyName, so both directions share one spelling; the match is exact and
// case-sensitive, and on false key keeps its old value.
bool keyFromName(const std::string& name, KeyCode& key) {
    // A new KeyCode must be added here too, or its name won't read back.
    for (KeyCode known :
         {KeyCode::Back, KeyCode::Menu, KeyCode::Enter, KeyCode::Space, KeyCode::Other}) {
        if (name == keyName(known)) {
            key = known;
            return true;
        }
    }
    return false;
}

} // namespace engine
