#include "platform/draw/qt_draw_context.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/draw/font_faces.h"
#include "platform/draw/image.h"
#include "platform/draw/qt_image.h"

namespace tarvo::platform {

namespace {

// Dashes of one-pixel pens, in pixels, as the handheld drew them.
const QList<qreal> k_dash_pattern = {18, 6};
const QList<qreal> k_dot_pattern = {3, 3};

QColor qt_colour(Colour c) {
    return QColor(c.red(), c.green(), c.blue());
}

QString qt_text(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Lines leave out their last pixel, as the handheld's did; outlines of
// closed shapes need square ends to reach their corners.
QPen qt_pen(const Pen& pen, bool for_lines) {
    if (pen.style == PenStyle::null) {
        return QPen(Qt::NoPen);
    }
    const int width = std::max(1, pen.width);
    QPen result(qt_colour(pen.colour), width);
    // Wide pens have round ends and joins.
    result.setCapStyle(width > 1 ? Qt::RoundCap : for_lines ? Qt::FlatCap : Qt::SquareCap);
    result.setJoinStyle(width == 1 ? Qt::MiterJoin : Qt::RoundJoin);
    const QList<qreal>* pattern = pen.style == PenStyle::dash  ? &k_dash_pattern
                                  : pen.style == PenStyle::dot ? &k_dot_pattern
                                                               : nullptr;
    if (pattern != nullptr) {
        // Qt counts dash lengths in pen widths.
        QList<qreal> scaled;
        for (qreal length : *pattern) {
            scaled << std::max<qreal>(1.0, length / width);
        }
        result.setDashPattern(scaled);
    }
    return result;
}

QBrush qt_brush(const Brush& brush) {
    switch (brush.style) {
        case BrushStyle::solid:
            return QBrush(qt_colour(brush.colour));
        case BrushStyle::pattern:
            if (brush.pattern != nullptr && !brush.pattern->empty()) {
                return QBrush(qt_image(*brush.pattern));
            }
            return QBrush(Qt::NoBrush);
        case BrushStyle::null:
            break;
    }
    return QBrush(Qt::NoBrush);
}

// Removes the mnemonic markers: "&x" shows x, "&&" shows one ampersand.
QString without_prefixes(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                result += u'&';
                ++i;
            }
            continue;
        }
        result += text[i];
    }
    return result;
}

struct ResolvedFont {
    Font key;  // rotation cleared: every angle of a family shares one entry
    QFont font;
    QFontMetrics metrics;
    FontCell cell;
};

constexpr std::size_t k_font_cache_size = 32;

}  // namespace

struct QtDrawContext::State {
    explicit State(Image& target) : target(target) {}

    Image& target;
    QPainter painter;

    Pen pen;
    Brush brush;
    Font font;
    Colour text_colour = rgb(0, 0, 0);
    Colour background_colour = rgb(255, 255, 255);
    BackgroundMode background_mode = BackgroundMode::opaque;
    PenMode pen_mode = PenMode::copy;
    Point brush_origin;
    Point viewport_origin;
    bool smoothing = false;

    QPen line_pen;
    QPen shape_pen;
    bool lines_pen_set = false;

    void select_qt_pen() {
        line_pen = qt_pen(pen, true);
        shape_pen = qt_pen(pen, false);
        painter.setPen(shape_pen);
        lines_pen_set = false;
        apply_background();
    }
    void use_pen(bool for_lines) {
        if (for_lines != lines_pen_set) {
            painter.setPen(for_lines ? line_pen : shape_pen);
            lines_pen_set = for_lines;
        }
    }

    std::vector<ResolvedFont> fonts;  // most recently used last
    std::size_t current_font = 0;
    bool font_resolved = false;
    std::vector<QPoint> points;

    // Fonts are resolved when text is first drawn or measured: contexts that
    // only copy images never touch the font machinery.
    const ResolvedFont& resolved_font() {
        if (!font_resolved) {
            resolve_font();
            font_resolved = true;
            if (painter.isActive()) {
                painter.setFont(fonts[current_font].font);
            }
        }
        return fonts[current_font];
    }

