#include "app/HelpWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
constexpr const char *kDataFolder = "../share/sfp"; // relative to the program's folder
constexpr int kWidth = 520;
constexpr int kHeight = 480;
} // namespace

CHelpWindow::CHelpWindow(QWidget *owner) : QWidget(owner, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Help"));
    m_browser = new QTextBrowser(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(kWidth, kHeight);
    LoadContents();
}

QString CHelpWindow::FindHelpFile() {
    const QDir programFolder(QCoreApplication::applicationDirPath());
    for (const QString &candidate :
         {programFolder.filePath(QString::fromLatin1(kHelpFileName)),
          programFolder.filePath(QString::fromLatin1(kDataFolder) + QLatin1Char('/') +
                                 QString::fromLatin1(kHelpFileName))}) {
        const QFileInfo file(candidate);
        if (file.isFile() && file.isReadable())
            return file.canonicalFilePath();
    }
    return {};
}

void CHelpWindow::LoadContents() {
    const QString file = FindHelpFile();
    if (file.isEmpty()) {
        m_browser->setPlainText(QStringLiteral("The help file %1 could not be found.")
                                    .arg(QString::fromLatin1(kHelpFileName)));
        return;
    }
    m_browser->setSource(QUrl::fromLocalFile(file), QTextDocument::HtmlResource);
}

CHelpWindow *CHelpWindow::ShowContents(QWidget *owner) {
    auto *window = owner != nullptr ? owner->findChild<CHelpWindow *>() : nullptr;
    if (window == nullptr)
        window = new CHelpWindow(owner);
    window->show();
    window->raise();
    return window;
}
