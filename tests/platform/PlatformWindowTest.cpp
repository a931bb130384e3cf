/*
 * Opens a real window and checks the messages, keyboard state, placement and cursor behaviour that
 * the platform layer makes from SDL's. Most tests push hand-made SDL events, poll the resulting
 * messages and check their order and packed parameters. A recording window procedure sees only
 * what is dispatched or sent, which the close test uses. The message queue, the noted key presses
 * and the cursor count outlive a single window, so tests drain or restore them. Real events may
 * mix in, so the polled list is filtered before it is indexed.
 */
#include "platform/Cursor.h"
#include "platform/GLContext.h"
#include "platform/Keys.h"
#include "platform/Messages.h"
#include "platform/Window.h"

#include "support/GlTestContext.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace platform;

// Global because the window procedure is a plain function with no fixture to write to; SetUp and
// TearDown empty it.
std::vector<Message> g_Received;

std::intptr_t RecordingProcedure(const Message& message) {
    // Recorded before the default handling, which may cause further messages: a close destroys the
    // window, and its destroy message must come second in the list.
    g_Received.push_back(message);
    return DefaultProcedure(message);
}

// Polls every pending message, letting SDL's X11 events arrive first.
std::vector<Message> PollAll(bool dispatch) {
    std::vector<Message> all;
    // X events arrive asynchronously, so one pass could find the queue empty too early. Three
    // rounds wait at least 60 ms in all.
    for (int round = 0; round < 3; ++round) {
        SDL_Delay(20);
        Message m;
        while (PollMessage(m)) {
            all.push_back(m);
            // Without dispatching, messages are only taken off the queue and returned, and the
            // window procedure never sees them.
            if (dispatch) {
                DispatchMessage(m);
            }
        }
    }
    return all;
}

// The messages that pass a test: real X events (focus, pointer, exposure)
// may arrive at any time while other tests share the display.
template <typename Keep>
std::vector<Message> Only(const std::vector<Message>& all, Keep keep) {
    // The order of arrival is kept, because the tests index into the result.
    std::vector<Message> kept;
    for (const Message& m : all) {
        if (keep(m)) {
            kept.push_back(m);
        }
    }
    return kept;
}

bool IsKey(const Message& m) {
    // The system variants belong here because a key pressed with Alt held arrives as one.
    return m.id == msg::KeyDown || m.id == msg::KeyUp || m.id == msg::SysKeyDown || m.id == msg::SysKeyUp;
}

// A window of a recording class on the X server (Xvfb in the test run).
class PlatformWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowClass cls;
        cls.procedure = &RecordingProcedure;
        cls.className = "PlatformWindowTest";
        RegisterWindowClass(cls);
        // Position (10, 20) and size 200 by 100 are relied on by the placement and cursor clip
        // tests.
        m_Window = CreateWindow(0, cls.className, L"platform test", style::Overlapped | style::Visible, 10, 20, 200,
                                100, &m_Window);
        REQUIRE_DISPLAY(m_Window != kNoWindow, "no window: " << SDL_GetError());
        // Creating a window brings messages of its own; they are thrown away so that a test starts
        // with an empty queue and record.
        PollAll(false);
        g_Received.clear();
    }
    void TearDown() override {
        // A test may have closed the window already; destroying a dead handle just returns false.
        DestroyWindow(m_Window);
        PollAll(false);
        g_Received.clear();
    }

    // SDL events name their window by SDL's numeric id, not by the platform handle.
    Uint32 SdlId() const { return SDL_GetWindowID(static_cast<SDL_Window*>(NativeWindow(m_Window))); }

    // SDL copies the event into its queue and returns 1 when it was added; 0 would mean an event
    // filter dropped it.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }

    // Pushing an event does not change SDL's own record of which keys are down. Tests of the
    // keyboard state depend on this: a key pushed here is not held as far as SDL knows.
    void PushKey(Uint32 type, SDL_Scancode sc, Uint16 mod, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SdlId();
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.scancode = sc;
        e.key.keysym.mod = mod;
        Push(e);
    }

    WindowHandle m_Window = kNoWindow;
};

