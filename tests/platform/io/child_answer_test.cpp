// An answer worked out in a child process comes back whole, and a child
// that fails or answers too much gives no answer rather than a wrong one.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/io/child_answer.h"

namespace {

constexpr std::size_t kMaxBytes = 64 * 1024;

TEST(ChildAnswer, BringsBackWhatTheChildWorkedOut) {
  const pid_t parent = ::getpid();
  // More than a pipe holds at once: the parent must read while the child writes.
  const std::string big(200 * 1000, 'x');
  io::ChildAnswer empty([] { return std::string(); }, kMaxBytes);
  io::ChildAnswer own_pid([] { return std::to_string(::getpid()); }, kMaxBytes);
  io::ChildAnswer long_answer([&] { return big; }, kMaxBytes);
  EXPECT_EQ(empty.Take(), "");
  const std::optional<std::string> pid = own_pid.Take();
  ASSERT_TRUE(pid);
  EXPECT_NE(*pid, std::to_string(parent)) << "asked in another process";
  EXPECT_EQ(long_answer.Take(), std::nullopt) << "above the limit";
  const std::string most(kMaxBytes, 'y');
  EXPECT_EQ(io::ChildAnswer([&] { return most; }, kMaxBytes).Take(), most);
}

TEST(ChildAnswer, AChildThatDiesGivesNoAnswer) {
  io::ChildAnswer killed(
      []() -> std::string {
        const std::string half = "/usr/share/fonts/half";
        ::raise(SIGKILL);
        return half;
      },
      kMaxBytes);
  io::ChildAnswer failed([]() -> std::string { ::_exit(3); }, kMaxBytes);
  // Only a child whose question's exception escaped could land in the
  // catch: it ends there having answered "", which is no failure to see.
  std::optional<io::ChildAnswer> threw;
  try {
    threw.emplace([]() -> std::string { throw std::runtime_error("no memory"); }, kMaxBytes);
  } catch (...) {
    ::_exit(0);
  }
  EXPECT_EQ(killed.Take(), std::nullopt);
  EXPECT_EQ(failed.Take(), std::nullopt);
  EXPECT_EQ(threw->Take(), std::nullopt);
  EXPECT_EQ(failed.Take(), std::nullopt) << "taken once";
}

TEST(ChildAnswer, AnswersWhenChildrenAreReapedByTheSystem) {
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGCHLD, &ignore, &old);
  io::ChildAnswer answer([] { return std::string("ja"); }, kMaxBytes);
  EXPECT_EQ(answer.Take(), "ja");
  ::sigaction(SIGCHLD, &old, nullptr);
}

} // namespace
