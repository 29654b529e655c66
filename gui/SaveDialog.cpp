#include "gui/SaveDialog.h"

#include "gui/Application.h"
#include "gui/TextConversion.h"
#include "platform/FileSystem.h"
#include "platform/PathSyntax.h"

#include <algorithm>
#include <vector>

#include <QFileDialog>

namespace {

SaveDialog::StandIn& standIn() {
    static SaveDialog::StandIn answer;
    return answer;
}

// One type of file that the dialog offers.
struct NameFilter {
    QString description;
    QString patterns;
    // As Qt takes it: "a (*.m3u)".
    QString filter() const { return description + QStringLiteral(" (") + patterns + ')'; }
};

// "a|*.m3u|b|*.*" as Qt's name filters: "a (*.m3u)", "b (*)".
std::vector<NameFilter> nameFilters(const std::string& filter) {
    const QStringList parts = displayText(filter).split(QLatin1Char('|'));
    std::vector<NameFilter> filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        if (patterns == QLatin1String("*.*"))
            patterns = QStringLiteral("*");
        filters.push_back({parts[i], patterns});
    }
    return filters;
}

// The position of the type chosen, counting from 1, or 0. Hiding the patterns, the dialog
// names the type as it shows it, by its description alone; the position tells the types
// apart whatever their texts.
int positionOf(const QString& chosen, const std::vector<NameFilter>& filters) {
    for (std::size_t i = 0; i < filters.size(); ++i) {
        if (chosen == filters[i].filter() || chosen == filters[i].description.trimmed())
            return static_cast<int>(i) + 1;
    }
    return 0;
}

} // namespace

void SaveDialog::setStandIn(StandIn answer) {
    standIn() = std::move(answer);
}

std::optional<std::string> SaveDialog::ask(QWidget* parent) {
    if (standIn())
        return standIn()(*this);
    QFileDialog dialog(parent, Application::title(), qtPath(InitialDir));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::HideNameFilterDetails);
    const std::vector<NameFilter> filters = nameFilters(Filter);
    QStringList offered;
    for (const NameFilter& filter : filters)
        offered.append(filter.filter());
    dialog.setNameFilters(offered);
    if (FilterIndex >= 1 && FilterIndex <= offered.size())
        dialog.selectNameFilter(offered[FilterIndex - 1]);
    dialog.selectFile(qtPath(FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    FilterIndex = positionOf(dialog.selectedNameFilter(), filters);
    return bytePath(dialog.selectedFiles().constFirst());
}

std::string SaveDialog::extensionToAdd() const {
    std::vector<std::string_view> parts;
    for (std::size_t pos = 0; pos <= Filter.size();) {
        const std::size_t bar = std::min(Filter.find('|', pos), Filter.size());
        parts.push_back(std::string_view(Filter).substr(pos, bar - pos));
        pos = bar + 1;
    }
    // The chosen filter's pattern, when it names one extension: "*.m3u8", not "*.*".
    const std::size_t pattern = 2 * static_cast<std::size_t>(FilterIndex) - 1;
    if (FilterIndex < 1 || pattern >= parts.size() || !parts[pattern].starts_with("*."))
        return DefaultExt;
    const std::string_view extension = parts[pattern].substr(2);
    return extension.empty() || extension.find_first_of("*?;") != std::string_view::npos
               ? DefaultExt
               : std::string(extension);
}

// The dialog takes a name that names a folder where it opens (a dropped folder's name, say)
// for the folder to enter: Enter would open it rather than save. So the name proposed gets
// the extension when it has none, or when it names a folder.
void SaveDialog::proposeExtension() {
    const std::string extension = extensionToAdd();
    if (extension.empty() || FileName.empty())
        return;
    const std::string proposed = InitialDir.empty() ? FileName : absolutePath(FileName, InitialDir);
    if (systemPathSyntax().extension(FileName).empty() || isFolder(proposed))
        FileName += "." + extension;
}

bool SaveDialog::Execute(QWidget* parent) {
    proposeExtension();
    std::optional<std::string> chosen = ask(parent);
    if (!chosen || chosen->empty())
        return false;
    const PathSyntax syntax = systemPathSyntax();
    if (const std::string extension = extensionToAdd();
        !extension.empty() && syntax.extension(*chosen).empty())
        *chosen += "." + extension;
    FileName = *chosen;
    // As the desktop's own save dialog does: list entries saved as bare names are then
    // found beside the list.
    const std::string folder(syntax.pathPart(FileName));
    if (!folder.empty())
        setCurrentFolder(folder);
    return true;
}
