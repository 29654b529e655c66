/*
 * Finds Loadable controls by dynamic_cast over the form's whole object tree, the form itself
 * excluded.
 */
#include "gui/Loadable.h"

#include <QWidget>

void finishLoading(QWidget* form) {
    for (QObject* child : form->findChildren<QObject*>()) {
        if (auto* loadable = dynamic_cast<Loadable*>(child))
            loadable->Loaded();
    }
}
