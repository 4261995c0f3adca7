#pragma once

// The members of CompiledVariant, for the one source that instantiates a given
// CompiledVariant; no header includes this.

#include <utility>

#include <ostream>

#include <boost/preprocessor/repetition/repeat.hpp>

#include "ferrow/shared/compiled_variant.hpp"

namespace ferrow {

template <class... Ts>
CompiledVariant<Ts...>::CompiledVariant() : Base() {}

template <class... Ts>
CompiledVariant<Ts...>::CompiledVariant(const CompiledVariant& other)
    : Base(static_cast<const Base&>(other)) {}

template <class... Ts>
CompiledVariant<Ts...>::CompiledVariant(CompiledVariant&& other) noexcept(
    std::is_nothrow_move_constructible_v<Base>)
    : Base(static_cast<Base&&>(other)) {}

// The copy is made beside the held value and moved in, as assigning an
// alternative is: a copy assignment then reaches the copy constructor and the
// move assignment, each compiled once, instead of every alternative's copy
// assignment and copy constructor again. The result is the same value.
template <class... Ts>
CompiledVariant<Ts...>& CompiledVariant<Ts...>::operator=(const CompiledVariant& other) {
  if (this != &other) *this = CompiledVariant(other);
  return *this;
}

template <class... Ts>
CompiledVariant<Ts...>& CompiledVariant<Ts...>::operator=(CompiledVariant&& other) noexcept(
    std::is_nothrow_move_assignable_v<Base>) {
  Base::operator=(static_cast<Base&&>(other));
  return *this;
}

template <class... Ts>
template <class T>
CompiledVariant<Ts...>::CompiledVariant(FromAlternative, T&& value)
    : Base(std::in_place_type<T>, std::move(value)) {}

// The variant destroys the held alternative.
template <class... Ts>
CompiledVariant<Ts...>::~CompiledVariant() {
}  // NOLINT(modernize-use-equals-default): defined here to be compiled here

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

// An explicit instantiation names the class of a member by a template-id, not
// by an alias; this one gives the alias's class such a name.
template <class Variant>
using CompiledVariantId = Variant;

}  // namespace ferrow

// Clang wants the name after "::~" to be found where the one before it is,
// which no destructor named through an alias can give.
#if defined(__clang__)
#define FERROW_ALIASED_DESTRUCTOR_BEGIN \
  _Pragma("clang diagnostic push") _Pragma("clang diagnostic ignored \"-Wdtor-name\"")
#define FERROW_ALIASED_DESTRUCTOR_END _Pragma("clang diagnostic pop")
#else
#define FERROW_ALIASED_DESTRUCTOR_BEGIN
#define FERROW_ALIASED_DESTRUCTOR_END
#endif

// Instantiates the members of the CompiledVariant that `Alias` names. A
// variant whose members are too large for one compile step instantiates them
// in three sources, one macro each; FERROW_COMPILED_VARIANT_MEMBERS does all
// three in one.
#define FERROW_COMPILED_VARIANT_MOVE_AND_DESTROY(Alias)                 \
  template ferrow::CompiledVariantId<Alias>::CompiledVariant();         \
  template ferrow::CompiledVariantId<Alias>::CompiledVariant(Alias&&);  \
  template Alias& ferrow::CompiledVariantId<Alias>::operator=(Alias&&); \
  FERROW_ALIASED_DESTRUCTOR_BEGIN                                       \
  template ferrow::CompiledVariantId<Alias>::~CompiledVariant();        \
  FERROW_ALIASED_DESTRUCTOR_END

#define FERROW_COMPILED_VARIANT_COPY(Alias)                                 \
  template ferrow::CompiledVariantId<Alias>::CompiledVariant(const Alias&); \
  template Alias& ferrow::CompiledVariantId<Alias>::operator=(const Alias&);

#define FERROW_COMPILED_VARIANT_COMPARE_AND_PRINT(Alias)                          \
  template bool ferrow::CompiledVariantId<Alias>::operator==(const Alias&) const; \
  template void ferrow::CompiledVariantId<Alias>::print(std::ostream&) const;

#define FERROW_COMPILED_VARIANT_MEMBERS(Alias)    \
  FERROW_COMPILED_VARIANT_MOVE_AND_DESTROY(Alias) \
  FERROW_COMPILED_VARIANT_COPY(Alias)             \
  FERROW_COMPILED_VARIANT_COMPARE_AND_PRINT(Alias)

// Instantiates the construction from each of the `count` alternatives of the
// CompiledVariant that `Alias` names (BOOST_PP_REPEAT needs the count written
// out; the assertion keeps it true).
#define FERROW_COMPILED_VARIANT_ALTERNATIVE(z, index, Alias)  \
  template ferrow::CompiledVariantId<Alias>::CompiledVariant( \
      ferrow::CompiledVariantId<Alias>::FromAlternative, std::variant_alternative_t<index, Alias>&&);

#define FERROW_COMPILED_VARIANT_ALTERNATIVES(Alias, count)                                   \
  static_assert(std::variant_size_v<Alias> == (count), "the count names every alternative"); \
  BOOST_PP_REPEAT(count, FERROW_COMPILED_VARIANT_ALTERNATIVE, Alias)

// Declares the members of the CompiledVariant that `Alias` names as compiled
// in its own library: a source that instantiates another variant whose
// alternatives hold an `Alias` would otherwise compile them again, since it
// sees their definitions here.
#define FERROW_COMPILED_VARIANT_EXTERN(Alias)                                            \
  extern template ferrow::CompiledVariantId<Alias>::CompiledVariant();                   \
  extern template ferrow::CompiledVariantId<Alias>::CompiledVariant(Alias&&);            \
  extern template Alias& ferrow::CompiledVariantId<Alias>::operator=(Alias&&);           \
  extern template ferrow::CompiledVariantId<Alias>::CompiledVariant(const Alias&);       \
  extern template Alias& ferrow::CompiledVariantId<Alias>::operator=(const Alias&);      \
  extern template bool ferrow::CompiledVariantId<Alias>::operator==(const Alias&) const; \
  extern template void ferrow::CompiledVariantId<Alias>::print(std::ostream&) const;     \
  FERROW_ALIASED_DESTRUCTOR_BEGIN                                                        \
  extern template ferrow::CompiledVariantId<Alias>::~CompiledVariant();                  \
  FERROW_ALIASED_DESTRUCTOR_END
