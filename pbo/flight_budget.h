// The bytes that work in flight holds, for the passes that read ahead of what they write:
// counted on the calling thread alone, as each piece of work is taken on and as its outcome
// is collected, never from the threads that do the work. Work is admitted while the total
// stays within the limit; with nothing in flight any work is, so that one larger than the
// limit goes alone.
#pragma once

#include <cstdint>

namespace pbo {

class FlightBudget {
  public:
    explicit FlightBudget(int64_t limit) : limit_(limit) {}

    bool Admits(int64_t cost) const { return count_ == 0 || held_ + cost <= limit_; }
    void Hold(int64_t cost) {
        held_ += cost;
        ++count_;
    }
    void LetGo(int64_t cost) {
        held_ -= cost;
        --count_;
    }
    // Work still in flight that now holds less (or more) than it was counted for.
    void Recount(int64_t was, int64_t now) { held_ += now - was; }
    int64_t Held() const { return held_; }
    int64_t Limit() const { return limit_; }

  private:
    int64_t limit_;
    int64_t held_ = 0;
    int count_ = 0;
};

} // namespace pbo
