/*
 * Checks the wording of the receiver notification and the registry values that silence it. The
 * HTML body is reduced to plain text by a function that needs no state, and the real body from the
 * string table has to pass through it with the expected result. The registry test runs under a
 * temporary home and calls the same function before and after the notification's key exists.
 */
#include "gps/tray/tray_texts.h"

#include <gtest/gtest.h>

#include "gps/tray/notification_key.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "support/temp_folder.h"

namespace tarvo::gps::tray {
namespace {

TEST(PlainBubbleText, KeepsTheWordsAndDropsTheLink) {
    struct Case {
        const char16_t* html;
        const char16_t* text;
    };
    // A link goes with all its text up to the closing tag, even around nested tags. Breaks become
    // newlines, blanks and breaks at the end are trimmed, and unknown entities stay as written. A
    // tag that merely begins with the letter a, as abbr does, is no link and keeps its text.
    const Case cases[] = {
        {u"<body>Это информация о качестве приёма GPS.<br><hr><a href=\"cmd:2\">закрыть</a>"
         u"</body>",
         u"Это информация о качестве приёма GPS."},
        {u"<BODY>one<BR/>two<br />three</BODY>", u"one\ntwo\nthree"},
        {u"a &amp; b &lt;c&gt; &quot;d&quot; &unknown;", u"a & b <c> \"d\" &unknown;"},
        {u"plain text", u"plain text"},
        {u"<a href='x'>link <b>bold</b> still link</a> after", u"after"},
        {u"text <unclosed tag", u"text"},
        {u"</a>stray close<abbr>kept</abbr>", u"stray closekept"},
        {u"", u""},
        {u"<br><br>", u""},
        {u"&", u"&"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plain_bubble_text(c.html), c.text) << platform::to_utf8(c.html);
    }
}

TEST(NotificationTexts, ComeFromTheStringTableWithinTheirCapacity) {
    EXPECT_EQ(notification_title(), u"Статус GPS-приёма");
    const std::u16string body = notification_body_html();
    EXPECT_LE(body.size(), k_body_capacity);
    EXPECT_EQ(plain_bubble_text(body), u"Это информация о качестве приёма GPS.");
}

TEST(NotificationKey, WrittenOnlyWhereTheShellKeepsNotifications) {
    const test::TempHome home;
    const std::u16string own =
        std::u16string(k_notifications_key) + u"\\" + std::u16string(k_notification_class);

    // With no key present the call reports false and must not create one, which the next line
    // checks.
    EXPECT_FALSE(silence_receiver_notification());
    EXPECT_FALSE(platform::RegistryKey::open(platform::Hive::current_user, k_notifications_key));

    // Creating the class key creates its parent as well. The 7 is there to be overwritten, while
    // Options does not exist yet and has to be added.
    ASSERT_TRUE(
        platform::RegistryKey::create(platform::Hive::current_user, own).set_dword(u"Duration", 7));
    EXPECT_TRUE(silence_receiver_notification());
    const platform::RegistryKey key =
        platform::RegistryKey::open(platform::Hive::current_user, own);
    EXPECT_EQ(key.query_dword(u"Duration"), 0u);
    EXPECT_EQ(key.query_dword(u"Options"), 0u);
}

}  // namespace
}  // namespace tarvo::gps::tray
