// Reading the game's command line into its options, with a message for each mistake.

#include "app/CommandLine.h"

#include <charconv>

namespace coopdash {

// Walks the arguments once, left to right, and stops at the first mistake, with out then holding
// what was read before it. Rules about options that go together wait until the loop has ended, so
// the order of the options does not matter. An option given twice keeps its last value, except
// --output, which adds a folder each time. On success error is left as it was.
bool CommandLine::parse(const std::vector<std::string>& arguments, CommandLine& out,
                        std::string& error) {
    // Without this reset, options and output folders from an earlier parse into the same object
    // would stay.
    out = CommandLine{};
    bool scriptGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // An option's value follows it, as the next argument or after '=' (--scale=2).
        std::string argument = arguments[i];
        // Tells "--output=" (joined, but empty) from "--output" (no '=' at all): the first is a
        // missing value and must not take the next argument instead.
        std::optional<std::string> joined;
        if (std::size_t equals = argument.find('=');
            argument.starts_with("--") && equals != std::string::npos) {
            // The first '=' splits, so "--settings=a=b" gives the path "a=b". The value has to be
            // copied out before the resize below cuts it off.
            joined = argument.substr(equals + 1);
            argument.resize(equals);
        }
        bool valueTaken = false;
        // The branches below call this when their option needs a value; it also notes that a
        // joined value was used. The next argument is taken whatever it looks like, so "--script
        // -" works, and "--output --verbose" names a folder "--verbose".
        auto value = [&](std::string& into) {
            valueTaken = true;
            if (joined) {
                into = *joined;
            } else if (i + 1 < arguments.size()) {
                // Moving i on keeps the loop from reading the value again as an option.
                into = arguments[++i];
            } else {
                error = argument + " needs a value";
                return false;
            }
            // Covers both "--settings=" and an empty argument after the option.
            if (into.empty()) {
                error = argument + " needs a value";
                return false;
            }
            return true;
        };
        std::string text;
        if (argument == "--help" || argument == "-h") {
            out.help = true;
        } else if (argument == "--version") {
            out.version = true;
        } else if (argument == "--settings") {
            if (!value(text)) {
                return false;
            }
            out.settingsPath = text;
        } else if (argument == "--assets") {
            if (!value(text)) {
                return false;
            }
            out.assetsFolder = text;
        } else if (argument == "--scale") {
            if (!value(text)) {
                return false;
            }
            int scale = 0;
            auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), scale);
            // from_chars stops at the first character that is not part of the number, so "2x" and
            // "2.5" parse as 2 and are refused because end falls short. It takes no leading space
            // or '+', and reports a number too big for int through problem. The lower bound keeps
            // 0, the field's "not given" value, from being asked for.
            if (problem != std::errc() || end != text.data() + text.size() || scale < 1 ||
                scale > 16) {
                error = "--scale takes a whole number from 1 to 16, not '" + text + "'";
                return false;
            }
            out.scale = scale;
        } else if (argument == "--fullscreen") {
            out.fullscreen = true;
        } else if (argument == "--verbose") {
            out.verbose = true;
        } else if (argument == "--headless") {
            out.headless = true;
        } else if (argument == "--record") {
            if (!value(text)) {
                return false;
            }
            out.recordPath = text;
        } else if (argument == "--output") {
            if (!value(text)) {
                return false;
            }
            out.outputFolders.push_back(text);
        } else if (argument == "--script") {
            if (!value(out.script)) {
                return false;
            }
            scriptGiven = true;
        } else {
            // Shows the argument as typed, with any "=value", since argument itself has been cut
            // to the name.
            error = "unknown argument '" + arguments[i] + "'";
            return false;
        }
        // A plain switch never calls value, so "--verbose=1" ends here.
        if (joined && !valueTaken) {
            error = argument + " takes no value";
            return false;
        }
    }
    // Asking for help or the version skips the pairing rules below, so "--help --script x" is
    // fine; an unknown argument has already failed in the loop.
    if (out.help || out.version) {
        return true;
    }
    // The two must come together: the flags differ exactly when one was given without the other,
    // and out.headless tells which.
    if (out.headless != scriptGiven) {
        error = out.headless ? "--headless needs --script FILE" : "--script needs --headless";
        return false;
    }
    if (!out.headless && !out.outputFolders.empty()) {
        error = "--output is for a headless run: the folder its script may write to";
        return false;
    }
    if (out.headless && out.recordPath) {
        error = "--record is for play in a window; a headless run replays a script";
        return false;
    }
    return true;
}

// Puts program in three places: the two usage lines and the printf example. Starting from a
// std::string is what lets the literals be joined with +.
std::string CommandLine::usage(const std::string& program) {
    return "usage: " + program +
           " [options]\n"
           "       " +
           program +
           " --headless --script FILE [options]\n"
           "\n"
           "Coopdash: steer the chicken by tilting, flap with a touch, land on the birds.\n"
           "\n"
           "options:\n"
           "  --help               show this help and exit\n"
           "  --version            show the version and exit\n"
           "  --settings PATH      the stored-settings file (default:\n"
           "                       $XDG_DATA_HOME/coopdash/settings.json)\n"
           "  --assets DIR         the folder holding image/, sounds/ and fonts/\n"
           "  --scale N            draw the 272x480 screen N times larger (default: the\n"
           "                       largest whole number that fits the display)\n"
           "  --fullscreen         start in full screen (F11 toggles it)\n"
           "  --verbose            show debug lines on standard error\n"
           "  --record FILE        write the session as a scenario script that\n"
           "                       --headless --script FILE replays to the same end\n"
           "  --headless --script FILE\n"
           "                       run the scenario FILE ('-' for standard input) without a\n"
           "                       window, printing its dumps on standard output\n"
           "  --output DIR         with --headless: a folder the script may write files in\n"
           "                       besides its own (a script read from standard input has\n"
           "                       no folder of its own: only these)\n"
           "An option's value may also follow it after '=', as in --scale=2.\n"
           "\n"
           "The headless mode needs no display, window or sound card: it plays the game on a\n"
           "script, one command a line: launch; frames N; wait SECONDS; tap X Y; down, move\n"
           "and up X Y; tilt AX; key; background; foreground; seed N; dump (the game's state\n"
           "as one JSON line on standard output); screenshot PATH (a PNG). Before launch:\n"
           "screen W H, settings PATH, clock N, store TYPE KEY VALUE. X and Y are points of\n"
           "the visible area (272x480 by default) from its bottom-left corner. For example:\n"
           "  printf 'launch\\ntap 136 290\\nwait 1.5\\ndump\\n' | " +
           program +
           " --headless --script -\n"
           "\n"
           "keys: mouse or touch to flap, Left/Right or A/D to tilt, Space/Up/W to flap,\n"
           "Escape or Backspace for the back key, F11 full screen, F3 physics outlines.\n"
           "A game controller: the left stick or the D-pad to tilt, A to flap, B, Back or\n"
           "Start for the back key.\n";
}

} // namespace coopdash
