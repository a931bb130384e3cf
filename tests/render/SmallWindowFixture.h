#pragma once

#include "platform/Messages.h"
#include "platform/Window.h"

#include "support/GlTestContext.h"

#include <gtest/gtest.h>

// A small borderless window of the test's own for each test, registered under
// the test suite's name; a context can be made on it. Without a display the
// test is skipped (or fails when CI=true).
class SmallWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::WindowClass cls;
        cls.procedure = &Procedure;
        cls.className = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        platform::RegisterWindowClass(cls);
        m_Window = platform::CreateWindow(0, cls.className, L"gl", platform::style::Popup, 0, 0, 64, 32, nullptr);
        REQUIRE_DISPLAY(m_Window != platform::kNoWindow, "no window");
    }
    void TearDown() override { platform::DestroyWindow(m_Window); }

    platform::WindowHandle m_Window = platform::kNoWindow;

private:
    static std::intptr_t Procedure(const platform::Message& message) { return platform::DefaultProcedure(message); }
};
