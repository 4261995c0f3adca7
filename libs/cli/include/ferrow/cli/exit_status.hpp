#pragma once

// The client's exit statuses besides its command line's (CLI11's own: 0 after
// the help, its error's status for a refused command line).
namespace ferrow::cli {

// The player left: the window closed, or Exit Game.
inline constexpr int kExitClosed = 0;
// The update gate refused the launch (an update key that cannot be read, a
// manifest that fails its signature or is too new).
inline constexpr int kExitLaunchRefused = 1;
// A file the command line names cannot serve (checked at start, before the
// window opens): the trusted authorities' file is no regular readable file
// holding a PEM certificate, or the update key's is no regular readable file.
// Not CLI11's refusal of the command line: the words are right, the file they
// name is not.
inline constexpr int kExitUnusableFile = 2;
// The X display was lost under the client (an X protocol error, such as its
// window destroyed from outside, or a broken connection to the X server); the
// client ended in order, its network work stopped first.
inline constexpr int kExitDisplayLost = 3;

}  // namespace ferrow::cli
