#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "ecs/ComponentTypeRecord.h"
#include "ecs/Types.h"

namespace ecs {

// Copies 8 to 16 bytes as two words that may overlap. Both words are read
// before either is written, so a copy onto itself changes nothing.
inline void CopyWide(void* to, const void* from, std::size_t n) {
    auto* d = static_cast<unsigned char*>(to);
    const auto* s = static_cast<const unsigned char*>(from);
    std::uint64_t head, tail;
    std::memcpy(&head, s, 8);
    std::memcpy(&tail, s + n - 8, 8);
    std::memcpy(d, &head, 8);
    std::memcpy(d + n - 8, &tail, 8);
}

// Copies n bytes; components are mostly small, and fixed-size copies of up to
// 16 bytes (two that may overlap, read before written) are cheaper than a
// library call.
inline void CopyBytes(void* to, const void* from, std::size_t n) {
    if (n >= 8 && n <= 16) {
        CopyWide(to, from, n);
    } else if (n >= 4 && n < 8) {
        auto* d = static_cast<unsigned char*>(to);
        const auto* s = static_cast<const unsigned char*>(from);
        std::uint32_t head, tail;
        std::memcpy(&head, s, 4);
        std::memcpy(&tail, s + n - 4, 4);
        std::memcpy(d, &head, 4);
        std::memcpy(d + n - 4, &tail, 4);
    } else {
        std::memcpy(to, from, n);
    }
}

namespace details {
// Stores one word-sized element count times (a loop the compiler vectorises).
template <class Word>
inline void FillWords(unsigned char* d, const void* element, std::size_t count) {
    Word word;
    std::memcpy(&word, element, sizeof(Word));
    for (std::size_t i = 0; i < count; ++i)
        std::memcpy(d + i * sizeof(Word), &word, sizeof(Word));
}
} // namespace details

// Copies one element of n bytes into count elements in a row. Elements of
// other sizes than 4 or 8 are copied from the filled front, doubling it.
inline void FillElements(void* to, const void* element, std::size_t n, std::size_t count) {
    auto* d = static_cast<unsigned char*>(to);
    if (n == 8)
        return details::FillWords<std::uint64_t>(d, element, count);
    if (n == 4)
        return details::FillWords<std::uint32_t>(d, element, count);
    if (count < 4) {
        for (std::size_t i = 0; i < count; ++i)
            CopyBytes(d + i * n, element, n);
        return;
    }
    std::memcpy(d, element, n);
    for (std::size_t done = 1; done < count;) {
        const std::size_t more = done < count - done ? done : count - done;
        std::memcpy(d + done * n, d, more * n);
        done += more;
    }
}

// One column of one component type inside an archetype: 128 rows, allocated
// once and never enlarged, with the type's element operations. Where
// moveAssign or copyAssign is null the column is copied as bytes; such a
// column of a type whose construction only sets default values also has
// `defaults`, the bytes of a default-constructed element, which reset a row
// by a copy.
struct ComponentPool {
    using DestroyArrayFn = void (*)(std::byte** data);
    using ElementFn = void (*)(void* element);
    using MoveFn = void (*)(void* destination, void* source);
    using CopyFn = void (*)(void* destination, const void* source);

    std::byte* data = nullptr;
    std::uint64_t elementSize = 0;
    const ComponentTypeRecord* record = nullptr;
    DestroyArrayFn destroyArray = nullptr;
    ElementFn construct = nullptr;
    ElementFn destruct = nullptr;
    MoveFn moveAssign = nullptr;
    CopyFn copyAssign = nullptr;
    const void* defaults = nullptr;

    ComponentPool() = default;
    ComponentPool(const ComponentPool&) = delete;
    ComponentPool& operator=(const ComponentPool&) = delete;
    ComponentPool(ComponentPool&& o) noexcept { *this = std::move(o); }
    ComponentPool& operator=(ComponentPool&& o) noexcept {
        if (this != &o) {
            Release();
            data = std::exchange(o.data, nullptr);
            elementSize = o.elementSize;
            record = o.record;
            destroyArray = o.destroyArray;
            construct = o.construct;
            destruct = o.destruct;
            moveAssign = o.moveAssign;
            copyAssign = o.copyAssign;
            defaults = o.defaults;
        }
        return *this;
    }
    ~ComponentPool() { Release(); }

