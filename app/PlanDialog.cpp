/*
 * Shows a transfer's plan and turns the user's choices into answers to the transfer's questions.
 * ask() stores a question with its answer function, and settle() then either shows the plan or
 * replies PlanAgain, after which the next ask() brings a new plan. Two pieces of state steer this:
 * answer_ is set while the transfer waits, and planning_ is true until a plan for the current
 * choices is shown, which keeps Copy disabled. Accepting or rejecting sends the last reply before
 * the dialog closes.
 */
#include "app/PlanDialog.h"

#include "gui/MessageBox.h"
#include "gui/TextConversion.h"
#include "list/ListFile.h"
#include "list/Measures.h"
#include "platform/PathSyntax.h"

#include <algorithm>
#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

PlanDialog::OpenHook& openHook() {
    static PlanDialog::OpenHook hook;
    return hook;
}

// The problems that the dialog names, before "...".
constexpr std::size_t problemsNamed = 20;

// The list forms, in the order of the dialog's choice.
constexpr ListEncoding listEncodings[] = {ListEncoding::Utf8, ListEncoding::ShiftJis,
                                          ListEncoding::Utf16};

QString sizeShown(std::uint64_t bytes) {
    return displayText(sizeText(bytes));
}

} // namespace

void PlanDialog::setOpenHook(OpenHook hook) {
    openHook() = std::move(hook);
}

PlanDialog::PlanDialog(QWidget* parent, std::string folder, const std::string& listName)
    : QDialog(parent)
    , folder_(std::move(folder)) {
    build(listName);
}

