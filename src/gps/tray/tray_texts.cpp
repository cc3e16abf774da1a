/*
 * Loads the notification's title and body from the string table, cut to their capacities, and
 * reduces the HTML body to plain text. The reduction is one pass from left to right: tags add line
 * breaks or change the link depth, text inside a link is dropped, and known entities become single
 * characters.
 */
#include "gps/tray/tray_texts.h"

#include <algorithm>
#include <array>

#include "platform/resources/strings.h"

namespace tarvo::gps::tray {
namespace {

struct Entity {
    std::u16string_view name;
    char16_t text;
};

constexpr std::array<Entity, 6> k_entities{{
    {u"&amp;", u'&'},
    {u"&lt;", u'<'},
    {u"&gt;", u'>'},
    {u"&quot;", u'"'},
    {u"&#39;", u'\''},
    {u"&nbsp;", u' '},
}};

char16_t lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// The tag's name in lower case, "/a" for a closing one.
std::u16string tag_name(std::u16string_view tag) {
    std::u16string name;
    for (const char16_t c : tag) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'>') {
            break;
        }
        // A slash counts only in front, so "/a" keeps it while "br/" becomes "br".
        if (c != u'/' || name.empty()) {
            name.push_back(lower(c));
        }
    }
    return name;
}

std::u16string cut(std::u16string text, std::size_t capacity) {
    if (text.size() > capacity) {
        text.resize(capacity);
    }
    return text;
}

bool is_blank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

}  // namespace

std::u16string notification_title() {
    return cut(platform::load_string(k_title_text_id), k_title_capacity);
}

std::u16string notification_body_html() {
    return cut(platform::load_string(k_body_text_id), k_body_capacity);
}

std::u16string plain_bubble_text(std::u16string_view html) {
    std::u16string text;
    int link_depth = 0;
    std::size_t i = 0;
    while (i < html.size()) {
        const char16_t c = html[i];
        if (c == u'<') {
            // For "<br>" at i = 0, end is 3 and the name is read from the two characters between.
            // Without a closing bracket the whole rest is the tag, and it still takes effect
            // before the loop ends.
            const std::size_t end = html.find(u'>', i);
            const std::u16string name =
                tag_name(html.substr(i + 1, end == std::u16string_view::npos ? end : end - i - 1));
            // Both ends of a paragraph break the line, so "</p><p>" leaves an empty line between
            // two paragraphs.
            if (name == u"br" || name == u"p" || name == u"/p") {
                text.push_back(u'\n');
            } else if (name == u"a") {
                ++link_depth;
            } else if (name == u"/a" && link_depth > 0) {
                --link_depth;
            }
            if (end == std::u16string_view::npos) {
                break;  // an unclosed tag runs to the end
            }
            i = end + 1;
            continue;
        }
        // Tags are handled above this test, so a break inside a link still counts. A link that is
        // never closed drops all the text after it.
        if (link_depth > 0) {
            ++i;
            continue;
        }
        if (c == u'&') {
            const auto entity =
                std::find_if(k_entities.begin(), k_entities.end(),
                             [&](const Entity& e) { return html.substr(i).starts_with(e.name); });
            if (entity != k_entities.end()) {
                text.push_back(entity->text);
                // Steps over the whole entity so that its result is not decoded again: "&amp;lt;"
                // gives "&lt;" and not "<".
                i += entity->name.size();
                continue;
            }
        }
        text.push_back(c);
        ++i;
    }
    // base() turns the reverse position into one past the last non-blank. In text of blanks alone,
    // first is the end and last the beginning, so the comparison fails and the result is empty.
    const auto first = std::find_if_not(text.begin(), text.end(), is_blank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), is_blank).base();
    return first < last ? std::u16string(first, last) : std::u16string();
}

}  // namespace tarvo::gps::tray
