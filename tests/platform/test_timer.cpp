/*
 * Checks tick timing: TickSchedule counts the ticks due on a nanosecond clock from its start and
 * rate, handing each out once; the headless backend turns its manual clock into queued timer-tick
 * events, which stopping a timer removes.
 */
#include <gtest/gtest.h>

#include "common/timer_schedule.h"
#include "headless.h"

using platform_internal::TickSchedule;

TEST(TickSchedule, SixtySecondsAt130BpmGive520TicksWithoutDrift) {
  // 130 × 4 / 60 Hz gives 520 ticks in sixty seconds, the last due at start + 60 s.
  const double hz = 130.0 / 15.0;
  TickSchedule schedule(hz, 5'000'000'000LL);
  // Taken in small irregular steps, as a timer thread waking late would.
  int64_t total = 0;
  for (int64_t now = 5'000'000'000LL; now <= 65'000'000'000LL; now += 7'777'777) total += schedule.TakeDue(now);
  // The 7,777,777 ns steps stop short of 65 s, so this call takes tick 520.
  total += schedule.TakeDue(65'000'000'000LL);
  EXPECT_EQ(total, 520);
  EXPECT_EQ(schedule.DueNs(520), 65'000'000'000LL);
  // Tick 1 is one period after the start, not at it.
  TickSchedule fresh(hz, 0);
  // The period is 115,384,615.4 ns, so tick 1 falls between these two times.
  EXPECT_EQ(fresh.TakeDue(115'384'614), 0);
  EXPECT_EQ(fresh.TakeDue(115'384'616), 1);
}

TEST(TickSchedule, BacklogBeyondTheLagLimitIsSkipped) {
  TickSchedule schedule(10.0, 0);
  // Fifty ticks are due by 5 s; past the 1 s lag limit the backlog is skipped, one tick is handed
  // out and all fifty count as taken.
  EXPECT_EQ(schedule.TakeDue(5'000'000'000LL, 1'000'000'000LL), 1);
  EXPECT_EQ(schedule.Taken(), 50);
  EXPECT_EQ(schedule.TakeDue(5'050'000'000LL, 1'000'000'000LL), 0);
  EXPECT_EQ(schedule.TakeDue(5'100'000'000LL, 1'000'000'000LL), 1);
}

TEST(HeadlessTimer, TicksArriveOnTheManualClockAndStopDropsQueuedOnes) {
  headless::Reset();
  headless::SetIdleEvent(0);
  TTimer timer = CreateTimer(130.0 / 15.0);
  ASSERT_TRUE(timer);
  EXPECT_EQ(headless::ActiveTimers(), 1);
  headless::AdvanceClock(60'000.0);
  EXPECT_EQ(MilliSecs(), 60'000);
  EXPECT_EQ(headless::PendingEvents(), 520u);
  EXPECT_EQ(WaitEvent(), EVENT_TIMERTICK);
  StopTimer(timer);
  StopTimer(timer);  // idempotent
  EXPECT_EQ(headless::ActiveTimers(), 0);
  EXPECT_EQ(PollEvent(), 0);  // the 519 queued ticks of the stopped timer are gone
  headless::AdvanceClock(1000.0);
  EXPECT_EQ(PollEvent(), 0);
}

TEST(HeadlessTimer, ANewTimerIsNotAffectedByTheStoppedOne) {
  headless::Reset();
  TTimer first = CreateTimer(100.0);
  headless::AdvanceClock(50.0);
  StopTimer(first);
  headless::PushKey(65);
  TTimer second = CreateTimer(100.0);
  // The stopped timer's five ticks are gone; these 20 ms give the two ticks after the key.
  headless::AdvanceClock(20.0);
  EXPECT_EQ(WaitEvent(), EVENT_KEYDOWN);
  EXPECT_EQ(WaitEvent(), EVENT_TIMERTICK);
  EXPECT_EQ(WaitEvent(), EVENT_TIMERTICK);
  EXPECT_EQ(WaitEvent(), EVENT_APPTERMINATE);  // idle: the script has ended
  EXPECT_FALSE(CreateTimer(0.0));
}
