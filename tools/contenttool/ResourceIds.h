#pragma once

#include "components/Guid.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace contenttool {

// The text form that names a compiled file: 8-4-4-4-12 lower-case hex digits.
std::string IdToText(const QEL::_GUID& id);
// Reads an id in that text form (either letter case). Anything that is not a
// complete id text gives nothing.
std::optional<QEL::_GUID> IdFromText(const std::string& text);

// The id a source path gets when it has none yet: a hash of the path (and of a
// salt, raised until the id is free), so it is the same on every machine.
QEL::_GUID HashedId(const std::string& sourcePath, unsigned salt);

// Ids that no resource may take: the null id and the "unset handle" form.
bool IsReservedId(const QEL::_GUID& id);

// The committed table that keeps every source file's id stable across runs:
// a JSON object from source path (relative to content/, forward slashes) to
// id text.
class ResourceIdTable {
public:
    // Reads the table; a missing file is an empty table. Keys are normalised;
    // an entry whose id text is malformed, reserved or already taken by an
    // earlier key is dropped with a warning on `log`, so its file gets a new id.
    bool Load(const std::string& path, std::vector<std::string>& log);

    // The id of each of `sources` (sorted, normalised): the table's when it
    // has one, a new hashed one otherwise. Entries of sources that are gone
    // are dropped. Afterwards no two sources share an id.
    void Assign(const std::vector<std::string>& sources, std::vector<std::string>& log);

    std::optional<QEL::_GUID> Find(const std::string& source) const;
    const std::map<std::string, QEL::_GUID>& Entries() const { return m_Ids; }

    // The table as pretty JSON text, keys in order.
    std::string ToJson() const;

private:
    std::map<std::string, QEL::_GUID> m_Ids;
};

} // namespace contenttool
