/*
 * Pushes one HUD data record into the tagged interface elements each active frame, in a single
 * ordered pass. Texts go before the sprite behind them, because the sprite's size is gathered
 * while its lines are visited. Sizes come from the renderer's last measurement, so a panel fits a
 * new text only after that text has been measured. A subtitle takes two stages: the pass flags a
 * line that differs, the post-update copies it, and a later pass places it.
 */
#include "game/ui/GameUISystem.h"

#include "components/tags/Tags.h"
#include "components/ui/HudDataComponent.h"
#include "components/ui/InteractiveComponents.h"
#include "components/ui/LayoutComponents.h"
#include "core/FrameTimer.h"
#include "game/ui/HudText.h"
#include "game/ui/UiQuery.h"
#include "resources/ResourceMgr.h"
#include "resources/TextureResource.h"

#include <string>
#include <vector>

using Tarnex::ForEachActive;
using Tarnex::PanelAccumulator;

namespace {

// A new text asks the renderer for a new measurement.
void SetText(TextComponent& text, const std::string& value) {
    // The comparison keeps an unchanged text from being measured again every frame.
    if (text.text != value) {
        text.text = value;
        text.textChanged = true;
    }
}

// The tag only narrows the query, so callbacks receive just the components they write. The
// callback runs once for each matching element, which lets several elements share one tag.
template <class Tag, class F>
void ForEachText(ecs::World& world, F&& f) {
    ForEachActive<UIComponent, TextComponent, Tag>(world, [&](ecs::EntityId, UIComponent& ui, TextComponent& text,
                                                              Tag&) { f(ui, text); });
}

template <class Tag, class F>
void ForEachSprite(ecs::World& world, F&& f) {
    ForEachActive<UIComponent, SpriteComponent, Tag>(world,
                                                     [&](ecs::EntityId, UIComponent& ui, SpriteComponent&, Tag&) { f(ui); });
}

template <class Tag, class F>
void ForEachSlider(ecs::World& world, F&& f) {
    ForEachActive<UIComponent, SliderComponent, Tag>(
        world, [&](ecs::EntityId, UIComponent& ui, SliderComponent& slider, Tag&) { f(ui, slider); });
}

// The z and w of the layout vector hold width and height; the position in x and y stays as it was.
void SetPanelSize(UIComponent& ui, const PanelAccumulator& panel) {
    const Vector2 size = panel.PanelSize();
    ui.Vector.z = size.x;
    ui.Vector.w = size.y;
}

// Every HUD element from one data record, in the fixed order.
void ApplyRecord(ecs::World& world, GameplayUIDataComponent& d) {
    ForEachSlider<ShipProgressBarTag>(world, [&](UIComponent& ui, SliderComponent& s) {
        ui.active = d.showProgressBar;
        s.value = d.progressBarPosition;
    });
    ForEachText<ShipProgressTextTag>(world, [&](UIComponent& ui, TextComponent& t) {
        ui.active = d.showProgressBar;
        SetText(t, Tarnex::PercentageText(d.progressBarPosition));
    });
    ForEachSprite<HyperdriveTag>(world, [&](UIComponent& ui) { ui.active = d.showHyperDrive; });
    ForEachSlider<ShipHealthSliderTag>(world, [&](UIComponent& ui, SliderComponent& s) {
        ui.active = d.showHealth;
        s.value = d.healthValue;
    });
    ForEachText<ShipHealthTextTag>(world, [&](UIComponent& ui, TextComponent& t) {
        ui.active = d.showHealth;
        SetText(t, Tarnex::PercentageText(d.healthValue));
    });
    ForEachSprite<AsteroidTag>(world, [&](UIComponent& ui) { ui.active = d.showAsteroidField; });
    ForEachSprite<BlackoutTag>(world, [&](UIComponent& ui) { ui.active = d.showBlackout; });

    // The start value is also the minimum: with no lines the panel is 200 by 100. Lines of 240 x
    // 30 and 300 x 50 give a widest line of 300 and a height of 100 + 30 + 50, so the sprite
    // becomes 400 by 180.
    PanelAccumulator panel{{100.0f, 100.0f}};
    // Builds the callback for one line of a panel. The string is held by reference, so the
    // callback has to run while the record's field is alive, as it does when passed straight to
    // ForEachText. A hidden line still adds its size.
    auto panelLine = [&](const std::string& value, bool show) {
        return [&panel, &value, show](UIComponent& ui, TextComponent& t) {
            SetText(t, value);
            ui.active = show;
            panel.Add(t.textSize);
        };
    };
    ForEachText<TooltipTitleTag>(world, panelLine(d.tooltipTitle, d.showTooltip));
    ForEachText<TooltipInfoTag>(world, panelLine(d.tooltipSubtitle, d.showTooltip));
    ForEachText<TooltipHintTag>(world, panelLine(d.tooltipDescription, d.showTooltip));
    // Has to follow the three text passes above, since the accumulator is complete only then.
    ForEachSprite<TooltipSpriteTag>(world, [&](UIComponent& ui) {
        ui.active = d.showTooltip;
        SetPanelSize(ui, panel);
    });

    // Starts afresh; otherwise the objective panel would also include the tooltip's width and
    // height.
    panel = PanelAccumulator{{100.0f, 100.0f}};
    ForEachText<ObjectiveTitleTag>(world, panelLine(d.objectiveTitle, d.showObjective));
    ForEachText<ObjectiveListTag>(world, panelLine(d.objectiveSubtitle, d.showObjective));
    ForEachSprite<ObjectiveSpriteTag>(world, [&](UIComponent& ui) {
        ui.active = d.showObjective;
        SetPanelSize(ui, panel);
    });
    ForEachText<PipeBurstTextTag>(world, [&](UIComponent& ui, TextComponent& t) {
        SetText(t, Tarnex::BurstCounterText(d.brokenObjectCount));
        // At 0 or less the text is already empty, so its visibility is left alone; the sprite
        // below is hidden explicitly.
        if (d.brokenObjectCount > 0)
            ui.active = d.showObjective;
    });
    ForEachSprite<PipeBurstSpriteTag>(
        world, [&](UIComponent& ui) { ui.active = d.brokenObjectCount > 0 && d.showObjective; });

    // The subtitle is placed only once the renderer has measured the line
    // that is to be shown; until then the post-update copies it over.
    Vector2 subtitle{0.0f, 0.0f};
    ForEachText<SubtitleTextTag>(world, [&](UIComponent& ui, TextComponent& t) {
        // A differing line leaves the old text, its place and its visibility untouched for this
        // frame.
        if (t.text != d.subtitleString) {
            d.subtitleChanged = true;
            return;
        }
        ui.active = d.showSubtitle;
        subtitle = t.textSize;
        // Drawn over its backing panel (40), which would otherwise dim the line.
        ui.SortOrder = 50.0f;
        // Half the width to the left centres the line on its anchor: a 400 wide text starts at
        // -200, and its panel below becomes 450 wide.
        ui.Vector = Vector4(-0.5f * subtitle.x, 200.0f, 0.0f, 0.0f);
    });
    // Relies on the text pass before it for both the measured size and the changed flag.
    ForEachSprite<SubtitleSpriteTag>(world, [&](UIComponent& ui) {
        if (d.subtitleChanged)
            return;
        ui.active = d.showSubtitle;
        ui.SortOrder = 40.0f;
        ui.Vector = Vector4(0.0f, 210.0f, subtitle.x + 50.0f, subtitle.y + 30.0f);
    });
}

} // namespace

