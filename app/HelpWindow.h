// The program's help viewer: shows the help file "kvq7315s.hlp" (HTML) found
// next to the program or in its installed data folder, never in the current folder.
#ifndef SFP_APP_HELPWINDOW_H
#define SFP_APP_HELPWINDOW_H

#include <QString>
#include <QWidget>

class QTextBrowser;

class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit CHelpWindow(QWidget *owner);

    // Opens (or raises) the help window at the contents page of the help file.
    static CHelpWindow *ShowContents(QWidget *owner);
    // Where the help file is, or an empty text when there is none.
    static QString FindHelpFile();
    static constexpr const char *kHelpFileName = "kvq7315s.hlp";

    QTextBrowser *Browser() const { return m_browser; }

private:
    void LoadContents();

    QTextBrowser *m_browser = nullptr;
};

#endif
