#pragma once

// The members of CompiledVariant, for the one source that instantiates a given
// CompiledVariant; no header includes this.

#include <ostream>
#include <utility>

#include "ferrow/shared/compiled_variant.hpp"

namespace ferrow {

template <class... Ts>
CompiledVariant<Ts...>::CompiledVariant() : Base() {}

template <class... Ts>
CompiledVariant<Ts...>::CompiledVariant(const CompiledVariant& other) : Base(static_cast<const Base&>(other)) {}

template <class... Ts>
CompiledVariant<Ts...>::CompiledVariant(CompiledVariant&& other) noexcept(std::is_nothrow_move_constructible_v<Base>)
    : Base(static_cast<Base&&>(other)) {}

template <class... Ts>
CompiledVariant<Ts...>& CompiledVariant<Ts...>::operator=(const CompiledVariant& other) {
  Base::operator=(static_cast<const Base&>(other));
  return *this;
}

template <class... Ts>
CompiledVariant<Ts...>& CompiledVariant<Ts...>::operator=(CompiledVariant&& other) noexcept(
    std::is_nothrow_move_assignable_v<Base>) {
  Base::operator=(static_cast<Base&&>(other));
  return *this;
}

// The variant destroys the held alternative.
template <class... Ts>
CompiledVariant<Ts...>::~CompiledVariant() {}  // NOLINT(modernize-use-equals-default): defined here to be compiled here

template <class... Ts>
bool CompiledVariant<Ts...>::operator==(const CompiledVariant& other) const {
  return static_cast<const Base&>(*this) == static_cast<const Base&>(other);
}

template <class... Ts>
void CompiledVariant<Ts...>::print(std::ostream& out) const {
  std::visit(
      [this, &out]<class T>(const T&) {
        if constexpr (requires { T::kName; }) {
          out << T::kName;
        } else {
          out << "alternative " << this->index();
        }
      },
      static_cast<const Base&>(*this));
}

}  // namespace ferrow

// Instantiates every member of the CompiledVariant that `Alias` names.
#define FERROW_COMPILED_VARIANT_MEMBERS(Alias)          \
  template Alias::CompiledVariant();                    \
  template Alias::CompiledVariant(const Alias&);        \
  template Alias::CompiledVariant(Alias&&);             \
  template Alias& Alias::operator=(const Alias&);       \
  template Alias& Alias::operator=(Alias&&);            \
  template Alias::~CompiledVariant();                   \
  template bool Alias::operator==(const Alias&) const;  \
  template void Alias::print(std::ostream&) const;