GameUISystem::GameUISystem() {
    for (std::size_t i = 0; i < textures.size(); ++i) {
        textures[i].id = g_ResourceMgr.LoadResource<TextureResource>(kTexturePaths[i]);
        textures[i].texture = g_ResourceMgr.FindResource<TextureResource>(textures[i].id);
    }
}

void GameUISystem::Update() {
    if (!IsGameActive())
        return;
    ecs::QueryFilter dataFilter = Tarnex::RequireFilter<GameplayUIDataComponent>();
    // The new record is not applied in the frame that makes it; the elements are first written on
    // the next active frame.
    if (Query(dataFilter).empty()) {
        ecs::Archetype* archetype = archetypeMgr->GetOrCreateArchetype<GameplayUIDataComponent>("GameplayUIData");
        archetype->CreateEntities<GameplayUIDataComponent>(1, [](GameplayUIDataComponent*) {});
        return;
    }
    ForEachActive<GameplayUIDataComponent>(*world,
                                           [&](ecs::EntityId, GameplayUIDataComponent& d) { ApplyRecord(*world, d); });
}

void GameUISystem::UpdateSubtitleText() {
    ForEachActive<GameplayUIDataComponent>(*world, [&](ecs::EntityId, GameplayUIDataComponent& d) {
        ForEachText<SubtitleTextTag>(*world, [&](UIComponent&, TextComponent& t) {
            if (d.subtitleChanged) {
                t.text = d.subtitleString;
                t.textChanged = true;
            }
        });
        // Cleared after the inner loop, so every subtitle text receives the line and not just the
        // first one.
        d.subtitleChanged = false;
    });
}
