// The all-talkers setting and the question of a run, without a window: the
// reader threads raise it, the window thread answers it.

#include "gps/all_talkers.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "gps/gps_state.h"
#include "gps_test_support.h"

namespace tarvo::gps {
namespace {

// Readers post from their own threads, so the push is locked; the tests read posted without the
// lock, after the threads were joined or where none were started.
struct LockedSink : GpsNoticeSink {
    std::mutex mutex;
    std::vector<GpsNotice> posted;
    void post_notice(GpsNotice kind) override {
        const std::lock_guard<std::mutex> hold(mutex);
        posted.push_back(kind);
    }
};

class AllTalkersTest : public ::testing::Test {
  protected:
    AllTalkersTest() {
        // The setting is kept in process-wide memory and outlasts a test; home has already opened
        // a fresh store, so loading here drops the previous test's value.
        load_accept_all_talkers();
        state.set_notice_sink(&sink);
    }
    ~AllTalkersTest() override { load_accept_all_talkers(); }

    test::TestHome home;
    GpsState state;
    LockedSink sink;
};

TEST_F(AllTalkersTest, TheSettingIsOffByDefaultAndWrittenThrough) {
    EXPECT_FALSE(accept_all_talkers());
    EXPECT_FALSE(all_talkers_switch().load());
    set_accept_all_talkers(true);
    EXPECT_TRUE(all_talkers_switch().load());
    EXPECT_TRUE(settings::get_bool(u"AcceptAllTalkers", false));
    settings::set_bool(u"AcceptAllTalkers", false);
    EXPECT_TRUE(accept_all_talkers()) << "kept in memory until loaded again";
    load_accept_all_talkers();
    EXPECT_FALSE(accept_all_talkers());
}

// Several readers see a receiver of other talkers at once: one notice.
TEST_F(AllTalkersTest, ReadersPostTheQuestionOnceARun) {
    settings::set_bool(u"LogCOMPorts", true);
    std::vector<std::thread> readers;
    for (int i = 0; i < 8; ++i) {
        readers.emplace_back([this] {
            for (int n = 0; n < 100; ++n) {
                state.other_talkers_only();
            }
        });
    }
    for (std::thread& t : readers) {
        t.join();
    }
    // 8 threads with 100 calls each raise the question 800 times, and one notice comes of it.
    EXPECT_EQ(sink.posted, std::vector<GpsNotice>{GpsNotice::all_talkers_question});
    EXPECT_EQ(static_cast<int>(GpsNotice::all_talkers_question), 1028);
    // Handling the notice does not arm the question again, unlike the fix notice, which can be
    // posted anew once handled.
    state.notice_handled(GpsNotice::all_talkers_question);
    state.other_talkers_only();
    EXPECT_EQ(sink.posted.size(), 1u) << "not even after the window handled it";
    EXPECT_NE(home.log_text().find("other satellite systems"), std::string::npos)
        << "the receiver log tells why the question came";
}

TEST_F(AllTalkersTest, YesTurnsTheSettingOnAtOnce) {
    state.other_talkers_only();
    int asked = 0;
    answer_all_talkers_question(state, [&] {
        ++asked;
        return true;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(accept_all_talkers());
    EXPECT_TRUE(settings::get_bool(u"AcceptAllTalkers", false));
    // The expression counts the call and answers yes at the same time, so a second question would
    // show as 2.
    answer_all_talkers_question(state, [&] { return ++asked > 0; });
    EXPECT_EQ(asked, 1) << "asked once a run";
}

TEST_F(AllTalkersTest, NoIsRememberedForTheRun) {
    int asked = 0;
    const auto no = [&] {
        ++asked;
        return false;
    };
    answer_all_talkers_question(state, no);
    EXPECT_EQ(asked, 0) << "nothing asked before a reader raised it";
    state.other_talkers_only();
    answer_all_talkers_question(state, no);
    // Raising it again after a no must not lead to a second question: asked stays at 1.
    state.other_talkers_only();
    answer_all_talkers_question(state, no);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(accept_all_talkers());
    // 7 is neither 0 nor 1, so getting this default back shows that the no was not written as a
    // value.
    EXPECT_EQ(settings::get_dword(u"AcceptAllTalkers", 7), 7u)
        << "not stored: the next run asks again";
}

// The user switched it on in the options before the notice was handled.
TEST_F(AllTalkersTest, NothingIsAskedWhileTheSettingIsOn) {
    set_accept_all_talkers(true);
    state.other_talkers_only();
    EXPECT_TRUE(sink.posted.empty());
    // Off just long enough for a reader to raise the question, then on again before it is
    // answered: the pending question is dropped without asking.
    set_accept_all_talkers(false);
    state.other_talkers_only();
    set_accept_all_talkers(true);
    int asked = 0;
    answer_all_talkers_question(state, [&] { return ++asked > 0; });
    EXPECT_EQ(asked, 0);
}

}  // namespace
}  // namespace tarvo::gps
