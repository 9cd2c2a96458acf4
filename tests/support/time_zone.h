// The process's local time zone (TZ) for a test, with the zone before put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

// Makes the rule the local zone for its lifetime.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* rule) {
        if (const char* old = std::getenv("TZ")) previous_ = old;
        ::setenv("TZ", rule, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (previous_)
            ::setenv("TZ", previous_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  private:
    std::optional<std::string> previous_;
};

// A fixture for tests that set the zone: TearDown puts back the zone in force before the first
// SetTimeZone, also when a failed ASSERT ended the test early.
class TimeZoneTest : public ::testing::Test {
  protected:
    void SetTimeZone(const char* rule) {
        zone_.reset();
        zone_.emplace(rule);
    }
    void TearDown() override { zone_.reset(); }

  private:
    std::optional<ScopedTimeZone> zone_;
};
