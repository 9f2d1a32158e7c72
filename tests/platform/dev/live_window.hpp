#pragma once
// The game binary in a real window under Xvfb, driven line by line: each command's answer comes
// back before the next is sent, so a test can aim at what the last frame showed.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace test_support {

class live_window {
 public:
  // Starts the game with a script read from standard input; `args` come after --script -.
  live_window(const std::filesystem::path& dir, const std::vector<std::string>& args) {
    ::signal(SIGPIPE, SIG_IGN);  // a game that died answers null rather than ending the test
    int to_game[2], from_game[2];
    if (pipe(to_game) != 0 || pipe(from_game) != 0) return;
    const std::string display = std::to_string(100 + ::getpid() % 800);
    std::vector<std::string> argv{"timeout", "180", "xvfb-run", "-a", "-n", display, "-s", "-screen 0 720x1280x24",
                                  TRACKSHOT_BINARY, "--scene", TRACKSHOT_SOURCE_DIR "/scenes/game.scene.json",
                                  "--data", (dir / "data").string(), "--script", "-"};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string errors = (dir / "errors.txt").string();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(to_game[0], 0);
      dup2(from_game[1], 1);
      if (FILE* e = std::fopen(errors.c_str(), "w")) dup2(fileno(e), 2);
      close(to_game[1]);
      close(from_game[0]);
      std::vector<char*> raw;
      for (auto& a : argv) raw.push_back(a.data());
      raw.push_back(nullptr);
      execvp(raw[0], raw.data());
      _exit(127);
    }
    close(to_game[0]);
    close(from_game[1]);
    in_ = fdopen(to_game[1], "w");
    out_ = fdopen(from_game[0], "r");
  }
  ~live_window() {
    if (in_) std::fclose(in_);
    if (out_) std::fclose(out_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  live_window(const live_window&) = delete;
  live_window& operator=(const live_window&) = delete;

  [[nodiscard]] bool started() const { return in_ && out_; }

  // Sends one command and waits for its answer; null once the game has gone.
  nlohmann::json run(const std::string& line) {
    if (!started()) return nullptr;
    std::fprintf(in_, "%s\n", line.c_str());
    std::fflush(in_);
    std::string answer;
    for (int c; (c = std::fgetc(out_)) != EOF && c != '\n';) answer += char(c);
    return nlohmann::json::parse(answer, nullptr, false);
  }

 private:
  pid_t pid_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
};

}  // namespace test_support
