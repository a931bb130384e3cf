/*
 * Reads the expected run order from tables, registers the game in a world and compares the two,
 * giving the differences back as text. SystemTable supplies the rows and RegisteredLines the lines
 * that RegisterTheGame puts into the world, and RunOrderCheck takes all three. Line i must belong
 * to system i of the world, while a line's position picks its row. The check first maps system
 * addresses to lines, because listener lists hold bare addresses; then it goes through the rows
 * one by one and at last through the phase lists, the sound sub-list and the event channels.
 */
#pragma once

// Holds the registered systems of a world against the rows of the run-order
// table (tests/registration/data/systems.tsv) and lists every difference as
// "row <position> <class>, column <column>: ...", so a row that is off is
// found at once.

#include "TableData.h"

#include "ecs/BuiltinEvents.h"
#include "ecs/SystemMgr.h"
#include "ecs/World.h"
#include "registration/ComponentRegistration.h"
#include "registration/EventRegistration.h"
#include "registration/SystemRegistration.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace regtest {

// One row of the table. The kind decides how the trigger is read: 0 is a per-frame system with
// "-", 1 a sound sub-system naming its owner, 3 an event handler naming its event, and 4 a physics
// sub-system naming its stage.
struct SystemRow {
    // Counts from 1. Rows are looked up by index, position - 1, so they have to stand in position
    // order without gaps.
    int position = 0;
    std::string type, name;
    int kind = 0;
    std::string trigger;
    std::vector<std::string> phases; // "PreUpdate=member", in the table's order
    std::vector<std::string> required, excluded, anyOf;
    std::string turn;
};

// Cells 0 to 9 fill the fields in the order of their declaration. A row with too few cells or a
// number that does not parse throws, so a malformed table stops the test and is not compared.
inline std::vector<SystemRow> SystemTable() {
    std::vector<SystemRow> rows;
    for (const auto& c : ReadTable("systems.tsv"))
        rows.push_back({std::stoi(c.at(0)), c.at(1), c.at(2), std::stoi(c.at(3)), c.at(4), SplitList(c.at(5)),
                        SplitList(c.at(6)), SplitList(c.at(7)), SplitList(c.at(8)), c.at(9)});
    return rows;
}

// Every registered line, in registration order.
inline std::vector<registration::SystemLine> RegisteredLines() {
    std::vector<registration::SystemLine> lines;
    for (const auto& line : registration::MainSystemList())
        lines.push_back(line);
    // The level scripts come second, just as RegisterTheGame registers them after the main
    // systems. The check pairs lines and systems by index, so both places must keep the same
    // order.
    for (const auto& line : registration::LevelScriptSystemList())
        lines.push_back(line);
    return lines;
}

// Initialises the world and registers the game in it as start-up does: every
// component, event and system.
inline void RegisterTheGame(ecs::World& world) {
    world.Init();
    registration::RegisterAllComponents(*world.componentMgr);
    registration::RegisterAllEvents(*world.eventMgr);
    registration::RegisterAllSystems(*world.systemMgr);
    registration::RegisterLevelScriptSystems(*world.systemMgr);
}

// Maps a component's name to its signature bit. The map is sorted by name, which gives every
// described signature its fixed order of names.
inline std::map<std::string, std::uint64_t> ComponentBits() {
    std::map<std::string, std::uint64_t> bits;
    for (const auto& c : ReadTable("components.tsv"))
        bits[c.at(1)] = std::stoull(c.at(0));
    return bits;
}

// The event a trigger cell names: "Event" or "Event (note)".
inline std::string TriggerEvent(const std::string& trigger) { return trigger.substr(0, trigger.find(' ')); }

// The payload of each physics stage channel, by the trigger cell of its stage.
inline const std::map<std::string, std::string>& StagePayloads() {
    // The payload text is what tells the stages of one owner apart, so the three have to stay
    // distinct and be spelled as OwnerChannel spells its payload.
    static const std::map<std::string, std::string> stages{
        {"calculation", "float,int"}, {"collision", "float,bool"}, {"apply", "float"}};
    return stages;
}

