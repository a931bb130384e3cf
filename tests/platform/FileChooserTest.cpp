// The desktop file chooser's process layer: arguments reach the program as
// they are (no shell), failures give nothing, and no display means no dialog.

#include "platform/FileChooser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

TEST(FileChooserTest, ArgumentsReachTheProgramUntouchedAndFailuresGiveNothing) {
    // A shell would expand, split or redirect parts of this text, so getting it back unchanged
    // shows that none was involved. printf with %s adds no newline, so the output can be compared
    // as it is.
    const std::string hostile = "$(touch /tmp/never); `id` | ; > x \"'";
    EXPECT_EQ(platform::RunForOutput({"printf", "%s", hostile}), hostile);
    // A missing program, a failing exit status and an empty argument list all give nullopt, not an
    // empty string.
    EXPECT_EQ(platform::RunForOutput({"velmorane-no-such-program"}), std::nullopt);
    EXPECT_EQ(platform::RunForOutput({"false"}), std::nullopt);
    EXPECT_EQ(platform::RunForOutput({}), std::nullopt);

    const auto arguments = platform::DesktopFileChooserArguments("/content/Resources/Models");
    ASSERT_FALSE(arguments.empty());
    EXPECT_EQ(arguments.front(), "zenity");
    // The folder is passed in without a trailing slash and the argument gains one.
    EXPECT_EQ(arguments.back(), "--filename=/content/Resources/Models/") << "opens the folder itself";
}

TEST(FileChooserTest, WithoutADisplayNoDialogIsStarted) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // The values are copied before unsetenv, which may invalidate the pointers getenv returned.
    const std::optional<std::string> savedDisplay = display ? std::optional<std::string>(display) : std::nullopt;
    const std::optional<std::string> savedWayland = wayland ? std::optional<std::string>(wayland) : std::nullopt;
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(platform::RunDesktopFileChooser("/tmp"), std::nullopt);
    // Later tests in the same process may need the display, so a variable that was set comes back
    // and one that was not stays unset.
    if (savedDisplay)
        setenv("DISPLAY", savedDisplay->c_str(), 1);
    if (savedWayland)
        setenv("WAYLAND_DISPLAY", savedWayland->c_str(), 1);
}

} // namespace
