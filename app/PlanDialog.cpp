#include "app/PlanDialog.h"

#include "gui/Application.h"
#include "gui/Handover.h"
#include "gui/MessageBox.h"
#include "gui/TextConversion.h"
#include "list/ListFile.h"
#include "list/Measures.h"
#include "platform/PathSyntax.h"

#include <algorithm>
#include <thread>
#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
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
constexpr int problemsNamed = 20;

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

PlanDialog::PlanDialog(QWidget* parent, std::shared_ptr<TransferPlan> plan, std::string folder,
                       Replan replan, std::string listName)
    : QDialog(parent)
    , plan_(std::move(plan))
    , folder_(std::move(folder))
    , replan_(std::move(replan))
    , handover_(Handover::to(this)) {
    build(listName);
    // The problems as they are, before the user chose what to do with them.
    const PathSyntax syntax = systemPathSyntax();
    for (const PlannedFile* file : plan_->problems())
        problemLines_.push_back(std::string(syntax.namePart(file->entry)) + ": " +
                                problemText(*file));
    const bool hasProblems = !problemLines_.empty();
    for (QWidget* shown : {static_cast<QWidget*>(problems_), static_cast<QWidget*>(replace_),
                           static_cast<QWidget*>(skip_)})
        shown->setVisible(hasProblems);
    refresh();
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
    layout->addWidget(problems_);
    replace_ = new QRadioButton(tr("転送先で使えない文字を「_」に置き換える"), this);
    replace_->setObjectName(QStringLiteral("replace"));
    replace_->setChecked(true);
    skip_ = new QRadioButton(tr("これらのファイルはコピーしない"), this);
    skip_->setObjectName(QStringLiteral("skip"));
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
    for (QAbstractButton* choice :
         {static_cast<QAbstractButton*>(replace_), static_cast<QAbstractButton*>(skip_),
          static_cast<QAbstractButton*>(number_)})
        connect(choice, &QAbstractButton::toggled, this, [this] { refresh(); });
}

TransferRequest PlanDialog::answer() const {
    TransferRequest answer;
    answer.number = number_->isChecked();
    answer.names = skip_->isChecked() ? NameChoice::Skip : NameChoice::Replace;
    if (writeList_->isChecked() && !listName_->text().isEmpty())
        answer.listName = systemText(listName_->text());
    answer.listEncoding = listEncodings[std::max(0, listEncoding_->currentIndex())];
    answer.verify = verify_->isChecked();
    return answer;
}

void PlanDialog::refresh() {
    planning_ = true;
    copy_->setEnabled(false);
    std::thread([handover = handover_, replan = replan_, request = answer(), asked = ++replans_,
                 this] {
        std::shared_ptr<TransferPlan> plan = replan(request);
        handover->post([this, plan, asked] {
            if (asked == replans_)
                showPlan(plan);
        });
    }).detach();
}

void PlanDialog::showPlan(std::shared_ptr<TransferPlan> plan) {
    plan_ = std::move(plan);
    planning_ = false;
    int copies = 0, there = 0, leftOut = 0;
    for (const PlannedFile& file : plan_->files) {
        copies += file.fate == PlannedFile::Fate::Copy;
        there += file.fate == PlannedFile::Fate::AlreadyThere;
        leftOut += file.fate == PlannedFile::Fate::LeftOut;
    }
    QString text = tr("%1 個のファイル (%2) を %3 にコピーします。")
                       .arg(copies)
                       .arg(sizeShown(plan_->bytesToCopy), displayText(folder_));
    if (there > 0)
        text += '\n' + tr("既に転送先にあるファイル: %1").arg(there);
    if (leftOut > 0)
        text += '\n' + tr("コピーしないファイル: %1").arg(leftOut);
    const TargetFileSystem& system = plan_->fileSystem;
    if (system.freeBytes == UINT64_MAX)
        text += '\n' + tr("空き容量は分かりません");
    else
        text += '\n' + (plan_->fitsInFreeSpace()
                            ? tr("転送先の空き: %1").arg(sizeShown(system.freeBytes))
                            : displayText(noRoomText(*plan_)));
    summary_->setText(text);
    QString listed = tr("次のファイルはそのままではコピーできません:");
    for (std::size_t i = 0; i < problemLines_.size(); ++i) {
        if (i == problemsNamed) {
            listed += QStringLiteral("\n...");
            break;
        }
        listed += '\n' + displayText(problemLines_[i]);
    }
    problems_->setPlainText(listed);
    copy_->setEnabled(mayCopy());
    announceOnceReady();
}

QString PlanDialog::summary() const {
    return summary_->text();
}

QString PlanDialog::problems() const {
    return problemLines_.empty() ? QString() : problems_->toPlainText();
}

bool PlanDialog::mayCopy() const {
    return !planning_ && plan_->fitsInFreeSpace();
}

void PlanDialog::accept() {
    const std::optional<std::string> listName = answer().listName;
    if (const auto fault = listName ? listNameFault(*listName) : std::nullopt) {
        MessageBoxes::warn(this, tr("警告"), displayText(*fault));
        return;
    }
    QDialog::accept();
}

std::optional<TransferRequest> PlanDialog::ask() {
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return answer();
}

void PlanDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    opened_ = true;
    announceOnceReady();
}

void PlanDialog::announceOnceReady() {
    if (!opened_ || planning_ || std::exchange(announced_, true) || !openHook())
        return;
    // Queued, so that the hook runs once the modal loop does.
    QMetaObject::invokeMethod(
        this, [this] { openHook()(*this); }, Qt::QueuedConnection);
}
