#include "RunOrderCheck.h"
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

using Row = regtest::SystemRow;
using regtest::ComponentBits;
using regtest::SystemTable;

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

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    return text;
}

// The registered systems are the table's rows, in the table's order, each as
// its row describes it in every column the registration decides (kind,
// trigger, phase members, query bits, turn), and every list they join (the
// per-frame list, the phase lists, SoundSystem's sub-list, PhysicsLoop's
// stage channels and the listener lists of all 94 channels) holds exactly the
// registered rows the table puts there, in order.
TEST(SystemTable, RegisteredSystemsFollowTheTableInEveryColumn) {
    const auto rows = SystemTable();
    for (const auto& line : registration::MainSystemList())
        EXPECT_LE(line.position, 158) << line.typeName;
    for (const auto& line : registration::LevelScriptSystemList())
        EXPECT_GE(line.position, 159) << line.typeName;
    const auto lines = regtest::RegisteredLines();
    int previous = 0;
    for (const registration::SystemLine& line : lines) {
        ASSERT_GT(line.position, previous) << line.typeName << " is out of the run order";
        previous = line.position;
    }
    EXPECT_EQ(lines.size(), rows.size()) << "every row of the table is registered";

    ecs::World world;
    regtest::RegisterTheGame(world);

    const auto differences = regtest::RunOrderCheck(rows, lines, world).Differences();
    EXPECT_TRUE(differences.empty()) << Joined(differences);
}

} // namespace
