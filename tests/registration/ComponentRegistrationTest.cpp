/*
 * Checks component registration against components.tsv, which gives the bit, type, name, kind and
 * type id of each component. A ComponentMgr hands out bits in the order of registration, so the
 * built-in types go first and take bits 0 to 4, and RegisterAllComponents follows with the rest.
 * The tests compare the table with the registration order, with the type records and with the
 * masks of a filled manager. The last ones fill a manager to its 256 bits and register a type
 * twice, and check that each refusal changes nothing.
 */
#include "TableData.h"

#include "components/gameplay/ShipComponents.h"
#include "ecs/BuiltinComponents.h"
#include "ecs/ComponentMgr.h"
#include "registration/ComponentRegistration.h"

#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace {

using ecs::ComponentKind;

struct Row {
    std::uint64_t bit;
    std::string type;
    std::string name;
    int kind;
    ecs::TypeId typeId;
};

std::vector<Row> ComponentTable() {
    std::vector<Row> rows;
    // Column 4 is not read, and the type id in column 5 is hexadecimal. at() throws on a row that
    // is too short, so a damaged table cannot pass as a smaller one.
    for (const auto& c : regtest::ReadTable("components.tsv"))
        rows.push_back({std::stoull(c.at(0)), c.at(1), c.at(2), std::stoi(c.at(3)), std::stoull(c.at(5), nullptr, 16)});
    return rows;
}

// The order of these calls decides the bits: EntityC gets 0, GlobalTag 1, Prefab 2, PrefabInstance
// 3 and PrefabError 4. BuiltinRecord lists them the same way, and both must change together.
void RegisterBuiltins(ecs::ComponentMgr& mgr) {
    mgr.RegisterComponent<EntityC>();
    mgr.RegisterComponent<GlobalTag>();
    mgr.RegisterComponent<Prefab>();
    mgr.RegisterComponent<PrefabInstance>();
    mgr.RegisterComponent<PrefabError>();
}

// The bit must be below 5. There is no check here, so callers test it first.
const ecs::ComponentTypeRecord* BuiltinRecord(std::uint64_t bit) {
    const ecs::ComponentTypeRecord* records[] = {&ecs::RecordOf<EntityC>(), &ecs::RecordOf<GlobalTag>(),
                                                 &ecs::RecordOf<Prefab>(), &ecs::RecordOf<PrefabInstance>(),
                                                 &ecs::RecordOf<PrefabError>()};
    return records[bit];
}

TEST(ComponentTable, HoldsTheHundredAndFortyTypesInBitOrder) {
    const auto rows = ComponentTable();
    ASSERT_EQ(rows.size(), 140u);
    const auto slots = registration::ComponentRegistrationOrder();
    ASSERT_EQ(slots.size(), 135u);
    std::set<ecs::TypeId> ids;
    std::set<std::string> names;
    for (const Row& row : rows) {
        // The distance from the start of the vector is the row's position, so the table must be
        // sorted by bit without gaps. The loop has to go by reference, since a copy would have an
        // unrelated address.
        ASSERT_EQ(row.bit, static_cast<std::uint64_t>(&row - rows.data()));
        ids.insert(row.typeId);
        names.insert(row.name);
        if (row.bit >= 5) {
            // The slots leave out the five built-ins: bit 5 is slot 0 and bit 139 is slot 134.
            EXPECT_EQ(slots[row.bit - 5].typeName, row.type) << "bit " << row.bit;
        }
    }
    // Sets drop duplicates, so a full 140 means that no id and no name occurs twice.
    EXPECT_EQ(ids.size(), 140u);
    EXPECT_EQ(names.size(), 140u);
}

