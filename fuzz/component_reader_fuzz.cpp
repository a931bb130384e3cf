// Feeds arbitrary bytes, parsed as JSON, to the reflection-driven reader: as
// the "ComponentsData" array of one entity whose archetype holds the engine
// components, and as one object read into each engine component and into a
// record with every kind of container. Whatever it reads must write back out
// as well-formed JSON, and nothing may read or write out of range.
#include "components/Guid.h"
#include "components/engine/CameraComponent.h"
#include "components/engine/EnvironmentMapMoveComponent.h"
#include "components/engine/LightComponent.h"
#include "components/engine/MeshComponent.h"
#include "components/engine/Name.h"
#include "components/engine/OverdrawComponent.h"
#include "components/engine/TimerComponent.h"
#include "components/json/JsonReader.h"
#include "components/json/JsonWriter.h"
#include "components/json/ReadEntityComponents.h"
#include "core/math/Vector3.h"
#include "ecs/BuiltinComponents.h"
#include "ecs/ComponentArray.h"
#include "ecs/ComponentMgr.h"
#include "ecs/Entity.h"

#include <rapidjson/document.h>
#include <rttr/registration>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Covers the shapes the engine components may lack: nested lists, lists of structs, maps with text
// and number keys, a set, a fixed array, a narrow integer and an enum.
struct FuzzRecord {
    std::vector<std::vector<float>> grid;
    std::vector<QEL::_GUID> ids;
    std::vector<Vector3> points;
    std::map<std::string, int> table;
    std::map<int, QEL::_GUID> byNumber;
    std::set<std::int64_t> keys;
    // Room for three elements only, so a longer JSON array puts the reader's bounds to the test.
    std::array<std::uint16_t, 3> fixed{};
    // Holds -128 to 127, so an input such as 300 does not fit.
    std::int8_t tiny = 0;
    double wide = 0.0;
    LightType type = LightType::Point;
};

// Reads the JSON into a new T, writes that out and parses the result. Only the form of the output
// is checked, not that the values match the input.
template <class T>
void ReadAndWrite(const rapidjson::Value& json) {
    T value;
    ReadObjectFromJson(rttr::instance(value), json);
    JsonWriter writer;
    writer.WriteObject(rttr::instance(value));
    rapidjson::Document check;
    const std::string_view text = writer.GetText();
    check.Parse(text.data(), text.size());
    // An abort is what the fuzzer records as a crash, together with the input that led to it.
    if (check.HasParseError())
        std::abort();
}

} // namespace

// Runs during static initialization, before the first input. A field left out of this list is
// unknown to reflection and would go untested.
RTTR_REGISTRATION {
    rttr::registration::class_<FuzzRecord>("FuzzRecord")
        .property("grid", &FuzzRecord::grid)
        .property("ids", &FuzzRecord::ids)
        .property("points", &FuzzRecord::points)
        .property("table", &FuzzRecord::table)
        .property("byNumber", &FuzzRecord::byNumber)
        .property("keys", &FuzzRecord::keys)
        .property("fixed", &FuzzRecord::fixed)
        .property("tiny", &FuzzRecord::tiny)
        .property("wide", &FuzzRecord::wide)
        .property("type", &FuzzRecord::type);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first input, shared by all later ones and never deleted. EntityC is registered
    // as well because the id check below reads it.
    static ecs::ComponentMgr* mgr = [] {
        auto* m = new ecs::ComponentMgr;
        m->RegisterComponent<EntityC>();
        m->RegisterComponent<Name>();
        m->RegisterComponent<TimerComponent>();
        m->RegisterComponent<MeshComponent>();
        m->RegisterComponent<LightComponent>();
        m->RegisterComponent<CameraComponent>();
        m->RegisterComponent<OverdrawComponent>();
        m->RegisterComponent<EnvironmentMapMoveComponent>();
        return m;
    }();

    // The copy adds the closing zero that the fuzzer's buffer does not promise.
    const std::string text(reinterpret_cast<const char*>(data), size);
    rapidjson::Document document;
    // Iterative parsing keeps its stack on the heap, so thousands of opening brackets cannot
    // exhaust the call stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError())
        return 0;

    // The top-level value picks the test: an array is read as the components of one entity, an
    // object as each type in turn, and a bare number or string is ignored.
    if (document.IsArray()) {
        // Made anew for each input, so no component data carries over and a crash can be repeated
        // from its input alone.
        ecs::ComponentArray array;
        array.Init<Name, TimerComponent, MeshComponent, LightComponent, CameraComponent, OverdrawComponent,
                   EnvironmentMapMoveComponent>(*mgr);
        ecs::Entity entity;
        entity.id = 5;
        array.AddEntity(entity);
        ReadEntityComponents(array, entity, document);
        // The id is set before the read and must survive it, whatever the input says about the
        // other components in the row.
        if (array.Get<EntityC>(entity.row)->m_EntityID != 5)
            std::abort();
        // FuzzRecord is not part of the archetype, so the objects in the array are tried on it
        // separately: [{"tiny": 1}, 7] gives one read and skips the 7.
        for (const rapidjson::Value& element : document.GetArray())
            if (element.IsObject())
                ReadAndWrite<FuzzRecord>(element);
    } else if (document.IsObject()) {
        // The document is passed as const, so every type starts from the same unchanged object.
        ReadAndWrite<Name>(document);
        ReadAndWrite<TimerComponent>(document);
        ReadAndWrite<MeshComponent>(document);
        ReadAndWrite<LightComponent>(document);
        ReadAndWrite<CameraComponent>(document);
        ReadAndWrite<OverdrawComponent>(document);
        ReadAndWrite<EnvironmentMapMoveComponent>(document);
        ReadAndWrite<FuzzRecord>(document);
    }
    return 0;
}
