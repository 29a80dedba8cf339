/*
 * A push button whose mouse, keyboard and programmed clicks all reach OnClick by one route, the
 * toolkit's clicked signal.
 */
#include "platform/controls/CommandButton.h"

#include <QPushButton>

#include "platform/surface/Fonts.h"

namespace platform {

CommandButton::CommandButton(ControlHost& host, Surface& container, std::string name,
                             TwipsRect place, const std::string& caption, const Font& font)
    : Control(host, container, std::move(name), place), caption_(caption) {
    auto* b = new QPushButton(QString::fromStdString(caption), ParentWidget());
    b->setFont(ToQFont(font));
    b->setFocusPolicy(Qt::StrongFocus);
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, [this] {
        // OnClick is looked up at each click, so it may be set or replaced after construction, or
        // left empty.
        if (OnClick) OnClick();
    });
    AttachWidget(b);
}

CommandButton::~CommandButton() = default;

void CommandButton::SetCaption(const std::string& text) {
    caption_ = text;
    if (auto* b = static_cast<QPushButton*>(Widget())) b->setText(QString::fromStdString(text));
}

void CommandButton::Click() {
    if (auto* b = static_cast<QPushButton*>(Widget())) {
        // This emits clicked, which runs OnClick through the constructor's connection; calling
        // OnClick here too would raise it twice.
        b->click();
    } else if (OnClick) {
        OnClick();
    }
}

}  // namespace platform
