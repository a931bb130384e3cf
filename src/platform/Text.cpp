/*
 * Converts between UTF-8 and wide strings that hold one code point per wchar_t. Decoding is strict
 * and gives up the whole result at the first fault, while encoding carries on and puts U+FFFD in
 * place of a bad value.
 */
#include "platform/Text.h"

#include <cstdint>

namespace platform {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

} // namespace

std::wstring WidenText(const std::string& text) {
    std::wstring out;
    // No code point takes less than one byte, so the byte count is enough room.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t cp = 0;
        // The smallest code point that needs this length. A lower one is an overlong form and is
        // refused: C0 80 would decode to 0, below 0x80.
        char32_t minimum = 0;
        if (lead < 0x80) {
            length = 1;
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            cp = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            cp = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            cp = lead & 0x07;
            minimum = 0x10000;
        } else {
            return {};
        }
        // A sequence cut short by the end of the text is refused before its absent bytes are read.
        if (i + length > text.size()) {
            return {};
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if (!IsContinuation(c)) {
                return {};
            }
            // Each continuation byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
            cp = (cp << 6) | (c & 0x3F);
        }
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return {};
        }
        out.push_back(static_cast<wchar_t>(cp));
        i += length;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Surrogates and values past the Unicode range have no UTF-8 form, so they are replaced before
    // a length is chosen.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = 0xFFFD;
    }
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string NarrowText(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (const wchar_t c : text) {
        AppendUtf8(out, static_cast<char32_t>(static_cast<std::uint32_t>(c)));
    }
    return out;
}

} // namespace platform
