/*
 * Builds the report preview window: a toolbar panel, a hidden find bar and the page scroll box,
 * then the menu, the dialogs, the shortcuts, the preview and printer components, and the find and
 * select tools that sit on top of them. Every button, menu entry, shortcut and callback runs its
 * handler through Guarded. Guarded reports the handler's errors and also carries out a close that
 * was put off while a print job ran. The preview itself starts through a queued call after the
 * first show.
 */
#include "viewer/TPreviewForm.h"

#include "base/Component.h"
#include "base/UserInterface.h"
#include "preview/TFilePreview.h"
#include "viewer/FindBar.h"
#include "viewer/HandlerErrors.h"
#include "viewer/PrintJobProgress.h"
#include "viewer/SaveReportDialog.h"
#include "viewer/ScrollBoxWidget.h"
#include "viewer/ShownPageTexts.h"
#include "viewer/TextFinder.h"
#include "viewer/TextSelector.h"
#include "viewer/ToolbarLayout.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

namespace rpt {

namespace {

// The window's starting size is built from the panel height, the client width and the scroll box
// height below.
constexpr int kPanelHeight = 41;
constexpr int kClientWidth = 608;
constexpr int kScrollBoxHeight = 364;
// Room beside a field's text for the cursor and the field's inner margin.
constexpr int kFieldTextMargin = 4;
const char* const kReportFilter = "Arquivos de Relatórios (*.RPT *.rpt)";

} // namespace

// The steps run in order because each needs what the one before it made. CreateComponents hands
// ScrollBox1 to the preview, and CreateTextTools needs the preview, the find bar and the scroll
// box.
TPreviewForm::TPreviewForm(QWidget* parent)
    : QMainWindow(parent), components_(std::make_unique<TComponent>(nullptr)) {
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(QStringLiteral("Ver Relatório em Tela"));
    QFont systemFont = font();
    systemFont.setPixelSize(13);
    setFont(systemFont);
    setAcceptDrops(true);
    // Dialogs run through ExecDialog, which by default is the dialog's own exec; a different
    // function can be put in its place.
    ExecDialog = [](QDialog& dialog) { return dialog.exec(); };

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(client);

    Panel2 = new QFrame(client);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    QSizePolicy panelPolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    panelPolicy.setHeightForWidth(true);
    Panel2->setSizePolicy(panelPolicy);
    toolbar_ = new ToolbarLayout(Panel2);
    layout->addWidget(Panel2);

    FindBar1 = new FindBar(client);
    FindBar1->hide();
    layout->addWidget(FindBar1);

    ScrollBox1 = new ScrollBoxWidget(components_.get(), client);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->SetName("ScrollBox1");
    layout->addWidget(ScrollBox1, 1);

    CreateToolbar();
    CreateMenu();
    CreateDialogs();
    CreateShortcuts();
    CreateComponents();
    CreateTextTools();

    // The height is the menu bar's height plus the panel height of 41 and the scroll box height of
    // 364; the width is 608.
    resize(kClientWidth, MainMenu1->sizeHint().height() + kPanelHeight + kScrollBoxHeight);
    // The window is centred on the primary screen's available area when there is one.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    PageEdit->setFocus();
}

// The report components go first, while the scroll box and its image are
// still there for them.
TPreviewForm::~TPreviewForm() {
    // The selector and the finder hold references to pageTexts_, so they are destroyed before it.
    selector_.reset();
    finder_.reset();
    pageTexts_.reset();
    components_.reset();
}

// Buttons are 25 pixels square at y 8 on the panel. A click runs the member handler through
// Guarded.
QToolButton* TPreviewForm::SpeedButton(const char* name, int x, const QString& hint, Glyph glyph,
                                       void (TPreviewForm::*handler)()) {
    auto* button = new QToolButton(Panel2);
    button->setObjectName(QString::fromLatin1(name));
    toolbar_->AddControl(button, QRect(x, 8, 25, 25));
    button->setIcon(GlyphIcon(glyph));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(hint);
    button->setStatusTip(hint);
    // Speed buttons never take the focus, so a click leaves a field being
    // typed in as it is.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this,
            [this, handler] { Guarded([&] { (this->*handler)(); }); });
    return button;
}

QLineEdit* TPreviewForm::EditField(const char* name, int x, int width) {
    auto* field = new QLineEdit(Panel2);
    field->setObjectName(QString::fromLatin1(name));
    toolbar_->AddControl(field, QRect(x, 8, width, 24), true);
    // The form filters the field's events, which is how eventFilter sees its keys and focus
    // changes.
    field->installEventFilter(this);
    return field;
}

QLabel* TPreviewForm::Label(const char* name, int x, int width, const QString& caption) {
    auto* label = new QLabel(caption, Panel2);
    label->setObjectName(QString::fromLatin1(name));
    toolbar_->AddControl(label, QRect(x, 8, width, 16));
    return label;
}

