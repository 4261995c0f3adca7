/*
 * Carries the outcome of an operation as either a value or an error, so that failures travel
 * through return values. `fail` wraps an error in a Failure, which converts implicitly into a
 * Result whose error type can be built from it, whatever the value type. Callers test `ok()` and
 * then read one half; the macros do that test themselves and return the error early, again by way
 * of `fail`.
 */
#pragma once

#include <utility>

#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "ferrow/shared/error.hpp"

namespace ferrow {

// The error half of a Result, made with fail(...).
template <class E>
struct Failure {
  E error;
};

template <class E>
[[nodiscard]] Failure<std::decay_t<E>> fail(E&& error) {
  return Failure<std::decay_t<E>>{std::forward<E>(error)};
}

[[nodiscard]] inline Failure<Error> fail(std::string message) {
  return Failure<Error>{Error(std::move(message))};
}
// String literals need this overload: the std::string one takes a user-defined conversion, so the
// template above would win and give a Failure<const char*>.
[[nodiscard]] inline Failure<Error> fail(const char* message) {
  return Failure<Error>{Error(message)};
}

// A value or an error. Accessing the wrong half ends the program, like an
// unchecked unwrap: check ok() first.
template <class T, class E = Error>
class [[nodiscard]] Result {
 public:
  using value_type = T;
  using error_type = E;

  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT(google-explicit-constructor)
  // G need not be E: a Failure<G> from an inner call is accepted wherever E can be constructed
  // from G, so the macros can pass an error up into a Result with another error type.
  template <class G>
  requires std::is_constructible_v<E, G&&> Result(Failure<G> failure)  // NOLINT(google-explicit-constructor)
      : v_(std::in_place_index<1>, E(std::move(failure.error))) {}

  [[nodiscard]] bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  [[nodiscard]] T& value() & { return checked_value(); }
  [[nodiscard]] const T& value() const& { return const_cast<Result*>(this)->checked_value(); }
  [[nodiscard]] T&& value() && { return std::move(checked_value()); }
  // There is no rvalue overload of this operator, so `*f()` on a temporary picks the const one and
  // yields a const reference; `f().value()` is the form that moves.
  T& operator*() & { return checked_value(); }
  const T& operator*() const& { return const_cast<Result*>(this)->checked_value(); }
  T* operator->() { return &checked_value(); }
  const T* operator->() const { return &const_cast<Result*>(this)->checked_value(); }

  [[nodiscard]] E& error() & { return checked_error(); }
  [[nodiscard]] const E& error() const& { return const_cast<Result*>(this)->checked_error(); }
  [[nodiscard]] E&& error() && { return std::move(checked_error()); }

  [[nodiscard]] T value_or(T fallback) const& { return ok() ? std::get<0>(v_) : std::move(fallback); }

  // Wraps the error in an outer context text; a value passes through.
  Result context(std::string outer) && requires std::is_same_v<E, Error> {
    if (!ok()) std::get<1>(v_).context(std::move(outer));
    return std::move(*this);
  }

 private:
  T& checked_value() {
    if (!ok()) fatal("Result holds an error, not a value");
    return std::get<0>(v_);
  }
  E& checked_error() {
    if (ok()) fatal("Result holds a value, not an error");
    return std::get<1>(v_);
  }

  // Index 0 is the value, 1 the error. Access goes by index, not by type, so T and E may be the
  // same type.
  std::variant<T, E> v_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  using value_type = void;
  using error_type = E;

  // Success is the absence of an error, so a function returning Status can end with `return {};`.
  Result() = default;
  template <class G>
  requires std::is_constructible_v<E, G&&> Result(Failure<G> failure)
      : err_(E(std::move(failure.error))) {}  // NOLINT(google-explicit-constructor)

  [[nodiscard]] bool ok() const { return !err_.has_value(); }
  explicit operator bool() const { return ok(); }

  [[nodiscard]] E& error() & { return checked_error(); }
  [[nodiscard]] const E& error() const& { return const_cast<Result*>(this)->checked_error(); }
  [[nodiscard]] E&& error() && { return std::move(checked_error()); }

  Result context(std::string outer) && requires std::is_same_v<E, Error> {
    if (err_) err_->context(std::move(outer));
    return std::move(*this);
  }

 private:
  E& checked_error() {
    if (ok()) fatal("Result holds a value, not an error");
    return *err_;
  }

  std::optional<E> err_;
};

using Status = Result<void>;

}  // namespace ferrow

// The extra level lets __LINE__ turn into its number before ## pastes it; pasted directly, the
// name would be ferrow_try___LINE__ at every use.
#define FERROW_CONCAT_INNER(a, b) a##b
#define FERROW_CONCAT(a, b) FERROW_CONCAT_INNER(a, b)

// Returns the error of `expr` from the enclosing function, which returns a Result.
#define FERROW_TRY(expr)                                                                        \
  do {                                                                                          \
    auto&& ferrow_try_result_ = (expr);                                                         \
    if (!ferrow_try_result_.ok()) return ::ferrow::fail(std::move(ferrow_try_result_).error()); \
  } while (false)

// Declares `lhs` from the value of `expr`, or returns its error.
#define FERROW_TRY_ASSIGN(lhs, expr) FERROW_TRY_ASSIGN_IMPL(FERROW_CONCAT(ferrow_try_, __LINE__), lhs, expr)
// Expands to several statements in the caller's scope, because a variable declared by `lhs` must
// outlive the macro. It therefore cannot be the body of an unbraced `if`, and a bare comma in
// `lhs`, as in std::pair<int, int> p, splits it into extra arguments.
#define FERROW_TRY_ASSIGN_IMPL(tmp, lhs, expr)                  \
  auto tmp = (expr);                                            \
  if (!tmp.ok()) return ::ferrow::fail(std::move(tmp).error()); \
  lhs = std::move(tmp).value()
