/*
 * Enlarges the drawn parts of widgets by a whole factor through a proxy style that multiplies
 * chosen pixel metrics. Styles are made on first request, one per scale, and kept in a static map;
 * applying one sets it on a widget and all its present descendants.
 */
#include "ui/scaled_style.h"

#include <QProxyStyle>
#include <array>
#include <map>
#include <memory>

namespace tarvo::ui {
namespace {

// The metrics that are pixel sizes of drawn parts, not of text.
constexpr std::array k_scaled_metrics = {
    QStyle::PM_IndicatorWidth,          QStyle::PM_IndicatorHeight,
    QStyle::PM_ExclusiveIndicatorWidth, QStyle::PM_ExclusiveIndicatorHeight,
    QStyle::PM_CheckBoxLabelSpacing,    QStyle::PM_RadioButtonLabelSpacing,
    QStyle::PM_ScrollBarExtent,         QStyle::PM_ScrollBarSliderMin,
    QStyle::PM_SliderThickness,         QStyle::PM_SliderLength,
    QStyle::PM_SliderControlThickness,  QStyle::PM_SliderTickmarkOffset,
    QStyle::PM_MenuButtonIndicator,     QStyle::PM_SmallIconSize,
    QStyle::PM_ButtonIconSize,          QStyle::PM_ToolBarIconSize,
    QStyle::PM_TreeViewIndentation,     QStyle::PM_HeaderMargin,
    QStyle::PM_MessageBoxIconSize,
};

class ScaledStyle final : public QProxyStyle {
  public:
    explicit ScaledStyle(int scale) : scale_(scale) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        // The underlying style answers first, and only listed metrics are multiplied: an indicator
        // 13 pixels wide becomes 26 at scale 2. A metric outside the list, such as a frame width,
        // passes through unchanged.
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        for (const PixelMetric scaled : k_scaled_metrics) {
            if (scaled == metric) {
                return value * scale_;
            }
        }
        return value;
    }

  private:
    int scale_;
};

}  // namespace

QStyle* style_for_scale(int scale) {
    if (scale <= 1) {
        return nullptr;
    }
    // One style per scale for the whole run; widgets only borrow it.
    static std::map<int, std::unique_ptr<ScaledStyle>> styles;
    // Indexing adds an empty entry for a new scale, and the reference lets the code below fill it
    // in place.
    std::unique_ptr<ScaledStyle>& style = styles[scale];
    if (!style) {
        style = std::make_unique<ScaledStyle>(scale);
    }
    return style.get();
}

void apply_scaled_style(QWidget* widget, int scale) {
    QStyle* style = style_for_scale(scale);
    if (!widget || !style) {
        return;
    }
    widget->setStyle(style);
    // A style set on a widget does not pass to its children, so each gets it directly. Widgets
    // added later need another call. Scale 1 returns above and leaves a style set earlier in
    // place.
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        child->setStyle(style);
    }
}

}  // namespace tarvo::ui
