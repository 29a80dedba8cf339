/*
 * Shows a caption in a widget that takes neither mouse nor focus. Label holds the caption and
 * colour and copies each change into LabelWidget, which paints from its own copies. With auto-size
 * on, the text is measured after construction and after each new caption, and the result goes
 * through SetPlaceTwips, which also resizes the widget.
 */
#include "platform/controls/Label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include "platform/controls/SystemColours.h"
#include "platform/desktop/RepaintGrid.h"
#include "platform/surface/Fonts.h"
#include "platform/surface/Pictures.h"

namespace platform {

namespace {

class LabelWidget : public QWidget {
public:
    LabelWidget(QWidget* parent, const LabelStyle& s)
        : QWidget(parent), style(s), font(ToQFont(s.font)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    LabelStyle style;
    QFont font;
    QString text;
    QColor colour;

    QSize TextSize() const {
        QFontMetrics fm(font);
        // The border takes one pixel on each side, so text of 40 by 13 pixels needs 42 by 15.
        const int b = style.border ? 1 : 0;
        return QSize(fm.horizontalAdvance(text) + 2 * b, fm.height() + 2 * b);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (!style.transparent) p.fillRect(rect(), QColor(ToQRgb(ButtonFaceColour())));
        QRect inner = rect();
        if (style.border) {
            p.setPen(QPen(Qt::black, 0));
            // An outline drawn with this pen reaches one pixel past the rectangle's width and
            // height; without the reduction its right and bottom edges would fall outside the
            // widget.
            p.drawRect(inner.adjusted(0, 0, -1, -1));
            inner.adjust(1, 1, -1, -1);
        }
        int flags = Qt::AlignTop;
        flags |= style.alignment == Align::Center  ? Qt::AlignHCenter
                 : style.alignment == Align::Right ? Qt::AlignRight
                                                   : Qt::AlignLeft;
        if (style.wordWrap) flags |= Qt::TextWordWrap;
        p.setFont(font);
        p.setPen(colour);
        p.drawText(inner, flags, text);
    }
};

}  // namespace

Label::Label(ControlHost& host, Surface& container, std::string name, TwipsRect place,
             const LabelStyle& style)
    : Control(host, container, std::move(name), place),
      caption_(style.caption),
      foreColor_(style.foreColor),
      autoSize_(style.autoSize) {
    auto* w = new LabelWidget(ParentWidget(), style);
    w->text = QString::fromStdString(caption_);
    w->colour = QColor(ToQRgb(foreColor_));
    AttachWidget(w);
    // This has to follow AttachWidget, as FitToText does nothing without a widget.
    FitToText();
}

Label::~Label() = default;

// The same text or colour again asks for no repaint: the status line is written on every turn
// and every New Game, mostly with what it already shows, and a transparent label's repaint
// repaints the window beneath it too.
void Label::SetCaption(const std::string& text) {
    if (text == caption_) return;
    caption_ = text;
    if (auto* w = static_cast<LabelWidget*>(Widget())) {
        w->text = QString::fromStdString(text);
        UpdateOnRepaintGrid(w);
    }
    // The widget must already hold the new text, because that is what gets measured.
    FitToText();
}

void Label::SetForeColor(Colour c) {
    if (c == foreColor_) return;
    foreColor_ = c;
    if (auto* w = static_cast<LabelWidget*>(Widget())) {
        w->colour = QColor(ToQRgb(c));
        UpdateOnRepaintGrid(w);
    }
}

void Label::FitToText() {
    if (!autoSize_ || !Widget()) return;
    const QSize s = static_cast<LabelWidget*>(Widget())->TextSize();
    const TwipsRect p = PlaceTwips();
    // Left and top stay put, so the label grows right and down whatever its alignment; 42 by 15
    // pixels become 630 by 225 twips.
    SetPlaceTwips(
        TwipsRect{p.left, p.top, s.width() * kTwipsPerPixel, s.height() * kTwipsPerPixel});
}

}  // namespace platform