// The channels of a world by event name: the eight built-in ones and the
// game's, as far as their types are built.
inline std::vector<std::pair<std::string, const ecs::details::EventBase*>> NamedChannels(const ecs::EventMgr& events) {
    std::vector<std::pair<std::string, const ecs::details::EventBase*>> named{
        {"ecs::EntityCreated", events.GetChannel<ecs::EntityCreated>()},
        {"ecs::EntityDestroyed", events.GetChannel<ecs::EntityDestroyed>()},
        {"ecs::EntityCopied", events.GetChannel<ecs::EntityCopied>()},
        {"ecs::EntityMovedIn", events.GetChannel<ecs::EntityMovedIn>()},
        {"ecs::EntityMovedOut", events.GetChannel<ecs::EntityMovedOut>()},
        {"ecs::EntityComponentAdded", events.GetChannel<ecs::EntityComponentAdded>()},
        {"ecs::EntityComponentRemoved", events.GetChannel<ecs::EntityComponentRemoved>()},
        {"ecs::EntityComponentChanged", events.GetChannel<ecs::EntityComponentChanged>()}};
    for (const registration::EventSlot& slot : registration::GameEventRegistrationOrder()) {
        // A slot without a record stands for an event whose type is not built; it has no type id
        // to look up and is left out.
        if (slot.record == nullptr)
            continue;
        // An event that is built but has no channel in the world stays in the list with a null
        // pointer, which CheckChannels reports by name.
        auto it = events.channels.find(slot.record->typeId);
        named.emplace_back(std::string(slot.typeName), it == events.channels.end() ? nullptr : it->second);
    }
    return named;
}

// Keeps references to the rows, lines and world, so all three must outlive it. Differences gathers
// into members that are not cleared between calls, so each check takes its own instance.
class RunOrderCheck {
public:
    // `lines` are the registered lines in registration order; the world's
    // system list must hold exactly their systems.
    RunOrderCheck(const std::vector<SystemRow>& rows, const std::vector<registration::SystemLine>& lines,
                  const ecs::World& world)
        : rows_(rows), lines_(lines), world_(world) {}

    std::vector<std::string> Differences() {
        const auto& systems = world_.systemMgr->systems;
        // Everything below pairs line i with system i, so with unequal counts the indexing would
        // run off one of the lists. The count is then the one difference reported.
        if (systems.size() != lines_.size()) {
            Note("the system list holds " + std::to_string(systems.size()) + " systems for " +
                 std::to_string(lines_.size()) + " registered lines");
            return out_;
        }
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const registration::SystemLine& line = lines_[i];
            // Row() would throw on such a position, so the check ends here. With 9 rows, positions
            // 1 to 9 are valid, and 0 or 10 is reported.
            if (line.position < 1 || line.position > static_cast<int>(rows_.size())) {
                Note("line " + std::string(line.typeName) + " has no row at position " + std::to_string(line.position));
                return out_;
            }
            if (systems[i].first != line.record->typeId)
                Note(Row(line), "class", "the system list holds another type at this place");
            // The map must be complete before the first CheckRow: SelfOf, Rows and CompareList all
            // turn addresses back into lines through it.
            instances_[systems[i].second.get()] = &line;
        }
        for (const registration::SystemLine& line : lines_)
            CheckRow(line);
        // The update list holds each system of kind 0 in registration order, including one that
        // declares no Update of its own, such as FakePlain in the tests.
        CheckPhaseList("OnUpdate", world_.systemMgr->OnUpdate, [](const SystemRow& r) { return r.kind == 0; });
        for (const char* phase : {"PreUpdate", "PostUpdate", "Exit"})
            CheckPhaseList(std::string("On") + phase, PhaseChannel(phase),
                           [phase](const SystemRow& r) { return HasPhase(r, phase); });
        // No row may ask for these two phases, so a predicate that refuses every row makes any
        // listener on them a difference.
        CheckPhaseList("OnInit", world_.systemMgr->OnInit, [](const SystemRow&) { return false; });
        CheckPhaseList("OnShutdown", world_.systemMgr->OnShutdown, [](const SystemRow&) { return false; });
        CheckSoundSubList();
        CheckChannels();
        return out_;
    }

