// The intrusive reference count every engine object carries, and the factory that
// auto-releases what it creates.

#pragma once

#include <cstddef>

namespace engine {

// Intrusive reference count. An object starts with one reference, owned by whoever created it;
// factories hand that reference to the release pool (autorelease), so the object lives until the
// end of the frame unless a parent or a RefVector retains it.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; the object is deleted when none is left.
    void release();
    // Hands one reference to the release pool, which drops it when it is drained.
    Ref* autorelease();
    int referenceCount() const { return references_; }

protected:
    Ref() = default;

private:
    int references_ = 1;
};

// Constructs T, runs its init(args...) and hands it back auto-released, or deletes it and
// returns null when init fails. Every factory of the engine and the game is this.
template <class T, class... Args> T* createObject(Args&&... args) {
    T* object = new T();
    if (!object->init(static_cast<Args&&>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// Holds one reference for its lifetime; the smart pointer for engine objects kept by C++ code.
template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : object_(object) { // NOLINT: implicit on purpose
        if (object_ != nullptr) {
            object_->retain();
        }
    }
    RefPtr(const RefPtr& other) : RefPtr(other.object_) {}
    RefPtr& operator=(const RefPtr& other) {
        reset(other.object_);
        return *this;
    }
    ~RefPtr() { reset(nullptr); }

    void reset(T* object) {
        if (object != nullptr) {
            object->retain();
        }
        if (object_ != nullptr) {
            object_->release();
        }
        object_ = object;
    }
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    friend bool operator==(const RefPtr& a, std::nullptr_t) { return a.object_ == nullptr; }

private:
    T* object_ = nullptr;
};

} // namespace engine
