/*
 * Drives UIEventSystem one frame at a time and checks what it leaves behind: button state bits,
 * sprite handles, slider values, recorded sounds and press events. A test places elements, sets
 * the cursor and the key maps in the global input system, then calls Frame() and reads the
 * components. Cursor and keys must be set before Frame(), because the system reads them during the
 * update. The last test fills the input system from replayed device events instead, so it also
 * covers the polling that the others bypass.
 */
#include "UiTestWorld.h"

#include "core/EventBus.h"
#include "core/input/FakeInputDevices.h"
#include "core/input/ReplayInputDevices.h"
#include "game/ui/UIEventSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The "|0" matches the recorder in UiWorld, which appends the sound type as an integer to the
// path.
const std::string kHover = std::string(kHoverSound) + "|0";
const std::string kClick = std::string(kClickSound) + "|0";

// The offset is not zero, so a system that forgot to subtract the window's corner would miss the
// buttons.
ui::ScreenArea FullHd() { return {100.0f, 50.0f, 1920.0f, 1080.0f}; } // a window at (100, 50)

class UIEvents : public uitest::UiWorld {
protected:
    UIEventSystem* system = nullptr;
    void SetUp() override {
        UiWorld::SetUp();
        // The base SetUp has to run first: it initialises the world and registers the components
        // and event channels. The area function is replaced before the first frame, so hits are
        // worked out against FullHd.
        system = w.systemMgr->RegisterSystem<UIEventSystem>();
        system->screenArea = &FullHd;
    }
    // A hoverable button covering (left, bottom)-(right, top) in reference units.
    ecs::EntityId MakeButton(Vector4 rect, float sortOrder) {
        const ecs::EntityId e = Make<UIComponent, SpriteComponent, ButtonComponent, SpriteHoverComponent>();
        Get<UIComponent>(e).ScreenRect = rect;
        Get<UIComponent>(e).SortOrder = sortOrder;
        // The two pictures differ only in their first GUID field, so Picture() reads 1 for the
        // normal one and 2 for the hover one.
        Get<SpriteHoverComponent>(e).normal_sprite_handler = QEL::_GUID{1, 0, 0, {}};
        Get<SpriteHoverComponent>(e).onHover_sprite_handler = QEL::_GUID{2, 0, 0, {}};
        Get<SpriteComponent>(e).spriteHandle = QEL::_GUID{1, 0, 0, {}};
        return e;
    }
    // The cursor at (x, y) pixels from the window's bottom-left corner.
    static void Cursor(float x, float y, float dx = 0.0f) {
        // Mouse positions count down from the top of the screen while ScreenRect counts up from
        // the bottom, hence the flip. Cursor(200, 150) gives x = 100 + 200 = 300 and y = 50 + 1080
        // - 150 = 980.
        Tarnex::g_InputSystem.mousePosition = Vector2(100.0f + x, 50.0f + 1080.0f - y);
        Tarnex::g_InputSystem.mouseDelta = Vector2(dx, 0.0f);
    }
    std::uint32_t State(ecs::EntityId e) { return Get<ButtonComponent>(e).state; }
    std::uint32_t Picture(ecs::EntityId e) { return Get<SpriteComponent>(e).spriteHandle.Data1; }
};

TEST_F(UIEvents, HoverPlaysOncePerArrivalAndSwapsThePicture) {
    const ecs::EntityId b = MakeButton({100, 100, 300, 200}, 0);
    const struct {
        float x, y;
        std::uint32_t state, picture;
        // A running total, not the sounds of that step: it stays at 1 while the cursor moves
        // within the button and reaches 2 on the second arrival.
        std::size_t sounds;
    } steps[] = {
        {200, 150, 1, 2, 1}, {210, 150, 1, 2, 1}, // on: one hover sound, hover picture
        {300, 150, 0, 1, 1},                      // exactly on the right edge is outside
        {200, 150, 1, 2, 2},                      // back on: the sound again
        {200, 99, 0, 1, 2},
    };
    for (const auto& s : steps) {
        Cursor(s.x, s.y);
        Keys({});
        Frame();
        EXPECT_EQ(State(b), s.state) << s.x << "," << s.y;
        EXPECT_EQ(Picture(b), s.picture) << s.x << "," << s.y;
        EXPECT_EQ(sounds.size(), s.sounds) << s.x << "," << s.y;
    }
    EXPECT_THAT(sounds, testing::Each(kHover));
}

