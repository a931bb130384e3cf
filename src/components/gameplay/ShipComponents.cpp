/*
 * Registers the ship's gameplay components with RTTR, so that the listed fields can be reached by
 * name. The registration block runs during static initialisation: it registers the condition
 * enumeration through a shared function first, then the classes in turn, pairing strings with
 * member pointers. The strings are the JSON keys, whatever the C++ field is called: "Default
 * Color" stands for defaultColor. Changing a string therefore changes the file format, while
 * renaming a field alone does not.
 */
#include "components/gameplay/ShipComponents.h"

#include "components/Reflection.h"

// A plain function and not part of the block below, so that more than one start-up routine can
// call it, in whichever order they run.
void RegisterReflection_ShipCondition() {
    using namespace rttr;
    // The writer stores the name and not the number: a condition of 1 becomes "CRITICAL", and
    // reading converts that text back through this table.
    registration::enumeration<ship_t::ShipCondition>("ShipCondition")(value("STABLE", ship_t::STABLE),
                                                                        value("CRITICAL", ship_t::CRITICAL));
}

// A field without a property line stays out of the files: bonusSpeed and fuelCells are not listed,
// so a ship filled from JSON keeps the values they had. Names with spaces or a slash, such as "Min
// Degree for Left/Right", must match the JSON key character for character.
RTTR_REGISTRATION {
    using namespace rttr;
    RegisterReflection_ShipCondition();
    using S = ShipComponent;
    registration::class_<S>("ShipComponent")
        .property("health", &S::health)
        .property("maxHealth", &S::maxHealth)
        .property("constantDmg", &S::constantDmg)
        .property("speed", &S::speed)
        .property("progress", &S::progress)
        .property("condition", &S::condition)
        .property("isActive", &S::isActive);

    using G = GameEventsComponent;
    registration::enumeration<G::GameEventType>("GameEventType")(value("ASTEROID_FIELD", G::ASTEROID_FIELD),
                                                                 value("BLACKOUT", G::BLACKOUT));
    registration::class_<G::GameEvent>("GameEventType")
        .property("eventType", &G::GameEvent::eventType)
        .property("eventIntensity", &G::GameEvent::eventIntensity)
        .property("startProgress", &G::GameEvent::startProgress)
        .property("endProgress", &G::GameEvent::endProgress);
    registration::class_<G>("GameEventsComponent")
        .property("events", &G::events)
        .property("currentEvent", &G::currentEvent);

    using C = ColorInterpolationComponents;
    registration::class_<C>("ColorInterpolationComponents")
        .property("starting_clr", &C::starting_clr)
        .property("end_clr", &C::end_clr)
        .property("previous_clr", &C::previous_clr)
        .property("Curr_Time", &C::Curr_Time)
        .property("Duration", &C::Duration)
        .property("Done", &C::Done);

    using I = IntensityInterpolationComponents;
    registration::class_<I>("IntensityInterpolation")
        .property("Starting_Intensity", &I::Starting_Intensity)
        .property("End_Intensity", &I::End_Intensity)
        .property("Previous_Intensity", &I::Previous_Intensity)
        .property("Curr_Time", &I::Curr_Time)
        .property("Duration", &I::Duration)
        .property("Done", &I::Done);

    // Shares its reflected name with the colour transition; files tell them apart by type id.
    using D = DefaultLightingComponent;
    registration::class_<D>("ColorInterpolationComponents")
        .property("Default Color", &D::defaultColor)
        .property("Default Intensity", &D::defaultIntensity);

    using A = AsteroidInfoComponent;
    registration::class_<A>("AsteroidInfoComponent")
        .property("Default Position", &A::defaultPosition)
        .property("Is Active", &A::active);

    using L = LimitControlComponent;
    registration::class_<L>("Limit Control Settings")
        .property("Min Degree for Left/Right", &L::minDegreeLeftRight)
        .property("Max Degree for Left/Right", &L::maxDegreeLeftRight)
        .property("Min Degree for Up/Down", &L::minDegreeUpDown)
        .property("Max Degree for Up/Down", &L::maxDegreeUpDown)
        .property("Controller Sensitivity", &L::controllerSensitivity)
        .property("Mouse Sensitivity", &L::mouseSensitivity);

    using T = TutorialComponent;
    registration::class_<T>("TutorialComponent")
        .property("obj1_water", &T::obj1_water)
        .property("obj2_soil", &T::obj2_soil)
        .property("obj3_food", &T::obj3_food)
        .property("obj4_battery", &T::obj4_battery);
}
