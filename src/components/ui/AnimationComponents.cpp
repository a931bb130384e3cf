/*
 * Registers nine screen animation types with rttr, so that their members can be reached by name.
 * Each type has its own function, and the registration block at the end calls them all during
 * static initialisation. Mostly the authored settings become properties, while progress members
 * such as elapsed stay unregistered and start from their defaults.
 */
#include "components/ui/AnimationComponents.h"

#include "components/Reflection.h"

void RegisterReflection_SpriteFadeComponent() {
    using F = SpriteFadeComponent;
    // This reflected name differs from the type's display name, "Sprite Fade Component".
    rttr::registration::class_<F>("Sprite Fade Info")
        .property("Fade In Duration", &F::fadeInDuration)
        .property("Fade Out Duration", &F::fadeOutDuration)
        .property("Hold Duration", &F::holdDuration)
        .property("Starting Alpha", &F::startingAlpha)
        .property("Ending Alpha", &F::endingAlpha);
}

void RegisterReflection_SpriteFadeInComponent() {
    using F = SpriteFadeInComponent;
    // Of the three similar hold members, hold and holdDuration are settings and are registered;
    // holding and holdPassed track progress and are left out.
    rttr::registration::class_<F>("Sprite Fade In Component")
        .property("Fade In Duration", &F::fadeInDuration)
        .property("Hold", &F::hold)
        .property("Hold Duration", &F::holdDuration)
        .property("Starting Alpha", &F::startingAlpha)
        .property("Ending Alpha", &F::endingAlpha);
}

void RegisterReflection_SpriteFadeOutComponent() {
    using F = SpriteFadeOutComponent;
    rttr::registration::class_<F>("Sprite Fade Out Component")
        .property("Fade Out Duration", &F::fadeOutDuration)
        .property("Hold", &F::hold)
        .property("Hold Duration", &F::holdDuration)
        .property("Starting Alpha", &F::startingAlpha)
        .property("Ending Alpha", &F::endingAlpha);
}

void RegisterReflection_SpriteHoverComponent() {
    using H = SpriteHoverComponent;
    // The property names repeat the member names exactly, without the spaced wording used for the
    // fades.
    rttr::registration::class_<H>("Sprite Hover Component")
        .property("normal_sprite_handler", &H::normal_sprite_handler)
        .property("normal_sprite_filename", &H::normal_sprite_filename)
        .property("onHover_sprite_handler", &H::onHover_sprite_handler)
        .property("onHover_sprite_filename", &H::onHover_sprite_filename);
}

// Registers previousPos along with the settings, but not elapsed or the two cycle flags.
void RegisterReflection_SpriteScrollComponent() {
    using S = SpriteScrollComponent;
    // The same class name as the hover component; files tell them apart by type id.
    rttr::registration::class_<S>("Sprite Hover Component")
        .property("Starting Pos", &S::startingPos)
        .property("Ending Pos", &S::endingPos)
        .property("Previous Pos", &S::previousPos)
        .property("Sprite Starting Pos", &S::spriteStartingPos)
        .property("Duration", &S::duration);
}

void RegisterReflection_ScrollComponent() {
    using S = ScrollComponent;
    // "Starting Y-axis" is the float StartingY, not the flag Starting, which is unregistered like
    // Active and Finished.
    rttr::registration::class_<S>("ScrollComponent")
        .property("ScrollMaxY", &S::ScrollMaxY)
        .property("ScrollSpeed", &S::ScrollSpeed)
        .property("Duration", &S::Duration)
        .property("Starting Y-axis", &S::StartingY)
        .property("Ending Y-axis", &S::EndingY);
}

void RegisterReflection_LoadingScreenComponent() {
    // Leaves out background, which refers to an entity made at run time.
    rttr::registration::class_<LoadingScreenComponent>("Loading Screen")
        .property("duration", &LoadingScreenComponent::duration);
}

void RegisterReflection_BlinkTransitionComponent() {
    // HoldTime is not a property, so it stays at 0.1 unless code sets it.
    rttr::registration::class_<BlinkTransitionComponent>("BlinkTransitionComponent")
        .property("TimesToBlink", &BlinkTransitionComponent::TimesToBlink);
}

void RegisterReflection_FadeComponent() {
    using components::NoDraw;
    using components::NoSerialize;
    using F = FadeComponent;
    // Metadata in the second parentheses belongs to the property just before it. The last four are
    // therefore neither saved nor drawn, while ActivateFade and FadeDuration are both.
    rttr::registration::class_<F>("FadeComponent")
        .property("ActivateFade", &F::ActivateFade)
        .property("FadeDuration", &F::FadeDuration)
        .property("FadeInCompleted", &F::FadeInCompleted)(NoSerialize(), NoDraw())
        .property("FadeOutCompleted", &F::FadeOutCompleted)(NoSerialize(), NoDraw())
        .property("fadeInElpasedTime", &F::fadeInElpasedTime)(NoSerialize(), NoDraw())
        .property("fadeOutElpasedTime", &F::fadeOutElpasedTime)(NoSerialize(), NoDraw());
}

// A registration function has no effect until it is called, so a new one needs its line here.
RTTR_REGISTRATION {
    RegisterReflection_SpriteFadeComponent();
    RegisterReflection_SpriteFadeInComponent();
    RegisterReflection_SpriteFadeOutComponent();
    RegisterReflection_SpriteHoverComponent();
    RegisterReflection_SpriteScrollComponent();
    RegisterReflection_ScrollComponent();
    RegisterReflection_LoadingScreenComponent();
    RegisterReflection_BlinkTransitionComponent();
    RegisterReflection_FadeComponent();
}