    void resolve_font() {
        Font key = font;
        key.escapement = 0;
        key.orientation = 0;
        const auto found = std::find_if(fonts.begin(), fonts.end(),
                                        [&](const ResolvedFont& f) { return f.key == key; });
        if (found != fonts.end()) {
            current_font = static_cast<std::size_t>(found - fonts.begin());
            return;
        }
        if (fonts.size() >= k_font_cache_size) {
            fonts.erase(fonts.begin());
        }
        QFont qt_font = to_qt_font(key);
        fonts.push_back(ResolvedFont{key, qt_font, QFontMetrics(qt_font), font_cell(qt_font)});
        current_font = fonts.size() - 1;
    }

    void apply_origins() {
        painter.setTransform(QTransform::fromTranslate(viewport_origin.x, viewport_origin.y));
        // The painter's brush origin is logical; the handheld's is in device
        // pixels, untouched by the viewport.
        painter.setBrushOrigin(brush_origin.x - viewport_origin.x,
                               brush_origin.y - viewport_origin.y);
    }

    // Only the gaps of dashed pens show the background: the painter's own
    // opaque mode also changes how it rasterises solid outlines, so it is on
    // only while a dashed pen is selected. Text fills its own background.
    void apply_background() {
        const bool gaps = background_mode == BackgroundMode::opaque &&
                          (pen.style == PenStyle::dash || pen.style == PenStyle::dot);
        painter.setBackgroundMode(gaps ? Qt::OpaqueMode : Qt::TransparentMode);
        painter.setBackground(QBrush(qt_colour(background_colour)));
    }

    const QPoint* qt_points(std::span<const Point> from) {
        points.resize(from.size());
        std::transform(from.begin(), from.end(), points.begin(),
                       [](const Point& p) { return QPoint(p.x, p.y); });
        return points.data();
    }
};

// Shapes honour the pen mode and the smoothing; text, fills and copies do not.
class ShapeScope {
  public:
    explicit ShapeScope(QPainter& painter, PenMode mode, bool smoothing)
        : painter_(painter), smoothing_(smoothing) {
        if (mode == PenMode::xor_pen) {
            painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        }
        if (smoothing_) {
            // Smoothed strokes are centred on the coordinates; the handheld's
            // pixel (x, y) is the square right of and below the point.
            painter_.translate(0.5, 0.5);
        }
    }
    ~ShapeScope() {
        painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (smoothing_) {
            painter_.translate(-0.5, -0.5);
        }
    }
    ShapeScope(const ShapeScope&) = delete;
    ShapeScope& operator=(const ShapeScope&) = delete;

  private:
    QPainter& painter_;
    bool smoothing_;
};

QtDrawContext::QtDrawContext(Image& target) : state_(std::make_unique<State>(target)) {
    State& s = *state_;
    s.font = system_font(1);
    s.brush = solid_brush(rgb(255, 255, 255));
    QImage& image = qt_image(target);
    if (!image.isNull()) {
        s.painter.begin(&image);
    }
    if (s.painter.isActive()) {
        s.painter.setRenderHint(QPainter::TextAntialiasing, true);
        s.select_qt_pen();
        s.painter.setBrush(qt_brush(s.brush));
        s.apply_background();
        s.apply_origins();
    }
}

QtDrawContext::~QtDrawContext() {
    if (state_->painter.isActive()) {
        state_->painter.end();
    }
}

Pen QtDrawContext::select_pen(const Pen& pen) {
    State& s = *state_;
    Pen previous = std::exchange(s.pen, pen);
    if (s.painter.isActive()) {
        s.select_qt_pen();
    }
    return previous;
}

Brush QtDrawContext::select_brush(const Brush& brush) {
    State& s = *state_;
    Brush previous = std::exchange(s.brush, brush);
    if (s.painter.isActive()) {
        s.painter.setBrush(qt_brush(brush));
    }
    return previous;
}

