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

// One column of one component type inside an archetype: 128 rows, allocated
// once and never enlarged, with the type's element operations. Where
// moveAssign or copyAssign is null the column is copied as bytes.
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
        }
        return *this;
    }
    ~ComponentPool() { Release(); }

    std::byte* Row(std::uint64_t row) const { return data + row * elementSize; }

    void MoveElement(std::uint64_t toRow, const ComponentPool& from, std::uint64_t fromRow) const {
        if (moveAssign)
            moveAssign(Row(toRow), from.Row(fromRow));
        else
            std::memcpy(Row(toRow), from.Row(fromRow), elementSize);
    }
    void CopyElement(std::uint64_t toRow, const ComponentPool& from, std::uint64_t fromRow) const {
        if (copyAssign)
            copyAssign(Row(toRow), from.Row(fromRow));
        else
            std::memcpy(Row(toRow), from.Row(fromRow), elementSize);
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
        }
        return pool;
    }
};

} // namespace ecs
