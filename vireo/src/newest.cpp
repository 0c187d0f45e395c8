/*
 * Issues tickets that share one Core, which records the latest holder and the current generation.
 * replace() opens a new generation, so earlier tickets stop being current, while next() issues
 * within the existing one unless busy.
 */
#include "vireo/newest.h"

#include <utility>

namespace vireo {

NewestAnswer::NewestAnswer() : core_(std::make_shared<Core>()) {}

NewestAnswer::Ticket::Ticket(std::shared_ptr<Core> core, int generation, int id)
    : core_(std::move(core)), generation_(generation), id_(id) {}

// Id 0 marks a ticket without a hold, so the moved-from one releases nothing.
NewestAnswer::Ticket::Ticket(Ticket&& other) noexcept
    : core_(std::move(other.core_)), generation_(other.generation_), id_(std::exchange(other.id_, 0)) {}

NewestAnswer::Ticket& NewestAnswer::Ticket::operator=(Ticket&& other) noexcept {
  if (this != &other) {
    release();
    core_ = std::move(other.core_);
    generation_ = other.generation_;
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

NewestAnswer::Ticket::~Ticket() { release(); }

void NewestAnswer::Ticket::release() {
  // A superseded ticket must not clear its successor's hold: with holder 2, releasing ticket 1
  // leaves it at 2.
  if (core_ && id_ != 0 && core_->holder == id_) core_->holder = 0;
  id_ = 0;
}

bool NewestAnswer::Ticket::current() const { return core_ && core_->generation == generation_; }

NewestAnswer::Ticket NewestAnswer::take(int generation) {
  core_->holder = ++core_->lastId;
  return Ticket(core_, generation, core_->holder);
}

NewestAnswer::Ticket NewestAnswer::replace() { return take(++core_->generation); }

std::optional<NewestAnswer::Ticket> NewestAnswer::next() {
  if (busy()) return std::nullopt;
  return take(core_->generation);
}

}  // namespace vireo