TEST_F(UIEvents, PressHoldReleaseBitsAndThePressAnnouncement) {
    const ecs::EntityId b = MakeButton({100, 100, 300, 200}, 0);
    Cursor(150, 150);
    testing::internal::CaptureStdout();
    const struct {
        std::vector<std::pair<std::int32_t, std::int32_t>> keys;
        // Bit 1 is hover, 4 the press, 2 the hold and 8 the release, so 5 = 1 + 4 and 9 = 1 + 8.
        // Keys({}) turns a pressed key into a held one. In the second frame the previous map still
        // has 1 and the current one 2, and the state is plain hover; the hold bit is expected from
        // the third frame, when both maps have 2.
        std::uint32_t state;
    } frames[] = {{{{1, 1}}, 5}, {{}, 1}, {{}, 3}, {{}, 3}, {{{1, 0}}, 9}, {{}, 1}};
    for (const auto& f : frames) {
        Keys(f.keys);
        Frame();
        EXPECT_EQ(State(b), f.state);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "BUTTON PRESSED! ENTITY ID: " + std::to_string(b) + "\n");
    // Six frames with the button down for four of them must still give one event and one click
    // sound.
    EXPECT_EQ(presses, std::vector<ecs::EntityId>{b});
    EXPECT_EQ(sounds, (std::vector<std::string>{kHover, kClick}));
}

TEST_F(UIEvents, TopmostElementTakesTheCursorEvenWithoutAButton) {
    const ecs::EntityId low = MakeButton({100, 100, 300, 200}, 1);
    const ecs::EntityId high = MakeButton({150, 120, 350, 220}, 2);
    // The point (200, 150) lies in both rectangles, so only SortOrder decides: 2 beats 1, and the
    // lower button does not even get its hover bit.
    Cursor(200, 150);
    Keys({{1, 1}});
    Frame();
    EXPECT_EQ(State(high), 5u);
    EXPECT_EQ(State(low), 0u);
    EXPECT_EQ(presses, std::vector<ecs::EntityId>{high});

    const ecs::EntityId panel = Make<UIComponent, TextComponent>();
    Get<UIComponent>(panel).ScreenRect = {0, 0, 1920, 1080};
    Get<UIComponent>(panel).SortOrder = 5;
    Keys({});
    Frame();
    EXPECT_EQ(State(high), 0u) << "a panel above hides the buttons from the mouse";

    Get<UIComponent>(panel).active = false;
    Get<UIComponent>(high).active = false;
    // A marker value: if the system still wrote to hidden buttons, the 7 would be overwritten.
    Get<ButtonComponent>(high).state = 7;
    // Keys() is not called again, so the maps still read 1 before and 2 now, and the lower button
    // shows hover alone.
    Frame();
    EXPECT_EQ(State(low), 1u) << "hidden elements are not hit";
    EXPECT_EQ(State(high), 7u) << "and keep their last state";
}

TEST_F(UIEvents, SliderClickJumpsAndDragFollowsWithinRange) {
    const ecs::EntityId s = Make<UIComponent, SliderComponent, ButtonComponent>();
    UIComponent& ui = Get<UIComponent>(s);
    ui.ScreenRect = {100, 100, 500, 140}; // 400 px track
    ui.Vector = Vector4(0, 0, 400, 40);
    SliderComponent& slider = Get<SliderComponent>(s);
    slider.value = 0.5f;
    // Set by hand to fit the value: 0.5 of the 400 px track puts the centre at 100 + 200 = 300,
    // with 10 px on each side.
    slider.handleRect = {290, 100, 310, 140};

    Cursor(200, 120); // on the track, off the handle
    Keys({{1, 1}});
    Frame();
    // The click lands 100 px into the track: (200 - 100) / 400 = 0.25.
    EXPECT_FLOAT_EQ(slider.value, 0.25f);
    EXPECT_TRUE(slider.dragging);

    Cursor(260, 120, 60.0f); // 60 px of 400
    Keys({});
    Frame();
    // The drag adds the mouse delta to the value: 0.25 + 60 / 400 = 0.4.
    EXPECT_FLOAT_EQ(slider.value, 0.4f);
    Cursor(900, 900, 2000.0f); // far outside: the drag goes on and stops at 1
    Keys({});
    Frame();
    EXPECT_FLOAT_EQ(slider.value, 1.0f);
    Keys({{1, 0}});
    // The release frame still applies its movement before the drag ends: -4000 / 400 = -10, which
    // stops at 0.
    Cursor(900, 900, -4000.0f);
    Frame();
    EXPECT_FLOAT_EQ(slider.value, 0.0f);
    EXPECT_FALSE(slider.dragging) << "the release ends the drag";

    // A jump from here would give (300 - 100) / 400 = 0.5, so a value still at 0 shows that the
    // handle was picked up.
    Cursor(300, 120); // on the handle: picked up, no jump
    Keys({{1, 1}});
    Frame();
    EXPECT_FLOAT_EQ(slider.value, 0.0f);
    EXPECT_TRUE(slider.dragging);
}

