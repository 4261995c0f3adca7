#pragma once

#include <utility>

#include <cstddef>
#include <iosfwd>
#include <type_traits>
#include <variant>

namespace ferrow {

// `T`, without reference and const, is one of the alternatives `Ts`.
template <class T, class... Ts>
concept CompiledVariantAlternative = (std::is_same_v<std::remove_cvref_t<T>, Ts> || ...);

// A std::variant of many alternatives whose copy, move, destruction and
// comparison are compiled once, in the library that owns it, instead of inline
// in every file that passes a value around. For a message type of dozens of
// records those members are most of the code (and compile time) of a file that
// merely queues or compares one.
//
// It is a std::variant: std::visit, std::get, std::get_if and
// std::holds_alternative accept it, and std::variant_size and
// std::variant_alternative are defined for it. The owning library includes
// "ferrow/shared/compiled_variant_impl.hpp" in one source and instantiates the
// members there with FERROW_COMPILED_VARIANT_MEMBERS(Alias) and
// FERROW_COMPILED_VARIANT_ALTERNATIVES(Alias, count).
template <class... Ts>
class CompiledVariant : public std::variant<Ts...> {
  // Made from one of the alternatives.
  struct FromAlternative {};

 public:
  using Base = std::variant<Ts...>;
  using Base::Base;
  using Base::operator=;

  // Holds a copy of `value`, or takes it. Building or assigning the variant
  // touches the destruction of every alternative, so std::variant's own
  // converting members would compile all of them in each file that sends,
  // raises or queues one; these reach one constructor per alternative, compiled
  // in the owning library (FERROW_COMPILED_VARIANT_ALTERNATIVES). The ones
  // inherited from std::variant still serve in-place construction and
  // conversions from other types.
  template <CompiledVariantAlternative<Ts...> T>
  CompiledVariant(T&& value)  // NOLINT(google-explicit-constructor): converts as std::variant does
      : CompiledVariant(FromAlternative{}, std::remove_cvref_t<T>(std::forward<T>(value))) {}

  // Assigning one builds the new value beside the held one and moves it in,
  // which leaves the variant as std::variant's assignment would.
  template <CompiledVariantAlternative<Ts...> T>
  CompiledVariant& operator=(T&& value) {
    return *this = CompiledVariant(std::forward<T>(value));
  }

  CompiledVariant();
  CompiledVariant(const CompiledVariant& other);
  CompiledVariant(CompiledVariant&& other) noexcept(std::is_nothrow_move_constructible_v<Base>);
  CompiledVariant& operator=(const CompiledVariant& other);
  CompiledVariant& operator=(CompiledVariant&& other) noexcept(std::is_nothrow_move_assignable_v<Base>);
  ~CompiledVariant();

  [[nodiscard]] bool operator==(const CompiledVariant& other) const;

  // Writes the held alternative's name (its `kName`), or its index where it
  // has none.
  void print(std::ostream& out) const;

  friend std::ostream& operator<<(std::ostream& out, const CompiledVariant& value) {
    value.print(out);
    return out;
  }

 private:
  template <class T>
  CompiledVariant(FromAlternative, T&& value);
};

}  // namespace ferrow

template <class... Ts>
struct std::variant_size<ferrow::CompiledVariant<Ts...>> : std::integral_constant<std::size_t, sizeof...(Ts)> {};

template <std::size_t I, class... Ts>
struct std::variant_alternative<I, ferrow::CompiledVariant<Ts...>> : std::variant_alternative<I, std::variant<Ts...>> {};
