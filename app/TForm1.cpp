#include "TForm1.h"

#include "Canvas.h"
#include "Drop.h"
#include "Fonts.h"
#include "Panel.h"
#include "TextWidths.h"
#include "ui_TForm1.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include <algorithm>

// The glyphs sit in a static library, whose resources are registered by hand.
static void registerGlyphs() { Q_INIT_RESOURCE(app); }

TForm1::TForm1(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TForm1>()) {
    registerGlyphs();
    ui->setupUi(this);
    setUpControls();
}

TForm1::~TForm1() = default;

void TForm1::setUpControls() {
    // Outer size 292 x 405 with a minimum height of 380, counting the frame.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    move(217, 199);
    setFont(gothicFont());
    for (QWidget* own : {static_cast<QWidget*>(ui->CheckBox1), static_cast<QWidget*>(ui->CheckBox2),
                         static_cast<QWidget*>(ui->Label1)})
        own->setFont(proportionalGothicFont());
    ui->FIListBox1->setFont(gothicFont());
    ui->masklist->setCurrentIndex(-1);
    ui->masklist->setEditText(QStringLiteral("すべてのファイル"));
    // Anchors keep the margins of the designed size, so the panels get that size first.
    layout()->activate();
    anchorRight(ui->masklist);
    anchorRight(ui->ProgressBar1);

    connect(ui->CheckBox1, &QCheckBox::toggled, this, &TForm1::CheckBox1Click);
    connect(ui->BitBtn8, &QPushButton::clicked, this, &TForm1::Button7Click);
}

void TForm1::FormCreate() {
    editor_ = std::make_unique<ListEditor>(*ui->FIListBox1);
    editor_->setBusyIndicator(&waitCursor_);
}

void TForm1::FormShow() { setAcceptDrops(true); }

void TForm1::FormClose() { editor_.reset(); }

void TForm1::CheckBox1Click() { ui->FIListBox1->SetShowExtention(ui->CheckBox1->isChecked()); }

void TForm1::Button7Click() { close(); }

void TForm1::WMDropFiles(const std::vector<std::string>& paths) {
    activateWindow();
    setFocus();
    const auto hint = editor_->RefreshFilter(ui->masklist->currentIndex(),
                                             systemText(ui->masklist->currentText()));
    if (hint)
        ui->masklist->setToolTip(displayText(*hint));

    try {
        editor_->AddDropped(paths);
    } catch (...) {
        // What came in before the failure is shown and counted before it is reported.
        refreshAfterDrop();
        throw;
    }
    refreshAfterDrop();
    if (!paths.empty()) {
        const PathSyntax syntax = systemPathSyntax();
        SaveDialog1.InitialDir = syntax.directory(syntax.directory(paths.back()));
    }
}

int TForm1::horizontalExtent() const {
    const TFIListBox& listBox = *ui->FIListBox1;
    const PathSyntax syntax = systemPathSyntax();
    TextWidths widths(font());
    int widest = 0;
    for (const std::string& entry : listBox.items().lines())
        widest = std::max(widest, widths.width(syntax.namePart(entry)));
    return widest + (listBox.ShowExtention() ? 10 : -13) + (listBox.ShowIcon() ? 18 : 0);
}

void TForm1::refreshAfterDrop() {
    ui->FIListBox1->setHorizontalExtent(horizontalExtent());
    ui->Label1->setText(displayText(editor_->CountText()));
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TForm1::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (carriesLocalPaths(*event->mimeData()))
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    WMDropFiles(droppedPaths(*event->mimeData()));
}