TEST_F(UIEvents, DragOnATrackOfNoLengthLeavesTheValue) {
    struct Case {
        float start, end, width, refX;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Equal offsets, zero width, zero reference width and a NaN width each leave no usable length
    // to divide the 25 px by; the value must stay at 0.3 instead of becoming infinite or NaN.
    for (const Case c : {Case{0.5f, 0.5f, 400, 1920}, Case{0, 1, 0, 1920}, Case{0, 1, 400, 0}, Case{0, 1, nan, 1920}}) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.end << " " << c.width << " " << c.refX);
        const ecs::EntityId s = Make<UIComponent, SliderComponent, ButtonComponent>();
        Get<UIComponent>(s).Vector.z = c.width;
        Get<UIComponent>(s).RefRes.x = c.refX;
        SliderComponent& slider = Get<SliderComponent>(s);
        slider.startOffset = c.start;
        slider.endOffset = c.end;
        slider.value = 0.3f;
        slider.dragging = true;
        Cursor(10, 10, 25.0f);
        // State 2 without an earlier 1 is a hold, so the frame continues the drag set above and
        // does not count as a click.
        Keys({{1, 2}});
        Frame();
        EXPECT_FLOAT_EQ(slider.value, 0.3f);
        Keys({{1, 0}});
        Frame();
        EXPECT_FALSE(slider.dragging);
        // Removed before the next case, so that one slider exists at a time.
        w.DestroyEntity(s);
        w.Flush();
    }
}

// A click quicker than a frame: the press and the release both arrive before
// the next input poll. The input layer keeps the press for that poll, so the
// button is pressed once (down on that frame, released on the next).
TEST_F(UIEvents, AClickWhosePressAndReleaseFallBetweenTwoFramesPressesTheButtonOnce) {
    const ecs::EntityId b = MakeButton({100, 100, 300, 200}, 0);
    static Event::EventBus bus; // outlives the input system's hold on it
    input_test::FakeInputDevices platform;
    Tarnex::ReplayInputDevices replay(platform);
    Tarnex::InputSystem& input = Tarnex::g_InputSystem;
    input.SetDevices(&replay);
    input.Init(bus);
    using Kind = Tarnex::ReplayInputDevices::Kind;
    // The same spot as Cursor(150, 150), in screen pixels: (250, 980).
    replay.MouseTo(1, 100 + 150, 50 + 1080 - 150);
    replay.Add({3, Kind::KeyDown, Tarnex::LBUTTON, 0});
    replay.Add({3, Kind::KeyUp, Tarnex::LBUTTON, 0});
    std::vector<std::uint32_t> states;
    testing::internal::CaptureStdout();
    for (int frame = 1; frame <= 5; ++frame) {
        // The replay has to step before the input system polls, and the poll has to precede
        // Frame(), or the button would see the input a frame late. Frames count from 1, so the
        // events added for frame 3 show in the third state.
        replay.NextFrame();
        input.RollOver();
        input.Update();
        Frame();
        states.push_back(State(b));
    }
    testing::internal::GetCapturedStdout();
    // The input system is global but the replay is a local, so its pointer must be dropped before
    // the test returns.
    input.SetDevices(nullptr);
    EXPECT_THAT(states, testing::ElementsAre(1, 1, 5, 9, 1)) << "hovered, pressed, released";
    EXPECT_THAT(presses, testing::ElementsAre(b));
}

} // namespace
