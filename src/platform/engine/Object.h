#pragma once
// Base of engine objects and the weak handle that never dangles.
//
// Every scene object, component and scene is an Object. The engine owns them; code that keeps
// one beyond the current call holds a Ref<T>, which reads null once the object is destroyed
// (after its destroy callbacks have run) and never points at freed memory. Raw pointers and
// references returned by the engine are good for the current call only. Refs, like the objects
// they point at, are for the main thread.
//
// LinkedRef<T> reads null at the same moment as a Ref (the object's Invalidate, which its
// destructor also calls) without a shared anchor to visit on each read: the object keeps a list
// of its LinkedRefs and clears them there. For members read on hot paths; it is neither copied
// nor moved, so a list entry never changes address.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>

namespace engine {

class Object;
class World;

namespace detail {
struct Anchor {
    Object* object = nullptr;
};
// A LinkedRef's entry in its object's list; target is null once the object is invalidated.
struct Link {
    Object* target = nullptr;
    Link* prev = nullptr;
    Link* next = nullptr;
};
}  // namespace detail

// Thrown when a null or destroyed Ref is dereferenced.
class NullReferenceError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Unique for the process, never reused.
    std::uint64_t InstanceId() const { return id_; }

    // Objects are made and destroyed every tick (a bullet, its transform and components): their
    // storage comes from the recycled blocks (BlockPool.h), given back by the object's own size
    // (the destructor is virtual, so a delete through a base passes the whole object's). Only the
    // memory is reused: a new object is built afresh, with a new id.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
    // Classes aligned past what the recycled blocks guarantee go to the heap as they would.
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* block, std::size_t, std::align_val_t align) noexcept {
        ::operator delete(block, align);
    }

protected:
    Object();
    // From now on every Ref to this object reads null.
    void Invalidate();

private:
    friend class World;
    template <class T>
    friend class Ref;
    template <class T>
    friend class LinkedRef;
    void AddLink(detail::Link& link);
    static void RemoveLink(detail::Link& link);
    std::shared_ptr<detail::Anchor> anchor_;
    detail::Link* links_ = nullptr;
    std::uint64_t id_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* pointer) { Assign(pointer); }
    Ref(T& object) { Assign(&object); }
    template <class U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    Ref(const Ref<U>& other) {
        Assign(other.Get());
    }

    // The object, or nullptr once it is destroyed.
    T* Get() const { return anchor_ && anchor_->object ? pointer_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return &Deref(); }
    T& operator*() const { return Deref(); }
    void Reset() {
        anchor_.reset();
        pointer_ = nullptr;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T& Deref() const {
        T* p = Get();
        if (!p) throw NullReferenceError("the object of this reference is null or destroyed");
        return *p;
    }
    void Assign(T* pointer) {
        pointer_ = pointer;
        if (!pointer) {
            anchor_.reset();
            return;
        }
        const Object* object = nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            object = pointer;
        } else {
            // An interface implemented by a component: cross-cast to its Object base.
            object = dynamic_cast<const Object*>(pointer);
            if (!object) throw std::logic_error("Ref to a type that is not an engine object");
        }
        anchor_ = object->anchor_;
    }

    std::shared_ptr<detail::Anchor> anchor_;
    T* pointer_ = nullptr;
};

template <class T>
class LinkedRef {
public:
    LinkedRef() = default;
    LinkedRef(const LinkedRef&) = delete;
    LinkedRef& operator=(const LinkedRef&) = delete;
    ~LinkedRef() { Object::RemoveLink(link_); }

    // An object already invalidated reads null from the start, as a Ref to it would.
    LinkedRef& operator=(T* pointer) {
        static_assert(std::is_base_of_v<Object, T>, "LinkedRef is for engine objects");
        Object::RemoveLink(link_);
        pointer_ = nullptr;
        if (pointer && pointer->anchor_ && pointer->anchor_->object) {
            pointer_ = pointer;
            pointer->AddLink(link_);
        }
        return *this;
    }
    // The object, or nullptr once it is destroyed.
    T* Get() const { return link_.target ? pointer_ : nullptr; }
    explicit operator bool() const { return link_.target != nullptr; }

private:
    detail::Link link_;
    T* pointer_ = nullptr;
};

}  // namespace engine
