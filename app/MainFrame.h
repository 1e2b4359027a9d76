// The program's only top-level window: menu, the shown panel, the refresh timer and every
// command.
#ifndef SFP_APP_MAINFRAME_H
#define SFP_APP_MAINFRAME_H

#include <QBasicTimer>
#include <QMainWindow>
#include <QString>

class QFrame;

namespace sfp {

class CSfpApp;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // app: the application object of the run, which outlives the frame.
    explicit CMainFrame(CSfpApp &app);
    ~CMainFrame() override;

    // The start-up sequence: connect, panels, timer, first relay read, main panel, show.
    void SetupFrame();

    // Handles a command id as the menu would send it.
    bool OnCommand(int commandId);
    void ReadRelayStates();
    void OnReset();
    void OnSelfTest();
    void OnTogglePolling();
    // Switches continuous update (the refresh timer's reads) on or off, with
    // the check mark of its menu item.
    void SetContinuousUpdate(bool on);
    void OnHelpContents();
    void OnAbout();
    void OnExit();
    void SwitchToPanel(const QString &name);
    void RedrawShownPanel();
    // The dialog of the panel shown now, or null.
    QWidget *ShownDialog() const;
    // The card's relays are all open now: the main panel shows them so.
    void ShowEveryRelayOpen();

    // The refresh timer: every 300 ms the panels read the instrument again.
    void StartRefreshTimer();
    void StopRefreshTimer();
    bool IsRefreshTimerRunning() const { return m_timer.isActive(); }
    int RefreshInterval() const { return m_timerInterval; }

    // From the close request on: no report runs and no box opens.
    bool IsClosing() const { return m_bClosing; }

    // Where the panel dialogs sit: the area inside the sunken client edge.
    QWidget *ClientArea() const;
    // Resizes the frame, keeping its top-left corner, so that the client area is size.
    void FitClientTo(const QSize &size);
    QSize ClientSize() const;

    static constexpr int kRefreshPeriodMs = 300;
    static constexpr int kInitialWidth = 402;
    static constexpr int kInitialHeight = 404;

protected:
    void timerEvent(QTimerEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildMenu();
    void OnTimer();
    void EndAfterOpenBoxes();

    CSfpApp &m_app;
    bool m_bInTick = false;
    bool m_bClosing = false;
    QBasicTimer m_timer;
    int m_timerInterval = 0;
    QFrame *m_clientEdge = nullptr;
    QWidget *m_client = nullptr;
};

} // namespace sfp

#endif
