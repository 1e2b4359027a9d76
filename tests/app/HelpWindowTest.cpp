// The help window: the help file beside the program or in the installed data folder, shown as
// HTML whatever its extension; its own message when there is none.
#include "app/HelpWindow.h"

#include "sfp/Installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

namespace sfp {

namespace {

const QString kHelpName = QString::fromLatin1(CHelpWindow::kHelpFileName);

// A failed assertion here returns from this helper only, and the calling test goes on. The file is
// closed, and so written out, when it goes out of scope, before a window reads it.
void WriteFile(const QString &path, const QByteArray &contents) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// The tags make the two ways of showing a page distinguishable: read as HTML, the title is set and
// no mark-up is left in the text.
QByteArray PageTitled(const char *title) {
    return QByteArray("<html><head><title>") + title +
           "</title></head><body><h1>Heading</h1><p>Body text.</p></body></html>";
}

class HelpWindowTest : public ::testing::Test {
protected:
    // Each test gets its own temporary folder, deleted with the fixture.
    void SetUp() override { ASSERT_TRUE(root.isValid()); }
    QString Path(const QString &relative) const { return root.filePath(relative); }
    // Where an installed program in bin/ has its help file.
    QString InstalledHelpFile() const {
        // The data folder is taken relative to the program's folder. cleanPath works on the text
        // alone, so it gives a usable path even before the folders exist, where a canonical path
        // would be empty.
        return QDir::cleanPath(Path(QStringLiteral("bin/") +
                                    QString::fromLatin1(sfp::installation::kDataFolder) +
                                    QLatin1Char('/') + kHelpName));
    }

