// Opens Qt's windowing platform for the program. Where none can be opened (no
// display), the program ends with one line that says what to do and exit code 1,
// instead of Qt's abort.
#ifndef SFP_APP_DISPLAYOPENER_H
#define SFP_APP_DISPLAYOPENER_H

#include <QApplication>
#include <memory>

namespace sfp {

class CDisplayOpener {
public:
    // Qt's application object over argc and argv, which it keeps (argc by reference).
    static std::unique_ptr<QApplication> OpenApplication(int &argc, char **argv);

    static constexpr const char *kNoDisplayText =
        "sfp: no display: set DISPLAY, or run with QT_QPA_PLATFORM=offscreen";
};

} // namespace sfp

#endif
