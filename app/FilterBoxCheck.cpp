/*
 * Judges the box's text on each edit and keeps the fault found in fault_, from which the sign and
 * the tooltip are both set.
 */
#include "app/FilterBoxCheck.h"

#include "gui/TextConversion.h"
#include "list/FileFilter.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>

FilterBoxCheck::FilterBoxCheck(QComboBox* box)
    : QObject(box)
    , box_(box)
    , sign_(box->lineEdit()->addAction(box->style()->standardIcon(QStyle::SP_MessageBoxWarning),
                                       QLineEdit::TrailingPosition)) {
    sign_->setObjectName(QStringLiteral("filterFault"));
    connect(box, &QComboBox::editTextChanged, this, &FilterBoxCheck::check);
    // Text set before the connection was made sent no signal here, so it is checked once now.
    check();
}

void FilterBoxCheck::setHint(const QString& hint) {
    hint_ = hint;
    showToolTip();
}

void FilterBoxCheck::check() {
    const QString text = box_->currentText();
    // An item's text stands for its item and is not parsed as a typed filter.
    fault_ =
        box_->findText(text) != -1 ? QString() : displayText(typedFilter(systemText(text)).fault);
    sign_->setVisible(!fault_.isEmpty());
    sign_->setToolTip(fault_);
    showToolTip();
}

void FilterBoxCheck::showToolTip() {
    box_->setToolTip(fault_.isEmpty() ? hint_ : fault_);
}
