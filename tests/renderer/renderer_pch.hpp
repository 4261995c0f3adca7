#pragma once

// Parsed once for the renderer tests: what most of them include.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/recording_canvas.hpp"
