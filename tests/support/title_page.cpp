/*
 * Paints the page white over the size of the main window's back buffer and sets its title string
 * in grey at the centre, or paints nothing while there is no main window.
 */
#include "support/title_page.h"

#include "app/main_window.h"
#include "platform/draw/draw_context.h"
#include "platform/resources/strings.h"

namespace tarvo::app {

void TitlePage::draw(platform::DrawContext& dc) {
    const MainWindow* window = main_window();
    if (window == nullptr) {
        return;
    }
    const platform::Rect all{0, 0, window->back_buffer().width(), window->back_buffer().height()};
    dc.fill_rect(all, platform::solid_brush(platform::rgb(255, 255, 255)));
    // Keeps the text from filling a box of its own over the white.
    dc.set_background_mode(platform::BackgroundMode::transparent);
    dc.set_text_colour(platform::rgb(128, 128, 128));
    platform::Rect text = all;
    dc.draw_text(text, platform::load_string(static_cast<std::uint32_t>(title_text_id_)),
                 platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE);
}

}  // namespace tarvo::app
