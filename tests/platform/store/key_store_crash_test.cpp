// Kills a process that is saving keys at random moments and checks that every file left
// behind loads cleanly, with the values of the last completed save or the one in flight.
//
// The saving process is this test binary itself, started again with an environment variable
// that makes it run the save loop before main() instead of the tests (so nothing of the
// parent's threads or state is inherited).

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "platform/store/key_store.hpp"
#include "scratch_folder.hpp"

extern char** environ;

namespace {

constexpr const char* child_variable = "TRACKSHOT_KEY_STORE_CRASH_CHILD";
constexpr int filler_keys = 200;

std::string filler_key(int i) { return "filler\n" + std::to_string(i) + "=\\"; }

void fail_child(const std::string& why) {
  const std::string line = "crash child: " + why + "\n";
  (void)!::write(2, line.data(), line.size());
  ::_exit(3);
}

// Saves an ever-growing counter in many keys at once; after each completed flush it writes
// the counter to standard output so the parent knows what is surely on disk.
[[noreturn]] void run_save_loop(const char* folder) {
  std::string warning;
  engine::key_store store = engine::key_store::open(folder, &warning);
  if (!warning.empty()) fail_child("open warned: " + warning);
  std::int32_t n = store.get_int("counter");
  for (;;) {
    ++n;
    store.set_int("counter", n);
    store.set_int("negated", -n);
    for (int i = 0; i < filler_keys; ++i) store.set_int(filler_key(i), n);
    std::string error;
    if (!store.flush(&error)) fail_child("flush failed: " + error);
    if (::write(1, &n, sizeof n) != sizeof n) fail_child("cannot report to the parent");
  }
}

const bool save_loop_requested = [] {
  if (const char* folder = std::getenv(child_variable)) run_save_loop(folder);
  return false;
}();

struct child_run {
  std::int32_t last_acknowledged = -1;
  int status = 0;
};

std::int32_t read_acknowledgements(int fd, std::int32_t last, bool block_for_one) {
  std::int32_t n = 0;
  for (;;) {
    ssize_t got = ::read(fd, &n, sizeof n);
    if (got < 0 && errno == EINTR) continue;
    if (got != sizeof n) return last;
    last = n;
    if (block_for_one) return last;
  }
}

// Starts the save loop, waits for its first save, lets it run for `run_time`, kills it.
child_run run_and_kill(const std::filesystem::path& folder, std::chrono::microseconds run_time) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);

  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
  env_text.push_back(std::string(child_variable) + "=" + folder.string());
  std::vector<char*> env;
  for (auto& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);
  std::string self = "/proc/self/exe", no_tests = "--gtest_filter=-*";
  char* argv[] = {self.data(), no_tests.data(), nullptr};

  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (spawned != 0) throw std::runtime_error("posix_spawn failed");

  child_run run;
  run.last_acknowledged = read_acknowledgements(pipe_fds[0], -1, true);
  std::this_thread::sleep_for(run_time);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &run.status, 0);
  run.last_acknowledged = read_acknowledgements(pipe_fds[0], run.last_acknowledged, false);
  ::close(pipe_fds[0]);
  return run;
}

TEST(KeyStoreCrash, KilledWhileSavingLeavesTheOldOrTheNewValues) {
  (void)save_loop_requested;
  trackshot_test::scratch_folder folder;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> run_micros(0, 6000);

  std::int32_t previous = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const child_run run =
        run_and_kill(folder.path(), std::chrono::microseconds(run_micros(random)));
    ASSERT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL)
        << "the save loop stopped by itself with status " << run.status;
    ASSERT_GE(run.last_acknowledged, previous + 1) << "the save loop made no progress";

    std::string warning;
    const engine::key_store store = engine::key_store::open(folder.path(), &warning);
    ASSERT_EQ(warning, "");
    const std::int32_t n = store.get_int("counter");
    EXPECT_TRUE(n == run.last_acknowledged || n == run.last_acknowledged + 1)
        << "loaded " << n << " after the save of " << run.last_acknowledged << " had completed";
    EXPECT_EQ(store.get_int("negated"), -n);
    int torn = 0;
    for (int i = 0; i < filler_keys; ++i) torn += store.get_int(filler_key(i)) != n;
    EXPECT_EQ(torn, 0) << "keys from different saves were mixed";
    // The backup is whole, and no newer than the save.
    std::ifstream backup(folder.path() / engine::key_store::backup_name, std::ios::binary);
    const std::string backup_text((std::istreambuf_iterator<char>(backup)), std::istreambuf_iterator<char>());
    std::string error;
    if (!backup_text.empty()) {
      const auto older = engine::key_store::parse(backup_text, &error);
      ASSERT_TRUE(older) << "the backup is damaged: " << error;
      EXPECT_LE(older->at("counter"), n) << "the backup is the save before, or the same one when the kill came between the two renames";
    }
    previous = n;
  }
}

}  // namespace
