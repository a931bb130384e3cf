/*
 * Gives every source path a lasting 128-bit id and keeps the pairs as a JSON table. Load fills
 * m_Ids from the saved text, Assign then fits it to the current list of sources, and Find, Entries
 * and ToJson show the result, so they belong after Assign. Ids are compared through IdToText,
 * whose single spelling serves as the key in the sets of taken ids. New ids come from HashedId,
 * which depends on nothing but the path and a salt.
 */
#include "ResourceIds.h"

#include "FileUtil.h"
#include "platform/Path.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cctype>
#include <cstdio>
#include <set>

namespace contenttool {

namespace {

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Expects a character that passed IsHex. Both letter cases work: 'F' is lowered to 'f' and gives 5
// + 10 = 15.
unsigned HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<unsigned>(c - '0');
    }
    return static_cast<unsigned>(std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
}

// Exclusive-or first, then multiply, wrapping modulo 2^64. A change here would give new sources
// different ids from those that other copies of the tool compute.
std::uint64_t Fnv1a64(const std::string& text) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

} // namespace

std::string IdToText(const QEL::_GUID& id) {
    // The text takes 36 characters and a terminator. The fields are widened to unsigned because
    // that is what %x reads.
    char text[40];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", id.Data1,
                  unsigned{id.Data2}, unsigned{id.Data3}, unsigned{id.Data4[0]}, unsigned{id.Data4[1]},
                  unsigned{id.Data4[2]}, unsigned{id.Data4[3]}, unsigned{id.Data4[4]}, unsigned{id.Data4[5]},
                  unsigned{id.Data4[6]}, unsigned{id.Data4[7]});
    return text;
}

std::optional<QEL::_GUID> IdFromText(const std::string& text) {
    // Digits per group; the groups are separated by single hyphens.
    static constexpr int kGroups[] = {8, 4, 4, 4, 12};
    // 32 digits and 4 hyphens. With the length fixed here, no text[pos] below can run past the
    // end.
    if (text.size() != 36) {
        return std::nullopt;
    }
    std::uint8_t bytes[16] = {};
    std::size_t pos = 0;
    // Counts digits across all groups, two to a byte, while pos also counts the hyphens.
    int nibble = 0;
    for (int g = 0; g < 5; ++g) {
        if (g > 0) {
            if (text[pos] != '-') {
                return std::nullopt;
            }
            ++pos;
        }
        for (int i = 0; i < kGroups[g]; ++i, ++pos, ++nibble) {
            if (!IsHex(text[pos])) {
                return std::nullopt;
            }
            // The first digit of a pair is moved up by the second: 'a' then '5' gives 0x0a, then
            // 0xa5.
            bytes[nibble / 2] = static_cast<std::uint8_t>((bytes[nibble / 2] << 4) | HexValue(text[pos]));
        }
    }
    // The text is big-endian per group; the id's first three fields are numbers.
    QEL::_GUID id;
    // Built with shifts, so the result does not depend on the machine's byte order: "01020304"
    // becomes 0x01020304. IdToText prints it back the same way.
    id.Data1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
               bytes[3];
    id.Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    id.Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i) {
        id.Data4[static_cast<std::size_t>(i)] = bytes[8 + i];
    }
    return id;
}

