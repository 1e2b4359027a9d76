// The program's help viewer: shows the help file "kvq7315s.hlp" (HTML) found
// next to the program or in its installed data folder, never in the current folder.
#ifndef SFP_APP_HELPWINDOW_H
#define SFP_APP_HELPWINDOW_H

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace sfp {

class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    // A help window over the program's own folder.
    explicit CHelpWindow(QWidget *owner);
    // A help window that looks for the file as if the program were in programFolder.
    CHelpWindow(QWidget *owner, const QString &programFolder);

    // Opens the help window, or brings the open one back (restored, raised, active),
    // at the contents page of the help file. Escape closes it.
    static CHelpWindow *ShowContents(QWidget *owner);
    // Where the help file is, or an empty text when there is none: beside the program,
    // else in the installed data folder relative to it (../share/sfp by default).
    static QString FindHelpFile();
    static QString FindHelpFile(const QString &programFolder);
    static constexpr const char *kHelpFileName = "kvq7315s.hlp";

    QTextBrowser *Browser() const { return m_browser; }
    // The file shown, or an empty text when the window shows its missing-file message.
    const QString &HelpFile() const { return m_helpFile; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void LoadContents(const QString &programFolder);
    void GoToContentsPage();
    void BringToFront();

    QTextBrowser *m_browser = nullptr;
    QString m_helpFile;
};

} // namespace sfp

#endif
