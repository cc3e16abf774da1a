/*
 * Turns the items of a dialog template into Qt child widgets. build_dialog_items walks the items
 * in template order, picks a factory by window class and hands it a BuildContext, which carries
 * the parent, the sink and the radio button state from one item to the next. The factories read
 * the style bits and connect widget signals to lambdas that call notify, which passes the item's
 * id and notice to the sink. Widgets get no geometry while they are built; place_item sets it
 * afterwards.
 */
#include "ui/dialog_builder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTreeWidget>
#include <array>
#include <string_view>

#include "platform/text.h"
#include "ui/window_styles.h"

namespace tarvo::ui {

namespace res = platform::resources;

namespace {

// Key of the dynamic property that build_dialog_items writes and item_window_class reads back;
// both must use the same name.
const char* const k_class_property = "tarvo_item_class";

QString qt_text(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

// A check box or radio button whose text wraps onto further lines, as
// BS_MULTILINE asks; the whole item answers a tap, not only the first line.
template <typename Button>
class WrappingButton final : public Button {
  public:
    WrappingButton(const QString& text, QWidget* parent) : Button(text, parent) {}

  protected:
    static constexpr bool is_check = std::is_same_v<Button, QCheckBox>;

    // Lets the style draw the indicator alone and paints the text by hand, because the stock check
    // box and radio button draw their label without word wrap.
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        this->initStyleOption(&option);
        const QString text = option.text;
        // The text is kept aside and taken out of the option, so the style is asked about the
        // indicator alone.
        option.text.clear();
        const QRect indicator = this->style()->subElementRect(
            is_check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option,
            this);
        QStyleOptionButton indicator_option = option;
        indicator_option.rect = indicator;
        painter.drawPrimitive(
            is_check ? QStyle::PE_IndicatorCheckBox : QStyle::PE_IndicatorRadioButton,
            indicator_option);
        const int gap = this->style()->pixelMetric(
            is_check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing,
            &option, this);
        QRect text_rect = this->rect();
        // QRect::right() is the last column inside the rectangle, hence the extra 1: an indicator
        // at 0 that is 13 wide ends at 12, and with a gap of 6 the text starts at 19. Wrapped
        // lines therefore align with the first one instead of running under the indicator.
        text_rect.setLeft(indicator.right() + 1 + gap);
        painter.setPen(this->palette().color(
            this->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
    }

    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

// A text that reports taps, for SS_NOTIFY.
class NotifyingLabel final : public QLabel {
  public:
    NotifyingLabel(const QString& text, QWidget* parent, std::function<void()> on_click)
        : QLabel(text, parent), on_click_(std::move(on_click)) {}

  protected:
    // Qt sends the release to the widget that took the press, so the position may lie outside;
    // sliding off the text before letting go cancels the tap. The callback runs before the base
    // class handles the event, so the label must still exist when it returns.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            on_click_();
        }
        QLabel::mouseReleaseEvent(event);
    }

  private:
    std::function<void()> on_click_;
};

// State of one build_dialog_items call. The last two fields pass from item to item, so the
// factories must run in template order.
struct BuildContext {
    QWidget* parent;
    ItemNoticeSink sink;
    QButtonGroup* radio_group = nullptr;
    bool previous_was_radio = false;
};

using Factory = QWidget* (*)(const res::DialogItem& item, BuildContext& context);

// Calling an empty std::function would throw, so a build without a sink simply drops its notices.
void notify(const ItemNoticeSink& sink, std::uint16_t id, ItemNotice notice) {
    if (sink) {
        sink(id, notice);
    }
}

// The kind is a number under a mask, not a set of flags, so it is compared as a whole. Rectangles
// and frames return from the first switch, without text or notices; the remaining kinds become
// labels, and the second switch sets their alignment and wrapping.
QWidget* make_static(const res::DialogItem& item, BuildContext& context) {
    const std::uint32_t kind = item.style & style::ss_kind_mask;
    const std::uint16_t id = item.id;
    switch (kind) {
        case style::ss_black_rect:
        case style::ss_gray_rect:
        case style::ss_white_rect: {
            auto* frame = new QFrame(context.parent);
            frame->setAutoFillBackground(true);
            QPalette palette = frame->palette();
            const QPalette::ColorRole role = kind == style::ss_black_rect  ? QPalette::WindowText
                                             : kind == style::ss_gray_rect ? QPalette::Mid
                                                                           : QPalette::Base;
            // The automatic background fill paints with the Window role, so the colour of the
            // chosen role is copied into it; a gray rectangle, for instance, is filled with the
            // palette's Mid.
            palette.setColor(QPalette::Window, palette.color(role));
            frame->setPalette(palette);
            return frame;
        }
        case style::ss_black_frame: {
            auto* frame = new QFrame(context.parent);
            frame->setFrameStyle(QFrame::Box | QFrame::Plain);
            return frame;
        }
        default:
            break;
    }
    QLabel* label = nullptr;
    if (item.style & style::ss_notify) {
        label = new NotifyingLabel(qt_text(item.text), context.parent, [sink = context.sink, id] {
            notify(sink, id, ItemNotice::clicked);
        });
    } else {
        label = new QLabel(qt_text(item.text), context.parent);
    }
    // Without this QLabel would guess the format and could render a text that looks like markup as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    Qt::Alignment vertical =
        (item.style & style::ss_center_image) ? Qt::AlignVCenter : Qt::AlignTop;
    switch (kind) {
        case style::ss_center:
            label->setAlignment(Qt::AlignHCenter | vertical);
            label->setWordWrap(true);
            break;
        case style::ss_right:
            label->setAlignment(Qt::AlignRight | vertical);
            label->setWordWrap(true);
            break;
        case style::ss_icon:
        case style::ss_bitmap:
            // The item's text is not shown for icons and bitmaps; the label starts blank and
            // centres what is put into it later.
            label->setText({});
            label->setAlignment(Qt::AlignCenter);
            break;
        case style::ss_left_no_word_wrap:
            label->setAlignment(Qt::AlignLeft | vertical);
            break;
        default:
            label->setAlignment(Qt::AlignLeft | vertical);
            label->setWordWrap(true);
            break;
    }
    if (item.style & (style::ss_sunken | style::ws_border)) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    return label;
}

template <typename Button>
Button* make_check_or_radio(const res::DialogItem& item, QWidget* parent) {
    if (item.style & style::bs_multiline) {
        return new WrappingButton<Button>(qt_text(item.text), parent);
    }
    return new Button(qt_text(item.text), parent);
}

QWidget* make_button(const res::DialogItem& item, BuildContext& context) {
    const std::uint32_t kind = item.style & style::bs_kind_mask;
    const std::uint16_t id = item.id;
    const bool radio = kind == style::bs_radio_button || kind == style::bs_auto_radio_button;
    // Must be worked out before the next line overwrites the flag. A run of radio buttons ends at
    // ws_group or at any other kind of item: for radio, radio, check box, radio without ws_group,
    // the first two share a group and the last starts its own.
    const bool starts_group = (item.style & style::ws_group) || !context.previous_was_radio;
    context.previous_was_radio = radio;
    QAbstractButton* button = nullptr;
    switch (kind) {
        case style::bs_group_box:
            // Returns before the connect below: a group box is no QAbstractButton and sends no
            // notices.
            return new QGroupBox(qt_text(item.text), context.parent);
        case style::bs_check_box:
        case style::bs_auto_check_box:
        case style::bs_3state:
        case style::bs_auto_3state: {
            auto* check = make_check_or_radio<QCheckBox>(item, context.parent);
            // The plain and auto kinds build the same widget, which changes its own state when
            // clicked; the kind only decides whether there is a third state.
            check->setTristate(kind == style::bs_3state || kind == style::bs_auto_3state);
            button = check;
            break;
        }
        case style::bs_radio_button:
        case style::bs_auto_radio_button: {
            auto* radio_button = make_check_or_radio<QRadioButton>(item, context.parent);
            // All radio buttons here share one parent, and Qt would by default treat such siblings
            // as a single exclusive set. A QButtonGroup for each run keeps their choices apart; it
            // belongs to the parent and goes away with it.
            if (starts_group || !context.radio_group) {
                context.radio_group = new QButtonGroup(context.parent);
            }
            context.radio_group->addButton(radio_button);
            button = radio_button;
            break;
        }
        default: {
            auto* push = new QPushButton(qt_text(item.text), context.parent);
            // Push buttons in a QDialog are auto-default, so the focused one would take over
            // Enter. Switching that off leaves Enter to the button marked as default in the
            // template.
            push->setAutoDefault(false);
            push->setDefault(kind == style::bs_def_push_button);
            button = push;
            break;
        }
    }
    // clicked follows the user's clicks, not setChecked, so code can preset a button without a
    // notice. The lambda copies the sink and the id because the context ends with the build.
    QObject::connect(button, &QAbstractButton::clicked,
                     [sink = context.sink, id] { notify(sink, id, ItemNotice::clicked); });
    return button;
}

// Edits paint their background with the Base role; giving it the Window colour makes a read-only
// field blend into the dialog.
void show_read_only(QWidget* edit) {
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
}

QWidget* make_edit(const res::DialogItem& item, BuildContext& context) {
    const std::uint16_t id = item.id;
    const bool read_only = item.style & style::es_readonly;
    const bool framed =
        (item.style & style::ws_border) || (item.ex_style & style::ws_ex_client_edge);
    if (item.style & style::es_multiline) {
        auto* edit = new QPlainTextEdit(qt_text(item.text), context.parent);
        edit->setReadOnly(read_only);
        edit->setVerticalScrollBarPolicy((item.style & style::ws_vscroll) ? Qt::ScrollBarAsNeeded
                                                                          : Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // Tab moves on to the next item instead of putting a tab character into the text.
        edit->setTabChangesFocus(true);
        if (!framed) {
            edit->setFrameStyle(QFrame::NoFrame);
        }
        if (read_only) {
            show_read_only(edit);
        }
        // Connected after the template's text is set, so that text causes no notice. Later changes
        // made by code do send one, unlike those of the slider.
        QObject::connect(edit, &QPlainTextEdit::textChanged,
                         [sink = context.sink, id] { notify(sink, id, ItemNotice::changed); });
        return edit;
    }
    auto* edit = new QLineEdit(qt_text(item.text), context.parent);
    edit->setReadOnly(read_only);
    edit->setFrame(framed);
    if (item.style & style::es_password) {
        edit->setEchoMode(QLineEdit::Password);
    }
    if (item.style & style::es_number) {
        // Accepts digits or an empty field, with no sign and no limit on length. It checks typing
        // and pasting, not setText. setValidator takes no ownership, so the edit is made its
        // parent.
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    }
    if (item.style & style::es_center) {
        edit->setAlignment(Qt::AlignHCenter);
    } else if (item.style & style::es_right) {
        edit->setAlignment(Qt::AlignRight);
    }
    if (read_only) {
        show_read_only(edit);
    }
    QObject::connect(edit, &QLineEdit::textChanged,
                     [sink = context.sink, id] { notify(sink, id, ItemNotice::changed); });
    return edit;
}

QWidget* make_combo_box(const res::DialogItem& item, BuildContext& context) {
    const std::uint16_t id = item.id;
    auto* combo = new QComboBox(context.parent);
    combo->setEditable((item.style & style::cbs_kind_mask) != style::cbs_drop_down_list);
    // activated comes from the user's choice, even when the same entry is picked again; setting
    // the current index from code sends no notice.
    QObject::connect(combo, &QComboBox::activated, [sink = context.sink, id] {
        notify(sink, id, ItemNotice::selection_changed);
    });
    return combo;
}

QWidget* make_list_box(const res::DialogItem& item, BuildContext& context) {
    const std::uint16_t id = item.id;
    auto* list = new QListWidget(context.parent);
    // Fires for selection changes made by code as well, so filling or preselecting the list can
    // reach the sink.
    QObject::connect(list, &QListWidget::itemSelectionChanged, [sink = context.sink, id] {
        notify(sink, id, ItemNotice::selection_changed);
    });
    QObject::connect(list, &QListWidget::itemActivated,
                     [sink = context.sink, id] { notify(sink, id, ItemNotice::activated); });
    return list;
}

// Shared by list and tree views, both of which are QTreeWidgets. itemChanged covers any change to
// an item's data, such as a tick box or a text, including changes made by code while rows are
// being edited.
void connect_tree(QTreeWidget* tree, std::uint16_t id, BuildContext& context) {
    QObject::connect(tree, &QTreeWidget::itemSelectionChanged, [sink = context.sink, id] {
        notify(sink, id, ItemNotice::selection_changed);
    });
    QObject::connect(tree, &QTreeWidget::itemActivated,
                     [sink = context.sink, id] { notify(sink, id, ItemNotice::activated); });
    QObject::connect(tree, &QTreeWidget::itemChanged,
                     [sink = context.sink, id] { notify(sink, id, ItemNotice::changed); });
}

QWidget* make_list_view(const res::DialogItem& item, BuildContext& context) {
    auto* list = new QTreeWidget(context.parent);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    // A new QTreeWidget has one column; starting from none lets the code that fills the list add
    // exactly its own.
    list->setColumnCount(0);
    list->setHeaderHidden(item.style & style::lvs_no_column_header);
    list->header()->setSectionsClickable(false);
    list->header()->setStretchLastSection(false);
    list->setSelectionMode((item.style & style::lvs_single_sel)
                               ? QAbstractItemView::SingleSelection
                               : QAbstractItemView::ExtendedSelection);
    connect_tree(list, item.id, context);
    return list;
}

QWidget* make_tree_view(const res::DialogItem& item, BuildContext& context) {
    auto* tree = new QTreeWidget(context.parent);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setRootIsDecorated(item.style & (style::tvs_lines_at_root | style::tvs_has_buttons));
    tree->setIndentation(tree->fontMetrics().height());
    connect_tree(tree, item.id, context);
    return tree;
}

QWidget* make_trackbar(const res::DialogItem& item, BuildContext& context) {
    const std::uint16_t id = item.id;
    auto* slider =
        new QSlider((item.style & style::tbs_vert) ? Qt::Vertical : Qt::Horizontal, context.parent);
    // tbs_no_ticks wins over tbs_auto_ticks. The interval of 1 below asks for a mark at every
    // value.
    if ((item.style & style::tbs_auto_ticks) && !(item.style & style::tbs_no_ticks)) {
        slider->setTickPosition((item.style & style::tbs_both) ? QSlider::TicksBothSides
                                                               : QSlider::TicksBelow);
        slider->setTickInterval(1);
    }
    slider->setPageStep(1);
    // Only the user's moves are notices, as with the device's trackbar; the
    // notice comes once the move has taken effect.
    QObject::connect(slider, &QSlider::actionTriggered, [slider, sink = context.sink, id] {
        // actionTriggered is emitted before value() is updated: on a move from 3 to 4 a direct
        // call would still read 3. The queued call runs after the update, and with the slider as
        // its context it is dropped if the slider is destroyed first.
        QMetaObject::invokeMethod(
            slider, [sink, id] { notify(sink, id, ItemNotice::changed); }, Qt::QueuedConnection);
    });
    return slider;
}

QWidget* make_progress_bar(const res::DialogItem&, BuildContext& context) {
    auto* bar = new QProgressBar(context.parent);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

// An unrecognised class still gets an empty widget, so the widgets keep the same indexes as the
// template items.
QWidget* make_unknown(const res::DialogItem&, BuildContext& context) {
    return new QWidget(context.parent);
}

struct ClassFactory {
    std::u16string_view window_class;
    Factory factory;
};

// To support another window class, add a row with its factory. The names are matched regardless of
// case, and the first match wins.
constexpr std::array k_factories = {
    ClassFactory{u"STATIC", make_static},
    ClassFactory{u"BUTTON", make_button},
    ClassFactory{u"EDIT", make_edit},
    ClassFactory{u"COMBOBOX", make_combo_box},
    ClassFactory{u"LISTBOX", make_list_box},
    ClassFactory{u"SysListView32", make_list_view},
    ClassFactory{u"SysTreeView32", make_tree_view},
    ClassFactory{u"msctls_trackbar32", make_trackbar},
    ClassFactory{u"msctls_progress32", make_progress_bar},
};

Factory factory_for(const std::u16string& window_class) {
    for (const ClassFactory& entry : k_factories) {
        if (platform::equal_ignoring_case(entry.window_class, window_class)) {
            return entry.factory;
        }
    }
    return make_unknown;
}

}  // namespace

std::vector<QWidget*> build_dialog_items(const res::DialogTemplate& dialog, QWidget* parent,
                                         const ItemNoticeSink& sink) {
    std::vector<QWidget*> widgets;
    widgets.reserve(dialog.items.size());
    BuildContext context{parent, sink};
    for (const res::DialogItem& item : dialog.items) {
        const bool is_button = platform::equal_ignoring_case(item.window_class, u"BUTTON");
        if (!is_button) {
            // Any other class ends a run of radio buttons. For buttons make_button updates the
            // flag itself, since it first needs the old value.
            context.previous_was_radio = false;
        }
        QWidget* widget = factory_for(item.window_class)(item, context);
        widget->setProperty(k_class_property, qt_text(item.window_class));
        widget->setEnabled(!(item.style & style::ws_disabled));
        // A child marked visible appears once its parent is shown; one without ws_visible stays
        // hidden until code shows it.
        widget->setVisible(item.style & style::ws_visible);
        widgets.push_back(widget);
    }
    return widgets;
}

// Gives an empty string for null and for a widget that build_dialog_items did not make.
QString item_window_class(const QWidget* widget) {
    return widget ? widget->property(k_class_property).toString() : QString();
}

void place_item(QWidget* widget, const QRect& rect) {
    QRect placed = rect;
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // With a size hint of 24, a template height of 80 becomes 24, while one of 20 stays 20.
        // The hint depends on the font, so set the font before placing.
        placed.setHeight(std::min(rect.height(), combo->sizeHint().height()));
    }
    widget->setGeometry(placed);
}

}  // namespace tarvo::ui