Font QtDrawContext::select_font(const Font& font) {
    State& s = *state_;
    Font previous = std::exchange(s.font, font);
    s.font_resolved = false;
    return previous;
}

const Pen& QtDrawContext::pen() const {
    return state_->pen;
}
const Brush& QtDrawContext::brush() const {
    return state_->brush;
}
const Font& QtDrawContext::font() const {
    return state_->font;
}

Colour QtDrawContext::set_text_colour(Colour colour) {
    return std::exchange(state_->text_colour, colour);
}

Colour QtDrawContext::set_background_colour(Colour colour) {
    Colour previous = std::exchange(state_->background_colour, colour);
    if (state_->painter.isActive()) {
        state_->apply_background();
    }
    return previous;
}

BackgroundMode QtDrawContext::set_background_mode(BackgroundMode mode) {
    BackgroundMode previous = std::exchange(state_->background_mode, mode);
    if (state_->painter.isActive()) {
        state_->apply_background();
    }
    return previous;
}

PenMode QtDrawContext::set_pen_mode(PenMode mode) {
    return std::exchange(state_->pen_mode, mode);
}

Point QtDrawContext::set_brush_origin(Point origin) {
    Point previous = std::exchange(state_->brush_origin, origin);
    if (state_->painter.isActive()) {
        state_->apply_origins();
    }
    return previous;
}

Point QtDrawContext::set_viewport_origin(Point origin) {
    Point previous = std::exchange(state_->viewport_origin, origin);
    if (state_->painter.isActive()) {
        state_->apply_origins();
    }
    return previous;
}

bool QtDrawContext::set_smoothing(bool on) {
    bool previous = std::exchange(state_->smoothing, on);
    if (state_->painter.isActive()) {
        state_->painter.setRenderHint(QPainter::Antialiasing, on);
    }
    return previous;
}

void QtDrawContext::fill_rect(const Rect& rect, const Brush& brush) {
    State& s = *state_;
    if (!s.painter.isActive() || rect.empty() || brush.style == BrushStyle::null) {
        return;
    }
    s.painter.fillRect(QRect(rect.left, rect.top, rect.width(), rect.height()), qt_brush(brush));
}