private:
    const SystemRow& Row(const registration::SystemLine& line) const { return rows_.at(line.position - 1); }

    // Compares the part before the "=": "PreUpdate=FakePhase::Rebuild" counts as PreUpdate, and
    // the member behind it plays no part. An entry without "=" is taken whole.
    static bool HasPhase(const SystemRow& r, const std::string& phase) {
        return std::any_of(r.phases.begin(), r.phases.end(),
                           [&](const std::string& p) { return p.substr(0, p.find('=')) == phase; });
    }

    // Any name other than PreUpdate and PostUpdate yields OnExit, so callers must pass one of the
    // three phase names.
    const ecs::EcsEvent<>& PhaseChannel(const std::string& phase) const {
        const ecs::SystemMgr& m = *world_.systemMgr;
        return phase == "PreUpdate" ? m.OnPreUpdate : phase == "PostUpdate" ? m.OnPostUpdate : m.OnExit;
    }

    void Note(const std::string& text) { out_.push_back(text); }
    void Note(const SystemRow& row, const std::string& column, const std::string& text) {
        out_.push_back("row " + std::to_string(row.position) + " " + row.type + ", column " + column + ": " + text);
    }
    // The two sides may differ in type, such as a string and a string view, as long as they
    // compare with == and can be streamed.
    template <class A, class B>
    void Compare(const SystemRow& row, const std::string& column, const A& table, const B& registered) {
        if (!(table == registered)) {
            std::ostringstream text;
            text << "table says \"" << table << "\", registration gives \"" << registered << "\"";
            Note(row, column, text.str());
        }
    }

    // Lists the names of the set bits in alphabetical order, or "-" for none, so that equal
    // signatures always give equal text.
    std::string Describe(const ecs::Signature& s) const {
        static const auto bits = ComponentBits();
        std::string text;
        for (const auto& [name, bit] : bits)
            if (s.Test(bit))
                text += (text.empty() ? "" : ",") + name;
        return text.empty() ? "-" : text;
    }
    // Goes through a signature to drop duplicates and the table's own order: "TransformComponent"
    // and "TimerComponent" come out as "TimerComponent,TransformComponent". A name that
    // components.tsv does not list sets no bit.
    std::string Describe(const std::vector<std::string>& names) const {
        static const auto bits = ComponentBits();
        ecs::Signature s;
        for (const std::string& n : names)
            if (auto it = bits.find(n); it != bits.end())
                s.Set(it->second);
        return Describe(s);
    }

    // The rows of a list of listener instances, as "4 UpdateTimerSystem, 6 ...".
    std::string Rows(const std::vector<const void*>& instances) const {
        std::string text;
        for (const void* instance : instances) {
            auto it = instances_.find(instance);
            text += text.empty() ? "" : ", ";
            text += it == instances_.end() ? std::string("a listener that is no registered system")
                                           : std::to_string(it->second->position) + " " +
                                                 std::string(it->second->typeName);
        }
        return text.empty() ? "none" : text;
    }
    // The registered systems whose rows pass `wanted`, in registration order.
    template <class Wanted>
    std::vector<const void*> Expected(Wanted wanted) const {
        // Takes the addresses from the world's system list by line index, which holds because
        // Differences has already compared the counts.
        std::vector<const void*> expected;
        for (std::size_t i = 0; i < lines_.size(); ++i)
            if (wanted(Row(lines_[i])))
                expected.push_back(world_.systemMgr->systems[i].second.get());
        return expected;
    }
    // Names the first row where a list differs from the table's.
    void CompareList(const std::string& list, const std::vector<const void*>& registered,
                     const std::vector<const void*>& expected) {
        // Order counts as much as membership: the same systems in another order are a difference.
        if (registered == expected)
            return;
        std::size_t at = 0;
        while (at < registered.size() && at < expected.size() && registered[at] == expected[at])
            ++at;
        // The lists differ, so if the expected one ends at this index the registered one must go
        // on, and the index is valid there. With 5, 6 registered and 5 expected, the index stops
        // at 1 and row 6 is named; with 7 registered and 8 expected, it stops at 0 and row 8 is
        // named.
        const void* culprit = at < expected.size() ? expected[at] : registered[at];
        auto it = instances_.find(culprit);
        std::string text = list + " lists " + Rows(registered) + "; the table wants " + Rows(expected);
        // A wrong update list comes from the system's kind, so it goes under that column. A
        // listener that belongs to no line has no row to name and gets a plain note.
        if (it != instances_.end())
            Note(Row(*it->second), list == "OnUpdate" ? "kind" : ColumnOfList(list), text);
        else
            Note(text);
    }
    static std::string ColumnOfList(const std::string& list) {
        // Phase lists are recognised by their "On" prefix, so the names given to other lists
        // should not start that way.
        if (list.rfind("On", 0) == 0)
            return "phase members";
        return "trigger";
    }

    template <class Wanted>
    void CheckPhaseList(const std::string& name, const ecs::EcsEvent<>& channel, Wanted wanted) {
        CompareList(name, channel.ListenerInstances(), Expected(wanted));
    }

    // Every comparison runs even after one has failed, so a single row can yield several notes,
    // one for each column that is off.
    void CheckRow(const registration::SystemLine& line) {
        const SystemRow& row = Row(line);
        Compare(row, "class", row.type, line.typeName);
        Compare(row, "display name", row.name, std::string(line.record->name));
        Compare(row, "kind", row.kind, static_cast<int>(line.record->kind));
        Compare(row, "turn", row.turn, line.turn);

        // The static query bits, on every row (no query: none). Queries add
        // the prefab-template bit to the excluded set themselves.
        const ecs::QueryFilter& filter = line.record->filter;
        ecs::Signature excluded = filter.excluded;
        // Clears the prefab bit in a copy, leaving the record's filter as it is. The table's cells
        // leave that component out, and without this step a query that excludes nothing else would
        // still differ from its row.
        excluded.Reset(2);
        Compare(row, "required", Describe(row.required), Describe(filter.required));
        Compare(row, "excluded", Describe(row.excluded), Describe(excluded));
        Compare(row, "any of", Describe(row.anyOf), Describe(filter.anyOf));

        // The phases the system joined, in the fixed order of the phases.
        std::string tablePhases, joined;
        const void* self = SelfOf(line);
        // Both texts are built in this one loop and so share the order of the phases; a system in
        // the first and last phase reads "PreUpdate,Exit" on either side.
        for (const char* phase : {"PreUpdate", "PostUpdate", "Exit"}) {
            if (HasPhase(row, phase))
                tablePhases += (tablePhases.empty() ? "" : ",") + std::string(phase);
            const auto on = PhaseChannel(phase).ListenerInstances();
            if (std::find(on.begin(), on.end(), self) != on.end())
                joined += (joined.empty() ? "" : ",") + std::string(phase);
        }
        Compare(row, "phase members", tablePhases.empty() ? "-" : tablePhases, joined.empty() ? "-" : joined);

        CheckTrigger(row, line);
    }

    // Finds the line by its address, not its content, so it has to be called with an element of
    // lines_ itself; a copy of a line would give null.
    const void* SelfOf(const registration::SystemLine& line) const {
        for (const auto& [instance, l] : instances_)
            if (l == &line)
                return instance;
        return nullptr;
    }

    // Follows the kind in the table, not the one registered. Where the two disagree, CheckRow has
    // noted the kind already, and the trigger is still judged by what the table asks for.
    void CheckTrigger(const SystemRow& row, const registration::SystemLine& line) {
        switch (row.kind) {
        case 3: {
            ecs::TypeId wanted = 0;
            for (const auto& [name, channel] : NamedChannels(*world_.eventMgr))
                if (name == TriggerEvent(row.trigger))
                    wanted = TypeIdOf(name);
            // Zero stands for "no event" on both sides. Without the first test, an event name that
            // is not found would agree with a system that has no trigger at all.
            if (wanted == 0 || wanted != line.trigger)
                Note(row, "trigger", "table says " + row.trigger + ", the system listens to another event");
            break;
        }
        case 1:
        case 4: {
            // There is no function to ask for the owner's channel here, so the case must end
            // before the call below.
            if (line.ownerChannel == nullptr) {
                Note(row, "trigger", "table says " + row.trigger + ", the system is not a sub-system");
                break;
            }
            const registration::OwnerChannel owner = line.ownerChannel(*world_.systemMgr);
            // A sound row's trigger cell holds the owner's name itself, while a physics row's cell
            // holds the stage, so its owner is fixed.
            const std::string ownerName = row.kind == 1 ? row.trigger : "PhysicsLoop";
            Compare(row, "trigger", ownerName, std::string(owner.ownerName));
            if (owner.channel == nullptr) {
                Note(row, "trigger", "its owner " + ownerName + " is not registered");
                break;
            }
            if (row.kind == 4) {
                auto stage = StagePayloads().find(row.trigger);
                // A stage that StagePayloads does not know becomes "?", which matches no real
                // payload and so turns into a note.
                const std::string payload = stage == StagePayloads().end() ? "?" : stage->second;
                if (payload != owner.payload)
                    Note(row, "trigger", "table says the " + row.trigger + " stage channel (payload " + payload +
                                             "), the system is on the channel with payload " + owner.payload);
                // A stage channel must have this one system as its sole listener. A second
                // listener is therefore reported even when the system of this row sits where it
                // should.
                CompareList("the " + row.trigger + " stage channel", owner.listeners, {SelfOf(line)});
            }
            break;
        }
        default:
            // The remaining kinds stand on their own: the cell must be "-" and the line must carry
            // neither an event nor an owner channel.
            Compare(row, "trigger", row.trigger, std::string(line.trigger == 0 ? "-" : "an event"));
            if (line.ownerChannel != nullptr)
                Note(row, "trigger", "table says -, the system is a sub-system");
        }
    }

    // Looks among the built-in events first, then among the game's. An unknown name, or one whose
    // type is not built, gives 0, which CheckTrigger takes as a difference.
    static ecs::TypeId TypeIdOf(const std::string& event) {
        const std::map<std::string, ecs::TypeId> builtins{
            {"ecs::EntityCreated", ecs::EntityCreated::record.typeId},
            {"ecs::EntityDestroyed", ecs::EntityDestroyed::record.typeId},
            {"ecs::EntityCopied", ecs::EntityCopied::record.typeId},
            {"ecs::EntityMovedIn", ecs::EntityMovedIn::record.typeId},
            {"ecs::EntityMovedOut", ecs::EntityMovedOut::record.typeId},
            {"ecs::EntityComponentAdded", ecs::EntityComponentAdded::record.typeId},
            {"ecs::EntityComponentRemoved", ecs::EntityComponentRemoved::record.typeId},
            {"ecs::EntityComponentChanged", ecs::EntityComponentChanged::record.typeId}};
        if (auto it = builtins.find(event); it != builtins.end())
            return it->second;
        for (const registration::EventSlot& slot : registration::GameEventRegistrationOrder())
            if (slot.typeName == event && slot.record != nullptr)
                return slot.record->typeId;
        return 0;
    }

    // Every sound sub-system is on one list, its owner's, in table order.
    void CheckSoundSubList() {
        const registration::SystemLine* first = nullptr;
        registration::OwnerChannel list;
        for (const registration::SystemLine& line : lines_) {
            // A sound row without an owner channel was already noted by CheckTrigger and has no
            // list to compare.
            if (Row(line).kind != 1 || line.ownerChannel == nullptr)
                continue;
            const registration::OwnerChannel owner = line.ownerChannel(*world_.systemMgr);
            // The first sound system found sets the list that all later ones are held against.
            if (first == nullptr) {
                first = &line;
                list = owner;
            } else if (owner.channel != list.channel) {
                // Compares channel addresses, because two lists of one owner can have the same
                // payload and owner name.
                Note(Row(line), "trigger",
                     "on another list than row " + std::to_string(first->position) + " " +
                         std::string(first->typeName) + ": the sub-list of " + Row(*first).trigger);
            }
        }
        // With no sound sub-system on the lines there is no list to compare. Otherwise the
        // reference list must hold all rows of kind 1: if row 3 sits elsewhere, the list has 2,
        // the table wants 2 and 3, and row 3 is named.
        if (first != nullptr)
            CompareList(Row(*first).trigger + "'s sub-list", list.listeners,
                        Expected([](const SystemRow& r) { return r.kind == 1; }));
    }

    // Every channel's listeners are the registered handler rows of its event, in order.
    void CheckChannels() {
        // Goes by channel rather than by row, so it also finds listeners on events that no row
        // mentions.
        for (const auto& [name, channel] : NamedChannels(*world_.eventMgr)) {
            if (channel == nullptr) {
                Note("the channel of " + name + " is not registered");
                continue;
            }
            // A plain copy for the lambda to capture, since C++17 does not allow capturing a
            // structured binding.
            const std::string event = name;
            CompareList("the channel of " + name, channel->ListenerInstances(), Expected([&event](const SystemRow& r) {
                            return r.kind == 3 && TriggerEvent(r.trigger) == event;
                        }));
        }
    }

    const std::vector<SystemRow>& rows_;
    const std::vector<registration::SystemLine>& lines_;
    const ecs::World& world_;
    // Maps a system's address in the world to its line; the pointers lead into lines_, which must
    // not be changed while the check lives.
    std::map<const void*, const registration::SystemLine*> instances_;
    std::vector<std::string> out_;
};

} // namespace regtest