    std::byte* Row(std::uint64_t row) const { return data + row * elementSize; }
    // Elements are moved, copied and reset as bytes.
    bool IsPlain() const { return moveAssign == nullptr; }

    void MoveElement(std::uint64_t toRow, const ComponentPool& from, std::uint64_t fromRow) const {
        if (moveAssign)
            moveAssign(Row(toRow), from.Row(fromRow));
        else
            CopyBytes(Row(toRow), from.Row(fromRow), elementSize);
    }
    void CopyElement(std::uint64_t toRow, const ComponentPool& from, std::uint64_t fromRow) const {
        if (copyAssign)
            copyAssign(Row(toRow), from.Row(fromRow));
        else
            CopyBytes(Row(toRow), from.Row(fromRow), elementSize);
    }

private:
    void Release() {
        if (data != nullptr && destroyArray != nullptr)
            destroyArray(&data);
        data = nullptr;
    }
};

// Makes the pools of one component type.
class ICreator {
public:
    virtual ComponentPool CreatePool() = 0;
    virtual ~ICreator() = default;
};

namespace details {

template <class T>
void DestroyPlainArray(std::byte** data) {
    ::operator delete(*data, std::align_val_t{alignof(T)});
    *data = nullptr;
}

template <class T>
void DestroyOwningArray(std::byte** data) {
    T* elements = reinterpret_cast<T*>(*data);
    for (std::uint64_t i = 0; i < kArchetypeRows; ++i)
        elements[i].~T();
    ::operator delete(*data, std::align_val_t{alignof(T)});
    *data = nullptr;
}

template <class T>
void ConstructElement(void* p) { ::new (p) T(); }

template <class T>
void DestructElement(void* p) { static_cast<T*>(p)->~T(); }

template <class T>
void MoveAssignElement(void* to, void* from) { *static_cast<T*>(to) = std::move(*static_cast<T*>(from)); }

template <class T>
void CopyAssignElement(void* to, const void* from) { *static_cast<T*>(to) = *static_cast<const T*>(from); }

template <class T>
const void* DefaultElement() {
    static const T element = T();
    return &element;
}

template <class T>
constexpr bool MakeDefaultElement() {
    T element = T();
    (void)element;
    return true;
}

// T's default construction can run at compile time, so it has no effect but
// the element's bytes (a constructor that draws an id from a counter cannot).
template <class T>
concept ConstantDefault = requires { typename std::bool_constant<MakeDefaultElement<T>()>; };

} // namespace details

// The creator of T's pools. Element operations follow T: an empty type (a tag)
// has none; a type with data is constructed with its defaults; destruct exists
// for types that are not trivially destructible; move and copy for types that
// are not trivially copyable.
template <class T>
class ComponentCreator final : public ICreator {
public:
    ComponentPool CreatePool() override {
        constexpr bool isTag = std::is_empty_v<T>;
        constexpr bool owning = !std::is_trivially_destructible_v<T>;
        ComponentPool pool;
        pool.elementSize = sizeof(T);
        pool.record = &RecordOf<T>();
        pool.data = static_cast<std::byte*>(
            ::operator new(kArchetypeRows * sizeof(T), std::align_val_t{alignof(T)}));
        std::memset(pool.data, 0, kArchetypeRows * sizeof(T));
        if constexpr (!isTag) {
            for (std::uint64_t i = 0; i < kArchetypeRows; ++i)
                ::new (pool.data + i * sizeof(T)) T();
            pool.construct = &details::ConstructElement<T>;
        }
        pool.destroyArray = owning ? &details::DestroyOwningArray<T> : &details::DestroyPlainArray<T>;
        if constexpr (owning)
            pool.destruct = &details::DestructElement<T>;
        if constexpr (!std::is_trivially_copyable_v<T>) {
            pool.moveAssign = &details::MoveAssignElement<T>;
            pool.copyAssign = &details::CopyAssignElement<T>;
        } else if constexpr (!isTag && details::ConstantDefault<T>) {
            // Construction only gives the element its default values: a reset
            // is a copy of a default element. Other constructors (one that
            // draws an id, say) still run for every reset row.
            pool.defaults = details::DefaultElement<T>();
        }
        return pool;
    }
};

} // namespace ecs
