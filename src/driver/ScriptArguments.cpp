// Reading and checking the arguments of script commands.

#include "driver/ScriptArguments.h"

#include "driver/ScriptWords.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"

#include <climits>
#include <cmath>

namespace coopdash {

namespace {

// Status 2 blames the script line itself; no reader in this file returns status 1. An empty
// ScriptOutcome means success, so a test such as "if (ScriptOutcome bad = ...)" is true on
// failure.
ScriptFailure wrong(std::string reason) {
    return ScriptFailure{2, std::move(reason)};
}

std::string tooManyFrames(std::string_view word) {
    return quoted(word) + " is more frames than one command runs (at most " +
           std::to_string(kMaxFrames) + ")";
}

// Reads words[from..] as decimals into numbers[0..].
ScriptOutcome readDecimals(const std::vector<std::string_view>& words, std::size_t from,
                           double* numbers) {
    // Nothing here bounds the writes: one number is stored for each word from "from" to the end,
    // so the caller's argument count must already fit the array behind numbers.
    for (std::size_t i = from; i < words.size(); ++i) {
        switch (parseDecimal(words[i], numbers[i - from])) {
        case NumberRead::Ok:
            break;
        case NumberRead::Malformed:
            return wrong(quoted(words[i]) + " is not a number");
        case NumberRead::OutOfRange:
            return wrong(quoted(words[i]) + " is out of range");
        }
    }
    return {};
}

ScriptOutcome readWhole(std::string_view word, const char* noun, long long& value) {
    // The noun completes the sentence "X is not ...", so it has to carry its own article.
    switch (parseWhole(word, value)) {
    case NumberRead::Ok:
        return {};
    case NumberRead::Malformed:
        return wrong(quoted(word) + " is not " + noun);
    case NumberRead::OutOfRange:
        break;
    }
    return wrong(quoted(word) + " is out of range");
}

ScriptOutcome readFrames(std::string_view word, long long& frames) {
    NumberRead read = parseWhole(word, frames);
    // frames is compared only after an Ok read; the other results are told apart by the read
    // alone. Zero frames is accepted.
    if (read == NumberRead::Malformed || (read == NumberRead::Ok && frames < 0)) {
        return wrong(quoted(word) + " is not a count of frames");
    }
    if (read == NumberRead::OutOfRange || frames > kMaxFrames) {
        return wrong(tooManyFrames(word));
    }
    return {};
}

// S seconds are S × 60 frames, rounded to the nearest whole number.
ScriptOutcome readSeconds(std::string_view word, long long& frames) {
    // seconds is tested for its sign only when the read was Ok, as in readFrames.
    double seconds = 0;
    NumberRead read = parseDecimal(word, seconds);
    if (read == NumberRead::Malformed || (read == NumberRead::Ok && seconds < 0)) {
        return wrong(quoted(word) + " is not a number of seconds");
    }
    // Compared before rounding: llround is undefined past long long.
    if (read == NumberRead::OutOfRange || seconds * 60 >= static_cast<double>(kMaxFrames) + 0.5) {
        return wrong(tooManyFrames(word));
    }
    // The check above leaves less than kMaxFrames + 0.5 here, so rounding cannot pass the limit.
    // For example, 0.51 seconds is 30.6 and gives 31 frames, while 0.008 seconds is 0.48 and gives
    // 0.
    frames = std::llround(seconds * 60);
    return {};
}

// store TYPE KEY VALUE
ScriptOutcome readStored(const std::vector<std::string_view>& words, StoredValue& stored) {
    // words[1] to words[3] are used without a check, so a parser with Reader::Stored must demand
    // three arguments.
    const std::string_view type = words[1];
    const std::string_view value = words[3];
    stored.key = std::string(words[2]);
    if (!engine::SettingsStore::isStorableKey(stored.key)) {
        return wrong(quoted(words[2]) + " is not a key: a key is UTF-8 text");
    }
    if (type == "int") {
        long long integer = 0;
        // The range is checked while the number is still a long long, so the cast below keeps its
        // value: 2147483647 passes and 2147483648 is refused.
        if (parseWhole(value, integer) != NumberRead::Ok || integer < INT_MIN ||
            integer > INT_MAX) {
            return wrong(quoted(value) + " is not an int");
        }
        // The alternative held by the variant records the TYPE word, so each branch assigns
        // exactly that type.
        stored.value = static_cast<int>(integer);
    } else if (type == "bool") {
        if (value != "true" && value != "false") {
            return wrong("a bool is true or false, not " + quoted(value));
        }
        stored.value = value == "true";
    } else if (type == "float") {
        double number = 0;
        // Starting at index 3, the last word, makes this read a single number, which is all that
        // &number has room for.
        if (ScriptOutcome bad = readDecimals(words, 3, &number)) {
            return bad;
        }
        stored.value = static_cast<float>(number);
    } else {
        return wrong("the type is int, bool or float, not " + quoted(type));
    }
    return {};
}

// The nodes of the tree in pre-order: a node before its children, children in drawing order.
template <class F> bool preOrder(engine::Node* node, F&& visit) {
    // A visitor that returns true ends the whole walk, because each level passes the true up
    // without visiting further siblings. The node must not be null.
    if (visit(node)) {
        return true;
    }
    for (engine::Node* child : node->getChildren()) {
        if (preOrder(child, visit)) {
            return true;
        }
    }
    return false;
}

} // namespace

ScriptOutcome readArguments(const ArgumentParser& parser,
                            const std::vector<std::string_view>& words,
                            ScriptArguments& arguments) {
    // words must hold at least the command, or this subtraction wraps round to a huge count.
    const std::size_t count = words.size() - 1;
    // Both bounds are inclusive. With least 1 and most 2, three arguments give "takes 1 to 2
    // arguments, not 3".
    if (count < parser.least || count > parser.most) {
        std::string allowed = parser.least == parser.most ? std::to_string(parser.least)
                                                          : std::to_string(parser.least) + " to " +
                                                                std::to_string(parser.most);
        return wrong(quoted(words[0]) + " takes " + allowed + " argument" +
                     (parser.most == 1 ? "" : "s") + ", not " + std::to_string(count));
    }
    const std::string_view first = count > 0 ? words[1] : std::string_view();
    // This is a view into the caller's words, so it is valid only as long as their text is.
    arguments.word = first;
    switch (parser.reader) {
    case Reader::None:
    case Reader::Word:
        return {};
    case Reader::Numbers:
        return readDecimals(words, 1, arguments.numbers);
    case Reader::Whole:
        return readWhole(first, parser.noun, arguments.whole);
    case Reader::Frames:
        return readFrames(first, arguments.whole);
    case Reader::Seconds:
        return readSeconds(first, arguments.whole);
    case Reader::Key:
        // Without an argument the key keeps the value it came in with, which is Back in a fresh
        // ScriptArguments.
        if (count == 1 && !engine::keyFromName(std::string(first), arguments.key)) {
            return wrong(quoted(first) + " is not a key name");
        }
        return {};
    case Reader::Pad:
        if (!engine::padButtonFromName(std::string(first), arguments.pad)) {
            return wrong(quoted(first) +
                         " is not a controller button (a, b, back, start, up, down, left, right, "
                         "stick-up, stick-down, stick-left, stick-right)");
        }
        return {};
    case Reader::Stored:
        return readStored(words, arguments.stored);
    case Reader::NodeAndPair:
        // words[1] is the selector, so the decimals start at words[2] and land in numbers[0] and
        // numbers[1], where pair() takes them from.
        if (ScriptOutcome bad = readDecimals(words, 2, arguments.numbers)) {
            return bad;
        }
        for (std::size_t i = 0; i < 2; ++i) {
            // The limit applies to the magnitude and is itself allowed: -100000 passes.
            if (std::fabs(arguments.numbers[i]) > kMaxBodyValue) {
                return wrong(quoted(words[i + 2]) + " is beyond " +
                             std::to_string(static_cast<long>(kMaxBodyValue)) +
                             ", the most a script gives a body");
            }
        }
        // The lookup comes last, so a bad number is reported before a selector that matches
        // nothing.
        return selectNode(first, arguments.node);
    }
    // Each Reader case above returns, so only a value outside the enumerators gets here.
    return {};
}

ScriptOutcome selectNode(std::string_view selector, engine::Node*& found) {
    std::string_view what = selector;
    long long index = 0;
    // Without a # the index stays 0, the first match. "tag=5#1" splits into "tag=5" and index 1,
    // the second node with tag 5.
    if (auto hash = selector.find('#'); hash != std::string_view::npos) {
        what = selector.substr(0, hash);
        if (parseWhole(selector.substr(hash + 1), index) != NumberRead::Ok || index < 0) {
            return wrong(quoted(selector) + ": the match number after # is a whole number from 0");
        }
    }
    bool byTag = what.starts_with("tag=");
    long long tag = 0;
    if (byTag && parseWhole(what.substr(4), tag) != NumberRead::Ok) {
        return wrong(quoted(selector) + ": a tag is a whole number");
    }
    // This catches an empty selector and one that starts with the #, such as "#2".
    if (what.empty()) {
        return wrong(quoted(selector) + " selects nothing: give a class name or tag=T");
    }
    // With no running scene the search is skipped, and the selector is reported as matching no
    // node.
    engine::Scene* top = engine::Engine::instance().getRunningScene();
    found = nullptr;
    if (top != nullptr) {
        long long seen = 0;
        preOrder(top, [&](engine::Node* node) {
            // A node without a tag (printed as null) matches no tag=T.
            bool match = byTag ? node->getTag() != engine::Node::kNoTag && node->getTag() == tag
                               : what == node->className();
            // seen goes up only on a match, since && skips the right side otherwise. For index 1
            // the first match compares 0 and goes on; the second compares 1 and stops the walk.
            if (match && seen++ == index) {
                found = node;
                return true;
            }
            return false;
        });
    }
    if (found == nullptr) {
        return wrong(quoted(selector) + " matches no node");
    }
    return {};
}

} // namespace coopdash
