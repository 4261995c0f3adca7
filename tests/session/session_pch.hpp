#pragma once

// Parsed once for the session's tests: what most of them include.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/session/client_event.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/common.hpp"
#include "ferrow/shared/proto/entity_snapshots.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/wire/codec.hpp"
