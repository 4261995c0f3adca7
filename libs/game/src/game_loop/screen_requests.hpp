#pragma once

#include "ferrow/ui/screen_origin.hpp"
#include "ferrow/ui/screen_stack.hpp"
#include "ferrow/ui/ui_action.hpp"

// The actions that open or close a screen act on the stack the player saw
// when the key was pressed. However many presses land in one frame, each
// acts on the screen it was meant for: a close closes the screen that asked
// for it and no other, and a key meant for a screen that another screen has
// since covered opens nothing over it.
namespace ferrow::game::screen_requests {

// Whether the action opens or closes a screen.
[[nodiscard]] bool changes_screens(const ui::UiAction& action);

// Whether an action that opens a screen (or opens the pause menu by Escape)
// comes too late: the screen that queued it was on top then, and another
// screen has come on top since, in this frame (an earlier key of the frame
// opened it, or a reply did). Such a key acts on nothing. Closes are never
// late: they name the screen they close.
[[nodiscard]] bool outdated(const ui::ScreenStack& stack, const ui::UiAction& action);

// The close a screen asked for: that screen goes, wherever it stands now,
// and a close of a screen already gone does nothing. The bottom screen (the
// game screen, the sign-in screen) is never closed this way, as the window
// would then show nothing and answer no key. Without an origin, the top
// screen goes unless it is the bottom one.
void close_asking_screen(ui::ScreenStack& stack, ui::ScreenOrigin origin);

}  // namespace ferrow::game::screen_requests
