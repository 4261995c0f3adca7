#pragma once

// Parsed once for the platform's tests: what most of them include.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/platform/desktop_platform.hpp"
#include "ferrow/platform/runtime.hpp"
#include "ferrow/test_support/wait.hpp"
