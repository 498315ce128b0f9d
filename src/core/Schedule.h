#pragma once
// The main form: never shown. It owns the tray icon and its menu, the scheduler alarm, the hotkeys,
// the folder monitor, the language source and the skin manager, and its creation handler finishes
// the start-up.

#include <QWidget>
#include <memory>

namespace platform {
class SingleInstance;
}

class TfrmMain : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // True when another copy of the program was found running: this copy does nothing and ends.
    bool SecondInstance() const { return m_secondInstance; }

public slots:
    void FormCreate();

private:
    std::unique_ptr<platform::SingleInstance> abfOneInstance1;
    bool m_secondInstance = false;
};

extern TfrmMain* frmMain;