void PlanDialog::build(const std::string& listName) {
    setWindowTitle(tr("転送の確認"));
    auto* layout = new QVBoxLayout(this);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setWordWrap(true);
    layout->addWidget(summary_);
    problems_ = new QPlainTextEdit(this);
    problems_->setObjectName(QStringLiteral("problems"));
    problems_->setReadOnly(true);
    problems_->hide();
    layout->addWidget(problems_);
    replace_ = new QRadioButton(tr("転送先で使えない文字を「_」に置き換える"), this);
    replace_->setObjectName(QStringLiteral("replace"));
    replace_->setChecked(true);
    skip_ = new QRadioButton(tr("これらのファイルはコピーしない"), this);
    skip_->setObjectName(QStringLiteral("skip"));
    replace_->hide();
    skip_->hide();
    layout->addWidget(replace_);
    layout->addWidget(skip_);
    number_ = new QCheckBox(tr("リストの順に番号を付ける (001 名前)"), this);
    number_->setObjectName(QStringLiteral("number"));
    layout->addWidget(number_);

    auto* list = new QHBoxLayout;
    writeList_ = new QCheckBox(tr("リストを転送先に書く:"), this);
    writeList_->setObjectName(QStringLiteral("writeList"));
    listName_ = new QLineEdit(displayText(listName), this);
    listName_->setObjectName(QStringLiteral("listName"));
    listName_->setEnabled(false);
    listEncoding_ = new QComboBox(this);
    listEncoding_->setObjectName(QStringLiteral("listEncoding"));
    // Same order as listEncodings, which choices() indexes with the item chosen here.
    listEncoding_->addItems(
        {QStringLiteral("UTF-8"), QStringLiteral("Shift_JIS"), QStringLiteral("UTF-16")});
    listEncoding_->setEnabled(false);
    list->addWidget(writeList_);
    list->addWidget(listName_, 1);
    list->addWidget(listEncoding_);
    layout->addLayout(list);
    verify_ = new QCheckBox(tr("コピーを読み返して確かめる"), this);
    verify_->setObjectName(QStringLiteral("verify"));
    layout->addWidget(verify_);

    auto* buttons = new QDialogButtonBox(this);
    copy_ = buttons->addButton(tr("コピー"), QDialogButtonBox::AcceptRole);
    copy_->setObjectName(QStringLiteral("copy"));
    copy_->setDefault(true);
    buttons->addButton(tr("キャンセル"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cancel"));
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(writeList_, &QCheckBox::toggled, listName_, &QWidget::setEnabled);
    connect(writeList_, &QCheckBox::toggled, listEncoding_, &QWidget::setEnabled);
    // Only these three may call for a new plan; the list and verify choices are read when a reply
    // is sent. Switching between replace_ and skip_ toggles both, so settle() runs twice, but once
    // the first run has replied, answer_ is empty and the second sends nothing.
    for (QAbstractButton* choice :
         {static_cast<QAbstractButton*>(replace_), static_cast<QAbstractButton*>(skip_),
          static_cast<QAbstractButton*>(number_)})
        connect(choice, &QAbstractButton::toggled, this, [this] { settle(); });
}

TransferRequest PlanDialog::choices() const {
    TransferRequest chosen;
    chosen.number = number_->isChecked();
    chosen.names = skip_->isChecked() ? NameChoice::Skip : NameChoice::Replace;
    // A ticked box with an empty name counts as no list.
    if (writeList_->isChecked() && !listName_->text().isEmpty())
        chosen.listName = systemText(listName_->text());
    // A combo box without a current item gives -1, which is raised to 0 and so means UTF-8.
    chosen.listEncoding = listEncodings[std::max(0, listEncoding_->currentIndex())];
    chosen.verify = verify_->isChecked();
    return chosen;
}

void PlanDialog::ask(const PlanQuestion& question, Answer answer) {
    // choices() yields Replace or Skip and never Ask, so plans made after a reply leave the
    // problem list as the first plan filled it.
    if (question.request.names == NameChoice::Ask)
        listProblems(*question.plan);
    // Both are stored before settle(), which compares the request and may use up the answer at
    // once.
    asked_ = question;
    answer_ = std::move(answer);
    settle();
}

// The first twenty, then "...": only those are put in words, however long the list.
void PlanDialog::listProblems(const TransferPlan& plan) {
    const std::vector<const PlannedFile*> problems = plan.problems();
    const PathSyntax syntax = systemPathSyntax();
    QString listed = tr("次のファイルはそのままではコピーできません:");
    for (std::size_t i = 0; i < std::min(problems.size(), problemsNamed); ++i)
        listed += '\n' + displayText(std::string(syntax.namePart(problems[i]->entry)) + ": " +
                                     problemText(*problems[i]));
    // Exactly 20 problems are all named without dots; with 23, the last three are behind them.
    if (problems.size() > problemsNamed)
        listed += QStringLiteral("\n...");
    problems_->setPlainText(listed);
    for (QWidget* shown : {static_cast<QWidget*>(problems_), static_cast<QWidget*>(replace_),
                           static_cast<QWidget*>(skip_)})
        shown->setVisible(!problems.empty());
}

void PlanDialog::settle() {
    // answer_ is tested first: without it, asked_ holds no question yet or one already replied to.
    // A choice toggled while the transfer plans therefore sends nothing; when the plan arrives,
    // ask() comes here again and compares it with the choices of that moment.
    if (answer_ && choices().plansAs(asked_.request)) {
        showPlan(*asked_.plan);
        return;
    }
    planning_ = true;
    copy_->setEnabled(false);
    // While the transfer plans, the question it asks next settles.
    if (answer_)
        reply(PlanAnswer::Kind::PlanAgain);
}

void PlanDialog::reply(PlanAnswer::Kind kind) {
    // Emptied before the call, so each question gets one answer and code reached from the call
    // sees none pending. Callers must make sure that an answer is pending, since calling an empty
    // std::function throws.
    std::exchange(answer_, nullptr)({kind, choices()});
}

void PlanDialog::showPlan(const TransferPlan& plan) {
    planning_ = false;
    int copies = 0, there = 0, leftOut = 0;
    for (const PlannedFile& file : plan.files) {
        copies += file.fate == PlannedFile::Fate::Copy;
        there += file.fate == PlannedFile::Fate::AlreadyThere;
        leftOut += file.fate == PlannedFile::Fate::LeftOut;
    }
    // The size and folder are filled in by one arg() call, so a folder named "100%1" is not
    // mistaken for a place to fill.
    QString text = tr("%1 個のファイル (%2) を %3 にコピーします。")
                       .arg(copies)
                       .arg(sizeShown(plan.bytesToCopy), displayText(folder_));
    if (there > 0)
        text += '\n' + tr("既に転送先にあるファイル: %1").arg(there);
    if (leftOut > 0)
        text += '\n' + tr("コピーしないファイル: %1").arg(leftOut);
    const TargetFileSystem& system = plan.fileSystem;
    // The largest value marks unknown free space, so it is tested before anything is said about
    // fitting.
    if (system.freeBytes == UINT64_MAX)
        text += '\n' + tr("空き容量は分かりません");
    else
        text +=
            '\n' + (plan.fitsInFreeSpace() ? tr("転送先の空き: %1").arg(sizeShown(system.freeBytes))
                                           : displayText(noRoomText(plan)));
    if (plan.leftovers.notRemoved > 0)
        text += '\n' + displayText(leftoversNotRemovedText(plan.leftovers.notRemoved));
    summary_->setText(text);
    // mayCopy() reads planning_, which therefore has to be cleared above first.
    copy_->setEnabled(mayCopy());
    announceOnceReady();
}

QString PlanDialog::summary() const {
    return summary_->text();
}

QString PlanDialog::problems() const {
    // Asks for isHidden() rather than isVisible(), which would be false for a child of a dialog
    // not yet shown.
    return problems_->isHidden() ? QString() : problems_->toPlainText();
}

bool PlanDialog::mayCopy() const {
    // planning_ starts true and is cleared only when a plan is shown, so the plan is not touched
    // before there is one.
    return !planning_ && asked_.plan->mayGo();
}

void PlanDialog::accept() {
    // Enter, say, while the plan for the choices is still to come.
    if (!mayCopy())
        return;
    // A bad list name leaves the dialog open and the question unanswered, so the user can correct
    // the name and press Copy again.
    const std::optional<std::string> listName = choices().listName;
    if (const auto fault = listName ? listNameFault(*listName) : std::nullopt) {
        MessageBoxes::warn(this, tr("警告"), displayText(*fault));
        return;
    }
    reply(PlanAnswer::Kind::Copy);
    QDialog::accept();
}

void PlanDialog::reject() {
    // While the transfer plans there is no question to answer; closing still emits rejected(), on
    // which the form ends the transfer.
    if (answer_)
        reply(PlanAnswer::Kind::Cancel);
    QDialog::reject();
}

void PlanDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    opened_ = true;
    announceOnceReady();
}

void PlanDialog::announceOnceReady() {
    // The order matters: announced_ is set only once the dialog is open with a plan shown, so
    // earlier calls do not use up the single announcement. When ask() runs before open(), the call
    // from showPlan() stops at opened_ and the one from showEvent() goes through. Later plans find
    // announced_ set.
    if (!opened_ || planning_ || std::exchange(announced_, true) || !openHook())
        return;
    // Queued, so that the hook runs once the dialog is up.
    QMetaObject::invokeMethod(
        this, [this] { openHook()(*this); }, Qt::QueuedConnection);
}