    QTemporaryDir root;
};

TEST_F(HelpWindowTest, FindsTheBuiltHelpFileBesideTheProgram) {
    // With no folder given, the search starts from the folder of the running test program, so this
    // test needs the built help file there.
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(kHelpName);
    ASSERT_TRUE(QFileInfo::exists(beside))
        << "the build copies the help file to " << qPrintable(beside);
    // The result is a canonical path, so the expected one is made canonical too; otherwise a
    // symbolic link in the build path would make them differ.
    EXPECT_EQ(CHelpWindow::FindHelpFile(), QFileInfo(beside).canonicalFilePath());

    CHelpWindow window(nullptr);
    EXPECT_EQ(window.HelpFile(), QFileInfo(beside).canonicalFilePath());
    // read as HTML: a title, and no mark-up in the text shown
    EXPECT_FALSE(window.Browser()->documentTitle().isEmpty());
    const QString shown = window.Browser()->toPlainText();
    EXPECT_FALSE(shown.contains(QLatin1String("<h1"))) << "shown as plain text";
    for (const char *topic : {"The main panel", "The configuration panel", "The status panel",
                              "The menu", "The command line", "The non-live panel"})
        EXPECT_TRUE(shown.contains(QLatin1String(topic))) << topic;
}

// A link with only a fragment must move within the loaded page. If the file were loaded again and
// taken for plain text, the title would change or "<h2" would show up in the text.
TEST_F(HelpWindowTest, FollowingAContentsLinkStaysOnTheHtmlPage) {
    CHelpWindow window(nullptr);
    ASSERT_FALSE(window.HelpFile().isEmpty());
    const QString title = window.Browser()->documentTitle();
    window.Browser()->setSource(QUrl(QStringLiteral("#status-panel")));
    EXPECT_EQ(window.Browser()->source().fragment(), QStringLiteral("status-panel"));
    EXPECT_EQ(window.Browser()->documentTitle(), title);
    EXPECT_FALSE(window.Browser()->toPlainText().contains(QLatin1String("<h2")));
}

TEST_F(HelpWindowTest, AnHlpFileIsShownAsHtml) {
    // The folder passed to the window below stands in for the program's folder, so the built help
    // file plays no part.
    WriteFile(Path("bin/" + kHelpName), PageTitled("Test page"));
    CHelpWindow window(nullptr, Path("bin"));
    EXPECT_EQ(window.Browser()->documentTitle(), QStringLiteral("Test page"));
    EXPECT_TRUE(window.Browser()->toPlainText().contains(QLatin1String("Body text.")));
    EXPECT_FALSE(window.Browser()->toPlainText().contains(QLatin1String("<p>")));
}

TEST_F(HelpWindowTest, FallsBackToTheDataFolderBesideTheProgramsFolder) {
    WriteFile(InstalledHelpFile(), PageTitled("Installed"));
    // The program's folder exists but holds no help file, so only the data folder can supply one.
    ASSERT_TRUE(QDir().mkpath(Path("bin")));
    EXPECT_EQ(CHelpWindow::FindHelpFile(Path("bin")),
              QFileInfo(InstalledHelpFile()).canonicalFilePath());
    CHelpWindow window(nullptr, Path("bin"));
    EXPECT_EQ(window.Browser()->documentTitle(), QStringLiteral("Installed"));
}

// Both places hold a file, and the differing titles show which one was read.
TEST_F(HelpWindowTest, TheFileBesideTheProgramComesFirst) {
    WriteFile(Path("bin/" + kHelpName), PageTitled("Beside"));
    WriteFile(InstalledHelpFile(), PageTitled("Installed"));
    CHelpWindow window(nullptr, Path("bin"));
    EXPECT_EQ(window.Browser()->documentTitle(), QStringLiteral("Beside"));
}

// With no file in either place the path is empty, but the window still opens, and its message
// names the file that was looked for.
TEST_F(HelpWindowTest, MissingFileShowsTheWindowsOwnMessage) {
    ASSERT_TRUE(QDir().mkpath(Path("bin")));
    CHelpWindow window(nullptr, Path("bin"));
    EXPECT_TRUE(window.HelpFile().isEmpty());
    const QString shown = window.Browser()->toPlainText();
    EXPECT_TRUE(shown.contains(QLatin1String("could not be found"))) << qPrintable(shown);
    EXPECT_TRUE(shown.contains(kHelpName));
}

TEST_F(HelpWindowTest, TheCurrentFolderIsNeverSearched) {
    WriteFile(Path("work/" + kHelpName), PageTitled("Current folder"));
    ASSERT_TRUE(QDir().mkpath(Path("bin")));
    const QString saved = QDir::currentPath();
    // The current folder now holds a help file, so a search that used it would succeed. Both "."
    // and an empty folder name could lead there, and each must give an empty result.
    ASSERT_TRUE(QDir::setCurrent(Path("work")));
    const QString inBin = CHelpWindow::FindHelpFile(Path("bin"));
    const QString relative = CHelpWindow::FindHelpFile(QStringLiteral("."));
    const QString empty = CHelpWindow::FindHelpFile(QString());
    // The current folder is shared by the whole process, so it is put back before anything is
    // checked and before the temporary folder is deleted.
    QDir::setCurrent(saved);
    EXPECT_TRUE(inBin.isEmpty()) << qPrintable(inBin);
    EXPECT_TRUE(relative.isEmpty()) << qPrintable(relative);
    EXPECT_TRUE(empty.isEmpty()) << qPrintable(empty);
}

// A second call must return the same window, and the owner must have just one such child. The
// window belongs to the owner and is destroyed with it.
TEST(HelpWindow, ShowContentsReusesTheOwnersWindow) {
    QWidget owner;
    CHelpWindow *first = CHelpWindow::ShowContents(&owner);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(CHelpWindow::ShowContents(&owner), first);
    EXPECT_EQ(owner.findChildren<CHelpWindow *>().size(), 1);
}

} // namespace

// Help Contents chosen again brings the contents page back, restored, raised and
// active, wherever the operator left the window; Escape closes it.
TEST(HelpWindow, ShowContentsBringsTheContentsPageBack) {
    QWidget owner;
    owner.show();
    // A guarded pointer, because closing deletes the window; a plain pointer would dangle in the
    // last checks.
    QPointer<CHelpWindow> window = CHelpWindow::ShowContents(&owner);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_FALSE(window->HelpFile().isEmpty());
    QScrollBar *scroll = window->Browser()->verticalScrollBar();
    // From here the window is scrolled to another topic, minimised and made inactive. Each state
    // is confirmed first, since otherwise the checks after the second call could pass without
    // anything having been brought back.
    window->Browser()->setSource(QUrl(QStringLiteral("#errors")));
    ASSERT_GT(scroll->value(), 0) << "another topic is shown";
    window->showMinimized();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    ASSERT_TRUE(window->isMinimized());

    EXPECT_EQ(CHelpWindow::ShowContents(&owner), window.data());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    // No fragment and a scroll position of 0 together mean the start of the page, not the topic
    // left open before.
    EXPECT_TRUE(window->Browser()->source().fragment().isEmpty());
    EXPECT_EQ(scroll->value(), 0) << "the contents page is at the top";

    QTest::keyClick(window->Browser(), Qt::Key_Escape);
    // The window may already be deleted or only hidden at this point; both count as closed.
    EXPECT_FALSE(window != nullptr && window->isVisible());
    // Deferred deletion waits for an event loop, which is not running here, so the pending
    // deletions are carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "the closed window is deleted";
}

} // namespace sfp
