#pragma once
// Loads that overlap: a load that replaces what is shown (a new filter, a new query, a
// reload) and further pages of it. Only the answer of the newest load, or of a page asked
// for since, is applied; at most one load is in flight. Each load holds a ticket for as
// long as it runs: it says whether its answer is still wanted, and when the load ends
// (answered, failed or cut short) the ticket frees the slot if it still held it.
#include <memory>
#include <optional>

namespace vireo {

class NewestAnswer {
  struct Core {
    int generation = 0;
    int holder = 0;  // the ticket holding the slot; 0: none
    int lastId = 0;
  };

 public:
  class Ticket {
   public:
    Ticket(Ticket&& other) noexcept;
    Ticket& operator=(Ticket&& other) noexcept;
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;
    ~Ticket();
    // No load replaced the one this ticket was given for: its answer is to be applied.
    bool current() const;

   private:
    friend class NewestAnswer;
    Ticket(std::shared_ptr<Core> core, int generation, int id);
    void release();
    std::shared_ptr<Core> core_;
    int generation_ = 0;
    int id_ = 0;
  };

  NewestAnswer();
  // A load that replaces what is shown: every answer asked for before is stale from now
  // on, and this load takes the slot (a page in flight is forgotten).
  Ticket replace();
  // A further page of what is shown: none while a load holds the slot.
  std::optional<Ticket> next();
  // A load holds the slot.
  bool busy() const { return core_->holder != 0; }

 private:
  Ticket take(int generation);
  std::shared_ptr<Core> core_;
};

}  // namespace vireo
