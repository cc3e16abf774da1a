/*
 * Checks that start-up pieces held as members are undone in reverse, both at a normal end and when
 * one of them throws, and that Installed restores what it replaced. The first part compares a log
 * of steps, the second watches a global value.
 */
#include "app/link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo::app {
namespace {

// A type of its own, so no other exception can satisfy EXPECT_THROW.
struct StepFailed {};

// Three pieces of a start-up that write what they do into a log; the middle
// one may fail.
struct Wiring {
    Wiring(std::vector<std::string>& log, bool fail)
        : first([&log] { log.push_back("wire first"); }, [&log] { log.push_back("unwire first"); }),
          second([&log, fail] {
              if (fail) {
                  throw StepFailed{};
              }
              log.push_back("step");
          }),
          third([&log] { log.push_back("wire third"); },
                [&log] { log.push_back("unwire third"); }) {}

    // Members are built in this order and destroyed in reverse, so the order of these lines is the
    // order of start-up.
    Link first;
    Step second;
    Link third;
};

TEST(Link, AnEndAndAFailureHalfWayShareOneOrderBackwards) {
    std::vector<std::string> log;
    { const Wiring whole(log, false); }
    EXPECT_EQ(log, (std::vector<std::string>{"wire first", "step", "wire third", "unwire third",
                                             "unwire first"}));
    log.clear();
    // The throw comes while second is being built: only first is complete and gets undone, and
    // third never starts.
    EXPECT_THROW(Wiring(log, true), StepFailed);
    EXPECT_EQ(log, (std::vector<std::string>{"wire first", "unwire first"}));
}

int g_value = 0;

// Returns the value it replaces, which is what Installed needs to put back later.
int set_value(int value) {
    const int previous = g_value;
    g_value = value;
    return previous;
}

TEST(Installed, GivesBackTheValueItReplaced) {
    g_value = 1;
    {
        // outer keeps 1 and inner keeps 2, so the ends of the two scopes bring back 2 and then 1.
        const Installed<int> outer(set_value, 2);
        {
            const Installed<int> inner(set_value, 3);
            EXPECT_EQ(g_value, 3);
        }
        EXPECT_EQ(g_value, 2);
    }
    EXPECT_EQ(g_value, 1);
}

}  // namespace
}  // namespace tarvo::app