QEL::_GUID HashedId(const std::string& sourcePath, unsigned salt) {
    const std::string salted = std::to_string(salt) + ":" + sourcePath;
    // Two different prefixes give two separate 64-bit hashes of the same path, enough to fill all
    // 16 bytes.
    const std::uint64_t high = Fnv1a64("velmorane-resource-a:" + salted);
    const std::uint64_t low = Fnv1a64("velmorane-resource-b:" + salted);
    QEL::_GUID id;
    // A high half of 0x1122334455667788 gives Data1 0x11223344, Data2 0x5566 and Data3 0x8788,
    // where the leading 8 replaces the hash's own digit.
    id.Data1 = static_cast<std::uint32_t>(high >> 32);
    id.Data2 = static_cast<std::uint16_t>(high >> 16);
    // Marked as a name-derived id of our own (version 8, RFC variant).
    id.Data3 = static_cast<std::uint16_t>((high & 0x0fffu) | 0x8000u);
    for (int i = 0; i < 8; ++i) {
        // Highest byte first: the shift is 56 for i = 0 and 0 for i = 7.
        id.Data4[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(low >> (56 - 8 * i));
    }
    // Forces the top two bits to 10, so this byte lies between 0x80 and 0xbf.
    id.Data4[0] = static_cast<std::uint8_t>((id.Data4[0] & 0x3fu) | 0x80u);
    return id;
}

bool IsReservedId(const QEL::_GUID& id) {
    QEL::_GUID unset;
    unset.Data1 = 0xffffffffu;
    return id.IsZero() || id == unset;
}

// Starts from an empty table whatever happens next. It returns false only for text that is not a
// JSON object; single bad entries are logged and skipped.
bool ResourceIdTable::Load(const std::string& path, std::vector<std::string>& log) {
    m_Ids.clear();
    std::string text;
    if (!ReadFileBytes(path, text)) {
        return true; // no table yet: every source gets a new id
    }
    rapidjson::Document doc;
    std::string error;
    const bool parsed = ParseJson(text, doc, error);
    if (!parsed || !doc.IsObject()) {
        log.push_back("warning: " + path + " is not a JSON object of ids" + (parsed ? "" : " (" + error + ")") +
                      "; every source gets a new id");
        return false;
    }
    std::set<std::string> takenIds;
    const rapidjson::Value& root = doc; // const members compare without ambiguity
    for (const auto& member : root.GetObject()) {
        // Different spellings of one path can normalise to the same key, so the check for repeats
        // below uses the normalised form.
        const std::string key =
            platform::NormalisePath(std::string(member.name.GetString(), member.name.GetStringLength()));
        const std::optional<QEL::_GUID> id = member.value.IsString() ? IdFromText(member.value.GetString()) : std::nullopt;
        if (!id || IsReservedId(*id)) {
            log.push_back("warning: id table entry for " + key + " is not a usable id; it gets a new one");
            continue;
        }
        // Checked before the id is recorded as taken; otherwise a dropped repeat would block its
        // id for a later entry.
        if (m_Ids.count(key) != 0) {
            log.push_back("warning: id table names " + key + " twice; the first entry is kept");
            continue;
        }
        // The insert is also the test. Comparing the rewritten text catches equal ids that the
        // table spells in different letter case.
        if (!takenIds.insert(IdToText(*id)).second) {
            log.push_back("warning: id table gives " + key + " the id " + IdToText(*id) +
                          " of another file; it gets a new one");
            continue;
        }
        m_Ids.emplace(key, *id);
    }
    return true;
}

void ResourceIdTable::Assign(const std::vector<std::string>& sources, std::vector<std::string>& log) {
    std::map<std::string, QEL::_GUID> kept;
    std::set<std::string> taken;
    // All known ids are collected before any new one is made, so a new id cannot land on one that
    // a later source already holds.
    for (const std::string& source : sources) {
        const auto it = m_Ids.find(source);
        if (it != m_Ids.end()) {
            kept.emplace(source, it->second);
            taken.insert(IdToText(it->second));
        }
    }
    for (const std::string& source : sources) {
        if (kept.count(source) != 0) {
            continue;
        }
        QEL::_GUID id;
        // Each salt gives a different hash to try. Sources are served in list order, so if two
        // paths clash, the earlier one keeps the lower salt.
        for (unsigned salt = 0;; ++salt) {
            id = HashedId(source, salt);
            if (!IsReservedId(id) && taken.count(IdToText(id)) == 0) {
                break;
            }
        }
        taken.insert(IdToText(id));
        kept.emplace(source, id);
        log.push_back("new id " + IdToText(id) + " for " + source);
    }
    // Replacing the whole map is what drops the entries of sources no longer listed.
    m_Ids = std::move(kept);
}

std::optional<QEL::_GUID> ResourceIdTable::Find(const std::string& source) const {
    const auto it = m_Ids.find(source);
    if (it == m_Ids.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::string ResourceIdTable::ToJson() const {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    // The map iterates in key order, so an unchanged table gives identical text on each run.
    for (const auto& [source, id] : m_Ids) {
        writer.Key(source.c_str(), static_cast<rapidjson::SizeType>(source.size()));
        writer.String(IdToText(id).c_str());
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

} // namespace contenttool
