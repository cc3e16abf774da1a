/*
 * Names the bits of the 32-bit style words in dialog templates, grouped by the kind of control
 * they apply to. The window bits lie in the upper half of the word and mean the same for every
 * control, while the lower half is read by control class. The same low value therefore has several
 * meanings: 0x100 is ss_notify, cbs_sort or tvs_checkboxes, so the class must be known first.
 */
#pragma once

// The style bits of dialog templates that the builder reads, with the values
// the resource scripts give them.

#include <cstdint>

namespace tarvo::ui::style {

inline constexpr std::uint32_t ws_visible = 0x10000000;
inline constexpr std::uint32_t ws_disabled = 0x08000000;
// Two bits, one of which is ws_border: a caption is present only when both are set, so compare the
// masked value with the whole constant.
inline constexpr std::uint32_t ws_caption = 0x00C00000;
inline constexpr std::uint32_t ws_border = 0x00800000;
inline constexpr std::uint32_t ws_vscroll = 0x00200000;
inline constexpr std::uint32_t ws_hscroll = 0x00100000;
inline constexpr std::uint32_t ws_group = 0x00020000;
// Belongs to the separate extended style word; in the ordinary word the same bit is
// ss_center_image for a static control.
inline constexpr std::uint32_t ws_ex_client_edge = 0x00000200;

// The kinds are numbers, not flags: ss_icon (3) has the bits of ss_center and ss_right. Mask
// first, then compare: 0x10000103 & 0x1F gives 3, an icon, with ws_visible and ss_notify outside
// the mask.
inline constexpr std::uint32_t ss_kind_mask = 0x1F;
inline constexpr std::uint32_t ss_left = 0x00;
inline constexpr std::uint32_t ss_center = 0x01;
inline constexpr std::uint32_t ss_right = 0x02;
inline constexpr std::uint32_t ss_icon = 0x03;
inline constexpr std::uint32_t ss_black_rect = 0x04;
inline constexpr std::uint32_t ss_gray_rect = 0x05;
inline constexpr std::uint32_t ss_white_rect = 0x06;
inline constexpr std::uint32_t ss_black_frame = 0x07;
inline constexpr std::uint32_t ss_left_no_word_wrap = 0x0C;
inline constexpr std::uint32_t ss_bitmap = 0x0E;
inline constexpr std::uint32_t ss_notify = 0x100;
inline constexpr std::uint32_t ss_center_image = 0x200;
inline constexpr std::uint32_t ss_sunken = 0x1000;

// Again a number in the low bits; bs_multiline lies outside the mask and combines with any kind.
inline constexpr std::uint32_t bs_kind_mask = 0x0F;
inline constexpr std::uint32_t bs_push_button = 0x00;
inline constexpr std::uint32_t bs_def_push_button = 0x01;
inline constexpr std::uint32_t bs_check_box = 0x02;
inline constexpr std::uint32_t bs_auto_check_box = 0x03;
inline constexpr std::uint32_t bs_radio_button = 0x04;
inline constexpr std::uint32_t bs_3state = 0x05;
inline constexpr std::uint32_t bs_auto_3state = 0x06;
inline constexpr std::uint32_t bs_group_box = 0x07;
inline constexpr std::uint32_t bs_auto_radio_button = 0x09;
inline constexpr std::uint32_t bs_multiline = 0x2000;

// These are independent flags; with neither es_center nor es_right the text is left-aligned.
inline constexpr std::uint32_t es_center = 0x01;
inline constexpr std::uint32_t es_right = 0x02;
inline constexpr std::uint32_t es_multiline = 0x04;
inline constexpr std::uint32_t es_uppercase = 0x08;
inline constexpr std::uint32_t es_lowercase = 0x10;
inline constexpr std::uint32_t es_password = 0x20;
inline constexpr std::uint32_t es_readonly = 0x800;
inline constexpr std::uint32_t es_number = 0x2000;

inline constexpr std::uint32_t cbs_kind_mask = 0x03;
// Fills the whole mask, so test for equality: a plain drop-down (2) shares a bit with it.
inline constexpr std::uint32_t cbs_drop_down_list = 0x03;
inline constexpr std::uint32_t cbs_sort = 0x100;

inline constexpr std::uint32_t lvs_single_sel = 0x04;
inline constexpr std::uint32_t lvs_no_column_header = 0x4000;
inline constexpr std::uint32_t lvs_no_sort_header = 0x8000;

inline constexpr std::uint32_t tvs_has_buttons = 0x01;
inline constexpr std::uint32_t tvs_lines_at_root = 0x04;
inline constexpr std::uint32_t tvs_checkboxes = 0x100;

inline constexpr std::uint32_t tbs_auto_ticks = 0x01;
// Without this bit the trackbar is horizontal.
inline constexpr std::uint32_t tbs_vert = 0x02;
inline constexpr std::uint32_t tbs_both = 0x08;
inline constexpr std::uint32_t tbs_no_ticks = 0x10;

}  // namespace tarvo::ui::style