TEST_F(PlatformWindowTest, KeyEventsBecomeKeyMessagesWithVirtualKeysAndFlags) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_NONE);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_NONE, 1);
    PushKey(SDL_KEYUP, SDL_SCANCODE_A, KMOD_NONE);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RCTRL, KMOD_RCTRL);
    const std::vector<Message> all = Only(PollAll(false), IsKey);
    ASSERT_EQ(all.size(), 5u);
    for (const Message& m : all) {
        EXPECT_EQ(m.window, m_Window);
        // Each of these messages is the first from its SDL event, so it carries a pointer to it.
        EXPECT_NE(m.native, nullptr);
    }
    EXPECT_EQ(all[0].id, msg::KeyDown);
    EXPECT_EQ(all[0].wParam, 'A');
    // A first press has no flags, the repeat adds WasDown, and the release has both WasDown and
    // Released.
    EXPECT_EQ(all[0].lParam, 1);
    EXPECT_EQ(all[1].lParam, 1 | key_flags::WasDown);
    EXPECT_EQ(all[2].id, msg::KeyUp);
    EXPECT_EQ(all[2].lParam, 1 | key_flags::WasDown | key_flags::Released);
    // Alt+Enter arrives as a system key.
    EXPECT_EQ(all[3].id, msg::SysKeyDown);
    EXPECT_EQ(all[3].wParam, 13u);
    // The flag comes from the modifier bits of the Enter event itself, since no Alt press was
    // pushed.
    EXPECT_EQ(all[3].lParam, 1 | key_flags::AltHeld);
    // Modifiers arrive side-less, the right-hand ones flagged extended.
    EXPECT_EQ(all[4].wParam, 0x11u);
    EXPECT_EQ(all[4].lParam, 1 | key_flags::Extended);
}

// A tap and a click that come and go between two reads of the keyboard state
// read as down once and up in the read after; a held key reads as it did.
TEST_F(PlatformWindowTest, PressesBetweenTwoReadsCountOnceWithoutChangingHeldKeys) {
    KeyboardState state{};
    GetKeyboardState(state); // forgets what earlier tests pressed
    // Both halves of each tap are queued before the next read, and SDL's device state never shows
    // the key down, so only a remembered press can make it read as down.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_NONE);
    PushKey(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_NONE);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, KMOD_NONE);
    PushKey(SDL_KEYUP, SDL_SCANCODE_LSHIFT, KMOD_NONE);
    // A is not really down, so if repeats were noted as presses it would wrongly read as held
    // below.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_NONE, 1); // a repeat of a held key is no press
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SdlId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        Push(e);
    }
    PollAll(false);
    ASSERT_TRUE(GetKeyboardState(state));
    // Only the high bit is compared, as the low bit may carry a toggle.
    EXPECT_EQ(state[vk::Enter] & 0x80, 0x80);
    EXPECT_EQ(state[vk::LeftButton] & 0x80, 0x80);
    EXPECT_EQ(state[vk::LeftShift] & 0x80, 0x80);
    EXPECT_EQ(state[vk::Shift] & 0x80, 0x80) << "the side-less code with its side";
    EXPECT_EQ(state['A'] & 0x80, 0) << "a repeat alone does not press";
    // The first read used up the noted presses, and no key is physically held, so all of them are
    // up again.
    ASSERT_TRUE(GetKeyboardState(state));
    EXPECT_EQ(state[vk::Enter] & 0x80, 0) << "up in the read after";
    EXPECT_EQ(state[vk::LeftButton] & 0x80, 0);
    EXPECT_EQ(state[vk::Shift] & 0x80, 0);
}

TEST(KeyLatchTest, MarksNotedKeysOnceAndLeavesTheRestOfTheState) {
    KeyLatch latch;
    KeyboardState state{};
    state[vk::CapsLock] = 0x01;
    // Space is both held and noted, and must end as the plain held value, not as something added
    // up.
    state[vk::Space] = 0x80; // held
    latch.NoteDown(vk::Escape);
    latch.NoteDown(vk::Space);
    latch.Apply(state);
    EXPECT_EQ(state[vk::Escape], 0x80);
    EXPECT_EQ(state[vk::Space], 0x80);
    EXPECT_EQ(state[vk::CapsLock], 0x01);
    // Stands for a fresh read with nothing held: any mark found after the second Apply could come
    // only from a press the latch had kept.
    state.fill(0);
    latch.Apply(state);
    EXPECT_EQ(state[vk::Escape], 0) << "a noted press counts in one read only";
}

