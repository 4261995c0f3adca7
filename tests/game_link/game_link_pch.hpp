#pragma once

// Parsed once for the game link's tests: what most of them include.
#include <gtest/gtest.h>

#include "ferrow/tools/join_scenario.hpp"
#include "link_support.hpp"
