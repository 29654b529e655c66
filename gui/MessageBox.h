#pragma once

#include <functional>

#include <QMessageBox>
#include <QStringList>

// A modal message box: its title, text, icon and buttons, one of them chosen by Enter and
// one by Escape.
struct MessageRequest {
    QString title;
    QString text;
    // Every item that the text names only the first of, in a scrolled box the user opens.
    QString details;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    int defaultButton = 0;
    int escapeButton = 0;
};

// Shows message boxes, or hands them to a stand-in that answers for the user in tests.
class MessageBoxes {
public:
    using StandIn = std::function<int(const MessageRequest&)>;

    // The index of the button chosen; the escape button when the box is closed otherwise.
    static int show(QWidget* parent, const MessageRequest& request);
    // A warning with OK alone.
    static void warn(QWidget* parent, const QString& title, const QString& text);

    // While set, boxes are not shown: the stand-in sees each request and answers it.
    static void setStandIn(StandIn standIn);
};
