// The JSON and inspector operations of the records that the ECS and the core
// declare without them: the five built-in components and the transform
// family. Those libraries sit below the JSON writer and reader, so their
// records start bare and are completed here during static start-up, before
// any file is read. The transform family is reflected next to its types in
// core/transform; the built-ins that files carry are reflected here.

#include "components/ComponentRecord.h"
#include "core/transform/TransformComponent.h"
#include "ecs/BuiltinComponents.h"

#include <rttr/registration>

namespace {

// Gives T's record the operations a VEL_COMPONENT record of the same form has.
template <class T, components::InspectorForm Form>
void CompleteRecord() {
    ecs::ComponentTypeRecord& record = ecs::RecordOf<T>();
    const ecs::ComponentTypeRecord full = components::MakeComponentRecord<T, Form>(record.kind, record.typeId, record.name);
    record.write = full.write;
    record.writeIfChanged = full.writeIfChanged;
    record.read = full.read;
    record.inspect = full.inspect;
}

} // namespace

RTTR_REGISTRATION {
    using rttr::registration;
    registration::class_<EntityC>("EntityC").property("m_EntityID", &EntityC::m_EntityID);
    registration::class_<PrefabInstance>("Prefab Instance")
        .property("prefab_id", &PrefabInstance::prefab_id)
        .property("prefab_file", &PrefabInstance::prefab_file);

    using components::InspectorForm;
    CompleteRecord<EntityC, InspectorForm::Own>();
    CompleteRecord<GlobalTag, InspectorForm::Own>();
    CompleteRecord<Prefab, InspectorForm::None>();
    CompleteRecord<PrefabInstance, InspectorForm::Own>();
    CompleteRecord<PrefabError, InspectorForm::Own>();
    CompleteRecord<TransformComponent, InspectorForm::Own>();
    CompleteRecord<ParentComponent, InspectorForm::Own>();
    CompleteRecord<ChildrenComponent, InspectorForm::Own>();
}
