/* Loaded into the program ahead of everything else (LD_PRELOAD) by the end-to-end tests of its exit.
 * Its exit handler is registered before any static object of the program exists, so it runs after
 * every static destructor: it keeps the process alive a little longer, long enough for a thread the
 * program left running (the audio device's, a timer's) to come round again and touch what is gone,
 * where the sanitizers see it; then it names every thread still there on standard error, one
 * "still running at exit: NAME" line each, so a thread that touches nothing is seen too. */
#define _GNU_SOURCE
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

/* Many periods of the audio callback (512 frames, about 12 ms) and of any timer the program runs. */
static const long kLingerNs = 400000000L;

static void NameThreadsLeft(void) {
  const long self = syscall(SYS_gettid);
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return;
  struct dirent* e;
  while ((e = readdir(tasks)) != NULL) {
    if (e->d_name[0] == '.' || atol(e->d_name) == self) continue;
    char path[300];
    char name[64] = "?";
    snprintf(path, sizeof path, "/proc/self/task/%s/comm", e->d_name);
    FILE* f = fopen(path, "r");
    if (f) {
      if (fgets(name, sizeof name, f)) name[strcspn(name, "\n")] = '\0';
      fclose(f);
    }
    fprintf(stderr, "still running at exit: %s\n", name);
  }
  closedir(tasks);
}

static void Linger(void) {
  struct timespec t = {0, kLingerNs};
  while (nanosleep(&t, &t) != 0) {
  }
  NameThreadsLeft();
}

__attribute__((constructor)) static void RegisterLinger(void) { atexit(Linger); }
