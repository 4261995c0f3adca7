#pragma once

#include "ferrow/shared/proto/recap_records.hpp"

namespace ferrow::session {

// The summary of a death, exactly as the server's PlayerDied message carries
// it: it travels unchanged from the message to the recap screen.
using DeathRecap = proto::server_msg::PlayerDied;
// The summary of an extraction, exactly as the server's PlayerExtracted message carries it.
using ExtractionRecap = proto::server_msg::PlayerExtracted;

}  // namespace ferrow::session
