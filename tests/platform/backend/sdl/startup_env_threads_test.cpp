// The environment SDL's start reads is changed only while the process has a
// single thread. A program of its own: no other test's threads around it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/backend/sdl/startup_env.h"

namespace backend {
namespace {

TEST(StartupEnvironmentThreads, NothingIsSetWhileAnotherThreadRuns) {
  unsetenv("SDL_VIDEO_X11_WMCLASS");
  ASSERT_EQ(ThreadCount(), 1);
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::thread other([&] {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return done; });
  });
  EXPECT_EQ(ThreadCount(), 2);
  EXPECT_FALSE(PrepareSdlStartEnvironment("with_a_thread"));
  EXPECT_EQ(getenv("SDL_VIDEO_X11_WMCLASS"), nullptr);
  {
    std::lock_guard lock(m);
    done = true;
  }
  cv.notify_one();
  other.join();

  EXPECT_TRUE(PrepareSdlStartEnvironment("alone"));
  ASSERT_NE(getenv("SDL_VIDEO_X11_WMCLASS"), nullptr);
  EXPECT_STREQ(getenv("SDL_VIDEO_X11_WMCLASS"), "alone");
}

} // namespace
} // namespace backend
