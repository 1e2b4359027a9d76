// The application object: the program-wide state and its start-up and shut-down.
#ifndef SFP_APP_SFPAPP_H
#define SFP_APP_SFPAPP_H

#include <QColor>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class CInstrObj;
class CMainFrame;
class CPanel;
class CSharedLibrary;

class CSfpApp {
public:
    // commandLine: the arguments only, without the program's name.
    explicit CSfpApp(QString commandLine = {});
    ~CSfpApp();
    CSfpApp(const CSfpApp &) = delete;
    CSfpApp &operator=(const CSfpApp &) = delete;

    bool StartUp();
    void ShutDown();
    void ConnectInstrument();
    CPanel *FindPanel(const QString &name) const;

    int SlotNumber() const;
    short CardNumber() const;
    short InterfaceType() const;

    // Command line: an option is its two-character text ("/a" or "-a" for
    // letter 'a') found anywhere in the lower-cased arguments, except inside the
    // resource name that "/a" takes.
    bool HasOption(char letter) const;
    // The argument after the option (the slash form first), lower case; empty when absent.
    QString OptionArgument(char letter) const;
    const QString &CommandLine() const { return m_commandLine; }

    // The application object of this run, or null before it is made.
    static CSfpApp *Current();

    // The main frame window while it exists.
    CMainFrame *MainFrame() const;

    std::unique_ptr<CInstrObj> m_pInstr;
    QColor m_statusColor{0, 0, 0};
    std::vector<std::unique_ptr<CPanel>> m_panels;
    CPanel *m_pShownPanel = nullptr;
    bool m_bPolling = false;
    int m_slot = 0;
    int m_logicalAddress = 0;
    QString m_addressText;
    short m_cardNumber = 0;
    short m_interfaceType = 0;

    // The loaded driver library; stays loaded until the program ends.
    std::unique_ptr<CSharedLibrary> m_driverLibrary;
    // The loaded VISA library and its default resource manager.
    std::unique_ptr<CSharedLibrary> m_visaLibrary;
    std::uint32_t m_visaManager = 0;

private:
    struct TextSpan {
        qsizetype start = 0;
        qsizetype length = 0;
    };

    qsizetype FindOption(char letter) const;
    // Where the argument of an option lies in the lower-cased command line; empty when absent.
    TextSpan ArgumentSpan(char letter) const;
    QString TextOutsideResourceName() const;

    QString m_commandLine;
    QString m_lowerCommandLine;
    QPointer<CMainFrame> m_pMainWnd;
};

// The application object of this run.
CSfpApp &SfpApp();

#endif
