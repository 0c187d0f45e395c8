#pragma once
// A screen's asynchronous steps. A coroutine that returns Step<T> and is a member of a
// State (or takes its State as a parameter) belongs to that screen: it starts at once,
// and each of its co_awaits resumes it only while the screen is mounted. When the screen
// closes, the step ends at the co_await where it waits: the wait ends in a ScreenClosed
// thrown there, which unwinds the step (and the steps awaiting it) and is swallowed where
// it was started, so no code of a closed screen runs after a wait. The screen's requests
// and delays end at once when it closes, so such a step ends then too.
#include <QPointer>
#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include "vireo/screen.h"

namespace vireo {

// What a screen's step hears at a co_await once its screen has closed.
struct ScreenClosed {};

template <class T = void>
class Step;

namespace step_detail {

template <class A>
constexpr bool isState = std::is_base_of_v<State, std::remove_cvref_t<A>> ||
                         (std::is_pointer_v<std::remove_cvref_t<A>> &&
                          std::is_base_of_v<State, std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<A>>>>);

template <class A>
State* stateOf(A& a) {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_pointer_v<D>) {
    if constexpr (std::is_base_of_v<State, std::remove_cv_t<std::remove_pointer_t<D>>>)
      return const_cast<State*>(static_cast<const State*>(a));
    else
      return nullptr;
  } else if constexpr (std::is_base_of_v<State, D>) {
    return const_cast<State*>(static_cast<const State*>(&a));
  } else {
    return nullptr;
  }
}

// Reports an error other than ScreenClosed that ended a step nobody awaits.
void reportLost(const std::exception_ptr& error);

// The awaiter of anything a step awaits, with the screen's check before it resumes.
template <class Awaiter>
struct Guarded {
  QPointer<State> owner;
  Awaiter inner;
  bool await_ready() { return inner.await_ready(); }
  template <class H>
  auto await_suspend(H h) {
    return inner.await_suspend(h);
  }
  decltype(auto) await_resume() {
    if (!owner || !owner->mounted()) throw ScreenClosed{};
    return inner.await_resume();
  }
};

template <class A>
auto guard(State* owner, A&& a) {
  if constexpr (requires { std::forward<A>(a).operator co_await(); }) {
    using Aw = decltype(std::forward<A>(a).operator co_await());
    return Guarded<Aw>{owner, std::forward<A>(a).operator co_await()};
  } else if constexpr (requires { operator co_await(std::forward<A>(a)); }) {
    using Aw = decltype(operator co_await(std::forward<A>(a)));
    return Guarded<Aw>{owner, operator co_await(std::forward<A>(a))};
  } else {
    // Its own awaiter: a temporary lives until the co_await's expression ends.
    return Guarded<std::remove_reference_t<A>&>{owner, a};
  }
}

class PromiseBase {
 public:
  // The coroutine's own arguments: the first State among them (or `this` of a State's
  // member) owns the step.
  template <class... A>
  explicit PromiseBase(A&... args) : owner_(first(args...)) {
    static_assert((isState<A> || ...), "a step belongs to a screen: make it a member of a State or pass the State");
  }
  std::suspend_never initial_suspend() const noexcept { return {}; }

  struct Final {
    bool await_ready() const noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
      PromiseBase& p = h.promise();
      p.done_ = true;
      if (p.awaiting_) return p.awaiting_;
      if (p.detached_) {
        reportLost(p.error_);
        h.destroy();
      }
      return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
  };
  Final final_suspend() const noexcept { return {}; }
  void unhandled_exception() { error_ = std::current_exception(); }

  template <class A>
  auto await_transform(A&& a) {
    return guard(owner_, std::forward<A>(a));
  }

  QPointer<State> owner_;
  std::coroutine_handle<> awaiting_;
  std::exception_ptr error_;
  bool done_ = false;
  bool detached_ = false;  // nothing holds the step any more: its frame ends itself

 private:
  template <class... A>
  static State* first(A&... args) {
    State* s = nullptr;
    ((s = s ? s : stateOf(args)), ...);
    return s;
  }
};

template <class T>
class Promise : public PromiseBase {
 public:
  using PromiseBase::PromiseBase;
  Step<T> get_return_object() noexcept;
  template <class U>
  void return_value(U&& value) {
    value_.emplace(std::forward<U>(value));
  }
  T take() {
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    return std::move(*value_);
  }

 private:
  std::optional<T> value_;
};

template <>
class Promise<void> : public PromiseBase {
 public:
  using PromiseBase::PromiseBase;
  Step<void> get_return_object() noexcept;
  void return_void() noexcept {}
  void take() {
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
  }
};

}  // namespace step_detail

template <class T>
class Step {
 public:
  using promise_type = step_detail::Promise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  Step(Step&& other) noexcept : h_(std::exchange(other.h_, {})) {}
  Step& operator=(Step&&) = delete;
  ~Step() {
    if (!h_) return;
    if (h_.promise().done_) {
      if (!h_.promise().awaiting_) step_detail::reportLost(h_.promise().error_);
      h_.destroy();
    } else {
      h_.promise().detached_ = true;
    }
  }

  bool done() const { return !h_ || h_.promise().done_; }

  // Awaited by another step (or any coroutine): its value, or its error rethrown.
  auto operator co_await() && noexcept {
    struct Awaiter {
      Handle h;
      bool await_ready() const noexcept { return h.promise().done_; }
      void await_suspend(std::coroutine_handle<> awaiting) noexcept { h.promise().awaiting_ = awaiting; }
      T await_resume() { return h.promise().take(); }
    };
    return Awaiter{h_};
  }

 private:
  friend promise_type;
  explicit Step(Handle h) : h_(h) {}
  Handle h_;
};

namespace step_detail {
template <class T>
Step<T> Promise<T>::get_return_object() noexcept {
  return Step<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Step<void> Promise<void>::get_return_object() noexcept {
  return Step<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace step_detail

}  // namespace vireo
