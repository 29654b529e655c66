#include "app/TForm1.h"

#include "app/FilterBoxCheck.h"
#include "app/PlanDialog.h"
#include "gui/Application.h"
#include "gui/Drop.h"
#include "gui/Fonts.h"
#include "gui/MessageBox.h"
#include "gui/OpenFolderDialog.h"
#include "gui/TextConversion.h"
#include "list/Transfer.h"
#include "platform/Catalog.h"
#include "platform/FileSystem.h"
#include "ui_TForm1.h"

#include <algorithm>
#include <functional>

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QShortcut>
#include <QStyleOptionButton>

// The glyphs sit in a static library, whose resources are registered by hand.
static void registerGlyphs() {
    Q_INIT_RESOURCE(app);
}

namespace {

// The lines that `line(i)` gives for the first twenty of `count` items, each after a line
// break, and "..." for the rest.
QString namedLines(std::size_t count, const std::function<QString(std::size_t)>& line) {
    constexpr std::size_t named = 20;
    QString text;
    for (std::size_t i = 0; i < std::min(count, named); ++i)
        text += '\n' + line(i);
    if (count > named)
        text += QStringLiteral("\n...");
    return text;
}

// What the user is told after a transfer: what it copied, and that it is on the device, or
// what it did not and why.
MessageRequest transferReport(const TransferReport& report) {
    MessageRequest message;
    // A stop asked for is no failure.
    message.title = report.succeeded() ? TForm1::tr("情報") : TForm1::tr("警告");
    message.icon = report.succeeded() ? QMessageBox::Information : QMessageBox::Warning;
    message.buttons = {QStringLiteral("OK")};
    QStringList lines;
    for (const std::string& line : report.lines())
        lines.append(displayText(line));
    message.text = lines.join('\n');
    std::vector<FileLine> named;
    const PathSyntax syntax = systemPathSyntax();
    for (const TransferFailure& failure : report.failures)
        named.push_back(
            {std::string(syntax.namePart(failure.entry)), transferFailureText(failure)});
    for (FileLine& line : report.listLines())
        named.push_back(std::move(line));
    const auto namedLine = [&](std::size_t i) {
        return displayText(named[i].file) + QStringLiteral(": ") + displayText(named[i].text);
    };
    if (!named.empty())
        message.text += '\n';
    message.text += namedLines(named.size(), namedLine);
    // Every file, those named above and those copied under another name, in the details.
    QStringList details;
    for (std::size_t i = 0; i < named.size(); ++i)
        details.append(namedLine(i));
    if (!report.renamed.empty()) {
        message.text +=
            '\n' + TForm1::tr("名前を変えてコピーしたファイル: %1 個").arg(report.renamed.size());
        for (const RenamedFile& file : report.renamed)
            details.append(displayText(file.entry) + QStringLiteral(" → ") +
                           displayText(file.name));
    }
    message.details = details.join('\n');
    return message;
}

// Keeps a child's right edge at the same distance from its parent's right edge when the
// parent is resized, so the child stretches with it (anchored left, top and right).
class RightAnchor : public QObject {
public:
    explicit RightAnchor(QWidget* child)
        : QObject(child)
        , child_(child)
        , margin_(child->parentWidget()->width() - child->geometry().right()) {
        child->parentWidget()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            QRect geometry = child_->geometry();
            geometry.setRight(child_->parentWidget()->width() - margin_);
            child_->setGeometry(geometry);
        }
        return false;
    }

private:
    QWidget* child_;
    int margin_;
};

