/*
 * Checks that only exact lowercase "light" and "dark" select a theme, while other text, even "
 * dark", gives 0.
 */
#include <gtest/gtest.h>

#include <utility>

#include "app/logic/theme_choice.h"

TEST(ThemeChoice, StoredTextToChoiceIsExact)
{
    const std::pair<const char*, int> cases[] = {
        {"light", 1}, {"dark", 2}, {"system", 0}, {"Dark", 0}, {"LIGHT", 0}, {"", 0}, {" dark", 0},
    };
    for (const auto& [text, choice] : cases)
        EXPECT_EQ(ThemeChoiceFromText(text), choice) << text;
}
