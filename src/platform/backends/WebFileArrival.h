// The late files as the browser's page brings them, read from Module.coopdashFiles.

#pragma once

#include "platform/FileArrival.h"

namespace engine {

// The page's account of the late files (web/page.js), Module.coopdashFiles:
//   {parts: [the stream's byte where each part ends, in order], arrived: the bytes written
//    into the asset folder so far, late: {asset name: its part}}
// The page writes a file before it counts its bytes as arrived. No such object: no late files.
// Built for the browser only.
class WebFileArrival : public FileArrival::Source {
public:
    int partCount() override;
    int partsIn() override;
    float share(int part) override;
    int partOf(const std::string& name) override;
};

} // namespace engine
