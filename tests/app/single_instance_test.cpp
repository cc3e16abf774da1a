/*
 * Runs the probe program as separate processes and judges by its output and exit code which one
 * holds the single instance. The folder passed as TARVO_HOME decides which probes meet: those
 * sharing a folder compete, those with different folders do not. A test waits for the first
 * probe's output before going on, because "first" is printed only once the claim has succeeded.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <memory>

#include "support/temp_folder.h"

namespace tarvo::app {
namespace {

// The caller owns the returned process. start() does not wait, so the caller must wait for output
// or for the end before checking anything.
QProcess* start_probe(const test::TempFolder& home, QStringList args = {}) {
    auto* p = new QProcess();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TARVO_HOME", QString::fromStdString(home.path().string()));
    p->setProcessEnvironment(env);
    p->start(TARVO_SINGLE_INSTANCE_PROBE, args);
    return p;
}

TEST(SingleInstance, ASecondStartRaisesTheFirstAndEnds) {
    test::TempFolder home;
    std::unique_ptr<QProcess> first(start_probe(home));
    ASSERT_TRUE(first->waitForReadyRead(5000));
    EXPECT_EQ(first->readLine().trimmed(), "first");

    std::unique_ptr<QProcess> second(start_probe(home, {"/maps/a.trv"}));
    ASSERT_TRUE(second->waitForFinished(5000));
    EXPECT_EQ(second->readAllStandardOutput().trimmed(), "other");
    EXPECT_EQ(second->exitCode(), 255);

    // Exit code 0 proves the raise request arrived: without one the probe ends with 1, and only
    // after ten seconds, longer than this wait.
    ASSERT_TRUE(first->waitForFinished(5000));
    EXPECT_EQ(first->readAllStandardOutput().trimmed(), "raised");
    EXPECT_EQ(first->exitCode(), 0);
}

TEST(SingleInstance, DifferentDeviceRootsDoNotMeet) {
    test::TempFolder home_a, home_b;
    std::unique_ptr<QProcess> a(start_probe(home_a));
    ASSERT_TRUE(a->waitForReadyRead(5000));
    std::unique_ptr<QProcess> b(start_probe(home_b));
    ASSERT_TRUE(b->waitForReadyRead(5000));
    EXPECT_EQ(b->readLine().trimmed(), "first");
    a->kill();
    b->kill();
    a->waitForFinished();
    b->waitForFinished();
}

TEST(SingleInstance, AKilledInstanceLeavesNothingBehind) {
    test::TempFolder home;
    std::unique_ptr<QProcess> first(start_probe(home));
    ASSERT_TRUE(first->waitForReadyRead(5000));
    // kill() ends the process without running its own cleanup, so the next claim succeeds only if
    // nothing stale blocks it.
    first->kill();
    first->waitForFinished();
    std::unique_ptr<QProcess> next(start_probe(home));
    ASSERT_TRUE(next->waitForReadyRead(5000));
    EXPECT_EQ(next->readLine().trimmed(), "first");
    next->kill();
    next->waitForFinished();
}

TEST(SingleInstance, ARestartTakesOverOnceTheOldInstanceLetsGo) {
    test::TempFolder home;
    std::unique_ptr<QProcess> old(start_probe(home));
    ASSERT_TRUE(old->waitForReadyRead(5000));
    std::unique_ptr<QProcess> restarted(start_probe(home, {"/Start"}));
    // Gives the restarted probe time to run into the instance that is still alive, so that it has
    // to wait for the claim.
    QThread::msleep(300);
    old->kill();  // the old instance finishes its shutdown
    old->waitForFinished();
    ASSERT_TRUE(restarted->waitForReadyRead(8000));
    EXPECT_EQ(restarted->readLine().trimmed(), "first");
    restarted->kill();
    restarted->waitForFinished();
}

}  // namespace
}  // namespace tarvo::app