TEST_F(PlatformWindowTest, MouseAndTextEventsPackTheirParameters) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SdlId();
    e.button.button = SDL_BUTTON_X2;
    e.button.x = 7;
    e.button.y = 300;
    Push(e);
    // SDL_Event is a union, so it is zeroed between events to keep the fields of one from showing
    // up in the next.
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SdlId();
    e.motion.x = -3; // outside the client area while captured
    e.motion.y = 12;
    e.motion.state = SDL_BUTTON_LMASK | SDL_BUTTON_RMASK;
    Push(e);
    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = SdlId();
    e.wheel.y = -2;
    Push(e);
    e = {};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SdlId();
    SDL_strlcpy(e.text.text, "\xC3\xA9\xF0\x9F\x98\x80", sizeof e.text.text); // é, then U+1F600
    Push(e);

    // The real pointer may move during the test, so a move counts only with the exact position
    // pushed above.
    const std::vector<Message> all = Only(PollAll(false), [](const Message& m) {
        return m.id == msg::ExtraButtonDown || m.id == msg::MouseWheel || m.id == msg::Char ||
               (m.id == msg::MouseMove && m.lParam == PackWords(-3, 12));
    });
    // One button, one move and one wheel message, and three for the text: é takes one UTF-16 unit
    // and U+1F600 two.
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[0].id, msg::ExtraButtonDown);
    EXPECT_EQ(HighWord(all[0].wParam), 2);
    EXPECT_EQ(LowWord(static_cast<std::uintptr_t>(all[0].lParam)), 7);
    // 300 does not fit in a byte, which shows that each coordinate has a full 16-bit word.
    EXPECT_EQ(HighWord(static_cast<std::uintptr_t>(all[0].lParam)), 300);

    EXPECT_EQ(all[1].id, msg::MouseMove);
    // Masked so that any other bits in wParam do not matter.
    EXPECT_EQ(all[1].wParam & (mouse_keys::Left | mouse_keys::Right | mouse_keys::Middle),
              mouse_keys::Left | mouse_keys::Right);
    // LowWord gives the bits without a sign, 65533 here; the cast brings back -3.
    EXPECT_EQ(static_cast<std::int16_t>(LowWord(static_cast<std::uintptr_t>(all[1].lParam))), -3);

    EXPECT_EQ(all[2].id, msg::MouseWheel);
    // Each notch counts 120, so -2 becomes -240.
    EXPECT_EQ(static_cast<std::int16_t>(HighWord(all[2].wParam)), -240);

    // Text arrives as UTF-16 code units; only the first carries the event.
    EXPECT_EQ(all[3].id, msg::Char);
    EXPECT_EQ(all[3].wParam, 0xE9u);
    EXPECT_NE(all[3].native, nullptr);
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, are added to 0xD800 and its lower
    // ten, 0x200, to 0xDC00, giving D83D and DE00.
    EXPECT_EQ(all[4].wParam, 0xD83Du);
    EXPECT_EQ(all[5].wParam, 0xDE00u);
    EXPECT_EQ(all[4].native, nullptr);
    EXPECT_EQ(all[5].native, nullptr);
}

TEST_F(PlatformWindowTest, WindowEventsBecomeCloseSizeMoveAndActivation) {
    const auto windowEvent = [this](Uint8 kind, int a, int b) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SdlId();
        e.window.event = kind;
        e.window.data1 = a;
        e.window.data2 = b;
        Push(e);
    };
    windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1920, 1080);
    windowEvent(SDL_WINDOWEVENT_MOVED, -100, 5);
    // Losing the focus yields two messages, Activate and then ActivateApp, both with wParam 0.
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST, 0, 0);
    windowEvent(SDL_WINDOWEVENT_CLOSE, 0, 0);
    const std::vector<Message> all = Only(PollAll(false), [](const Message& m) {
        return (m.id == msg::Size && m.lParam == PackWords(1920, 1080)) ||
               (m.id == msg::Move && m.lParam == PackWords(-100, 5)) ||
               ((m.id == msg::Activate || m.id == msg::ActivateApp) && m.wParam == 0) || m.id == msg::Close;
    });
    // Other tests share the display, so real focus changes may add activation
    // messages of their own: look for ours between the move and the close.
    const auto at = [&](std::size_t from, auto pred) {
        // Gives an index, or all.size() when nothing matches, so the callers check it before they
        // index or search on from it.
        return static_cast<std::size_t>(std::find_if(all.begin() + from, all.end(), pred) - all.begin());
    };
    const std::size_t size = at(0, [](const Message& m) { return m.id == msg::Size; });
    ASSERT_LT(size, all.size());
    // Each search starts at the previous find, so these checks also prove the order of the
    // messages.
    const std::size_t move = at(size, [](const Message& m) { return m.id == msg::Move; });
    ASSERT_LT(move, all.size());
    EXPECT_EQ(static_cast<std::int16_t>(LowWord(static_cast<std::uintptr_t>(all[move].lParam))), -100);
    const std::size_t activate = at(move, [](const Message& m) { return m.id == msg::Activate; });
    // One more than the index must be in range, because the entry after it is read too.
    ASSERT_LT(activate + 1, all.size());
    EXPECT_EQ(all[activate].wParam, 0u);
    EXPECT_NE(all[activate].native, nullptr);
    EXPECT_EQ(all[activate + 1].id, msg::ActivateApp);
    EXPECT_EQ(all[activate + 1].native, nullptr); // the event went with the first message
    const std::size_t close = at(activate, [](const Message& m) { return m.id == msg::Close; });
    EXPECT_LT(close, all.size());
    EXPECT_EQ(at(0, [](const Message& m) { return m.id == msg::Close; }), close) << "one close only";
}

