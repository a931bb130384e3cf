#include "TableData.h"

#include "ecs/World.h"
#include "ecs/SystemMgr.h"
#include "registration/ComponentRegistration.h"
#include "registration/EventRegistration.h"
#include "registration/SystemRegistration.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct Row {
    int position;
    std::string type;
    std::string name;
    int kind;
    std::string trigger;
    std::vector<std::string> phases;
    std::vector<std::string> required, excluded, anyOf;
    std::string turn;
};

std::vector<Row> SystemTable() {
    std::vector<Row> rows;
    for (const auto& c : regtest::ReadTable("systems.tsv"))
        rows.push_back({std::stoi(c.at(0)), c.at(1), c.at(2), std::stoi(c.at(3)), c.at(4), regtest::SplitList(c.at(5)),
                        regtest::SplitList(c.at(6)), regtest::SplitList(c.at(7)), regtest::SplitList(c.at(8)),
                        c.at(9)});
    return rows;
}

std::map<std::string, std::uint64_t> ComponentBits() {
    std::map<std::string, std::uint64_t> bits;
    for (const auto& c : regtest::ReadTable("components.tsv"))
        bits[c.at(1)] = std::stoull(c.at(0));
    return bits;
}

std::vector<int> ListenersOf(const std::vector<Row>& rows, const std::string& event) {
    std::vector<int> positions;
    for (const Row& r : rows)
        if (r.kind == 3 && r.trigger.rfind(event, 0) == 0 &&
            (r.trigger.size() == event.size() || r.trigger[event.size()] == ' '))
            positions.push_back(r.position);
    return positions;
}

TEST(SystemTable, TheRunOrderTableIsWhole) {
    const auto rows = SystemTable();
    ASSERT_EQ(rows.size(), 196u);
    std::map<int, int> kinds;
    std::map<std::string, int> phases;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].position, static_cast<int>(i) + 1);
        ++kinds[rows[i].kind];
        for (const std::string& p : rows[i].phases)
            ++phases[p.substr(0, p.find('='))];
    }
    EXPECT_EQ(kinds, (std::map<int, int>{{0, 73}, {1, 12}, {3, 108}, {4, 3}}));
    EXPECT_EQ(phases, (std::map<std::string, int>{{"PreUpdate", 2}, {"PostUpdate", 3}, {"Exit", 5}}));

    // Owners come before the systems they run.
    EXPECT_EQ(rows[125].type, "SoundSystem");
    for (int p = 127; p <= 138; ++p)
        EXPECT_EQ(rows[p - 1].kind, 1) << p;
    EXPECT_EQ(rows[72].type, "PhysicsLoop");
    for (int p = 75; p <= 77; ++p)
        EXPECT_EQ(rows[p - 1].kind, 4) << p;

    // Every trigger is a channel, and the shared channels call their listeners in this order.
    std::set<std::string> events;
    for (const auto& c : regtest::ReadTable("events.tsv"))
        events.insert(c.at(1));
    for (const Row& r : rows) {
        if (r.kind == 3) {
            EXPECT_TRUE(events.contains(r.trigger.substr(0, r.trigger.find(' ')))) << r.type << ": " << r.trigger;
        }
    }
    EXPECT_EQ(ListenersOf(rows, "SpriteFadeCompleted"), (std::vector<int>{87, 88}));
    EXPECT_EQ(ListenersOf(rows, "UIPageChangeEvent"), (std::vector<int>{107, 124}));
    EXPECT_EQ(ListenersOf(rows, "UIOpenPopUpEvent"), (std::vector<int>{109, 120}));
    EXPECT_EQ(ListenersOf(rows, "UIClosePopUpEvent"), (std::vector<int>{110, 121}));
    EXPECT_EQ(ListenersOf(rows, "ResCubeMachineSpawnEvent"), (std::vector<int>{67, 174}));
    EXPECT_EQ(ListenersOf(rows, "ecs::EntityMovedIn"),
              (std::vector<int>{122, 162, 163, 165, 168, 171, 175, 178, 181, 184, 187, 195}));
    EXPECT_EQ(ListenersOf(rows, "ecs::EntityMovedOut"), (std::vector<int>{167, 170, 173, 177, 180, 183, 186, 189}));

    // Every component a query names is a component type.
    const auto bits = ComponentBits();
    for (const Row& r : rows)
        for (const auto* list : {&r.required, &r.excluded, &r.anyOf})
            for (const std::string& c : *list)
                EXPECT_TRUE(bits.contains(c)) << r.type << ": " << c;
}

