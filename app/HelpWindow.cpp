#include "app/HelpWindow.h"

#include "sfp/Installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace sfp {

namespace {
constexpr const char *kDataFolder = sfp::installation::kDataFolder;
constexpr int kWidth = 520;
constexpr int kHeight = 480;
} // namespace

CHelpWindow::CHelpWindow(QWidget *owner)
    : CHelpWindow(owner, QCoreApplication::applicationDirPath()) {}

CHelpWindow::CHelpWindow(QWidget *owner, const QString &programFolder)
    : QWidget(owner, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Help"));
    m_browser = new QTextBrowser(this);
    // Links inside the help file are anchors of the same page; nothing else is opened.
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(kWidth, kHeight);
    LoadContents(programFolder);
}

QString CHelpWindow::FindHelpFile() {
    return FindHelpFile(QCoreApplication::applicationDirPath());
}

QString CHelpWindow::FindHelpFile(const QString &programFolder) {
    // Only absolute places: a relative folder would make the lookup depend on the
    // current folder.
    if (programFolder.isEmpty() || QDir::isRelativePath(programFolder))
        return {};
    const QDir folder(programFolder);
    const QString name = QString::fromLatin1(kHelpFileName);
    for (const QString &candidate :
         {folder.filePath(name),
          folder.filePath(QString::fromLatin1(kDataFolder) + QLatin1Char('/') + name)}) {
        const QFileInfo file(candidate);
        if (file.isFile() && file.isReadable())
            return file.canonicalFilePath();
    }
    return {};
}

void CHelpWindow::LoadContents(const QString &programFolder) {
    m_helpFile = FindHelpFile(programFolder);
    if (m_helpFile.isEmpty()) {
        m_browser->setPlainText(
            QStringLiteral("The help file %1 could not be found.\n\n"
                           "It belongs in the program's folder (%2) or in %3 beside it.")
                .arg(QString::fromLatin1(kHelpFileName), QDir::toNativeSeparators(programFolder),
                     QString::fromLatin1(kDataFolder)));
        return;
    }
    // The file is HTML whatever its extension says.
    m_browser->setSource(QUrl::fromLocalFile(m_helpFile), QTextDocument::HtmlResource);
}

CHelpWindow *CHelpWindow::ShowContents(QWidget *owner) {
    auto *window = owner != nullptr ? owner->findChild<CHelpWindow *>() : nullptr;
    if (window == nullptr)
        window = new CHelpWindow(owner);
    else
        window->GoToContentsPage();
    window->BringToFront();
    return window;
}

// The contents page is the top of the help file, whatever topic or file the operator
// went on to.
void CHelpWindow::GoToContentsPage() {
    if (!m_helpFile.isEmpty())
        m_browser->setSource(QUrl::fromLocalFile(m_helpFile), QTextDocument::HtmlResource);
    m_browser->verticalScrollBar()->setValue(0);
    m_browser->horizontalScrollBar()->setValue(0);
}

// Restored from an icon, raised and active.
void CHelpWindow::BringToFront() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void CHelpWindow::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace sfp
