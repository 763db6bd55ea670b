// Cases that need an ordinary user's permissions: folder and file permissions do not hold for root,
// so a case run by root would pass whatever the program does. `AsOrdinaryUser` runs the case in a
// child process; where the tests run as root the child first becomes "nobody" (no supplementary
// groups either, so the root group's permissions go too, unless the case names the groups it is to
// have). A failed expectation in the child is printed there as any other, and the test fails here.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace ordinaryuser {

struct Ids {
  uid_t uid;
  gid_t gid;
};

// The user the cases run as: "nobody" for root, else the user running the tests.
inline Ids User() {
  if (geteuid() != 0) return {geteuid(), getegid()};
  const passwd* pw = getpwnam("nobody");
  return pw ? Ids{pw->pw_uid, pw->pw_gid} : Ids{65534, 65534};
}

// Makes `path` (the entry itself, not what a folder holds) the ordinary user's.
inline void Give(const std::string& path) {
  const Ids u = User();
  ASSERT_EQ(chown(path.c_str(), u.uid, u.gid), 0) << path;
}

// Makes this process the ordinary user, with `groups` as its supplementary groups, where it is root;
// whether it could.
inline bool Become(const std::vector<gid_t>& groups = {}) {
  const Ids u = User();
  return geteuid() != 0 || (setgroups(groups.size(), groups.data()) == 0 && setgid(u.gid) == 0 && setuid(u.uid) == 0);
}

}  // namespace ordinaryuser

// `groups`: the child's supplementary groups when the tests run as root (a folder shared by a group).
inline void AsOrdinaryUser(const std::function<void()>& body, const std::vector<gid_t>& groups = {}) {
  std::fflush(nullptr);  // nothing buffered before the fork is printed twice
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!ordinaryuser::Become(groups))
      ADD_FAILURE() << "could not become an ordinary user";
    else if (geteuid() == 0)
      ADD_FAILURE() << "still root";
    else
      body();
    std::fflush(nullptr);
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the case failed as an ordinary user (its failures are printed above)";
}
