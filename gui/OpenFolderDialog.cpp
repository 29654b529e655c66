#include "gui/OpenFolderDialog.h"

#include "gui/TextConversion.h"

#include <QFileDialog>

namespace {

OpenFolderDialog::StandIn& standIn() {
    static OpenFolderDialog::StandIn answer;
    return answer;
}

} // namespace

void OpenFolderDialog::setStandIn(StandIn answer) {
    standIn() = std::move(answer);
}

std::optional<std::string> OpenFolderDialog::ask(QWidget* parent, const QString& title,
                                                 const std::string& initialDir) {
    if (standIn())
        return standIn()(initialDir);
    QFileDialog dialog(parent, title, qtPath(initialDir));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // Leaving here on an empty selection keeps constFirst below from meeting an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return bytePath(dialog.selectedFiles().constFirst());
}
