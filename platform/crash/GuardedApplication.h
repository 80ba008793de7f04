#pragma once

#include <QApplication>
#include <exception>

// The application object. It makes the minimal error handler the standard one, and its notify()
// is the last net: an exception that escapes an event handler goes to the error handling and the
// event loop goes on.
class GuardedApplication : public QApplication
{
    Q_OBJECT

public:
    GuardedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Runs code whose event handlers must not be protected (the main window's first show):
    // the first exception that escapes a handler meanwhile is rethrown here once the code returns.
    template<typename Function>
    void runUnprotected(Function &&function)
    {
        ++m_unprotectedDepth;
        try {
            function();
        } catch (...) {
            --m_unprotectedDepth;
            m_pending = nullptr;
            throw;
        }
        --m_unprotectedDepth;
        rethrowPending();
    }

private:
    void rethrowPending();

    int m_unprotectedDepth = 0;
    std::exception_ptr m_pending;
};
