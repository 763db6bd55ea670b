// Headless folder chooser: answers what the test set.
#include "headless.h"

namespace {

std::string& Answer() {
  static std::string answer;
  return answer;
}

}  // namespace

std::string RequestDir(const std::string&, const std::string&) { return Answer(); }

namespace headless {

void SetRequestDirAnswer(const std::string& folder) { Answer() = folder; }

}  // namespace headless
