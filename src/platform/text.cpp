/*
 * Converts between UTF-16 and UTF-8 one code point at a time, and folds case by arithmetic on code
 * ranges without asking the locale. Both conversions decode into a char32_t, put U+FFFD where the
 * input does not decode, and hand the result to an append function that encodes it. Folding works
 * on single UTF-16 units, which lets a comparison run without building folded copies.
 */
#include "platform/text.h"

#include <algorithm>

namespace tarvo::platform {

namespace {

constexpr char32_t k_replacement = 0xFFFD;

void append_utf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // Leaves 20 bits, ten for each half: U+1F600 becomes 0xF600, whose upper bits 0x3D give
        // 0xD83D and whose lower bits 0x200 give 0xDE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (c >> 10));
        out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
}

bool is_high_surrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool is_low_surrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

// The lead byte tells the length and the following bytes carry six bits each: U+20AC becomes 0xE2
// 0x82 0xAC. Surrogates are not filtered here; to_utf8() replaces them beforehand.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string to_utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Only a high half directly followed by a low one makes a pair, and the extra step of i
        // skips the low half. A half on its own falls to the next branch.
        if (is_high_surrogate(c) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (is_high_surrogate(c) || is_low_surrogate(c)) {
            c = k_replacement;
        }
        append_utf8(out, c);
    }
    return out;
}

std::u16string from_utf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        // The smallest code point that needs this length. It refuses overlong forms: 0xC0 0x80
        // decodes to 0, which is below 0x80.
        char32_t min = 0;
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, c = lead & 0x1F, min = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, c = lead & 0x0F, min = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, c = lead & 0x07, min = 0x10000;
        } else {
            // A stray continuation byte, or one from 0xF8 up, starts no sequence, so it is
            // replaced alone.
            out += static_cast<char16_t>(k_replacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= text.size() || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
        }
        if (!ok || c < min || c > 0x10FFFF || is_high_surrogate(c) || is_low_surrogate(c)) {
            out += static_cast<char16_t>(k_replacement);
            // A broken sequence resumes at the byte that broke it, which may start a character:
            // 0xE2 0x41 gives U+FFFD and then "A". A complete sequence with a forbidden value is
            // skipped whole.
            i = ok ? j : std::max(j, i + 1);
            continue;
        }
        append_utf16(out, c);
        i = j;
    }
    return out;
}

char16_t fold_case(char16_t c) {
    if (c < 0x80) {
        return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    }
    // 0xD7 is the multiplication sign and 0x3A2 is unassigned, so both stay as they are.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F)) {
        return static_cast<char16_t>(c + 32);
    }
    if (c >= 0x400 && c <= 0x40F) {  // Ѐ to Џ
        return static_cast<char16_t>(c + 80);
    }
    // The codes left out do not pair with the next one; 0x130 and 0x131, for instance, would
    // otherwise fold together although they are different letters.
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 &&
        c != 0x17F) {
        // Latin Extended-A pairs an upper-case letter with the next code;
        // the run 0x139-0x148 and 0x179-0x17E is shifted by one.
        const bool odd_run = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // 0x100 is even and becomes 0x101; 0x139, in the shifted run, is odd and becomes 0x13A.
        const bool upper = odd_run ? (c % 2 == 1) : (c % 2 == 0);
        return upper ? static_cast<char16_t>(c + 1) : c;
    }
    return c;
}

std::u16string fold_case(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) {
        c = fold_case(c);
    }
    return out;
}

bool equal_ignoring_case(std::u16string_view a, std::u16string_view b) {
    // Folding maps one unit to one unit, so texts of different lengths can never match.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold_case(a[i]) != fold_case(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace tarvo::platform
