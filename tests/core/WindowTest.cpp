/*
 * Drives the Window class through the platform's message layer on a real SDL window and compares
 * its state with what the platform and SDL report. The fixture makes a window for each test, then
 * destroys it, drains the messages and brings the cursor's display count back, since these outlive
 * a single window. Tests either send a message, which is handled before the call returns, or post
 * one and let PumpMessage or the polling loop pick it up.
 */
#include "core/Window.h"

#include "platform/Cursor.h"

#include "support/GlTestContext.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <gtest/gtest.h>

namespace {

using namespace platform;

// Runs the window's messages (and SDL's X11 events as they arrive).
int DispatchAll() {
    // Three rounds with a 20 ms wait each catch events that arrive late or are caused by handling
    // earlier ones. A pending Quit is taken from the queue too, so tests that look for one poll by
    // themselves instead.
    int count = 0;
    for (int round = 0; round < 3; ++round) {
        SDL_Delay(20);
        Message m;
        while (PollMessage(m)) {
            DispatchMessage(m);
            ++count;
        }
    }
    return count;
}

// Asks SDL and not the Window object, so the answer does not rest on the state under test.
bool Borderless(const Window& w) {
    return (SDL_GetWindowFlags(static_cast<SDL_Window*>(NativeWindow(w.GetHandle()))) & SDL_WINDOW_BORDERLESS) != 0;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        DispatchAll();
        // Read before Create, which raises the count by one.
        m_CursorCount = CursorDisplayCount();
        m_Window = std::make_unique<Window>("Velmorane", 0, 0, false);
        m_Window->Create();
        REQUIRE_DISPLAY(IsWindow(m_Window->GetHandle()), "no window: " << SDL_GetError());
        DispatchAll();
    }
    void TearDown() override {
        if (m_Window) {
            // Also runs after tests that have already closed their window, so Destroy must cope
            // with a window that is gone.
            m_Window->Destroy();
        }
        DispatchAll();
        // Each window raises the display count; without this loop it would climb from test to
        // test.
        while (CursorDisplayCount() > m_CursorCount) {
            ShowCursor(false);
        }
    }

    void Send(std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam) {
        SendMessage(m_Window->GetHandle(), id, wParam, lParam);
    }

    std::unique_ptr<Window> m_Window;
    int m_CursorCount = 0;
};

TEST_F(WindowTest, CreateMakesAFramedWindowTheSizeOfTheScreen) {
    const Window& w = *m_Window;
    EXPECT_EQ(w.GetTitle(), L"Velmorane");
    EXPECT_EQ(w.GetWidth(), ScreenWidth());
    EXPECT_EQ(w.GetHeight(), ScreenHeight());
    EXPECT_EQ(w.GetX(), 0);
    EXPECT_EQ(w.GetY(), 0);
    EXPECT_TRUE(w.IsRunning());
    EXPECT_FALSE(w.IsFullscreen());
    EXPECT_FALSE(Borderless(w));
    EXPECT_EQ(GetStyle(w.GetHandle()), style::Overlapped | style::Visible);
    int width = 0, height = 0;
    GetClientSize(w.GetHandle(), width, height);
    EXPECT_EQ(width, ScreenWidth());
    EXPECT_EQ(height, ScreenHeight());

    const WindowClass cls = w.GetWindowClass();
    EXPECT_EQ(cls.className, "QELEngine");
    // The expected style, menu and class name are literals, so a change in the registered class
    // shows up here.
    EXPECT_EQ(cls.style, 0x23u);
    EXPECT_EQ(cls.menuName, 101);
    EXPECT_EQ(cls.procedure, &Window::WindowProc);
    EXPECT_EQ(cls.instance, ProgramInstance());
    // Create shows the cursor once more.
    EXPECT_EQ(CursorDisplayCount(), m_CursorCount + 1);
}

