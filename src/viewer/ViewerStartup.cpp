#include "viewer/ViewerStartup.h"

#include "device/SharedDevice.h"
#include "preview/TFilePreview.h"
#include "print/CupsPrinterDriver.h"
#include "print/CupsPrinterProfile.h"
#include "print/PrintOutputFile.h"
#include "viewer/QtUserInterface.h"
#include "viewer/TPreviewForm.h"

#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

namespace rpt {

namespace {

PrintingSystem CupsPrintingSystem() {
    return {std::make_unique<CupsPrinterProfile>(), std::make_unique<CupsPrinterDriver>()};
}

bool AskToReplace(const std::string& fileName) {
    const QString name = QFile::decodeName(QByteArray::fromStdString(fileName));
    return QMessageBox::question(
               QApplication::activeWindow(), QGuiApplication::applicationDisplayName(),
               QStringLiteral("O arquivo \"%1\" já existe.\nDeseja substituí-lo?").arg(name),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

// Qt's own dialogs and buttons speak the user's language, as the rest of a
// Portuguese desktop does; the window's own texts are not translated.
void LoadQtTranslations() {
    QCoreApplication* application = QCoreApplication::instance();
    const QString name = QStringLiteral("QtTranslations");
    if (application->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* translator = new QTranslator(application);
    translator->setObjectName(name);
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

void SetUpApplication() {
    // The application's name is its title. A display name would be added by
    // the platform to every window title, after the window's own caption.
    QCoreApplication::setApplicationName(QStringLiteral("Visualizador de Impressão"));
    QGuiApplication::setDesktopFileName(QStringLiteral("rptview"));
    LoadQtTranslations();
    SetUserInterface(std::make_unique<QtUserInterface>());
    SetOverwriteConsent(AskToReplace);
}

void UseCupsPrinters() {
    SetPrintingSystemFactory(CupsPrintingSystem);
}

std::unique_ptr<TPreviewForm> CreateMainForm(std::span<char* const> arguments) {
    auto form = std::make_unique<TPreviewForm>();
    form->setWindowTitle(QStringLiteral("Visualizador de Relatórios Corvanti"));
    const std::string fileName = arguments.size() > 1 && arguments[1] ? arguments[1] : "";
    form->FilePreview1->SetFileName(fileName);
    form->FilePrinter1->SetFileName(fileName);
    return form;
}

} // namespace rpt
