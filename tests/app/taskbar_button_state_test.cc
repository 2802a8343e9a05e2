// What the dialog's taskbar button shows for what the worker did, and when it flashes.
#include "app/taskbar_button_state.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <ostream>
#include <vector>

namespace {

using Mode = TaskbarButtonState::Mode;
using Progress = TaskbarButtonState::Progress;
using Step = std::function<void(TaskbarButtonState&)>;

Step Range(int lower, int upper) {
  return [=](TaskbarButtonState& s) { s.SetRange(lower, upper); };
}
Step Position(int position) {
  return [=](TaskbarButtonState& s) { s.SetPosition(position); };
}
Step Result(bool succeeded) {
  return [=](TaskbarButtonState& s) { s.SetResult(succeeded); };
}
Step Close() {
  return [](TaskbarButtonState& s) { s.Close(); };
}

struct ProgressCase {
  const char* label;
  std::vector<Step> steps;
  Progress shown;
};

void PrintTo(const ProgressCase& c, std::ostream* out) { *out << c.label; }

class TaskbarProgressTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(TaskbarProgressTest, ShowsWhatTheRunCameTo) {
  TaskbarButtonState state;
  for (const Step& step : GetParam().steps) step(state);
  const Progress shown = state.progress();
  EXPECT_EQ(shown.mode, GetParam().shown.mode);
  EXPECT_EQ(shown.completed, GetParam().shown.completed);
  EXPECT_EQ(shown.total, GetParam().shown.total);
}

const Progress kNothing = {Mode::kNone, 0, 0};
const Progress kRed = {Mode::kError, 1, 1};

INSTANTIATE_TEST_SUITE_P(
    Runs, TaskbarProgressTest,
    ::testing::Values(
        ProgressCase{"BeforeTheWorkerSetsTheBar", {}, kNothing},
        ProgressCase{"TheWorkersFirstBar", {Range(0, 100), Position(0)}, {Mode::kNormal, 0, 100}},
        ProgressCase{
            "APositionAloneShowsOnTheDefaultRange", {Position(30)}, {Mode::kNormal, 30, 100}},
        ProgressCase{
            "HalfWay", {Range(0, 100), Position(0), Position(50)}, {Mode::kNormal, 50, 100}},
        ProgressCase{"ARangeNotFromZero", {Range(40, 140), Position(90)}, {Mode::kNormal, 50, 100}},
        ProgressCase{"BeyondTheEnd", {Range(0, 100), Position(250)}, {Mode::kNormal, 100, 100}},
        ProgressCase{"BeforeTheStart", {Range(10, 20), Position(-5)}, {Mode::kNormal, 0, 10}},
        ProgressCase{"ANewRangeKeepsThePosition",
                     {Range(0, 100), Position(50), Range(0, 200)},
                     {Mode::kNormal, 50, 200}},
        ProgressCase{"ANewRangeBelowThePosition",
                     {Range(0, 100), Position(80), Range(0, 40)},
                     {Mode::kNormal, 40, 40}},
        ProgressCase{"ARangeWithoutWidth", {Range(5, 5), Position(5)}, {Mode::kNormal, 0, 1}},
        ProgressCase{"AReversedRange", {Range(9, 3), Position(4)}, {Mode::kNormal, 0, 1}},
        ProgressCase{"TheWidestRange",
                     {Range(INT_MIN, INT_MAX), Position(INT_MAX)},
                     {Mode::kNormal, 0xFFFFFFFFull, 0xFFFFFFFFull}},
        ProgressCase{
            "AFailureTurnsTheWholeButtonRed", {Range(0, 100), Position(40), Result(false)}, kRed},
        ProgressCase{
            "AFailedVersionCheckAtZero", {Range(0, 100), Position(0), Result(false)}, kRed},
        ProgressCase{"TheBarAfterAFailureStaysRed",
                     {Range(0, 100), Result(false), Position(70), Range(0, 10)},
                     kRed},
        ProgressCase{
            "ASuccessClearsTheButton", {Range(0, 100), Position(100), Result(true)}, kNothing},
        ProgressCase{"TheBarAfterASuccessStaysClear",
                     {Range(0, 100), Result(true), Position(20), Range(0, 10)},
                     kNothing},
        ProgressCase{"AFailureTellsNothingOnceSucceeded",
                     {Range(0, 100), Result(true), Result(false)},
                     kNothing},
        ProgressCase{"TheWindowsEndClearsTheBar", {Range(0, 100), Position(60), Close()}, kNothing},
        ProgressCase{
            "TheWindowsEndClearsTheRed", {Range(0, 100), Result(false), Close()}, kNothing},
        ProgressCase{"NothingAfterTheWindowsEnd",
                     {Range(0, 100), Close(), Position(30), Result(false)},
                     kNothing}));

// The boxes one run opens, in order: where the player looked when each opened, and what the
// button had to do when it opened and when it closed.
struct Box {
  bool toolInFront;
  bool flashes;
  bool stopsFlash;
};

struct FlashCase {
  const char* label;
  std::vector<Box> boxes;
};

void PrintTo(const FlashCase& c, std::ostream* out) { *out << c.label; }

class TaskbarFlashTest : public ::testing::TestWithParam<FlashCase> {};

TEST_P(TaskbarFlashTest, FlashesOnlyWhileTheBoxWaitsUnseen) {
  TaskbarButtonState state;
  int index = 0;
  for (const Box& box : GetParam().boxes) {
    SCOPED_TRACE(index++);
    EXPECT_EQ(state.BoxOpens(box.toolInFront), box.flashes);
    EXPECT_EQ(state.BoxCloses(), box.stopsFlash);
  }
  // A close without a box stops nothing.
  EXPECT_FALSE(state.BoxCloses());
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, TaskbarFlashTest,
    ::testing::Values(FlashCase{"SeenBox", {{true, false, false}}},
                      FlashCase{"UnseenBox", {{false, true, true}}},
                      FlashCase{"UnseenThenSeen", {{false, true, true}, {true, false, false}}},
                      FlashCase{"SeenThenUnseen", {{true, false, false}, {false, true, true}}},
                      FlashCase{"TwoUnseen", {{false, true, true}, {false, true, true}}}));

// The flash and the bar are told apart: a box changes nothing the button shows.
TEST(TaskbarButtonStateTest, ABoxLeavesTheProgressAsItWas) {
  TaskbarButtonState state;
  state.SetRange(0, 100);
  state.SetPosition(40);
  state.BoxOpens(false);
  EXPECT_EQ(state.progress(), (Progress{Mode::kNormal, 40, 100}));
  state.SetResult(false);
  state.BoxCloses();
  EXPECT_EQ(state.progress(), kRed);
}

}  // namespace