// The fields are wide enough for the longest zoom and page number at the
// font in use.
void TPreviewForm::FitFieldsToFont() {
    // Each field is sized to its widest expected text plus the margin on both sides, then the
    // style adds its frame. For example, "65535" at 40 pixels gives a content width of 48.
    for (auto [field, widest] : {std::pair{ZoomEdit, "200.0"}, std::pair{PageEdit, "65535"}}) {
        QStyleOptionFrame option;
        option.initFrom(field);
        const QSize text(field->fontMetrics().horizontalAdvance(QString::fromLatin1(widest)) +
                             2 * kFieldTextMargin,
                         field->fontMetrics().height());
        field->setMinimumWidth(
            field->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, field).width());
    }
}

void TPreviewForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The check on ZoomEdit skips font changes that arrive before CreateToolbar has made the
    // fields.
    if (event->type() == QEvent::FontChange && ZoomEdit)
        FitFieldsToFont();
}

void TPreviewForm::CreateToolbar() {
    SBZoomIn = SpeedButton("SBZoomIn", 8, QStringLiteral("Zoom +"), Glyph::ZoomIn,
                           &TPreviewForm::SBZoomInClick);
    SBZoomOut = SpeedButton("SBZoomOut", 32, QStringLiteral("Zoom -"), Glyph::ZoomOut,
                            &TPreviewForm::SBZoomOutClick);
    SBZoomPageWidth = SpeedButton("SBZoomPageWidth", 56, QStringLiteral("Zoom Largura da Página"),
                                  Glyph::ZoomPageWidth, &TPreviewForm::SBZoomPageWidthClick);
    SBZoomPage = SpeedButton("SBZoomPage", 80, QStringLiteral("Zoom Página Inteira"),
                             Glyph::ZoomPage, &TPreviewForm::SBZoomPageClick);
    SBPrevPage = SpeedButton("SBPrevPage", 104, QStringLiteral("Página anterior"), Glyph::PrevPage,
                             &TPreviewForm::SBPrevPageClick);
    SBNextPage = SpeedButton("SBNextPage", 128, QStringLiteral("Próxima Página"), Glyph::NextPage,
                             &TPreviewForm::SBNextPageClick);
    SBPrint = SpeedButton("SBPrint", 152, QStringLiteral("Imprimir"), Glyph::Print,
                          &TPreviewForm::SBPrintClick);
    SBDone =
        SpeedButton("SBDone", 176, QStringLiteral("Sair"), Glyph::Done, &TPreviewForm::SBDoneClick);
    Label1 = Label("Label1", 216, 52, QStringLiteral("Zoom %"));
    ZoomEdit = EditField("ZoomEdit", 280, 57);
    Label2 = Label("Label2", 344, 45, QStringLiteral("Página"));
    PageEdit = EditField("PageEdit", 392, 49);
    PageLabel = Label("PageLabel", 456, 89, QString());
    // The page field starts empty and the label starts at "Página 1 de 1" until a report is shown.
    ShowNoPage();
    FitFieldsToFont();
    Label1->setBuddy(ZoomEdit);
    Label2->setBuddy(PageEdit);
    // Tab moves from the page field to the zoom field.
    setTabOrder(PageEdit, ZoomEdit);
}

void TPreviewForm::ShowNoPage() {
    PageEdit->clear();
    PageLabel->setText(QStringLiteral("Página 1 de 1"));
}

void TPreviewForm::Connect(QAction* action, void (TPreviewForm::*handler)()) {
    connect(action, &QAction::triggered, this,
            [this, handler] { Guarded([&] { (this->*handler)(); }); });
}

void TPreviewForm::CreateMenu() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    Arquivo1 = MainMenu1->addMenu(QStringLiteral("&Arquivo"));
    Arquivo1->setObjectName(QStringLiteral("Arquivo1"));
    // Adds an entry to the Arquivo menu with its shortcut and a guarded handler.
    auto entry = [this](const char* name, const QString& caption, const QKeySequence& keys,
                        void (TPreviewForm::*handler)()) {
        QAction* action = Arquivo1->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        Connect(action, handler);
        return action;
    };
    Carregar1 = entry("Carregar1", QStringLiteral("Carregar relatório"), QKeySequence::Open,
                      &TPreviewForm::Carregar1Click);
    Salvar1 = entry("Salvar1", QStringLiteral("Salvar relatório"), QKeySequence::Save,
                    &TPreviewForm::Salvar1Click);
    N2 = Arquivo1->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    Imprimir1 = entry("Imprimir1", QStringLiteral("Imprimir"), QKeySequence::Print,
                      &TPreviewForm::Imprimir1Click);
    N1 = Arquivo1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Encerrar1 = entry("Encerrar1", QStringLiteral("Encerrar"), QKeySequence(Qt::CTRL | Qt::Key_Q),
                      &TPreviewForm::Encerrar1Click);
}

