// Key names, and reading them back.

#include "platform/input/InputEvents.h"

namespace engine {

// Turns keys and controller buttons into text and back. Key names live in one switch, which the
// reverse lookup calls for each key; buttons share one table, searched in both directions. Both
// reverse lookups match the whole name, case included, and leave the output argument untouched
// when they return false.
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
    return "other";
}

bool keyFromName(const std::string& name, KeyCode& key) {
    // A new key must join this list as well as the switch, or its name will not read back.
    for (KeyCode known :
         {KeyCode::Back, KeyCode::Menu, KeyCode::Enter, KeyCode::Space, KeyCode::Other}) {
        if (name == keyName(known)) {
            key = known;
            return true;
        }
    }
    return false;
}

namespace {
struct PadName {
    PadButton button;
    const char* name;
};
// Each button needs a row here: one without gets "a" from padButtonName, which reads back as
// PadButton::A.
constexpr PadName kPadNames[] = {
    {PadButton::A, "a"},
    {PadButton::B, "b"},
    {PadButton::Back, "back"},
    {PadButton::Start, "start"},
    {PadButton::Up, "up"},
    {PadButton::Down, "down"},
    {PadButton::Left, "left"},
    {PadButton::Right, "right"},
    {PadButton::StickUp, "stick-up"},
    {PadButton::StickDown, "stick-down"},
    {PadButton::StickLeft, "stick-left"},
    {PadButton::StickRight, "stick-right"},
};
} // namespace

const char* padButtonName(PadButton button) {
    for (const PadName& each : kPadNames) {
        if (each.button == button) {
            return each.name;
        }
    }
    return "a";
}

bool padButtonFromName(const std::string& name, PadButton& button) {
    for (const PadName& each : kPadNames) {
        if (name == each.name) {
            button = each.button;
            return true;
        }
    }
    return false;
}

} // namespace engine