namespace {

// The handheld's rectangle, with both corners in order.
Rect normalised(const Rect& r) {
    return Rect{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

// The painter's outline of QRect(x, y, w, h) covers w + 1 by h + 1 pixels
// and its fill w by h, so the box handed to it is one pixel smaller than the
// handheld's rectangle: with a pen the outline ends on the last pixel inside,
// without one the fill stops one short, both as the handheld drew them.
QRect shape_box(const Rect& r) {
    return QRect(r.left, r.top, r.width() - 1, r.height() - 1);
}

}  // namespace

void QtDrawContext::rectangle(const Rect& rect) {
    State& s = *state_;
    const Rect r = normalised(rect);
    if (!s.painter.isActive() || r.width() < 2 || r.height() < 2) {
        return;
    }
    ShapeScope scope(s.painter, s.pen_mode, s.smoothing);
    s.use_pen(false);
    s.painter.drawRect(shape_box(r));
}

void QtDrawContext::ellipse(const Rect& rect) {
    State& s = *state_;
    const Rect r = normalised(rect);
    if (!s.painter.isActive() || r.width() < 2 || r.height() < 2) {
        return;
    }
    ShapeScope scope(s.painter, s.pen_mode, s.smoothing);
    s.use_pen(false);
    s.painter.drawEllipse(shape_box(r));
}

void QtDrawContext::polygon(std::span<const Point> points) {
    State& s = *state_;
    if (!s.painter.isActive() || points.size() < 2) {
        return;
    }
    const QPoint* qt_points = s.qt_points(points);
    ShapeScope scope(s.painter, s.pen_mode, s.smoothing);
    s.use_pen(false);
    s.painter.drawPolygon(qt_points, static_cast<int>(points.size()), Qt::OddEvenFill);
}

void QtDrawContext::polyline(std::span<const Point> points) {
    State& s = *state_;
    if (!s.painter.isActive() || points.size() < 2 || s.pen.style == PenStyle::null) {
        return;
    }
    const QPoint* qt_points = s.qt_points(points);
    ShapeScope scope(s.painter, s.pen_mode, s.smoothing);
    s.use_pen(true);
    s.painter.drawPolyline(qt_points, static_cast<int>(points.size()));
}

namespace {

struct TextLine {
    QString text;
    int width = 0;
};

// Breaks a text into the lines draw_text shows: one line when single-line,
// else at line breaks and, with word breaking, between words that would pass
// the width.
std::vector<TextLine> lay_out_lines(const QString& text, std::uint32_t flags, int max_width,
                                    const QFontMetrics& metrics, bool need_width) {
    std::vector<TextLine> lines;
    if (flags & DT_SINGLELINE) {
        QString line = text;
        line.replace(u'\r', u' ').replace(u'\n', u' ');
        const int width = need_width ? metrics.horizontalAdvance(line) : 0;
        lines.push_back({line, width});
        return lines;
    }
    QString unix_text = text;
    unix_text.remove(u'\r');
    for (const QString& paragraph : unix_text.split(u'\n')) {
        if (!(flags & DT_WORDBREAK)) {
            lines.push_back({paragraph, metrics.horizontalAdvance(paragraph)});
            continue;
        }
        QString current;
        for (const QString& word : paragraph.split(u' ')) {
            const QString candidate = current.isEmpty() ? word : current + u' ' + word;
            if (!current.isEmpty() && metrics.horizontalAdvance(candidate) > max_width) {
                lines.push_back({current, metrics.horizontalAdvance(current)});
                current = word;
            } else {
                current = candidate;
            }
        }
        lines.push_back({current, metrics.horizontalAdvance(current)});
    }
    return lines;
}

int aligned_x(const Rect& rect, int width, std::uint32_t flags) {
    if (flags & DT_RIGHT) {
        return rect.right - width;
    }
    if (flags & DT_CENTER) {
        return rect.left + (rect.width() - width) / 2;
    }
    return rect.left;
}

int aligned_y(const Rect& rect, int height, std::uint32_t flags) {
    if (!(flags & DT_SINGLELINE)) {
        return rect.top;
    }
    if (flags & DT_BOTTOM) {
        return rect.bottom - height;
    }
    if (flags & DT_VCENTER) {
        return rect.top + (rect.height() - height) / 2;
    }
    return rect.top;
}

}  // namespace

int QtDrawContext::draw_text(Rect& rect, std::u16string_view text, std::uint32_t flags) {
    State& s = *state_;
    QString shown = qt_text(text);
    if (!(flags & DT_NOPREFIX)) {
        shown = without_prefixes(shown);
    }
    if (flags & DT_EXPANDTABS) {
        shown.replace(u'\t', QStringLiteral("        "));
    }
    const ResolvedFont& resolved = s.resolved_font();
    const QFontMetrics& metrics = resolved.metrics;
    // A single line drawn from its left edge over no background needs no
    // measuring: that is how map labels are drawn, many times a frame.
    const bool need_width = (flags & (DT_CALCRECT | DT_CENTER | DT_RIGHT)) != 0 ||
                            s.background_mode == BackgroundMode::opaque;
    const std::vector<TextLine> lines =
        lay_out_lines(shown, flags, rect.width(), metrics, need_width);
    const int line_height = resolved.cell.height();
    const int total_height = line_height * static_cast<int>(lines.size());

    if (flags & DT_CALCRECT) {
        int widest = 0;
        for (const TextLine& line : lines) {
            widest = std::max(widest, line.width);
        }
        if ((flags & DT_WORDBREAK) && !(flags & DT_SINGLELINE)) {
            widest = std::max(widest, rect.width());
        }
        rect.right = rect.left + widest;
        rect.bottom = rect.top + total_height;
        return total_height;
    }
    if (!s.painter.isActive() || lines.empty()) {
        return total_height;
    }

    const int escapement = s.font.escapement % 3600;
    const bool clipped = !(flags & DT_NOCLIP);
    // Saving the whole painter state costs as much as a short text; a plain
    // text only changes the pen, which is put back below.
    const bool saved = clipped || escapement != 0;
    if (saved) {
        s.painter.save();
    }
    if (clipped) {
        s.painter.setClipRect(QRect(rect.left, rect.top, rect.width(), rect.height()));
    }
    // The background is filled here, behind each line, so that it turns
    // with a rotated font.
    s.painter.setPen(qt_colour(s.text_colour));

    const int first_y = aligned_y(rect, total_height, flags);
    const int first_x = aligned_x(rect, lines.front().width, flags);
    if (escapement != 0) {
        // A rotated font turns the text around its start point,
        // counter-clockwise on screen.
        s.painter.translate(first_x, first_y);
        s.painter.rotate(-escapement / 10.0);
        s.painter.translate(-first_x, -first_y);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TextLine& line = lines[i];
        const int x = i == 0 ? first_x : aligned_x(rect, line.width, flags);
        const int y = first_y + static_cast<int>(i) * line_height;
        if (s.background_mode == BackgroundMode::opaque) {
            s.painter.fillRect(QRect(x, y, line.width, line_height),
                               qt_colour(s.background_colour));
        }
        s.painter.drawText(QPoint(x, y + resolved.cell.ascent), line.text);
    }
    if (saved) {
        s.painter.restore();
    } else {
        s.painter.setPen(s.lines_pen_set ? s.line_pen : s.shape_pen);
    }
    return total_height;
}

Size QtDrawContext::text_extent(std::u16string_view text) {
    const ResolvedFont& resolved = state_->resolved_font();
    return Size{resolved.metrics.horizontalAdvance(qt_text(text)), resolved.cell.height()};
}

int QtDrawContext::text_fit(std::u16string_view text, int max_width) {
    const QFontMetrics& metrics = state_->resolved_font().metrics;
    const QString whole = qt_text(text);
    // The widths of prefixes only grow, so the longest prefix that fits is
    // found by halving.
    qsizetype low = 0;
    qsizetype high = whole.size();
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(whole.left(middle)) <= max_width) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return static_cast<int>(low);
}

void QtDrawContext::draw_icon(int x, int y, const Image& icon, int width, int height) {
    State& s = *state_;
    if (!s.painter.isActive() || icon.empty()) {
        return;
    }
    const int w = width > 0 ? width : icon.width();
    const int h = height > 0 ? height : icon.height();
    const bool stretched = w != icon.width() || h != icon.height();
    s.painter.setRenderHint(QPainter::SmoothPixmapTransform, stretched);
    s.painter.drawImage(QRect(x, y, w, h), qt_image(icon));
}

void QtDrawContext::blit(int x, int y, int width, int height, const Image& source, int source_x,
                         int source_y) {
    State& s = *state_;
    if (!s.painter.isActive() || width <= 0 || height <= 0 || source.empty()) {
        return;
    }
    const QRect from(source_x, source_y, width, height);
    s.painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (&source == &s.target) {
        // A copy inside one image (a scroll) reads the pixels before writing.
        s.painter.drawImage(QPoint(x, y), qt_image(source).copy(from));
    } else {
        s.painter.drawImage(QPoint(x, y), qt_image(source), from);
    }
    s.painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void QtDrawContext::set_pixel(int x, int y, Colour colour) {
    State& s = *state_;
    if (s.painter.isActive()) {
        s.painter.fillRect(QRect(x, y, 1, 1), qt_colour(colour));
    }
}

}  // namespace tarvo::platform