void anchorRight(QWidget* child) {
    new RightAnchor(child);
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent)
    , FolderDialog1(new TFolderDialog(this))
    , ui(std::make_unique<Ui::TForm1>()) {
    registerGlyphs();
    ui->setupUi(this);
    setUpControls();
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::setUpControls() {
    // Outer size 292 x 405 with a minimum height of 380, counting the frame.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    move(217, 199);
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/app/icons/kandrel-%1.png").arg(size));
    setWindowIcon(icon);
    setFont(gothicFont());
    for (QWidget* own : {static_cast<QWidget*>(ui->CheckBox1), static_cast<QWidget*>(ui->CheckBox2),
                         static_cast<QWidget*>(ui->Label1)})
        own->setFont(proportionalGothicFont());
    fitCaptions();
    countPlace_ = ui->Label1->geometry();
    ui->FIListBox1->setFont(gothicFont());
    ui->masklist->setCurrentIndex(-1);
    ui->masklist->setEditText(tr("すべてのファイル"));
    filterCheck_ = new FilterBoxCheck(ui->masklist);
    // Anchors keep the margins of the designed size, so the panels get that size first.
    layout()->activate();
    anchorRight(ui->masklist);
    anchorRight(ui->ProgressBar1);

    FolderDialog1->SetCaption(systemText(tr("転送先を選択してください")));
    stopTransfer_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    stopTransfer_->setEnabled(false);
    connect(stopTransfer_, &QShortcut::activated, this, [this] {
        // A copy stops at its file and reports; a plan is simply given up.
        if (transfer_ && transfer_->isCopying())
            transfer_->requestStop();
        else if (transfer_)
            endTransfer();
    });
    stopIntake_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    stopIntake_->setEnabled(false);
    connect(stopIntake_, &QShortcut::activated, this, [this] {
        if (intake_)
            intake_->requestStop();
    });
    SaveDialog1.DefaultExt = "m3u";
    SaveDialog1.Filter =
        systemText(tr("mp3リストファイル（*.m3u）|*.m3u|UTF-8 リストファイル（*.m3u8）|*.m3u8|"
                      "Shift_JIS リストファイル（*.m3u）|*.m3u|全てのファイル（*.*）|*.*"));
    connectCommands();
}

// The check boxes of the button panel were designed for their Japanese captions: one that
// another language makes longer takes the room up to the panel's edge, as the count does.
void TForm1::fitCaptions() {
    for (QCheckBox* box : {ui->CheckBox2, ui->CheckBox3}) {
        QStyleOptionButton option;
        option.initFrom(box);
        const int room =
            box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
        const int missing = box->fontMetrics().horizontalAdvance(box->text()) - room;
        if (missing > 0)
            box->resize(std::min(box->width() + missing, ui->Panel1->width() - box->x()),
                        box->height());
    }
}

// Typed text is the filter, so the box forgets its chosen item once the user edits it.
void TForm1::forgetFilterChoice() {
    if (ui->masklist->currentIndex() == -1)
        return;
    QLineEdit* edit = ui->masklist->lineEdit();
    const QString text = edit->text();
    const int cursor = edit->cursorPosition();
    ui->masklist->setCurrentIndex(-1);
    edit->setText(text);
    edit->setCursorPosition(cursor);
}

void TForm1::connectCommands() {
    connect(ui->CheckBox1, &QCheckBox::toggled, this, [this] { handle(&TForm1::CheckBox1Click); });
    connect(ui->masklist->lineEdit(), &QLineEdit::textEdited, this, &TForm1::forgetFilterChoice);
    const std::pair<QAbstractButton*, void (TForm1::*)()> commands[] = {
        {ui->Button5, &TForm1::Button5Click}, {ui->BitBtn2, &TForm1::Button1Click},
        {ui->BitBtn3, &TForm1::Button2Click}, {ui->BitBtn4, &TForm1::Button3Click},
        {ui->BitBtn5, &TForm1::Button6Click}, {ui->BitBtn6, &TForm1::Button4Click},
        {ui->BitBtn7, &TForm1::Button8Click}, {ui->BitBtn8, &TForm1::Button7Click},
    };
    for (const auto& [button, command] : commands)
        connect(button, &QAbstractButton::clicked, this,
                [this, command = command] { handle(command); });
    // The Delete key in the list does what the delete button does, and waits when it waits.
    auto* deleteKey =
        new QShortcut(QKeySequence::Delete, ui->FIListBox1, nullptr, nullptr, Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, [this] {
        if (ui->BitBtn4->isEnabled())
            handle(&TForm1::Button3Click);
    });
}

void TForm1::handle(void (TForm1::*command)()) {
    Application::runHandler([&] { (this->*command)(); });
}

void TForm1::FormCreate() {
    editor_ = std::make_unique<ListEditor>(*ui->FIListBox1);
}

void TForm1::FormShow() {
    setAcceptDrops(true);
}

// The editor stays: a window that is kept after closing can still take a drop.
void TForm1::FormClose() {
    editor_->FLoadList.clear();
    editor_->FMaskList.clear();
}

void TForm1::CheckBox1Click() {
    ui->FIListBox1->SetShowExtention(ui->CheckBox1->isChecked());
}

void TForm1::Button7Click() {
    close();
}

void TForm1::showSortMode() {
    ui->Button5->setText(ui->FIListBox1->isSorted() ? tr(" 指定順 ") : tr(" 名前順 "));
}

void TForm1::showCount() {
    showCount(ui->FIListBox1->items().count());
}

void TForm1::showCount(int count) {
    QLabel& label = *ui->Label1;
    label.setText(displayText(ListEditor::countText(count)));
    // A count too long for the label's designed place takes the width of its panel, centred
    // as before, and then a smaller font: it is never cut.
    QRect place = countPlace_;
    QFont font = proportionalGothicFont();
    const auto fits = [&] {
        return QFontMetrics(font).horizontalAdvance(label.text()) <= place.width();
    };
    if (!fits()) {
        const QRect panel = ui->Panel1->contentsRect();
        place.setLeft(panel.left());
        place.setRight(panel.right());
    }
    while (!fits() && font.pixelSize() > 6)
        font.setPixelSize(font.pixelSize() - 1);
    label.setGeometry(place);
    label.setFont(font);
}

void TForm1::Button5Click() {
    editor_->ToggleSorted();
    showSortMode();
}

void TForm1::Button1Click() {
    if (editor_->MoveUp())
        showSortMode();
}

void TForm1::Button2Click() {
    if (editor_->MoveDown())
        showSortMode();
}

void TForm1::Button3Click() {
    editor_->DeleteSelected();
    showCount();
}

void TForm1::Button6Click() {
    editor_->Clear();
    showCount();
}

bool TForm1::confirmOverwrite() {
    MessageRequest question;
    question.title = tr("確認");
    question.text = tr("同名のファイルが存在します。\n上書きしますか？");
    question.icon = QMessageBox::Question;
    question.buttons = {tr("はい(&Y)"), tr("いいえ(&N)")};
    question.defaultButton = 0;
    question.escapeButton = 1;
    return MessageBoxes::show(this, question) == 0;
}

void TForm1::Button4Click() {
    // Declining to overwrite opens the dialog again, until a file is chosen or it is
    // cancelled.
    for (;;) {
        const ListEditor::SavePlace place = editor_->SavePreset();
        if (place.folder)
            SaveDialog1.InitialDir = *place.folder;
        SaveDialog1.FileName = place.fileName;
        if (!SaveDialog1.Execute(this))
            return;
        if (const std::optional<std::string> fault = saveFault(SaveDialog1.FileName)) {
            MessageBoxes::warn(this, tr("警告"), displayText(*fault));
            continue;
        }
        if (isFile(SaveDialog1.FileName) && !confirmOverwrite())
            continue;
        reportLeftOut(
            editor_->SaveList(SaveDialog1.FileName, ui->CheckBox2->isChecked(), saveEncoding()));
        return;
    }
}

// Said rather than done otherwise: a PLS or XSPF list would be lost, and an .m3u8 list is
// UTF-8 whatever was asked for.
std::optional<std::string> TForm1::saveFault(const std::string& path) const {
    if (std::optional<std::string> fault = listNameFault(path))
        return fault;
    const ListEncoding asked = saveEncoding();
    if (asked != ListEncoding::CodePage && encodingFor(path, asked) != asked)
        return userText("%1 は UTF-8 のリストなので、ほかのエンコーディングでは書けません", {path});
    return std::nullopt;
}

// The type chosen in the save dialog, or the UNICODE check box.
ListEncoding TForm1::saveEncoding() const {
    constexpr int shiftJisType = 3;
    if (SaveDialog1.FilterIndex == shiftJisType)
        return ListEncoding::ShiftJis;
    return ui->CheckBox3->isChecked() ? ListEncoding::Utf16 : ListEncoding::CodePage;
}

void TForm1::reportLeftOut(const std::vector<ListEditor::LeftOutEntry>& leftOut) {
    if (leftOut.empty())
        return;
    const QString text =
        tr("次の項目はリストファイルに正しく書き込めないため、保存しませんでした。\n") +
        namedLines(leftOut.size(), [&](std::size_t i) {
            // The line breaks of a name are shown, not taken.
            return displayText(leftOut[i].entry)
                       .replace(QChar(u'\r'), QChar(u'\u240D'))
                       .replace(QChar(u'\n'), QChar(u'\u240A')) +
                   QStringLiteral(": ") + displayText(leftOutCause(leftOut[i].reason));
        });
    MessageBoxes::warn(this, Application::title(), text);
}

void TForm1::reportListFaults(const std::vector<std::pair<std::string, ListFault>>& faults) {
    if (faults.empty())
        return;
    const PathSyntax syntax = systemPathSyntax();
    const QString text =
        tr("次のリストファイルは一部を読めませんでした。読めた項目は加えました。\n") +
        namedLines(faults.size(), [&](std::size_t i) {
            const auto& [list, fault] = faults[i];
            return displayText(std::string(syntax.namePart(list))) + QStringLiteral(": ") +
                   displayText(listFaultText(fault));
        });
    MessageBoxes::warn(this, Application::title(), text);
}

std::optional<std::string>
TForm1::reportMissingFiles(const std::vector<std::pair<std::string, MissingFiles>>& missing) {
    if (missing.empty())
        return std::nullopt;
    const PathSyntax syntax = systemPathSyntax();
    MessageRequest message;
    message.title = Application::title();
    message.icon = QMessageBox::Warning;
    message.text = tr("次のリストファイルの項目のファイルがありません。項目は加えてあります。");
    bool relative = false;
    for (const auto& [list, files] : missing) {
        message.text += '\n' + displayText(std::string(syntax.namePart(list))) +
                        QStringLiteral(": ") + displayText(missingFilesText(files));
        for (const std::string& entry : files.first)
            message.text += QStringLiteral("\n    ") + displayText(entry);
        if (files.count > files.first.size())
            message.text += QStringLiteral("\n    ...");
        relative |= files.relative;
    }
    message.buttons = {QStringLiteral("OK")};
    // Another folder helps only the lines that count from one.
    if (relative) {
        message.text += tr("\n\n相対パスの行は、別のフォルダから読み直せます。");
        message.buttons.prepend(tr("フォルダを選んで読み直す(&F)..."));
        message.defaultButton = message.escapeButton = 1;
    }
    if (MessageBoxes::show(this, message) != 0 || !relative)
        return std::nullopt;
    return OpenFolderDialog::ask(this, tr("相対パスの行を読むフォルダを選んでください"),
                                 std::string(syntax.pathPart(missing.front().first)));
}

void TForm1::Button8Click() {
    if (!FolderDialog1->Execute())
        return;
    // The list as it stands now is the one copied, and nothing changes it until the end.
    const StringList& entries = ui->FIListBox1->items();
    if (entries.isEmpty())
        return;
    showTransferring(true);
    BackgroundTransfer::Listeners listeners;
    listeners.asked = [this](const PlanQuestion& question, BackgroundTransfer::Answer answer) {
        Application::runHandler([&] { askPlan(question, std::move(answer)); });
    };
    listeners.phase = [this](TransferPhase phase) { showPhase(phase); };
    listeners.progressed = [this](const TransferProgress& progress) { showProgress(progress); };
    listeners.finished = [this](const TransferReport& report) {
        Application::runHandler([&] { finishTransfer(report); });
    };
    transfer_ = std::make_unique<BackgroundTransfer>(this, FolderDialog1->Directory(), entries,
                                                     fileCopy_, std::move(listeners));
}

// Where a list written into the folder is proposed to be named: as the list file the list
// came from, else "playlist.m3u".
std::string TForm1::proposedListName() const {
    const PathSyntax syntax = systemPathSyntax();
    const std::string& source = editor_->FListPath;
    if (listFormatOf(source, syntax))
        return asListOfLines(syntax.namePart(source), syntax);
    return "playlist.m3u";
}

// The first question opens the plan dialog, which answers it and those after it.
void TForm1::askPlan(const PlanQuestion& question, BackgroundTransfer::Answer answer) {
    if (planDialog_) {
        planDialog_->ask(question, std::move(answer));
        return;
    }
    setWindowTitle(Application::title());
    planDialog_ = new PlanDialog(this, FolderDialog1->Directory(), proposedListName());
    planDialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(planDialog_, &QDialog::accepted, this, [this] { planDialog_ = nullptr; });
    connect(planDialog_, &QDialog::rejected, this, [this] {
        planDialog_ = nullptr;
        endTransfer();
    });
    planDialog_->ask(question, std::move(answer));
    planDialog_->open();
}

void TForm1::showPhase(TransferPhase phase) {
    // While the user reads the plan, the plan dialog tells that it plans again.
    if (planDialog_)
        return;
    setWindowTitle(displayText(transferPhaseText(phase)));
    // Busy, not waiting: the window still answers.
    if (phase == TransferPhase::Copying)
        setCursor(Qt::BusyCursor);
}

void TForm1::showProgress(const TransferProgress& progress) {
    // By bytes where there are bytes to copy, so that a large file moves the bar as much as it
    // weighs.
    const long long done =
        progress.bytes > 0 ? static_cast<long long>(progress.bytesDone) : progress.filesDone;
    const long long all =
        progress.bytes > 0 ? static_cast<long long>(progress.bytes) : progress.files;
    ui->ProgressBar1->setValue(static_cast<int>(100 * done / std::max(1LL, all)));
}

void TForm1::endTransfer() {
    transfer_.reset();
    showTransferring(false);
    if (closeAfterTransfer_)
        close();
}

void TForm1::showTransferring(bool transferring) {
    // The save too: its dialog changes the current folder, where bare names are found.
    for (QWidget* command : {static_cast<QWidget*>(ui->Button5), static_cast<QWidget*>(ui->BitBtn2),
                             static_cast<QWidget*>(ui->BitBtn3), static_cast<QWidget*>(ui->BitBtn4),
                             static_cast<QWidget*>(ui->BitBtn5), static_cast<QWidget*>(ui->BitBtn6),
                             static_cast<QWidget*>(ui->BitBtn7)})
        command->setEnabled(!transferring);
    stopTransfer_->setEnabled(transferring);
    if (!transferring) {
        setWindowTitle(Application::title());
        unsetCursor();
        ui->ProgressBar1->setValue(0);
    }
}

void TForm1::finishTransfer(const TransferReport& report) {
    transfer_.reset();
    showTransferring(false);
    // Always, but for a plan that was not followed, which the plan dialog showed: the user
    // learns that the copies are on the device, or what kept them off.
    if (!report.declined)
        MessageBoxes::show(this, transferReport(report));
    if (closeAfterTransfer_)
        close();
}

void TForm1::WMDropFiles(const std::vector<std::string>& paths) {
    activateWindow();
    setFocus();
    const QString typed = ui->masklist->currentText();
    // An item's text, typed or left as the box starts, is that item.
    const int index = ui->masklist->currentIndex() != -1 ? ui->masklist->currentIndex()
                                                         : ui->masklist->findText(typed);
    const auto hint = editor_->RefreshFilter(index, systemText(typed));
    if (hint)
        filterCheck_->setHint(displayText(*hint));
    // One drop at a time: the filter is the one chosen when it came.
    waitingDrops_.push_back({paths, editor_->FMask, {}});
    if (!intake_)
        startIntake();
}

std::vector<QWidget*> TForm1::listCommands() const {
    // The save too: its dialog changes the current folder, where bare names are found.
    return {ui->Button5, ui->BitBtn2, ui->BitBtn3, ui->BitBtn4,
            ui->BitBtn5, ui->BitBtn6, ui->BitBtn7};
}

void TForm1::startIntake() {
    intakeDrop_ = std::move(waitingDrops_.front());
    waitingDrops_.pop_front();
    showTakingIn(true);
    countBeforeIntake_ = ui->FIListBox1->items().count();
    std::optional<std::string> lastPath;
    if (!intakeDrop_.paths.empty())
        lastPath = intakeDrop_.paths.back();
    intake_ = std::make_unique<BackgroundIntake>(
        this, *editor_, intakeDrop_, ui->FIListBox1->items(), font(),
        [this](const StringList& entries, int count) { takeFound(entries, count); },
        [this, lastPath](BackgroundIntake::Outcome& outcome) { finishIntake(outcome, lastPath); });
}

void TForm1::showTakingIn(bool takingIn) {
    for (QWidget* command : listCommands())
        command->setEnabled(!takingIn);
    stopIntake_->setEnabled(takingIn);
    // Busy, not waiting: the window still answers.
    if (takingIn)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void TForm1::takeFound(const StringList& entries, int count) {
    ui->FIListBox1->items().append(entries);
    showCount(count);
}

// What came in stays, failure or not; then the reports, and the next drop.
void TForm1::finishIntake(BackgroundIntake::Outcome& outcome,
                          const std::optional<std::string>& lastPath) {
    intake_.reset();
    if (outcome.placed)
        ui->FIListBox1->items().assign(std::move(*outcome.placed));
    editor_->FListPath = outcome.listPath;
    refreshAfterDrop(outcome.widestName);
    if (lastPath && !outcome.failure)
        SaveDialog1.InitialDir = folderAboveFolderOf(*lastPath);
    const std::size_t dropsLeft = outcome.stopped ? std::exchange(waitingDrops_, {}).size() : 0;
    if (waitingDrops_.empty())
        showTakingIn(false);
    std::optional<std::string> listBase;
    Application::runHandler([&] {
        reportListFaults(outcome.listFaults);
        listBase = reportMissingFiles(outcome.missingFiles);
        if (outcome.stopped)
            reportStop(ui->FIListBox1->items().count() - countBeforeIntake_, dropsLeft);
    });
    // The drop again, as if it had come with its list files' lines read from there.
    if (listBase) {
        ui->FIListBox1->items().assign(std::move(outcome.listBefore));
        intakeDrop_.listBase = std::move(*listBase);
        waitingDrops_.push_front(std::move(intakeDrop_));
    }
    if (outcome.failure)
        Application::runHandler([&] { std::rethrow_exception(outcome.failure); });
    if (!waitingDrops_.empty())
        startIntake();
}

void TForm1::reportStop(int kept, std::size_t dropsLeft) {
    MessageRequest report;
    report.title = Application::title();
    report.text = tr("取り込みを中止しました。見つかった項目は加えてあります: %1").arg(kept);
    if (dropsLeft > 0)
        report.text += tr("\n待っていたドロップは取り込んでいません: %1").arg(dropsLeft);
    report.icon = QMessageBox::Information;
    report.buttons = {QStringLiteral("OK")};
    MessageBoxes::show(this, report);
}

void TForm1::refreshAfterDrop(int widestName) {
    const TFIListBox& listBox = *ui->FIListBox1;
    ui->FIListBox1->setHorizontalExtent(widestName + (listBox.ShowExtention() ? 10 : -13) +
                                        (listBox.ShowIcon() ? 18 : 0));
    showCount();
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // What a drop under way has found is no longer wanted, nor are the drops behind it.
    if (intake_) {
        waitingDrops_.clear();
        intake_->requestStop();
    }
    if (transfer_ && transfer_->isCopying()) {
        // The copy stops first; the window closes once the transfer has reported.
        closeAfterTransfer_ = true;
        transfer_->requestStop();
        event->ignore();
        return;
    }
    // A plan under way is given up: its folder may never answer.
    delete planDialog_;
    transfer_.reset();
    FormClose();
    event->accept();
}

// Drops are copies, whatever the source proposes: a source told "moved" may delete the
// user's files.
static bool takeAsCopy(QDropEvent& event) {
    if (!(event.possibleActions() & Qt::CopyAction) || !carriesLocalPaths(*event.mimeData()))
        return false;
    event.setDropAction(Qt::CopyAction);
    event.accept();
    return true;
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!transfer_)
        takeAsCopy(*event);
}

void TForm1::dropEvent(QDropEvent* event) {
    if (transfer_ || !takeAsCopy(*event)) {
        event->ignore();
        return;
    }
    // The drop is answered first and taken in afterwards, so that the source never waits
    // for a walk or for the user to read an error.
    QMetaObject::invokeMethod(
        this,
        [this, paths = droppedPaths(*event->mimeData())] {
            if (editor_)
                Application::runHandler([&] { WMDropFiles(paths); });
        },
        Qt::QueuedConnection);
}
