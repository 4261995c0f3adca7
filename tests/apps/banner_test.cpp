/*
 * Pins the banner text exactly, including its version line and closing blank line.
 */
#include "banner.hpp"

#include <gtest/gtest.h>

TEST(BannerTest, FourLines) {
  EXPECT_EQ(ferrow::app::banner_text(),
            "========================================\n"
            "   Ferrow Client v0.3.2\n"
            "========================================\n"
            "\n");
}
