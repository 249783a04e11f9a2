// An ordered list that holds one reference to each of its elements.

#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

// An ordered list that holds one reference to each element for as long as it is in the list.
template <class T> class RefVector {
public:
    RefVector() = default;
    RefVector(const RefVector&) = delete;
    RefVector& operator=(const RefVector&) = delete;
    ~RefVector() { clear(); }

    // Room for count elements, so that pushing up to that many allocates nothing more.
    void reserve(std::size_t count) { items_.reserve(count); }
    void pushBack(T* object) {
        object->retain();
        items_.push_back(object);
    }
    // Removes the element at index and drops the list's reference (which may delete it).
    void erase(std::size_t index) {
        T* object = items_[index];
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        object->release();
    }
    // Index of the first element equal to object, or -1.
    long indexOf(const T* object) const {
        auto found = std::find(items_.begin(), items_.end(), object);
        return found == items_.end() ? -1 : static_cast<long>(found - items_.begin());
    }
    bool contains(const T* object) const { return indexOf(object) >= 0; }
    void clear() {
        std::vector<T*> old;
        old.swap(items_);
        for (T* object : old) {
            object->release();
        }
    }

    T* at(std::size_t index) const { return items_[index]; }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<T*> items_;
};

} // namespace engine
