#pragma once

// Parsed once for the screen tests: what nearly every one of them includes.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "station_test_support.hpp"