TEST_F(PlatformWindowTest, QuitRequestsCoalesceAndComeAfterOtherMessages) {
    // Three quit requests go in, two of them before the command. One quit comes out, after the
    // command, with the exit code of the last PostQuit, 0 and not 3.
    PostQuit(3);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    PostMessage(m_Window, msg::Command, 1, 0);
    PostQuit(0);
    const std::vector<Message> all =
        Only(PollAll(false), [](const Message& m) { return m.id == msg::Command || m.id == msg::Quit; });
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].id, msg::Command);
    EXPECT_EQ(all[1].id, msg::Quit);
    // A quit concerns the whole program, so it names no window.
    EXPECT_EQ(all[1].window, kNoWindow);
    EXPECT_EQ(all[1].wParam, 0u);
}

TEST_F(PlatformWindowTest, CloseDestroysTheWindowAndItsHandleDiesHarmlessly) {
    // Posting only queues the message, while sending runs the window procedure at once, so the
    // window is gone before this command is ever polled.
    PostMessage(m_Window, msg::Command, 2, 0);
    SendMessage(m_Window, msg::Close, 0, 0);
    EXPECT_EQ(g_Received.size(), 2u); // close, then destroy
    // Stops the test before it indexes a list that is too short.
    ASSERT_GE(g_Received.size(), 2u);
    EXPECT_EQ(g_Received[0].id, msg::Close);
    EXPECT_EQ(g_Received[1].id, msg::Destroy);
    EXPECT_FALSE(IsWindow(m_Window));
    // The message posted before the window went is dropped with it.
    g_Received.clear();
    // Dispatches this time, so a command that survived the window would show up in the record.
    PollAll(true);
    EXPECT_TRUE(g_Received.empty());

    int w = 0, h = 0;
    // From here on, calls with the dead handle must report failure through false, 0 or null.
    EXPECT_FALSE(GetClientSize(m_Window, w, h));
    EXPECT_FALSE(ShowWindow(m_Window, ShowCommand::Show));
    EXPECT_EQ(GetStyle(m_Window), 0u);
    EXPECT_FALSE(SwapBuffers(GetDeviceContext(m_Window)));
    EXPECT_FALSE(static_cast<bool>(GetDeviceContext(m_Window)));
    EXPECT_EQ(NativeWindow(m_Window), nullptr);
    EXPECT_FALSE(DestroyWindow(m_Window));
}

