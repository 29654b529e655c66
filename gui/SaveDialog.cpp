#include "gui/SaveDialog.h"

#include "gui/Application.h"
#include "gui/TextConversion.h"
#include "platform/FileSystem.h"
#include "platform/PathSyntax.h"

#include <QFileDialog>

namespace {

SaveDialog::StandIn& standIn() {
    static SaveDialog::StandIn answer;
    return answer;
}

// "a|*.m3u|b|*.*" as Qt's name filters: "a (*.m3u)", "b (*)".
QStringList nameFilters(const std::string& filter) {
    const QStringList parts = displayText(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        if (patterns == QLatin1String("*.*"))
            patterns = QStringLiteral("*");
        filters.append(parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return filters;
}

} // namespace

void SaveDialog::setStandIn(StandIn answer) {
    standIn() = std::move(answer);
}

std::optional<std::string> SaveDialog::ask(QWidget* parent) const {
    if (standIn())
        return standIn()(*this);
    QFileDialog dialog(parent, Application::title(), qtPath(InitialDir));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(nameFilters(Filter));
    dialog.selectFile(qtPath(FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return bytePath(dialog.selectedFiles().constFirst());
}

// The dialog takes a name that names a folder where it opens (a dropped folder's name, say)
// for the folder to enter: Enter would open it rather than save. So the name proposed gets
// the default extension when it has none, or when it names a folder.
void SaveDialog::proposeDefaultExtension() {
    if (DefaultExt.empty() || FileName.empty())
        return;
    const std::string proposed = InitialDir.empty() ? FileName : absolutePath(FileName, InitialDir);
    if (systemPathSyntax().extension(FileName).empty() || isFolder(proposed))
        FileName += "." + DefaultExt;
}

bool SaveDialog::Execute(QWidget* parent) {
    proposeDefaultExtension();
    std::optional<std::string> chosen = ask(parent);
    if (!chosen || chosen->empty())
        return false;
    const PathSyntax syntax = systemPathSyntax();
    if (!DefaultExt.empty() && syntax.extension(*chosen).empty())
        *chosen += "." + DefaultExt;
    FileName = *chosen;
    // As the desktop's own save dialog does: list entries saved as bare names are then
    // found beside the list.
    const std::string folder(syntax.pathPart(FileName));
    if (!folder.empty())
        setCurrentFolder(folder);
    return true;
}
