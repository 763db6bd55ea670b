// The program's title, its own path, standard output and the fatal error.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform.h"

std::string AppTitle;

const std::string& AppFile() {
  static const std::string path = [] {
    std::string buf(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return std::string();
    buf.resize(static_cast<size_t>(n));
    return buf;
  }();
  return path;
}

void Print(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void PrintError(const std::string& line) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

void RuntimeError(const std::string& message) {
  PrintError(message);
  EndAudio();  // the sound ends with the program
  // No exit handlers: whatever else still runs (a step timer) must not meet objects being destroyed.
  std::_Exit(1);
}

double Sin(double degrees) { return std::sin(degrees * (M_PI / 180.0)); }
double Cos(double degrees) { return std::cos(degrees * (M_PI / 180.0)); }
