// SPDX-License-Identifier: MIT
// Times the start of a program: `quillon_startup RUNS PROGRAM ARGS...`
// starts PROGRAM RUNS times, one after another, with posix_spawn, its
// standard output and error going nowhere, and prints the median, least
// and most of the time from just before posix_spawn to the first request
// (what the program writes to QUILLON_FIRST_REQUEST_FD, as
// bench/firstrequest.cpp does) and to its exit, in microseconds. One run
// before them is not counted: it brings the program into the page cache.
// A run that exits other than 0, or that sends no request where one did,
// ends the timing with exit status 1.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

long long Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Run {
  long long toRequest = -1;  // ns; -1: no request came
  long long toExit = 0;
};

bool Start(char** argv, char** env, Run* run) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
  pid_t pid = 0;
  const long long start = Now();
  const int fault = posix_spawn(&pid, argv[0], &actions, nullptr, argv, env);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  if (fault != 0) {
    std::fprintf(stderr, "%s: %s\n", argv[0], std::strerror(fault));
    ::close(ends[0]);
    return false;
  }
  std::string told;
  char bytes[64];
  for (ssize_t n; (n = ::read(ends[0], bytes, sizeof bytes)) > 0;) told.append(bytes, static_cast<std::size_t>(n));
  ::close(ends[0]);
  int status = 0;
  const bool waited = ::waitpid(pid, &status, 0) == pid;
  run->toExit = Now() - start;
  if (!told.empty()) run->toRequest = std::atoll(told.c_str()) - start;
  if (!waited || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s: ended with status %d\n", argv[0], status);
    return false;
  }
  return true;
}

void Print(const char* what, std::vector<long long> ns) {
  std::sort(ns.begin(), ns.end());
  std::printf("%s_median_us=%.1f %s_min_us=%.1f %s_max_us=%.1f\n", what, ns[ns.size() / 2] / 1e3, what,
              ns.front() / 1e3, what, ns.back() / 1e3);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 2 ? std::atoi(argv[1]) : 0;
  if (runs < 1) {
    std::fprintf(stderr, "usage: quillon_startup RUNS PROGRAM [ARGS...]\n");
    return 2;
  }
  std::vector<char*> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "QUILLON_FIRST_REQUEST_FD=", 25) != 0) env.push_back(*e);
  char fd[] = "QUILLON_FIRST_REQUEST_FD=3";
  env.push_back(fd);
  env.push_back(nullptr);

  std::vector<long long> toRequest, toExit;
  for (int i = 0; i <= runs; ++i) {
    Run run;
    if (!Start(argv + 2, env.data(), &run)) return 1;
    if (i == 0) continue;
    if ((run.toRequest < 0) != toRequest.empty() && i > 1) {
      std::fprintf(stderr, "%s: sent a first request in some runs only\n", argv[2]);
      return 1;
    }
    if (run.toRequest >= 0) toRequest.push_back(run.toRequest);
    toExit.push_back(run.toExit);
  }
  std::printf("runs=%d\n", runs);
  if (!toRequest.empty()) Print("request", toRequest);
  Print("exit", toExit);
  return 0;
}