void TPreviewForm::CreateDialogs() {
    printer_ = std::make_unique<QPrinter>();
    PrintDialog1 = new QPrintDialog(printer_.get(), this);
    PrintDialog1->setObjectName(QStringLiteral("PrintDialog1"));
    PrintDialog1->setOptions(QAbstractPrintDialog::PrintPageRange |
                             QAbstractPrintDialog::PrintCollateCopies);
    // Until a report sets its own page count, the dialog offers a single page.
    PrintDialog1->setMinMax(1, 1);
    PrintDialog1->setFromTo(1, 1);

    auto fileDialog = [this](const char* name, QFileDialog::AcceptMode mode) {
        QFileDialog* dialog =
            mode == QFileDialog::AcceptSave ? new SaveReportDialog(this) : new QFileDialog(this);
        dialog->setObjectName(QString::fromLatin1(name));
        dialog->setAcceptMode(mode);
        dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                            : QFileDialog::AnyFile);
        dialog->setNameFilter(QString::fromUtf8(kReportFilter));
        dialog->setDefaultSuffix(QStringLiteral("RPT"));
        // Only the save dialog asks before replacing an existing file; SaveReportDialog checks the
        // name before that question is asked.
        dialog->setOption(QFileDialog::DontConfirmOverwrite, mode == QFileDialog::AcceptOpen);
        return dialog;
    };
    SaveDialog1 = fileDialog("SaveDialog1", QFileDialog::AcceptSave);
    // SaveDialog1 was created in save mode, so it is a SaveReportDialog.
    static_cast<SaveReportDialog*>(SaveDialog1)->NameAllowed = [this](const QString& name) {
        return SaveTargetAllowed(name);
    };
    OpenDialog1 = fileDialog("OpenDialog1", QFileDialog::AcceptOpen);
}

void TPreviewForm::CreateShortcuts() {
    auto shortcut = [this](std::initializer_list<QKeySequence> keys,
                           void (TPreviewForm::*handler)()) {
        auto* action = new QAction(this);
        action->setShortcuts(QList<QKeySequence>(keys));
        // Window shortcuts work wherever the focus is inside this window.
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        Connect(action, handler);
    };
    shortcut({QKeySequence(Qt::Key_PageUp)}, &TPreviewForm::SBPrevPageClick);
    shortcut({QKeySequence(Qt::Key_PageDown)}, &TPreviewForm::SBNextPageClick);
    shortcut({QKeySequence(Qt::CTRL | Qt::Key_Home)}, &TPreviewForm::FirstPageClick);
    shortcut({QKeySequence(Qt::CTRL | Qt::Key_End)}, &TPreviewForm::LastPageClick);
    shortcut({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)},
             &TPreviewForm::SBZoomInClick);
    shortcut({QKeySequence::ZoomOut}, &TPreviewForm::SBZoomOutClick);
    shortcut({QKeySequence::Find}, &TPreviewForm::FindClick);
    shortcut({QKeySequence(Qt::Key_F3)}, &TPreviewForm::FindNextClick);
    shortcut({QKeySequence(Qt::SHIFT | Qt::Key_F3)}, &TPreviewForm::FindPreviousClick);
    shortcut({QKeySequence(Qt::Key_Escape)}, &TPreviewForm::EscapeClick);
    shortcut({QKeySequence::SelectAll}, &TPreviewForm::SelectAllClick);
    shortcut({QKeySequence::Copy}, &TPreviewForm::CopyClick);
    // The scroll box callbacks are set here alongside the keys, so the wheel can page and zoom as
    // well.
    ScrollBox1->OnWheelPastEdge = [this](int direction) {
        Guarded([&] { WheelPastPageEdge(direction); });
    };
    ScrollBox1->OnResized = [this] { KeepFitLater(); };
    ScrollBox1->OnZoomWheel = [this](int steps) {
        Guarded([&] {
            // Twenty steps span the whole zoom range; more would only redraw.
            for (int step = 0; step < std::min(std::abs(steps), 20); ++step)
                steps > 0 ? SBZoomInClick() : SBZoomOutClick();
        });
    };
}

void TPreviewForm::CreateComponents() {
    // Both components belong to components_, which the destructor releases before the scroll box
    // goes.
    FilePreview1 = new TFilePreview(components_.get());
    FilePreview1->SetName("FilePreview1");
    FilePreview1->SetStreamMode(smFile);
    FilePreview1->SetScrollBox(ScrollBox1);
    FilePreview1->SetZoomFactor(100.0);
    FilePreview1->MarginPercent = 2.5;
    FilePreview1->SetShadowDepth(0);
    // The preview reports zoom and page changes back to the form's handlers.
    FilePreview1->OnZoomChange = [this](TFilePreview&) { FilePreview1ZoomChange(); };
    FilePreview1->OnPageChange = [this](TFilePreview&) { FilePreview1PageChange(); };

    FilePrinter1 = new TFilePrinter(components_.get());
    FilePrinter1->SetName("FilePrinter1");
    FilePrinter1->SetStreamMode(smFile);
}

