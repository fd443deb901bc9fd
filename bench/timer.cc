// Runs a command several times and reports its wall time and peak memory:
//
//   weave_timer [-n RUNS] [-e STDERR_FILE] -- COMMAND [ARGS...]
//
// prints "min_ms median_ms max_rss_kib" on one line. The command's standard
// output goes to /dev/null, its standard error to STDERR_FILE (default
// /dev/null). Fails when any run exits with a status other than 0.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  const char* errPath = "/dev/null";
  int i = 1;
  for (; i < argc; ++i) {
    if (std::strcmp(argv[i], "-n") == 0 && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "-e") == 0 && i + 1 < argc) {
      errPath = argv[++i];
    } else if (std::strcmp(argv[i], "--") == 0) {
      ++i;
      break;
    } else {
      break;
    }
  }
  if (i >= argc || runs < 1) {
    std::fprintf(stderr, "usage: weave_timer [-n RUNS] [-e STDERR_FILE] -- COMMAND [ARGS...]\n");
    return 2;
  }
  std::vector<double> times;
  long maxRss = 0;
  for (int r = 0; r < runs; ++r) {
    double start = NowMs();
    pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
      int out = open("/dev/null", O_WRONLY);
      int err = open(errPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || err < 0) _exit(127);
      dup2(out, 1);
      dup2(err, 2);
      execvp(argv[i], argv + i);
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return 2;
    times.push_back(NowMs() - start);
    maxRss = std::max(maxRss, usage.ru_maxrss);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "weave_timer: %s failed (status %d)\n", argv[i],
                   WIFEXITED(status) ? WEXITSTATUS(status) : -1);
      return 1;
    }
  }
  std::sort(times.begin(), times.end());
  std::printf("%.2f %.2f %ld\n", times.front(), times[times.size() / 2], maxRss);
  return 0;
}
