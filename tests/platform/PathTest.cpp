/*
 * Checks that paths are rewritten with single forward slashes and compared in that form, by text
 * alone.
 */
#include "platform/Path.h"

#include <gtest/gtest.h>

TEST(PathTest, NormalisesSeparatorsToOneForm) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A run of separators of either kind shrinks to one slash, also at the start, and a trailing
    // one is kept. The parts . and .. are not resolved.
    const Case cases[] = {
        {"Resources\\Settings\\Settings.json", "Resources/Settings/Settings.json"},
        {"Resources/Prefabs\\Doors/Door.prefab", "Resources/Prefabs/Doors/Door.prefab"},
        {"Resources\\\\Scene//\\x.scene", "Resources/Scene/x.scene"},
        {"\\\\root\\a", "/root/a"},
        {"Resources\\Sounds\\Voice lines\\", "Resources/Sounds/Voice lines/"},
        {"../CompiledResources/./a.bin", "../CompiledResources/./a.bin"},
        {"Textures\\SceneLoading.PNG", "Textures/SceneLoading.PNG"}, // case is kept
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::NormalisePath(c.in), c.out) << c.in;
}

TEST(PathTest, ComparesByNormalisedText) {
    EXPECT_TRUE(platform::SamePath("Resources\\Scene\\Logo.scene", "Resources/Scene//Logo.scene"));
    EXPECT_FALSE(platform::SamePath("Resources/Scene/logo.scene", "Resources/Scene/Logo.scene"));
    // On POSIX a backslash is an ordinary file name character, so without the conversion
    // filename() would return the whole string.
    EXPECT_EQ(platform::ToFilesystemPath("Resources\\Fonts\\a.ttf").filename(), "a.ttf");
    EXPECT_EQ(platform::ToFilesystemPath("Resources\\Fonts\\a.ttf").parent_path(), "Resources/Fonts");
}
