// The sampled state of the late files' parts.

#include "platform/FileArrival.h"

#include "platform/Log.h"

#include <algorithm>

namespace engine {

// Copies the source's progress into members at sample(), so isIn and share answer from the last
// sample, while hasArrived still asks the source which part a name belongs to.
void FileArrival::setSource(std::unique_ptr<Source> source) {
    source_ = std::move(source);
    sample();
}

void FileArrival::sample() {
    if (!source_) {
        partCount_ = partsIn_ = 0;
        shares_.clear();
        return;
    }
    // std::clamp below needs an upper bound of at least 0, so a negative count becomes 0.
    partCount_ = std::max(0, source_->partCount());
    partsIn_ = std::clamp(source_->partsIn(), 0, partCount_);
    shares_.resize(static_cast<std::size_t>(partCount_));
    for (int part = 0; part < partCount_; ++part) {
        shares_[static_cast<std::size_t>(part)] =
            part < partsIn_ ? 1.0f : std::clamp(source_->share(part), 0.0f, 1.0f);
    }
}

float FileArrival::share(int part) const {
    return isIn(part) ? 1.0f : shares_[static_cast<std::size_t>(part)];
}

bool FileArrival::hasArrived(const std::string& name) const {
    if (!source_ || partsIn_ >= partCount_) {
        return true;
    }
    // A file that is not late gives -1, which is below partsIn_ even at 0 and so counts as in.
    return isIn(source_->partOf(name));
}

bool FileArrival::readyToLoad(const std::string& name, const char* what) const {
    if (hasArrived(name)) {
        return true;
    }
    Log::warn(std::string(what) + " " + name + " has not arrived yet; it is left out until it has");
    return false;
}

} // namespace engine
