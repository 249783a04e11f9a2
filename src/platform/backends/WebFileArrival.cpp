// The page's late files' stream, read through Emscripten's JavaScript bridge.

#include "platform/backends/WebFileArrival.h"

#include <emscripten.h>

namespace engine {

namespace {
// clang-format off
EM_JS(int, lateFilesParts, (), {
    var files = Module.coopdashFiles;
    return files && Array.isArray(files.parts) ? files.parts.length : 0;
});
// The stream's byte where part ends (-1: no such part), and the bytes arrived.
EM_JS(double, lateFilesPartEnd, (int part), {
    var files = Module.coopdashFiles;
    return files && Array.isArray(files.parts) && part >= 0 && part < files.parts.length ?
        Number(files.parts[part]) : -1;
});
EM_JS(double, lateFilesArrived, (), {
    var files = Module.coopdashFiles;
    return files ? Number(files.arrived) || 0 : 0;
});
EM_JS(int, lateFilePart, (const char* name), {
    var files = Module.coopdashFiles;
    var part = files && files.late ? files.late[UTF8ToString(name)] : undefined;
    return typeof part === "number" ? part : -1;
});
// clang-format on
} // namespace

int WebFileArrival::partCount() {
    return lateFilesParts();
}

int WebFileArrival::partsIn() {
    const double arrived = lateFilesArrived();
    const int count = partCount();
    int in = 0;
    while (in < count && arrived >= lateFilesPartEnd(in)) {
        ++in;
    }
    return in;
}

float WebFileArrival::share(int part) {
    const double end = lateFilesPartEnd(part);
    if (end <= 0) {
        return 1;
    }
    return static_cast<float>(lateFilesArrived() / end);
}

int WebFileArrival::partOf(const std::string& name) {
    return lateFilePart(name.c_str());
}

} // namespace engine
