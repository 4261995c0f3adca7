#pragma once

#include <memory>

#include "ferrow/ui/screen_factory.hpp"

// The screens of the client: every screen request builds its real screen.
namespace ferrow::app {

// Hands `registry` the constructor of every screen the client shows.
void register_client_screens(ui::ScreenRegistry& registry);

// The game loop's screen factory in the client. Every request type has a
// constructor (checked when the factory is made), so no stand-in ever shows.
class ClientScreens final : public ui::ScreenFactory {
 public:
  // Ends the program when a request type has no constructor.
  ClientScreens();

  [[nodiscard]] std::unique_ptr<ui::Screen> make(ui::ScreenRequest request) override;

 private:
  ui::ScreenRegistry registry_;
};

}  // namespace ferrow::app
