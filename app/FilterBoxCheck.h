#pragma once

#include <QObject>
#include <QString>

class QAction;
class QComboBox;

// The filter box checks its text as it is typed: a text that can match no file (see
// typedFilter) shows a warning sign in the box, and the box's tooltip says why, so the user
// learns it before a drop and no drop is refused for it. Otherwise the tooltip is the hint of
// the filter in force. An item's text is always sound.
class FilterBoxCheck : public QObject {
    Q_OBJECT

public:
    explicit FilterBoxCheck(QComboBox* box);

    // The hint of the filter that the last drop was taken in under.
    void setHint(const QString& hint);
    // Why the box's text can match no file, or empty.
    const QString& fault() const { return fault_; }

private:
    void check();
    void showToolTip();

    QComboBox* box_;
    QAction* sign_;
    QString hint_;
    QString fault_;
};