ecs::Signature SignatureOf(const std::vector<std::string>& names) {
    static const auto bits = ComponentBits();
    ecs::Signature s;
    for (const std::string& n : names)
        s.Set(bits.at(n));
    return s;
}

// The type id of the event a handler row listens to; 0 for the other rows.
ecs::TypeId TriggerId(const std::string& trigger) {
    if (trigger == "-" || trigger == "SoundSystem" || trigger == "calculation" || trigger == "collision" ||
        trigger == "apply")
        return 0;
    const std::string name = trigger.substr(0, trigger.find(' '));
    const std::map<std::string, ecs::TypeId> builtins{
        {"ecs::EntityCreated", ecs::EntityCreated::record.typeId},
        {"ecs::EntityDestroyed", ecs::EntityDestroyed::record.typeId},
        {"ecs::EntityMovedIn", ecs::EntityMovedIn::record.typeId},
        {"ecs::EntityMovedOut", ecs::EntityMovedOut::record.typeId}};
    if (auto it = builtins.find(name); it != builtins.end())
        return it->second;
    for (const registration::EventSlot& slot : registration::GameEventRegistrationOrder())
        if (slot.typeName == name && slot.record)
            return slot.record->typeId;
    ADD_FAILURE() << "no event type " << name;
    return 0;
}

// The registered systems are the table's rows, in the table's order, each as
// its row describes it; the rows not yet built are simply not there.
TEST(SystemTable, RegisteredSystemsFollowTheTableInOrder) {
    const auto rows = SystemTable();
    std::vector<const registration::SystemLine*> lines;
    for (const auto& line : registration::MainSystemList()) {
        EXPECT_LE(line.position, 158) << line.typeName;
        lines.push_back(&line);
    }
    for (const auto& line : registration::LevelScriptSystemList()) {
        EXPECT_GE(line.position, 159) << line.typeName;
        lines.push_back(&line);
    }
    int previous = 0;
    for (const registration::SystemLine* line : lines) {
        ASSERT_GT(line->position, previous) << line->typeName << " is out of the run order";
        previous = line->position;
        const Row& row = rows.at(line->position - 1);
        EXPECT_EQ(line->typeName, row.type);
        EXPECT_STREQ(line->record->name, row.name.c_str()) << row.type;
        EXPECT_EQ(static_cast<int>(line->record->kind), row.kind) << row.type;
    }

    ecs::World world;
    world.Init();
    registration::RegisterAllComponents(*world.componentMgr);
    registration::RegisterAllEvents(*world.eventMgr);
    registration::RegisterAllSystems(*world.systemMgr);
    registration::RegisterLevelScriptSystems(*world.systemMgr);

    const auto& systems = world.systemMgr->systems;
    ASSERT_EQ(systems.size(), lines.size());
    std::size_t perFrame = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Row& row = rows.at(lines[i]->position - 1);
        SCOPED_TRACE(row.type);
        EXPECT_EQ(systems[i].first, lines[i]->record->typeId);
        EXPECT_EQ(lines[i]->trigger, TriggerId(row.trigger));
        if (row.turn == "query") { // only a query turn reads the record's bits
            const ecs::QueryFilter& filter = lines[i]->record->filter;
            EXPECT_EQ(filter.required, SignatureOf(row.required));
            ecs::Signature excluded = filter.excluded;
            excluded.Reset(2); // queries add the prefab-template bit themselves
            EXPECT_EQ(excluded, SignatureOf(row.excluded));
            EXPECT_EQ(filter.anyOf, SignatureOf(row.anyOf));
        }
        if (row.kind == 0) {
            ASSERT_LT(perFrame, world.systemMgr->OnUpdate.listeners.size());
            EXPECT_EQ(world.systemMgr->OnUpdate.listeners[perFrame].instance, systems[i].second.get());
            ++perFrame;
        }
    }
    EXPECT_EQ(world.systemMgr->OnUpdate.listeners.size(), perFrame);
}

} // namespace
