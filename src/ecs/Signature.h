#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "ecs/Types.h"

namespace ecs {

inline constexpr std::size_t kSignatureBits = 256;

[[noreturn]] inline void ThrowInvalidBitPosition() { throw std::out_of_range("invalid bitset position"); }

// A set of 256 component bits: bit i stands for the component type whose
// component id is i. Stored as four 64-bit words, bit i in word i / 64 at
// position i % 64; the 32 bytes are hashed and compared as a whole.
struct Signature {
    std::array<std::uint64_t, 4> words{};

    constexpr Signature& Set(std::uint64_t bit) {
        if (bit >= kSignatureBits)
            ThrowInvalidBitPosition();
        words[bit / 64] |= std::uint64_t{1} << (bit % 64);
        return *this;
    }
    constexpr Signature& Reset(std::uint64_t bit) {
        if (bit >= kSignatureBits)
            ThrowInvalidBitPosition();
        words[bit / 64] &= ~(std::uint64_t{1} << (bit % 64));
        return *this;
    }
    constexpr bool Test(std::uint64_t bit) const {
        if (bit >= kSignatureBits)
            ThrowInvalidBitPosition();
        return (words[bit / 64] >> (bit % 64)) & 1u;
    }
    constexpr bool Any() const { return (words[0] | words[1] | words[2] | words[3]) != 0; }
    constexpr bool None() const { return !Any(); }
    constexpr std::size_t Count() const {
        std::size_t n = 0;
        for (auto w : words)
            n += static_cast<std::size_t>(__builtin_popcountll(w));
        return n;
    }
    // Some bit is in both.
    constexpr bool Intersects(const Signature& o) const {
        return ((words[0] & o.words[0]) | (words[1] & o.words[1]) | (words[2] & o.words[2]) |
                (words[3] & o.words[3])) != 0;
    }
    // Every bit of o is in this.
    constexpr bool Contains(const Signature& o) const {
        return ((o.words[0] & ~words[0]) | (o.words[1] & ~words[1]) | (o.words[2] & ~words[2]) |
                (o.words[3] & ~words[3])) == 0;
    }
    constexpr Signature& operator|=(const Signature& o) {
        for (std::size_t i = 0; i < 4; ++i)
            words[i] |= o.words[i];
        return *this;
    }
    constexpr Signature& operator&=(const Signature& o) {
        for (std::size_t i = 0; i < 4; ++i)
            words[i] &= o.words[i];
        return *this;
    }
    friend constexpr Signature operator|(Signature a, const Signature& b) { return a |= b; }
    friend constexpr Signature operator&(Signature a, const Signature& b) { return a &= b; }
    friend constexpr bool operator==(const Signature&, const Signature&) = default;

    // Calls f(bit) for every set bit, lowest first.
    template <class F>
    constexpr void ForEachBit(F&& f) const {
        for (std::size_t w = 0; w < 4; ++w) {
            std::uint64_t bits = words[w];
            while (bits) {
                const int b = __builtin_ctzll(bits);
                f(static_cast<std::uint64_t>(w * 64 + static_cast<std::size_t>(b)));
                bits &= bits - 1;
            }
        }
    }
};

// FNV-1a over the 32 bytes of the signature.
struct SignatureHash {
    std::size_t operator()(const Signature& s) const noexcept {
        unsigned char bytes[sizeof(s.words)];
        std::memcpy(bytes, s.words.data(), sizeof(bytes));
        return static_cast<std::size_t>(Fnv1a(bytes, sizeof(bytes)));
    }
};

} // namespace ecs
