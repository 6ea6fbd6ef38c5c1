#include "mervid/platform/name_pattern.h"

#include <gtest/gtest.h>

namespace mervid::platform {
namespace {

TEST(NamePattern, WildcardsAsWindowsReadsThem) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  for (Case c : {
           Case{"PROG.EXE", "PROG.EXE", true},     Case{"PROG.EXE", "prog.exe", false},
           Case{"PROG.EXE", "*.EXE", true},        Case{"PROG.EXE", "P??G.EXE", true},
           Case{"PROG.EXE", "P?G.EXE", false},     Case{"PROG.EXE", "*", true},
           Case{"PROG.EXE", "*.*", true},          Case{"README", "*.*", true},
           Case{"README", "READ*.*", true},        Case{"README", "*.TXT", false},
           Case{"a.b.c", "*.c", true},             Case{"a.b.c", "a*c", true},
           Case{"abc", "a*b*c*", true},            Case{"abc", "a*d", false},
           Case{"", "*", true},                    Case{"x", "", false},
       }) {
    EXPECT_EQ(name_matches(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
  }
  EXPECT_TRUE(has_wildcards("a?"));
  EXPECT_TRUE(has_wildcards("*.ini"));
  EXPECT_FALSE(has_wildcards("mervid.ini"));
}

}  // namespace
}  // namespace mervid::platform