TEST(ComponentTable, EveryRecordMatchesItsRow) {
    const auto slots = registration::ComponentRegistrationOrder();
    int checked = 0;
    for (const Row& row : ComponentTable()) {
        const ecs::ComponentTypeRecord* record = row.bit < 5 ? BuiltinRecord(row.bit) : slots[row.bit - 5].record;
        if (record == nullptr)
            continue; // a type still to be built
        SCOPED_TRACE(row.type);
        EXPECT_EQ(record->typeId, row.typeId);
        EXPECT_STREQ(record->name, row.name.c_str());
        EXPECT_EQ(static_cast<int>(record->kind), row.kind);
        EXPECT_EQ(record->reserved, 0u);
        // A tag carries no data, and an empty C++ type still has size 1.
        if (row.kind == static_cast<int>(ComponentKind::Tag)) {
            EXPECT_EQ(record->size, 1u);
        }
        ++checked;
    }
    // Rows without a record were skipped, so they must be exactly as many as the missing list
    // names: with 3 missing, 137 are checked.
    EXPECT_EQ(checked + registration::MissingComponentTypes().size(), 140u);
}

TEST(ComponentTable, RegistrationGivesEveryTypeTheBitOfItsRowAndTheExactMasks) {
    const auto rows = ComponentTable();
    ecs::ComponentMgr mgr;
    RegisterBuiltins(mgr);
    for (const Row& row : rows) {
        // Built-ins are left out because RegisterBuiltins has already given them their bits.
        const auto* record = row.bit >= 5 ? registration::ComponentRegistrationOrder()[row.bit - 5].record : nullptr;
        if (record) {
            EXPECT_EQ(record->index, ecs::kUnassignedComponentIndex) << row.type << " has a bit before registration";
        }
    }
    registration::RegisterAllComponents(mgr);

    // A type without a record still uses up its bit, so the counter reaches 140 either way and
    // later types keep their places. Creators and records exist only for the types present.
    EXPECT_EQ(mgr.nextComponentId, 140u);
    const std::size_t present = 140 - registration::MissingComponentTypes().size();
    EXPECT_EQ(mgr.creators.size(), present);
    EXPECT_EQ(mgr.typeRecords.size(), present);

    ecs::Signature tags;
    for (const Row& row : rows) {
        // Collected before the record check, so the expected mask also holds the tag bits of types
        // that have no record yet.
        if (row.kind == static_cast<int>(ComponentKind::Tag))
            tags.Set(row.bit);
        const ecs::ComponentTypeRecord* record = mgr.FindRecord(row.typeId);
        if (record == nullptr)
            continue;
        EXPECT_EQ(record->index, row.bit) << row.type;
        EXPECT_EQ(mgr.RecordOfBit(row.bit), record) << row.type;
    }
    EXPECT_EQ(tags.Count(), 59u);
    EXPECT_EQ(mgr.tagMask, tags);
    // Each expected mask is written out by bit: Prefab is bit 2, and EntityC and GlobalTag are
    // bits 0 and 1.
    EXPECT_EQ(mgr.prefabMask, ecs::Signature{}.Set(2));
    EXPECT_EQ(mgr.identityMask, ecs::Signature{}.Set(0).Set(1));
    EXPECT_EQ(mgr.nameMask, ecs::Signature{}.Set(9));
    EXPECT_TRUE(mgr.kind3Mask.None());
    EXPECT_FALSE(mgr.tagMask.Test(38)) << "the machine output marker is data, not a tag";
    EXPECT_NE(mgr.FindRecord(1), nullptr) << "Prefab is found by its small id like any other";
}

// Fillers take the free bits up to 256; one probe per kind then asks for the 257th.
template <int N>
struct Filler {
    // Each N makes a separate type, and a manager tells types apart by their records.
    int value = N;
};
template <ComponentKind K>
struct Probe {
    int value = 0;
};

} // namespace

// The specialisations stand outside the unnamed namespace, because a template of ecs can be
// specialised only from a namespace that encloses it.
template <int N>
struct ecs::ComponentRecordHolder<Filler<N>> {
    // Adding N to the base gives each filler its own type id. The name is the same for all of
    // them.
    static inline ComponentTypeRecord record =
        MakeBareRecord<Filler<N>>(ComponentKind::Data, 0xF111000000000000ull + N, "Filler");
};
template <ecs::ComponentKind K>
struct ecs::ComponentRecordHolder<Probe<K>> {
    // The kind is added to the base, so each probe has its own id as well.
    static inline ComponentTypeRecord record =
        MakeBareRecord<Probe<K>>(K, 0xB0BE000000000000ull + static_cast<std::uint64_t>(K), "Probe");
};