TEST_F(PlatformWindowTest, BorderlessMaximizeCoversTheScreenAndRestoreGoesBack) {
    WindowPlacement before;
    ASSERT_TRUE(GetPlacement(m_Window, before));
    EXPECT_EQ(before.showCommand, ShowCommand::ShowNormal);
    // The rectangle holds edges, not a size: 10 + 200 = 210 and 20 + 100 = 120.
    EXPECT_EQ(before.normalPosition, (Rect{10, 20, 210, 120}));
    EXPECT_EQ(GetStyle(m_Window), style::Overlapped | style::Visible);

    // The style changes first, because a popup has no frame and its maximized client area can then
    // fill the whole screen.
    SetStyle(m_Window, style::Popup | style::Visible);
    EXPECT_TRUE(ShowWindow(m_Window, ShowCommand::ShowMaximized));
    auto* sdl = static_cast<SDL_Window*>(NativeWindow(m_Window));
    EXPECT_NE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_BORDERLESS, 0u);
    // The position starts at -1, so reading 0 proves that the call wrote it.
    int x = -1, y = -1, w = 0, h = 0;
    GetClientPosition(m_Window, x, y);
    GetClientSize(m_Window, w, h);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, ScreenWidth());
    EXPECT_EQ(h, ScreenHeight());
    // The Maximized bit was not in the style set above; showing the window added it.
    EXPECT_EQ(GetStyle(m_Window), style::Popup | style::Visible | style::Maximized);

    WindowPlacement maximized;
    GetPlacement(m_Window, maximized);
    EXPECT_EQ(maximized.showCommand, ShowCommand::ShowMaximized);
    // While maximized, the placement still remembers the earlier rectangle, which is what the
    // later restore goes back to.
    EXPECT_EQ(maximized.normalPosition, before.normalPosition);

    // Size messages follow the change.
    bool sawScreenSize = false;
    for (const Message& m : PollAll(false)) {
        sawScreenSize = sawScreenSize || (m.id == msg::Size && m.lParam == PackWords(ScreenWidth(), ScreenHeight()));
    }
    EXPECT_TRUE(sawScreenSize);

    SetStyle(m_Window, style::Overlapped);
    ShowWindow(m_Window, ShowCommand::ShowNormal);
    EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_BORDERLESS, 0u);
    WindowPlacement after;
    GetPlacement(m_Window, after);
    // Compares the whole placement, so both the show state and the rectangle must have come back.
    EXPECT_EQ(after, before);
}

TEST_F(PlatformWindowTest, CursorVisibilityFollowsTheDisplayCounter) {
    // The count outlives this test and may start anywhere, so it is saved here and brought back at
    // the end.
    const int start = CursorDisplayCount();
    // Bring the count to 0: shown.
    while (CursorDisplayCount() < 0) {
        ShowCursor(true);
    }
    // Each call moves the count by one, so a loop in either direction reaches 0 from any start.
    while (CursorDisplayCount() > 0) {
        ShowCursor(false);
    }
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    // ShowCursor returns the new count, and the cursor is visible while that is 0 or more.
    EXPECT_EQ(ShowCursor(true), 1);
    EXPECT_EQ(ShowCursor(false), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    EXPECT_EQ(ShowCursor(false), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(ShowCursor(false), -2);
    EXPECT_EQ(ShowCursor(true), -1); // one show does not undo two hides
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    // Someone else showing SDL's cursor is overruled by the counter.
    SDL_ShowCursor(SDL_ENABLE);
    // The count is still -1 here, so applying it hides the cursor again without changing the
    // count.
    ApplyCursorVisibility();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    while (CursorDisplayCount() < start) {
        ShowCursor(true);
    }
    while (CursorDisplayCount() > start) {
        ShowCursor(false);
    }
}

TEST_F(PlatformWindowTest, CursorMovesToAScreenPosition) {
    ASSERT_TRUE(SetCursorPos(50, 60));
    // Lets SDL take in the events caused by the move before the position is read.
    SDL_PumpEvents();
    int x = 0, y = 0;
    ASSERT_TRUE(GetCursorPos(x, y));
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 60);
    // Given as edges in screen coordinates. Less the window's corner at (10, 20), the top left
    // becomes (10, 10), and the size is 120 - 20 = 100 by 90 - 30 = 60.
    const Rect clip{20, 30, 120, 90};
    EXPECT_TRUE(ClipCursor(&clip));
    const SDL_Rect* r = SDL_GetWindowMouseRect(static_cast<SDL_Window*>(NativeWindow(m_Window)));
    ASSERT_NE(r, nullptr); // in client coordinates of the window at (10, 20)
    EXPECT_EQ(r->x, 10);
    EXPECT_EQ(r->y, 10);
    EXPECT_EQ(r->w, 100);
    EXPECT_EQ(r->h, 60);
    // Null lifts the limit. The rectangle is then asked for again, because the earlier pointer
    // belongs to SDL and says nothing about the new state.
    EXPECT_TRUE(ClipCursor(nullptr));
    EXPECT_EQ(SDL_GetWindowMouseRect(static_cast<SDL_Window*>(NativeWindow(m_Window))), nullptr);
}

} // namespace
