// Files that reach the asset folder after the game has started, in parts, and how far each is.

#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// Files that reach the asset folder while the game runs. The browser's page starts the game
// with only the title's files and brings the others after its first frame, in parts that
// arrive in order (the menus' files, then the levels'); a scene that needs a part waits for it
// (ArrivalWait). Without a source every file is here from the start (the desktop).
//
// The state is read from the source at sample(): the engine samples at the end of every frame,
// so a frame, and the input delivered after it, see one state; a script that changes its source
// samples at once.
class FileArrival {
public:
    class Source {
    public:
        virtual ~Source() = default;
        // The parts, in the order they arrive.
        virtual int partCount() = 0;
        // How many parts, from the first, have every file in the asset folder.
        virtual int partsIn() = 0;
        // The share, 0 to 1, of the bytes from the first part's start to this part's end that
        // are in so far.
        virtual float share(int part) = 0;
        // The part holding the asset named as the game names it ("image/bird.png"), or -1 for
        // a file that is not late.
        virtual int partOf(const std::string& name) = 0;
    };

    // Null: every file is here. Samples the new source.
    void setSource(std::unique_ptr<Source> source);
    Source* source() const { return source_.get(); }
    void sample();

    int partCount() const { return partCount_; }
    int partsIn() const { return partsIn_; }
    // True for a part that is in, and for any part when there is no such part (or no source).
    bool isIn(int part) const { return part >= partCount_ || part < partsIn_; }
    // 0 to 1 (see Source::share); 1 for a part that is in.
    float share(int part) const;
    // False only for a late file whose part is not in yet.
    bool hasArrived(const std::string& name) const;
    // The loaders' check before they read a file: false, with a warning naming the file and
    // what (a "picture", a "sound", a "font"), for one that has not arrived; the loader then
    // leaves it out this time and keeps nothing, so a later load, once it is in, reads it.
    bool readyToLoad(const std::string& name, const char* what) const;

private:
    std::unique_ptr<Source> source_;
    int partCount_ = 0;
    int partsIn_ = 0;
    std::vector<float> shares_; // by part; sized when the count changes, not every frame
};

} // namespace engine