namespace {

// The comma fold registers the fillers from left to right, so they take the free bits in order of
// N.
template <int... N>
void RegisterFillers(ecs::ComponentMgr& mgr, std::integer_sequence<int, N...>) {
    (registration::RegisterComponentChecked<Filler<N>>(mgr), ...);
}

// Expects a manager that is already full. It copies the counters and masks, tries one more type of
// kind K, and compares after the exception. A type that is accepted without a throw is reported as
// a failure.
template <ComponentKind K>
void ExpectRefusedBeforeAnyChange(ecs::ComponentMgr& mgr) {
    SCOPED_TRACE(static_cast<int>(K));
    const std::uint64_t count = mgr.nextComponentId;
    const std::size_t creators = mgr.creators.size();
    const ecs::Signature masks[] = {mgr.nameMask, mgr.tagMask, mgr.kind3Mask, mgr.prefabMask, mgr.identityMask};
    try {
        registration::RegisterComponentChecked<Probe<K>>(mgr);
        ADD_FAILURE() << "the 257th type was accepted";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid bitset position");
    }
    EXPECT_EQ(mgr.nextComponentId, count);
    EXPECT_EQ(mgr.creators.size(), creators);
    EXPECT_EQ(mgr.FindRecord(ecs::RecordOf<Probe<K>>().typeId), nullptr);
    // The record is a static object that outlives the manager, so a bit written to it before the
    // throw would remain there.
    EXPECT_EQ(ecs::RecordOf<Probe<K>>().index, ecs::kUnassignedComponentIndex);
    const ecs::Signature after[] = {mgr.nameMask, mgr.tagMask, mgr.kind3Mask, mgr.prefabMask, mgr.identityMask};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(after[i], masks[i]);
}

TEST(ComponentTable, The257thTypeOfAnyKindThrowsBeforeAnythingChanges) {
    ecs::ComponentMgr mgr;
    RegisterBuiltins(mgr);
    registration::RegisterAllComponents(mgr);
    // 256 bits less the 140 already used leaves 116 fillers.
    RegisterFillers(mgr, std::make_integer_sequence<int, 116>{});
    ASSERT_EQ(mgr.nextComponentId, 256u);
    // The probes run one after another on the same manager, so each refusal must leave it full and
    // unchanged for the next.
    ExpectRefusedBeforeAnyChange<ComponentKind::Data>(mgr);
    ExpectRefusedBeforeAnyChange<ComponentKind::Name>(mgr);
    ExpectRefusedBeforeAnyChange<ComponentKind::Tag>(mgr);
    ExpectRefusedBeforeAnyChange<ComponentKind::Kind3>(mgr);
    ExpectRefusedBeforeAnyChange<ComponentKind::Prefab>(mgr);
    ExpectRefusedBeforeAnyChange<ComponentKind::Identity>(mgr);
    ExpectRefusedBeforeAnyChange<ComponentKind::Engine>(mgr);
}

TEST(ComponentTable, ASecondRegistrationIsRefusedNamingTheType) {
    ecs::ComponentMgr mgr;
    RegisterBuiltins(mgr);
    registration::RegisterAllComponents(mgr);
    const ecs::ComponentTypeRecord& ship = ecs::RecordOf<ShipComponent>();
    // Copied by value, since ship refers to the live record that a second registration might
    // alter.
    const std::uint64_t bit = ship.index;

    std::stringstream captured;
    // The message goes to std::cerr, so its buffer is swapped for the duration of the call. It
    // must be put back before captured is destroyed, or std::cerr would keep a dangling buffer.
    std::streambuf* old = std::cerr.rdbuf(captured.rdbuf());
    const bool accepted = registration::RegisterComponentChecked<ShipComponent>(mgr);
    std::cerr.rdbuf(old);

    EXPECT_FALSE(accepted);
    EXPECT_NE(captured.str().find("Ship Component"), std::string::npos) << captured.str();
    EXPECT_EQ(ship.index, bit);
    EXPECT_EQ(mgr.nextComponentId, 140u);
}

} // namespace
