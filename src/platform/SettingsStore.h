// The player's stored settings: a JSON file saved safely on every change, or memory only.

#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// The player's stored settings: integers, booleans and floats by key, kept in one JSON object.
// A file-backed store saves on every set: under an advisory lock (flock on `path`.lock, a wait of
// at most 2 s on the monotonic clock; after one that timed out, later saves do not wait for it
// until it is free again), it reads the file as it is now, applies the keys this store set since
// its last save, writes the result to a new temporary file beside it and renames that over the old
// one. So the file on disk is always either the previous or the new version, and keys that another
// process saved meanwhile survive (and are read from then on). Nothing here throws or aborts: a
// broken file is moved aside and the defaults are used (one broken by another program while the
// game runs is moved aside at the next save, which writes what this game holds); a file that cannot
// be written leaves the values in memory. Problems go to Log::warn; failed saves are reported once
// per store. For one thread only.
//
// The file's folder is opened once (at the start, or at the first save that makes it) and every
// read, temporary file, rename and lock goes through that open folder: a folder renamed or
// swapped for a link meanwhile never sends a save elsewhere.
class SettingsStore {
public:
    // Reads `path` (used as given) if it exists; creates nothing until the first set. Removes
    // the temporary files beside it that interrupted saves of this store's kind left behind.
    // A file nested deeper than 64 levels is as unreadable as a broken one.
    static std::unique_ptr<SettingsStore> openFile(const std::string& path);
    // A store of the file `name` in the open folder (kept open by the store, shownPath names it
    // in messages) that only ever uses a file the game writes itself: not a link, a regular file
    // with one name, every value a boolean or a number. Any other file found there, at the start
    // or at a save, is neither read nor replaced (a warning says so). For a file a script names.
    static std::unique_ptr<SettingsStore> openGameFile(int folder, const std::string& name,
                                                       const std::string& shownPath);
    // Whether openGameFile would use `name` in folder: true when nothing is there yet or it is
    // such a file; else false with why ("it is not ...", "it holds ...").
    static bool isGameFile(int folder, const std::string& name, std::string& why);
    // An empty store that is never written anywhere.
    static std::unique_ptr<SettingsStore> inMemory();

    // $XDG_DATA_HOME/coopdash/settings.json, else $HOME/.local/share/coopdash/settings.json,
    // else ./coopdash-settings.json (with a warning).
    static std::string defaultPath();

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // A stored value of another type, or outside the type's range, reads as the default.
    // Floats accept any JSON number; ints only JSON integers that fit in int.
    int getInt(const std::string& key, int defaultValue) const;
    bool getBool(const std::string& key, bool defaultValue) const;
    float getFloat(const std::string& key, float defaultValue) const;

    // Whether a key can be stored: JSON keys are UTF-8 text.
    static bool isStorableKey(const std::string& key);

    // A set replaces whatever the key held, of any type. A key that is not valid UTF-8 and a
    // float that is not finite cannot be stored in JSON: they are refused with a warning.
    void setInt(const std::string& key, int value);
    void setBool(const std::string& key, bool value);
    void setFloat(const std::string& key, float value);

    // True if the key holds a value of any type, including ones read from the file that no
    // getter accepts (those are kept and written back untouched).
    bool has(const std::string& key) const;

    // Every stored key with its value; floats stay JSON floats (60 prints as 60.0).
    nlohmann::json values() const;

    // The backing file; empty for an in-memory store.
    const std::string& path() const { return path_; }

    // Called after each set that reached the file (a browser copies the file to its lasting
    // storage then). None by default.
    void setSavedHandler(std::function<void()> handler) { savedHandler_ = std::move(handler); }

private:
    SettingsStore(std::string path, bool saves);

    void start();
    bool openFolder(std::string& failure);
    void load();
    // loading: at the start, when the defaults are used; else at a save, which goes on.
    void moveAside(const std::string& problem, bool loading);
    void store(const std::string& key, nlohmann::json value);
    void save();
    bool makeFolder(std::string& failure);
    // The file as it is now with this store's unsaved keys applied, as values_. False, with
    // failure set, when the file there is not one to replace.
    bool mergeWithFile(std::string& failure);
    void removeStaleTemporaries() const;
    std::string fileText() const;
    // values_ to a new temporary file in folder_, renamed over the file (save syncs the folder).
    bool writeFile(std::string& failure) const;

    std::string path_;
    std::string folderPath_; // where openFile's file lies, to open or make
    std::string name_;       // the file's name in folder_
    int folder_ = -1;        // the open folder, once there is one
    bool gameFilesOnly_ = false;
    // Set when a wait for the lock timed out: the next saves do not wait for it again.
    bool lockStuck_ = false;
    nlohmann::json values_ = nlohmann::json::object();
    // The keys set since the last save that reached the file, with their values.
    nlohmann::json pending_ = nlohmann::json::object();
    // False for in-memory stores and for paths that name something other than a regular file,
    // which a rename must never replace.
    bool saves_;
    // Set once a failed write has been reported, so a run logs it once, not once per set.
    bool saveFailureReported_ = false;
    bool lockFailureReported_ = false;
    std::function<void()> savedHandler_;
};

} // namespace engine
