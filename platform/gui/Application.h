#pragma once

// The application object: a QApplication whose event delivery catches an exception that a
// handler lets escape and shows its message, as the default exception dialog.

#include <QApplication>

class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication(int& Argc, char** Argv);
    bool notify(QObject* Receiver, QEvent* Event) override;
};
