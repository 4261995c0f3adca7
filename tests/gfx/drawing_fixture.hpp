#pragma once

// The drawing fixture lives in test support now; this name stays for tests that
// include it by its old path.
#include "ferrow/test_support/drawing_test.hpp"