TEST_F(WindowTest, ToggleFullscreenGoesBorderlessOverTheScreenAndBack) {
    Window& w = *m_Window;
    const WindowHandle h = w.GetHandle();
    WindowPlacement windowed;
    // Taken before the first switch, to compare with the placement after the way back.
    GetPlacement(h, windowed);

    w.ToggleFullscreen();
    DispatchAll();
    EXPECT_TRUE(w.IsFullscreen());
    EXPECT_TRUE(Borderless(w));
    // Only the bits that matter are masked, so other style bits may be set in full screen; after
    // the return the whole style must match.
    EXPECT_EQ(GetStyle(h) & (style::Caption | style::SizingFrame), 0u);
    EXPECT_NE(GetStyle(h) & style::Popup, 0u);
    EXPECT_EQ(GetExStyle(h), ex_style::Topmost);
    EXPECT_EQ(w.GetWidth(), ScreenWidth());
    EXPECT_EQ(w.GetHeight(), ScreenHeight());
    // Starts at -1, because an output left unwritten at 0 would pass the checks below.
    int x = -1, y = -1;
    GetClientPosition(h, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    // Back: the framed window at (0, 0) with the screen's size.
    w.ToggleFullscreen();
    DispatchAll();
    EXPECT_FALSE(w.IsFullscreen());
    EXPECT_FALSE(Borderless(w));
    EXPECT_EQ(GetStyle(h), style::Overlapped | style::Visible);
    EXPECT_EQ(GetExStyle(h), 0u);
    WindowPlacement restored;
    GetPlacement(h, restored);
    EXPECT_EQ(restored, windowed);
    EXPECT_EQ(w.GetWidth(), ScreenWidth());

    // The styles saved at the first switch are the ones every restore uses.
    SetStyle(h, style::Caption | style::SystemMenu);
    w.ToggleFullscreen();
    EXPECT_TRUE(Borderless(w));
    w.ToggleFullscreen();
    // The caption and system menu set just above are gone again: a style changed between two
    // switches does not survive the round trip.
    EXPECT_EQ(GetStyle(h), style::Overlapped | style::Visible);
}

TEST(WindowCreateTest, AFullScreenWindowEntersFullScreenAtCreation) {
    Window w("Velmorane", 0, 0, true);
    w.Create();
    REQUIRE_DISPLAY(IsWindow(w.GetHandle()), "no window: " << SDL_GetError());
    EXPECT_TRUE(w.IsFullscreen());
    EXPECT_TRUE(Borderless(w));
    EXPECT_NE(GetStyle(w.GetHandle()) & style::Maximized, 0u);
    // There is no fixture here, so the test cleans up itself; the ShowCursor(false) balances the
    // one show done by Create.
    w.Destroy();
    DispatchAll();
    ShowCursor(false);
}

TEST_F(WindowTest, CloseStopsTheWindowAndAsksToQuit) {
    Send(msg::Close, 0, 0);
    EXPECT_FALSE(m_Window->IsRunning());
    EXPECT_FALSE(IsWindow(m_Window->GetHandle())); // the default handling destroys it
    // Counted and not just noticed, so a second Quit from the same close would fail the test.
    int quits = 0;
    Message m;
    while (PollMessage(m)) {
        quits += m.id == msg::Quit ? 1 : 0;
    }
    EXPECT_EQ(quits, 1);
}

TEST_F(WindowTest, MessagesUpdateSizePositionAndFocus) {
    // Each coordinate travels as a 16-bit word: -50 is packed as 0xFFCE and has to be
    // sign-extended when read, or X would become 65486.
    Send(msg::Move, 0, PackWords(-50, 20)); // left of the primary screen
    EXPECT_EQ(m_Window->GetX(), -50);
    EXPECT_EQ(m_Window->GetY(), 20);
    // Here the word must not be sign-extended: 40000 is 0x9C40, which would read as -25536.
    Send(msg::Size, size_kind::Restored, PackWords(800, 40000)); // sizes are unsigned words
    EXPECT_EQ(m_Window->GetWidth(), 800);
    EXPECT_EQ(m_Window->GetHeight(), 40000);
    // Two different messages drive the same focus flag: Activate with 0 clears it and ActivateApp
    // with 1 sets it.
    Send(msg::Activate, 0, 0);
    EXPECT_FALSE(m_Window->IsFocused());
    Send(msg::ActivateApp, 1, 0);
    EXPECT_TRUE(m_Window->IsFocused());
    // Command 40000 leaves the window as it is, while 40001 destroys it.
    Send(msg::Command, 40000, 0);
    EXPECT_TRUE(IsWindow(m_Window->GetHandle()));
    EXPECT_TRUE(m_Window->IsRunning());
    Send(msg::Command, 40001, 0);
    EXPECT_FALSE(IsWindow(m_Window->GetHandle()));
    EXPECT_FALSE(m_Window->IsRunning()); // destroying the window stops it too
}

TEST_F(WindowTest, AQuitTakenByPumpMessageStopsTheWindow) {
    PostQuit(0); // as SIGTERM does through SDL
    // Real X events may come first; the quit comes once they are handled.
    for (int i = 0; i < 100 && m_Window->IsRunning(); ++i) {
        // Each call handles one message, so the limit of 100 leaves room for events ahead of the
        // Quit and ends the loop if it never comes.
        m_Window->PumpMessage();
    }
    EXPECT_FALSE(m_Window->IsRunning());
    // and stays pending for the loop that drains the queue
    bool quit = false;
    Message m;
    while (PollMessage(m)) {
        // Once seen, the Quit stays noted while the rest of the queue is drained.
        quit = quit || m.id == msg::Quit;
    }
    EXPECT_TRUE(quit);
}

TEST_F(WindowTest, PumpMessageHandlesOneMessageAtATime) {
    PostMessage(m_Window->GetHandle(), msg::Move, 0, PackWords(5, 6));
    PostMessage(m_Window->GetHandle(), msg::Move, 0, PackWords(7, 8));
    // SetUp has drained the queue, so the first posted move is expected next. X must be 5 here; 7
    // would mean that one call took both messages.
    m_Window->PumpMessage();
    EXPECT_EQ(m_Window->GetX(), 5);
    m_Window->PumpMessage();
    EXPECT_EQ(m_Window->GetX(), 7);
}

TEST_F(WindowTest, ImGuisSdlBackEndSeesTheWindowsEvents) {
    ImGuiContext* context = ImGui::CreateContext();
    // Keeps ImGui from reading or writing its settings file during the test.
    ImGui::GetIO().IniFilename = nullptr;
    ASSERT_TRUE(ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(NativeWindow(m_Window->GetHandle())), nullptr));
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The text event carries the id of this window, as a real key press in it would.
    e.text.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(NativeWindow(m_Window->GetHandle())));
    SDL_strlcpy(e.text.text, "q", sizeof e.text.text);
    // SDL copies the event into its queue; DispatchAll then carries it through the window's
    // messages to ImGui's back end.
    SDL_PushEvent(&e);
    DispatchAll();
    const ImVector<ImWchar>& chars = ImGui::GetIO().InputQueueCharacters;
    ASSERT_EQ(chars.Size, 1);
    EXPECT_EQ(chars[0], 'q');
    // The back end belongs to the current context, so it is shut down before the context is
    // destroyed.
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context);
}

} // namespace
