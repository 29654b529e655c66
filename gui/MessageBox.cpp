#include "gui/MessageBox.h"

#include <QPushButton>

namespace {
MessageBoxes::StandIn& standIn() {
    static MessageBoxes::StandIn answer;
    return answer;
}
} // namespace

void MessageBoxes::setStandIn(StandIn answer) {
    standIn() = std::move(answer);
}

int MessageBoxes::show(QWidget* parent, const MessageRequest& request) {
    if (standIn())
        return standIn()(request);
    QMessageBox box(request.icon, request.title, request.text, QMessageBox::NoButton, parent);
    box.setDetailedText(request.details);
    QList<QPushButton*> buttons;
    for (const QString& caption : request.buttons)
        buttons.append(box.addButton(caption, QMessageBox::AcceptRole));
    box.setDefaultButton(buttons.value(request.defaultButton));
    box.setEscapeButton(buttons.value(request.escapeButton));
    box.exec();
    // With custom buttons, exec's result is not this index, so the clicked button is looked up; -1
    // means none of the request's buttons.
    const int chosen = static_cast<int>(buttons.indexOf(box.clickedButton()));
    return chosen < 0 ? request.escapeButton : chosen;
}

void MessageBoxes::warn(QWidget* parent, const QString& title, const QString& text) {
    MessageRequest message;
    message.title = title;
    message.text = text;
    message.icon = QMessageBox::Warning;
    message.buttons = {QStringLiteral("OK")};
    show(parent, message);
}