void TPreviewForm::CreateTextTools() {
    pageTexts_ = std::make_unique<ShownPageTexts>(*FilePreview1);
    finder_ = std::make_unique<TextFinder>(*FilePreview1, *pageTexts_, *FindBar1, *ScrollBox1);
    selector_ = std::make_unique<TextSelector>(*FilePreview1, *pageTexts_, *ScrollBox1);
    // The find and select tools run their handlers through the same Guarded as the form's own.
    finder_->Guard = [this](const std::function<void()>& handler) { Guarded(handler); };
    selector_->Guard = finder_->Guard;
}

// Every guarded handler ends here, so a close put off during printing happens after the first
// handler that runs once the job has ended.
void TPreviewForm::Guarded(const std::function<void()>& handler) {
    ReportHandlerErrors(handler);
    if (closePending_ && !PrintJobRunning()) {
        closePending_ = false;
        close();
    }
}

int TPreviewForm::RunDialog(QDialog& dialog) {
    // Returns the dialog's result code unchanged.
    const int result = ExecDialog(dialog);
    // The page area repaints whatever the dialog and its popups covered.
    ScrollBox1->viewport()->update();
    return result;
}

void TPreviewForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous shows, such as a restore from minimised, and every show after the first are
    // ignored, so this setup runs once.
    if (event->spontaneous() || shown_)
        return;
    shown_ = true;
    // On a screen of another scale the page is played again at that
    // screen's resolution.
    if (QWindow* window = windowHandle())
        connect(window, &QWindow::screenChanged, this,
                [this] { Guarded([this] { FilePreview1->RedrawPage(); }); });
    // The preview starts once the window is on screen, so its page area has
    // its final size and an error box appears over the window.
    QMetaObject::invokeMethod(
        this, [this] { Guarded([this] { FormShow(); }); }, Qt::QueuedConnection);
}

void TPreviewForm::closeEvent(QCloseEvent* event) {
    // The print job pumps events between its pages; the components must
    // outlive it, so the window closes once the job has ended.
    if (PrintJobRunning()) {
        closePending_ = true;
        progress_->CloseRequested();
        event->ignore();
        return;
    }
    Guarded([this] { FormClose(); });
    event->accept();
}

void TPreviewForm::dragEnterEvent(QDragEnterEvent* event) {
    // Only a single local file is taken, and none while a print job runs.
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.front().isLocalFile() && !PrintJobRunning())
        event->acceptProposedAction();
}

void TPreviewForm::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return;
    // A single local file is accepted even during a print job; the load itself is then skipped.
    event->acceptProposedAction();
    const QString path = urls.front().toLocalFile();
    // A report opened while one prints would change the printer's settings
    // under the running job.
    if (PrintJobRunning())
        return;
    Guarded([&] { LoadReport(path); });
}

namespace {

// The window's first and last page keys, which a field would otherwise take
// for moving its cursor.
bool IsPageJumpKey(const QKeyEvent& key) {
    return key.modifiers() == Qt::ControlModifier &&
           (key.key() == Qt::Key_Home || key.key() == Qt::Key_End);
}

} // namespace

// Only the zoom and page fields are handled here; events for any other object go to the base
// class.
bool TPreviewForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched != ZoomEdit && watched != PageEdit)
        return QMainWindow::eventFilter(watched, event);
    const bool zoom = watched == ZoomEdit;
    // Ignoring the shortcut override with Ctrl+Home or Ctrl+End hands those keys to the window's
    // first and last page shortcuts. Returning true keeps the field from seeing them.
    if (event->type() == QEvent::ShortcutOverride &&
        IsPageJumpKey(*static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Return and Enter reach the handlers as 13. Other keys pass their first character as
        // Latin-1, and keys with no text, or with a character outside Latin-1, give 0 and are not
        // passed on.
        char typed = 0;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            typed = 13;
        else if (!key->text().isEmpty())
            typed = key->text().front().toLatin1();
        if (typed != 0)
            Guarded([&] { zoom ? ZoomEditKeyPress(typed) : PageEditKeyPress(typed); });
    } else if (event->type() == QEvent::FocusOut) {
        // Leaving means focus moving to another control of this window; a
        // message box or menu taking the focus for a moment is not leaving.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Guarded([&] { zoom ? ZoomEditExit() : PageEditExit(); });
    }
    // The field still receives every key and focus event, so the typing itself is done by the
    // field as usual.
    return QMainWindow::eventFilter(watched, event);
}

} // namespace rpt
