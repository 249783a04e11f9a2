// A draw list as a text file, its pictures named by their files, for a bare program to replay.

#pragma once

#include "floors/DrawList.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace floors {

// A draw list as a text file, one item a line, fields split by spaces; empty lines and lines
// that start with '#' are left out:
//   coopdash-draw-list 1                     the first line
//   screen W H                               the output the calls drew on, in pixels; once
//   picture ID PATH                          a picture file, PATH under the assets folder
//   made ID PATH                             pixels the game made in memory, saved as the
//                                            picture file PATH beside the list file
//   clear R G B A BLEND
//   clip none | clip X Y W H
//   copy ID X Y W H FLIP FILTER R G B A BLEND [SX SY SW SH]
//   fill X Y W H R G B A BLEND
//   outline X Y W H R G B A BLEND
// Pictures are declared before they are drawn, their IDs 0, 1, 2... in order. Places and sizes
// are in output pixels (decimal numbers), the source rectangle in the picture's pixels (whole
// numbers; no source: the whole picture). R G B A: the draw colour, or a copy's colour and
// alpha modulation, 0 to 255. FLIP is none, h, v or hv; FILTER (how the picture is scaled)
// nearest, linear or best; BLEND none, blend, add, mod or mul.
// Render targets have no place in it: a list that draws into one cannot be written.
class DrawListFile {
public:
    struct Picture {
        enum class From { Assets, List }; // under the assets folder, or beside the list file
        From from = From::Assets;
        std::string path;
    };

    int width = 0;
    int height = 0;
    std::vector<Picture> pictures; // by ID
    DrawList calls;                // each copy's texture left null: its picture is in pictureOf
    std::vector<int> pictureOf;    // by call: the copy's picture ID, -1 for other calls

    // The file of list, drawn on a width × height output: its pictures are list's textures in
    // the order of their first copy (textures, by ID), their paths left for the caller to fill.
    // False, with error, for a call that a file cannot hold.
    static bool of(const DrawList& list, int width, int height, DrawListFile& file,
                   std::vector<SDL_Texture*>& textures, std::string& error);
    void write(std::ostream& out) const;
    // False, with error naming the line, for anything but a whole, well-formed list.
    static bool read(std::istream& in, DrawListFile& file, std::string& error);

    // Loads each picture with IMG_Load and SDL_CreateTextureFromSurface onto renderer, from
    // under assets or beside (the list file's folder): textures by ID, each the caller's to
    // destroy. False, with error, when one does not load; then none is left loaded.
    bool load(SDL_Renderer* renderer, const std::string& assets, const std::string& beside,
              std::vector<SDL_Texture*>& textures, std::string& error) const;
    // The calls, each copy drawing textures[its picture ID].
    DrawList bind(const std::vector<SDL_Texture*>& textures) const;
};

} // namespace floors
