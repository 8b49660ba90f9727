#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace kavro {

// A failure as a chain of messages, outermost first. Every step that fails wraps its cause with one outer
// message naming the step and its path or URL, so the user reads the whole story in one line.
class Error {
 public:
  explicit Error(std::string message) { messages_.push_back(std::move(message)); }

  // Returns this error with `outer` in front of it.
  [[nodiscard]] Error wrap(std::string outer) && {
    messages_.insert(messages_.begin(), std::move(outer));
    return std::move(*this);
  }
  [[nodiscard]] Error wrap(std::string outer) const& { return Error(*this).wrap(std::move(outer)); }

  const std::vector<std::string>& messages() const { return messages_; }
  const std::string& outermost() const { return messages_.front(); }

  // Every message, outermost first, joined by ": ".
  std::string text() const;

 private:
  std::vector<std::string> messages_;
};

// The value of an operation that can fail, or the error chain it failed with.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return std::get<0>(state_);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(state_);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(state_));
  }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const Error& error() const& {
    assert(!ok());
    return std::get<1>(state_);
  }
  Error&& error() && {
    assert(!ok());
    return std::get<1>(std::move(state_));
  }

  // The value, or nothing when the operation failed (the error is dropped).
  std::optional<T> to_optional() && {
    if (!ok()) return std::nullopt;
    return std::get<0>(std::move(state_));
  }

 private:
  std::variant<T, Error> state_;
};

// Success without a value, or an error chain.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }

  const Error& error() const& {
    assert(!ok());
    return *error_;
  }
  Error&& error() && {
    assert(!ok());
    return std::move(*error_);
  }

 private:
  std::optional<Error> error_;
};

using Status = Result<void>;

}  // namespace kavro
