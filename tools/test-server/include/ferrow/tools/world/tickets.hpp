#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/shared/result.hpp"

// The tickets of the loopback world. The instance router signs each ticket it
// hands out with a key it shares with the game server; the game server admits
// a client whose Connect carries a ticket with a good signature, not yet
// expired and not used before. A ticket names the player and the instance:
//
//   v1.<payload as hex>.<HMAC-SHA256 of "v1.<payload as hex>" as hex>
//
// with the payload a JSON object: {"player": u64, "name": text, "instance":
// "hideout" or "raid", "loadout": "starter" or "custom", "map": text,
// "region": u64 (0: the map's default), "expires": unix seconds, "nonce": text}
// and, for a hideout that is not the player's own (a party member following
// the leader), "host": u64 and "host_name": text.
namespace ferrow::tools::world {

enum class InstanceKind : std::uint8_t { Hideout, Raid };

struct Ticket {
  std::uint64_t player_id = 0;
  std::string display_name;
  InstanceKind instance = InstanceKind::Hideout;
  bool starter_loadout = true;
  std::string map;
  std::uint64_t region = 0;
  std::uint64_t expires = 0;
  std::string nonce;
  // Whose hideout it is, when not the player's own.
  std::optional<std::uint64_t> host_id;
  std::string host_name;
};

// The secrets the launcher makes at start, read from a file only the user
// may read: {"ticket_key": 64 hex digits, "service_token": text}. The token
// is what the game server shows the router when it asks for a ticket.
struct WorldSecrets {
  std::vector<std::uint8_t> ticket_key;
  std::string service_token;
};
[[nodiscard]] Result<WorldSecrets> read_world_secrets(const std::filesystem::path& file);

// Longest token the server reads.
inline constexpr std::size_t kMaxTicketBytes = 4096;

// The ticket of a token whose signature is good, or why not.
[[nodiscard]] Result<Ticket> verify_ticket(std::string_view token, std::span<const std::uint8_t> key);

// A signed token for `ticket` (the router makes them; tests make their own);
// empty when the signature cannot be made.
[[nodiscard]] std::string sign_ticket(const Ticket& ticket, std::span<const std::uint8_t> key);

// Admits each ticket once, before it expires. A used ticket's nonce is kept
// only until the ticket expires: from then on the ticket is refused as
// expired, so the book holds the nonces of unexpired tickets and no more.
// Thread-safe.
class TicketBook {
 public:
  explicit TicketBook(std::vector<std::uint8_t> key);
  // The ticket when `token` may connect now; the reason otherwise.
  Result<Ticket> admit(std::string_view token, std::uint64_t now_unix);
  // The ticket admitted for `token`, taken once.
  std::optional<Ticket> take_admitted(std::string_view token);
  // How many used nonces the book still keeps.
  [[nodiscard]] std::size_t remembered_nonces() const;

 private:
  // Forgets the nonces of tickets that expired before `latest_now_`.
  void forget_expired();

  std::vector<std::uint8_t> key_;
  mutable std::mutex mutex_;
  // The latest time a ticket was admitted at: expiry is judged by it, so the
  // clock going back cannot admit a ticket again.
  std::uint64_t latest_now_ = 0;
  std::set<std::string, std::less<>> used_nonces_;
  // The used nonces by their ticket's expiry, earliest first.
  std::multimap<std::uint64_t, std::string> nonce_expiries_;
  std::map<std::string, Ticket, std::less<>> admitted_;
};

[[nodiscard]] std::uint64_t unix_now();

}  // namespace ferrow::tools::world
