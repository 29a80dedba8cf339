#include "platform/MessageBox.h"

#include <qdrawutil.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFont>
#include <QFontMetrics>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QPainter>
#include <cmath>
#include <memory>

#include "platform/desktop/Display.h"
#include "platform/wayland/Compositor.h"

namespace platform {

namespace {

// The message box. A window manager on X11, and a Wayland compositor that offers the
// decoration protocol when it is asked to, draw its frame and caption ("Lobwerk" for the
// credits). Where nothing draws them (weston, GNOME: the toolkit's own client-side decorations
// stay off, see desktop/Display.cpp), the box draws them itself, so that it still says what it
// is and stands apart from the window behind it: a raised frame and a caption bar in the
// desktop's selection colours.
class CaptionedBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    ~CaptionedBox() override { decoration_.reset(); }

    // Before the box is first shown.
    void Prepare() {
        LeaveFrameToAsk(this);
        if (OnWayland() && !CompositorOffersDecorations()) DrawOwnFrame();
        if (!ownFrame_) MakeRoomForCaption();
    }
    // Once shown, before its first picture: asks the compositor for the frame and caption,
    // and draws them itself if the compositor will not.
    void AskForCompositorFrame() {
        if (!OnWayland() || ownFrame_) return;
        decoration_ = AskForFrame(this);
        if (!decoration_ || !decoration_->CompositorDraws()) DrawOwnFrame();
    }
    bool DrawsOwnFrame() const { return ownFrame_; }

    void setVisible(bool visible) override {
        if (!visible) decoration_.reset();  // before the toolkit hides the box
        QMessageBox::setVisible(visible);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QMessageBox::paintEvent(e);
        if (!ownFrame_) return;
        QPainter p(this);
        qDrawWinPanel(&p, rect(), palette(), false);
        const QRect bar = CaptionBar();
        p.fillRect(bar, palette().color(QPalette::Active, QPalette::Highlight));
        p.setPen(palette().color(QPalette::Active, QPalette::HighlightedText));
        p.setFont(CaptionFont());
        p.drawText(bar.adjusted(kCaptionPadding, 0, -kCaptionPadding, 0),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, windowTitle());
    }

private:
    static constexpr int kFrame = 3;  // the raised panel's two rings, and one of the box's face
    static constexpr int kCaptionPadding = 4;

    QFont CaptionFont() const {
        QFont f = font();
        f.setBold(true);
        return f;
    }
    QRect CaptionBar() const {
        const int height = QFontMetrics(CaptionFont()).height() + 2 * kCaptionPadding;
        return QRect(kFrame, kFrame, width() - 2 * kFrame, height);
    }
    // The box as the toolkit sizes it fits its caption where the desktop draws the caption at
    // the window's scale. Where the desktop draws it larger (its own 2x over a layout shown at
    // 1x), the box is made as much wider as the caption needs there: the window manager would
    // cut it short otherwise ("Lo...rk" under openbox at 192 dpi). The caption is reckoned in
    // the box's bold font, beside an icon and three buttons as wide as the title bar is high,
    // with a little room at each end; the button row, which spans the box, holds the width,
    // so that the toolkit's own sizing and centring of the box count it.
    void MakeRoomForCaption() {
        const double times = DesktopFrameScale();
        auto* buttons = findChild<QDialogButtonBox*>();
        if (times <= 1.0 || !buttons) return;
        const QFontMetrics metrics(CaptionFont());
        const int bar = metrics.height() + 2 * kCaptionPadding;
        const int wanted = static_cast<int>(
            std::ceil(times * (metrics.horizontalAdvance(windowTitle()) + 5 * bar)));
        const QMargins around = layout()->contentsMargins() + contentsMargins();
        buttons->setMinimumWidth(wanted - around.left() - around.right());
    }
    // Room for the frame and the caption bar round the box's own contents. Once the box is
    // shown its size is fixed, and grows by as much.
    void DrawOwnFrame() {
        ownFrame_ = true;
        const QMargins before = contentsMargins();
        const int bar = CaptionBar().height();
        const QMargins after(kFrame, kFrame + bar, kFrame, kFrame);
        setContentsMargins(after);
        if (isVisible()) {
            setFixedSize(size().grownBy(after - before));
            update();
        }
    }

    std::unique_ptr<Decoration> decoration_;
    bool ownFrame_ = false;
};

// The window the box belongs to: the active one, or else the program's main window.
QWidget* BoxOwner() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && qobject_cast<QMainWindow*>(top)) return top;
    }
    return nullptr;
}

class RealMessageBox : public MessageBox {
public:
    void Show(const std::string& text, const std::string& title) override {
        QWidget* owner = BoxOwner();
        CaptionedBox box(QMessageBox::NoIcon, QString::fromStdString(title),
                         QString::fromStdString(text), QMessageBox::Ok, owner);
        // As the toolkit's own modal run of a dialog, with the compositor asked in between
        // the showing and the first picture.
        // (The box's modality is set first: setting it sets the box's window flags anew.)
        box.setWindowModality(Qt::ApplicationModal);
        box.Prepare();
        box.show();
        box.AskForCompositorFrame();
        // A click on the window behind the box must not leave the game without a keyboard.
        const auto keys = SendKeysTo(&box);
        QEventLoop loop;
        QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::DialogExec);
        // Some window managers hand the focus back to no one when the box closes, least of
        // all to a window kept out of the task bar, so the window asks for it itself. Once
        // active again, the toolkit gives the focus back to the control that had it.
        if (owner) {
            owner->raise();
            owner->activateWindow();
        }
    }
};

RealMessageBox realMessageBox;
MessageBox* messageBox_ = nullptr;

}  // namespace

MessageBox& CurrentMessageBox() {
    return messageBox_ ? *messageBox_ : realMessageBox;
}
void SetMessageBox(MessageBox* b) {
    messageBox_ = b;
}

}  // namespace platform
